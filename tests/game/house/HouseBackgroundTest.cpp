// The life behind the house on the demo's art: the surviving kaiju pacing the horizon within its
// range, its footsteps from its stride's frames shaking the house, the dimension's opening hiding
// it, and the storm's lightning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/house/HouseBackground.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "common/WarningCapture.h"
#include "tests/game/input/ControlsFixture.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::house_background_test {
namespace {

using namespace brennic::house;

constexpr double kStep = 1.0 / 60.0;

class HouseBackgroundArt : public ::testing::Test {
protected:
    HouseBackgroundArt() {
        install_widget_services();
        app.director.context.shell = &shell;
        director::set_saves_user_folder(app.director.context, saves.folder());
        campaign = app.director.shared_scene->AddComponent<director::QuilDirector>(
            app.director.shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        // Shapes that know their size: the kaiju's range is the size of one.
        art_shell::undrawn_demo_swf("swfs/house.swf");
        swf::install_drawing_display_hooks();
        scene = app.director.CreateScene("House");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        if (auto* camera = scene->AddComponent<Camera>(scene->create_entity())) camera->set_screen_space({1280.0, 720.0});
        background = scene->AddComponent<Renderer>(scene->create_entity(), std::string("HouseEnvironmentBackground"));
        // The passes draw from the director's own streams, seeded from entropy unless told.
        app.director.seed_random(77);
    }
    ~HouseBackgroundArt() override { app.director.destroy_all(); }

    BackgroundKaiju* add_kaiju() { return scene->AddComponent<BackgroundKaiju>(background->entity); }
    // Steps of the program: a fixed step, then a frame's animation.
    void unlocked_steps(int n) {
        for (int i = 0; i < n; ++i) {
            app.fixed();
            app.director.unlocked_update(kStep);
        }
    }
    swf::MovieClip* kaiju_clip() { return dynamic_cast<swf::MovieClip*>(background->find_child("kaiju")); }

    FakeInputDevices devices;
    Folder folder;
    ControlsApp app{folder.path};
    QuilControls* controls = app.start_controls();
    test::TempUserFolder saves;
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::undrawn_demo_swf("swfs/house.swf")}; }};
    director::QuilDirector* campaign = nullptr;
    Scene* scene = nullptr;
    Renderer* background = nullptr;
};

TEST_F(HouseBackgroundArt, TheWinnerRestsThenStridesToAFarPointAtTwiceItsSpeedFacingItsWay) {
    ASSERT_NE(campaign->progression, nullptr);
    campaign->progression->winning_kaiju = "zaratana";
    BackgroundKaiju* k = add_kaiju();
    ASSERT_NE(k, nullptr);
    // The range is the art's "kaijubounds": 2,400 pixels from x -600.
    EXPECT_NEAR(k->bounds_left, -600.0, 1e-6);
    EXPECT_NEAR(k->bounds_right, 1800.0, 1e-6);
    EXPECT_EQ(k->kaiju_name, "zaratana");
    EXPECT_GE(k->kaiju_x, k->bounds_left);
    EXPECT_LT(k->kaiju_x, k->bounds_right);
    EXPECT_EQ(k->idle_time, std::floor(k->idle_time));
    EXPECT_GE(k->idle_time, 3.0);
    EXPECT_LE(k->idle_time, 9.0);
    EXPECT_EQ(k->faces_left, !((k->bounds_left + k->bounds_right) / 2.0 > k->kaiju_x)) << "it first looks toward the middle";
    EXPECT_NE(k->footstep_source, nullptr);

    // It rests its whole time, then sets out.
    const double rest = k->idle_time, start = k->kaiju_x;
    int steps = 0;
    while (k->kaiju_speed == 0.0 && steps < 700) {
        unlocked_steps(1);
        ++steps;
    }
    ASSERT_NE(k->kaiju_speed, 0.0) << "no walk began in " << steps << " steps";
    EXPECT_NEAR(steps * kStep, rest, 2 * kStep);
    EXPECT_EQ(k->kaiju_x, start) << "a resting kaiju stands still";
    EXPECT_GE(std::abs(k->walk_target - k->kaiju_x), 100.0);
    EXPECT_EQ(k->faces_left, k->kaiju_speed < 0.0);
    EXPECT_EQ(std::abs(k->kaiju_speed), 20.0);

    // Each frame of a walk covers two strides of its speed: 2/3 of a pixel at 60 frames a second.
    const double before = k->kaiju_x;
    unlocked_steps(1);
    EXPECT_NEAR(std::abs(k->kaiju_x - before), 2.0 / 3.0, 1e-9);

    // The art follows: the kaiju child stands where the kaiju is, mirrored its way, striding.
    scene->run_phase(kPrerender);
    swf::MovieClip* clip = kaiju_clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->display_flags & swf::kVisible);
    EXPECT_FLOAT_EQ(clip->matrix.tx, float(k->kaiju_x));
    EXPECT_GT(clip->scale_x * (k->faces_left ? 1.0f : -1.0f), 0.0f);
    EXPECT_EQ(clip->currentLabel(), "zaratana_walk");

    // The walk ends past its target, and a new rest of 3 to 9 whole seconds begins.
    const double target = k->walk_target;
    const bool rightward = k->kaiju_speed > 0.0;
    for (int i = 0; i < 60 * 200 && k->kaiju_speed != 0.0; ++i) unlocked_steps(1);
    ASSERT_EQ(k->kaiju_speed, 0.0);
    EXPECT_TRUE(rightward ? k->kaiju_x > target : k->kaiju_x < target);
    EXPECT_EQ(k->idle_time, std::floor(k->idle_time));
    EXPECT_GE(k->idle_time, 3.0);
    EXPECT_LE(k->idle_time, 9.0);
    scene->run_phase(kPrerender);
    EXPECT_EQ(clip->currentLabel(), "zaratana_idle");
}

TEST_F(HouseBackgroundArt, AStridesFootfallShakesTheHouseAndTwoDoNotAddUp) {
    campaign->progression->winning_kaiju = "pyrophina";
    BackgroundKaiju* k = add_kaiju();
    ASSERT_NE(k, nullptr);
    // Walking from the first frame: the stride's frames call the house at each footfall.
    k->walk_target = k->bounds_right;
    k->kaiju_x = k->bounds_left;
    k->kaiju_speed = BackgroundKaiju::kWalkSpeed;
    battlefield::ScreenShake* shake = nullptr;
    int frames = 0;
    for (; frames < 60 && shake == nullptr; ++frames) {
        unlocked_steps(1);
        scene->run_phase(kPrerender);
        shake = k->FindSceneComponent<battlefield::ScreenShake>();
    }
    ASSERT_NE(shake, nullptr) << "no footfall in a second of striding";
    EXPECT_EQ(kaiju_clip()->currentLabel(), "pyrophina_walk");
    EXPECT_GE(shake->amplitude, 2.5);
    EXPECT_GE(shake->remaining, 0.4);
    EXPECT_GE(shake->duration, shake->remaining);
    // A bigger shake already under way is kept, not added to.
    shake->amplitude = 7.0;
    shake->remaining = 3.0;
    k->Footstep();
    EXPECT_EQ(shake->amplitude, 7.0);
    EXPECT_EQ(shake->remaining, 3.0);
}

TEST_F(HouseBackgroundArt, OnceTheDimensionOpensTheKaijuIsHiddenFromTheFirstFrame) {
    campaign->progression->winning_kaiju = "zaratana";
    campaign->save.SetIntProperty("mapflag_DimensionXUnlocked", 1);
    BackgroundKaiju* k = add_kaiju();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->kaiju_name, "");
    unlocked_steps(1);
    scene->run_phase(kPrerender);
    ASSERT_NE(kaiju_clip(), nullptr);
    EXPECT_FALSE(kaiju_clip()->display_flags & swf::kVisible);
    unlocked_steps(5);
    EXPECT_EQ(k->kaiju_name, "") << "the name stays empty while the flag is set";
}

TEST_F(HouseBackgroundArt, WithoutAWinnerNothingWalksInSightAndArtWithoutARangeLeavesItAtRest) {
    BackgroundKaiju* k = add_kaiju();
    ASSERT_NE(k, nullptr);
    unlocked_steps(1);
    scene->run_phase(kPrerender);
    EXPECT_FALSE(kaiju_clip()->display_flags & swf::kVisible) << "no kaiju won: none is shown";

    // A background of a mod without "kaijubounds": warned of, and the kaiju never sets out.
    auto* bare = scene->AddComponent<Renderer>(scene->create_entity(), std::string("HouseEnvironmentForeground"));
    ASSERT_NE(bare, nullptr);
    campaign->progression->winning_kaiju = "zaratana";
    auto* resting = scene->AddComponent<BackgroundKaiju>(bare->entity);
    ASSERT_NE(resting, nullptr);
    unlocked_steps(60 * 12);
    EXPECT_EQ(resting->kaiju_speed, 0.0);
    EXPECT_EQ(resting->bounds_left, resting->bounds_right);
}

TEST_F(HouseBackgroundArt, TheStormStrikesAboutOnceInFourSecondsWithABoltAFlashAndThunder) {
    auto* storm = scene->AddComponent<HouseLightning>(scene->create_entity());
    ASSERT_NE(storm, nullptr);
    std::set<uint32_t> bolts, flashes;
    std::map<uint32_t, int> born;
    int misplaced = 0, longest_life = 0, longest_clip = 0;
    for (int i = 0; i < 2400; ++i) {
        unlocked_steps(1);
        ComponentListRef<Renderer> all = background->GetSceneComponents<Renderer>();
        for (uint32_t j = 0; j < all.size(); ++j) {
            Renderer* r = all[j];
            if (r == nullptr || r->destroyed) continue;
            if (r->clip_name == "BGLightningBolt") {
                born.emplace(r->id, i);
                longest_life = std::max(longest_life, i - born[r->id]);
                if (const swf::MovieClip* clip = r->get_movieclip()) longest_clip = std::max(longest_clip, clip->frameCount());
                if (bolts.insert(r->id).second) {
                    const Vec3D at = r->transform->position;
                    const bool placed = r->layer == 4 && at.y >= 10.0 && at.y < 30.0 && at.y == std::floor(at.y) &&
                                        at.x >= -20.0 && at.x < 50.0 && r->entity->GetComponent<AnimationDeleter>() != nullptr;
                    misplaced += placed ? 0 : 1;
                }
            } else if (r->clip_name == "BGLightningFlasher") {
                if (flashes.insert(r->id).second && r->layer != 6) ++misplaced;
            }
        }
    }
    // A strike is a chance of 1 in 240 a step: about ten in forty seconds.
    EXPECT_GE(bolts.size(), 3u);
    EXPECT_LE(bolts.size(), 22u);
    EXPECT_EQ(flashes.size(), bolts.size()) << "each bolt comes with its flash";
    EXPECT_EQ(misplaced, 0);
    ASSERT_GT(longest_clip, 1);
    EXPECT_LE(longest_life, longest_clip + 1) << "a bolt goes once its animation has played";
    EXPECT_NE(storm->FindSceneComponent<AudioSource>(), nullptr) << "the thunder sounds from the storm's own entity";
}

// The day's weather at home: a storm brings its lightning, its rain already falling (run ahead)
// and the frame of its sky; an ambience the data lacks is warned of and none plays; a clear day
// brings nothing.
TEST_F(HouseBackgroundArt, AStormyDayStrikesRainsAheadAndFramesTheSkyAndAClearDayBringsNothing) {
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    auto* particles = scene->AddComponent<ParticleCore>(scene->create_entity());
    ASSERT_NE(particles, nullptr);
    particles->init("data/particles2D.ruk");
    ASSERT_EQ(particles->definitions.count("Rain"), 1u);
    auto* host = scene->AddComponent<Transform>(scene->create_entity());
    ASSERT_NE(app.director.shared_scene->AddComponent<music::QuilsicController>(app.director.shared_scene->create_entity()), nullptr);
    const RukObject storm = RukObject::load_from_text(
        "Storm { skybox_frame storm lightning_fx true particles [Rain] prewarm [2 20] ambient_sound no_such_rain.ogg }");
    test::WarningCapture warnings;
    EXPECT_EQ(set_up_house_weather(*host, storm.child("Storm"), particles), "storm");
    EXPECT_NE(host->FindSceneComponent<HouseLightning>(), nullptr);
    auto* rain = host->FindSceneComponent<ParticleEmitter>();
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->name, "Rain");
    ASSERT_FALSE(rain->systems.empty());
    auto* system = rain->systems.front().get_as<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_GT(system->live_count, 0) << "the rain was run ahead and is falling already";
    EXPECT_EQ(warnings.count_containing("Weather.Storm.ambient_sound: no ambience \"no_such_rain.ogg\""), 1u);

    Scene* clear_day = app.director.CreateScene("Clear");
    auto* bare = clear_day->AddComponent<Transform>(clear_day->create_entity());
    EXPECT_EQ(set_up_house_weather(*bare, RukObject::shared_null, nullptr), "");
    EXPECT_EQ(bare->FindSceneComponent<HouseLightning>(), nullptr);
    EXPECT_EQ(bare->FindSceneComponent<ParticleEmitter>(), nullptr);
    ResourceManager::clear();
    reset_file_cache();
}

}  // namespace
}  // namespace brennic::house_background_test
