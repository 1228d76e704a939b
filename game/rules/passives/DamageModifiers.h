// Passives that change hits: those their owner builds or sends (more damage, statuses, grown
// heals, no knockback collision damage) and those it is about to take (a cap, extra damage,
// dodges and blocks, grown healing, hits that land only from behind).
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/AbilityRefreshModifiers.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace damage_detail {
bool attack_kind(int32_t type);
bool dodgeable_kind(int32_t type);
// Kinds a hit builder's bonuses leave alone: none, heals, regeneration, spell costs, spawns.
bool plain_kind(int32_t type);
// Every entry of the data (no evaluators) added to the hit's effects, but the excluded key.
void add_data_statuses(const Passive* p, DamageInstance& damage, const char* excluded = nullptr);
// With speculative set and the ally check asked for, only a hit from a character allied to the
// owner passes.
bool ally_check_passes(const Passive* p, const DamageInstance& damage, bool speculative);
// The dodge every dodge passive shares: a dodgeable hit from a source, not a heal from an ally and
// not one that cannot miss, has its accuracy shrunk by the data's "chance" (a fraction or "N%").
void dodge(const Passive* p, DamageInstance& damage, bool speculative);
}  // namespace damage_detail

// --- Built by the owner.
class AddStatusToAllDamage : public DeriveComponentWithBoilerplate<AddStatusToAllDamage, Passive, class_id::AddStatusToAllDamage> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};
class AddDamageToAllDamage : public DeriveComponentWithBoilerplate<AddDamageToAllDamage, Passive, class_id::AddDamageToAllDamage> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};
// Melee blows the owner builds carry the data statuses, their amounts read over the owner's stats.
class AddStatusToMeleeDamage : public DeriveComponentWithBoilerplate<AddStatusToMeleeDamage, Passive, class_id::AddStatusToMeleeDamage> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};
// Hits the owner builds that carry the data's "element": its other entries as statuses, or its
// "damage" added to a hit (not a heal).
class AddStatusToElementDamage : public ElementAbilityModifier<AddStatusToElementDamage, class_id::AddStatusToElementDamage> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};
class AddDamageToElementDamage : public ElementAbilityModifier<AddDamageToElementDamage, class_id::AddDamageToElementDamage> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};
class AbilityCritChance : public DeriveComponentWithBoilerplate<AbilityCritChance, Passive, class_id::AbilityCritChance> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// --- Sent by the owner.
class BoostHeals : public DeriveComponentWithBoilerplate<BoostHeals, Passive, class_id::BoostHeals> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};
// Knockback collisions do the owner no harm, dealt or taken.
class ZeroKnockbackDamage : public DeriveComponentWithBoilerplate<ZeroKnockbackDamage, Passive, class_id::ZeroKnockbackDamage> {
public:
    void OnDealDamageLate(DamageInstance& damage, Character* target, bool speculative) override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// Heals the owner by its stacks for each hit that hurt another character.
class FlatHealWhenDealDamage
    : public DeriveComponentWithBoilerplate<FlatHealWhenDealDamage, Passive, class_id::FlatHealWhenDealDamage> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// --- Taken by the owner, after the auras.
class CapReceivedDamage : public DeriveComponentWithBoilerplate<CapReceivedDamage, Passive, class_id::CapReceivedDamage> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// Data "N%": the hit times N/100 (rounded up); otherwise the stacks added.
class TakeExtraDamage : public DeriveComponentWithBoilerplate<TakeExtraDamage, Passive, class_id::TakeExtraDamage> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class SoftKnockbackImmune : public DeriveComponentWithBoilerplate<SoftKnockbackImmune, Passive, class_id::SoftKnockbackImmune> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// Heals grow by the stacks (BoostReceivedHealing) or are multiplied by them; they sort last so
// that they grow what the other passives left.
class BoostReceivedHealing : public DeriveComponentWithBoilerplate<BoostReceivedHealing, Passive, class_id::BoostReceivedHealing> {
public:
    void OnInit() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class MultiplyReceivedHealing
    : public DeriveComponentWithBoilerplate<MultiplyReceivedHealing, Passive, class_id::MultiplyReceivedHealing> {
public:
    void OnInit() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// Data "chance": the accuracy of dodgeable hits shrinks by it; backstabs are never dodged.
class DodgeChanceWithBlindSpot
    : public DeriveComponentWithBoilerplate<DodgeChanceWithBlindSpot, Passive, class_id::DodgeChanceWithBlindSpot> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// As above for the spells of characters that are not the owner's allies.
class AbilityDodgeChance : public DeriveComponentWithBoilerplate<AbilityDodgeChance, Passive, class_id::AbilityDodgeChance> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

}  // namespace brennic::passives
