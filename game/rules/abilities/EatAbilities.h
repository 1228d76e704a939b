// Swallowing: TeleportEatAbility vanishes, reappears on the aimed cell, swallows whom it finds
// under its footprint there and hits it; MeleeEatAbility eats a character in its hit cells and
// hits it; DamageConsumedCharactersAbility hits every character its caster holds swallowed. The
// state of being swallowed comes from the statuses of the hit; these abilities pick the victim,
// move it and deliver the hits. The victim is held by handle: one destroyed meanwhile is skipped.
#pragma once

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::abilities {

// The victim among the characters on `cells`: the highest priority of the definition's
// corpse_priority, ally_priority and enemy_priority (never below -1), drawn uniformly among equals.
Character* find_eat_victim(Ability& eater, const std::vector<iVec2D>& cells);

class TeleportEatAbility : public Ability {
public:
    using Ability::Ability;
    void OnTrigger() override;
    void FinishPendingEffect() override;
    Character* FindVictim();

    bool finished = false;
    iVec2D start_cell{0, 0};
    iVec2D victim_cell{0, 0};
    PooledHandle<Character> victim;

private:
    void vanish_and_swallow();
    void reappear_and_hit();
};

class MeleeEatAbility : public Ability {
public:
    using Ability::Ability;
    void OnTrigger() override;
    Character* FindVictim();

    PooledHandle<Character> victim;
    std::string eat_animation;
};

class DamageConsumedCharactersAbility : public Ability {
public:
    using Ability::Ability;
    void OnTrigger() override;
};

}  // namespace brennic::abilities
