// Passives that choose an ability by the moment: the basic attack that becomes another while that
// one can be cast, the tinkerer's basic attack that crafts while its weapon hand is empty and
// throws while it holds something, and a familiar's ability in a slot of its own.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: "ability", "condition_ability" (the ability itself): the basic attack is "ability" while
// the condition ability can be cast and has a target.
class ReplaceBasicAttackWhenCastable
    : public DeriveComponentWithBoilerplate<ReplaceBasicAttackWhenCastable, Passive, class_id::ReplaceBasicAttackWhenCastable> {
public:
    void OnInit() override;
    void OnRemove() override;
    void late_update() override;
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
    Ability* condition = nullptr;
    bool replacing = false;

private:
    bool castable() const;
};

// Data: "craft_ability", "throw_ability".
class TinkererBasicAttackSwitching
    : public DeriveComponentWithBoilerplate<TinkererBasicAttackSwitching, Passive, class_id::TinkererBasicAttackSwitching> {
public:
    void OnInit() override;
    void OnSpawnIn() override;
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
    bool spawned_in = false;
    std::string craft_ability, throw_ability;
};

// Data: "ability", "priority" (-1): a character not made from a cat gets the ability in an extra
// slot (of at most four); a cat's familiar gets it as its bonus ability instead.
class FamiliarBonusAbility
    : public DeriveComponentWithBoilerplate<FamiliarBonusAbility, Passive, class_id::FamiliarBonusAbility> {
public:
    void OnInit() override;
    void OverrideBonusAbility(std::string& bonus_ability) override;
    bool in_extra_slot = false;
};

}  // namespace brennic::passives
