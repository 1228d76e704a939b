// The application of any status by its name: one entry per name of the registry, in its order.
// A name with a status class lands through apply_status_as<ItsClass>; a name without one runs the
// redirect step and then its instant effect, where that effect is built (kInstantEffects).
#include <algorithm>
#include <string>
#include <string_view>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/ApplyStatus.h"
#include "game/rules/passives/CatLookStatuses.h"
#include "game/rules/passives/CorpseCounter.h"
#include "game/rules/passives/ExhaustionStatuses.h"
#include "game/rules/passives/PendingStatuses.h"
#include "game/rules/passives/StatusApply.h"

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

// --- Instant effects ----------------------------------------------------------------------------
// What a name without a status class does when it lands: (damage instance, target, source, amount
// after the redirect step, data). The data is never null here.

void shield(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    // A reviving heal's shield reaches a dead target too.
    const bool reviving = damage && damage->can_revive && damage->amount < 0;
    target->GainShield(amount, reviving);
}

void divine_shield(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->GainDivineShield(amount, false);
}

void shield_to_applier_by_max_health(DamageInstance*, Character* target, Character* source, int amount,
                                     const RukObject&) {
    if (!source) return;
    const int64_t gained = static_cast<int64_t>(amount) * std::max(0, target->max_health);
    source->GainShield(static_cast<int>(std::clamp<int64_t>(gained, INT32_MIN, INT32_MAX)), false);
}

void apply_passives(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // One passive per element of an object or array; a single value names one passive itself.
    if (data.type == RukObject::Type::Object || data.type == RukObject::Type::Array) {
        for (const RukObject& element : data.children) attach_passive(element.name, target, element, false);
    } else if (data.type != RukObject::Type::Null) {
        attach_passive(data.get_string_or(""), target, data, false);
    }
}

constexpr InstantEffect kInstantEffects[] = {
    {"ApplyPassives", &apply_passives},
    {"ApplyShieldToApplierBasedOnMaxHealth", &shield_to_applier_by_max_health},
    {"DivineShield", &divine_shield},
    {"Shield", &shield},
};

const InstantEffect* instant_effect_of(std::string_view name) {
    for (const InstantEffect& e : kInstantEffects)
        if (e.name == name) return &e;
    return nullptr;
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
    if (const InstantEffect* effect = instant_effect_of(row.name)) effect->run(damage, target, source, amount, *data);
    return nullptr;
}

}  // namespace

std::span<const InstantEffect> instant_effects() { return kInstantEffects; }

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
