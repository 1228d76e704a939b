/*
 * Makes an ability, gives its ownership to a character's list and later takes that same object out
 * again by pointer. The pointer handed back by lend_ability does not own the ability; the lender
 * keeps it only to use it and return it.
 */
#include "game/rules/passives/abilities/LentAbilities.h"

#include <memory>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"

namespace brennic::passives {

Ability* lend_ability(Character* owner, const std::string& name) {
    if (!owner || name.empty() || !character_makers().ability) return nullptr;
    std::unique_ptr<Ability> made(character_makers().ability(owner, name));
    if (!made) return nullptr;
    // Read before the move, which leaves `made` null.
    Ability* lent = made.get();
    owner->abilities.push_back(std::move(made));
    return lent;
}

void take_back_lent_ability(Character* owner, Ability*& lent) {
    if (owner && lent)
        for (auto it = owner->abilities.begin(); it != owner->abilities.end(); ++it)
            if (it->get() == lent) {
                // Released first, so that erasing the entry does not delete the ability that
                // RemoveAbility is handed next.
                it->release();
                owner->abilities.erase(it);
                owner->RemoveAbility(lent);
                break;
            }
    lent = nullptr;
}

}  // namespace brennic::passives
