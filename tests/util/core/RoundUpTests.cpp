/*
 * Pins round_up with one case table: floating-point noise just above a whole number is dropped, a
 * real fraction goes up, and negatives move toward zero, so -7.5 gives -7.
 */
#include <gtest/gtest.h>

#include "util/core/RoundUp.h"

namespace brennic {
namespace {

TEST(RoundUp, AProductAHairAboveAWholeNumberIsThatNumberAndAnyRealShareStillRoundsUp) {
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        {0.07 * 100, 7},   {0.14 * 50, 7},     {0.28 * 100, 28},        {0.57 * 100, 57},
        {7.01, 8},         {0.5, 1},           {1e-6, 1},               {0, 0},
        {-0.07 * 100, -7}, {-7.5, -7},         {1e6 + 0.5, 1e6 + 1},    {3.0, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(round_up(c.x), c.expected) << c.x;
}

}  // namespace
}  // namespace brennic
