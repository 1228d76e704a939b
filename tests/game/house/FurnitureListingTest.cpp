// The build drawer's order of listed pieces and the cat drawer's order of cats: the stack of sort
// keys that the sort buttons change, the order it gives, and the cats by area, age and id.
#include <gtest/gtest.h>

#include <vector>

#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/FurnitureBuildingUI.h"

namespace brennic::furniture_listing_test {
namespace {

using namespace brennic::house;

TEST(FurnitureSortKeys, EachButtonTurnsItsOwnFamilyAndTheStatButtonWalksTheStats) {
    struct Case {
        std::vector<int32_t> before;
        int32_t pressed;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        // Newest first, then oldest first, then newest first again.
        {{1}, 1, {-1}},
        {{-1}, 1, {1}},
        // Another family goes on top; its own older key leaves the stack.
        {{1}, 2, {1, 2}},
        {{1, 2}, 2, {1, -2}},
        {{-2, 1}, 2, {1, 2}},
        {{1, 2}, 3, {1, 2, 3}},
        // The id key below another family is turned from where it is.
        {{1, 2}, 1, {2, 1}},
        // The stats: Comfort first, then the next stat, Evolution back to Comfort.
        {{1}, 5, {1, 5}},
        {{1, 5}, 5, {1, 6}},
        {{1, 8}, 5, {1, 9}},
        {{1, 9}, 5, {1, 5}},
        // After another family, the stat button brings back the stat last used.
        {{1, 7, 2}, 5, {1, 2, 7}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> keys = c.before;
        press_sort_key(keys, c.pressed);
        EXPECT_EQ(keys, c.after) << "pressed " << c.pressed << " on a stack of " << c.before.size();
    }
}

TEST(FurnitureSortKeys, TheKeyOnTopDecidesAndTiesFallToTheKeysBelow) {
    FurniturePieceEntry older, newer, other_kind;
    older.id = 3;
    older.name = "Basket";
    newer.id = 7;
    newer.name = "Basket";
    other_kind.id = 5;
    other_kind.name = "ScratchingPost";
    // Newest first.
    EXPECT_TRUE(furniture_listed_before({1}, newer, older));
    EXPECT_FALSE(furniture_listed_before({1}, older, newer));
    EXPECT_TRUE(furniture_listed_before({-1}, older, newer));
    // A key of no family never decides: the one below it does; with none left, nothing is before.
    EXPECT_TRUE(furniture_listed_before({1, 4}, newer, older));
    EXPECT_FALSE(furniture_listed_before({4}, newer, older));
    EXPECT_FALSE(furniture_listed_before({1}, older, older));
}

TEST(CatDrawerOrder, CatsInNoAreaFirstThenByAreaTheYoungestFirstThenTheHighestId) {
    struct Case {
        CatListKey a, b;
        bool a_first;
    };
    const Case cases[] = {
        {{-1, 0, 1}, {3, 0, 9}, true},
        {{3, 0, 9}, {-1, 0, 1}, false},
        {{2, 0, 1}, {3, 0, 9}, true},
        {{3, 10, 1}, {3, 4, 9}, true},
        {{3, 4, 9}, {3, 10, 1}, false},
        {{3, 4, 9}, {3, 4, 2}, true},
        {{3, 4, 2}, {3, 4, 9}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cat_listed_before(c.a, c.b), c.a_first)
            << "area " << c.a.area_order << "/" << c.b.area_order << " born " << c.a.birth_day << "/" << c.b.birth_day;
}

}  // namespace
}  // namespace brennic::furniture_listing_test
