/*
 * Guards and decodes the status lists carried in data: the guard turns away a lone value,
 * entry_evaluators picks who reads the formulas, and decode_entry hands that pair to the damage
 * instance's own decoder.
 */
#include "game/rules/statuses/StatusEntryLists.h"

#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

bool names_only_itself(const RukObject& data, std::string_view status) {
    // Containers and Null pass, and so does a single value under another name; for the status
    // "Burn", `Burn: 3` is caught but `Chill: 3` is not.
    if (data.is_container() || data.type == RukObject::Type::Null || data.name != status) return false;
    Logger::warning(std::string(status) + ": its data is one value (" + data.get_string_or("") +
                        "), not a list of statuses; nothing is added or applied",
                    "construction");
    return true;
}

EntryEvaluators entry_evaluators(const characters::DamageInstance* damage, characters::Character* fallback) {
    EntryEvaluators by;
    // The hit's ability wins even when a fallback is given. The fallback's lambdas hold its bare
    // pointer, so they must not be called after that character is gone.
    if (damage && damage->ability) {
        by.ints = damage->ability->eval_lambda();
        by.doubles = damage->ability->deval_lambda();
    } else if (fallback) {
        by.ints = [fallback](const RukObject& v, int d, bool quiet) { return fallback->deval_int(v, d, 0, 0, 0, 0, quiet); };
        by.doubles = [fallback](const RukObject& v, double d, bool quiet) { return fallback->deval(v, d, 0, 0, 0, 0, quiet); };
    }
    return by;
}

characters::DamageInstance::StatusApplication decode_entry(const RukObject& entry, const EntryEvaluators& by) {
    return characters::DamageInstance::DecodeStatusApplication(entry, nullptr, by.ints, by.doubles);
}

}  // namespace brennic::passives
