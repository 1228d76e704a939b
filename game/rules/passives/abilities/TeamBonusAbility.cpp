/*
 * Registers itself globally, so characters are reached wherever they stand, and answers the bonus
 * ability query for player cats with the ability the data names.
 */
#include "game/rules/passives/abilities/TeamBonusAbility.h"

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

void TeamBonusAbility::OnInit() {
    Status::OnInit();
    refreshes_item_effects = true;
    RegisterGlobal();
    priority = -2;
}

void TeamBonusAbility::CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) {
    // Data that holds no string hands the incoming name back, so the cat keeps the bonus ability
    // it had.
    if (in_aura && in_aura->IsPlayerCatWithData()) bonus_ability = data->get_string_or(bonus_ability);
}

}  // namespace brennic::passives
