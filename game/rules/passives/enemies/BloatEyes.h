// Floating eyes that move whenever anybody else casts a spell or ability of its own choice: one
// bounces diagonally across the field like a ball, turning off the edges and taking the direction
// of the blows it takes; the other hops toward the enemy who cast, or away from the ally who did.
// Each answers once until its owner is idle again, with the owner's ability that its data names.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

class BloatEyePassive : public DeriveComponentWithBoilerplate<BloatEyePassive, Passive, class_id::BloatEyePassive> {
public:
    void OnInit() override;
    void CharacterInAuraOnCastAbility(Character* caster, Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void late_update() override;
    void OnIdleUpkeep() override { once = false; }
    void step();
    iVec2D direction{1, 1};
    bool once = false;
};

class BloatEyePassive2 : public DeriveComponentWithBoilerplate<BloatEyePassive2, Passive, class_id::BloatEyePassive2> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraOnCastAbility(Character* caster, Ability* ability) override;
    void OnIdleUpkeep() override { once = false; }
    void hop(Character* caster);
    bool once = false;
};

}  // namespace brennic::passives
