// Extra turns granted by statuses: the turns they add when they land, the limiter that remembers
// the grant for the round, and how the AI's preview of the granting hit scores it.
#include <functional>

#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/ExtraTurnStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace extra_turn_test {
namespace {

using namespace brennic;
using namespace brennic::passives;
using battlefield::TurnKind;
using characters::DamageInstance;
using passive_test::Battle;

// A (faction 1) grants, its ally C stands beside it, B (faction 2) is its foe.
struct Board {
    Battle t;
    Character* c = t.add_character("C", {0, 1}, 1);
};

// Counts by pointer, so a turn held by another character on the same side is not mistaken for this
// one's, and by kind, so a turn queued right after the current one is told apart from one at the
// end of the round.
int entries(const Board& w, const Character* of, TurnKind kind) {
    int n = 0;
    for (const auto& e : w.t.control->turns)
        if (e.kind == kind && e.character.get() == of) ++n;
    return n;
}

ExtraTurnAILimiter* limiter(Character* c) {
    // Null and destroyed entries are skipped before the type is asked for. The type check is what
    // makes the cast below valid. A null result means that no limiter was ever put on this
    // character, which the tests read differently from a limiter with empty lists.
    for (Component* comp : c->entity->components)
        if (comp && !comp->destroyed && comp->has_type(class_id::ExtraTurnAILimiter))
            return static_cast<ExtraTurnAILimiter*>(comp);
    return nullptr;
}

struct GrantCase {
    const char* what;
    const char* status;
    int amount;
    // The receiver: "ally" C or "foe" B.
    const char* to;
    // Runs after the hit's source is set and before the status is applied, so a row can change the
    // board, the hit or both. Changes to the hit matter only in rows with with_hit set, since the
    // others pass no hit at all.
    std::function<void(Board&, DamageInstance&)> arrange;
    bool with_hit;
    // Turn entries expected for the receiver, not for the granter. The number need not follow the
    // amount: TakeExtraTurn with 2 gives two entries, while AlliesTakeExtraTurn with 3 still gives
    // one.
    int stacked;
    int round_end;
    // The granter's limiter names the receiver afterwards.
    bool linked;
};

const auto none = [](Board&, DamageInstance&) {};

const GrantCase kGrants[] = {
    {"two turns right after this one", "TakeExtraTurn", 2, "foe", none, false, 2, 0, true},
    {"no turn, but the grant is remembered", "TakeExtraTurn", 0, "foe", none, false, 0, 0, true},
    {"a granter that may not grant", "TakeExtraTurn", 3, "foe",
     [](Board& w, DamageInstance&) { w.t.a->can_grant_extra_turns = false; }, false, 0, 0, false},
    {"no turn for the dead", "TakeExtraTurn", 1, "foe", [](Board& w, DamageInstance&) { w.t.b->dead = true; }, false,
     0, 0, true},
    {"a reviving heal grants the dead its turn", "TakeExtraTurn", 1, "foe",
     [](Board& w, DamageInstance& d) {
         // The same dead receiver gets no turn in the row above. Here the hit has a negative
         // amount, which makes it a heal, and may revive, and that is enough for the turn to be
         // granted.
         w.t.b->dead = true;
         d.can_revive = true;
         d.amount = -3;
     },
     true, 1, 0, true},
    {"two turns at the end of the round", "TakeExtraTurnEndOfRound", 2, "foe", none, false, 0, 2, true},
    {"an ally's turn", "AlliesTakeExtraTurn", 3, "ally", none, false, 1, 0, true},
    {"a foe is no ally", "AlliesTakeExtraTurn", 1, "foe", none, false, 0, 0, false},
};

TEST(ExtraTurnStatuses, TheGrantingStatusesAddTurnsForTheirReceiverAndRememberTheGrant) {
    for (const GrantCase& k : kGrants) {
        SCOPED_TRACE(k.what);
        // A new board for each row, because queued turns and limiter lists would otherwise carry
        // over and change the counts of the next row.
        Board w;
        // Wrapping the field in a string compares its text; two char pointers would compare
        // addresses.
        Character* to = std::string(k.to) == "ally" ? w.c : w.t.b;
        DamageInstance d;
        d.source = w.t.a->grid_object;
        k.arrange(w, d);
        apply_status(k.status, to, k.amount, nullptr, w.t.a, k.with_hit ? &d : nullptr, false, true);
        EXPECT_EQ(entries(w, to, TurnKind::Stacked), k.stacked);
        EXPECT_EQ(entries(w, to, TurnKind::RoundEnd), k.round_end);
        ExtraTurnAILimiter* own = limiter(w.t.a);
        // A granter without a limiter counts as not linked, so the rows that expect false pass
        // both when there is no limiter and when its first list lacks the receiver.
        EXPECT_EQ(own && own->in_first(to), k.linked);
        EXPECT_EQ(limiter(to) != nullptr, k.linked) << "the receiver carries a limiter too";
    }
}

TEST(ExtraTurnStatuses, TheLimiterRecordsNeverItsOwnerAndForgetsWhenTheRoundEnds) {
    Board w;
    // Linking a character to itself still creates its limiter, but leaves the first list empty, so
    // nobody is recorded as its own receiver.
    LinkExtraTurnAILimiters(w.t.a, w.t.a, false);
    ASSERT_NE(limiter(w.t.a), nullptr);
    EXPECT_TRUE(limiter(w.t.a)->first.empty());
    // The last argument set to true sends a receiver seen for the first time to the second list.
    // It takes another such call to put it in the first.
    LinkExtraTurnAILimiters(w.t.a, w.c, true);
    EXPECT_TRUE(limiter(w.t.a)->in_second(w.c));
    EXPECT_FALSE(limiter(w.t.a)->in_first(w.c));
    // Already in the second list: the next grant moves to the first.
    LinkExtraTurnAILimiters(w.t.a, w.c, true);
    EXPECT_TRUE(limiter(w.t.a)->in_first(w.c));
    // Called on the granter alone: its upkeep empties both lists and so ends the memory of the
    // grant.
    w.t.a->RoundUpkeep();
    EXPECT_TRUE(limiter(w.t.a)->first.empty());
    EXPECT_TRUE(limiter(w.t.a)->second.empty());
}

// The preview of a hit that carries the status, as the AI's speculation sees it.
SpeculatedHit preview(Board& w, Character* target, const char* status, int stacks) {
    DamageInstance d;
    // With no damage of its own, the hit is scored for the status it carries and nothing else.
    d.amount = 0;
    d.source = w.t.a->grid_object;
    d.effects.push_back(
        DamageInstance::StatusApplication{characters::intern_status_name(status), stacks, 1.0, &RukObject::shared_null});
    // An empty result fails the check but still returns a default hit, so the callers go on
    // without reading the front of an empty vector.
    std::vector<SpeculatedHit> hits = target->SpeculateDamage(d, false, false);
    EXPECT_FALSE(hits.empty());
    return hits.empty() ? SpeculatedHit{} : hits.front();
}

TEST(ExtraTurnStatuses, ThePreviewScoresAGrantAsABuffOnceARoundPerReceiver) {
    {
        Board w;
        const SpeculatedHit fresh = preview(w, w.t.b, "TakeExtraTurn", 1);
        EXPECT_GT(fresh.buff_value, 0.0);
        EXPECT_EQ(fresh.additive_value, 0.0);
        EXPECT_EQ(entries(w, w.t.b, TurnKind::Stacked), 0) << "a preview grants nothing";
        // Linked by hand with false, the receiver is scored as if it had already had its grant.
        // The penalty also meets the end of round status, so both statuses consult the same
        // limiter.
        LinkExtraTurnAILimiters(w.t.a, w.t.b, false);
        EXPECT_EQ(preview(w, w.t.b, "TakeExtraTurn", 1).additive_value, -999999.0);
        EXPECT_EQ(preview(w, w.t.b, "TakeExtraTurnEndOfRound", 1).additive_value, -999999.0);
    }
    {
        Board w;
        EXPECT_GT(preview(w, w.c, "AlliesTakeExtraTurn", 1).buff_value, 0.0);
        EXPECT_EQ(preview(w, w.t.b, "AlliesTakeExtraTurn", 1).buff_value, 0.0) << "a foe is no ally";
        // In the second list: neither a bonus nor a loss.
        LinkExtraTurnAILimiters(w.t.a, w.c, true);
        const SpeculatedHit again = preview(w, w.c, "AlliesTakeExtraTurn", 1);
        EXPECT_EQ(again.buff_value, 0.0);
        EXPECT_EQ(again.additive_value, 0.0);
    }
    {
        Board w;
        // A plain bonus for comparison: 7 stacks come through as exactly 7.0, so the zeros and the
        // large loss above come from the grants and not from the preview helper.
        EXPECT_EQ(preview(w, w.t.b, "FlatAIBonus", 7).additive_value, 7.0);
    }
}

}  // namespace
}  // namespace extra_turn_test
