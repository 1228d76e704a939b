/*
 * Changes the owner's straight shots each time one is refreshed, by setting fields on the ability;
 * abilities of other classes pass through untouched.
 */
#include "game/rules/passives/damage/TempPenetrate.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/StraightShotRanged.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void TempPenetrate::OnRefreshAbility(Ability* ability) {
    if (!dynamic_cast<abilities::StraightShotRanged*>(ability)) return;
    // Clears this one bit only, so the other restrictions on the area stay as the ability had
    // them.
    ability->target_info.aoe_restrictions &= ~abilities::ar::must_have_line_of_sight;
    ability->damage_instance.piercing = true;
    ability->target_info.upgrade_straight_shot_to_piercing = true;
}

}  // namespace brennic::passives
