// The lists of statuses that combinators, conditionals and the statuses that hand statuses on
// carry in their data: which evaluators read the entries' formulas, and the one shape of that
// data that must not be walked at all.
#pragma once

#include <string_view>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/PassiveTypes.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// A single value instead of an object or array is walked as one entry under the status's own
// name, so the status would add or apply itself again and again. True for that data, after a
// warning naming the status and the value; the caller then adds and applies nothing.
bool names_only_itself(const RukObject& data, std::string_view status);

struct EntryEvaluators {
    characters::DamageInstance::IntEval ints;
    characters::DamageInstance::DoubleEval doubles;
};

// The hit's ability reads the entries' formulas; without one, the fallback character does (at
// level 0); without either, none, so the decoder reads plain numbers with its own defaults.
EntryEvaluators entry_evaluators(const characters::DamageInstance* damage, characters::Character* fallback);

// An entry of the list decoded with those evaluators.
characters::DamageInstance::StatusApplication decode_entry(const RukObject& entry, const EntryEvaluators& by);

}  // namespace brennic::passives
