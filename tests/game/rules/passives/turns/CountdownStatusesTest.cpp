// Statuses that give something for a while or later, on the ability board: turns begun and ended,
// walks, hits, frames of the scene and pushes played out.
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace countdown_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

// The live passives of that class (or derived from it) on the character, statuses included.
using bound_test::live;

bool holds_the_battle(Character* c) {
    for (Component* comp : c->entity->components)
        if (comp && !comp->destroyed && comp->IsA("PendingAnimationTag")) return true;
    return false;
}

// O owns the statuses, A applied them, F stands by to hit O.
struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* a = b.cat("A", {6, 6}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
};

enum class Event { owner_turn_end, owner_turn_begin, applier_turn_begin, owner_move, owner_hit, owner_shield_hit,
                   owner_divine_shield_hit };

void happen(Board& w, Event e) {
    switch (e) {
        case Event::owner_turn_end: w.b.end_turn(w.o); break;
        case Event::owner_turn_begin: w.b.begin_turn(w.o); break;
        case Event::applier_turn_begin: w.b.begin_turn(w.a); break;
        case Event::owner_move:
            // Back and forth between two cells: each walk ends a move on a new cell.
            w.b.walk(w.o, w.o->position() == iVec2D{3, 3} ? iVec2D{3, 4} : iVec2D{3, 3});
            break;
        case Event::owner_hit: w.b.hit(w.o, 1, w.f); break;
        case Event::owner_shield_hit:
            w.o->shield = 5;
            w.b.hit(w.o, 1, w.f);
            break;
        case Event::owner_divine_shield_hit:
            w.o->divine_shield = 1;
            w.b.hit(w.o, 1, w.f);
            break;
    }
}

struct TemporaryCase {
    const char* data;
    Event counted;
    int events_to_expire;
    // Another event that must not count.
    Event ignored;
};

const TemporaryCase kTemporaries[] = {
    {"{ status StrengthUp stacks 2 }", Event::owner_turn_end, 1, Event::owner_turn_begin},
    {"{ status StrengthUp stacks 2 turns 3 }", Event::owner_turn_end, 3, Event::owner_hit},
    {"{ status StrengthUp stacks 2 turns 2 expires_on_end_turn false }", Event::owner_turn_end, 2, Event::owner_move},
    {"{ status StrengthUp stacks 2 turns 2 expires_on_begin_turn true }", Event::owner_turn_begin, 2, Event::owner_turn_end},
    // The later key in the reading order wins.
    {"{ status StrengthUp stacks 2 turns 2 expires_on_begin_turn true expires_on_move true }", Event::owner_move, 2,
     Event::owner_turn_begin},
    {"{ status StrengthUp stacks 2 turns 2 expires_on_appliers_turn true }", Event::applier_turn_begin, 2,
     Event::owner_turn_begin},
    {"{ status StrengthUp stacks 2 turns 2 expires_on_damage_taken true }", Event::owner_hit, 2, Event::owner_turn_end},
    // Shield points lost count; a divine-shield charge alone does not.
    {"{ status StrengthUp stacks 2 turns 1 expires_on_damage_taken true }", Event::owner_shield_hit, 1,
     Event::owner_divine_shield_hit},
};

// The grant is its own instance: it goes on the last counted event, and what else gave the owner
// the same status stays.
TEST(CountdownStatuses, ATemporaryGrantGoesAfterItsEventsAndTakesOnlyItself) {
    for (const TemporaryCase& k : kTemporaries) {
        SCOPED_TRACE(k.data);
        Board w;
        w.b.apply("StrengthUp", w.o, 1);
        w.b.apply("Temporary", w.o, 1, k.data, w.a);
        ASSERT_EQ(live(w.o, "StrengthUp"), 2);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 3);
        happen(w, k.ignored);
        EXPECT_EQ(live(w.o, "Temporary"), 1) << "an event it does not count";
        for (int i = 0; i < k.events_to_expire; ++i) {
            EXPECT_EQ(live(w.o, "StrengthUp"), 2) << "before event " << i;
            happen(w, k.counted);
        }
        EXPECT_EQ(live(w.o, "Temporary"), 0);
        EXPECT_EQ(live(w.o, "StrengthUp"), 1);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 1);
    }
}

// A passive class is granted by its name and taken back the same way; a count kept by the
// applier's turns does not move for anyone else's.
TEST(CountdownStatuses, ATemporaryGrantsAPassiveAndCountsOnlyItsAppliersTurns) {
    Board w;
    w.b.apply("Temporary", w.o, 1, "{ status AddCharisma data 2 }");
    EXPECT_EQ(live(w.o, "AddCharisma"), 1);
    w.b.end_turn(w.o);
    EXPECT_EQ(live(w.o, "AddCharisma"), 0);

    w.b.apply("Temporary", w.o, 1, "{ status StrengthUp turns 1 expires_on_appliers_turn true }", w.a);
    w.b.begin_turn(w.f);
    w.b.begin_turn(w.o);
    EXPECT_EQ(live(w.o, "Temporary"), 1);
    w.b.begin_turn(w.a);
    EXPECT_EQ(live(w.o, "Temporary"), 0);
}

// The turns are the stacks; the last one applies the list, on the owner by the owner.
TEST(CountdownStatuses, AStatusAfterTurnsAppliesItsListAtTheLastTurnEnd) {
    Board w;
    w.b.apply("StatusAfterXTurns", w.o, 2, "{ statuses { StrengthUp 2 } }");
    w.b.end_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);
    w.b.end_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
    EXPECT_EQ(live(w.o, "StatusAfterXTurns"), 0);
}

// The turn starts are the stacks (or the data's "stacks"); the last applies the data's statuses but
// the tooltip word, each application counting on its own, under either name.
TEST(CountdownStatuses, ADelayedApplicationAppliesItsListAtTheLastTurnStart) {
    struct Case {
        const char* name;
        int amount;
        const char* data;
        int turns;
    };
    const Case cases[] = {
        {"DelayedStatusApplication", 2, "{ StrengthUp 2 keyword_tooltip Frenzy }", 2},
        {"DelayedStatusApplication", 1, "{ stacks 3 statuses { StrengthUp 2 } }", 3},
        {"DelayedStatusApplication", 0, "{ StrengthUp 2 }", 1},
        {"LateBloomer", 2, "{ StrengthUp 2 }", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.name << " " << k.data);
        brennic::test::WarningCapture warnings;
        Board w;
        w.b.apply(k.name, w.o, k.amount, k.data, w.a);
        w.b.end_turn(w.o);
        for (int turn = 1; turn < k.turns; ++turn) {
            w.b.begin_turn(w.o);
            EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0) << "turn " << turn;
        }
        w.b.begin_turn(w.o);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
        EXPECT_EQ(live(w.o, k.name), 0);
        EXPECT_TRUE(warnings.texts.empty()) << (warnings.texts.empty() ? "" : warnings.texts.front());
    }
    Board w;
    w.b.apply("LateBloomer", w.o, 1, "{ StrengthUp 1 }");
    w.b.apply("LateBloomer", w.o, 2, "{ StrengthUp 1 }");
    EXPECT_EQ(live(w.o, "LateBloomer"), 2) << "each application counts apart";
    w.b.begin_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 1);
    w.b.begin_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
}

// It fires when an application carries the count up to the threshold or past it, once per such
// crossing.
TEST(CountdownStatuses, AStatusAfterStacksFiresWhenTheThresholdIsCrossed) {
    struct Case {
        std::vector<int> applications;
        int threshold;
        int fired;
    };
    for (const Case& k : {Case{{3, 2}, 5, 1}, Case{{3, 2, 1}, 5, 1}, Case{{6}, 5, 1}, Case{{2, 2}, 5, 0},
                          Case{{3, 3}, 0, 0}, Case{{3, 3}, -1, 0}}) {
        SCOPED_TRACE(k.threshold);
        Board w;
        const std::string data = "{ threshold " + std::to_string(k.threshold) + " statuses { StrengthUp 1 } }";
        for (int n : k.applications) w.b.apply("StatusAfterXStacks", w.o, n, data);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), k.fired);
        EXPECT_EQ(live(w.o, "StatusAfterXStacks"), 1);
    }
    Board w;
    w.b.apply("StatusAfterXStacks", w.o, 1, "{ threshold 3 expires_on_end_turn true StrengthUp 1 }");
    w.b.end_turn(w.o);
    EXPECT_EQ(live(w.o, "StatusAfterXStacks"), 0);
}

// Data without its threshold is reported, naming the status and its owner, and never fires.
TEST(CountdownStatuses, AStatusAfterStacksWithoutAThresholdIsReportedAndNeverFires) {
    brennic::test::WarningCapture warnings;
    Board w;
    w.b.apply("StatusAfterXStacks", w.o, 4, "{ StrengthUp 1 }");
    w.b.apply("StatusAfterXStacks", w.o, 4, "{ StrengthUp 1 }");
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);
    EXPECT_EQ(warnings.count_containing("StatusAfterXStacks WITHOUT \"threshold\" ON O"), 1u);
}

TEST(CountdownStatuses, ALateApplicationLandsItsListInTheNextFrame) {
    Board w;
    w.b.frame();
    w.b.apply("LateStatusApplication", w.o, 1, "{ StrengthUp 2 }");
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);
    w.b.frame();
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
    EXPECT_EQ(live(w.o, "LateStatusApplication"), 0);
}

// The list lands as the owner's next turn begins (or ends), not at the other end of a turn, and
// each application is a list of its own; a data's "statuses" is the list, and its "stacks" never
// lands as a status.
TEST(CountdownStatuses, ANextTurnListLandsAtTheOwnersNextTurnBeginOrEnd) {
    struct Case {
        const char* status;
        const char* data;
        int applications;
        Event wrong_end;
        Event right_end;
        int strength;
    };
    const Case cases[] = {
        {"ApplyStatusesNextTurnBegin", "{ StrengthUp 2 }", 1, Event::owner_turn_end, Event::owner_turn_begin, 2},
        {"ApplyStatusesNextTurnBegin", "{ statuses { StrengthUp 2 } stacks 3 }", 2, Event::owner_turn_end,
         Event::owner_turn_begin, 4},
        {"ApplyStatusesNextTurnEnd", "{ StrengthUp 2 }", 1, Event::owner_turn_begin, Event::owner_turn_end, 2},
        {"ApplyStatusesNextTurnEnd", "{ StrengthUp 1 LuckUp 1 }", 2, Event::owner_turn_begin, Event::owner_turn_end, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " " + k.data);
        Board w;
        for (int i = 0; i < k.applications; ++i) ASSERT_NE(w.b.apply(k.status, w.o, 1, k.data), nullptr);
        EXPECT_EQ(live(w.o, k.status), k.applications);
        happen(w, k.wrong_end);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);
        EXPECT_EQ(live(w.o, k.status), k.applications);
        happen(w, k.right_end);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), k.strength);
        EXPECT_FALSE(w.o->HasStatus("stacks"));
        EXPECT_EQ(live(w.o, k.status), 0);
        // Gone, it lands nothing more.
        happen(w, k.right_end);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), k.strength);
    }
}

// Counted by the fixed steps of the scene: the list lands once the time has fallen below zero,
// and the battle is held until then; a mod's delay of 1e11 seconds holds it a minute.
TEST(CountdownStatuses, ATimedDelayHoldsTheBattleUntilItsSecondsHaveRun) {
    for (auto [data, frames] : {std::pair{"{ StrengthUp 2 }", 1}, std::pair{"{ delay 1.01 StrengthUp 2 }", 61},
                                std::pair{"{ delay 99999999999.0 StrengthUp 2 }", 3601}}) {
        SCOPED_TRACE(data);
        Board w;
        w.b.frame();
        w.b.apply("TimeDelayStatusApplication", w.o, 1, data);
        for (int i = 1; i < frames; ++i) w.b.frame();
        EXPECT_TRUE(holds_the_battle(w.o));
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);
        w.b.frame();
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
        w.b.frame();
        EXPECT_FALSE(holds_the_battle(w.o));
    }
}

// Taken off early, the delay lets the battle go and applies nothing; a death does not end it.
TEST(CountdownStatuses, ATimedDelayTakenOffEarlyAppliesNothingAndOneOnTheDeadRuns) {
    Board w;
    w.b.frame();
    Status* d = w.b.apply("TimeDelayStatusApplication", w.o, 1, "{ delay 1 StrengthUp 2 }");
    ASSERT_NE(d, nullptr);
    w.b.frame();
    d->Remove();
    for (int i = 0; i < 70; ++i) w.b.frame();
    EXPECT_FALSE(holds_the_battle(w.o));
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);

    w.b.apply("TimeDelayStatusApplication", w.f, 1, "{ delay 0.1 Thorns 2 }");
    w.f->Die(true, nullptr, true);
    w.b.frame();
    EXPECT_EQ(live(w.f, "TimeDelayStatusApplication"), 1);
}

// From 5 down a number a frame until the time left reaches it, then one a second; "!!!" comes with
// the list. Without a delay it counts its five numbers down after half a second.
TEST(CountdownStatuses, AVisibleCountdownShowsItsNumbersAndThenApplies) {
    using Shown = std::vector<std::pair<int, std::string>>;
    struct Case {
        const char* data;
        Shown expected;
        int applied_at;
    };
    const Case cases[] = {
        {"{ delay 2 StrengthUp 2 }", {{1, "5"}, {2, "4"}, {3, "3"}, {31, "2"}, {91, "1"}, {151, "!!!"}}, 151},
        {"{ StrengthUp 2 }", {{31, "5"}, {91, "4"}, {151, "3"}, {211, "2"}, {271, "1"}, {331, "!!!"}}, 331},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        Board w;
        Shown shown;
        int frame = 0;
        const auto saved = show_countdown_popup;
        show_countdown_popup = [&](Component&, Vec3D, const std::string& text) { shown.emplace_back(frame, text); };
        w.b.frame();
        w.b.apply("VisualCountDownThenApplyStatus", w.o, 1, k.data);
        int applied_at = -1;
        for (frame = 1; frame <= 400 && applied_at < 0; ++frame) {
            w.b.frame();
            if (w.o->status_stacks("StrengthUp") == 2) applied_at = frame;
        }
        show_countdown_popup = saved;
        EXPECT_EQ(shown, k.expected);
        EXPECT_EQ(applied_at, k.applied_at);
        EXPECT_EQ(live(w.o, "VisualCountDownThenApplyStatus"), 0);
    }
}

// The grants are their own instances and go with the status: when the owner no longer has the
// status named, or is no longer being pushed.
TEST(CountdownStatuses, TemporaryGrantsLastWhileTheirConditionHolds) {
    {
        Board w;
        w.b.apply("Thorns", w.o, 1);
        Status* stealth = w.b.apply("Stealth", w.o, 2);
        w.b.apply("TempPassiveWhileHasStatus", w.o, 1, "{ status Stealth Thorns 3 }");
        EXPECT_EQ(live(w.o, "Thorns"), 2);
        w.b.frame();
        w.b.frame();
        EXPECT_EQ(live(w.o, "Thorns"), 2) << "the stealth is still on";
        stealth->Remove();
        w.b.frame();
        EXPECT_EQ(live(w.o, "Thorns"), 1);
        EXPECT_EQ(w.o->status_stacks("Thorns"), 1);
        EXPECT_EQ(live(w.o, "TempPassiveWhileHasStatus"), 0);
    }
    {
        Board w;
        w.b.apply("TempPassiveWhileHasStatus", w.o, 1, "{ status Stealth Thorns 3 }");
        w.b.frame();
        EXPECT_EQ(live(w.o, "Thorns"), 0) << "never had it";
    }
    {
        Board w;
        auto* manager = w.b.scene->AddComponent<battlefield::KnockbackManager>(w.b.scene->create_entity());
        manager->grid = w.b.grid;
        w.b.frame();
        w.b.apply("TempPassiveUntilSettled", w.o, 1, "{ Thorns 3 }");
        w.o->grid_object->knockback = {-2, 0};
        ASSERT_TRUE(manager->QueueKnockback(w.o->grid_object));
        w.b.frame();
        EXPECT_EQ(live(w.o, "Thorns"), 1) << "the push goes on";
        for (int i = 0; i < 200 && manager->IsKnockedBack(w.o->grid_object, false); ++i) w.b.frame();
        w.b.frame();
        EXPECT_EQ(live(w.o, "Thorns"), 0);
        w.b.apply("TempPassiveUntilSettled", w.o, 1, "{ Thorns 3 }");
        w.b.frame();
        EXPECT_EQ(live(w.o, "Thorns"), 0) << "not pushed at all";
    }
}

}  // namespace
}  // namespace countdown_test
