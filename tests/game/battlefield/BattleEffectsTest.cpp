// The battle's shake, hit pause, flow map, splatter tracker and shadow placement, without a
// window: their arithmetic against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/battlefield/BattleEffects.h"
#include "util/core/Random.h"

using namespace brennic::battlefield;

namespace battle_effects_test {

using namespace brennic;

constexpr double kStep = 1.0 / 60.0;

struct EffectsStage {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    EffectsStage() { director->seed_random(11); }
    void step(int n = 1) { FixedStepper(*director).step(n); }
    Splatter* splatter(Vec3D at) {
        Entity* e = scene->create_entity();
        scene->AddComponent<Transform>(e)->position = at;
        return scene->AddComponent<Splatter>(e);
    }
};

TEST(ScreenShake, RequestsKeepTheLongerTimeAndTheStrongerShake) {
    EffectsStage s;
    auto* shake = s.scene->AddComponent<ScreenShake>(s.scene->create_entity());
    shake->init(false);
    shake->request(0.5, 8);
    s.step(6);
    shake->request(0.2, 3);
    EXPECT_NEAR(shake->remaining, 0.4, 1e-9);
    EXPECT_EQ(shake->amplitude, 8.0);
    EXPECT_EQ(shake->duration, 0.5);
    // The offset shrinks with the time left: never beyond remaining / duration x amplitude.
    s.step();
    EXPECT_LE(std::hypot(shake->offset.x, shake->offset.y), (0.4 / 0.5) * 8.0 + 1e-9);
    EXPECT_GT(std::hypot(shake->offset.x, shake->offset.y), 0.0);
    s.step(30);
    EXPECT_EQ(shake->offset.x, 0.0);
    EXPECT_EQ(shake->duration, 0.0);
    EXPECT_EQ(shake->amplitude, 8.0) << "a finished shake keeps its amplitude";
}

TEST(ScreenShake, TheIntroDropSettlesAlongTheSquareOfTheTimeLeft) {
    EffectsStage s;
    auto* shake = s.scene->AddComponent<ScreenShake>(s.scene->create_entity());
    shake->init(true);
    for (int i = 1; i <= 70; ++i) {
        s.step();
        const double t = std::min(i * kStep, 1.0);
        if (t < 1.0) {
            EXPECT_NEAR(shake->kick, (1 - t) * (1 - t) * 150.0, 1e-9) << i;
        }
    }
    EXPECT_LT(shake->kick, 1.0);
}

TEST(ScreenShake, ShakingDrawsFromTheVisualStreamOnly) {
    EffectsStage s;
    auto* shake = s.scene->AddComponent<ScreenShake>(s.scene->create_entity());
    shake->init(false);
    const Random rules_before = s.director->random;
    const Random visual_before = s.director->visual_random;
    shake->request(1.0, 5);
    s.step(20);
    EXPECT_EQ(s.director->random.s0, rules_before.s0);
    EXPECT_EQ(s.director->random.s3, rules_before.s3);
    EXPECT_NE(s.director->visual_random.s0, visual_before.s0);
}

TEST(HitPause, AHitShowsBrieflyThenSlowsTheGameUntilThePauseRunsOut) {
    EffectsStage s;
    // Steps of 1/64 s and a slowed scale of 0.5 keep the arithmetic exact.
    s.director->dt = 1.0 / 64.0;
    auto* pause = s.scene->AddComponent<HitPause>(s.scene->create_entity());
    double scale = 1.0;
    pause->app_time_scale = &scale;
    pause->time_scale = 5.0;
    pause->hit();
    std::vector<double> seen;
    for (int i = 0; i < 20; ++i) {
        pause->unlocked_update();
        seen.push_back(scale);
    }
    // 0.034 s at full speed (three steps: the delay runs out in the third), then the 0.25 s of
    // pause counted in steps of (1/64) / 0.5: eight slowed steps.
    const std::vector<double> expected{5, 5, 5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(seen, expected);

    // A second hit while paused extends the pause back to 0.25 s, without another delay.
    pause->hit();
    for (int i = 0; i < 3; ++i) pause->unlocked_update();
    EXPECT_EQ(scale, 5.0) << "the delay of a new pause";
    for (int i = 0; i < 4; ++i) pause->unlocked_update();
    EXPECT_EQ(pause->remaining, 0.25 - 4 * (1.0 / 32.0));
    pause->hit();
    pause->unlocked_update();
    EXPECT_EQ(scale, 0.5) << "no new delay while paused";
    EXPECT_EQ(pause->remaining, 0.25 - 1.0 / 32.0);
    s.scene->destroy_component(pause, true);
    EXPECT_EQ(scale, 1.0) << "ending the scene gives the game its speed back";
}

TEST(FlowMap, CurrentsPaintTheirCellsAndNeverTheBorder) {
    FlowMap::Pixels px{};
    const auto texel = [&](int col, int row) {
        const size_t i = size_t((row * 24 + col) * 4);
        return std::array<int, 4>{px[i], px[i + 1], px[i + 2], px[i + 3]};
    };
    FlowMap::paint(px, {});
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c) EXPECT_EQ(texel(c, r), (std::array<int, 4>{128, 128, 0, 255}));

    FlowMap::paint(px, {{{0, 0}, {1, 0}}, {{9, 9}, {-1, -1}}, {{4, 4}, {0, 0}}, {{5, 5}, {2, 0}}, {{3, 7}, {0, 1}}});
    for (auto [col, row] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}}) EXPECT_EQ(texel(col, row), (std::array<int, 4>{255, 128, 255, 255}));
    EXPECT_EQ(texel(20, 21), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(texel(8, 17), (std::array<int, 4>{128, 255, 255, 255}));
    // A still current and one longer than a step paint nothing visible.
    EXPECT_EQ(texel(10, 10), (std::array<int, 4>{128, 128, 0, 255}));
    EXPECT_EQ(texel(12, 12), (std::array<int, 4>{128, 128, 0, 255}));
    for (int i = 0; i < 24; ++i)
        for (int b : {0, 1, 22, 23}) {
            EXPECT_EQ(texel(i, b)[2], 0);
            EXPECT_EQ(texel(b, i)[2], 0);
        }
}

TEST(SplatterTracker, AFourthMarkInACellPushesOutTheOldest) {
    EffectsStage s;
    std::vector<PooledHandle<Splatter>> marks;
    for (int i = 0; i < 4; ++i) marks.emplace_back(s.splatter({2.3, 0.0, 5.7}));
    s.step();
    EXPECT_FALSE(marks[0].valid());
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(marks[size_t(i)].valid()) << i;
    ASSERT_NE(s.scene->first_of_type(SplatterTracker::kTypeId), nullptr) << "the first splatter made the tracker";

    // The oldest already gone by other means: nothing else is removed.
    marks[1].get()->destroy_entity();
    PooledHandle<Splatter> fifth(s.splatter({2.9, 0.0, 5.1}));
    s.step();
    EXPECT_TRUE(marks[2].valid());
    EXPECT_TRUE(marks[3].valid());
    EXPECT_TRUE(fifth.valid());
}

TEST(SplatterTracker, MarksOffTheBoardShareOneListOfAHundred) {
    EffectsStage s;
    std::vector<PooledHandle<Splatter>> marks;
    for (int i = 0; i < 101; ++i) marks.emplace_back(s.splatter({i % 2 ? -0.5 : 12.0, 0.0, 3.0}));
    s.step();
    EXPECT_FALSE(marks[0].valid());
    EXPECT_TRUE(marks[1].valid());
    EXPECT_TRUE(marks[100].valid());
}

TEST(Shadow, AChildNamedShadowPlacesScalesAndTurnsTheShadow) {
    const Vec2D r0{1, 0}, r1{0, 1};
    // Identity child: the owner's own place, unscaled, unturned.
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    Shadow::Placement p = Shadow::place_from_child(identity, r0, r1, 1.0, 60.0);
    EXPECT_EQ(p.scale.x, 1.0);
    EXPECT_EQ(p.scale.y, 1.0);
    EXPECT_EQ(p.rotation, 0.0);
    EXPECT_EQ(p.ground_offset.x, 0.0);
    // Mirrored horizontally, half size, 60 art pixels to the right (one unit on screen).
    const float mirrored[6] = {-0.5f, 0, 0, 0.5f, 60, 0};
    p = Shadow::place_from_child(mirrored, r0, r1, 1.0, 60.0);
    EXPECT_DOUBLE_EQ(p.scale.x, -0.5);
    EXPECT_DOUBLE_EQ(p.scale.y, 0.5);
    // One unit right on screen is half of 1 / 0.8944272 along x and against y on the ground.
    EXPECT_NEAR(p.ground_offset.x, 0.5 / 0.8944272, 1e-6);
    EXPECT_NEAR(p.ground_offset.y, -0.5 / 0.8944272, 1e-6);
    // Turned a quarter: (a, b, c, d) = (0, 1, -1, 0).
    const float turned[6] = {0, 1, -1, 0, 0, 0};
    EXPECT_NEAR(Shadow::place_from_child(turned, r0, r1, 1.0, 60.0).rotation, -90.0, 1e-9);
    // And the ground offset projects back to the same screen point.
    const Vec2D back = battlefield_to_screen({p.ground_offset.x, 0.0, p.ground_offset.y});
    EXPECT_NEAR(back.x, 1.0, 1e-6);
    EXPECT_NEAR(back.y, 0.0, 1e-6);
}

}  // namespace battle_effects_test
