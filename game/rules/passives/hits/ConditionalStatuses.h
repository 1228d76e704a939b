// The conditional hit effects and their combinators. A conditional ("Conditional_Enemy" and its
// kin) is one test of the hit, its target and its source: when the test holds, the status
// applications written in its data join the same hit and land with the hit's other effects; when
// it fails nothing joins. The hit's branch_taken remembers whether the last conditional held, so
// an "Else" right after it adds its own entries only when it did not.
//
// Every conditional is one row of a table (its name, its test and the keys of its data that are
// options rather than statuses) run by one routine; the registry binds each row's hook by name.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "game/rules/passives/PassiveTypes.h"
#include "game/rules/statuses/StatusRegistry.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// What a test sees of one hit.
struct ConditionHit {
    DamageInstance& damage;
    Character* target;
    // The character of the hit's source object; null without one.
    Character* source;
    const RukObject* data;
    bool speculative;
};

struct ConditionRule {
    std::string_view name;
    bool (*holds)(const ConditionHit&);
    // Keys of the data that the test reads: they are options, not statuses to add.
    std::array<std::string_view, 3> options{};
    // A test that fails leaves the flag as the entry before it left it, instead of clearing it.
    bool keeps_flag_on_failure = false;
};

// Every conditional built, in byte order of the names.
std::span<const ConditionRule> condition_rules();

// The hook that serves the rule of each conditional, by name, for the registry.
struct ConditionalHookBinding {
    std::string_view name;
    StatusDamageInstanceHook hook;
};
std::span<const ConditionalHookBinding> conditional_hooks();

// Adds the entries of data (each child of an object or array, a single value as one entry, null
// none) to the hit, decoded as status applications with the evaluators of the hit's ability; a
// key of skipped is passed over. The same walk serves the conditionals and the combinators.
void append_status_entries(DamageInstance& damage, const RukObject* data, std::span<const std::string_view> skipped,
                           std::string_view owner);

// Adds its entries only when the conditional before it did not hold; then marks the branch
// taken, so a second Else right after it adds nothing.
struct Else {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// Adds every entry of its data to the hit.
struct StatusGroup {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// Adds every entry of its data (but "stacks") once per stack.
struct ApplyMultipleTimes {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// Adds all its entries (but "chance") or none, by one roll of its "chance" against the source's
// luck over the target's; a prediction adds none.
struct ChanceGroup {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// Adds one entry of its data drawn at random.
struct RandomStatusFromPool {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

}  // namespace brennic::passives
