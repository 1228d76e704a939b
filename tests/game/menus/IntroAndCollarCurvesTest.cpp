// The numbers of the new campaign's opening and of the collar chooser: how strongly the waking-up
// picture blurs and overexposes, the back in-out easing, and the cat selector's wrapped position.
#include <gtest/gtest.h>

#include "game/view/menus/CatSelector.h"
#include "game/view/menus/ClassChooser.h"
#include "game/view/menus/IntroSequence.h"

namespace brennic {
namespace {

using menus::CatSelector;

TEST(WakingUp, TheBlurAndTheExposureFallFromFullStrengthToNothing) {
    struct Case {
        double fade;
        double radius_per_pixel;
        std::array<double, 3> exposure;
    };
    const Case cases[] = {
        {1.0, 0.046875, {1.5, 1.25, 1.125}},
        {0.5, 0.0234375, {1.25, 1.125, 1.0625}},
        {0.0, 0.0, {1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fade);
        EXPECT_NEAR(menus::wake_blur_radius(c.fade, 1920.0), c.radius_per_pixel * 1920.0, 1e-9);
        const std::array<double, 3> e = menus::wake_exposure(c.fade);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.exposure[i], 1e-12) << i;
    }
}

TEST(EaseInOutBack, StartsHalfwayAndEndsOnItsMarksAndOvershootsBetween) {
    EXPECT_NEAR(menus::ease_in_out_back(0.0), 0.0, 1e-12);
    EXPECT_NEAR(menus::ease_in_out_back(0.5), 0.5, 1e-12);
    EXPECT_NEAR(menus::ease_in_out_back(1.0), 1.0, 1e-12);
    EXPECT_LT(menus::ease_in_out_back(0.15), 0.0);
    EXPECT_GT(menus::ease_in_out_back(0.85), 1.0);
    // Symmetric about the middle.
    for (double t : {0.1, 0.2, 0.3, 0.4}) EXPECT_NEAR(menus::ease_in_out_back(t), 1.0 - menus::ease_in_out_back(1.0 - t), 1e-9) << t;
}

TEST(CatSelectorPosition, WrapsEitherWayAroundTheParty) {
    struct Case {
        int32_t index, count, shown;
    };
    const Case cases[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, 0}, {-1, 3, 2}, {-4, 3, 2}, {7, 3, 1}, {5, 1, 0}, {4, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(CatSelector::wrap(c.index, c.count), c.shown) << c.index << " of " << c.count;
}

// The ring turns the way the player stepped, by one place a step; two cats stand 120 degrees
// apart, so that two steps the same way make one whole turn through the empty place.
TEST(CatSelectorPosition, TheRingTurnsByAPlaceAStepAndTwoCatsLeaveAPlaceEmpty) {
    struct Case {
        int32_t from, to;
        size_t count;
        double turn;
    };
    const Case cases[] = {{0, 1, 2, -120.0}, {1, 2, 2, -240.0}, {0, 2, 2, -360.0}, {0, -1, 2, 240.0},
                          {0, 1, 3, -120.0}, {2, 3, 3, -120.0}, {0, -1, 4, 90.0},  {0, 1, 1, -360.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CatSelector::ring_target(c.to, c.count) - CatSelector::ring_target(c.from, c.count), c.turn)
            << c.from << " to " << c.to << " of " << c.count;
    EXPECT_DOUBLE_EQ(CatSelector::ring_spacing(2), 120.0);
    EXPECT_DOUBLE_EQ(CatSelector::ring_spacing(5), 72.0);
}

}  // namespace
}  // namespace brennic
