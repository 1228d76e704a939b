// Character passives beside the worn armour: hits that heal or do nothing ("bolts"), the healing
// after a won battle, strength drawn from bleeding, stats evened out, every bleed of a target
// ticking at once, a chance of a mutation as the battle starts, and grass grown underfoot.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// A positive hit does nothing to a living owner and heals a dead one by as much (by 1 at least),
// and may bring it back. ElectricOnly: only electric hits, which also lose their stun.
template <class Derived, int32_t Id, bool ElectricOnly>
class BoltPassive : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    void OnInit() override {
        this->active_while_dead = true;
        this->priority = -1;
    }
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class FrankBolts : public BoltPassive<FrankBolts, class_id::FrankBolts, true> {};
class StevenBolts : public BoltPassive<StevenBolts, class_id::StevenBolts, false> {};

// The data's "damage_instance" added to what the owner sends back when it is hit: to any attacker
// (Revenge), to a melee attacker (Melee), or battle-wide to every melee attacker of whoever the
// aura reaches (Global). Decoded once; added again at every recomputation of the numbers.
enum class RevengeKind { Revenge, Melee, Global };
template <class Derived, int32_t Id, RevengeKind Kind>
class RevengePassive : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
    DamageInstance revenge;
};
class RevengeDamage : public RevengePassive<RevengeDamage, class_id::RevengeDamage, RevengeKind::Revenge> {};
class MeleeRevengeDamage : public RevengePassive<MeleeRevengeDamage, class_id::MeleeRevengeDamage, RevengeKind::Melee> {};
class GlobalMeleeRevengeDamage
    : public RevengePassive<GlobalMeleeRevengeDamage, class_id::GlobalMeleeRevengeDamage, RevengeKind::Global> {};

// A blow of the owner's ability loses its knockback, and each cell of it (10 at most) becomes
// `stacks` more damage.
class StripKnockback : public DeriveComponentWithBoilerplate<StripKnockback, Passive, class_id::StripKnockback> {
public:
    void OnInit() override { priority = 2; }
    void OnDealtDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// As its turn ends the owner may (the data's "chance", luck-skewed) gulp something down: its
// "gulp" animation plays, the battle waits for it, and as it ends the data's "damage_instance"
// lands on the owner and the passive wears its item. Without the animation nothing happens.
class AlluringDoodieEater : public DeriveComponentWithBoilerplate<AlluringDoodieEater, Passive, class_id::AlluringDoodieEater> {
public:
    void OnTurnEnd() override;
    // The gulp's end: the hit on the owner.
    void swallow();
};

// The owner heals `stacks` more after a won battle.
class AddEndOfCombatRegen : public DeriveComponentWithBoilerplate<AddEndOfCombatRegen, Passive, class_id::AddEndOfCombatRegen> {
public:
    void OnInit() override { active_while_dead = true; }
    void ModifyDerivedStats() override;
};

// Every stack of bleeding on the owner is a point of strength, and a bleed's own tick on it
// hurts a third as much.
class VeinyBonus : public DeriveComponentWithBoilerplate<VeinyBonus, Passive, class_id::VeinyBonus> {
public:
    void ModifyBaseStats() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    StatusIconInfo get_icon_info() override;
    int bleeding() const;
};

// The seven base stats evened out, after every other passive has had its say.
class BalanceStats : public DeriveComponentWithBoilerplate<BalanceStats, Passive, class_id::BalanceStats> {
public:
    void OnInit() override { priority = 999999; }
    void ModifyBaseStats() override;
};

// Whoever the owner makes bleed has every bleed of theirs tick a moment later, once per frame
// however many bleeds landed.
class TriggerBleedOnBleed : public DeriveComponentWithBoilerplate<TriggerBleedOnBleed, Passive, class_id::TriggerBleedOnBleed> {
public:
    void OnApplyStatus(Character* target, std::string& status_name, int& amount, const RukObject* status_data,
                       DamageInstance* damage) override;
    void late_update() override;
    std::vector<PooledHandle<Character>> targets;
};

// A cat may mutate as the battle starts: the chances of every passive of one "stack_key", summed.
class RandomMutationOnBattleStart
    : public DeriveComponentWithBoilerplate<RandomMutationOnBattleStart, Passive, class_id::RandomMutationOnBattleStart> {
public:
    void OnBattleStart() override;
};

// Grass grows on every tile under the owner as its turn ends.
class GrassOnEndTurn : public DeriveComponentWithBoilerplate<GrassOnEndTurn, Passive, class_id::GrassOnEndTurn> {
public:
    void OnTurnEnd() override;
};

}  // namespace brennic::passives
