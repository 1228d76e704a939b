// Passives and statuses that change which abilities their owner has: a basic move or attack in
// place of the owner's own, and the spell-copy status. They act through the owner's rebuild of its
// abilities, which each of them asks for once it is set up and again when it goes.
#pragma once

#include <string>
#include <vector>

#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// The data as text names the ability that takes the slot.
template <class Derived, class Base, int32_t Id, bool Move>
class BasicAbilityReplacer : public DeriveComponentWithBoilerplate<Derived, Base, Id> {
public:
    void OnInit() override { this->refreshes_item_effects = true; }
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override {
        // Without a name the slot keeps its ability: an empty name would leave the owner without one.
        const std::string name = this->data ? this->data->get_string_or("") : std::string();
        if (name.empty()) return;
        (Move ? basic_move : basic_attack) = name;
    }
};

class ReplaceBasicMove : public BasicAbilityReplacer<ReplaceBasicMove, Passive, class_id::ReplaceBasicMove, true> {};
class ReplaceBasicAttack : public BasicAbilityReplacer<ReplaceBasicAttack, Passive, class_id::ReplaceBasicAttack, false> {};
// A mutation's replacement runs before the others of the default priority, so that one from an
// item or another source wins over it whatever the order they came in.
class ReplaceBasicMove_Mutation
    : public DeriveComponentWithBoilerplate<ReplaceBasicMove_Mutation, ReplaceBasicMove, class_id::ReplaceBasicMove_Mutation> {
public:
    void OnInit() override;
};
class ReplaceBasicAttack_Mutation
    : public DeriveComponentWithBoilerplate<ReplaceBasicAttack_Mutation, ReplaceBasicAttack, class_id::ReplaceBasicAttack_Mutation> {
public:
    void OnInit() override;
};

// The status forms sort after plain passives and so win over them; they stop with their owner's
// death and do not vanish when applied to a dead owner.
template <class Derived, int32_t Id, bool Move>
class BasicAbilityTransform : public BasicAbilityReplacer<Derived, Status, Id, Move> {
public:
    void OnInit() override {
        this->refreshes_item_effects = true;
        this->priority = 1;
        this->active_while_dead = false;
        this->removed_on_death = false;
    }
};
class TransformBasicMove : public BasicAbilityTransform<TransformBasicMove, class_id::TransformBasicMove, true> {};
class TransformBasicAttack : public BasicAbilityTransform<TransformBasicAttack, class_id::TransformBasicAttack, false> {};

// Data: "slot" (0), "ability": the owner's spell in that slot is the ability, from the owner's next
// rebuild of its abilities on.
class ReplaceSpell : public DeriveComponentWithBoilerplate<ReplaceSpell, Passive, class_id::ReplaceSpell> {
public:
    void OverrideSpells(std::vector<std::string>& spells) override;
};

// Data: "ability", "priority" (-1): the owner's bonus ability, even while it is down; of two, the
// one of the higher priority.
class BonusAbility : public DeriveComponentWithBoilerplate<BonusAbility, Passive, class_id::BonusAbility> {
public:
    void OnInit() override;
    void OverrideBonusAbility(std::string& bonus_ability) override;
};

// As BonusAbility, from the component's start on rather than at once.
class BonusAbility_DelayedApplication
    : public DeriveComponentWithBoilerplate<BonusAbility_DelayedApplication, Passive, class_id::BonusAbility_DelayedApplication> {
public:
    void OnInit() override;
    void start() override;
    void OverrideBonusAbility(std::string& bonus_ability) override;
};

// Data: "brain" ("GenericBrain") and that brain's own keys: the owner's brain is exchanged for a
// new one made from the data, for good.
class ReplaceBrain : public DeriveComponentWithBoilerplate<ReplaceBrain, Passive, class_id::ReplaceBrain> {
public:
    void OnInit() override;
};

// The owner's four spell slots hold copies of its source's spells, each raised a level with
// "upgraded" where the content has one; lasts one stack per turn of its owner. A source that has
// left the battle leaves the spells last copied from it.
class CopiedSpells : public DeriveComponentWithBoilerplate<CopiedSpells, Status, class_id::CopiedSpells> {
public:
    void OnInit() override { refreshes_item_effects = true; }
    void OnTurnEnd() override { SubtractStacks(1, true); }
    void OverrideSpells(std::vector<std::string>& spells) override;
    std::vector<std::string> last_copied;
};

}  // namespace brennic::passives

#include <span>

#include "game/rules/statuses/StatusApply.h"

namespace brennic::passives {

// The instant effects that hand out conjured abilities and evolve a cat's spells, by name.
std::span<const InstantEffect> ability_grant_effects();

}  // namespace brennic::passives
