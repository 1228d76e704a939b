// The lists of statuses that hit effects carry in their data, played through the reception of a
// hit as the battle plays one: data a hit's walk must not follow for ever is warned of, and the
// rest of the hit still lands.
#include <string>

#include "game/rules/characters/DamageInstance.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace status_entry_lists_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;

// S strikes F; G stands beside F, its ally, and both are rats.
struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    Character* g = b.cat("G", {5, 3}, 2);

    Board() {
        f->tags = {"rat"};
        g->tags = {"rat"};
    }
    // A hit of S's spell carrying one effect as a mod writes it, with Bleed 2 beside it.
    DamageInstance hit(const char* effect, int stacks, const RukObject& data) {
        DamageInstance d;
        d.amount = 0;
        d.type = characters::damage_type::spell;
        d.source = s->grid_object;
        d.ability = s->spells[0];
        d.id = DamageInstance::NextID();
        d.AddEffect(DamageInstance::StatusApplication{characters::intern_status_name(effect), stacks, 1.0, &data});
        d.AddEffect("Bleed", 2, 1.0, false);
        return d;
    }
};

// `effects { ApplyToSource 1 }`: one value where a list of statuses belongs, so its only entry is
// the status itself.
TEST(StatusEntryLists, OneValueUnderTheStatusesOwnNameIsWarnedOfAndTheRestOfTheHitLands) {
    for (const char* status :
         {"RandomStatusFromPool", "XIsTargetHealth", "StatusGroup", "Else", "Conditional_Enemy", "ApplyToSource",
          "ApplyToConsumed", "CanApplyToInanimate", "ApplyToRandomClosestAlly", "ApplyToRandomPartyMemberIfPossible",
          "ApplyToOthersWithSharedTagAndFaction"}) {
        Board w;
        const RukObject& data = w.b.keep(std::string("{ ") + status + " 1 }").child(status);
        DamageInstance d = w.hit(status, 1, data);
        test::WarningCapture warnings;
        w.f->ReceiveDamage(d);
        EXPECT_EQ(warnings.count_containing(std::string(status) + ": its data is one value (1)"), 1u) << status;
        EXPECT_EQ(w.f->status_stacks("Bleed"), 2) << status;
        EXPECT_EQ(w.s->status_stacks("Bleed") + w.g->status_stacks("Bleed"), 0) << status;
    }
}

// Repeats of repeats of repeats would gather a thousand million entries on one hit.
TEST(StatusEntryLists, AHitWhoseEffectsKeepAddingEffectsStopsGatheringWithAWarning) {
    Board w;
    const RukObject& data =
        w.b.keep("{ ApplyMultipleTimes { stacks 1000 ApplyMultipleTimes { stacks 1000 Bleed 1 } } }");
    DamageInstance d = w.hit("ApplyMultipleTimes", 1000, data);
    test::WarningCapture warnings;
    w.f->ReceiveDamage(d);
    EXPECT_EQ(warnings.count_containing("A hit's effects kept adding effects"), 1u);
    EXPECT_GE(w.f->status_stacks("Bleed"), 2) << "the hit's own effects land";
}

struct FormulaCase {
    const char* effect;
    const char* data;
    bool with_ability;
    int amount;
    void (*arrange)(Board&, DamageInstance&);
    // Who ends with the Bleed, and how much.
    char bleeds;
    int stacks;
};

void plain(Board&, DamageInstance&) {}

// The spell's X is 3; S's str is 4, F's 6 and G's 7, so each count says who read the formula.
const FormulaCase kFormulaCases[] = {
    {"ApplyToSource", "{ Bleed X }", true, 0, plain, 's', 3},
    // Without an ability the receiver reads them.
    {"ApplyToSource", "{ Bleed str }", false, 0, plain, 's', 4},
    {"ApplyToRandomClosestAlly", "{ Bleed X }", true, 0, plain, 'g', 3},
    // Without an ability the source does.
    {"ApplyToRandomClosestAlly", "{ Bleed str }", false, 0, plain, 'g', 4},
    {"ApplyToOthersWithSharedTagAndFaction", "{ Bleed X }", true, 0, plain, 'g', 3},
    {"ApplyStatusIfCrit", "{ Bleed X }", true, 2, [](Board&, DamageInstance& d) { d.crit_chance = 1.0; }, 'f', 3},
    {"ApplyToSourceOnKill", "{ Bleed X }", true, 4, [](Board& w, DamageInstance&) { w.f->health = 1; }, 's', 3},
    {"OverHealToStatuses", "{ Bleed X }", true, -2, [](Board& w, DamageInstance&) { w.f->health = 19; }, 'f', 3},
};

TEST(StatusEntryLists, TheEntriesFormulasAreReadByTheHitsAbilityOrTheCharacterTheStatusNames) {
    for (const FormulaCase& k : kFormulaCases) {
        Board w;
        w.s->spells[0]->x_value = 3;
        w.s->stats[0] = 4;
        w.f->stats[0] = 6;
        w.g->stats[0] = 7;
        DamageInstance d = w.hit(k.effect, 1, w.b.keep(k.data));
        d.RemoveEffect("Bleed");
        d.amount = k.amount;
        if (!k.with_ability) d.ability = nullptr;
        k.arrange(w, d);
        w.f->ReceiveDamage(d);
        for (auto [who, c] : {std::pair{'s', w.s}, std::pair{'f', w.f}, std::pair{'g', w.g}})
            EXPECT_EQ(c->status_stacks("Bleed"), who == k.bleeds ? k.stacks : 0)
                << k.effect << " " << k.data << (k.with_ability ? " with" : " without") << " an ability, on " << who;
    }
}

}  // namespace
}  // namespace status_entry_lists_test
