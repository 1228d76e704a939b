// Passives that edit their owner's abilities as they are built: each time an ability re-reads
// its data, every passive of the owner may add statuses or elements to its hit, raise, cap or
// scale its damage, widen its area or disable it. The edit is redone at every refresh, so
// removing the passive removes its effect at the next one.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/passives/Passive.h"
#include "util/core/HeldInt.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace refresh_detail {
// A melee blow: melee or physical-spell kind, not ranged.
bool melee(const DamageInstance& d);
// Every entry of the passive's data (but the one named `excluded`), decoded without evaluators,
// into the hit's effects.
void add_statuses(const Passive* p, DamageInstance& hit, const char* excluded = nullptr);
// The element the data's "element" names; none for a missing or unknown one (warned of).
int32_t data_element(const Passive* p);
bool hit_has_element(const DamageInstance& d, int32_t element);
// Every entry of the passive's data joins what the ability gives its caster for a cast: a
// status name (read with the owner's evaluators) its temporary statuses, any other name with
// its data its temporary passives.
void add_temporary_effects(const Passive* p, Ability& a);
// A kill of one of the owner's enemies earns the owner a bonus turn after the current one.
void bonus_turn_for_enemy_kill(const Passive* p, Character* victim);
}  // namespace refresh_detail

#define QUILL_REFRESH_STATUS_ADDER(Name, Hit, Test)                                          \
    class Name : public DeriveComponentWithBoilerplate<Name, Passive, class_id::Name> {      \
    public:                                                                                  \
        void OnRefreshAbility(Ability* a) override {                                         \
            if (!(Test)) return;                                                             \
            refresh_detail::add_statuses(this, a->Hit);                                      \
            /* A self hit counts only once it is marked as there. */                         \
            if (&a->Hit == &a->self_damage) a->self_from_data = true;                        \
        }                                                                                    \
    };
#include "game/rules/passives/abilities/AbilityRefreshModifiers.inc"
#undef QUILL_REFRESH_STATUS_ADDER

// The data's element names join the hits of basic attacks (or of spells), water with its kin.
template <class Self, int32_t Id, bool Spells>
class RefreshElementAdder : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRefreshAbility(Ability* a) override;
};
class AddElementsToBasicAttack : public RefreshElementAdder<AddElementsToBasicAttack, class_id::AddElementsToBasicAttack, false> {};
class AddElementsToSpells : public RefreshElementAdder<AddElementsToSpells, class_id::AddElementsToSpells, true> {};

// Basic attacks hit harder by the stacks (heals heal more), away from 0.
template <class Self, int32_t Id, class Base = Passive>
class BasicAttackBooster : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    void OnRefreshAbility(Ability* a) override {
        if (!a->IsBasicAttack(false)) return;
        a->damage_instance.BoostDamage(this->stacks);
        a->splash_damage.BoostDamage(this->stacks);
    }
};
class AddDamage : public BasicAttackBooster<AddDamage, class_id::AddDamage> {};
class AddDamageToBasicAttack : public BasicAttackBooster<AddDamageToBasicAttack, class_id::AddDamageToBasicAttack> {};
// As a status: brought to 0 stacks it goes; the temporary one goes at its owner's turn end.
class DamageUp : public BasicAttackBooster<DamageUp, class_id::DamageUp, Status> {
public:
    void OnStacksAdded(int) override {
        if (stacks == 0) Remove();
    }
};
class TempDamageUp : public BasicAttackBooster<TempDamageUp, class_id::TempDamageUp, Status> {
public:
    void OnTurnEnd() override { Remove(); }
};

// The data's statuses and passives are the caster's while each cast of a basic attack (or of a
// weapon or trinket ability) lasts.
template <class Self, int32_t Id, bool Equipment>
class TemporaryEffectsAdder : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRefreshAbility(Ability* a) override {
        if (Equipment ? a->IsWeaponAbility() || a->IsTrinketAbility() : a->IsBasicAttack(false))
            refresh_detail::add_temporary_effects(this, *a);
    }
};
class AddTemporaryEffectsToBasicAttack
    : public TemporaryEffectsAdder<AddTemporaryEffectsToBasicAttack, class_id::AddTemporaryEffectsToBasicAttack, false> {};
class AddTemporaryEffectsToEquipment
    : public TemporaryEffectsAdder<AddTemporaryEffectsToEquipment, class_id::AddTemporaryEffectsToEquipment, true> {};

// The hits of abilities that carry the data's "element": its other entries as statuses, or its
// "damage" added (heals grow by it).
template <class Self, int32_t Id>
class ElementAbilityModifier : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override { element = refresh_detail::data_element(this); }
    int32_t element = 0;
};
class AddStatusToElementAbilities
    : public ElementAbilityModifier<AddStatusToElementAbilities, class_id::AddStatusToElementAbilities> {
public:
    void OnRefreshAbility(Ability* a) override;
};
class AddDamageToElementAbilities
    : public ElementAbilityModifier<AddDamageToElementAbilities, class_id::AddDamageToElementAbilities> {
public:
    void OnRefreshAbility(Ability* a) override;
};

// The data statuses ride on the owner's first basic attack only; the passive goes once that
// attack (and every repeat of it) has completed.
class AddStatusToFirstBasicAttack
    : public DeriveComponentWithBoilerplate<AddStatusToFirstBasicAttack, Passive, class_id::AddStatusToFirstBasicAttack> {
public:
    void OnRefreshAbility(Ability* a) override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    bool basic_attack_used = false;
};

// A basic attack carries the data statuses, then none until the battle next falls idle.
class AddStatusToBasicAttackWithCooldown
    : public DeriveComponentWithBoilerplate<AddStatusToBasicAttackWithCooldown, Passive,
                                            class_id::AddStatusToBasicAttackWithCooldown> {
public:
    void OnRefreshAbility(Ability* a) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnIdleUpkeep() override { on_cooldown = false; }
    bool on_cooldown = false;
};

// The first spell of each of the owner's turns carries the data statuses.
class AddStatusToFirstSpellEachTurn
    : public DeriveComponentWithBoilerplate<AddStatusToFirstSpellEachTurn, Passive, class_id::AddStatusToFirstSpellEachTurn> {
public:
    void OnRefreshAbility(Ability* a) override;
    void OnTurnBegin() override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    bool spell_cast = false;
    bool first_spell_available = true;
};

// Basic attacks push one cell further per stack, and pull where they pushed.
class MakeBasicAttackPull : public DeriveComponentWithBoilerplate<MakeBasicAttackPull, Passive, class_id::MakeBasicAttackPull> {
public:
    void OnRefreshAbility(Ability* a) override;
};

// Basic attacks never hit or heal for more than the stacks, also after the other passives of a
// hit had their say.
class CapBasicAttackDamage : public DeriveComponentWithBoilerplate<CapBasicAttackDamage, Passive, class_id::CapBasicAttackDamage> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* a) override;
    void OnDealtDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// Data, a percentage: basic attacks' damage times it (rounded up), heals times it (rounded down).
class BasicAttackDamageMultiplier
    : public DeriveComponentWithBoilerplate<BasicAttackDamageMultiplier, Passive, class_id::BasicAttackDamageMultiplier> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* a) override;
};

// Data, a percentage: a second chance at a critical hit for basic attacks.
class BasicAttackCritChance : public DeriveComponentWithBoilerplate<BasicAttackCritChance, Passive, class_id::BasicAttackCritChance> {
public:
    void OnRefreshAbility(Ability* a) override;
};

// Areas grow by the stacks: of every ability with an area (AOEBonus), or of basic attacks.
class AOEBonus : public DeriveComponentWithBoilerplate<AOEBonus, Passive, class_id::AOEBonus> {
public:
    void OnRefreshAbility(Ability* a) override;
};
template <class Self, int32_t Id, class Base = Passive>
class BasicAttackAreaBonus : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    void OnRefreshAbility(Ability* a) override {
        if (a->IsBasicAttack(false)) hold_add(a->target_info.max_aoe, this->stacks);
    }
};
class BasicAttackAOEBonus : public BasicAttackAreaBonus<BasicAttackAOEBonus, class_id::BasicAttackAOEBonus> {};
// As a status it lasts to its owner's turn end.
class TempBasicAttackBonusAOE : public BasicAttackAreaBonus<TempBasicAttackBonusAOE, class_id::TempBasicAttackBonusAOE, Status> {
public:
    void OnTurnEnd() override { Remove(); }
};

// Data [from to]: every ability of the owner applies `to` where it applied `from`.
class BasicAttackStatusSwap : public DeriveComponentWithBoilerplate<BasicAttackStatusSwap, Passive, class_id::BasicAttackStatusSwap> {
public:
    void OnRefreshAbility(Ability* a) override;
};

// Abilities tagged with the data's text (or every spell) cannot be cast.
class DisableAbilitiesWithTag
    : public DeriveComponentWithBoilerplate<DisableAbilitiesWithTag, Passive, class_id::DisableAbilitiesWithTag> {
public:
    void OnRefreshAbility(Ability* a) override;
};
template <class Self, int32_t Id, class Base = Passive>
class SpellDisabler : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    void OnRefreshAbility(Ability* a) override {
        if (a->IsSpell()) a->cost_info.cant_cast = true;
    }
};
class DisableSpells : public SpellDisabler<DisableSpells, class_id::DisableSpells> {};
// As a status its owner, spell-less, earns a bonus turn by each enemy it kills.
class EmptyMind : public SpellDisabler<EmptyMind, class_id::EmptyMind, Status> {
public:
    void OnKill(Character* victim) override { refresh_detail::bonus_turn_for_enemy_kill(this, victim); }
};

}  // namespace brennic::passives
