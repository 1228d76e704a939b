/*
 * Turns a hit into a delayed set of statuses on the owner: the damage hook only arms a flag, and
 * late_update spends it on the first frame the owner is at rest.
 */
#include "game/rules/passives/reactions/EscapeSequence.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void EscapeSequence::OnAppliedStatuses(DamageInstance& damage) {
    // Hits that deal nothing do not arm it, and several hits before the owner rests still give one
    // application.
    if (damage.amount > 0 && !blocked) pending = true;
}

void EscapeSequence::late_update() {
    if (removed || !owner) return;
    const characters::DisplacementManager* displacement = owner->FindSceneComponent<characters::DisplacementManager>();
    const bool displaced = displacement && displacement->IsBeingDisplaced(owner);
    // Must come before the early return below, or the block would outlast the displacement
    // whenever nothing is pending.
    if (!displaced) blocked = false;
    if (!pending || displaced || owner->casting || !owner->grid_object) return;
    const TacticsGrid* g = grid();
    if (!g || !g->in_bounds(owner->position())) return;
    const KnockbackManager* knockback = owner->FindSceneComponent<KnockbackManager>();
    if (knockback && knockback->IsKnockedBack(owner->grid_object, true)) return;
    const RukObject* listed = data && data->child("statuses").exists() ? &data->child("statuses") : data;
    // Both flags change before the statuses are applied, so damage they deal on the spot cannot
    // arm it again.
    pending = false;
    blocked = true;
    ApplyStatusList(listed, owner, nullptr, 1, owner, 0);
}

}  // namespace brennic::passives
