// The apply function of a status class: how every status lands on a character. Each status name
// of the registry with a class lands as apply_status_as<ItsClass> would land it: the registry's
// dispatch by name (apply_status) runs the same body with the row's class.
#pragma once

#include <algorithm>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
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

// The instances a new application of a class may meet: live, not removed, of the class or one
// derived from it, in the order of the entity's components.
template <class F> Status* first_instance(Entity* entity, int32_t type_id, F&& matches) {
    for (Component* c : entity->components) {
        if (!c || c->destroyed || !chain_holds(c, type_id)) continue;
        auto* existing = static_cast<Status*>(c);
        // A removed status hears nothing any more: stacks given to it would be lost.
        if (existing->separate || existing->removed) continue;
        if (matches(existing)) return existing;
    }
    return nullptr;
}

// The redirect step every application by name starts with: the target's and the applier's
// passives may rename, rescale or cancel the status. A hit with a character of its own then has
// the whole step run again with that character as the applier, also when it is the applier just
// asked: a filter that scales the amount scales it once per pass. Answers false when the status
// was cancelled ("None").
// Whether any of the three holds a passive that may redirect: most applications meet none, and
// skip the walks and the copy of the name.
inline bool may_redirect(Character* source, Character* damage_source, Character* target) {
    return (target && target->may_filter_received_statuses()) || (source && source->may_filter_applied_statuses()) ||
           (damage_source && damage_source->may_filter_applied_statuses());
}

inline bool run_redirect_hooks(Character* source, Character* damage_source, Character* target, std::string& name,
                               int& amount, const RukObject* data, DamageInstance* damage) {
    const auto cancelled = [&] { return name.size() == 4 && name == std::string_view("None"); };
    OnAppliedStatusCallback(source, target, name, amount, data, damage);
    if (damage_source && !cancelled()) OnAppliedStatusCallback(damage_source, target, name, amount, data, damage);
    return !cancelled();
}
}  // namespace apply_detail

namespace apply_detail {
using CreateFn = Status* (*)(Entity*);
template <class T> Status* create_in(Entity* entity) { return entity->scene->template AddComponent<T>(entity); }

// What the one body of a status class's application needs of the class: its name, its stack mode,
// its class id and its factory.
struct StatusClassInfo {
    std::string_view name;
    StackMode mode;
    int32_t type_id;
    CreateFn create;
};

// The one body of every status class's application, out of line, so applying by name and applying
// the class directly run the same code.
Status* apply_class(const StatusClassInfo& of, Character* target, int amount, const RukObject* data, Character* source,
                    DamageInstance* damage, bool separate, bool run_hooks);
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
    static constexpr apply_detail::StatusClassInfo kClass{T::kTypeName, kMode, T::kTypeId, &apply_detail::create_in<T>};
    return apply_detail::apply_class(kClass, target, amount, data, source, damage, separate, run_hooks);
}

}  // namespace brennic::passives
