/*
 * Rolls once per group of stacked passives, as the battle starts, for a random mutation of the
 * owner's cat.
 */
#include "game/rules/passives/triggers/RandomMutationOnBattleStart.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void RandomMutationOnBattleStart::OnBattleStart() {
    // Only the first passive of the group goes on; otherwise each copy would roll the whole summed
    // chance again.
    if (!owner || !owner->cat || !IsFirstWithStackKey("")) return;
    double chance = 0.0;
    // An entry without "chance" adds 0.01, so two such passives beside one of 0.05 give a single
    // roll at 0.07.
    for (Passive* p : GetAllWithStackKey("", false)) chance += p->data->child("chance").get_percent_or(0.01);
    if (!random_chance_luck(chance, owner->luck_bonus, thread_random)) return;
    ShowTextPopup("COMBAT_POPUP_MUTATED");
    owner->cat->MutateRandomPiece(false, "none", {});
}

}  // namespace brennic::passives
