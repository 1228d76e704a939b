#include "game/rules/battlefield/DetatchedCombatEffect.h"

#include "engine/ComponentSystem/ComponentLookup.h"

namespace brennic::battlefield {

void DetatchedCombatEffect::finish() {
    // Moved out first: the callback may destroy this effect or start another hit.
    std::function<void(int64_t)> done = std::move(on_complete);
    on_complete = nullptr;
    if (done) done(damage_id);
}

namespace {

// Whether a live detached effect of the scene answers `holds`. The snapshot of the list is held
// while it is read, so a refresh of the scene's list during the loop leaves it alone.
template <class Holds>
bool any_detached_effect_holds(Scene& scene, Holds holds) {
    ComponentTypeList* list = scene.type_list(DetatchedCombatEffect::kTypeId);
    if (!list) return false;
    ++list->refcount;
    ComponentListRef<DetatchedCombatEffect> effects(list);
    for (uint32_t i = 0; i < effects.size(); ++i) {
        DetatchedCombatEffect* e = effects[i];
        if (e && !e->destroyed && holds(*e)) return true;
    }
    return false;
}

}  // namespace

bool detached_effects_hold_turn(Scene& scene) {
    return any_detached_effect_holds(scene, [](DetatchedCombatEffect& e) { return !e.lets_turn_proceed(); });
}

bool detached_effects_hold_owner(Scene& scene, TacticsObject* owner) {
    if (!owner) return false;
    return any_detached_effect_holds(
        scene, [owner](DetatchedCombatEffect& e) { return e.source == owner && !e.done_with_owner(owner); });
}

}  // namespace brennic::battlefield
