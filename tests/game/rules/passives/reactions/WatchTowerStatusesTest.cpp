// Strikes outside the owner's turn and returns at its end, on the ability board: real walks end
// moves, a marking hit reaches its cell, the turn queue runs action by action, idle upkeeps end a
// burst and turn hooks end the statuses.
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/passives/abilities/TurnEndReturnStatuses.h"
#include "game/rules/passives/reactions/WatchTowerStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace watch_tower_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

struct Board {
    BoundBattle b{
        "Blink { class MoveAbility cost { move_points 0 act_points 0 } "
        "  target { range_mode ground_move min_range 1 max_range 2 aoe_mode none restrictions [must_be_moveable must_move] } } "
        "Swap { class SwapperAbility cost { act_points 0 } target { min_range 1 max_range 3 max_aoe 0 } } "};
    Board() {
        b.lay_bare_ground();
        b.control->battle_began = true;
    }
    // Runs the turn queue as the turn controller does, each action played out before the next.
    void run_queue(std::initializer_list<Character*> actors) {
        for (int guard = 0; guard < 50 && !b.control->actions.empty(); ++guard) {
            TurnAction action = std::move(b.control->actions.front());
            b.control->actions.pop_front();
            b.control->ExecuteAction(std::move(action));
            b.settle();
            for (Character* c : actors) c->FinishCast(false);
        }
    }
};

struct TowerCase {
    const char* what;
    const char* status;
    int stacks;
    int mover_side;
    iVec2D walk_to;
    bool tower_stunned;
    // After the queue ran: the mover's health, whether the status is left and its stacks.
    int mover_health;
    bool left;
    int stacks_after;
    bool remembered;
};

// T watches from (3, 3) with its strike at the cell ahead; M walks from (6, 3).
const TowerCase kTowers[] = {
    {"an enemy ending beside it is struck and the last stack goes", "TowerDefenseStatus", 1, 2, {4, 3}, false, 18, false, 0, true},
    {"two stacks: one spent", "TowerDefenseStatus", 2, 2, {4, 3}, false, 18, true, 1, true},
    {"the turn-long tower keeps its stacks", "TowerDefenseStatus2", 1, 2, {4, 3}, false, 18, true, 1, true},
    {"an ally is let by", "TowerDefenseStatus", 1, 1, {4, 3}, false, 20, true, 1, false},
    {"an enemy out of reach is forgotten", "TowerDefenseStatus", 1, 2, {6, 5}, false, 20, true, 1, false},
    {"a stunned tower answers nothing but remembers", "TowerDefenseStatus", 1, 2, {4, 3}, true, 20, true, 1, true},
};

TEST(WatchTowers, AnEnemysFinishedMoveDrawsABasicAttackWhenItCanReach) {
    for (const TowerCase& k : kTowers) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {6, 3}, k.mover_side);
        Status* s = w.b.apply(k.status, t, k.stacks);
        ASSERT_NE(s, nullptr);
        w.b.frame();
        if (k.tower_stunned) w.b.apply("Stun", t, 1);
        w.b.walk(m, k.walk_to);
        ASSERT_EQ(m->position(), k.walk_to);
        w.run_queue({t, m});
        EXPECT_EQ(m->health, k.mover_health);
        EXPECT_EQ(live(t, k.status), k.left ? 1 : 0);
        if (k.left) { EXPECT_EQ(s->stacks, k.stacks_after); }
        const size_t remembered = std::string(k.status) == "TowerDefenseStatus2"
                                      ? static_cast<TowerDefenseStatus2*>(s)->countered.size()
                                      : static_cast<TowerDefenseStatus*>(s)->countered.size();
        EXPECT_EQ(remembered, k.remembered ? 1u : 0u);
    }
}

// A tower on an owner already in the battle watches from the moment it lands, before any frame has
// started the status itself; on an owner not yet started it watches nothing.
TEST(WatchTowers, ATowerWatchesAsSoonAsItLandsOnAStartedOwner) {
    struct Case {
        const char* status;
        bool owner_started;
        int mover_health;
    };
    const Case cases[] = {
        {"TowerDefenseStatus", true, 18},
        {"TowerDefenseStatus2", true, 18},
        {"TowerDefenseStatus", false, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.status) + (k.owner_started ? " on a started owner" : " on an owner not started"));
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {6, 3}, 2);
        if (k.owner_started) w.b.frame();
        ASSERT_EQ(t->started, k.owner_started);
        Status* s = w.b.apply(k.status, t, 2);
        ASSERT_NE(s, nullptr);
        ASSERT_FALSE(s->started);
        w.b.walk(m, {4, 3});
        w.run_queue({t, m});
        EXPECT_EQ(m->health, k.mover_health);
    }
}

// One answer per enemy in a burst of activity; after an idle moment the next move draws another.
// The turn-long tower loses its stack as its owner's turn begins.
TEST(WatchTowers, AnEnemyIsAnsweredOncePerBurstAndTheTurnLongTowerEndsWithItsStacks) {
    Board w;
    Character* t = w.b.cat("T", {3, 3}, 1);
    Character* m = w.b.cat("M", {6, 3}, 2);
    auto* tower = static_cast<TowerDefenseStatus2*>(w.b.apply("TowerDefenseStatus2", t, 1));
    w.b.frame();
    w.b.walk(m, {4, 3});
    w.run_queue({t, m});
    EXPECT_EQ(m->health, 18);
    w.b.walk(m, {4, 4});
    w.b.walk(m, {4, 3});
    w.run_queue({t, m});
    EXPECT_EQ(m->health, 18);
    t->idle_upkeep();
    EXPECT_TRUE(tower->countered.empty());
    w.b.walk(m, {4, 4});
    w.b.walk(m, {4, 3});
    w.run_queue({t, m});
    EXPECT_EQ(m->health, 16);
    w.b.begin_turn(t);
    EXPECT_EQ(live(t, "TowerDefenseStatus2"), 0);
}

// A mark on a cell sends every receiver to strike it: at once from where it stands, or after a
// walk to the nearest cell it can strike from, or not at all when no walk gets it there. One
// answer per burst.
TEST(ShootHere, EveryReceiverStrikesTheMarkedCellFromTheNearestPlaceItCan) {
    struct Case {
        const char* what;
        iVec2D target;
        iVec2D receiver_after;
        int target_health;
    };
    const Case cases[] = {
        {"beside it: struck from where it stands", {4, 3}, {3, 3}, 18},
        {"three cells off: a walk of two, then the strike", {6, 3}, {5, 3}, 18},
        {"out of every walk's reach: nothing", {9, 9}, {3, 3}, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* r = w.b.cat("R", {3, 3}, 1);
        Character* c = w.b.cat("C", {0, 9}, 1);
        Character* e = w.b.cat("E", k.target, 2);
        auto* receiver = static_cast<ShootHereReceiver*>(w.b.apply("ShootHereReceiver", r, 1));
        ASSERT_NE(receiver, nullptr);
        // The commander's hit lands on the cell as every hit on a cell does.
        auto mark = [&] {
            DamageInstance hit;
            hit.source = c->grid_object;
            hit.target_cell = k.target;
            hit.effects.push_back({"ShootHereCommand", 1, 1.0, &RukObject::shared_null});
            w.b.grid->damage_tile(hit, k.target);
        };
        mark();
        EXPECT_TRUE(receiver->armed);
        w.run_queue({r, c, e});
        EXPECT_EQ(r->position(), k.receiver_after);
        EXPECT_EQ(e->health, k.target_health);
        // A second mark in the same burst goes unanswered; after an idle moment it is heard.
        const int before = e->health;
        mark();
        w.run_queue({r, c, e});
        EXPECT_EQ(e->health, before);
        r->idle_upkeep();
        EXPECT_FALSE(receiver->armed);
        w.b.begin_turn(r);
        EXPECT_EQ(live(r, "ShootHereReceiver"), 0);
    }
}

// At its turn end the owner casts the lent ability to the reachable cell nearest where it stood
// before its last move; the ability goes with the status.
TEST(TurnEndReturns, TheOwnerBlinksBackTowardWhereItStoodAsItsTurnEnds) {
    Board w;
    Character* o = w.b.cat("O", {2, 2}, 1);
    o->grid_object->Move({6, 2}, false, false);
    auto* back = static_cast<TeleportBackAtTurnEnd*>(w.b.apply("TeleportBackAtTurnEnd", o, 1, "Blink"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->start_cell, (iVec2D{2, 2}));
    ASSERT_NE(back->lent_ability, nullptr);
    EXPECT_EQ(o->FindAbility("Blink", true), back->lent_ability);
    w.b.end_turn(o);
    w.run_queue({o});
    EXPECT_TRUE(back->removed);
    EXPECT_EQ(o->position(), (iVec2D{4, 2}));
    EXPECT_EQ(o->FindAbility("Blink", true), nullptr);
}

// A swap back goes to the partner's cell while the partner stands; with the partner gone the
// status only ends.
TEST(TurnEndReturns, ASwapBackAimsAtTheStandingPartnerOnly) {
    for (bool partner_dies : {false, true}) {
        SCOPED_TRACE(partner_dies ? "partner dead" : "partner standing");
        Board w;
        Character* o = w.b.cat("O", {2, 2}, 1);
        Character* p = w.b.cat("P", {3, 2}, 1);
        auto* swap = static_cast<SwapBackAtTurnEnd*>(w.b.apply("SwapBackAtTurnEnd", o, 1, "Swap"));
        ASSERT_NE(swap, nullptr);
        ASSERT_NE(swap->lent_ability, nullptr);
        swap->partner = PooledHandle<Character>(p);
        if (partner_dies) p->Die(false, nullptr, true);
        w.b.end_turn(o);
        ASSERT_EQ(w.b.control->actions.size(), 1u);
        TurnAction callback = std::move(w.b.control->actions.front());
        w.b.control->actions.pop_front();
        w.b.control->ExecuteAction(std::move(callback));
        EXPECT_TRUE(swap->removed);
        ASSERT_EQ(w.b.control->actions.size(), partner_dies ? 0u : 1u);
        if (!partner_dies) {
            const TurnAction& queued = w.b.control->actions.front();
            EXPECT_EQ(queued.plain.target, (iVec2D{3, 2}));
            EXPECT_EQ(queued.plain.facing, (iVec2D{0, 0}));
            EXPECT_TRUE(queued.plain.extra);
        }
    }
}

// Applied by name to the one it swapped with, the source takes a new swap back of its own with
// that one as its partner, and the end of its turn queues the swap toward the partner's cell.
TEST(TurnEndReturns, ASourceThatSwapsBackTakesANewReturnWithItsTargetAsPartner) {
    Board w;
    Character* o = w.b.cat("O", {2, 2}, 1);
    Character* p = w.b.cat("P", {3, 2}, 1);
    EXPECT_EQ(w.b.apply("SourceSwapsBackEndOfTurn", p, 1, "Swap", o), nullptr);
    EXPECT_EQ(bound_test::live(p, "SwapBackAtTurnEnd"), 0);
    ASSERT_EQ(bound_test::live(o, "SwapBackAtTurnEnd"), 1);
    auto* swap = o->entity->GetComponent<SwapBackAtTurnEnd>();
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(swap->partner.get(), p);
    EXPECT_FALSE(swap->separate);
    w.b.apply("SourceSwapsBackEndOfTurn", p, 1, "Swap", o);
    EXPECT_EQ(bound_test::live(o, "SwapBackAtTurnEnd"), 2) << "a new one each time, never joined";
    // Without a source nothing is made.
    apply_status("SourceSwapsBackEndOfTurn", p, 1, &w.b.keep("Swap"), nullptr, nullptr, false, true);
    EXPECT_EQ(bound_test::live(p, "SwapBackAtTurnEnd"), 0);
}

}  // namespace
}  // namespace watch_tower_test
