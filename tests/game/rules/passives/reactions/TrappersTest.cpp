// Trappers on the ability board: real walks and moves of grid objects raise the aura hooks.

#include "tests/game/rules/passives/reactions/TrapperBoardFixture.h"

namespace trapper_test {
namespace {

std::vector<iVec2D> sorted_cells(std::vector<iVec2D> c) {
    std::sort(c.begin(), c.end());
    return c;
}

// The reach of each trapper around its owner at (5, 5).
TEST(Trappers, TheirReachIsAPlusOfTheRangeOrTheOwnersCellAndItsNeighbours) {
    struct Case {
        const char* name;
        const char* data;
        size_t cells;
        iVec2D far_end;
    };
    const Case cases[] = {
        {"Trapper", "{ range 3 }", 12, {8, 5}},
        {"Trapper", "{ range two }", 4, {6, 5}},
        {"Trapper", "", 4, {5, 6}},
        {"Trapper_Status", "{ range 2 }", 8, {5, 3}},
        {"DisguisedTrapper", "", 5, {5, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + k.data);
        Board w;
        Character* t = w.b.cat("T", {5, 5}, 1);
        Passive* p = std::string(k.name) == "Trapper_Status" ? w.b.apply(k.name, t, 1, k.data) : w.b.attach(k.name, t, k.data);
        ASSERT_NE(p, nullptr);
        const std::vector<iVec2D> cells = sorted_cells(p->aura_cells);
        EXPECT_EQ(cells.size(), k.cells);
        EXPECT_TRUE(std::binary_search(cells.begin(), cells.end(), k.far_end));
        EXPECT_FALSE(std::binary_search(cells.begin(), cells.end(), iVec2D{6, 6})) << "no corners";
    }
}

// T stands at (3, 3) and strikes the cell ahead; M walks from (4, 5) to (4, 2), through (4, 3)
// beside T.
struct WalkCase {
    const char* what;
    const char* cls;
    const char* data;
    int mover_side;
    bool stunned;
    bool begun;
    bool movers_turn;
    iVec2D mover_after;
    int mover_health;
};
const WalkCase kWalks[] = {
    {"an enemy is struck and held where it steps in", "Trapper", "", 2, false, true, false, {4, 3}, 18},
    // The strike is made at the cell the victim stepped into, which it has left when the blow lands.
    {"without cancel_movement it walks on after the strike", "Trapper", "{ cancel_movement false }", 2, false, true, false, {4, 2}, 20},
    {"an ally walks by", "Trapper", "", 1, false, true, false, {4, 2}, 20},
    {"an ally is struck when enemies_only is false", "Trapper", "{ enemies_only false }", 1, false, true, false, {4, 3}, 18},
    {"a stunned trapper lets it by", "Trapper", "", 2, true, true, false, {4, 2}, 20},
    {"nothing before the battle begins", "Trapper", "", 2, false, false, false, {4, 2}, 20},
    {"non_active_turn_only spares the mover in its own turn", "Trapper", "{ non_active_turn_only true }", 2, false, true, true, {4, 2}, 20},
    {"the status strikes in the mover's turn", "Trapper_Status", "", 2, false, true, true, {4, 3}, 18},
    {"the disguised trapper without a disguise never strikes", "DisguisedTrapper", "", 2, false, true, false, {4, 2}, 20},
};

TEST(Trappers, AMoverSteppingIntoTheReachIsStruckAtOnce) {
    for (const WalkCase& k : kWalks) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {4, 5}, k.mover_side);
        const bool status = std::string(k.cls) == "Trapper_Status";
        Passive* p = status ? w.b.apply(k.cls, t, 1, k.data) : w.b.attach(k.cls, t, k.data);
        ASSERT_NE(p, nullptr);
        w.b.frame();
        w.b.control->battle_began = k.begun;
        if (k.stunned) w.b.apply("Stun", t, 1);
        if (k.movers_turn) w.b.control->current_character = m;
        w.b.walk(m, {4, 2});
        t->FinishCast(false);
        EXPECT_EQ(m->position(), k.mover_after);
        EXPECT_EQ(m->health, k.mover_health);
    }
}

// The passive strikes once in its life; the status once until the battle is idle again, one
// stack a strike, and goes with its last.
TEST(Trappers, ThePassiveStrikesOnceAndTheStatusOnceAStackBetweenIdleMoments) {
    for (const char* cls : {"Trapper", "Trapper_Status"}) {
        SCOPED_TRACE(cls);
        const bool status = std::string(cls) == "Trapper_Status";
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {4, 5}, 2);
        Passive* p = status ? w.b.apply(cls, t, 2) : w.b.attach(cls, t);
        ASSERT_NE(p, nullptr);
        w.b.frame();
        w.b.walk(m, {4, 2});
        t->FinishCast(false);
        EXPECT_EQ(m->health, 18);
        if (status) { EXPECT_EQ(p->stacks, 1); }
        // Back out and in again before the battle rests: no second strike.
        w.b.walk(m, {5, 3});
        w.b.walk(m, {4, 3});
        t->FinishCast(false);
        EXPECT_EQ(m->health, 18);
        t->idle_upkeep();
        w.b.walk(m, {5, 3});
        w.b.walk(m, {4, 3});
        t->FinishCast(false);
        EXPECT_EQ(m->health, status ? 16 : 18);
        EXPECT_EQ(live(t, cls), status ? 0 : 1);
    }
}

// An ability its owner lacks is the data's mistake: it is warned of by name and the trapper stays
// ready; the status makes the ability it names.
TEST(Trappers, AnAbilityTheOwnerLacksIsWarnedOfAndTheStatusMakesItsOwn) {
    struct Case {
        const char* cls;
        const char* data;
        int mover_health;
        size_t warnings;
    };
    const Case cases[] = {
        {"Trapper", "{ ability Nothing }", 20, 1},
        {"DisguisedTrapper", "Nothing", 20, 1},
        {"Trapper_Status", "{ ability Hit }", 18, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " " + k.data);
        brennic::test::WarningCapture warnings;
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {4, 5}, 2);
        const bool status = std::string(k.cls) == "Trapper_Status";
        ASSERT_NE(status ? static_cast<Passive*>(w.b.apply(k.cls, t, 1, k.data)) : w.b.attach(k.cls, t, k.data), nullptr);
        if (std::string(k.cls) == "DisguisedTrapper") w.b.apply("Disguised", t, 1);
        w.b.frame();
        w.b.walk(m, {4, 2});
        t->FinishCast(false);
        EXPECT_EQ(m->health, k.mover_health);
        EXPECT_EQ(warnings.count_containing("couldn't locate ability Nothing"), k.warnings);
        if (status) { EXPECT_NE(t->FindAbility("Hit", true), nullptr); }
    }
}

// An ally's cast plants the status by name with three stacks: the first enemy through is struck
// and two stacks stay.
TEST(Trappers, AStatusPlantedByAnAllysCastKeepsTwoOfThreeStacksAfterItsStrike) {
    Board w;
    Character* t = w.b.cat("T", {3, 3}, 1);
    Character* ally = w.b.cat("A", {2, 3}, 1);
    Character* m = w.b.cat("M", {4, 5}, 2);
    w.b.frame();
    w.b.cast(ally, ally->FindOrCreateAbility("Plant"), ally->position(), {1, 0});
    ASSERT_EQ(live(t, "Trapper_Status"), 1);
    w.b.walk(m, {4, 2});
    t->FinishCast(false);
    EXPECT_EQ(m->position(), (iVec2D{4, 3}));
    EXPECT_EQ(m->health, 18);
    EXPECT_EQ(t->status_stacks("Trapper_Status"), 2);
}

// A victim pushed toward the trapper is looked at again 0.05 s later, when the push is spent; one
// sharing its cell with a knockback-immune character is never held there.
TEST(Trappers, APushTowardTheTrapperWaitsAndAKnockbackImmuneSharerLetsTheVictimBy) {
    {
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {5, 3}, 2);
        ASSERT_NE(w.b.attach("Trapper", t), nullptr);
        w.b.frame();
        m->grid_object->knockback = {-2, 1};
        m->grid_object->Move({4, 3}, false, false);
        EXPECT_EQ(m->health, 20) << "not struck mid-step";
        EXPECT_GT(w.b.grid->GetSceneComponents<CallbackDelay>().size(), 0u);
        m->grid_object->knockback = {0, 0};
        w.run_delays();
        t->FinishCast(false);
        EXPECT_EQ(m->health, 18);
    }
    {
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {5, 3}, 2);
        Character* rock = w.b.add_character("Rock", {4, 3}, 0);
        rock->grid_object->solid = 0;
        rock->knockback_immune = rock->base_knockback_immune = true;
        ASSERT_NE(w.b.attach("Trapper", t), nullptr);
        w.b.frame();
        m->grid_object->Move({4, 3}, false, false);
        w.run_delays();
        EXPECT_EQ(m->health, 20);
    }
}

// A dash through the trapper is not struck on its way: each step into the reach looks again 0.05 s
// later, and the strike comes once the dash is over.
TEST(Trappers, ADashAcrossTheTrapperIsStruckOnlyOnceItHasEnded) {
    Board w;
    w.b.add_displacement_manager();
    Character* t = w.b.cat("T", {5, 5}, 1);
    Character* m = w.b.cat("M", {2, 5}, 2);
    ASSERT_NE(w.b.attach("Trapper", t), nullptr);
    w.b.frame();
    w.b.cast(m, m->FindOrCreateAbility("Pierce"), m->position(), {1, 0});
    ASSERT_EQ(m->position(), (iVec2D{6, 5}));
    EXPECT_EQ(m->health, 20) << "not struck mid-dash";
    EXPECT_GT(w.b.grid->GetSceneComponents<CallbackDelay>().size(), 0u);
    w.run_delays();
    t->FinishCast(false);
    EXPECT_EQ(m->health, 18);
}

// A trapper that walks itself with "on_self_move" strikes a neighbour where it stops: the enemy
// rather than the ally beside it.
TEST(Trappers, OnItsOwnMoveTheTrapperStrikesTheEnemyBesideIt) {
    Board w;
    Character* t = w.b.cat("T", {3, 3}, 1);
    Character* enemy = w.b.cat("E", {6, 3}, 2);
    Character* ally = w.b.cat("A", {5, 4}, 1);
    ASSERT_NE(w.b.attach("Trapper", t, "{ on_self_move true enemies_only false }"), nullptr);
    w.b.frame();
    w.b.walk(t, {5, 3});
    ASSERT_EQ(t->position(), (iVec2D{5, 3}));
    w.b.settle();
    EXPECT_EQ(enemy->health, 18);
    EXPECT_EQ(ally->health, 20);
}

// The disguised trapper strikes only while disguised, and its strike takes the disguise off.
TEST(Trappers, TheDisguisedTrapperStrikesWhileDisguisedAndIsUnmasked) {
    Board w;
    Character* t = w.b.cat("T", {3, 3}, 1);
    Character* m = w.b.cat("M", {4, 5}, 2);
    ASSERT_NE(w.b.attach("DisguisedTrapper", t), nullptr);
    ASSERT_NE(w.b.apply("Disguised", t, 1), nullptr);
    w.b.frame();
    w.b.walk(m, {4, 2});
    t->FinishCast(false);
    EXPECT_EQ(m->position(), (iVec2D{4, 3}));
    EXPECT_EQ(m->health, 18);
    EXPECT_EQ(live(t, "Disguised"), 0);
    w.b.walk(m, {5, 3});
    w.b.walk(m, {4, 3});
    t->FinishCast(false);
    EXPECT_EQ(m->health, 18) << "unmasked, it waits for the next disguise";
}

}  // namespace
}  // namespace trapper_test
