/*
 * Bends what the owner's AI sees when it weighs targets. The two hit-list passives share note,
 * which gathers real blows and recognises repeat targets in previews; only the preview is then
 * spoiled. The distance passive scales previews too, while the charm passive answers through taunt
 * priority instead of damage.
 */
#include "game/rules/passives/minds/TargetPreferences.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/minds/MindStatuses.h"

namespace brennic::passives {

// True only for a repeat preview; a real blow answers false even on a known target, so the callers
// leave it as it is. A target struck twice is listed once.
template <class Self, int32_t Id> bool HitListPassive<Self, Id>::note(Character* target, bool speculative) {
    if (!target) return false;
    const bool known = std::any_of(struck.begin(), struck.end(), [&](const PooledHandle<Character>& h) { return h.get() == target; });
    if (!speculative && !known) struck.emplace_back(target);
    return speculative && known;
}

void PrioritizeHitDifferentTargets::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    if (!note(target, speculative) || !owner) return;
    damage.can_backstab = false;
    if (owner->IsAlly(target, false))
        damage.AddEffect("GenericDebuff", 1, 1.0, false);
    else if (owner->IsEnemy(target, false))
        damage.AddEffect("GenericBuff", 1, 1.0, false);
}

void AlwaysHitDifferentTargets::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    if (!note(target, speculative)) return;
    damage.type = 0;
    damage.amount = 0;
    damage.knockback = 0;
    damage.elements = {};
    damage.effects.resize(0);
    damage.pending_effects.resize(0);
}

void PrioritizeFarAwayTargets::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    if (!speculative || !owner || !target || !owner->grid_object || !target->grid_object) return;
    // Counts grid steps between the closest pair of cells: an owner on (0,0) and a target on (2,1)
    // and (3,1) give 3, so an amount of 4 previews as 12. If either has no cells, the amount
    // stays.
    int32_t nearest = INT32_MAX;
    for (iVec2D a : owner->grid_object->occupied_tiles(owner->position()))
        for (iVec2D b : target->grid_object->occupied_tiles(target->position()))
            nearest = std::min(nearest, std::abs(a.x - b.x) + std::abs(a.y - b.y));
    if (nearest != INT32_MAX) damage.amount *= nearest;
}

int AvoidDamagingCharmedEnemies::TauntPriority(Character* other) {
    if (!owner || !other || !other->entity) return 0;
    for (Component* c : other->entity->get_components_by_type(class_id::Charmed)) {
        auto* charm = static_cast<Charmed*>(c);
        if (!charm->removed && charm->get_source() == owner) return -1;
    }
    return 0;
}

}  // namespace brennic::passives
