// Statuses that take a turn of their own, on the ability board with its turn controller: the
// extra turns they queue, the turn the controller runs (its entry id) as the owner's turn hooks
// begin and end it, and the brain's own choice, which the AI's takes over.
#include <string>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bonus_turn_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::TurnKind;

using bound_test::live;

struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* a = b.cat("A", {6, 6}, 1);

    // The id of the owner's entry of that kind in the controller's list, -1 without one.
    int64_t entry_of(TurnKind kind) const {
        for (const auto& e : b.control->turns)
            if (e.kind == kind && e.character.get() == o) return e.id;
        return -1;
    }
    // The controller runs that turn of the owner, as it begins a pending turn.
    void run_turn(int64_t id) {
        b.control->running_turn_id = id;
        b.begin_turn(o);
    }
    void end_turn() {
        b.end_turn(o);
        b.control->running_turn_id = -1;
    }
};

// The extra turn comes right after this one, or at the round's end; the owner's other turns
// before it neither fire the list nor end the status.
TEST(BonusTurnStatuses, TheExtraTurnBeginsWithTheListAndEndsTheStatus) {
    for (auto [data, kind] : {std::pair{"{ statuses { StrengthUp 2 } }", TurnKind::Stacked},
                              std::pair{"{ end_of_round true statuses { StrengthUp 2 } }", TurnKind::RoundEnd}}) {
        SCOPED_TRACE(data);
        Board w;
        w.b.apply("TakeBonusTurnWithStatus", w.o, 1, data, w.a);
        const int64_t extra = w.entry_of(kind);
        ASSERT_NE(extra, -1);
        w.run_turn(extra + 1000);
        w.end_turn();
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);
        EXPECT_EQ(live(w.o, "TakeBonusTurnWithStatus"), 1);
        w.run_turn(extra);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
        w.end_turn();
        EXPECT_EQ(live(w.o, "TakeBonusTurnWithStatus"), 0);
    }
}

// An applier that may not grant extra turns queues none, and the status goes at once.
TEST(BonusTurnStatuses, AnApplierThatMayNotGrantExtraTurnsQueuesNone) {
    Board w;
    w.a->can_grant_extra_turns = false;
    w.b.apply("TakeBonusTurnWithStatus", w.o, 1, "{ StrengthUp 2 }", w.a);
    EXPECT_EQ(w.entry_of(TurnKind::Stacked), -1);
    EXPECT_EQ(w.entry_of(TurnKind::RoundEnd), -1);
    EXPECT_EQ(live(w.o, "TakeBonusTurnWithStatus"), 0);
}

// In the extra turn the player's cat is played by the AI, with its basic attack alone unless the
// data lets it use its spells; before that turn the player chooses.
TEST(BonusTurnStatuses, InTheExtraTurnUnderAIControlTheAIChoosesThePlayersAction) {
    for (bool spells : {false, true}) {
        SCOPED_TRACE(spells);
        Board w;
        ai::install_brains();
        w.b.cat("F", {4, 3}, 2);
        w.o->brain = ai::make_brain("PlayerBrain", w.o, RukObject{});
        ASSERT_NE(w.o->brain, nullptr);
        w.b.frame();
        w.b.apply("TakeBonusTurnWithAIControl", w.o, 1, spells ? "{ include_spells true }" : "", w.a);
        EXPECT_NE(w.o->brain->GetChoice().ai_chosen, 1) << "the player chooses";
        w.run_turn(w.entry_of(TurnKind::Stacked));
        const TurnAction taken = w.o->brain->GetChoice();
        EXPECT_EQ(taken.ai_chosen, 1);
        ASSERT_EQ(taken.kind(), TurnActionKind::UseAbility);
        // Beside the foe, the strike alone is the cat's to use.
        if (!spells) { EXPECT_EQ(taken.plain.ability, w.o->basic_attack); }
        w.end_turn();
        EXPECT_EQ(live(w.o, "TakeBonusTurnWithAIControl"), 0);
    }
}

// An enemy's own brain decides as before unless the data names presets; a turn taken over by
// AIControlNextTurn is the one after it landed.
TEST(BonusTurnStatuses, AIControlOfTheNextTurnWaitsForThatTurn) {
    Board w;
    ai::install_brains();
    w.b.cat("F", {4, 3}, 2);
    w.o->brain = ai::make_brain("PlayerBrain", w.o, RukObject{});
    w.b.frame();
    w.b.apply("AIControlNextTurn", w.o, 1);
    EXPECT_NE(w.o->brain->GetChoice().ai_chosen, 1) << "this turn is still the player's";
    w.b.begin_turn(w.o);
    const TurnAction taken = w.o->brain->GetChoice();
    EXPECT_EQ(taken.ai_chosen, 1);
    EXPECT_EQ(taken.plain.ability, w.o->basic_attack);
    w.b.end_turn(w.o);
    EXPECT_EQ(live(w.o, "AIControlNextTurn"), 0);

    Board e;
    e.b.cat("F", {4, 3}, 2);
    e.o->brain = ai::make_brain("GenericBrain", e.o, RukObject{});
    e.b.frame();
    const TurnAction alone = e.o->brain->GetChoice();
    e.b.apply("AIControlNextTurn", e.o, 1, "{ tickdown_this_turn true }");
    const TurnAction with = e.o->brain->GetChoice();
    EXPECT_EQ(with.kind(), alone.kind());
    EXPECT_EQ(with.ai_chosen, alone.ai_chosen);
}

}  // namespace
}  // namespace bonus_turn_test
