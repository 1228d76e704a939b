/*
 * Keeps one live alpha in the scene: a new one removes the others as it starts, and the one left
 * marks its owner whenever base stats are worked out.
 */
#include "game/rules/passives/stats/AlphaCat.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/CountdownStatuses.h"
#include "game/rules/statuses/StatusRules.h"

namespace brennic::passives {

void AlphaCat::OnInit() {
    Status::OnInit();
    active_while_dead = true;
    ComponentListRef<AlphaCat> all = GetSceneComponents<AlphaCat>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        AlphaCat* other = all[i];
        // The scene's list may hold the new alpha itself, and ones already ending, which are
        // passed over.
        if (other && other != this && other->is_live() && !other->removed) other->Remove();
    }
}

void AlphaCat::ModifyBaseStats() {
    if (owner) owner->ability_state.is_alpha = true;
}

}  // namespace brennic::passives
