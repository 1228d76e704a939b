// The apply function of a status class: how every status lands on a character. Each status name
// of the registry expands to apply_status_as<ItsClass>; the registry's dispatch by name
// (apply_status) reaches it.
#pragma once

#include <algorithm>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Status.h"
#include "game/rules/passives/StatusApply.h"
#include "game/rules/passives/StatusRegistry.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace apply_detail {
inline Character* character_of(const TacticsObject* object) {
    return object && object->entity ? object->entity->GetComponent<Character>() : nullptr;
}

inline bool chain_holds(const Component* c, int32_t id) {
    const TypeIdChain* chain = c->type_id_chain();
    for (uint64_t i = 0; i < chain->count; ++i)
        if (chain->ids[i] == id) return true;
    return false;
}

// The instances a new application of T may meet: live, not removed, of T or a class derived from
// it, in the order of the entity's components.
template <class T, class F> Status* first_instance(Entity* entity, F&& matches) {
    for (Component* c : entity->components) {
        if (!c || c->destroyed || !chain_holds(c, T::kTypeId)) continue;
        auto* existing = static_cast<Status*>(c);
        // A removed status hears nothing any more: stacks given to it would be lost.
        if (existing->separate || existing->removed) continue;
        if (matches(existing)) return existing;
    }
    return nullptr;
}

// The redirect step every application by name starts with: the target's and the applier's
// passives may rename, rescale or cancel the status. The hit's own character, when it is not the
// applier already asked, then has its outgoing filters asked too. Answers false when the status
// was cancelled ("None").
inline bool run_redirect_hooks(Character* source, Character* damage_source, Character* target, std::string& name,
                               int& amount, const RukObject* data, DamageInstance* damage) {
    OnAppliedStatusCallback(source, target, name, amount, data, damage);
    if (damage_source && damage_source != source && name != "None")
        OnOutgoingStatusCallback(damage_source, target, name, amount, data, damage);
    return name != "None";
}
}  // namespace apply_detail

// Lands `amount` stacks of T on the target, from `source`, by the stack mode of T's name in the
// status registry. The answer is the status that now holds them, or null when nothing holds them:
// the hooks cancelled it, the target or its scene is going, or the new status refused its owner
// (dead, or immune to one of its elements) in its set-up.
template <class T>
Status* apply_status_as(Character* target, int amount, const RukObject* data, Character* source,
                        DamageInstance* damage, bool separate, bool run_hooks) {
    static constexpr size_t kRow = status_index_at_compile_time(T::kTypeName);
    static constexpr StackMode kMode = kRow < kStatusCount ? kStatusRows[kRow].stack_mode : StackMode::Add;
    static_assert(kMode != StackMode::NoInstance, "a status class never has the stack mode of a name without one");
    if (!target || !target->entity || !target->entity->scene || target->entity->scene->shutting_down) return nullptr;
    if (!data) data = &RukObject::shared_null;
    Character* damage_source = damage ? apply_detail::character_of(damage->source) : nullptr;
    if (!source) source = damage_source;
    if (run_hooks) {
        std::string name = T::kTypeName;
        if (!apply_detail::run_redirect_hooks(source, damage_source, target, name, amount, data, damage)) return nullptr;
        if (name != T::kTypeName) return apply_status(name, target, amount, data, source, damage, separate, false);
    }
    Entity* entity = target->entity;
    if (!separate) {
        if constexpr (kMode == StackMode::Add || kMode == StackMode::AddPerSource) {
            Status* existing = apply_detail::first_instance<T>(entity, [&](Status* s) {
                if constexpr (kMode == StackMode::Add) return true;
                // One instance per applier; an application without a live applier joins an
                // instance whose applier is unset or gone.
                Character* held = s->get_source();
                return source ? held == source : held == nullptr;
            });
            if (existing) {
                const int32_t before = existing->stacks;
                existing->stacks = saturated_stacks(before, amount);
                existing->set_source(source);
                // The hooks hear what the count really moved by, which saturation may have cut short.
                if (existing->stacks != before) existing->OnStacksAdded(existing->stacks - before);
                if (existing->stacks == 0) existing->Remove();
                return existing;
            }
        } else if constexpr (kMode == StackMode::Max || kMode == StackMode::Min) {
            if (Status* existing = apply_detail::first_instance<T>(entity, [](Status*) { return true; })) {
                existing->SetStacks(kMode == StackMode::Max ? std::max(existing->stacks, amount)
                                                            : std::min(existing->stacks, amount),
                                    source);
                return existing;
            }
        } else if constexpr (kMode == StackMode::Replace) {
            if (Status* existing = apply_detail::first_instance<T>(entity, [](Status*) { return true; }))
                existing->Remove();
        }
    }
    if (entity->being_destroyed) return nullptr;
    T* created = entity->scene->template AddComponent<T>(entity);
    if (!created) return nullptr;
    created->separate = separate;
    created->init(amount, data, source);
    return created->refused() ? nullptr : created;
}

}  // namespace brennic::passives
