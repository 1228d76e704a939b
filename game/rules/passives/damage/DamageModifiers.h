// Passives that change hits: those their owner builds or sends (more damage, statuses, grown
// heals, no knockback collision damage), those it is about to take (statuses, a cap, extra
// damage, dodges and blocks, grown healing, hits that land only from behind), what it does once
// a hit has landed (sends it back, dies of it) and what it does to projectiles that reach it.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/abilities/AbilityRefreshModifiers.h"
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
// The owner's basic attacks may (data "chance", default sure) carry the data's "effects" that they
// lack and its "elements".
class BasicAttackChanceForMultiEffect
    : public DeriveComponentWithBoilerplate<BasicAttackChanceForMultiEffect, Passive, class_id::BasicAttackChanceForMultiEffect> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};
class AbilityCritChance : public DeriveComponentWithBoilerplate<AbilityCritChance, Passive, class_id::AbilityCritChance> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// --- Sent by the owner.
// Trample hits (and knockback collisions) the owner deals carry the data statuses.
template <class Self, int32_t Id, int32_t Kind>
class SentKindStatusAdder : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnDealDamage(DamageInstance& damage, Character*, bool speculative) override {
        if (!speculative && damage.type == Kind && damage.amount >= 1) damage_detail::add_data_statuses(this, damage);
    }
};
class AddStatusToTrampleDamage
    : public SentKindStatusAdder<AddStatusToTrampleDamage, class_id::AddStatusToTrampleDamage, damage_type::trample> {};
class AddStatusToKnockbackDamage
    : public SentKindStatusAdder<AddStatusToKnockbackDamage, class_id::AddStatusToKnockbackDamage, damage_type::knockblock> {};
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

// --- Taken by the owner, before the auras.
// The data's statuses join the hit and get their rolls at once, so they land with the rest of it:
// on every hit, on hits of an ability that attack, or on any attack.
template <class Self, int32_t Id, bool (*Takes)(const DamageInstance&)>
class ReceivedStatusAdder : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
namespace damage_detail {
inline bool any_hit(const DamageInstance&) { return true; }
inline bool ability_attack(const DamageInstance& d) { return d.ability && attack_kind(d.type); }
inline bool attack(const DamageInstance& d) { return attack_kind(d.type); }
}  // namespace damage_detail
class AddStatusToReceivedDamage
    : public ReceivedStatusAdder<AddStatusToReceivedDamage, class_id::AddStatusToReceivedDamage, damage_detail::any_hit> {};
class AddStatusToReceivedAbilityDamage
    : public ReceivedStatusAdder<AddStatusToReceivedAbilityDamage, class_id::AddStatusToReceivedAbilityDamage,
                                 damage_detail::ability_attack> {};
class AddStatusToReceivedDamage_ExcludeStatuses
    : public ReceivedStatusAdder<AddStatusToReceivedDamage_ExcludeStatuses,
                                 class_id::AddStatusToReceivedDamage_ExcludeStatuses, damage_detail::attack> {};
class CantDodgeBackstabs : public DeriveComponentWithBoilerplate<CantDodgeBackstabs, Passive, class_id::CantDodgeBackstabs> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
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

// Data "chance" (default 15%): another character's attack is blocked, its knockback dropped.
class ChanceToBlock : public DeriveComponentWithBoilerplate<ChanceToBlock, Passive, class_id::ChanceToBlock> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// Blows land only from behind, and nothing a tile or a conducted current brings lands at all.
class DamageFromBehindOnly : public DeriveComponentWithBoilerplate<DamageFromBehindOnly, Passive, class_id::DamageFromBehindOnly> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// --- Once the hit has landed.
// A contact hit sends the data's share of it (default all, rounded up) back to its source.
class DamageReflection : public DeriveComponentWithBoilerplate<DamageReflection, Passive, class_id::DamageReflection> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};
// A piercing hit that was neither dodged nor blocked kills the owner, and spikes always do; with
// "deferred" the death waits for the next update.
class DiesToPiercingAndSpikes
    : public DeriveComponentWithBoilerplate<DiesToPiercingAndSpikes, Passive, class_id::DiesToPiercingAndSpikes> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};
// The element of the data touching the owner kills it ("instant": its corpse goes at once).
class DiesToElement : public DeriveComponentWithBoilerplate<DiesToElement, Passive, class_id::DiesToElement> {
public:
    void OnInit() override;
    void OnElementInfluence(const ElementList& elements) override;
    ElementList deadly_elements;
};

// --- Projectiles that reach the owner.
// Data "chance" (default sure): the projectile turns back at its origin; "self_damage" the owner
// still takes.
class ReflectProjectiles : public DeriveComponentWithBoilerplate<ReflectProjectiles, Passive, class_id::ReflectProjectiles> {
public:
    void OnHitByProjectile(Projectile* projectile) override;
};
// Data "chance" (default 15%): another's projectile stops short of the owner.
class ChanceToBlockProjectiles
    : public DeriveComponentWithBoilerplate<ChanceToBlockProjectiles, Passive, class_id::ChanceToBlockProjectiles> {
public:
    void OnHitByProjectile(Projectile* projectile) override;
};

}  // namespace brennic::passives
