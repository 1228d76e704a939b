// The global auras of a character: passives of one character that reach every character of the
// battle (its familiars, everyone else's mana, whoever steps onto flowers).
#pragma once

#include <cstdint>
#include <set>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/auras/AuraPassives.h"
#include "game/rules/passives/field/GlobalModifier.h"

namespace brennic::passives {

// Whether the character counts as a familiar of the aura's owner (none: of anyone's).
bool is_familiar_of(const Character* owner, const Character& c);

// The owner's familiars move farther.
class GlobalFamiliarMoveBoost
    : public DeriveComponentWithBoilerplate<GlobalFamiliarMoveBoost, GlobalAuraBase, class_id::GlobalFamiliarMoveBoost> {
public:
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
};
// The owner's familiars' basic attacks hit harder.
class GlobalFamiliarDamageBoost
    : public DeriveComponentWithBoilerplate<GlobalFamiliarDamageBoost, GlobalAuraBase, class_id::GlobalFamiliarDamageBoost> {
public:
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
    void CharacterInAuraOnRefreshAbility(Character* in_aura, Ability* ability) override;
};
// The owner's enemies (everyone, with "enemies_only" false) who step onto flowers once the battle
// has begun take the data's statuses ("statuses", else the data itself), from the owner.
class GlobalFlowerTrapperAura
    : public DeriveComponentWithBoilerplate<GlobalFlowerTrapperAura, GlobalAuraBase, class_id::GlobalFlowerTrapperAura> {
public:
    void CharacterInAuraMove(Character* mover) override;
};
// Everyone else regains no more mana than the owner, less its stacks, and never more than none.
class GlobalManaRegenAura
    : public DeriveComponentWithBoilerplate<GlobalManaRegenAura, GlobalAuraBase, class_id::GlobalManaRegenAura> {
public:
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
};
// Whoever else ends a turn with mana has it stolen, a quarter second later.
class GlobalManaDrainAura : public DeriveComponentWithBoilerplate<GlobalManaDrainAura, Passive, class_id::GlobalManaDrainAura> {
public:
    void OnAnyCharacterEndTurn(Character* whose_turn) override;
};
// Whoever else ends a turn with mana takes a spell hit of that much, which steals mana.
class GlobalManaBurnAura : public DeriveComponentWithBoilerplate<GlobalManaBurnAura, Passive, class_id::GlobalManaBurnAura> {
public:
    void OnAnyCharacterEndTurn(Character* whose_turn) override;
};
// Drains everyone once as it arrives, every newcomer once a quarter second after it is first
// there (the owner too, whether mana matters to it or not), and everyone else to whom mana
// matters at each of their turn ends.
class GlobalBrutalManaDrainAura
    : public DeriveComponentWithBoilerplate<GlobalBrutalManaDrainAura, Passive, class_id::GlobalBrutalManaDrainAura> {
public:
    void OnInit() override;
    void late_update() override;
    void OnAnyCharacterEndTurn(Character* whose_turn) override;
    // The component ids of the characters drained on arrival.
    std::set<int32_t> drained;
};

// The basic attacks of the characters it reaches hit harder (heals heal more) by the stacks, and
// their range grows by the stacks: in an area around the owner, or, for the grid-wide forms, the
// owner's allies anywhere.
template <class Self, class Base, int32_t Id, bool Global>
class BoostDamageAuraOf : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    void OnInit() override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
    void CharacterInAuraOnRefreshAbility(Character* in_aura, Ability* ability) override;
};
class BoostDamageAura : public BoostDamageAuraOf<BoostDamageAura, AuraBase, class_id::BoostDamageAura, false> {};
class BoostDamageGlobalAura : public BoostDamageAuraOf<BoostDamageGlobalAura, Passive, class_id::BoostDamageGlobalAura, true> {};

template <class Self, class Base, int32_t Id, bool Global>
class BoostRangeAuraOf : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    void OnInit() override;
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
};
class BoostRangeAura : public BoostRangeAuraOf<BoostRangeAura, AuraBase, class_id::BoostRangeAura, false> {};
class BoostRangeGlobalAura : public BoostRangeAuraOf<BoostRangeGlobalAura, Passive, class_id::BoostRangeGlobalAura, true> {};

// The characters the owner spawned (and, with "count_self", the owner) strike harder with their
// basic attacks by the stacks, and show on their icon how many other members the group has,
// counted again every frame.
class StrengthInNumbersAura
    : public DeriveComponentWithBoilerplate<StrengthInNumbersAura, Passive, class_id::StrengthInNumbersAura> {
public:
    void OnInit() override;
    void late_update() override;
    void CharacterInAuraOnRefreshAbility(Character* in_aura, Ability* ability) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
    bool member(const Character* c) const;

    int32_t count = 0;
    bool count_self = false;
};

}  // namespace brennic::passives
