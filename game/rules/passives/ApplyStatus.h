// The apply function of a status class: how every status lands on a character. Each status name
// of the registry expands to apply_status_as<ItsClass>; the registry's dispatch by name
// (apply_status) reaches it.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Status.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Applies a status by name; installed by the status registry. Null until then, when a status
// that the redirect hooks renamed is reported and not applied.
inline Status* (*apply_status_by_name)(std::string name, Character* target, int amount, const RukObject* data,
                                       Character* source, DamageInstance* damage, bool separate,
                                       bool run_hooks) = nullptr;

namespace apply_detail {
inline Character* character_of(const TacticsObject* object) {
    return object && object->entity ? object->entity->GetComponent<Character>() : nullptr;
}
}  // namespace apply_detail

// Lands `amount` stacks of T on the target, from `source`. The answer is the status that now holds
// them, or null when nothing holds them: the hooks cancelled it, the target or its scene is going,
// or the new status refused its owner (dead, or immune to one of its elements) in its set-up.
template <class T>
Status* apply_status_as(Character* target, int amount, const RukObject* data, Character* source,
                        DamageInstance* damage, bool separate, bool run_hooks) {
    if (!target || !target->entity || !target->entity->scene || target->entity->scene->shutting_down) return nullptr;
    if (!data) data = &RukObject::shared_null;
    Character* damage_source = damage ? apply_detail::character_of(damage->source) : nullptr;
    if (!source) source = damage_source;
    if (run_hooks) {
        std::string name = T::kTypeName;
        OnAppliedStatusCallback(source, target, name, amount, data, damage);
        // A hit's own character hears it as the one applying it too, unless it already did.
        if (damage_source && damage_source != source && name != "None")
            OnAppliedStatusCallback(damage_source, target, name, amount, data, damage);
        if (name == "None") return nullptr;
        if (name != T::kTypeName) {
            if (!apply_status_by_name) {
                Logger::warning("NO STATUS NAMED " + name, "construction");
                return nullptr;
            }
            return apply_status_by_name(name, target, amount, data, source, damage, separate, false);
        }
    }
    if (!separate) {
        for (Component* c : target->entity->components) {
            if (!c || c->type_id() != T::kTypeId || c->destroyed) continue;
            auto* existing = static_cast<T*>(c);
            // A removed status hears nothing any more: stacks given to it would be lost.
            if (existing->separate || existing->removed) continue;
            const int32_t before = existing->stacks;
            existing->stacks = saturated_stacks(before, amount);
            existing->set_source(source);
            // The hooks hear what the count really moved by, which saturation may have cut short.
            if (existing->stacks != before) existing->OnStacksAdded(existing->stacks - before);
            if (existing->stacks == 0) existing->Remove();
            return existing;
        }
    }
    if (target->entity->being_destroyed) return nullptr;
    T* created = target->entity->scene->template AddComponent<T>(target->entity);
    if (!created) return nullptr;
    created->separate = separate;
    created->init(amount, data, source);
    return created->refused() ? nullptr : created;
}

}  // namespace brennic::passives
