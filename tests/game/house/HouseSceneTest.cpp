// What the house scene shows of the calendar: the sky's frame by season, night and the house
// boss's day, and the garden tree's stage by date; and how wide its blur and outline are drawn at
// a render width.
#include <gtest/gtest.h>

#include "game/view/house/HouseScene.h"

namespace brennic {
namespace {

using namespace brennic::house;

TEST(HouseSky, TheSeasonsDayTheWeathersFrameTheNightAndTheBossesDusk) {
    struct Case {
        int32_t month;
        const char* weather;
        bool night, boss;
        const char* label;
    };
    const Case cases[] = {
        {0, "", false, false, "day_winter"},  {1, "", false, false, "day_winter"},  {2, "", false, false, "day_spring"},
        {4, "", false, false, "day_spring"},  {5, "", false, false, "day_summer"},  {7, "", false, false, "day_summer"},
        {8, "", false, false, "day_autumn"},  {10, "", false, false, "day_autumn"}, {11, "", false, false, "day_winter"},
        {5, "rain", false, false, "rain"},    {5, "rain", true, false, "night"},    {5, "rain", false, true, "sunset"},
        {5, "", true, true, "night"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sky_label(c.month, c.weather, c.night, c.boss), c.label)
            << "month " << c.month << " weather \"" << c.weather << "\" night " << c.night << " boss " << c.boss;
}

TEST(HouseSky, TheTreeGrowsOneStageEachSummerFromOneToFourAndNeverShrinks) {
    struct Case {
        int32_t year, month, stage;
    };
    // A campaign starts on 1 June of year 0.
    const Case cases[] = {{0, 5, 1}, {0, 11, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 4, 1}, {1, 5, 2}, {1, 11, 2},
                          {2, 0, 2}, {2, 3, 2}, {2, 6, 3}, {3, 1, 3}, {3, 5, 4}, {9, 8, 4}};
    for (const Case& c : cases) EXPECT_EQ(tree_stage(c.year, c.month), c.stage) << "year " << c.year << " month " << c.month;
    // Day by day over four years the stage only ever grows.
    int32_t last = 1;
    for (int32_t year = 0; year < 5; ++year)
        for (int32_t month = 0; month < 12; ++month) {
            EXPECT_GE(tree_stage(year, month), last) << "year " << year << " month " << month;
            last = tree_stage(year, month);
        }
}

TEST(HousePostProcess, TheOutlineSearchesInHalvingStepsFromThePowerOfTwoPastItsRadius) {
    struct Case {
        int32_t width;
        float radius;
        std::vector<int32_t> offsets;
    };
    const Case cases[] = {{1280, 3.5f, {8, 4, 2, 1}}, {2560, 7.0f, {8, 4, 2, 1}}, {3840, 10.5f, {16, 8, 4, 2, 1}}, {640, 1.75f, {4, 2, 1}}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(house_outline_radius(c.width), c.radius) << c.width;
        EXPECT_EQ(house_outline_offsets(c.width), c.offsets) << c.width;
    }
}

TEST(HousePostProcess, TheBlurGrowsWithTheRenderWidthAndItsStrength) {
    EXPECT_FLOAT_EQ(house_blur_radius(1280, 1.0), 30.0f);
    EXPECT_FLOAT_EQ(house_blur_radius(2560, 0.5), 30.0f);
    EXPECT_FLOAT_EQ(house_blur_radius(1280, 0.0), 0.0f);
}

}  // namespace
}  // namespace brennic
