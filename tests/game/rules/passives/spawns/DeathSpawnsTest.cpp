// What a death leaves behind, through the battle's own death and corpse pop: characters thrown out
// of the corpse onto the nearest free cells, characters springing from a downed owner, a body that
// splits, and the floor under the body changed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Lobbing.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

const char* kSpawns =
    "Moth { properties { health 4 } } "
    "Ghost { properties { health 4 faction none } } "
    "Slab { properties { health 10 size 2x2 } }";

std::vector<Character*> on_board(BoundBattle& b, const std::string& name) {
    std::vector<Character*> out;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == name && c->grid_object && !c->grid_object->removed && b.grid->in_bounds(c->position()))
            out.push_back(c);
    return out;
}

int chebyshev(iVec2D a, iVec2D b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// A death by a blow, the corpse popped when `pop`, and the board played to rest.
void kill(BoundBattle& b, Character* c, Character* killer, bool pop) {
    b.hit(c, 100, killer);
    ASSERT_TRUE(c->dead);
    if (pop) c->OnCorpsePop(true);
    for (int i = 0; i < 200; ++i) b.frame();
}

// Each spawner on an owner of side 5 at (4, 4): how many come out, whose side they take, whether
// the corpse left its cell, and whether they come at the death or only at the pop.
TEST(DeathSpawns, EachSpawnerLeavesItsCharactersOnDistinctFreeCellsNearTheBody) {
    struct Case {
        const char* passive;
        const char* data;
        const char* spawned;
        int at_least, at_most;
        int side;
        bool at_pop;
        bool owner_stays;  // a downed owner's own cell is never a spawn's
    };
    const Case cases[] = {
        {"SpawnOnDeath", "{ obj Moth }", "Moth", 1, 1, 5, true, false},
        {"SpawnOnDeath", "{ obj [Moth] faction allies additional_statuses { StrengthUp 2 } }", "Moth", 1, 1, 1, true, false},
        {"SpawnOnDeath", "{ obj Ghost }", "Ghost", 1, 1, 0, true, false},
        {"MultiSpawnOnDeath", "{ obj Moth count [2 3] }", "Moth", 2, 3, 5, true, false},
        {"MultiSpawnOnDeath", "{ obj Moth count 0 }", "Moth", 0, 0, 5, true, false},
        {"SpawnOnDowned", "{ obj [Moth] count 2 }", "Moth", 2, 2, 5, false, true},
        {"Divide4OnDeath", "{ obj Moth }", "Moth", 4, 4, 5, true, false},
        {"Divide4OnDeath", "{ obj Ghost }", "Ghost", 4, 4, 0, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data);
        test::InstalledCharacters content(kSpawns);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 5);
        Character* foe = b.cat("Foe", {0, 0}, 1);
        b.frame();
        ASSERT_NE(b.attach(k.passive, c, k.data), nullptr);
        b.frame();
        // A blow of exactly its health leaves a corpse, which pops only when told.
        b.hit(c, c->health, foe);
        ASSERT_TRUE(c->dead);
        if (k.at_pop) {
            if (!c->corpse_popped) { EXPECT_TRUE(on_board(b, k.spawned).empty()) << "nothing before the pop"; }
            c->OnCorpsePop(true);
        } else {
            EXPECT_EQ(c->position(), (iVec2D{4, 4})) << "the downed owner stays where it fell";
        }
        for (int i = 0; i < 200; ++i) b.frame();
        const std::vector<Character*> made = on_board(b, k.spawned);
        EXPECT_GE(static_cast<int>(made.size()), k.at_least);
        EXPECT_LE(static_cast<int>(made.size()), k.at_most);
        std::set<std::pair<int, int>> cells;
        for (Character* m : made) {
            cells.insert({m->position().x, m->position().y});
            EXPECT_EQ(m->faction, k.side);
            EXPECT_LE(chebyshev(m->position(), {4, 4}), 2) << "near the body";
            if (k.owner_stays) { EXPECT_NE(m->position(), (iVec2D{4, 4})) << "the downed owner's cell is taken"; }
        }
        EXPECT_EQ(cells.size(), made.size()) << "one a cell";
        if (std::string(k.data).find("StrengthUp") != std::string::npos) {
            for (Character* m : made) EXPECT_EQ(m->status_stacks("StrengthUp"), 2);
        }
    }
}

// A large body splits where it lay, one piece on each of its cells; a small one in a corner sends
// its four pieces to the nearest free cells of its neighbours, farther out where those are off
// the board.
TEST(DeathSpawns, ABodySplitsOnItsOwnCellsOrTowardsItsFourNeighbours) {
    {
        test::InstalledCharacters content(kSpawns);
        BoundBattle b;
        Character* slab = characters::SpawnCharacter("Slab", b.scene);
        ASSERT_NE(slab, nullptr);
        slab->grid_object->Move({4, 4}, true, false);
        Character* foe = b.cat("Foe", {0, 0}, 1);
        b.frame();
        ASSERT_NE(b.attach("Divide4OnDeath", slab, "{ obj Moth }"), nullptr);
        kill(b, slab, foe, true);
        std::set<std::pair<int, int>> cells;
        for (Character* m : on_board(b, "Moth")) cells.insert({m->position().x, m->position().y});
        EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
    }
    test::InstalledCharacters content(kSpawns);
    BoundBattle b;
    Character* c = b.cat("Larva", {0, 0}, 5);
    Character* foe = b.cat("Foe", {9, 9}, 1);
    b.frame();
    ASSERT_NE(b.attach("Divide4OnDeath", c, "{ obj Moth }"), nullptr);
    kill(b, c, foe, true);
    const std::vector<Character*> made = on_board(b, "Moth");
    ASSERT_EQ(made.size(), 4u);
    std::set<std::pair<int, int>> cells;
    for (Character* m : made) cells.insert({m->position().x, m->position().y});
    EXPECT_EQ(cells.size(), 4u);
    EXPECT_TRUE(cells.count({1, 0}) && cells.count({0, 1})) << "the two neighbours on the board";
}

// The floor under every cell of the body changes as it dies, or as its corpse pops.
TEST(DeathSpawns, TheFloorUnderTheBodyTurnsIntoTheTileTheDataNames) {
    for (const char* passive : {"ChangeTileOnDeath", "ChangeTileOnPop"}) {
        SCOPED_TRACE(passive);
        const bool at_pop = std::string(passive) == "ChangeTileOnPop";
        test::InstalledCharacters content(kSpawns);
        BoundBattle b;
        b.lay_bare_ground();
        Character* slab = characters::SpawnCharacter("Slab", b.scene);
        ASSERT_NE(slab, nullptr);
        slab->grid_object->Move({4, 4}, true, false);
        Character* foe = b.cat("Foe", {0, 0}, 1);
        b.frame();
        ASSERT_NE(b.attach(passive, slab, "FireTile"), nullptr);
        auto fire_at = [&](iVec2D cell) {
            battlefield::TacticsTile* t = b.grid->tile_at(cell, battlefield::TacticsLayer::Tiles);
            return t && t->type_name() == std::string("FireTile");
        };
        b.hit(slab, 100, foe);
        ASSERT_TRUE(slab->dead);
        if (!at_pop) { EXPECT_TRUE(fire_at({4, 4})) << "as it dies"; }
        slab->OnCorpsePop(true);
        for (iVec2D cell : {iVec2D{4, 4}, iVec2D{5, 4}, iVec2D{4, 5}, iVec2D{5, 5}}) EXPECT_TRUE(fire_at(cell)) << cell.x << cell.y;
        EXPECT_FALSE(fire_at({6, 4})) << "only under the body";
    }
}

}  // namespace
}  // namespace bound_test
