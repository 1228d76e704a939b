/*
 * Answers an enemy's ability aimed at the owner by queuing a swap with one of the owner's decoys.
 * The swap ability is lent to the owner in OnInit, kept in swap_ability for the decision hook to
 * use, and taken back in OnRemove. The hook leaves the enemy's action as it is and only adds one
 * of the owner's to the turn queue.
 */
#include "game/rules/passives/abilities/DecoySwapper.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/abilities/LentAbilities.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace decoy_rules {

constexpr int kImmobileFlag = 20;
constexpr int kStunnedFlag = 21;

}  // namespace decoy_rules

// --- The decoy swapper ----------------------------------------------------------------------------

void DecoySwapper::OnInit() {
    Status::OnInit();
    swap_ability = lend_ability(owner, "DecoySwap");
}

void DecoySwapper::OnRemove() { take_back_lent_ability(owner, swap_ability); }

void DecoySwapper::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    Character* o = owner;
    // An owner with either flag set does not swap.
    if (!o || removed || o->has_flag(decoy_rules::kImmobileFlag) || o->has_flag(decoy_rules::kStunnedFlag)) return;
    if (action.kind() != TurnActionKind::UseAbility || !decider || decider == o || !o->IsEnemy(decider, false)) return;
    if (!swap_ability || !ActionHitsOwner(action)) return;
    TacticsGrid* g = grid();
    std::vector<iVec2D> decoys;
    for (Character* c : battlefield::scene_characters(*o)) {
        // Only living decoys that this owner spawned count, so another character's decoys are not
        // used.
        if (!c || c->destroyed || c->dead || c->spawner.get() != o) continue;
        if (std::find(c->tags.begin(), c->tags.end(), "decoy") == c->tags.end()) continue;
        // Without a grid no cell is collected, and the hook ends at the empty check below.
        if (g && !c->off_grid() && g->in_bounds(c->position())) decoys.push_back(c->position());
    }
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    // This must come before the random pick, which has no valid index in an empty list.
    if (decoys.empty() || !control) return;
    const iVec2D cell = decoys[static_cast<size_t>(random_index(static_cast<int>(decoys.size()), thread_random))];
    TurnAction swap = TurnAction::use_ability(swap_ability, cell, o->GetFacingTowards(cell), o);
    swap.plain.extra = true;
    // Put at the front, so that the swap does not wait behind actions already queued.
    control->QueueActionFront(std::move(swap));
}

}  // namespace brennic::passives
