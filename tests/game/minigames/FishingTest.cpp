// The fishing minigame's scene without a window: what it builds and where, the cat's dive and its
// air, catching a fish in the mouth, a jellyfish's sting and drowning letting the catch go, and
// seaweed slowing the cat; a director stepped at its fixed step over the demo's art.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
#include "game/view/minigames/Fishing.h"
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
