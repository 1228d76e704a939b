// The conditional hit effects: a hit carrying "Conditional_..." with statuses in its data lands
// those statuses on the character it reaches only when the condition holds of the hit, the
// character and the hit's source; "Else" right after one lands its own when it did not. Each case
// is played through the character's reception of a hit, as the battle plays one.
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/hits/ConditionalStatuses.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace conditional_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

using characters::CharacterKind;
using characters::DamageInstance;

// The board: S, the hit's source, at (3, 3) with its ally A at (1, 1); F, its foe, beside it at
// (4, 3) and G, a second foe, far off at (8, 8).
struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* a = b.cat("A", {1, 1}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    Character* g = b.cat("G", {8, 8}, 2);

    // A hit from S (or from nowhere) carrying the given effects, each a name and its data.
    DamageInstance hit(std::initializer_list<std::pair<const char*, const char*>> effects, Character* from) {
        DamageInstance d;
        d.amount = 0;
        d.type = characters::damage_type::spell;
        d.source = from ? from->grid_object : nullptr;
        d.id = DamageInstance::NextID();
        for (const auto& [name, data] : effects)
            d.AddEffect(DamageInstance::StatusApplication{characters::intern_status_name(name), 1, 1.0, &b.keep(data)});
        return d;
    }
};

struct ConditionCase {
    const char* conditional;
    const char* data;
    // Which of the board's characters the hit reaches: 'f', 'g', 'a' or 's'; '-' is F hit from
    // no source.
    char target;
    // Changes the board or the hit before it lands.
    void (*arrange)(Board&, Character* target, DamageInstance& hit);
    bool lands;
};

void nothing(Board&, Character*, DamageInstance&) {}

const ConditionCase kCases[] = {
    {"Conditional_Enemy", "{ Bleed 2 }", 'f', nothing, true},
    {"Conditional_Enemy", "{ Bleed 2 }", 'a', nothing, false},
    {"Conditional_Enemy", "{ Bleed 2 }", '-', nothing, false},
    {"Conditional_NotEnemy", "{ Bleed 2 }", 'a', nothing, true},
    {"Conditional_NotEnemy", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_NotEnemy", "{ Bleed 2 }", '-', nothing, true},
    {"Conditional_Ally", "{ Bleed 2 ignore_charms true }", 'a', nothing, true},
    {"Conditional_Ally", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_NotAlly", "{ Bleed 2 }", 'f', nothing, true},
    {"Conditional_NotAlly", "{ Bleed 2 }", 'a', nothing, false},
    {"Conditional_Adjacent", "{ Bleed 2 }", 'f', nothing, true},
    {"Conditional_Adjacent", "{ Bleed 2 }", 'g', nothing, false},
    {"Conditional_IsSelf", "{ Bleed 2 }", 's', nothing, true},
    {"Conditional_IsSelf", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_Big", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->grid_object->large = 1; }, true},
    {"Conditional_Big", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_NotBig", "{ Bleed 2 }", 'f', nothing, true},
    {"Conditional_Displaceable", "{ Bleed 2 }", 'f', nothing, true},
    {"Conditional_Displaceable", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->knockback_immune = true; }, false},
    {"Conditional_Boss", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->kind = CharacterKind::boss; }, true},
    {"Conditional_Boss", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_NotBoss", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->kind = CharacterKind::boss; }, false},
    {"Conditional_BossOrBig", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->grid_object->large = 1; }, true},
    {"Conditional_NotBossOrBig", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->kind = CharacterKind::boss; }, false},
    {"Conditional_Tiny", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->kind = CharacterKind::small; }, true},
    {"Conditional_Tiny", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_Object", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_Flying", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->grid_object->flying = 1; }, true},
    {"Conditional_Flying", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_Corpse", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->counts_as_corpse = true; }, true},
    {"Conditional_Corpse", "{ Bleed 2 }", 'f', nothing, false},
    // A corpse health of 999999 in the data keeps the corpse, and so does a swallow that keeps it;
    // a count raised in play does not.
    {"Conditional_DestructibleCorpse", "{ Bleed 2 }", 'f',
     [](Board&, Character* t, DamageInstance&) {
         t->base_corpse_health = 999999;
         t->recompute_stats(nullptr, false);
         t->counts_as_corpse = true;
     },
     false},
    {"Conditional_DestructibleCorpse", "{ Bleed 2 }", 'f',
     [](Board&, Character* t, DamageInstance&) {
         t->counts_as_corpse = true;
         t->indestructible_corpse = true;
     },
     false},
    {"Conditional_DestructibleCorpse", "{ Bleed 2 }", 'f',
     [](Board&, Character* t, DamageInstance&) {
         t->counts_as_corpse = true;
         t->corpse_health = 999999;
     },
     true},
    {"Conditional_DestructibleCorpse", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->counts_as_corpse = true; }, true},
    {"Conditional_Shielded", "{ Bleed 2 min_shield 1 }", 'f', [](Board&, Character* t, DamageInstance&) { t->shield = 3; }, true},
    {"Conditional_NotShielded", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->shield = 3; }, false},
    {"Conditional_NotShielded", "{ Bleed 2 }", 'f', nothing, true},
    {"Conditional_AbilityTargetIsSelf", "{ Bleed 2 }", 'f',
     [](Board& w, Character* t, DamageInstance& d) {
         d.ability = w.s->spells[0];
         d.ability->current_action.plain.target = t->position();
     },
     true},
    {"Conditional_AbilityTargetIsSelf", "{ Bleed 2 }", 'f',
     [](Board& w, Character*, DamageInstance& d) {
         d.ability = w.s->spells[0];
         d.ability->current_action.plain.target = w.s->position();
     },
     false},
    {"Conditional_AbilityTargetIsSelf", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_CanBeHealed", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_CanBeHealed", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->health = 12; }, true},
    {"Conditional_HealthThreshold", "{ Bleed 2 threshold_percent \"50%\" }", 'f', [](Board&, Character* t, DamageInstance&) { t->health = 10; }, true},
    {"Conditional_HealthThreshold", "{ Bleed 2 threshold_percent \"50%\" }", 'f', [](Board&, Character* t, DamageInstance&) { t->health = 11; }, false},
    {"Conditional_HealthThreshold", "{ Bleed 2 threshold_flat 15 threshold_percent \"10%\" }", 'f', [](Board&, Character* t, DamageInstance&) { t->health = 15; }, true},
    {"Conditional_ManaThreshold", "{ Bleed 2 threshold_flat 3 }", 'f', [](Board&, Character* t, DamageInstance&) { t->mana = 3; }, true},
    {"Conditional_ManaThreshold", "{ Bleed 2 threshold_flat 3 }", 'f', nothing, false},
    {"Conditional_ManaMatters", "{ Bleed 2 }", 'f', nothing, true},
    {"Conditional_ManaMatters", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->mana_matters = false; }, false},
    {"Conditional_HasTag", "{ tag beast Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->tags = {"beast"}; }, true},
    {"Conditional_HasTag", "{ tag bird Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->tags = {"beast"}; }, false},
    {"Conditional_SourceHasTag", "{ tag beast Bleed 2 }", 'f', [](Board& w, Character*, DamageInstance&) { w.s->tags = {"beast"}; }, true},
    {"Conditional_SourceHasTag", "{ tag beast Bleed 2 }", 'f', nothing, false},
    {"Conditional_HasStatus", "{ status StrengthUp Bleed 2 }", 'f', [](Board& w, Character* t, DamageInstance&) { w.b.apply("StrengthUp", t, 1); }, true},
    {"Conditional_HasStatus", "{ status StrengthUp Bleed 2 }", 'f', nothing, false},
    {"Conditional_SourceHasStatus", "{ status StrengthUp Bleed 2 }", 'f', [](Board& w, Character*, DamageInstance&) { w.b.apply("StrengthUp", w.s, 1); }, true},
    {"Conditional_SourceHasStatus", "{ status StrengthUp Bleed 2 }", 'f', [](Board& w, Character* t, DamageInstance&) { w.b.apply("StrengthUp", t, 1); }, false},
    {"Conditional_HasCleansableDebuffs", "{ Bleed 2 }", 'f', [](Board& w, Character* t, DamageInstance&) { w.b.apply("Weakness", t, 1); }, true},
    {"Conditional_HasCleansableDebuffs", "{ Bleed 2 }", 'f', [](Board& w, Character* t, DamageInstance&) { w.b.apply("StrengthUp", t, 1); }, false},
    {"Conditional_FinishedSpawning", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->started = true; }, true},
    {"Conditional_FinishedSpawning", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->started = false; }, false},
    {"Conditional_DoesDamage", "{ Bleed 2 }", 'f', [](Board&, Character*, DamageInstance& d) { d.amount = 1; }, true},
    {"Conditional_DoesDamage", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_IsPhysical", "{ Bleed 2 }", 'f', [](Board&, Character*, DamageInstance& d) { d.type = characters::damage_type::trap; }, true},
    {"Conditional_IsPhysical", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_IsPhysicalAttack", "{ Bleed 2 }", 'f', [](Board&, Character*, DamageInstance& d) { d.type = characters::damage_type::physical_spell; }, true},
    {"Conditional_IsPhysicalAttack", "{ Bleed 2 }", 'f', [](Board&, Character*, DamageInstance& d) { d.type = characters::damage_type::trap; }, false},
    {"Conditional_IsTrample", "{ Bleed 2 }", 'f', [](Board&, Character*, DamageInstance& d) { d.type = characters::damage_type::trample; }, true},
    {"Conditional_LastHit", "{ Bleed 2 }", 'f', [](Board&, Character*, DamageInstance& d) { d.extra_flag_e = true; }, true},
    {"Conditional_LastHit", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_HasKnockback", "{ Bleed 2 }", 'f', [](Board&, Character*, DamageInstance& d) { d.knockback = 1; }, true},
    {"Conditional_HasKnockback", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_SourceAbilityHasTag", "{ tag arcane Bleed 2 }", 'f',
     [](Board& w, Character*, DamageInstance& d) {
         d.ability = w.s->spells[0];
         d.ability->tags = {"arcane"};
     },
     true},
    {"Conditional_SourceAbilityHasTag", "{ tag arcane Bleed 2 }", 'f',
     [](Board& w, Character*, DamageInstance& d) {
         d.ability = w.s->spells[0];
         d.ability->tags = {"holy"};
     },
     false},
    {"Conditional_SourceAbilityHasTag", "{ tag arcane Bleed 2 }", 'f', nothing, false},
    {"Conditional_Speculative", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_GoodRoll", "{ odds \"100%\" Bleed 2 }", 'f', nothing, true},
    {"Conditional_GoodRoll", "{ odds 0 Bleed 2 }", 'f', nothing, false},
    {"Conditional_BadRoll", "{ odds 1 Bleed 2 }", 'f', nothing, true},
    {"Conditional_BuffRoll", "{ odds 0 Bleed 2 }", 'f', nothing, false},
    {"Conditional_DebuffRoll", "{ odds 1 Bleed 2 }", 'f', nothing, true},
    {"Conditional_RandomChance", "{ odds 1 Bleed 2 }", 'f', nothing, true},
    {"Conditional_RandomChance", "{ odds 0 Bleed 2 }", 'f', nothing, false},
    {"Conditional_Cat", "{ Bleed 2 }", 'f', nothing, false},
    {"Conditional_PlayerCat", "{ Bleed 2 }", 'f', [](Board&, Character* t, DamageInstance&) { t->is_player_cat = true; }, false},
    {"Conditional_Familiar", "{ Bleed 2 }", 'a', nothing, true},
    {"Conditional_Familiar", "{ Bleed 2 }", 'a', [](Board&, Character* t, DamageInstance&) { t->force_not_familiar = true; }, false},
    {"Conditional_Familiar", "{ Bleed 2 }", 'f', nothing, false},
    // A hostile boss charmed onto the allies' side is still no familiar.
    {"Conditional_Familiar", "{ Bleed 2 }", '-',
     [](Board&, Character* t, DamageInstance&) {
         t->kind = CharacterKind::boss;
         t->faction = 1;
     },
     false},
    {"Conditional_AffectedByElement", "{ element fire Bleed 2 }", 'f', nothing, false},
    {"Conditional_InForm", "{ form tall Bleed 2 }", 'f', nothing, false},
    {"Conditional_Buddy", "{ Bleed 2 }", 'f', nothing, false},
};

Character* pick(Board& w, char who) {
    switch (who) {
        case 'a': return w.a;
        case 'g': return w.g;
        case 's': return w.s;
        default: return w.f;
    }
}

TEST(ConditionalStatuses, EachLandsItsStatusesOnlyWhenItsConditionHoldsOfTheHit) {
    for (const ConditionCase& k : kCases) {
        Board w;
        Character* target = pick(w, k.target);
        DamageInstance d = w.hit({{k.conditional, k.data}}, k.target == '-' ? nullptr : w.s);
        k.arrange(w, target, d);
        test::WarningCapture warnings;
        target->ReceiveDamage(d);
        EXPECT_EQ(target->status_stacks("Bleed"), k.lands ? 2 : 0)
            << k.conditional << " " << k.data << " on " << k.target;
        // The options are read, never added as statuses of their own.
        EXPECT_EQ(warnings.count_containing("NO STATUS NAMED"), 0u) << k.conditional << " " << k.data;
    }
}

TEST(ConditionalStatuses, EveryConditionalTheTableBuildsIsARegisteredHitEffectWithItsHookBound) {
    for (const ConditionRule& r : condition_rules()) {
        const StatusRow* row = find_status_row(r.name);
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_EQ(row->hook_owner[0], r.name);
        EXPECT_TRUE(status_hook_is_bound(r.name, StatusHookKind::DamageInstance)) << r.name;
        EXPECT_TRUE(row->hit_effect) << r.name;
    }
}

// An Else right after a conditional lands its statuses exactly when the conditional did not, and a
// nested chain runs in its own pass.
TEST(ConditionalStatuses, AnElseLandsItsOwnStatusesOnlyWhenTheConditionalBeforeItFailed) {
    struct Case {
        char target;
        int bleed, poison, burn;
    };
    for (const Case& k : {Case{'f', 2, 0, 1}, Case{'a', 0, 3, 0}}) {
        Board w;
        Character* t = pick(w, k.target);
        DamageInstance d = w.hit({{"Conditional_Enemy", "{ Bleed 2 }"}, {"Else", "{ Poison 3 }"}, {"Else", "{ Burn 1 }"}}, w.s);
        t->ReceiveDamage(d);
        EXPECT_EQ(t->status_stacks("Bleed"), k.bleed) << k.target;
        EXPECT_EQ(t->status_stacks("Poison"), k.poison) << k.target;
        // A second Else answers the first: it adds only when the first one only cleared the mark.
        EXPECT_EQ(t->status_stacks("Burn"), k.burn) << k.target;
    }
    // A conditional nested in another one, with its Else beside it.
    Board w;
    DamageInstance d = w.hit({{"Conditional_Enemy", "{ Conditional_Boss { Bleed 2 } Else { Poison 1 } }"}}, w.s);
    w.f->ReceiveDamage(d);
    EXPECT_EQ(w.f->status_stacks("Bleed"), 0);
    EXPECT_EQ(w.f->status_stacks("Poison"), 1);
}

TEST(ConditionalStatuses, TheGroupsAddTheirEntriesOnceAllOrNoneManyTimesOrOneDrawn) {
    struct Case {
        const char* name;
        const char* data;
        int stacks;
        int bleed, poison;
    };
    const Case cases[] = {
        {"StatusGroup", "{ Bleed 2 Poison 1 }", 1, 2, 1},
        {"ApplyMultipleTimes", "{ stacks 9 Bleed 2 }", 3, 6, 0},
        {"ApplyMultipleTimes", "{ Bleed 2 }", 0, 0, 0},
        {"ChanceGroup", "{ chance 1 Bleed 2 Poison 1 }", 1, 2, 1},
        {"ChanceGroup", "{ chance 0 Bleed 2 Poison 1 }", 1, 0, 0},
        {"RandomStatusFromPool", "{ Bleed 2 }", 1, 2, 0},
        {"RandomStatusFromPool", "[]", 1, 0, 0},
    };
    for (const Case& k : cases) {
        Board w;
        DamageInstance d = w.hit({}, w.s);
        d.AddEffect(DamageInstance::StatusApplication{characters::intern_status_name(k.name), k.stacks, 1.0, &w.b.keep(k.data)});
        w.f->ReceiveDamage(d);
        EXPECT_EQ(w.f->status_stacks("Bleed"), k.bleed) << k.name << " " << k.data;
        EXPECT_EQ(w.f->status_stacks("Poison"), k.poison) << k.name << " " << k.data;
    }
}

// A chance group's odds lean by the source's luck over the target's; from no source at all they
// stand as written, however lucky the target. Forty even-odds groups on a very lucky target: none
// fire against an unlucky source, all for a lucky one, some from nowhere.
TEST(ConditionalStatuses, AChanceGroupFromNoSourceIgnoresTheTargetsLuck) {
    struct Odds {
        bool from_s;
        double source_luck;
        int fewest, most;
    };
    for (const Odds k : {Odds{true, 0.0, 0, 0}, Odds{true, 40.0, 40, 40}, Odds{false, 0.0, 10, 30}}) {
        SCOPED_TRACE(std::to_string(k.from_s) + " " + std::to_string(k.source_luck));
        Board w;
        w.f->luck_bonus = 20.0;
        w.s->luck_bonus = k.source_luck;
        int fired = 0;
        for (int i = 0; i < 40; ++i) {
            DamageInstance d = w.hit({{"ChanceGroup", "{ chance 50% Poison 1 }"}}, k.from_s ? w.s : nullptr);
            const int before = w.f->status_stacks("Poison");
            w.f->ReceiveDamage(d);
            fired += w.f->status_stacks("Poison") > before ? 1 : 0;
        }
        EXPECT_GE(fired, k.fewest);
        EXPECT_LE(fired, k.most);
    }
}

// Odds that are missing or not a number are a mod's mistake: a warning names the group and where it
// was written, and none of its statuses land; the rest of the hit does.
TEST(ConditionalStatuses, AChanceGroupWithoutOddsIsWarnedOfAndAddsNothing) {
    for (const char* data : {"{ Bleed 2 }", "{ chance often Bleed 2 }", "[Bleed]"}) {
        SCOPED_TRACE(data);
        Board w;
        DamageInstance d = w.hit({{"ChanceGroup", data}, {"Poison", ""}}, w.s);
        d.ability = w.s->spells[0];
        test::WarningCapture warnings;
        w.f->ReceiveDamage(d);
        EXPECT_EQ(w.f->status_stacks("Bleed"), 0);
        EXPECT_EQ(w.f->status_stacks("Poison"), 1);
        EXPECT_EQ(warnings.count_containing("ChanceGroup in ability \"" + w.s->spells[0]->name + "\": its \"chance\""), 1u);
    }
}

// A hit without an ability (a passive's or a trap's) still reads its group's stack expressions with
// its source's numbers.
TEST(ConditionalStatuses, AChanceGroupOnAHitWithoutAnAbilityReadsItsSourcesNumbers) {
    Board w;
    w.s->stats[0] = 4;
    DamageInstance d = w.hit({{"ChanceGroup", "{ chance 1 Bleed \"str+1\" }"}}, w.s);
    ASSERT_EQ(d.ability, nullptr);
    w.f->ReceiveDamage(d);
    EXPECT_EQ(w.f->status_stacks("Bleed"), 5);
}

// The source's buddy must be alive and be the one hit: a hit that reaches no character passes on
// nothing, whether the buddy is there or gone.
TEST(ConditionalStatuses, ABuddyConditionHoldsOnlyWhenTheLiveBuddyIsTheOneHit) {
    struct Case {
        bool linked;
        // 'a' (the buddy when linked), 'f', or '-' for a hit that reaches no character.
        char reaches;
        bool lands;
    };
    for (const Case& k : {Case{true, 'a', true}, Case{true, 'f', false}, Case{true, '-', false}, Case{false, '-', false},
                          Case{false, 'a', false}}) {
        Board w;
        auto* buddy = static_cast<Buddy*>(w.b.attach("Buddy", w.s, "{ obj nobody }"));
        ASSERT_NE(buddy, nullptr);
        if (k.linked) buddy->buddy = PooledHandle<Character>(w.a);
        DamageInstance d = w.hit({}, w.s);
        d.defer_effects = true;
        d.AddEffect(DamageInstance::StatusApplication{"Conditional_Buddy", 1, 1.0, &w.b.keep("{ Bleed 2 }")});
        Character* target = k.reaches == '-' ? nullptr : pick(w, k.reaches);
        d.FlushPendingEffects(target, false);
        EXPECT_EQ(d.HasEffect("Bleed"), k.lands) << k.linked << " " << k.reaches;
        EXPECT_EQ(d.branch_taken, k.lands) << k.linked << " " << k.reaches;
    }
}

// One value instead of a list of statuses would name the conditional itself as its only entry:
// it is warned of and adds nothing, rather than adding itself again and again.
TEST(ConditionalStatuses, OneValueForDataAddsNothingInsteadOfItself) {
    Board w;
    DamageInstance d;
    d.source = w.s->grid_object;
    d.type = characters::damage_type::spell;
    const RukObject& data = w.b.keep("3");
    RukObject named = data;
    named.name = "Conditional_Enemy";
    w.b.data.push_back(named);
    d.AddEffect(DamageInstance::StatusApplication{"Conditional_Enemy", 1, 1.0, &w.b.data.back()});
    d.AddEffect(DamageInstance::StatusApplication{"Bleed", 1, 1.0, &w.b.keep("")});
    test::WarningCapture warnings;
    w.f->ReceiveDamage(d);
    EXPECT_EQ(w.f->status_stacks("Bleed"), 1) << "the rest of the hit lands as ever";
    EXPECT_EQ(warnings.count_containing("Conditional_Enemy: its data is one value"), 1u);
}

}  // namespace
}  // namespace conditional_test

namespace conditional_test {
namespace {

// The remembering conditionals hold once for each source, target and key: per turn, or per battle
// (its turn controller).
TEST(ConditionalStatuses, TheRememberingConditionalsHoldOncePerTurnOrPerBattle) {
    struct Case {
        const char* conditional;
        // Bleed on F after: two hits, a third of another key, then one more after the turn changed.
        int after_two, other_key, next_turn;
    };
    for (const Case& k : {Case{"Conditional_FirstApplicationThisTurn", 2, 4, 6}, Case{"Conditional_OncePerBattle", 2, 4, 4}}) {
        Board w;
        w.b.control->running_turn_id = 5;
        auto strike = [&](const char* data) {
            DamageInstance d = w.hit({{k.conditional, data}}, w.s);
            w.f->ReceiveDamage(d);
        };
        strike("{ Bleed 2 key spark }");
        strike("{ Bleed 2 key spark }");
        EXPECT_EQ(w.f->status_stacks("Bleed"), k.after_two) << k.conditional;
        strike("{ Bleed 2 key ember }");
        EXPECT_EQ(w.f->status_stacks("Bleed"), k.other_key) << k.conditional;
        w.b.control->running_turn_id = 6;
        strike("{ Bleed 2 key spark }");
        EXPECT_EQ(w.f->status_stacks("Bleed"), k.next_turn) << k.conditional;
        // Another target is another record.
        DamageInstance d = w.hit({{k.conditional, "{ Bleed 2 key spark }"}}, w.s);
        w.g->ReceiveDamage(d);
        EXPECT_EQ(w.g->status_stacks("Bleed"), 2) << k.conditional;
    }
    // A new battle forgets what the last one remembered.
    Board w;
    DamageInstance d = w.hit({{"Conditional_OncePerBattle", "{ Bleed 2 key spark }"}}, w.s);
    w.f->ReceiveDamage(d);
    EXPECT_EQ(w.f->status_stacks("Bleed"), 2);
}

// Without a "key" the ability names the application, by its slot: the same strike learnt in two
// slots has an allowance in each.
TEST(ConditionalStatuses, TheSameAbilityInTwoSlotsKeepsTwoAllowances) {
    for (const char* conditional : {"Conditional_FirstApplicationThisTurn", "Conditional_OncePerBattle"}) {
        BoundBattle b(std::string("Claw { class MeleeAttackAbility cost { act_points 0 } "
                                  "  damage_instance { damage 1 type physical effects { ") +
                      conditional +
                      " { Bleed 2 } } } "
                      "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
        Character* s = b.cat("S", {3, 3}, 1);
        Character* f = b.cat("F", {4, 3}, 2);
        s->spells.push_back(b.own(s, "Claw"));
        s->spells.push_back(b.own(s, "Claw"));
        b.refresh(s);
        b.cast(s, s->spells[1], s->position());
        b.cast(s, s->spells[2], s->position());
        EXPECT_EQ(f->status_stacks("Bleed"), 4) << conditional;
        b.cast(s, s->spells[1], s->position());
        EXPECT_EQ(f->status_stacks("Bleed"), 4) << conditional << ": the first slot's allowance is spent";
    }
}

}  // namespace
}  // namespace conditional_test
