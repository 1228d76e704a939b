// Tweens: exact landing on the end value, chaining with holds, follow-ups and callbacks, the
// carry of a step's rest into the follow-up, restarting on the same target, and zero durations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/UtilComponents/Animation/Tween.h"

using namespace brennic;

namespace {

TEST(Tween, LandsOnTheEndValueInTheStepThatReachesTheDuration) {
    struct Case {
        double step;
        int steps_to_finish;
        double last_t; // the progress applied in the finishing step, before the end value
    };
    for (const Case c : {Case{0.25, 4, 1.0}, Case{0.3, 4, 1.2}}) {
        TweenManager m;
        double value = 10.0;
        double seen_t = -1.0;
        auto* data = new TweenData<double, std::function<double(double)>>(&value, 10.0, 20.0, [&](double t) {
            seen_t = t;
            return t;
        });
        m.add(data, 1.0);
        for (int i = 1; i < c.steps_to_finish; ++i) {
            m.advance(c.step);
            EXPECT_EQ(m.size(), 1u) << c.step;
            EXPECT_NEAR(value, 10.0 + 10.0 * c.step * i, 1e-9);
        }
        m.advance(c.step);
        EXPECT_NEAR(seen_t, c.last_t, 1e-9) << c.step;
        EXPECT_EQ(value, 20.0) << "finish writes the end value exactly";
        EXPECT_TRUE(m.empty());
    }
}

TEST(Tween, EasingsMatchTheirClosedForms) {
    // Values at the ends, the middle, and a point each side of it.
    EXPECT_DOUBLE_EQ(ease_in_out_sine(0.0), 0.0);
    EXPECT_DOUBLE_EQ(ease_in_out_sine(0.5), 0.5);
    EXPECT_NEAR(ease_in_out_sine(1.0), 1.0, 1e-15);
    EXPECT_NEAR(ease_in_out_back(0.0), 0.0, 1e-12);
    EXPECT_NEAR(ease_in_out_back(1.0), 1.0, 1e-12);
    EXPECT_NEAR(ease_in_out_back(0.5), 0.5, 1e-7);
    // The back easing overshoots below 0 early on and above 1 late.
    EXPECT_NEAR(ease_in_out_back(0.1), 0.04 * (0.35949095 - 1.29745475), 1e-12);
    EXPECT_LT(ease_in_out_back(0.1), 0.0);
    EXPECT_GT(ease_in_out_back(0.9), 1.0);
}

TEST(Tween, AStepLongerThanTheLinkCarriesItsRestIntoTheFollowUp) {
    TweenManager m;
    double value = 0.0;
    m.tween(&value, 1.0, 0.5, &ease_linear)->then_to(3.0, 1.0, &ease_linear);
    // 0.8 s: the first link ends after 0.5 s, the follow-up runs 0.3 s of its second.
    m.advance(0.8);
    EXPECT_NEAR(value, 1.0 + 2.0 * 0.3, 1e-9);
    m.advance(0.7);
    EXPECT_EQ(value, 3.0);
    EXPECT_TRUE(m.empty());
}

TEST(Tween, HoldsAndCallbacksRunInOrderAndTheCallbackRunsOnce) {
    TweenManager m;
    double value = 0.0;
    int calls = 0;
    double value_at_call = -1.0;
    TweenLink* hold = m.tween(&value, 4.0, 1.0, &ease_linear)->then(2.0);
    hold->then_call([&] {
        ++calls;
        value_at_call = value;
    });
    m.advance(1.0);
    EXPECT_EQ(value, 4.0);
    EXPECT_EQ(calls, 0);
    m.advance(1.5);
    EXPECT_EQ(value, 4.0) << "the hold keeps the end value";
    EXPECT_EQ(calls, 0);
    m.advance(1.0); // 0.5 s past the hold: the callback step runs in the same advance
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value_at_call, 4.0);
    EXPECT_TRUE(m.empty());
    m.advance(1.0);
    EXPECT_EQ(calls, 1);
}

TEST(Tween, ZeroDurationsNeverWriteNaN) {
    TweenManager m;
    double value = 2.0;
    double worst = 0.0;
    // An easing that would turn an infinite or undefined progress into NaN.
    auto* data = new TweenData<double, std::function<double(double)>>(&value, 2.0, 5.0, [&](double t) {
        worst = std::isfinite(t) ? worst : t;
        return t * t;
    });
    m.add(data, 0.0);
    m.advance(0.0);
    EXPECT_EQ(worst, 0.0) << "the progress was not finite";
    EXPECT_EQ(value, 5.0);
    EXPECT_TRUE(m.empty());

    swf::Matrix3x2 mat;
    swf::Matrix3x2 target;
    target.a = 2.0f;
    target.tx = 7.0f;
    m.tween(&mat, target, 0.0, &ease_in_out_back);
    m.advance(0.0);
    EXPECT_EQ(mat, target);
    // A step that is not a number moves nothing.
    double other = 1.0;
    m.tween(&other, 3.0, 1.0, &ease_linear);
    m.advance(std::nan(""));
    EXPECT_EQ(other, 1.0);
}

TEST(Tween, StartingTowardsTheSameEndKeepsTheChainAndADifferentEndReplacesIt) {
    TweenManager m;
    double value = 0.0;
    TweenLink* first = m.tween(&value, 10.0, 1.0, &ease_linear);
    first->then_to(20.0, 1.0, &ease_linear);
    m.advance(0.5);
    EXPECT_EQ(m.tween(&value, 20.0, 5.0, &ease_linear), &TweenLink::none) << "the chain already ends at 20";
    EXPECT_EQ(m.size(), 1u);
    // A different end: the chain goes, follow-ups included, and the new one starts from 5.
    TweenLink* second = m.tween(&value, 0.0, 1.0, &ease_linear);
    ASSERT_NE(second, &TweenLink::none);
    EXPECT_EQ(m.size(), 1u);
    m.advance(0.5);
    EXPECT_NEAR(value, 2.5, 1e-12);
    m.advance(2.0);
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(m.empty());
    // Chaining on "none" starts nothing.
    EXPECT_EQ(TweenLink::none.then(1.0), &TweenLink::none);
    EXPECT_EQ(TweenLink::none.then_to(3.0, 1.0, &ease_linear), &TweenLink::none);
    EXPECT_TRUE(m.empty());
}

TEST(Tween, ACallbackThatClearsItsManagerEndsTheAdvanceSafely) {
    TweenManager m;
    double a = 0.0, b = 0.0;
    m.tween(&a, 1.0, 0.1, &ease_linear)->then_call([&] { m.clear(); });
    m.tween(&b, 1.0, 1.0, &ease_linear);
    m.advance(0.5);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 0.0) << "the second chain was removed before it ran";
}

TEST(Tween, MatricesKeepTheirDeterminantPathAndColoursBlendPerMember) {
    TweenManager m;
    swf::Matrix3x2 mat; // identity
    swf::Matrix3x2 flipped;
    flipped.a = -1.0f;
    m.tween(&mat, flipped, 1.0, &ease_linear);
    m.advance(0.5);
    // Blended members alone would give a = 0 (determinant 0); the rescale follows the blend of
    // the determinants, 0 here, so the linear part stays finite.
    EXPECT_TRUE(std::isfinite(mat.a));
    swf::ColorTransform ct;
    swf::ColorTransform red;
    color_tint(red, 1.0, 0.0, 0.0, 0.5);
    EXPECT_FLOAT_EQ(red.mult[0], 0.5f);
    EXPECT_FLOAT_EQ(red.add[0], 0.5f);
    EXPECT_FLOAT_EQ(red.add[1], 0.0f);
    EXPECT_FLOAT_EQ(red.mult[3], 1.0f);
    m.tween(&ct, red, 1.0, &ease_linear);
    m.advance(0.5);
    EXPECT_FLOAT_EQ(ct.mult[0], 0.75f);
    EXPECT_FLOAT_EQ(ct.add[0], 0.25f);
    swf::ColorTransform dim;
    color_multiply(dim, 0.5, 1.0, 0.0, 0.5);
    EXPECT_FLOAT_EQ(dim.mult[0], 0.75f);
    EXPECT_FLOAT_EQ(dim.mult[1], 1.0f);
    EXPECT_FLOAT_EQ(dim.mult[2], 0.5f);
    // The product applies its first argument first.
    swf::Matrix3x2 scale;
    scale.a = 2.0f;
    swf::Matrix3x2 move;
    move.tx = 5.0f;
    const swf::Matrix3x2 p = matrix_product(scale, move);
    EXPECT_FLOAT_EQ(p.map_x(1.0f, 0.0f), 7.0f);
}

} // namespace
