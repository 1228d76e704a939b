// The area spell: the caster plays its cast animation (or sends a projectile), and at the moment
// of impact every cell of the hit list receives the ability's damage with its own particle and
// delay.
#pragma once

#include "game/rules/abilities/Ability.h"

namespace brennic::abilities {

class AOESpellAbility : public Ability {
public:
    AOESpellAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    std::function<void(int64_t)> construct_on_projectile_hit_callback(iVec2D origin, iVec2D target, iVec2D facing) override;

    // The cast animation's name as OnTrigger chooses it.
    std::string cast_animation() const;
};

}  // namespace brennic::abilities
