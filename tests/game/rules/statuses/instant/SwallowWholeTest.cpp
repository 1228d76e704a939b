// Swallowing whole: a small character is swallowed and its health hurts or feeds the swallower,
// who spits as many as its stacks near a struck cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace field_and_turn_effects_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using battlefield::TacticsLayer;
using battlefield::TacticsTile;
using characters::DamageInstance;

TEST(FieldAndTurnEffects, ASmallCharacterIsSwallowedWholeAndItsHealthHurtsOrFeedsTheSwallower) {
    struct Case {
        const char* what;
        const char* data;
        bool boss, large;
        bool swallowed;
        int swallower_health;  // starting at 10; the meal has 7
    };
    // The share is taken of the meal's 7 health and subtracted from the swallower's 10. All of it
    // leaves 3; half is 3.5, cut to 3, and leaves 7; minus half is -3.5, cut to -3, and raises it
    // to 13. Rounding down instead would give 14 in that last case.
    const Case cases[] = {
        {"all of it by default", "", false, false, true, 3},
        {"half of it, rounded toward zero", "50%", false, false, true, 7},
        {"a negative share feeds", "-50%", false, false, true, 13},
        {"a boss is too much", "", true, false, false, 10},
        {"so is a large one", "", false, true, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        Character* s = b.cat("S", {3, 3}, 1);
        Character* f = b.cat("F", {4, 3}, 2);
        s->health = 10;
        f->health = 7;
        if (c.boss) f->kind = characters::CharacterKind::boss;
        if (c.large) f->grid_object->large = 1;
        b.apply("SwallowSmallCharacter", f, 1, c.data, s);
        EXPECT_EQ(f->dead, c.swallowed);
        EXPECT_EQ(!f->grid_object->is_on_grid(), c.swallowed) << "no body stays on the board";
        EXPECT_EQ(s->health, c.swallower_health);
        // Checked only for a swallowed meal, since a refused one has taken no damage from the
        // swallower.
        if (c.swallowed) { EXPECT_EQ(f->last_damage_source.get(), s->grid_object) << "the swallower is its killer"; }
    }
}

// A hit of S carrying "SpitConsumed" with the stacks, landed on the cell as a cast's hit lands.
void spit(BoundBattle& b, Character* s, int stacks, iVec2D cell, int amount) {
    DamageInstance d;
    d.amount = amount;
    d.type = characters::damage_type::spell;
    d.source = s->grid_object;
    d.id = DamageInstance::NextID();
    // The struck cell travels in the hit itself as well as in the call below, and it may be empty:
    // the effect has to work without a character standing there.
    d.target_cell = cell;
    // The application holds a pointer to its data, so the data is kept by the battle rather than
    // made as a temporary here.
    d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name("SpitConsumed"), stacks, 1.0,
                                                          &b.keep("")});
    b.grid->damage_tile(d, cell);
}

TEST(FieldAndTurnEffects, ASwallowerSpitsAsManyAsItsStacksNearTheStruckCellAndTheyTakeTheHit) {
    struct Case {
        const char* what;
        int held, stacks;
        bool crowded;
        int spat;  // landed near the cell and hurt
    };
    const Case cases[] = {
        {"one of one", 1, 1, false, 1},
        {"one of two", 2, 1, false, 1},
        {"both of two", 2, 2, false, 2},
        {"no stacks still spits one", 2, 0, false, 1},
        {"nowhere to land: it dies inside", 1, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        b.lay_bare_ground();
        Character* s = b.cat("S", {3, 3}, 1);
        s->facing = {1, 0};
        std::vector<Character*> meals;
        for (int i = 0; i < c.held; ++i) {
            // The meals start at (8, 0) and (8, 2), eight and six steps from the struck cell (6,
            // 6), so one found beside that cell can only have been spat there.
            meals.push_back(b.cat("Meal" + std::to_string(i), {8, 2 * i}, 2));
            // The status lands on the meal with the swallower as its source; that links the two,
            // giving the meal "Consumed" and S "Consuming".
            ASSERT_NE(b.apply("Consumed", meals.back(), 1, "", s), nullptr);
        }
        // Runs after the meals have left the board, so their old cells are walled up as well.
        // Cells already taken, such as the swallower's, are skipped.
        if (c.crowded)
            for (int x = 0; x < 10; ++x)
                for (int y = 0; y < 10; ++y)
                    if (!b.grid->character_at({x, y}, battlefield::TacticsLayer::Characters)) b.cat("Wall", {x, y}, 1);
        b.frame();
        spit(b, s, c.stacks, {6, 6}, 4);
        // Each meal ends in exactly one of three states: back on the board, dead inside, or alive
        // and still held.
        int spat = 0, dead_inside = 0;
        for (Character* m : meals) {
            const iVec2D at = m->grid_object->cell;
            if (m->grid_object->is_on_grid()) {
                ++spat;
                // Distance is counted in steps along the axes, so the struck cell and its four
                // direct neighbours pass while a diagonal one, at distance 2, does not.
                EXPECT_LE(std::abs(at.x - 6) + std::abs(at.y - 6), 1) << "lands on the struck cell or beside it";
                // The hit of 4 takes a meal from 20 to 16, so it must be on the board in time to
                // be struck by the hit that freed it.
                EXPECT_EQ(m->health, 16) << "takes the hit";
                EXPECT_EQ(live(m, "Consumed"), 0);
            } else if (m->dead) {
                ++dead_inside;
            } else {
                EXPECT_EQ(live(m, "Consumed"), 1) << "still held";
            }
        }
        EXPECT_EQ(spat, c.spat);
        EXPECT_EQ(dead_inside, c.crowded ? 1 : 0);
        // The swallower's count must drop for the dead as well as the spat. Two held and one spat
        // leave 1; in the crowded row one held and one dead leave 0.
        EXPECT_EQ(live(s, "Consuming"), c.held - spat - dead_inside);
    }
}

TEST(FieldAndTurnEffects, AHitWithoutASourceSpitsNothing) {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* m = b.cat("Meal", {8, 8}, 2);
    ASSERT_NE(b.apply("Consumed", m, 1, "", s), nullptr);
    // The source is left unset, so the hit names nobody whose meals could be spat, although S does
    // hold one.
    DamageInstance d;
    d.amount = 1;
    d.id = DamageInstance::NextID();
    d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name("SpitConsumed"), 1, 1.0, &b.keep("")});
    b.grid->damage_tile(d, {6, 6});
    // A swallowed character is parked on the off-map cell, and staying there shows it was not set
    // down.
    EXPECT_EQ(m->grid_object->cell, battlefield::kOffMapCell);
    EXPECT_EQ(live(s, "Consuming"), 1);
}

}  // namespace
}  // namespace field_and_turn_effects_test
