// The application of any status by its name: one entry per name of the registry, in its order.
// A name with a status class lands through apply_status_as<ItsClass>; a name without one runs the
// redirect step and then its instant effect, where that effect is built (kInstantEffects).
#include <algorithm>
#include <string>
#include <string_view>

#include "game/rules/characters/Character.h"
#include "game/rules/passives/AbilityReplacement.h"
#include "game/rules/passives/ApplyStatus.h"
#include "game/rules/passives/CatLookStatuses.h"
#include "game/rules/passives/BindingStatuses.h"
#include "game/rules/passives/CombatModifierStatuses.h"
#include "game/rules/passives/CorpseCounter.h"
#include "game/rules/passives/CoreFamilies.h"
#include "game/rules/passives/DamageOverTimeStatuses.h"
#include "game/rules/passives/DefensiveStatuses.h"
#include "game/rules/passives/ExhaustionStatuses.h"
#include "game/rules/passives/FreezeStatuses.h"
#include "game/rules/passives/MetronomeStatuses.h"
#include "game/rules/passives/MindStatuses.h"
#include "game/rules/passives/NextActionStatuses.h"
#include "game/rules/passives/PartnerPassives.h"
#include "game/rules/passives/PendingStatuses.h"
#include "game/rules/passives/StatusApply.h"
#include "game/rules/passives/TurnBlockingStatuses.h"

namespace brennic::passives {

namespace {

using ApplyFn = Status* (*)(Character*, int, const RukObject*, Character*, DamageInstance*, bool, bool);

// Per row of the registry, its class's apply function; null for a name without a status class.
constexpr ApplyFn kApply[] = {
#define QUILL_APPLY_Add(name) &apply_status_as<name>
#define QUILL_APPLY_Max(name) &apply_status_as<name>
#define QUILL_APPLY_Min(name) &apply_status_as<name>
#define QUILL_APPLY_Replace(name) &apply_status_as<name>
#define QUILL_APPLY_Independent(name) &apply_status_as<name>
#define QUILL_APPLY_AddPerSource(name) &apply_status_as<name>
#define QUILL_APPLY_NoInstance(name) nullptr
#define QUILL_STATUS(name, type, mode, ...) QUILL_APPLY_##mode(name),
#include "game/rules/passives/StatusTable.inc"
#undef QUILL_STATUS
#undef QUILL_APPLY_Add
#undef QUILL_APPLY_Max
#undef QUILL_APPLY_Min
#undef QUILL_APPLY_Replace
#undef QUILL_APPLY_Independent
#undef QUILL_APPLY_AddPerSource
#undef QUILL_APPLY_NoInstance
};
static_assert(std::size(kApply) == kStatusCount);

using InstantFn = void (*)(DamageInstance*, Character*, Character*, int, const RukObject&);

// Per row of the registry, its instant effect; null for a name whose effect is still to come and
// for a name with a class. Built once, so an application finds its effect by the row it already has.
struct InstantByRow {
    InstantFn run[kStatusCount] = {};
    InstantByRow() {
        for (std::span<const InstantEffect> effects : {instant_effects(), random_cast_effects(), ability_grant_effects()})
            for (const InstantEffect& e : effects)
                if (const StatusRow* row = find_status_row(e.name)) run[row - kStatusRows] = e.run;
    }
};

InstantFn instant_effect_of(const StatusRow& row) {
    static const InstantByRow by_row;
    return by_row.run[&row - kStatusRows];
}

Status* apply_without_instance(const StatusRow& row, Character* target, int amount, const RukObject* data,
                               Character* source, DamageInstance* damage, bool separate, bool run_hooks) {
    if (!target || !target->entity || !target->entity->scene || target->entity->scene->shutting_down) return nullptr;
    if (!data) data = &RukObject::shared_null;
    Character* damage_source = damage ? apply_detail::character_of(damage->source) : nullptr;
    if (!source) source = damage_source;
    if (run_hooks) {
        std::string name(row.name);
        if (!apply_detail::run_redirect_hooks(source, damage_source, target, name, amount, data, damage)) return nullptr;
        if (name != row.name) return apply_status(name, target, amount, data, source, damage, separate, false);
    }
    if (InstantFn run = instant_effect_of(row)) run(damage, target, source, amount, *data);
    return nullptr;
}

}  // namespace

Status* apply_status(const std::string& name, Character* target, int amount, const RukObject* data,
                     Character* source, DamageInstance* damage, bool separate, bool run_hooks) {
    const StatusRow* row = find_status_row(name);
    if (!row) {
        Logger::warning("NO STATUS NAMED " + name, "construction");
        return nullptr;
    }
    if (!data) data = &RukObject::shared_null;
    if (ApplyFn apply = kApply[row - kStatusRows]) return apply(target, amount, data, source, damage, separate, run_hooks);
    return apply_without_instance(*row, target, amount, data, source, damage, separate, run_hooks);
}

}  // namespace brennic::passives
