// An ability leaving its owner's slots with its running state (charge, uses, X) and coming back:
// the bonus passives it granted are parked on the entity rather than removed, so their own
// state survives too, and nothing hears them while the ability is away.
#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"

namespace brennic::abilities {

namespace {

int64_t placement_running_turn(const Character* owner) {
    if (!owner || !owner->entity) return -1;
    const TurnControl* control = owner->entity->FindSceneComponent<TurnControl>();
    return control ? control->running_turn_id : -1;
}

template <class F> void placement_for_companions(Ability& a, F&& fn) {
    if (a.ai_ability && a.ai_ability != &a) fn(*a.ai_ability);
    if (a.chain_ability) fn(*a.chain_ability);
    if (a.sub_ability) fn(*a.sub_ability);
}

}  // namespace

void Ability::Detach() {
    placement_for_companions(*this, [](Ability& c) { c.Detach(); });
    for (const PooledHandle<Passive>& h : bonus_passives) {
        Passive* p = h.get();
        if (!p || !p->is_live() || !p->entity) continue;
        Entity* e = p->entity;
        p->disable();
        e->remove_component(p);
        e->other_components.push_back(p);
        if (e->scene) e->scene->mark_entity_types_dirty(e);
    }
    if (owner) owner->mark_passives_dirty();
    slot_code = GetSlotInfo().slot;
    detached_turn = placement_running_turn(owner);
}

void Ability::Reattach() {
    placement_for_companions(*this, [](Ability& c) { c.Reattach(); });
    for (const PooledHandle<Passive>& h : bonus_passives) {
        Passive* p = h.get();
        if (!p || p->destroyed || !p->entity) continue;
        Entity* e = p->entity;
        const bool parked = std::find(e->other_components.begin(), e->other_components.end(), p) != e->other_components.end();
        if (!parked) continue;
        e->remove_component(p);
        e->add_component(p);
        p->enable();
        if (e->scene) e->scene->mark_entity_types_dirty(e);
    }
    if (owner) owner->mark_passives_dirty();
    if (placement_running_turn(owner) != detached_turn) {
        if (!cost_info.requires_reload) ++charge_counter;
        casts_this_turn = 0;
    }
    detached_turn = -1;
}

}  // namespace brennic::abilities
