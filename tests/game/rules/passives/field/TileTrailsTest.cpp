// Passives that change the tiles, on the ability board of bare ground: walks raise the move
// hooks, a hit through the damage pipeline the applied-statuses hook, the round's end the queued
// round hook and the level's start the battle-start hook.
#include <string>
#include <vector>

#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/field/TileTrails.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace tile_trail_test {
namespace {

using namespace bound_test;

// The shared battle fixture with blank ground under it, so row() reads "BBBBBB" until a passive
// changes a tile. Each test builds its own Board, and a case loop builds one per case, so no tile
// or trap carries over from one case to the next.
struct Board {
    BoundBattle b;
    Board() {
        b.lay_bare_ground();
        b.control->battle_began = true;
    }
    // A cell without a tile gives "none", so row() shows a small "n" there. That matches none of
    // the capital letters the tests expect, and a missing tile fails the comparison instead of
    // passing for blank ground.
    std::string ground(iVec2D cell) const {
        const TacticsTile* t = b.grid->tile_at(cell, TacticsLayer::Tiles);
        return t ? std::string(t->type_name()) : "none";
    }
    // The cells of the row y = 5 from x = 1 to 6, each as its ground's first letter ("B"lank,
    // "D"irt, "C"reep, "W"ater).
    std::string row() const {
        // Position i in the string is the cell x = i + 1: "BDDDBB" means dirt at x = 2, 3 and 4.
        std::string out;
        for (int x = 1; x <= 6; ++x) out += ground({x, 5})[0];
        return out;
    }
    // Counts traps by their component, passing over empty occupant entries and those without an
    // entity. It gives a number and not a yes or no, so a trap laid twice on one cell shows up as
    // 2.
    int traps_at(iVec2D cell) const {
        int n = 0;
        for (TacticsObject* o : b.grid->occupants(cell))
            if (o && o->entity && o->entity->GetComponent<BearTrap>()) ++n;
        return n;
    }
    // `dealt_from`: the cell the hit records it was dealt from, when not where `from` stands now.
    void hit(Character* target, Character* from, int amount, int32_t type, int knockback = 0,
             iVec2D dealt_from = {-999, -999}) {
        // The hit is built by hand and given straight to the target, with no spell or attack
        // behind it, so each case sets exactly the amount, type and push it needs. Both characters
        // must be non-null. The direction is fixed to point along +x, which fits an attacker at
        // (4, 5) striking an owner at (5, 5).
        DamageInstance d;
        d.source_cell = dealt_from;
        d.amount = amount;
        d.type = type;
        d.source = from->grid_object;
        d.direction = {1, 0};
        d.knockback = knockback;
        d.target_cell = target->position();
        d.id = DamageInstance::NextID();
        target->ReceiveDamage(d);
        b.settle();
    }
};

// A walk of three cells from (2, 5) to (5, 5).
TEST(TileTrails, AWalkLeavesItsTileBehindOrUnderItAsItsClassSays) {
    struct Case {
        const char* cls;
        bool dead_owner;
        const char* row;
    };
    // The walk leaves x = 2, 3 and 4 and enters x = 3, 4 and 5. The plain trail changes the cells
    // left, the "Ahead" one the cells entered, and the limited one only the first cell left, x =
    // 2.
    const Case cases[] = {
        {"TileTrail", false, "BDDDBB"},
        {"TileTrail_Ahead", false, "BBDDDB"},
        {"LimitedTileTrail", false, "BDBBBB"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cls);
        Board w;
        Character* walker = w.b.cat("Walker", {2, 5}, 1);
        ASSERT_NE(w.b.attach(k.cls, walker, "DirtTile"), nullptr);
        w.b.frame();
        w.b.walk(walker, {5, 5});
        // The expected rows hold only for a walk that really ended here, so a walk cut short stops
        // the test before the tiles are compared.
        ASSERT_EQ(walker->position(), (iVec2D{5, 5}));
        EXPECT_EQ(w.row(), k.row);
        // A second walk: the one-move trail is spent.
        w.b.walk(walker, {5, 2});
        // The second walk leaves (5, 5), which the first walk left blank for both of these
        // classes. The plain trail now turns it to dirt, while the limited one has nothing left to
        // give. The "Ahead" class is not asked, as its first walk already put dirt there.
        if (std::string(k.cls) == "LimitedTileTrail") { EXPECT_EQ(w.ground({5, 5}), "BlankTile"); }
        if (std::string(k.cls) == "TileTrail") { EXPECT_EQ(w.ground({5, 5}), "DirtTile"); }
    }
}

TEST(TileTrails, ATrailOfADeadOwnerChangesNothingButBearTrapsAreStillLaid) {
    for (const char* cls : {"TileTrail", "BearTrapTrail"}) {
        SCOPED_TRACE(cls);
        Board w;
        Character* body = w.b.cat("Body", {2, 5}, 1);
        ASSERT_NE(w.b.attach(cls, body, "DirtTile"), nullptr);
        w.b.frame();
        // Set only after the passive is attached and a frame has run, so the passive is in place
        // as usual and only the move itself is made by a dead body.
        body->dead = true;
        body->grid_object->Move({3, 5}, false, false);
        const bool traps = std::string(cls) == "BearTrapTrail";
        // Blank in both cases for different reasons: the tile trail does nothing for a dead owner,
        // and the trap trail lays a trap without changing the ground.
        EXPECT_EQ(w.ground({2, 5}), "BlankTile");
        EXPECT_EQ(w.traps_at({2, 5}), traps ? 1 : 0);
    }
}

TEST(BearTrapTrail, EachCellLeftGetsATrapOfTheOwnersSide) {
    Board w;
    Character* walker = w.b.cat("Walker", {2, 5}, 2);
    ASSERT_NE(w.b.attach("BearTrapTrail", walker), nullptr);
    w.b.frame();
    w.b.walk(walker, {4, 5});
    EXPECT_EQ(w.traps_at({2, 5}), 1);
    EXPECT_EQ(w.traps_at({3, 5}), 1);
    EXPECT_EQ(w.traps_at({4, 5}), 0) << "not under where it stops";
    // The count above expects one trap on this cell. Without it this loop could find nothing and
    // pass with no check made.
    for (TacticsObject* o : w.b.grid->occupants({2, 5}))
        if (BearTrap* t = o->entity->GetComponent<BearTrap>()) {
            EXPECT_EQ(t->faction, 2);
            EXPECT_EQ(t->owner.get(), walker);
        }
}

TEST(SpawnCreepOnHit, APhysicalHitFromSomeoneElseTurnsTheTileItCameFromIntoCreep) {
    struct Case {
        const char* what;
        const char* cls;
        int32_t type;
        int amount, knockback;
        bool self;
        const char* row;
        // Last in the struct and given a default, so the rows that leave it out keep the value
        // hit() uses for no recorded cell.
        iVec2D dealt_from = {-999, -999};
    };
    // The attacker stands at x = 4, so creep under it reads "BBBCBB"; a hit dealt from (2, 5)
    // reads "BCBBBB". The first class needs a physical hit above zero from someone else. The
    // knockback class looks at the push instead: a spell of 0 damage with a push of 1 works, while
    // a physical hit of 2 without one does nothing.
    const Case cases[] = {
        {"a melee hit from beside", "SpawnCreepOnHit", damage_type::physical, 2, 0, false, "BBBCBB"},
        {"a spell", "SpawnCreepOnHit", damage_type::spell, 2, 0, false, "BBBBBB"},
        {"a hit of nothing", "SpawnCreepOnHit", damage_type::physical, 0, 0, false, "BBBBBB"},
        {"its own hit", "SpawnCreepOnHit", damage_type::physical, 2, 0, true, "BBBBBB"},
        {"a push", "SpawnCreepOnHitKnockback", damage_type::spell, 0, 1, false, "BBBCBB"},
        {"no push", "SpawnCreepOnHitKnockback", damage_type::physical, 2, 0, false, "BBBBBB"},
        // Dealt from where the attacker stood when it struck, two cells back, not from where it
        // stands now.
        {"a hit dealt from further back", "SpawnCreepOnHit", damage_type::physical, 2, 0, false, "BCBBBB", {2, 5}},
        {"a push dealt from further back", "SpawnCreepOnHitKnockback", damage_type::spell, 0, 1, false, "BCBBBB",
         {2, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {5, 5}, 2);
        Character* attacker = w.b.cat("Attacker", {4, 5}, 1);
        ASSERT_NE(w.b.attach(k.cls, owner), nullptr);
        w.b.frame();
        w.hit(owner, k.self ? owner : attacker, k.amount, k.type, k.knockback, k.dealt_from);
        EXPECT_EQ(w.row(), k.row);
    }
}

TEST(SpreadWater, DryGroundTurnsToWaterThenTheWaterGrowsARingEachRound) {
    Board w;
    Character* owner = w.b.cat("Owner", {5, 5}, 2);
    ASSERT_NE(w.b.attach("SpreadWater", owner), nullptr);
    w.b.frame();
    w.b.round_end(owner);
    // The round's end only queues the work, so the tiles are read after it has settled.
    w.b.settle();
    EXPECT_EQ(w.row(), "BBBBWB");
    EXPECT_EQ(w.ground({5, 4}), "BlankTile");
    w.b.round_end(owner);
    w.b.settle();
    // Water at (5, 5) has spread to x = 4 and x = 6 in this row and to (5, 4) above. The diagonal
    // (4, 4) stays blank, so growth goes through shared edges only.
    EXPECT_EQ(w.row(), "BBBWWW");
    EXPECT_EQ(w.ground({5, 4}), "WaterTile");
    EXPECT_EQ(w.ground({4, 4}), "BlankTile") << "one ring, not the corners";
}

TEST(ReplaceBlankTilesOnBattleStart, TheLevelsStartReplacesEveryBlankTile) {
    Board w;
    Character* owner = w.b.cat("Owner", {5, 5}, 2);
    ASSERT_NE(w.b.attach("ReplaceBlankTilesOnBattleStart", owner, "DirtTile"), nullptr);
    // The level is started after the passive is attached, so the passive is already there to hear
    // the start. Board itself runs no level start.
    w.b.scene->AddComponent<Level>(w.b.grid->entity)->start();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(w.ground({x, y}), "DirtTile") << x << "," << y;
}

}  // namespace
}  // namespace tile_trail_test
