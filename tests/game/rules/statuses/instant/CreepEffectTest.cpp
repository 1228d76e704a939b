// Creep spreads one step beyond its front edge only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace field_and_turn_effects_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::TacticsLayer;
using battlefield::TacticsTile;
using characters::DamageInstance;

TEST(FieldAndTurnEffects, CreepSpreadsOneStepBeyondTheFrontEdgeOnly) {
    struct Case {
        const char* what;
        iVec2D at, facing;
        std::vector<iVec2D> creep;
    };
    // The expected cell is at + facing: {3, 3} + {0, -1} = {3, 2}. From {9, 3} the step leads to x
    // = 10, outside the board's 0 to 9. With facing {0, 0} the sum is the character's own cell,
    // which must stay free of creep.
    const Case cases[] = {
        {"facing +x", {3, 3}, {1, 0}, {{4, 3}}},
        {"facing -y", {3, 3}, {0, -1}, {{3, 2}}},
        {"at the edge, looking off the board", {9, 3}, {1, 0}, {}},
        {"facing nowhere", {3, 3}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        b.lay_bare_ground();
        Character* s = b.cat("S", c.at, 1);
        // Set directly, which also allows the {0, 0} that is no direction at all.
        s->facing = c.facing;
        b.apply("SpawnCreepInFront", s, 1);
        std::vector<iVec2D> creep;
        // Scans the whole board and not just the expected cell, so creep spilling to the sides or
        // underfoot fails the comparison too.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (const TacticsTile* t = b.grid->tile_at({x, y}, TacticsLayer::Tiles); t && t->is_a(class_id::CreepTile))
                    creep.push_back({x, y});
        EXPECT_EQ(creep, c.creep);
    }
}

}  // namespace
}  // namespace field_and_turn_effects_test
