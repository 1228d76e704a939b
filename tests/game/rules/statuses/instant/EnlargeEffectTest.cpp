// A grown character anchors at the lowest corner of the cast.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// Grown by a cast, the character anchors at the lowest x and the lowest y of where it stood and
// the cells the cast struck.
TEST(BodyCatAndBossEffects, AGrownCharacterAnchorsAtTheLowestCornerOfTheCast) {
    BoundBattle b;
    Character* s = b.cat("S", {0, 0}, 1);
    Character* c = b.cat("C", {3, 4}, 2);
    DamageInstance d;
    d.source = s->grid_object;
    d.ability = s->spells[0];
    d.ability->hit_cells = {{4, 2}, {2, 5}};
    apply_status("Enlarge", c, 1, nullptr, s, &d, false, true);
    EXPECT_EQ(c->grid_object->cell, (iVec2D{2, 2}));
    std::vector<iVec2D> cells = c->grid_object->occupied_tiles();
    std::sort(cells.begin(), cells.end(), [](iVec2D a, iVec2D e) { return a.x != e.x ? a.x < e.x : a.y < e.y; });
    EXPECT_EQ(cells, (std::vector<iVec2D>{{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    EXPECT_EQ(b.grid->character_at({3, 3}, c->grid_object->layer), c);
    EXPECT_EQ(b.grid->character_at({3, 4}, c->grid_object->layer), nullptr) << "its old cell is free";
}

}  // namespace
}  // namespace body_cat_boss_test
