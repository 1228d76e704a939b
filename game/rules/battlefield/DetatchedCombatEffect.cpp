#include "game/rules/battlefield/DetatchedCombatEffect.h"

#include "engine/ComponentSystem/ComponentLookup.h"

namespace brennic::battlefield {

void DetatchedCombatEffect::finish() {
    // Moved out first: the callback may destroy this effect or start another hit.
    std::function<void(int64_t)> done = std::move(on_complete);
    on_complete = nullptr;
    if (done) done(damage_id);
}

bool detached_effects_hold_turn(Scene& scene) {
    ComponentTypeList* list = scene.type_list(DetatchedCombatEffect::kTypeId);
    if (!list) return false;
    ++list->refcount;
    ComponentListRef<DetatchedCombatEffect> effects(list);
    for (uint32_t i = 0; i < effects.size(); ++i) {
        DetatchedCombatEffect* e = effects[i];
        if (e && !e->destroyed && !e->lets_turn_proceed()) return true;
    }
    return false;
}

bool detached_effects_hold_owner(Scene& scene, TacticsObject* owner) {
    if (!owner) return false;
    ComponentTypeList* list = scene.type_list(DetatchedCombatEffect::kTypeId);
    if (!list) return false;
    ++list->refcount;
    ComponentListRef<DetatchedCombatEffect> effects(list);
    for (uint32_t i = 0; i < effects.size(); ++i) {
        DetatchedCombatEffect* e = effects[i];
        if (e && !e->destroyed && e->source == owner && !e->done_with_owner(owner)) return true;
    }
    return false;
}

}  // namespace brennic::battlefield
