// The fishing minigame's scene without a window: what it builds and where, the cat's dive and its
// air, catching a fish in the mouth, a jellyfish's sting and drowning letting the catch go, and
// seaweed slowing the cat; a director stepped at its fixed step over the demo's art.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Collision/SwfColliders.h"
#include "game/view/cats/CatParts.h"
#include "game/view/minigames/Fishing.h"
#include "rendering/support/GlTestContext.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::minigames;

namespace brennic {
namespace {

struct Pool {
    Pool() {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        director->context.shell = &shell;
        director->seed_random(89);
        {
            auto work = director->use_streams();
            game = start_fishing_minigame(*director, nullptr);
        }
        step();
        cat = game != nullptr ? game->FindSceneComponent<FishingCat>() : nullptr;
    }
    ~Pool() {
        director.reset();
        ResourceManager::clear();
        reset_file_cache();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            director->update();
            director->unlocked_update(director->dt);
        }
    }
    template <class T> std::vector<T*> all() {
        std::vector<T*> out;
        if (ComponentTypeList* l = game->owning_scene()->type_list(T::kTypeId))
            for (Component* c : l->items) out.push_back(static_cast<T*>(c));
        return out;
    }
    // The cat swimming under water, as after its first jump, at the given place.
    void dive_to(Vec2D at) {
        cat->started = true;
        cat->in_air = false;
        cat->transform->position = {at.x, at.y, 0.0};
        cat->transform->previous_position = cat->transform->position;
    }
    // The cat under water with a small fish put on its mouth two updates ago.
    FishingFish_Small* swim_onto_a_fish() {
        dive_to({0.0, -4.0});
        step();
        FishingFish_Small* fish = all<FishingFish_Small>()[0];
        onto_mouth(*fish);
        step(2);
        return fish;
    }
    // Puts the thing right on the cat's mouth.
    void onto_mouth(FishingFishBase& fish) {
        const FishingMouth m = cat->GetMouthAttachPoint();
        fish.transform->position = {m.x, m.y, 0.0};
        fish.velocity = fish.target_velocity = {};
    }

    art_shell::SymbolShell shell{[] {
        std::vector<swf::SWF*> out;
        for (const char* file : {"swfs/fishing.swf", "swfs/cats.swf"}) out.push_back(&art_shell::drawn_demo_swf(file));
        return out;
    }};
    std::unique_ptr<Director> director = std::make_unique<Director>();
    FishingMinigameScene* game = nullptr;
    FishingCat* cat = nullptr;
};

TEST(FishingMinigame, TheSceneBuildsThePoolItsCreaturesAndTheSharedInput) {
    Pool p;
    ASSERT_NE(p.game, nullptr);
    ASSERT_NE(p.cat, nullptr);
    EXPECT_EQ(p.game->owning_scene()->name, "MiniGame");
    EXPECT_NEAR(p.game->water_level, 5.0, 1e-3) << "the middle of the water clip's \"water_level\"";
    EXPECT_NEAR(p.cat->transform->position.x, -19.74, 1e-9);
    EXPECT_NEAR(p.cat->transform->position.y, 8.52, 1e-9);
    EXPECT_EQ(p.all<FishingFish_Small>().size(), 5u);
    EXPECT_EQ(p.all<FishingFish_Big>().size(), 1u);
    EXPECT_EQ(p.all<FishingJellyfish>().size(), 2u);
    EXPECT_DOUBLE_EQ(p.all<FishingFish_Big>()[0]->weight, 1.0);
    EXPECT_DOUBLE_EQ(p.all<FishingFish_Small>()[0]->weight, 0.05);
    // The seaweed stands on the floor (its top at y -10): nine 0.5 apart from -4, one at 8.
    const std::vector<FishingSeaweed*> weed = p.all<FishingSeaweed>();
    ASSERT_EQ(weed.size(), 10u);
    for (size_t i = 0; i < weed.size(); ++i) {
        EXPECT_NEAR(weed[i]->transform->position.x, i < 9 ? 0.5 * double(i) - 4.0 : 8.0, 1e-6) << i;
        EXPECT_NEAR(weed[i]->transform->position.y, -10.0, 1e-3) << i;
    }
    ComponentTypeList* inputs = p.director->shared_scene->type_list(FishingInput::kTypeId);
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(inputs->items.size(), 1u);
    // A second game (the restart's) reuses the input.
    {
        auto work = p.director->use_streams();
        ASSERT_NE(start_fishing_minigame(*p.director, p.game->owning_scene()), nullptr);
    }
    p.step();
    EXPECT_EQ(p.director->shared_scene->type_list(FishingInput::kTypeId)->items.size(), 1u);
    int games = 0;
    for (Scene* s : p.director->scenes) games += s->first_of_type(FishingMinigameScene::kTypeId) != nullptr;
    EXPECT_EQ(games, 1) << "the old game went at the end of the update";
}

TEST(FishingMinigame, WithoutAClickTheCatWaitsOnTheShoreAndTheViewStaysInThePool) {
    Pool p;
    p.step(120);
    EXPECT_FALSE(p.cat->started);
    EXPECT_NEAR(p.cat->transform->position.x, -19.74, 1e-9);
    EXPECT_EQ(p.cat->air_meter, nullptr);
    const Vec3D& c = p.game->camera->transform->position;
    EXPECT_GE(c.x - 0.66 * 21, -21.0 - 1e-9);
    EXPECT_LE(c.y + 0.66 * 12, 12.0 + 1e-9);
}

TEST(FishingMinigame, TheJumpLandsInTheWaterWhereTheAirStartsToRunOut) {
    Pool p;
    p.cat->started = true;
    p.cat->velocity = {8.0, 12.0};
    int steps = 0;
    while (p.cat->in_air && steps < 600) {
        p.step();
        ++steps;
    }
    ASSERT_FALSE(p.cat->in_air) << "the cat never reached the water";
    EXPECT_LT(p.cat->transform->position.y, p.game->water_level);
    EXPECT_GT(p.cat->transform->position.x, -18.0) << "it cleared the shore";
    EXPECT_GT(p.cat->speed, 10.0) << "it keeps the speed of its fall";
    p.step();
    ASSERT_NE(p.cat->air_meter, nullptr) << "the meter comes with the first update under water";
    const double air = p.cat->air;
    p.step(30);
    EXPECT_NEAR(p.cat->air, air - 30.0 / 60.0, 1e-9);
    EXPECT_FALSE(p.cat->surfaced);
}

TEST(FishingMinigame, AFishAtTheMouthIsCaughtAndADrowningCatLetsItGo) {
    Pool p;
    FishingFish_Small* fish = p.swim_onto_a_fish();
    EXPECT_FALSE(fish->enabled) << "a held fish neither moves nor stings";
    ASSERT_NE(fish->entity->GetComponent<AttachedFish>(), nullptr);
    EXPECT_EQ(p.all<AttachedFish>().size(), 1u) << "one hold however many of its colliders touch";
    EXPECT_EQ(fish->renderer->layer, int32_t(kFishingCaughtLayer));
    p.step();
    EXPECT_NEAR(p.cat->mass, 1.05, 1e-12);
    // Held at the mouth after the cat moved: the scene's prerender places it (drawing needs GL).
    p.game->owning_scene()->run_phase(kPrerender);
    const FishingMouth m = p.cat->GetMouthAttachPoint();
    EXPECT_NEAR(fish->transform->position.x, m.x, 1e-6);
    EXPECT_NEAR(fish->transform->position.y, m.y, 1e-6);

    p.cat->air = -2.01;
    p.step();
    EXPECT_TRUE(p.cat->drowned);
    EXPECT_TRUE(fish->enabled);
    EXPECT_EQ(fish->entity->GetComponent<AttachedFish>(), nullptr);
    EXPECT_EQ(fish->renderer->layer, int32_t(kFishingFishLayer));
    // Drowned for good: it floats up and catches nothing more.
    const double y = p.cat->transform->position.y;
    p.onto_mouth(*p.all<FishingFish_Small>()[1]);
    p.step(30);
    EXPECT_GT(p.cat->transform->position.y, y);
    EXPECT_TRUE(p.all<AttachedFish>().empty());
}

swf::Matrix3x2 inverse_placement(const swf::Matrix3x2& m) {
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    swf::Matrix3x2 i;
    i.a = float(m.d / det);
    i.b = float(-m.b / det);
    i.c = float(-m.c / det);
    i.d = float(m.a / det);
    i.tx = float(-(i.a * double(m.tx) + i.c * double(m.ty)));
    i.ty = float(-(i.b * double(m.tx) + i.d * double(m.ty)));
    return i;
}

// A held fish hangs where the parts put the mouth inside the head, turned with it. The mouth is
// put at (10, 20) in the head assembly's art, turned 30 degrees there (art y points down). Every
// swimming frame of the cat's clip holds the head at (34, -2) at scale 0.3, so the mouth sits at
// (37, 4) in the cat's art: 30 art pixels a unit with y up, turned and flipped with the cat.
struct MouthCase {
    double cat_rotation;
    double flip_y;
    Vec2D offset;
    double rotation;
};
const MouthCase kMouthCases[] = {
    {0.0, 1.0, {37.0 / 30.0, -4.0 / 30.0}, -30.0},
    {90.0, 1.0, {4.0 / 30.0, 37.0 / 30.0}, 60.0},
    // Swimming left: half round and flipped upright again, so the cat is drawn mirrored and its
    // head is turned back the right way round inside it: the mouth lies the other side of the
    // head's middle, at (31, 4) in the cat's art, and points the other way.
    {180.0, -1.0, {-31.0 / 30.0, -4.0 / 30.0}, -30.0},
};

TEST(FishingMinigame, AHeldFishHangsAtTheMouthAsThePartsPlaceIt) {
    for (const MouthCase& c : kMouthCases) {
        Pool p;
        FishingFish_Small* fish = p.swim_onto_a_fish();
        AttachedFish* held = fish->entity->GetComponent<AttachedFish>();
        ASSERT_NE(held, nullptr);
        Scene& scene = *p.game->owning_scene();
        // The first drawing fills the head and poses the face.
        scene.run_phase(kPrerender);
        ASSERT_FALSE(p.cat->stun_time > 0.5 || p.cat->drowned) << "a stunned or drowned cat turns its head";
        Transform& t = *p.cat->transform;
        t.position = {2.0, -3.0, 0.0};
        t.rotation = c.cat_rotation;
        t.flip = {1.0, c.flip_y};
        t.previous_position = t.position;
        t.previous_rotation = t.rotation;
        t.previous_flip = t.flip;
        swf::DisplayObject* mouth = p.cat->cat_parts->slots[cats::kSlotMouth].clips.front().clip;
        ASSERT_NE(mouth, nullptr);
        ASSERT_NE(mouth->parent, nullptr);
        // The clip's own matrix that puts it at the wanted place in the assembly, whatever the
        // pose did to its containers.
        const double r = 30.0 * M_PI / 180.0;
        swf::Matrix3x2 wanted;
        wanted.a = wanted.d = float(std::cos(r));
        wanted.b = float(std::sin(r));
        wanted.c = -wanted.b;
        wanted.tx = 10.0f;
        wanted.ty = 20.0f;
        mouth->matrix = inverse_placement(mouth->parent->concatenatedMatrix()).concat(wanted);
        scene.run_phase(kPrerender);
        const std::string label = "cat turned " + std::to_string(int(c.cat_rotation));
        EXPECT_NEAR(fish->transform->position.x, 2.0 + c.offset.x, 1e-4) << label;
        EXPECT_NEAR(fish->transform->position.y, -3.0 + c.offset.y, 1e-4) << label;
        const double turn = (fish->transform->rotation - held->angle_offset - c.rotation) * M_PI / 180.0;
        EXPECT_NEAR(std::cos(turn), 1.0, 1e-6) << label << ": turned " << fish->transform->rotation - held->angle_offset;
    }
}

// Between two fixed steps the cat is drawn part of the way from its last place and turn to its
// new ones; its catch is drawn at the mouth of the cat as drawn. A quarter of the way from 1.5 units
// left, 0.5 down and turned 40 degrees less, the cat stands 1.125 left and 0.375 down, turned 30
// degrees less, and so does the mouth about it.
TEST(FishingMinigame, AHeldFishIsDrawnAtTheMouthOfTheCatAsDrawnBetweenSteps) {
    test::GlTestContext::get();
    Pool p;
    FishingFish_Small* fish = p.swim_onto_a_fish();
    ASSERT_NE(fish->entity->GetComponent<AttachedFish>(), nullptr);
    Transform& t = *p.cat->transform;
    t.previous_position = {t.position.x - 1.5, t.position.y - 0.5, t.position.z};
    t.previous_rotation = t.rotation - 40.0;
    t.previous_scale = t.scale;
    t.previous_flip = t.flip;
    const Vec2D cat{t.position.x, t.position.y};
    auto drawn_at = [&](double fraction) {
        test::render_scene(64, 64, [&] { p.director->render(1.0 / 60.0, fraction); });
        return std::pair<Vec2D, double>{{fish->transform->position.x, fish->transform->position.y}, fish->transform->rotation};
    };
    const auto [end, end_turn] = drawn_at(1.0);
    const auto [quarter, quarter_turn] = drawn_at(0.25);
    const double r = -30.0 * M_PI / 180.0;
    const Vec2D arm{end.x - cat.x, end.y - cat.y};
    const Vec2D turned{arm.x * std::cos(r) - arm.y * std::sin(r), arm.x * std::sin(r) + arm.y * std::cos(r)};
    EXPECT_NEAR(quarter.x, cat.x - 1.125 + turned.x, 1e-4);
    EXPECT_NEAR(quarter.y, cat.y - 0.375 + turned.y, 1e-4);
    EXPECT_NEAR(std::cos((quarter_turn - (end_turn - 30.0)) * M_PI / 180.0), 1.0, 1e-6) << quarter_turn << " after " << end_turn;
}

// Cat art may hold more than one object whose name begins with "head": the first one in the art
// holds the catch, however deep it lies and whatever comes after it. The clip's own head lies
// inside its playing animation; a second one after the animation, far to the right, is not used.
TEST(FishingMinigame, TheFirstHeadInTheCatsArtHoldsTheCatch) {
    Pool p;
    FishingFish_Small* fish = p.swim_onto_a_fish();
    ASSERT_NE(fish->entity->GetComponent<AttachedFish>(), nullptr);
    Scene& scene = *p.game->owning_scene();
    scene.run_phase(kPrerender);
    const Vec2D before{fish->transform->position.x, fish->transform->position.y};
    auto* art = dynamic_cast<swf::DisplayObjectContainer*>(p.cat->renderer->display);
    ASSERT_NE(art, nullptr);
    auto* second = new swf::DisplayObjectContainer();
    second->name = "headgear";
    second->matrix.tx = 3000.0f;
    second->addChild(new swf::DisplayObjectContainer(), true);
    art->addChild(second, true);
    scene.run_phase(kPrerender);
    EXPECT_NEAR(fish->transform->position.x, before.x, 1e-9);
    EXPECT_NEAR(fish->transform->position.y, before.y, 1e-9);
}

TEST(FishingMinigame, AJellyfishStingStunsTheCatDropsItsCatchAndDartsAway) {
    Pool p;
    FishingFish_Small* fish = p.swim_onto_a_fish();
    ASSERT_FALSE(fish->enabled);
    FishingJellyfish* jelly = p.all<FishingJellyfish>()[0];
    jelly->transform->position = p.cat->transform->position;
    jelly->sting_cooldown = 0.0;
    p.step();
    EXPECT_NEAR(p.cat->stun_time, 2.0, 1e-9);
    EXPECT_EQ(p.cat->dash_state, 0);
    EXPECT_TRUE(fish->enabled) << "the sting lets the catch go";
    EXPECT_TRUE(p.all<AttachedFish>().empty());
    EXPECT_NEAR(jelly->sting_cooldown, 2.0, 1e-9);
    // A stunned cat is not stunned again; the jellyfish still pauses a quarter second, then darts.
    p.step(18);
    EXPECT_GT(jelly->dart_time, 0.0);
    EXPECT_GT(std::hypot(jelly->target_velocity.x, jelly->target_velocity.y), 10.0);
    EXPECT_LT(p.cat->stun_time, 2.0);
}

TEST(FishingMinigame, SeaweedCountsTheCatAndSlowsItsSwimming) {
    Pool p;
    // The left bed of weed stands from x -4 to 0 on the floor at -10.
    p.dive_to({-2.0, -9.3});
    p.cat->speed = 4.0;
    p.step(3);
    EXPECT_GT(p.cat->seaweed_time, 0.0) << "the weed touched the cat";
    double pushed = 0.0;
    for (FishingSeaweed* w : p.all<FishingSeaweed>()) pushed = std::max(pushed, std::abs(w->angular_velocity));
    EXPECT_GT(pushed, 0.0);
}

}  // namespace
}  // namespace brennic
