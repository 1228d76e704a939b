// The fishing minigame's arithmetic without a scene: the vector helpers, the seaweed's drag, the
// panic target, the dash cycle, the camera's fence and a fish's moods, driven by fixed steps.
#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/minigames/FishingMotion.h"

using namespace brennic::minigames;

namespace brennic {
namespace {

constexpr double kStep = 1.0 / 60.0;

TEST(FishingMotion, RotateLerpTurnsAndBlendsTheLength) {
    struct Case {
        Vec2D from, to;
        double t;
        Vec2D want;
    };
    const Case cases[] = {
        {{1, 0}, {0, 1}, 0.5, {std::sqrt(0.5), std::sqrt(0.5)}},  // a quarter turn, halfway
        {{2, 0}, {0, 4}, 0.5, {3 * std::sqrt(0.5), 3 * std::sqrt(0.5)}},  // length 2 -> 4 gives 3
        {{1, 0}, {0, -1}, 1.0, {0, -1}},  // clockwise too
        {{0.0005, 0}, {0, 2}, 0.25, {0.000375, 0.5}},  // too short to turn: the plain blend
    };
    for (const Case& c : cases) {
        const Vec2D got = rotate_lerp(c.from, c.to, c.t);
        EXPECT_NEAR(got.x, c.want.x, 1e-9) << c.from.x << "," << c.from.y << " t " << c.t;
        EXPECT_NEAR(got.y, c.want.y, 1e-9) << c.from.x << "," << c.from.y << " t " << c.t;
    }
}

TEST(FishingMotion, ReflectionMirrorsAboutTheNormalAndAZeroNormalLeavesIt) {
    const Vec2D bounced = reflect_about_normal({3, -4}, {0, 5});
    EXPECT_DOUBLE_EQ(bounced.x, 3);
    EXPECT_DOUBLE_EQ(bounced.y, 4);
    const Vec2D kept = reflect_about_normal({3, -4}, {0, 0});
    EXPECT_DOUBLE_EQ(kept.x, 3);
    EXPECT_DOUBLE_EQ(kept.y, -4);
    EXPECT_TRUE(is_near_zero({0.0009, -0.0009}));
    EXPECT_FALSE(is_near_zero({0.001, 0}));
}

TEST(FishingMotion, TwoSeaweedPlantsAfterTwoSecondsHalveTheSpeed) {
    double time = 2.2;
    EXPECT_NEAR(seaweed_factor(2, time, false), 1.0 / (std::sqrt(1.5) + 1.0), 1e-12);
    // A dash into the weed counts as half a second in it at once.
    double dash_time = 0.0;
    EXPECT_NEAR(seaweed_factor(1, dash_time, true), 1.0 / (std::sqrt(0.75) * 0.15 + 1.0), 1e-12);
    EXPECT_DOUBLE_EQ(dash_time, 0.5);
    // Out of the weed the time starts again.
    EXPECT_DOUBLE_EQ(seaweed_factor(0, time, false), 1.0);
    EXPECT_DOUBLE_EQ(time, 0.0);
}

TEST(FishingMotion, ThePanickingCatSwimsStraightUpWithFailingReach) {
    struct Case {
        Vec2D pointer;
        double air;
        double reach;
        bool straight_up;
    };
    const Case cases[] = {
        {{30, -40}, 5.0, 5.0, false},  // a far pointer is cut to 5 units
        {{1, 1}, 5.0, std::sqrt(2.0), false},
        {{0, -40}, -1.0, 3.0, true},   // at -1 at most 3
        {{0, -40}, -1.8, 1.0, true},   // at -1.8 at most 1
        {{0, -40}, -0.5, 4.25, true},
    };
    for (const Case& c : cases) {
        const Vec2D d = swim_target(c.pointer, c.air);
        EXPECT_NEAR(std::hypot(d.x, d.y), c.reach, 1e-9) << "air " << c.air;
        if (c.straight_up) {
            EXPECT_NEAR(d.x, 0.0, 1e-12);
            EXPECT_GT(d.y, 0.0);
        }
    }
}

TEST(FishingMotion, AWallHitBendsTheHeadingMoreTheNearerItIs) {
    EXPECT_DOUBLE_EQ(wall_bend_weight(0.0, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(wall_bend_weight(0.04, 1.0), 1.0);  // within the first 5 %
    EXPECT_NEAR(wall_bend_weight(0.5, 1.0), 0.5, 1e-12);
    EXPECT_NEAR(wall_bend_weight(0.5, 0.5), 0.25, 1e-12);  // half of a half-length probe: three quarters along
}

TEST(FishingMotion, TheDashWindsUpThenRunsOneSecondFromFifteenTimesTheDrag) {
    int32_t state = 1;
    double time = 1.0 / 6.0, speed = 0.0;
    int steps = 0;
    while (state == 1 && steps < 100) {
        dash_step(state, time, speed, 0.5, kStep);
        ++steps;
    }
    EXPECT_NEAR(steps, 10, 1);
    EXPECT_EQ(state, 2);
    EXPECT_DOUBLE_EQ(speed, 7.5);
    EXPECT_DOUBLE_EQ(time, 1.0);
    steps = 0;
    while (state == 2 && steps < 100) {
        dash_step(state, time, speed, 1.0, kStep);
        ++steps;
    }
    EXPECT_NEAR(steps, 60, 1);
    EXPECT_EQ(state, 0);
}

TEST(FishingMotion, TheViewStaysInsideThePoolAndTheLookAheadIsCapped) {
    FishingView view;
    const Vec2D half{0.66 * 21, 0.66 * 12};
    Vec2D centre;
    for (int i = 0; i < 6000; ++i) centre = chase_cat(view, {20, 11}, {1, 0}, 40.0, half, kStep);
    EXPECT_NEAR(centre.x, 21 - 13.86, 1e-9);
    EXPECT_NEAR(centre.y, 12 - 7.92, 1e-9);
    EXPECT_LE(std::hypot(view.lead.x, view.lead.y), 8.0 + 1e-9) << "speed capped at 4 before use";
    EXPECT_NEAR(view.lead.x, 8.0, 1e-6);
    for (int i = 0; i < 6000; ++i) centre = chase_cat(view, {-40, -40}, {-1, 0}, 1.0, half, kStep);
    EXPECT_NEAR(centre.x, -21 + 13.86, 1e-9);
    EXPECT_NEAR(centre.y, -12 + 7.92, 1e-9);
}

TEST(FishingMotion, AFishWatchesThenFleesAndCalmsDown) {
    const FishSenses small{64.0, 16.0};
    Random random;
    random_seed(random, 7);
    FishReaction fish;
    fish.flee_time = -1.0;
    Vec2D target{3, 0};
    // Far: calm. Within 8: stops and watches. A dash after half a second of watching: flees.
    EXPECT_FALSE(react_to_cat(fish, small, 100.0, {1, 0}, false, kStep, target, random));
    EXPECT_DOUBLE_EQ(target.x, 3.0);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(react_to_cat(fish, small, 49.0, {1, 0}, false, kStep, target, random));
    EXPECT_DOUBLE_EQ(target.x, 0.0);
    EXPECT_TRUE(react_to_cat(fish, small, 49.0, {1, 0}, true, kStep, target, random)) << "not yet half a second";
    int watched = 1;
    while (react_to_cat(fish, small, 49.0, {1, 0}, true, kStep, target, random) && watched < 100) ++watched;
    EXPECT_NEAR(watched, 10, 1) << "a dash scares it once it has watched half a second";
    EXPECT_GE(fish.flee_time, 0.0);
    EXPECT_DOUBLE_EQ(std::hypot(target.x, target.y), 6.0);
    // Fleeing lasts a second after the cat was last within 4.
    int steps = 0;
    while (fish.flee_time >= 0.0 && steps < 200) {
        react_to_cat(fish, small, 49.0, {1, 0}, false, kStep, target, random);
        ++steps;
    }
    EXPECT_NEAR(steps, 59, 1);
    // Close at once: flees without watching.
    FishReaction near;
    near.flee_time = -1.0;
    EXPECT_FALSE(react_to_cat(near, small, 9.0, {0, 1}, false, kStep, target, random));
    EXPECT_DOUBLE_EQ(near.flee_time, 1.0) << "within 4 the flight starts again at once";
}

TEST(FishingMotion, TheAirMeterEmptiesFrameByFrame) {
    EXPECT_EQ(air_meter_frame(31, 15.0, 15.0), 0);
    EXPECT_EQ(air_meter_frame(31, 7.5, 15.0), 15);
    EXPECT_EQ(air_meter_frame(31, 0.0, 15.0), 31);
}

}  // namespace
}  // namespace brennic
