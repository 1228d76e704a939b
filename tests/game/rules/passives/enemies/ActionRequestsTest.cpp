// Enemies that act outside their brain's decision, on the ability board: the brain's own request
// asks the fish on land, a character's turn end, a death by a hit, a walk's end and the scene's
// late update raise the others, and what they queue runs through the turn controller.
#include <set>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/passives/enemies/ActionRequests.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"

namespace action_request_test {
namespace {

using namespace bound_test;
using brennic::test::WarningCapture;

// Free and for 1 damage on a single cell, where the basic strike takes 2, so a health of 19 can
// only be this bite and 18 only the other. In the digestion tests it lands on the swallower's own
// cell, which is why the eater is the one who pays.
const char* kChew =
    "Chew { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[0 0]] knockback_mode zero } } ";

// The ground for each test here: a bare board with the battle under way, tiles laid by hand, and a
// queue that moves only when `run_queue` is called. That gap lets a test look at what was queued
// before it takes effect.
struct Board {
    BoundBattle b{kChew};
    Board() {
        b.lay_bare_ground();
        // Reactions may wait for this flag: with it put back to false, the movement counter stays
        // silent, as one row of `kCounters` checks.
        b.control->battle_began = true;
    }
    // Swaps the tile of one cell. The old tile leaves the grid before the new one moves in, so the
    // layer doesn't hold two there. The assertion inside ends only this function, not the test
    // that called it.
    void lay(const char* kind, iVec2D cell) {
        if (TacticsTile* old = b.grid->tile_at(cell, TacticsLayer::Tiles)) old->object->RemoveFromGrid(true);
        TacticsTile* t = battlefield::create_tile_of_class(battlefield::find_tile_class(kind)->class_id, b.scene);
        ASSERT_NE(t, nullptr) << kind;
        t->object->Move(cell, true, false);
    }
    // Runs the turn controller's queue as it runs between decisions, until it is empty.
    void run_queue() {
        // Actions queued by a running action are taken in the same call. The cap of 20 rounds
        // keeps a reaction that queues itself again from hanging the test; whatever is left then
        // stays in the queue.
        for (int round = 0; round < 20 && !b.control->actions.empty(); ++round) {
            // Taken out and popped before it runs, because running it may push further actions
            // onto the same queue.
            TurnAction next = std::move(b.control->actions.front());
            b.control->actions.pop_front();
            b.control->ExecuteAction(std::move(next));
            b.settle();
            // Casts are ended by hand for everyone on the grid, not just the one who acted, before
            // the next action is taken.
            for (Character* c : battlefield::scene_characters(*b.grid)) c->FinishCast(false);
        }
    }
    // A brain whose own choice is the strike at its cell, so a request is told from it.
    bound_test::DicerBrain* brain_for(Character* c) {
        auto* brain = b.scene->AddComponent<bound_test::DicerBrain>(c->entity);
        brain->init(c, RukObject{});
        // Position and facing are read now, so call this once the character stands where the test
        // wants it. The choice uses the basic attack while the flop uses the basic move, and
        // comparing the ability is enough to tell them apart.
        brain->decision = TurnAction::use_ability(c->basic_attack, c->position(), c->facing, c);
        c->brain = brain;
        return brain;
    }
};

// --- The fish on dry land: its request comes before the brain's own choice.

TEST(GroundFlopper, OnLandItFlopsTowardTheNearestWaterAndInWaterTheBrainDecides) {
    // One fish on one board. Each entry of `water_columns` floods a whole column, all ten rows, so
    // the nearest water always lies straight along the fish's row.
    struct Case {
        const char* what;
        iVec2D fish;
        std::vector<int> water_columns;
        const char* data;
        int move_points;
        TurnActionKind kind;
        std::set<iVec2D> targets;  // empty: the brain's own strike
        size_t warnings;  // at each request
    };
    // The walk covers three cells. From (2,5) with water at column 9 it gets to (5,5), four short
    // of the water. From (4,5) with water at columns 0 and 8, both (1,5) and (7,5) end one cell
    // from water, so either may be chosen.
    const Case cases[] = {
        {"in water the brain decides", {9, 5}, {9}, "", 5, TurnActionKind::UseAbility, {}, 0},
        {"on land it walks to the cell nearest the water", {2, 5}, {9}, "", 5, TurnActionKind::UseAbility, {{5, 5}}, 0},
        {"two cells as near are both drawn", {4, 5}, {0, 8}, "", 5, TurnActionKind::UseAbility, {{1, 5}, {7, 5}}, 0},
        {"a named walk it lacks ends the turn", {2, 5}, {9}, "Swim", 5, TurnActionKind::EndTurn, {}, 1},
        {"a walk it may not make now ends the turn", {2, 5}, {9}, "", 0, TurnActionKind::EndTurn, {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WarningCapture warnings;
        Board w;
        for (int x : k.water_columns)
            for (int y = 0; y < 10; ++y) w.lay("WaterTile", {x, y});
        Character* fish = w.b.cat("Fish", k.fish, 2);
        fish->move_points = k.move_points;
        ASSERT_NE(w.b.attach("GroundFlopper", fish, k.data), nullptr);
        bound_test::DicerBrain* brain = w.brain_for(fish);
        std::set<iVec2D> drawn;
        // Repeated because a tie is broken by a draw: one request would show only one of the two
        // cells.
        for (int draw = 0; draw < 40; ++draw) {
            // Put back before each request, so all forty start from an undecided brain.
            brain->decided = false;
            const TurnAction a = brain->GetChoice();
            ASSERT_EQ(a.kind(), k.kind);
            if (a.kind() != TurnActionKind::UseAbility) continue;
            if (k.targets.empty()) {
                EXPECT_EQ(a.plain.ability, fish->basic_attack);
                continue;
            }
            EXPECT_EQ(a.plain.ability, fish->basic_move);
            drawn.insert(a.plain.target);
        }
        // Compared as whole sets: a cell that never came up fails this just as a stray one does.
        if (!k.targets.empty()) { EXPECT_EQ(drawn, k.targets); }
        // A missing ability is reported at each request, so the Swim row expects 40 warnings and
        // the others none. The row without move points ends its turn too, but silently.
        EXPECT_EQ(warnings.count_containing("couldn't locate ability Swim in FindAbility"), 40 * k.warnings);
    }
}

// The brain asks the fish's passives in their order, and the flopper comes after those of the
// default order: on land, from the ninth round, the rigged fight's run away is what is asked.
TEST(GroundFlopper, APassiveOfTheDefaultOrderIsAskedBeforeTheFlop) {
    // Round 1 shows that the flop does work with both passives attached; without it, the result of
    // round 9 could come from a flop that never asks.
    for (int round : {1, 9}) {
        SCOPED_TRACE(round);
        Board w;
        for (int y = 0; y < 10; ++y) w.lay("WaterTile", {9, y});
        Character* fish = w.b.cat("Fish", {2, 5}, 2);
        fish->move_points = 5;
        // The flopper is attached first on purpose: if requests were asked in the order of
        // attaching, the flop would win in round 9 as well.
        ASSERT_NE(w.b.attach("GroundFlopper", fish), nullptr);
        ASSERT_NE(w.b.attach("TutorialBossRiggedFight", fish), nullptr);
        w.b.control->round = round;
        bound_test::DicerBrain* brain = w.brain_for(fish);
        const TurnAction a = brain->GetChoice();
        if (round < 9) {
            ASSERT_EQ(a.kind(), TurnActionKind::UseAbility) << "the rigged fight asks nothing yet";
            EXPECT_EQ(a.plain.ability, fish->basic_move);
        } else {
            EXPECT_EQ(a.kind(), TurnActionKind::RunAway);
        }
    }
}

// --- The strike at an enemy that ends its turn, raised by the ender's own turn end.

TEST(TargetEnemyOnEndTurn, AnEnemyEndingItsTurnInReachIsStruckNext) {
    struct Case {
        const char* what;
        int ender_side;
        iVec2D ender_cell;
        bool owner_ends;
        bool stunned;
        int ender_health;
        int owner_health;
    };
    // The owner stands at (3,3), so (4,3) is one step away and (6,3) three. A strike that lands
    // takes the ender from 20 to 18; the owner's health must stay at 20 in every row.
    const Case cases[] = {
        {"an enemy in reach", 2, {4, 3}, false, false, 18, 20},
        {"an enemy out of reach", 2, {6, 3}, false, false, 20, 20},
        {"an ally in reach", 1, {4, 3}, false, false, 20, 20},
        {"its own turn end", 2, {4, 3}, true, false, 20, 20},
        {"a stunned owner", 2, {4, 3}, false, true, 20, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {3, 3}, 1);
        Character* ender = w.b.cat("Ender", k.ender_cell, k.ender_side);
        ASSERT_NE(w.b.attach("TargetEnemyOnEndTurn", owner), nullptr);
        w.b.frame();
        // Stunned before the turn end is raised, so the passive is in place and only the stun can
        // hold it back.
        if (k.stunned) w.b.apply("Stun", owner, 1);
        (k.owner_ends ? owner : ender)->EndTurn();
        // Allows an empty queue, since most rows expect no strike. Whether one landed is told by
        // the healths after the queue has run.
        ASSERT_LE(w.b.control->actions.size(), 1u);
        if (!w.b.control->actions.empty()) {
            EXPECT_TRUE(w.b.control->actions.front().plain.extra) << "an instant action, not the owner's own cast";
            EXPECT_EQ(w.b.control->actions.front().source(), owner);
        }
        w.run_queue();
        EXPECT_EQ(ender->health, k.ender_health);
        EXPECT_EQ(owner->health, k.owner_health);
    }
}

// --- The run at an ally's killer, raised by the ally's death under the killer's hit.

TEST(MoveTowardsKillers, ItRunsNextToTheKillerOfAnAllyOnceBetweenTwoDecisions) {
    // `owner_kills` chooses who deals the deadly hit, and `dead_side` whether the dead was an ally
    // (1) or an enemy (2) of the owner.
    struct Case {
        const char* what;
        const char* data;
        int dead_side;
        bool owner_kills;
        bool stunned;
        bool moves;
    };
    const Case cases[] = {
        {"an ally's killer", "", 1, false, false, true},
        {"a filter naming the dead", "{ character_filter [Other Ally] }", 1, false, false, true},
        {"a filter naming others", "{ character_filter Other }", 1, false, false, false},
        {"an enemy's killer", "", 2, false, false, false},
        {"its own kill", "", 1, true, false, false},
        {"a stunned owner", "", 1, false, true, false},
        {"a move ability it lacks and cannot make", "{ move_ability none }", 1, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {2, 5}, 1);
        Character* killer = w.b.cat("Killer", {4, 5}, 2);
        Character* ally = w.b.cat("Ally", {7, 7}, k.dead_side);
        // The cast isn't checked at run time, so the name in the string and the type must be
        // changed together.
        auto* p = static_cast<MoveTowardsKillers*>(w.b.attach("MoveTowardsKillers", owner, k.data));
        ASSERT_NE(p, nullptr);
        w.b.frame();
        if (k.stunned) w.b.apply("Stun", owner, 1);
        // 40 against a health of 20, so one hit kills. It has to be a hit by someone, because the
        // passive needs a killer to run at.
        w.b.hit(ally, 40, k.owner_kills ? owner : killer);
        ASSERT_TRUE(ally->dead);
        w.run_queue();
        if (!k.moves) {
            EXPECT_EQ(owner->position(), (iVec2D{2, 5}));
            continue;
        }
        const iVec2D at = owner->position();
        // The killer stands at (4,5). Of the cells beside it, (3,5) is one step from the owner's
        // start at (2,5), while (4,4) and (4,6) are three, so by default the run passes over the
        // nearest.
        EXPECT_EQ(std::abs(at.x - 4) + std::abs(at.y - 5), 1) << "next to the killer";
        EXPECT_NE(at, (iVec2D{3, 5})) << "of the cells next to it, one farthest from where it stood";
        // The run notes the decision count it was made at; the next test relies on this to hold
        // back a second run.
        EXPECT_EQ(p->last_decision, w.b.control->decision_count);
    }
}

// The limit of one run works when the action is carried out, not when it is queued: both deaths
// add an action, and the second does nothing because the decision count hasn't moved since the
// first.
TEST(MoveTowardsKillers, TwoAlliesFelledBetweenTwoDecisionsMoveItOnce) {
    Board w;
    Character* owner = w.b.cat("Owner", {1, 5}, 1);
    Character* killer = w.b.cat("Killer", {7, 5}, 2);
    Character* first = w.b.cat("First", {7, 7}, 1);
    Character* second = w.b.cat("Second", {7, 8}, 1);
    ASSERT_NE(w.b.attach("MoveTowardsKillers", owner, "{ move_far false }"), nullptr);
    w.b.frame();
    w.b.hit(first, 40, killer);
    w.b.hit(second, 40, killer);
    ASSERT_EQ(w.b.control->actions.size(), 2u) << "each death queues its run";
    w.run_queue();
    EXPECT_EQ(owner->position(), (iVec2D{4, 5})) << "one walk of three toward the killer, not two";
    // After a decision the next death moves it again.
    ++w.b.control->decision_count;
    Character* third = w.b.cat("Third", {8, 8}, 1);
    w.b.hit(third, 40, killer);
    w.run_queue();
    // Only two cells this time, from (4,5) to (6,5): a third step would be the killer's own cell.
    EXPECT_EQ(owner->position(), (iVec2D{6, 5}));
}

// --- The sentinel that counters a mover ending a walk in its reach.

struct CounterCase {
    const char* what;
    const char* data;
    // Side 1 is the sentinel's own, 2 its enemy and 0 neutral.
    int mover_side;
    iVec2D from, to;
    bool begun;
    // Also tells whether the counter was spent: the test takes anything below 20 as countered.
    int mover_health;
};
// The sentinel is at (3,3) and faces growing x: (4,3) is ahead, (2,3) behind and (3,4) to its
// side, each one step away, while (5,5) is four. Rows that differ in one option are paired, so
// that option alone explains the change in health.
const CounterCase kCounters[] = {
    {"an enemy stopping beside it", "{ ability Hit }", 2, {4, 6}, {4, 3}, true, 18},
    {"an enemy stopping out of reach", "{ ability Hit }", 2, {4, 6}, {5, 5}, true, 20},
    {"an ally", "{ ability Hit }", 1, {4, 6}, {4, 3}, true, 20},
    {"an ally when enemies_only is false and allies are not excluded",
     "{ ability Hit enemies_only false exclude_allies false }", 1, {4, 6}, {4, 3}, true, 18},
    {"a neutral object", "{ ability Hit }", 0, {4, 6}, {4, 3}, true, 18},
    {"a neutral object with objects_too false", "{ ability Hit objects_too false }", 0, {4, 6}, {4, 3}, true, 20},
    {"one behind it with blind_spot", "{ ability Hit blind_spot true }", 2, {2, 6}, {2, 3}, true, 20},
    {"one beside it with forward_only", "{ ability Hit forward_only true }", 2, {3, 6}, {3, 4}, true, 20},
    {"one ahead with forward_only", "{ ability Hit forward_only true }", 2, {4, 6}, {4, 3}, true, 18},
    {"before the battle is under way", "{ ability Hit }", 2, {4, 6}, {4, 3}, false, 20},
    {"an ability it lacks", "{ ability Smash }", 2, {4, 6}, {4, 3}, true, 20},
    {"an ability it makes for the counter", "{ ability Chew create_temp_ability true }", 2, {4, 6}, {3, 4}, true, 20},
};

TEST(MovementReaction, ItCountersAQualifyingMoverThatStopsInReachOnce) {
    for (const CounterCase& k : kCounters) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* sentinel = w.b.cat("Sentinel", {3, 3}, 1);
        Character* mover = w.b.cat("Mover", k.from, k.mover_side);
        auto* p = static_cast<MovementReaction*>(w.b.attach("MovementReaction", sentinel, k.data));
        ASSERT_NE(p, nullptr);
        w.b.frame();
        // Written over the value set by `Board`, and before the walk, whose end is what the
        // sentinel reacts to.
        w.b.control->battle_began = k.begun;
        w.b.walk(mover, k.to);
        // A mover that stopped short would keep its 20 health and pass the rows expecting no
        // counter for the wrong reason.
        ASSERT_EQ(mover->position(), k.to);
        w.run_queue();
        EXPECT_EQ(mover->health, k.mover_health);
        // A mover that doesn't qualify must leave the counter unspent, and `pending` has to be
        // down again once the queue is empty, or the sentinel would still be waiting on an action
        // that is gone.
        EXPECT_EQ(p->countered, k.mover_health < 20);
        EXPECT_FALSE(p->pending);
    }
}

// Three movers in turn: one the sentinel ignores, one it strikes, and one that comes after its
// only counter is gone.
TEST(MovementReaction, ABlindSpotStaysReadyAndACounterIsItsLast) {
    Board w;
    Character* sentinel = w.b.cat("Sentinel", {3, 3}, 1);
    Character* behind = w.b.cat("Behind", {2, 6}, 2);
    Character* ahead = w.b.cat("Ahead", {4, 6}, 2);
    Character* late = w.b.cat("Late", {5, 6}, 2);
    ASSERT_NE(w.b.attach("MovementReaction", sentinel, "{ ability Hit blind_spot true }"), nullptr);
    w.b.frame();
    w.b.walk(behind, {2, 3});
    w.run_queue();
    EXPECT_EQ(behind->health, 20);
    w.b.walk(ahead, {4, 3});
    w.run_queue();
    EXPECT_EQ(ahead->health, 18) << "still ready after the one behind";
    w.b.walk(ahead, {4, 5});
    // The previous walk freed (4,3) so that this one can end there. It is the very cell where a
    // counter has just landed, so an unhurt mover means the counter is spent, not that the cell is
    // out of reach.
    w.b.walk(late, {4, 3});
    w.run_queue();
    EXPECT_EQ(late->health, 20) << "one counter in its life";
}

TEST(MovementReaction, OnItsOwnMoveItStrikesANeighbourEnemyFirst) {
    struct Case {
        const char* what;
        const char* data;
        int neighbour_side;
        int neighbour_health;
    };
    const Case cases[] = {
        {"an enemy beside where it stops", "{ ability Hit on_self_move_too true }", 2, 18},
        {"without on_self_move_too", "{ ability Hit }", 2, 20},
        {"an ally beside it", "{ ability Hit on_self_move_too true }", 1, 20},
        {"an ally with enemies_only false", "{ ability Hit on_self_move_too true enemies_only false exclude_allies false }", 1, 18},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* sentinel = w.b.cat("Sentinel", {3, 6}, 1);
        Character* neighbour = w.b.cat("Neighbour", {4, 3}, k.neighbour_side);
        // Settled where it was placed, as the battle's start settles everyone; with nobody beside
        // it there it would spend its one counter on the ability's best use.
        sentinel->EndMove(false);
        ASSERT_NE(w.b.attach("MovementReaction", sentinel, k.data), nullptr);
        w.b.frame();
        // From (3,6) the neighbour at (4,3) is four steps away, and one step from where the walk
        // ends. The strike can therefore only come from the stop.
        w.b.walk(sentinel, {3, 3});
        w.run_queue();
        EXPECT_EQ(neighbour->health, k.neighbour_health);
    }
}

// --- The swallower that digests a body that died inside it.

TEST(DigestDeadBodies, ADeadSwallowedBodyIsDigestedAtTheOwnersCellWhileItIsHeld) {
    struct Case {
        const char* what;
        const char* data;
        bool victim_dies;
        int eater_health;
    };
    // The loss falls on the eater: 20 less the 1 of Chew gives 19. The Gnaw row still queues an
    // action, and only its health shows that nothing came of it.
    const Case cases[] = {
        {"a living body is only held", "{ ability Chew }", false, 20},
        {"a dead body is digested", "{ ability Chew }", true, 19},
        {"an ability it lacks digests nothing", "{ ability Gnaw }", true, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WarningCapture warnings;
        Board w;
        Character* eater = w.b.cat("Eater", {3, 3}, 2);
        w.b.give(eater, "Chew");
        Character* victim = w.b.cat("Mouse", {5, 5}, 1);
        auto* p = static_cast<DigestDeadBodies*>(w.b.attach("DigestDeadBodies", eater, k.data));
        ASSERT_NE(p, nullptr);
        w.b.frame();
        // The eater is passed as the source of the status; this is what ties the held body to its
        // swallower.
        ASSERT_NE(w.b.apply("Consumed", victim, 1, "", eater), nullptr);
        if (k.victim_dies) victim->Die(true, nullptr, false);
        // The death itself queues nothing that is checked here; the passive finds the dead body
        // during the scene's frame.
        w.b.frame();
        EXPECT_EQ(p->queued, k.victim_dies);
        EXPECT_EQ(w.b.control->actions.size(), k.victim_dies ? 1u : 0u);
        // The body is still held and still dead in this second frame, so only the `queued` flag
        // keeps a second digestion out.
        w.b.frame();
        EXPECT_EQ(w.b.control->actions.size(), k.victim_dies ? 1u : 0u) << "one digestion queued at a time";
        w.run_queue();
        EXPECT_EQ(eater->health, k.eater_health);
        EXPECT_FALSE(p->queued);
        EXPECT_EQ(warnings.count_containing("couldn't locate ability Gnaw"), std::string(k.data).find("Gnaw") != std::string::npos ? 1u : 0u);
    }
}

// A swallower whose data names an ability it lacks must not hold up the battle: with the body
// still held, the turn controller's queue runs dry and the deciding character is asked again.
TEST(DigestDeadBodies, AnAbilityItLacksIsToldOnceAndTheBattleStillComesToTheNextDecision) {
    WarningCapture warnings;
    Board w;
    Character* eater = w.b.cat("Eater", {3, 3}, 2);
    w.b.give(eater, "Chew");
    w.brain_for(eater);
    Character* victim = w.b.cat("Mouse", {5, 5}, 1);
    auto* p = static_cast<DigestDeadBodies*>(w.b.attach("DigestDeadBodies", eater, "{ ability Gnaw }"));
    ASSERT_NE(p, nullptr);
    w.b.frame();
    ASSERT_NE(w.b.apply("Consumed", victim, 1, "", eater), nullptr);
    victim->Die(true, nullptr, false);
    // This test doesn't use `run_queue`: the controller works through its own queue and asks for
    // decisions within the scene's frames, so it needs a character to decide for, and that one
    // needs a brain.
    w.b.control->start_delay = -1.0;
    w.b.control->current_character = eater;
    // The first steps run the digestion's callback; the battle must go on deciding after it.
    int64_t decisions = 0;
    bool idle_seen = false;
    // Steps 0 to 2 let the failed digestion play out. The count is taken at step 3, and the nine
    // frames from there on must bring at least one more decision.
    for (int step = 0; step < 12; ++step) {
        if (step == 3) decisions = w.b.control->decision_count;
        w.b.frame();
        // Looked at straight after the frame, before anything is settled. One empty queue is
        // enough, since a digestion queued anew each frame would never leave it empty.
        if (step >= 3) idle_seen = idle_seen || w.b.control->actions.empty();
        w.b.settle();
        eater->FinishCast(false);
    }
    EXPECT_TRUE(idle_seen) << "the digestion kept the action queue busy every frame";
    EXPECT_GT(w.b.control->decision_count, decisions) << "the battle stood still";
    // Once over all twelve frames, though the body is held throughout: the passive must not try
    // again after the ability wasn't found.
    EXPECT_EQ(warnings.count_containing("couldn't locate ability Gnaw"), 1u);
    EXPECT_EQ(eater->health, 20) << "nothing was digested";
}

}  // namespace
}  // namespace action_request_test
