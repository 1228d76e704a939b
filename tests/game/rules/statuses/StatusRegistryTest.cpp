// The status registry against the counts its design notes give, its lookups by name, and the
// application of statuses by name: every stack mode, the redirect step, instant effects and
// refusals, on the two characters of the passive tests' small battle.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "game/rules/battlefield/Faction.h"
#include "game/rules/passives/ClassMembers.h"
#include "game/rules/passives/OwnHooks.h"
#include "game/rules/passives/abilities/AbilityReplacement.h"
#include "game/rules/passives/damage/Explosions.h"
#include "game/rules/passives/looks/ShowEffects.h"
#include "game/rules/passives/reactions/MetronomeStatuses.h"
#include "game/rules/passives/turns/ExtraTurnStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "tests/game/rules/passives/ReviewedClasses.h"

using namespace brennic;
using namespace brennic::passives;

namespace {

template <class Key, class F> std::map<Key, int> count_by(F&& key) {
    std::map<Key, int> counts;
    for (const StatusRow& row : kStatusRows) ++counts[key(row)];
    return counts;
}

TEST(StatusRegistry, HoldsTheNamesTypesModesValuesAndFlagsItsTablesList) {
    ASSERT_EQ(kStatusCount, 792u);
    EXPECT_EQ(kStatusRows[0].name, "AIControlNextTurn");
    EXPECT_EQ(kStatusRows[1].name, "AIFavorLowHealth");
    EXPECT_EQ(kStatusRows[2].name, "AOEPuddle");
    EXPECT_EQ(kStatusRows[3].name, "AddElement");
    EXPECT_EQ(kStatusRows[kStatusCount - 1].name, "Zombie");
    for (const StatusRow& row : kStatusRows) {
        EXPECT_GE(row.name.size(), 3u) << row.name;
        EXPECT_LE(row.name.size(), 41u) << row.name;
        for (char c : row.name) EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '_') << row.name;
    }

    const std::map<StatusType, int> types = {
        {StatusType::Buff, 165}, {StatusType::Debuff, 83}, {StatusType::Neutral, 76}, {StatusType::Instant, 468}};
    EXPECT_EQ(count_by<StatusType>([](const StatusRow& r) { return r.type; }), types);
    const std::map<StackMode, int> modes = {{StackMode::Add, 235},         {StackMode::Max, 19},
                                            {StackMode::Min, 3},           {StackMode::Replace, 4},
                                            {StackMode::Independent, 33},  {StackMode::AddPerSource, 8},
                                            {StackMode::NoInstance, 490}};
    EXPECT_EQ(count_by<StackMode>([](const StatusRow& r) { return r.stack_mode; }), modes);
    const std::map<double, int> values = {{0.0, 3}, {0.5, 1}, {1.0, 745}, {2.0, 5}, {3.0, 4}, {5.0, 25}, {10.0, 9}};
    EXPECT_EQ(count_by<double>([](const StatusRow& r) { return r.value; }), values);

    // Names per flag bit, bit 0x0001 first; bits 15 to 31 are clear everywhere.
    const int per_bit[15] = {111, 109, 156, 4, 2, 178, 77, 18, 4, 11, 9, 2, 6, 3, 14};
    for (int bit = 0; bit < 32; ++bit) {
        int n = 0;
        for (const StatusRow& row : kStatusRows) n += (row.flags >> bit) & 1;
        EXPECT_EQ(n, bit < 15 ? per_bit[bit] : 0) << "bit " << bit;
    }

    // Every Instant name keeps no instance, and exactly 22 classless names of the other types do too.
    const std::set<std::string_view> classless = {
        "BlackHoleSuck", "BypassRockKnockback", "CanceledQueuedInput", "DeferVaporize", "Die",
        "DieViaAbilityInternally", "DieViolently", "DissolveRandomArmorPiece", "DivineShield", "FlatAIBonus",
        "ForceMoveTowards", "ForceMoveTowardsEnemies", "GenericBuff", "GenericDebuff", "GiveBoundItemToTarget",
        "Instakill", "LaunchOffScreenInstakill", "PreventDeathTransforms", "SafeDie", "Shield", "StatusTombstone",
        "Vaporize"};
    for (const StatusRow& row : kStatusRows) {
        if (row.type == StatusType::Instant) EXPECT_EQ(row.stack_mode, StackMode::NoInstance) << row.name;
        else EXPECT_EQ(row.stack_mode == StackMode::NoInstance, classless.count(row.name) == 1) << row.name;
    }

    // Hit effects: 451 Instant names and 16 classless others.
    int hit = 0, hit_instant = 0;
    for (const StatusRow& row : kStatusRows) {
        hit += row.hit_effect;
        hit_instant += row.hit_effect && row.type == StatusType::Instant;
        if (row.hit_effect) { EXPECT_EQ(row.stack_mode, StackMode::NoInstance) << row.name; }
    }
    EXPECT_EQ(hit, 467);
    EXPECT_EQ(hit_instant, 451);
    for (std::string_view name : {"GenericBuff", "GenericDebuff", "Shield", "DivineShield", "StatusTombstone",
                                  "BypassRockKnockback", "BounceCoin", "SpawnCoinAnywhere"})
        EXPECT_FALSE(find_status_row(name)->hit_effect) << name;

    // Names with a hook of their own, per kind.
    const int hooks_per_kind[kStatusHookKinds] = {121, 40, 5, 11};
    for (int k = 0; k < kStatusHookKinds; ++k) {
        int n = 0;
        for (const StatusRow& row : kStatusRows) n += row.has_hook_owner(static_cast<StatusHookKind>(k));
        EXPECT_EQ(n, hooks_per_kind[k]) << "hook kind " << k;
    }
    // One hook may serve several names.
    int flat_leech = 0;
    for (const StatusRow& row : kStatusRows) flat_leech += row.hook_owner[0] == "FlatLeech";
    EXPECT_EQ(flat_leech, 6);
}

TEST(StatusRegistry, IconRecordsAreTheOnesTheStatusRowsRead) {
    const StatusIconInfo none;
    int no_icon = 0;
    std::set<std::tuple<int, int, int, bool, int, int, bool>> distinct;
    for (const StatusRow& row : kStatusRows) {
        no_icon += row.icon == none;
        const StatusIconInfo& i = row.icon;
        distinct.insert({i.frame, i.negative_frame, i.display_order, i.hide_number, i.number_threshold, i.merge_group,
                         i.show_percent});
        EXPECT_EQ(i.stacks, 0) << row.name;
        EXPECT_FALSE(i.hidden) << row.name;
        EXPECT_NE(i.frame, 67) << row.name << " uses the overflow icon's frame";
    }
    EXPECT_EQ(no_icon, 589);
    EXPECT_EQ(distinct.size(), 136u);
    EXPECT_EQ(count_by<int>([](const StatusRow& r) { return r.icon.frame; })[-1], 591);
    EXPECT_EQ(count_by<int>([](const StatusRow& r) { return r.icon.frame; })[0], 17);
    EXPECT_EQ(count_by<int>([](const StatusRow& r) { return r.icon.negative_frame; })[-1], 760);
    EXPECT_EQ(count_by<int>([](const StatusRow& r) { return r.icon.number_threshold; })[0], 16);

    struct IconCase {
        const char* name;
        int frame, negative_frame, display_order, number_threshold, merge_group;
        bool hide_number, show_percent;
    };
    const IconCase cases[] = {
        {"StrengthUp", 35, 44, 7, 2, 0, false, false},
        {"Wet", 80, -1, 11, 2, 0, false, false},
        {"SleepParalysis", 27, -1, 4, INT_MAX, 0, false, false},
        {"Blur", 108, -1, 6, 2, 0, false, true},
        {"Grappled", find_status_row("Grappled")->icon.frame, -1, find_status_row("Grappled")->icon.display_order, 2, 0,
         true, false},
        {"FinalBossHitCountdownHoly", 800, -1, find_status_row("FinalBossHitCountdownHoly")->icon.display_order,
         find_status_row("FinalBossHitCountdownHoly")->icon.number_threshold, -1, false, false},
        {"DoubleCastSpell", 25, -1, 6, 2, 2, false, false},
    };
    for (const IconCase& c : cases) {
        const StatusIconInfo i = get_status_icon(c.name, false);
        EXPECT_EQ(i.frame, c.frame) << c.name;
        EXPECT_EQ(i.negative_frame, c.negative_frame) << c.name;
        EXPECT_EQ(i.display_order, c.display_order) << c.name;
        EXPECT_EQ(i.number_threshold, c.number_threshold) << c.name;
        EXPECT_EQ(i.merge_group, c.merge_group) << c.name;
        EXPECT_EQ(i.hide_number, c.hide_number) << c.name;
        EXPECT_EQ(i.show_percent, c.show_percent) << c.name;
    }
}

TEST(StatusRegistry, LookupsAnswerRegisteredNamesAndReportTheRestOnce) {
    test::WarningCapture warnings;
    EXPECT_TRUE(is_status("Bleed"));
    EXPECT_EQ(get_status_type("Bleed"), StatusType::Debuff);
    EXPECT_EQ(get_status_type("AOEPuddle"), StatusType::Instant);
    EXPECT_EQ(get_status_stackmode("AOEPuddle"), StackMode::NoInstance);
    EXPECT_EQ(get_status_value("Stun"), 5.0);
    EXPECT_EQ(get_status_flags("Stun") & Status::Stuns, Status::Stuns);
    EXPECT_TRUE(IsHitEffect("Die"));
    EXPECT_FALSE(IsHitEffect("Shield"));
    EXPECT_TRUE(warnings.texts.empty());

    // Names match byte for byte; "None", the cancelled status, is no status.
    EXPECT_FALSE(is_status("bleed"));
    EXPECT_FALSE(is_status("None"));
    EXPECT_TRUE(warnings.texts.empty()) << "is_status never reports";
    EXPECT_EQ(get_status_flags("bleed"), 0u);
    EXPECT_EQ(get_status_value("bleed"), 0.0);
    EXPECT_EQ(get_status_type("bleed"), StatusType::Neutral);
    EXPECT_FALSE(IsHitEffect("bleed"));
    EXPECT_EQ(warnings.count_containing("NO STATUS NAMED bleed"), 4u);
    EXPECT_EQ(get_status_icon("bleed", true), StatusIconInfo{});
    EXPECT_EQ(warnings.count_containing("NO STATUS NAMED bleed"), 4u) << "allow_missing reports nothing";
    EXPECT_EQ(get_status_icon("bleed", false), StatusIconInfo{});
    EXPECT_EQ(warnings.count_containing("NO STATUS NAMED bleed"), 5u);

    // A hook asked for by a name outside the table is a warning naming it, and runs nothing.
    DamageInstance hit;
    hit.amount = 4;
    OnStatusAppliedToDamageInstance("bleed", hit, nullptr, 1, nullptr, false);
    OnStatusKilledCharacter("bleed", hit, nullptr, 1, nullptr, false);
    OnStatusAppliedToTile("bleed", hit, {0, 0}, 1, nullptr);
    EXPECT_EQ(warnings.count_containing("NO STATUS NAMED bleed"), 8u);
    EXPECT_EQ(hit.amount, 4);

    // Buff and debuff follow the sign of the amount unless the status ignores it.
    EXPECT_TRUE(IsBuffStatusName("StrengthUp", 2));
    EXPECT_TRUE(IsDebuffStatusName("StrengthUp", -2));
    EXPECT_TRUE(IsDebuffStatusName("Bleed", 1));
    EXPECT_FALSE(IsBuffStatusName("AOEPuddle", 1));
    EXPECT_FALSE(IsDebuffStatusName("AOEPuddle", -1));
}

// What is still to come, listed so that it is never taken for done: status classes that only hold
// their stacks, names without a class whose instant effect is not built, and hooks not yet bound.
// The names without a class sorted by what applying them does, against the counts the notes give
// for each range of names (first and last name of the range, in byte order).
struct ClasslessRange {
    std::string_view first, last;
    int hook_only, instant;
};
const ClasslessRange kClasslessRanges[] = {
    {"AIControlNextTurn", "BlackHoleSuck", 12, 15},
    {"Bleed", "ChanceGroup", 12, 8},
    {"ChanceToBreak", "Conditional_Tiny", 64, 18},
    {"Confusion", "DemonicGlyph_Summon", 7, 13},
    {"DestroyEquipmentAndAttachParasite", "EventBounty", 3, 31},
    {"EvolveAbilityFromPool", "Fury", 8, 35},
    {"GainCoins", "InstantMaxManaUp", 10, 18},
    {"IntelligenceUp", "LuckUp", 4, 10},
    {"Madness", "OverrideKnockbackDamage", 11, 20},
    {"PartialCleanse", "Rot", 13, 66},
    {"SafeDie", "StealDemonicGlyph", 26, 37},
    {"StealEquipment", "TempPreEmptiveCounterAttack", 1, 11},
    {"TempRangeUp", "Zombie", 2, 35},
};

TEST(StatusRegistry, SortsTheNamesWithoutAClassIntoHookOnlyAndInstantByTheirRanges) {
    int covered = 0;
    for (const ClasslessRange& r : kClasslessRanges) {
        SCOPED_TRACE(std::string(r.first) + " to " + std::string(r.last));
        int hook_only = 0, instant = 0;
        for (const StatusRow& row : kStatusRows) {
            if (row.name < r.first || r.last < row.name) continue;
            ++covered;
            const ClasslessKind kind = classless_kind_of(row.name);
            hook_only += kind == ClasslessKind::HookOnly;
            instant += kind == ClasslessKind::Instant;
        }
        EXPECT_EQ(hook_only, r.hook_only);
        EXPECT_EQ(instant, r.instant);
    }
    // The ranges cover every name of the registry once; the notes count 268 classless names from A
    // to L.
    EXPECT_EQ(covered, static_cast<int>(kStatusCount));
    int a_to_l = 0;
    for (const StatusRow& row : kStatusRows)
        a_to_l += row.name < std::string_view("M") && classless_kind_of(row.name) != ClasslessKind::ClassHeld;
    EXPECT_EQ(a_to_l, 268);
    // Names of each kind the notes single out.
    EXPECT_EQ(classless_kind_of("BypassRockKnockback"), ClasslessKind::HookOnly);
    EXPECT_EQ(classless_kind_of("Knockback"), ClasslessKind::HookOnly);
    EXPECT_EQ(classless_kind_of("TargetedMetronome"), ClasslessKind::HookOnly);
    EXPECT_EQ(classless_kind_of("JumpKnockback"), ClasslessKind::Instant);
    EXPECT_EQ(classless_kind_of("SourceSwapsBackEndOfTurn"), ClasslessKind::Instant);
    EXPECT_EQ(classless_kind_of("Bleed"), ClasslessKind::ClassHeld);
    EXPECT_EQ(classless_kind_of("NoSuchStatus"), ClasslessKind::ClassHeld);
}

TEST(StatusRegistry, ListsTheBehaviourStillToCome) {
    std::set<std::string_view> pending;
#define QUILL_PENDING_STATUS(name, base) pending.insert(#name);
#include "game/rules/statuses/PendingStatuses.inc"
#undef QUILL_PENDING_STATUS
    std::set<std::string_view> instant_built;
    const std::vector<InstantEffect> built = all_instant_effects();
    for (const InstantEffect& e : built) {
        const StatusRow* row = find_status_row(e.name);
        ASSERT_NE(row, nullptr) << e.name;
        EXPECT_EQ(row->stack_mode, StackMode::NoInstance) << e.name << " has a status class";
        EXPECT_TRUE(instant_built.insert(e.name).second) << e.name << " is built twice";
    }
    int classes = 0, instant_names = 0, instant_to_come = 0, hook_only = 0, hook_only_to_come = 0, hooks_to_come = 0;
    size_t shells = 0;
    std::string listing;
    for (const StatusRow& row : kStatusRows) {
        bool hooks_bound = true, binds_own_hook = false;
        for (int k = 0; k < kStatusHookKinds; ++k)
            if (row.has_hook_owner(static_cast<StatusHookKind>(k))) {
                const bool bound = status_hook_is_bound(row.hook_owner[k], static_cast<StatusHookKind>(k));
                binds_own_hook |= bound && row.hook_owner[k] == row.name;
                if (bound) continue;
                ++hooks_to_come;
                hooks_bound = false;
                listing += "  hook to come: " + std::string(row.hook_owner[k]) + " of " + std::string(row.name) + "\n";
            }
        const ClasslessKind kind = classless_kind_of(row.name);
        EXPECT_EQ(kind == ClasslessKind::ClassHeld, row.stack_mode != StackMode::NoInstance) << row.name;
        if (kind == ClasslessKind::ClassHeld) {
            ++classes;
            // A class out of the pending table still holds its stacks only when it answers no hook
            // of its own beyond its set-up and phases, binds no status hook and no reviewed
            // routine reads it.
            const OwnHooks own = own_hooks_of_status_class(row.name);
            const bool acts = own.count > own.set_up || binds_own_hook;
            const bool reviewed = reviewed_classes::find_reviewed(reviewed_classes::kReviewedStatuses, row.name);
            EXPECT_FALSE(acts && reviewed) << row.name << " answers hooks of its own: it needs no review";
            const bool shell = pending.count(row.name) || (!acts && !reviewed);
            EXPECT_EQ(shell, reviewed_classes::is_listed(reviewed_classes::kShellStatuses, row.name))
                << row.name << (shell ? " holds its stacks only: list it or build it" : " behaves: take it off the shells");
            if (shell) {
                ++shells;
                listing += "  class holds stacks only: " + std::string(row.name) + "\n";
            }
        } else if (kind == ClasslessKind::HookOnly) {
            // A hook-only name is done once the hooks it names are bound; an effect built for one
            // would never run.
            ++hook_only;
            EXPECT_FALSE(instant_built.count(row.name)) << row.name << " only runs its hooks";
            if (!hooks_bound) {
                ++hook_only_to_come;
                listing += "  hook-only name whose hooks are still to come: " + std::string(row.name) + "\n";
            }
        } else {
            ++instant_names;
            if (!instant_built.count(row.name)) {
                ++instant_to_come;
                listing += "  instant effect to come: " + std::string(row.name) + "\n";
            }
        }
    }
    for (std::string_view name : pending) {
        const StatusRow* row = find_status_row(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_NE(row->stack_mode, StackMode::NoInstance) << name;
    }
    EXPECT_EQ(classes, 302);
    EXPECT_EQ(instant_names, 317);
    EXPECT_EQ(hook_only, 173);
    EXPECT_TRUE(status_hook_is_bound("AIFavorLowHealth", StatusHookKind::DamageInstance));
    // Every name has its behaviour now: one that loses it (a table dropped from the instant
    // effects, a class back to its placeholder) is listed below and fails here.
    EXPECT_EQ(pending.size(), 0u);
    EXPECT_EQ(instant_to_come, 0);
    EXPECT_EQ(hook_only_to_come, 0);
    EXPECT_EQ(hooks_to_come, 0);
    EXPECT_EQ(shells, std::size(reviewed_classes::kShellStatuses));
    std::printf("status classes that only hold their stacks: %zu of %d\n"
                "instant effects still to come: %d of %d\n"
                "hook-only names whose hooks are still to come: %d of %d\n"
                "hooks still to come: %d of 177\n%s",
                shells, classes, instant_to_come, instant_names, hook_only_to_come, hook_only, hooks_to_come,
                listing.c_str());
}

// What the review says gives each status class its behaviour is still there (ReviewedClasses.h).
TEST(StatusRegistry, EachReviewedStatusClassStillHasWhatGivesItsBehaviour) {
    using namespace reviewed_classes;
    const auto base_of = [](std::string_view name) -> std::string_view {
        for (const StatusClassRow& c : kStatusClasses)
            if (c.name == name) return c.base;
        return {};
    };
    for (const Reviewed& r : kReviewedStatuses) {
        ASSERT_NE(find_status_row(r.name), nullptr) << r.name;
        ASSERT_EQ(classless_kind_of(r.name), ClasslessKind::ClassHeld) << r.name;
        const std::string_view base = base_of(r.name);
        expect_review_holds(r, own_hooks_of_status_class(r.name), base, own_hooks_of_status_class(base));
    }
}

using passive_test::Battle;

RukObject text_value(const char* text) {
    RukObject value;
    value.type = RukObject::Type::String;
    value.string_value = text;
    return value;
}

int instances_of(Character* c, int32_t id) {
    int n = 0;
    for (Component* comp : c->entity->components)
        if (comp && comp->type_id() == id && !comp->destroyed && !static_cast<Status*>(comp)->removed) ++n;
    return n;
}

// One application by name: (name, amount, the source: "a", "b" or none).
struct Step {
    const char* name;
    int amount;
    const char* source;
    bool separate = false;
};
struct ModeCase {
    const char* what;
    std::vector<Step> steps;
    const char* status;
    // Live instances of the status on B afterwards, and the count of the first.
    int instances;
    int first_count;
};

const ModeCase kModeCases[] = {
    {"Add adds, and a count brought to 0 removes", {{"Bleed", 2, "a"}, {"Bleed", 3, "a"}}, "Bleed", 1, 5},
    {"Add to exactly 0 removes", {{"Bleed", 2, "a"}, {"Bleed", -2, "a"}}, "Bleed", 0, 0},
    {"Add below 0 stays", {{"Bleed", 1, "a"}, {"Bleed", -3, "a"}}, "Bleed", 1, -2},
    {"Max keeps the larger count", {{"Freeze", 3, "a"}, {"Freeze", 2, "a"}}, "Freeze", 1, 3},
    {"Max raises to a larger amount", {{"Freeze", 3, "a"}, {"Freeze", 5, "a"}}, "Freeze", 1, 5},
    {"Min keeps the smaller count", {{"Doomed", 5, "a"}, {"Doomed", 3, "a"}, {"Doomed", 8, "a"}}, "Doomed", 1, 3},
    {"Min to 0 removes", {{"Doomed", 5, "a"}, {"Doomed", 0, "a"}}, "Doomed", 0, 0},
    {"Replace leaves one new instance", {{"TransformBasicAttack", 2, "a"}, {"TransformBasicAttack", 4, "a"}},
     "TransformBasicAttack", 1, 4},
    {"Independent makes an instance each time", {{"StatusAfterXTurns", 2, "a"}, {"StatusAfterXTurns", 4, "a"}},
     "StatusAfterXTurns", 2, 2},
    {"AddPerSource keeps one instance per applier",
     {{"Taunted", 1, "a"}, {"Taunted", 2, "b"}, {"Taunted", 3, "a"}}, "Taunted", 2, 4},
    {"a separate application never stacks",
     {{"Bleed", 2, "a", true}, {"Bleed", 3, "a"}, {"Bleed", 1, "a"}}, "Bleed", 2, 2},
};

TEST(StatusApplicationByName, EachStackModeLandsAsItsNameSays) {
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(c.what);
        Battle t;
        for (const Step& s : c.steps) {
            Character* source = std::string(s.source) == "a" ? t.a : (std::string(s.source) == "b" ? t.b : nullptr);
            apply_status(s.name, t.b, s.amount, nullptr, source, nullptr, s.separate, true);
        }
        const int32_t id = class_id_of(c.status);
        EXPECT_EQ(instances_of(t.b, id), c.instances);
        if (c.instances > 0) {
            for (Component* comp : t.b->entity->components)
                if (comp && comp->type_id() == id && !comp->destroyed && !static_cast<Status*>(comp)->removed) {
                    EXPECT_EQ(static_cast<Status*>(comp)->stacks, c.first_count);
                    break;
                }
        }
    }
}

// Every name of the table lands through its own entry: a name with a class leaves an instance of
// that class, a name without one leaves nothing.
TEST(StatusApplicationByName, EveryNameOfTheTableLandsThroughItsOwnEntry) {
    test::WarningCapture warnings;
    Battle t;
    for (const StatusRow& row : kStatusRows) {
        SCOPED_TRACE(std::string(row.name));
        Character* target = t.add_character(std::string(row.name), {5, 3}, 2);
        const size_t before = target->entity->components.size();
        Status* s = apply_status(std::string(row.name), target, 1, nullptr, t.a, nullptr, false, false);
        if (row.stack_mode == StackMode::NoInstance) {
            EXPECT_EQ(s, nullptr);
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->type_name(), row.name);
            EXPECT_EQ(s->stacks, 1);
            EXPECT_GT(target->entity->components.size(), before);
        }
    }
    EXPECT_EQ(warnings.count_containing("NO STATUS NAMED"), 0u);
}

// With neither a hit nor an applier, as a passive's own data may apply them, every name lands or
// does nothing, without touching a hit or a source that is not there.
TEST(StatusApplicationByName, EveryNameLandsWithoutAHitOrAnApplier) {
    Battle t;
    for (const StatusRow& row : kStatusRows) {
        SCOPED_TRACE(std::string(row.name));
        Character* target = t.add_character(std::string(row.name), {5, 3}, 2);
        Status* s = apply_status(std::string(row.name), target, 2, nullptr, nullptr, nullptr, false, true);
        EXPECT_EQ(s != nullptr, row.stack_mode != StackMode::NoInstance);
    }
}

TEST(StatusApplicationByName, MaxLeavesTheSourceAloneWhenTheCountDoesNotRise) {
    Battle t;
    Status* first = apply_status("Freeze", t.b, 3, nullptr, t.a, nullptr, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(apply_status("Freeze", t.b, 2, nullptr, t.b, nullptr, false, false), first);
    EXPECT_EQ(first->get_source(), t.a);
    apply_status("Freeze", t.b, 6, nullptr, t.b, nullptr, false, false);
    EXPECT_EQ(first->get_source(), t.b);
}

TEST(StatusApplicationByName, NamesWithoutAClassLeaveNothingAndRunTheirEffect) {
    test::WarningCapture warnings;
    Battle t;
    const size_t components = t.b->entity->components.size();
    EXPECT_EQ(apply_status("AOEPuddle", t.b, 3, nullptr, t.a, nullptr, false, true), nullptr);
    EXPECT_EQ(t.b->entity->components.size(), components);
    EXPECT_EQ(apply_status("Shield", t.b, 4, nullptr, t.a, nullptr, false, true), nullptr);
    EXPECT_EQ(t.b->shield, 4);
    EXPECT_EQ(t.b->entity->components.size(), components);
    t.a->max_health = 20;
    apply_status("ApplyShieldToApplierBasedOnMaxHealth", t.a, 1, nullptr, t.b, nullptr, false, true);
    EXPECT_EQ(t.b->shield, 24);
    EXPECT_TRUE(warnings.texts.empty());

    EXPECT_EQ(apply_status("NoSuchStatus", t.b, 1, nullptr, t.a, nullptr, false, true), nullptr);
    EXPECT_EQ(warnings.count_containing("NO STATUS NAMED NoSuchStatus"), 1u);
}

// A sample of each kind of name without a class, applied by name through the one table: straight
// onto a character at 10 health of 20, and carried by a hit of 6 that the character receives. A
// hook-only name does nothing on its own and works through its hook on the hit; an instant name
// acts on the spot, from the hit as well.
struct KindCase {
    const char* name;
    ClasslessKind kind;
    int amount;
    // B's health, shield and coins after the direct application, and its health after the hit.
    int health_direct, shield_direct, coins_direct, health_after_hit;
};
const KindCase kKindCases[] = {
    {"BonusDamage", ClasslessKind::HookOnly, 3, 10, 0, 0, 1},
    {"CapDamage", ClasslessKind::HookOnly, 2, 10, 0, 0, 8},
    {"OverrideDamage", ClasslessKind::HookOnly, 1, 10, 0, 0, 9},
    {"GainCoins", ClasslessKind::Instant, 4, 10, 0, 4, 4},
    {"Shield", ClasslessKind::Instant, 4, 10, 4, 0, 8},
};

TEST(StatusApplicationByName, EachKindWithoutAClassDoesWhatItsKindSays) {
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classless_kind_of(c.name), c.kind);
        {
            Battle t;
            t.b->max_health = 20;
            t.b->health = 10;
            const size_t components = t.b->entity->components.size();
            EXPECT_EQ(apply_status(c.name, t.b, c.amount, nullptr, t.a, nullptr, false, true), nullptr);
            EXPECT_EQ(t.b->entity->components.size(), components);
            EXPECT_EQ(t.b->health, c.health_direct);
            EXPECT_EQ(t.b->shield, c.shield_direct);
            EXPECT_EQ(t.b->held_coins, c.coins_direct);
        }
        Battle t;
        t.b->max_health = 20;
        t.b->health = 10;
        DamageInstance hit;
        hit.amount = 6;
        hit.type = characters::damage_type::physical;
        hit.source = t.a->grid_object;
        hit.id = DamageInstance::NextID();
        hit.cant_miss = true;
        hit.can_backstab = false;
        hit.effects.push_back(
            DamageInstance::StatusApplication{characters::intern_status_name(c.name), c.amount, 1.0, &RukObject::shared_null});
        t.b->ReceiveDamage(hit);
        EXPECT_EQ(t.b->health, c.health_after_hit);
    }
}

struct InstantCase {
    const char* what;
    const char* name;
    int amount;
    // The data: a text value, or none.
    const char* text;
    int health, max_health;
    bool boss;
    // A hit carrying it, of this damage; none below 0.
    int hit_damage;
    // shield_after -1: not checked.
    int health_after, shield_after, coins_after, hit_damage_after;
    bool hit_crit_after;
};

const InstantCase kInstantCases[] = {
    {"coins", "GainCoins", 5, nullptr, 10, 10, false, -1, 10, 0, 5, -1, false},
    {"a heal", "HealthGain", 3, nullptr, 4, 10, false, -1, 7, 0, 0, -1, false},
    // The heal carries "OverHealToShield", whose effect is still to come: the shield is not checked.
    {"an overheal heals to the maximum", "HealAndOverhealToShield", 8, nullptr, 6, 10, false, -1, 10, -1, 0, -1, false},
    {"heal to the amount", "HealTo", 10, nullptr, 4, 20, false, -1, 10, 0, 0, -1, false},
    {"heal to never lowers", "HealTo", 10, nullptr, 12, 20, false, -1, 12, 0, 0, -1, false},
    {"heal to a share, rounded toward zero", "HealTo", 1, "50%", 2, 25, false, -1, 12, 0, 0, -1, false},
    {"instakill an ordinary target", "Instakill", 0, nullptr, 10, 10, false, 3, 10, 0, 0, 999, true},
    {"instakill a boss by a larger blow", "Instakill", 50, nullptr, 10, 10, true, 40, 10, 0, 0, 50, true},
    {"instakill leaves a boss to a smaller blow", "Instakill", 30, nullptr, 10, 10, true, 40, 10, 0, 0, 40, false},
};

TEST(StatusApplicationByName, InstantEffectsDoWhatTheirNamesSay) {
    for (const InstantCase& c : kInstantCases) {
        SCOPED_TRACE(c.what);
        Battle t;
        t.b->health = c.health;
        t.b->max_health = c.max_health;
        if (c.boss) t.b->kind = CharacterKind::boss;
        const RukObject data = c.text ? text_value(c.text) : RukObject();
        DamageInstance hit;
        hit.amount = c.hit_damage;
        EXPECT_EQ(apply_status(c.name, t.b, c.amount, c.text ? &data : nullptr, t.a, c.hit_damage >= 0 ? &hit : nullptr,
                               false, true),
                  nullptr);
        EXPECT_EQ(t.b->health, c.health_after);
        if (c.shield_after >= 0) { EXPECT_EQ(t.b->shield, c.shield_after); }
        EXPECT_EQ(t.b->held_coins, c.coins_after);
        if (c.hit_damage >= 0) {
            EXPECT_EQ(hit.amount, c.hit_damage_after);
            EXPECT_EQ(static_cast<bool>(hit.crit), c.hit_crit_after);
            EXPECT_EQ(static_cast<bool>(hit.piercing), c.hit_crit_after);
        }
    }
}

TEST(StatusApplicationByName, PermanentStatsPurgesRemovalAndRevival) {
    Battle t;
    const int32_t strength = t.b->stats[0], luck = t.b->stats[6];
    apply_status("PermanentStrength", t.b, 2, nullptr, t.a, nullptr, false, true);
    apply_status("PermanentLuck", t.b, -3, nullptr, t.a, nullptr, false, true);
    EXPECT_EQ(t.b->stats[0], strength + 2);
    EXPECT_EQ(t.b->stats[6], luck - 3);

    // Purge takes the purgeable buffs only, and each one adds the amount to the hit.
    apply_status("StrengthUp", t.b, 2, nullptr, t.a, nullptr, false, false);
    apply_status("DexterityUp", t.b, 1, nullptr, t.a, nullptr, false, false);
    apply_status("Bleed", t.b, 3, nullptr, t.a, nullptr, false, false);
    apply_status("CorpseCounter", t.b, 1, nullptr, t.a, nullptr, false, false);  // a buff no purge takes
    DamageInstance hit;
    hit.amount = 1;
    apply_status("Purge", t.b, 3, nullptr, t.a, &hit, false, true);
    EXPECT_EQ(hit.amount, 7);
    EXPECT_EQ(instances_of(t.b, class_id_of("StrengthUp")), 0);
    EXPECT_EQ(instances_of(t.b, class_id_of("Bleed")), 1);
    EXPECT_EQ(instances_of(t.b, class_id_of("CorpseCounter")), 1);
    apply_status("PurgeAll", t.b, 1, nullptr, t.a, nullptr, false, true);
    EXPECT_EQ(instances_of(t.b, class_id_of("Bleed")), 0);
    EXPECT_EQ(instances_of(t.b, class_id_of("CorpseCounter")), 1);

    // RemoveStatus by class name: "Status" takes every status.
    RukObject name = text_value("Status");
    apply_status("RemoveStatus", t.b, 1, &name, t.a, nullptr, false, true);
    EXPECT_EQ(instances_of(t.b, class_id_of("CorpseCounter")), 0);

    // Revive with "50%" of 7 rounds up to 4; a living target is left alone.
    RukObject half = text_value("50%");
    t.a->max_health = 7;
    t.a->health = 5;
    apply_status("Revive", t.a, 1, &half, t.b, nullptr, false, true);
    EXPECT_EQ(t.a->health, 5);
    t.a->dead = true;
    t.a->health = 0;
    apply_status("Revive", t.a, 1, &half, t.b, nullptr, false, true);
    EXPECT_FALSE(t.a->dead);
    EXPECT_EQ(t.a->health, 4);
}

TEST(StatusApplicationByName, SettersStunsAndDeathsFallWhereTheirNamesSay) {
    Battle t;
    RukObject text = text_value("25%");
    t.b->max_health = 10;
    t.b->health = 9;
    apply_status("SetHealth", t.b, 3, &text, t.a, nullptr, false, true);
    EXPECT_EQ(t.b->health, 2);
    apply_status("SetHealth", t.b, 0, nullptr, t.a, nullptr, false, true);
    EXPECT_EQ(t.b->health, 0);
    EXPECT_FALSE(t.b->dead) << "setting health is no hit";

    // The applier stuns itself, not the target.
    apply_status("SelfStun", t.b, 2, nullptr, t.a, nullptr, false, true);
    EXPECT_EQ(instances_of(t.a, class_id_of("Stun")), 1);
    EXPECT_EQ(instances_of(t.b, class_id_of("Stun")), 0);

    text = text_value("allies");
    apply_status("SetFaction", t.b, 1, &text, t.a, nullptr, false, true);
    EXPECT_EQ(t.b->faction, Faction::StrToFaction("allies"));
    EXPECT_EQ(t.b->native_faction, t.b->faction);

    t.b->health = 5;
    apply_status("SafeDie", t.b, 1, nullptr, t.a, nullptr, false, true);
    EXPECT_TRUE(t.b->dead);
    EXPECT_EQ(t.b->last_damage_source.get(), t.a->grid_object);
}

TEST(StatusApplicationByName, AStatusRefusedByADeadTargetIsNoSuccess) {
    Battle t;
    t.b->dead = true;
    EXPECT_EQ(apply_status("Bleed", t.b, 2, nullptr, t.a, nullptr, false, true), nullptr);
    EXPECT_EQ(instances_of(t.b, class_id_of("Bleed")), 0);
}

// Doubles every status its owner receives, as the amplifying passives do.
class AmplifyReceivedNegativeStatus
    : public DeriveComponentWithBoilerplate<AmplifyReceivedNegativeStatus, Passive, 264> {
public:
    void OnReceiveStatus(Character*, std::string&, int& amount, const RukObject*, DamageInstance*) override {
        amount *= 2;
        ++asked;
    }
    int asked = 0;
};

// Counts the statuses its owner gives.
class AmplifyNegativeStatus : public DeriveComponentWithBoilerplate<AmplifyNegativeStatus, Passive, 262> {
public:
    void OnApplyStatus(Character*, std::string&, int&, const RukObject*, DamageInstance*) override { ++asked; }
    int asked = 0;
};

TEST(StatusApplicationByName, AHitWithACharacterRunsTheRedirectStepAgainWithThatCharacter) {
    // Whoever applies it, the second pass asks the target's filters again, so a doubling passive
    // quadruples; the hit's character gives on both passes when it is the applier too.
    struct Case {
        const char* what;
        // "none": the source comes from the hit; "hitter": the hit's character is named; "other": a
        // third character applies what the hit carries.
        std::string source;
        int expected_stacks;
        int hitter_asked;
    };
    const Case cases[] = {
        {"source taken from the hit", "none", 8, 2},
        {"the hitter named as the source", "hitter", 8, 2},
        {"another applier than the hitter", "other", 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle t;
        Character* other = t.add_character("C", {3, 1}, 1);
        auto* doubler = t.scene->AddComponent<AmplifyReceivedNegativeStatus>(t.b->entity);
        doubler->init(1, nullptr, true);
        auto* giver = t.scene->AddComponent<AmplifyNegativeStatus>(t.a->entity);
        giver->init(1, nullptr, true);
        DamageInstance hit;
        hit.source = t.a->grid_object;
        Character* source = c.source == "hitter" ? t.a : (c.source == "other" ? other : nullptr);
        Status* s = apply_status("Bleed", t.b, 2, nullptr, source, &hit, false, true);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->stacks, c.expected_stacks);
        EXPECT_EQ(doubler->asked, 2);
        EXPECT_EQ(giver->asked, c.hitter_asked);
    }
}

}  // namespace

// The forced uses and the vaporizing statuses in the demo's alley, played through its turn
// controller: what they queue, in which order it plays, and whom they take off the field.
#include "game/rules/ai/Brains.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace {

RukObject ability_text(const char* name) {
    RukObject value;
    value.type = RukObject::Type::String;
    value.string_value = name;
    return value;
}

int foes_health(DemoBattle& b) {
    int total = 0;
    for (Character* c : b.characters())
        if (!c->cat && !c->dead) total += c->health;
    return total;
}

bool settled(DemoBattle& b) {
    if (!b.control->actions.empty()) return false;
    for (Character* c : b.characters())
        if (c->casting) return false;
    return true;
}

TEST(ForcedStatusesInTheAlley, AForcedUseWaitsForWhatIsQueuedThenPlaysTheBrainsAimNext) {
    std::unique_ptr<DemoBattle> battle = alley_with_brains();
    DemoBattle& b = *battle;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    ASSERT_NE(soot->brain, nullptr);
    std::vector<std::string> order;
    // As it stands in its turn: a cast's point to spend.
    soot->act_points = 1;
    b.control->QueueCallback([&] { order.push_back("queued before"); });
    const RukObject shot = ability_text("BasicShot");
    // The amount is no count of uses: one use is queued.
    EXPECT_EQ(apply_status("UseAbility", soot, 3, &shot, nullptr, nullptr, false, true), nullptr);
    ASSERT_EQ(b.control->actions.size(), 2u);
    EXPECT_EQ(b.control->actions.back().kind(), TurnActionKind::Callback);

    // A stunned or dead character is not made to act; a dead one may still be made to move.
    soot->flags.set(21);
    apply_status("UseAbility", soot, 1, &shot, nullptr, nullptr, false, true);
    apply_status("UseRandomSpell", soot, 1, nullptr, nullptr, nullptr, false, true);
    soot->flags.reset(21);
    soot->flags.set(20);
    apply_status("UseMoveAbilityWithAI", soot, 1, nullptr, nullptr, nullptr, false, true);
    soot->flags.reset(20);
    EXPECT_EQ(b.control->actions.size(), 2u);

    // The use is chosen when its callback runs, and played before what was queued after it.
    const int before = foes_health(b);
    b.control->actions[1].callback = [&, choose = b.control->actions[1].callback] {
        order.push_back("use chosen");
        choose();
    };
    b.control->QueueCallback([&] { order.push_back(foes_health(b) < before ? "after the shot" : "before the shot"); });
    ASSERT_TRUE(b.run_until([&] { return order.size() >= 3 && settled(b); }, 2000));
    EXPECT_EQ(order, (std::vector<std::string>{"queued before", "use chosen", "after the shot"}));
    EXPECT_LT(foes_health(b), before) << "Soot's forced shot hit nobody";
}

// A forced use whose character is gone by the time the turn controller reaches it plays nothing.
TEST(ForcedStatusesInTheAlley, AForcedUseOfACharacterGoneBeforeItsTurnPlaysNothing) {
    std::unique_ptr<DemoBattle> battle = alley_with_brains();
    DemoBattle& b = *battle;
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    soot->act_points = 1;
    const RukObject shot = ability_text("BasicShot");
    bool reached = false;
    apply_status("UseAbility", soot, 1, &shot, nullptr, nullptr, false, true);
    apply_status("ForceUseAbility", soot, 1, &shot, nullptr, nullptr, false, true);
    b.control->QueueCallback([&] { reached = true; });
    const int before = foes_health(b);
    soot->destroy_entity();
    ASSERT_TRUE(b.run_until([&] { return reached && settled(b); }, 2000));
    EXPECT_EQ(foes_health(b), before);
}

TEST(ForcedStatusesInTheAlley, OneUseWaitsPerCharacterForTheNonStackingForm) {
    std::unique_ptr<DemoBattle> battle = alley_with_brains();
    DemoBattle& b = *battle;
    Character* soot = b.find("Soot");
    Character* pickle = b.find("Pickle");
    ASSERT_NE(soot, nullptr);
    ASSERT_NE(pickle, nullptr);
    const RukObject shot = ability_text("BasicShot");
    for (int i = 0; i < 3; ++i) apply_status("UseAbility_NonStack", soot, 1, &shot, nullptr, nullptr, false, true);
    apply_status("UseAbility_NonStack", pickle, 1, &shot, nullptr, nullptr, false, true);
    EXPECT_EQ(b.control->actions.size(), 2u);
    ASSERT_TRUE(b.run_until([&] { return settled(b); }, 2000));
    apply_status("UseAbility_NonStack", soot, 1, &shot, nullptr, nullptr, false, true);
    EXPECT_EQ(b.control->actions.size(), 1u) << "after its use was chosen, a new one may wait";
}

// A non-stacking use of a name that makes no ability plays nothing and holds nothing up: what was
// queued after it runs, the turn that was running goes on, and the character may wait for a use
// again.
TEST(ForcedStatusesInTheAlley, ANonStackingUseOfNoAbilityPlaysNothingAndTheBattleGoesOn) {
    for (const char* name : {"None", "NoSuchAbility"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<DemoBattle> battle = alley_with_brains();
        DemoBattle& b = *battle;
        Character* soot = b.find("Soot");
        ASSERT_NE(soot, nullptr);
        ASSERT_TRUE(b.run_until([&] { return b.control->current_character != nullptr; }, 2000)) << "no turn began";
        Character* acting = b.control->current_character;
        const RukObject nothing = ability_text(name);
        int forced_by_soot = 0;
        b.services.before_action = [&](Character& c, const TurnAction& a) {
            if (&c == soot && a.kind() == TurnActionKind::UseAbility && a.plain.extra) ++forced_by_soot;
        };
        apply_status("UseAbility_NonStack", soot, 1, &nothing, nullptr, nullptr, false, true);
        ASSERT_EQ(b.control->actions.size(), 1u);
        bool reached = false;
        Character* acting_then = nullptr;
        size_t queued_then = 99;
        b.control->QueueCallback([&] {
            reached = true;
            acting_then = b.control->current_character;
            queued_then = b.control->actions.size();
        });
        ASSERT_TRUE(b.run_until([&] { return reached; }, 2000)) << "the queue stopped at the empty use";
        EXPECT_EQ(acting_then, acting) << "the turn that was running was neither ended nor skipped";
        EXPECT_EQ(queued_then, 0u) << "the empty use left nothing in the queue";
        EXPECT_EQ(forced_by_soot, 0);
        apply_status("UseAbility_NonStack", soot, 1, &nothing, nullptr, nullptr, false, true);
        EXPECT_EQ(b.control->actions.size(), 1u) << "once its use came, another may wait";
    }
}

TEST(ForcedStatusesInTheAlley, VaporizingTakesItsKindOfCharacterOffTheFieldAndUndoingGivesBackTheLastHit) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* soot = b.find("Soot");
    Character* crow = b.find("Crow(7,2)");
    Character* pigeon = b.find("Pigeon(6,3)");
    ASSERT_NE(soot, nullptr);
    ASSERT_NE(crow, nullptr);
    ASSERT_NE(pigeon, nullptr);

    // Only corpses, objects, dice and the cast's own aim are taken by the picky forms.
    for (const char* name : {"VaporizeCorpse", "VaporizeCorpseFlipAdvantage", "VaporizeInanimate", "VaporizeDice",
                             "VaporizeTarget"}) {
        apply_status(name, pigeon, 1, nullptr, soot, nullptr, false, true);
        EXPECT_FALSE(pigeon->dead) << name;
        EXPECT_FALSE(pigeon->grid_object->removed) << name;
    }

    // Undo: the last hit's health comes back once.
    pigeon->health -= 2;
    pigeon->last_damage_taken = 2;
    const int32_t hurt = pigeon->health;
    apply_status("UndoDamage", pigeon, 1, nullptr, soot, nullptr, false, true);
    EXPECT_EQ(pigeon->health, hurt + 2);
    EXPECT_EQ(pigeon->last_damage_taken, 0);
    apply_status("UndoDamage", pigeon, 1, nullptr, soot, nullptr, false, true);
    EXPECT_EQ(pigeon->health, hurt + 2);

    // Vaporize: slain by the source, popped and off the grid.
    apply_status("Vaporize", crow, 0, nullptr, soot, nullptr, false, true);
    EXPECT_TRUE(crow->dead);
    EXPECT_TRUE(crow->corpse_popped);
    EXPECT_TRUE(crow->grid_object->removed);
    EXPECT_EQ(crow->last_damage_source.get(), soot->grid_object);

    // A corpse with a destructible body is cleared; an indestructible one stays where it fell.
    pigeon->Die(true, nullptr, false);
    ASSERT_TRUE(pigeon->dead);
    pigeon->indestructible_corpse = true;
    pigeon->no_splatter = true;
    apply_status("VaporizeCorpse", pigeon, 1, nullptr, soot, nullptr, false, true);
    EXPECT_FALSE(pigeon->grid_object->removed);
    EXPECT_TRUE(pigeon->no_splatter);
    pigeon->indestructible_corpse = false;
    apply_status("VaporizeCorpse", pigeon, 1, nullptr, soot, nullptr, false, true);
    EXPECT_TRUE(pigeon->corpse_popped);
    EXPECT_TRUE(pigeon->grid_object->removed);
    EXPECT_TRUE(pigeon->no_splatter) << "the data's choice is kept after the pop";
}

TEST(ForcedStatusesInTheAlley, AnObjectAlreadyDeadPopsOnItsNextUpdate) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* raccoon = b.find("Raccoon(7,4)");
    ASSERT_NE(raccoon, nullptr);
    raccoon->inanimate = true;
    raccoon->indestructible_corpse = false;
    apply_status("VaporizeInanimate", raccoon, 1, nullptr, nullptr, nullptr, false, true);
    EXPECT_TRUE(raccoon->dead) << "a living object dies";
    EXPECT_FALSE(raccoon->corpse_popped) << "and keeps its corpse";
    apply_status("VaporizeInanimate", raccoon, 1, nullptr, nullptr, nullptr, false, true);
    EXPECT_FALSE(raccoon->corpse_popped);
    b.step();
    EXPECT_TRUE(raccoon->corpse_popped);
    EXPECT_TRUE(raccoon->grid_object->removed);
}

}  // namespace
}  // namespace brennic::demo_battle

namespace brennic::demo_battle {
namespace {

// A hit on a cell hands its statuses for the cell to the registry's tile hooks, once per cell:
// the demo's trap-laying ChangeTile turns the ground it lands on.
TEST(StatusTileHooksInTheAlley, AHitThatChangesTheTileTurnsTheGroundOfItsCellOnce) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    const iVec2D cell{3, 3};
    const TacticsTile* before = b.grid->tile_at(cell, TacticsLayer::Tiles);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(std::string(before->type_name()), "WaterTile");
    const RukObject data = RukObject::load_from_text("tile [WaterTile]");
    DamageInstance hit;
    hit.source = soot->grid_object;
    hit.target_cell = cell;
    hit.effects.push_back({"ChangeTile", 1, 1.0, &data});
    b.grid->damage_tile(hit, cell);
    const TacticsTile* after = b.grid->tile_at(cell, TacticsLayer::Tiles);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::string(after->type_name()), "WaterTile");

    // Without a source there is no grid to change: nothing happens.
    const iVec2D other{3, 1};
    const std::string kept = b.grid->tile_at(other, TacticsLayer::Tiles)->type_name();
    DamageInstance sourceless;
    sourceless.target_cell = other;
    sourceless.effects.push_back({"ChangeTile", 1, 1.0, &data});
    b.grid->damage_tile(sourceless, other);
    EXPECT_EQ(std::string(b.grid->tile_at(other, TacticsLayer::Tiles)->type_name()), kept);
}

// A chance to change the ground is tilted by its source's luck as every status chance is: a very
// lucky source changes every cell it hits at even odds, a very unlucky one none.
TEST(StatusTileHooksInTheAlley, ALuckySourceChangesTheGroundAtEvenOddsAndAnUnluckyOneDoesNot) {
    struct Case {
        double luck;
        int changed;
    };
    for (const Case c : {Case{20.0, 8}, Case{-20.0, 0}}) {
        SCOPED_TRACE(c.luck);
        DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
        Character* soot = b.find("Soot");
        ASSERT_NE(soot, nullptr);
        soot->luck_bonus = c.luck;
        const RukObject data = RukObject::load_from_text("tile [WaterTile]");
        int changed = 0;
        for (int32_t x = 2; x < 10; ++x) {
            const iVec2D cell{x, 7};
            ASSERT_NE(std::string(b.grid->tile_at(cell, TacticsLayer::Tiles)->type_name()), "WaterTile") << x;
            DamageInstance hit;
            hit.source = soot->grid_object;
            hit.target_cell = cell;
            hit.effects.push_back({"ChangeTile", 1, 0.5, &data});
            b.grid->damage_tile(hit, cell);
            if (std::string(b.grid->tile_at(cell, TacticsLayer::Tiles)->type_name()) == "WaterTile") ++changed;
        }
        EXPECT_EQ(changed, c.changed);
    }
}

// A current laid or kept by a tile change flows the way the hit went: a new current, one whose
// kind is the only one offered, one that refuses plain water, and the currents of an area.
TEST(StatusTileHooksInTheAlley, ACurrentTheTileChangeReachesFlowsAlongTheHit) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    const iVec2D cell{3, 3};
    const iVec2D beside{4, 3};
    ASSERT_NE(std::string(b.grid->tile_at(cell, TacticsLayer::Tiles)->type_name()), "WaterTile_Current");
    ASSERT_NE(std::string(b.grid->tile_at(beside, TacticsLayer::Tiles)->type_name()), "WaterTile_Current");
    struct Step {
        const char* data;
        iVec2D direction;
        bool same_tile;
    };
    const Step steps[] = {
        {"tile WaterTile_Current", {1, 0}, false},
        {"tile WaterTile_Current", {0, -1}, true},
        {"tile WaterTile", {-1, 0}, true},
        {"tile [WaterTile_Current] aoe 1", {0, 1}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.data);
        const TacticsTile* before = b.grid->tile_at(cell, TacticsLayer::Tiles);
        const RukObject data = RukObject::load_from_text(s.data);
        DamageInstance hit;
        hit.source = soot->grid_object;
        hit.target_cell = cell;
        hit.direction = s.direction;
        hit.effects.push_back({"ChangeTile", 1, 1.0, &data});
        b.grid->damage_tile(hit, cell);
        const TacticsTile* after = b.grid->tile_at(cell, TacticsLayer::Tiles);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(std::string(after->type_name()), "WaterTile_Current");
        EXPECT_EQ(after == before, s.same_tile);
        EXPECT_EQ(after->direction, s.direction);
    }
    const TacticsTile* side = b.grid->tile_at(beside, TacticsLayer::Tiles);
    EXPECT_EQ(std::string(side->type_name()), "WaterTile_Current");
    EXPECT_EQ(side->direction, (iVec2D{0, 1}));
}

}  // namespace
}  // namespace brennic::demo_battle

namespace brennic::demo_battle {
namespace {

int steps_between(Character* a, Character* b) {
    return std::abs(a->position().x - b->position().x) + std::abs(a->position().y - b->position().y);
}

// A forced move away from, or towards, the applier: the target's own move, when its turn
// controller reaches it, to the cell of its range farthest from or nearest to the applier.
TEST(ForcedStatusesInTheAlley, AForcedMoveGoesAwayFromOrTowardsTheApplier) {
    for (const bool away : {true, false}) {
        SCOPED_TRACE(away ? "away" : "towards");
        DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
        Character* soot = b.find("Soot");
        Character* pigeon = b.find("Pigeon(6,3)");
        ASSERT_NE(soot, nullptr);
        ASSERT_NE(pigeon, nullptr);
        const char* name = away ? "ForceMoveAway" : "ForceMoveTowards";
        soot->flags.set(20);
        apply_status(name, soot, 1, nullptr, pigeon, nullptr, false, true);
        soot->flags.reset(20);
        EXPECT_TRUE(b.control->actions.empty()) << "an immobile character is not moved";

        // As it stands in its turn: its move's points to spend.
        soot->move_points = 3;
        const int before = steps_between(soot, pigeon);
        apply_status(name, soot, 1, nullptr, pigeon, nullptr, false, true);
        ASSERT_EQ(b.control->actions.size(), 1u);
        ASSERT_TRUE(b.run_until([&] { return settled(b); }, 2000));
        if (away)
            EXPECT_GT(steps_between(soot, pigeon), before);
        else
            EXPECT_LT(steps_between(soot, pigeon), before);
    }
}

// A struck cell draws every non-ally in reach: each walks, when the turn controller reaches it, as
// near the cell as its move goes and turns to face it; the striker's side stays.
TEST(ForcedStatusesInTheAlley, NonAlliesInReachWalkTowardTheStruckCellAndFaceIt) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* soot = b.find("Soot");
    Character* pigeon = b.find("Pigeon(6,3)");
    ASSERT_NE(soot, nullptr);
    ASSERT_NE(pigeon, nullptr);
    pigeon->move_points = 3;
    const iVec2D cell = soot->position();
    const auto from_cell = [&] { return std::abs(pigeon->position().x - cell.x) + std::abs(pigeon->position().y - cell.y); };
    const int before = from_cell();
    DamageInstance d;
    d.source = soot->grid_object;
    d.id = DamageInstance::NextID();
    d.target_cell = cell;
    d.effects.push_back({"ForceMoveNonAlliesInRangeTowardsTile", 20, 1.0, &RukObject::shared_null});
    b.grid->damage_tile(d, cell);
    ASSERT_FALSE(b.control->actions.empty());
    ASSERT_TRUE(b.run_until([&] { return settled(b); }, 2000));
    EXPECT_LT(from_cell(), before);
    EXPECT_EQ(pigeon->facing, pigeon->GetFacingTowards(cell));
    EXPECT_EQ(soot->position(), cell);
}

}  // namespace
}  // namespace brennic::demo_battle

#include "engine/ComponentSystem/CallbackDelay.h"
#include "game/rules/battlefield/Projectile.h"

namespace brennic::demo_battle {
namespace {

// Hears what the missiles' hits carry (the class borrows a name and id of the class table).
class BirdRewards : public DeriveComponentWithBoilerplate<BirdRewards, Passive, class_id::BirdRewards> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override {
        if (speculative || damage.type != damage_type::spell) return;
        ++hits;
        amounts += damage.amount;
        if (damage.from_kinetic_spikes) ++marked;
        if (damage.HasEffect("VisualFXTile")) ++blasts;
    }
    int hits = 0, amounts = 0, marked = 0, blasts = 0;
};

// The waits of the delays not in `before`, by the cell each aims at, in the order they were made.
std::map<std::pair<int, int>, std::vector<double>> new_waits(Character* in, const std::set<const CallbackDelay*>& before) {
    std::map<std::pair<int, int>, std::vector<double>> out;
    ComponentListRef<CallbackDelay> delays = in->GetSceneComponents<CallbackDelay>();
    for (uint32_t i = 0; i < delays.size(); ++i)
        if (delays[i] && !delays[i]->destroyed && !before.count(delays[i]))
            out[{delays[i]->cell.x, delays[i]->cell.y}].push_back(delays[i]->remaining);
    return out;
}

std::set<const CallbackDelay*> delays_now(Character* in) {
    std::set<const CallbackDelay*> out;
    ComponentListRef<CallbackDelay> delays = in->GetSceneComponents<CallbackDelay>();
    for (uint32_t i = 0; i < delays.size(); ++i)
        if (delays[i] && !delays[i]->destroyed) out.insert(delays[i]);
    return out;
}

bool nothing_in_flight(Character* in) {
    return delays_now(in).empty() && in->GetSceneComponents<battlefield::Projectile>().size() == 0;
}

// Random magic missiles fly from the character they land on at random living enemies of their
// applier, a tenth of a second apart at one cell in one frame.
TEST(MagicMissilesInTheAlley, EachStackSendsAMissileAtALivingEnemyOfTheApplierStaggeredByCell) {
    struct Case {
        const char* what;
        const char* data;
        int per_hit;
        bool marked;
    };
    const Case cases[] = {
        {"small missiles", "", 1, false},
        {"full-size missiles of the spikes", "full_size true from_kinetic_spikes true", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The thread's stream draws the targets; earlier tests of the program leave it anywhere.
        random_seed(thread_random, 3);
        DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
        Character* soot = b.find("Soot");
        Character* marigold = b.find("Marigold");
        ASSERT_NE(soot, nullptr);
        ASSERT_NE(marigold, nullptr);
        ASSERT_TRUE(b.run_until([&] { return nothing_in_flight(soot); }, 600));
        std::vector<Character*> foes;
        for (Character* ch : b.characters())
            if (!ch->dead && soot->IsEnemy(ch, false)) foes.push_back(ch);
        ASSERT_GE(foes.size(), 2u);
        // Two foes are left standing: every missile flies at one of them.
        for (size_t i = 2; i < foes.size(); ++i) foes[i]->Die(true, nullptr, false);
        foes.resize(2);
        std::set<std::pair<int, int>> foe_cells;
        std::vector<BirdRewards*> witnesses;
        for (Character* foe : foes) {
            foe_cells.insert({foe->position().x, foe->position().y});
            witnesses.push_back(b.scene->AddComponent<BirdRewards>(foe->entity));
            witnesses.back()->init(1, nullptr, true);
            foe->mark_passives_dirty();
        }

        // Soot applies three to Marigold, who fires them; in the same frame, one more.
        const RukObject data = RukObject::load_from_text(c.data);
        std::set<const CallbackDelay*> before = delays_now(soot);
        EXPECT_EQ(apply_status("RandomMagicMissile", marigold, 2, &data, soot, nullptr, false, true), nullptr);
        EXPECT_EQ(apply_status("RandomMagicMissile", marigold, 1, &data, soot, nullptr, false, true), nullptr);
        std::map<std::pair<int, int>, std::vector<double>> waits = new_waits(soot, before);
        int missiles = 0;
        for (const auto& [cell, list] : waits) {
            EXPECT_TRUE(foe_cells.count(cell)) << "a missile aims at " << cell.first << "," << cell.second;
            std::vector<double> sorted = list;
            std::sort(sorted.begin(), sorted.end());
            for (size_t i = 0; i < sorted.size(); ++i) EXPECT_NEAR(sorted[i], 0.1 * double(i + 1), 1e-9);
            missiles += int(list.size());
        }
        EXPECT_EQ(missiles, 3);

        // They fly and land: three spell hits with the blast, marked when the data says so.
        ASSERT_TRUE(b.run_until([&] { return nothing_in_flight(soot); }, 2000));
        int hits = 0, amounts = 0;
        for (BirdRewards* w : witnesses) {
            hits += w->hits;
            amounts += w->amounts;
            EXPECT_EQ(w->marked, c.marked ? w->hits : 0);
            EXPECT_EQ(w->blasts, w->hits);
        }
        EXPECT_EQ(hits, 3);
        EXPECT_GE(amounts, 3 * c.per_hit);

        // A later frame starts again at a tenth of a second.
        before = delays_now(soot);
        apply_status("RandomMagicMissile", marigold, 1, &data, soot, nullptr, false, true);
        waits = new_waits(soot, before);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_NEAR(waits.begin()->second.front(), 0.1, 1e-9);
        ASSERT_TRUE(b.run_until([&] { return nothing_in_flight(soot); }, 2000));

        // Standing off the grid, nothing flies; with no living enemy, nothing either.
        const iVec2D stood = marigold->grid_object->cell;
        marigold->grid_object->cell = {-50, -50};
        before = delays_now(soot);
        apply_status("RandomMagicMissile", marigold, 2, &data, soot, nullptr, false, true);
        EXPECT_TRUE(new_waits(soot, before).empty());
        marigold->grid_object->cell = stood;
        for (Character* foe : foes) foe->Die(true, nullptr, false);
        before = delays_now(soot);
        apply_status("RandomMagicMissile", marigold, 2, &data, soot, nullptr, false, true);
        EXPECT_TRUE(new_waits(soot, before).empty());
    }
}

}  // namespace
}  // namespace brennic::demo_battle
