// Passives that change the numbers of their owner's abilities as each re-reads its data, or of the
// hits their owner builds: more spell damage (flat or scaled by charisma), a basic attack scaled by
// intelligence, longer spell ranges, spells freed of line of sight, stronger burns, hits that
// pierce freezing, and basic attacks that grow with the spells cast of each element.
#pragma once

#include <array>
#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace spell_damage_detail {
// The amount moved away from 0 by `bonus`: damage grows, healing (below 0) grows more negative,
// and no amount is left alone.
int32_t away_from_zero(int32_t amount, int64_t bonus);
}  // namespace spell_damage_detail

// Self::bonus() is added to the spell damage of the owner's abilities once, as each refreshes its
// data (marking the hit), and to the spell hits built elsewhere as they are dealt.
template <class Self, int32_t Id>
class SpellDamageAdder : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRefreshAbility(Ability* ability) override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// The stack count.
class AddSpellDamage : public SpellDamageAdder<AddSpellDamage, class_id::AddSpellDamage> {
public:
    int64_t bonus() const;
};
// The owner's charisma over the stack count, at least 1; shown with the owner's spell bonus. The
// shown part waits for the derived pass, when auras and later passives have settled the charisma.
class AddChaScalingSpellDamage : public SpellDamageAdder<AddChaScalingSpellDamage, class_id::AddChaScalingSpellDamage> {
public:
    void ModifyDerivedStats() override;
    int64_t bonus() const;
};

// The basic attack's damage grows (or its healing deepens) by (intelligence - 5) over the stack
// count; a damage that this would turn into healing stays as it was.
class AddIntScalingToBasicAttack
    : public DeriveComponentWithBoilerplate<AddIntScalingToBasicAttack, Passive, class_id::AddIntScalingToBasicAttack> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// Aimed spells (at a cell) reach further by the stack count.
class IncreaseSpellRange : public DeriveComponentWithBoilerplate<IncreaseSpellRange, Passive, class_id::IncreaseSpellRange> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// No ability of the owner needs a clear line of sight to its target or across its area; the
// piercing, unpurgeable and target lines of sight still hold.
class RemoveLineOfSightRestrictions
    : public DeriveComponentWithBoilerplate<RemoveLineOfSightRestrictions, Passive, class_id::RemoveLineOfSightRestrictions> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// Every "Burn" a hit of the owner carries burns the stack count longer.
class BetterBurn : public DeriveComponentWithBoilerplate<BetterBurn, Passive, class_id::BetterBurn> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// Every hit of the owner pierces freezing.
class FreezePiercing : public DeriveComponentWithBoilerplate<FreezePiercing, Passive, class_id::FreezePiercing> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// Counts the owner's own spell casts by the elements of their hits, for the passive's whole life;
// the basic attack takes the bonuses the data gives each element, with X the count of that
// element's casts, and the element itself. Heard after the other passives of the owner.
class ElementalAttunement
    : public DeriveComponentWithBoilerplate<ElementalAttunement, Passive, class_id::ElementalAttunement> {
public:
    static constexpr size_t kElements = 38;
    void OnInit() override;
    void OnCastAbility(Ability* ability) override;
    void OnRefreshAbility(Ability* ability) override;
    std::array<int32_t, kElements> casts{};
};

// The stacks are the X of every ability of the owner whose name begins with "CumulativeBlast": the
// blast grows as the status gathers.
class IncreaseCumulativeBlastDamage
    : public DeriveComponentWithBoilerplate<IncreaseCumulativeBlastDamage, Status, class_id::IncreaseCumulativeBlastDamage> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

}  // namespace brennic::passives
