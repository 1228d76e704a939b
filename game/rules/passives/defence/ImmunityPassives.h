// Passives that stand on the road of every hit and every status aimed at their owner: statuses
// refused before they land, hits emptied and marked immune, blocked or dodged outright, damage and
// healing capped, knockback raised to a floor, statuses stripped from a hit, and a bleed added to
// the knockback collisions the owner causes.
//
// Hits are taken in the hook that meets them before the auras and tiles (OnReceiveDamage) or
// after them (OnReceivedDamage); a status is refused by renaming it "None" in OnReceiveStatus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace immunity_detail {
// Empties a hit without a trace: no kind, damage, knockback, elements or effects, and no flag or
// mark, so nothing is shown for it.
void neutralise(DamageInstance& damage);
// Negates what harms in the hit and marks it immune when anything was taken away.
void negate_and_mark(DamageInstance& damage);
// The rules a status must meet to be refused by the flag immunities, given it is cleansable (a
// buff or a debuff that may be purged).
bool crowd_control(unsigned flags, const std::string& name, int amount);
bool debuff(unsigned flags, const std::string& name, int amount);
bool buff(unsigned flags, const std::string& name, int amount);
bool stun(unsigned flags, const std::string& name, int amount);
bool charm(unsigned flags, const std::string& name, int amount);
}  // namespace immunity_detail

// --- Statuses refused before they land.
// Refuses a cleansable buff or debuff that meets the rule.
template <class Self, int32_t Id, bool (*Refuses)(unsigned, const std::string&, int)>
class StatusKindImmunity : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnReceiveStatus(Character* applier, std::string& name, int& amount, const RukObject* status_data,
                         DamageInstance* damage) override;
};
class CCImmunity : public StatusKindImmunity<CCImmunity, class_id::CCImmunity, immunity_detail::crowd_control> {};
class DebuffImmunity : public StatusKindImmunity<DebuffImmunity, class_id::DebuffImmunity, immunity_detail::debuff> {};
class BuffImmunity : public StatusKindImmunity<BuffImmunity, class_id::BuffImmunity, immunity_detail::buff> {};
class StunImmunity : public StatusKindImmunity<StunImmunity, class_id::StunImmunity, immunity_detail::stun> {};
class CharmImmunity : public StatusKindImmunity<CharmImmunity, class_id::CharmImmunity, immunity_detail::charm> {};

// Refuses the statuses its data names (a list, or one name), by their exact names.
class StatusImmunity : public DeriveComponentWithBoilerplate<StatusImmunity, Passive, class_id::StatusImmunity> {
public:
    void OnInit() override;
    void OnReceiveStatus(Character* applier, std::string& name, int& amount, const RukObject* status_data,
                         DamageInstance* damage) override;
    std::vector<std::string> names;
};

// --- The element its data names (a name the game does not know is warned of and left out).
template <class Self, int32_t Id>
class ElementOfData : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override;
    battlefield::Element element = battlefield::Element::none;
};
// The owner is immune to the element (whatever reads its immunities: statuses of the element,
// tiles of it), and a hit carrying it is negated and marked immune.
class ElementImmune : public ElementOfData<ElementImmune, class_id::ElementImmune> {
public:
    void ModifyBaseStats() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// A harmful hit carrying the element does double damage.
class ElementWeakness : public ElementOfData<ElementWeakness, class_id::ElementWeakness> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// Whatever a tile of the element deals the owner is emptied.
class TileElementDamageImmunity : public ElementOfData<TileElementDamageImmunity, class_id::TileElementDamageImmunity> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

// --- Hits emptied before the auras and tiles see them.
// Hits the rule picks are negated and marked immune; a guarded one spares the knockback previews
// of hits from characters that are not the owner's allies.
template <class Self, int32_t Id, bool (*Takes)(const DamageInstance&), bool Guarded>
class HitNegator : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
namespace immunity_detail {
inline bool every_hit(const DamageInstance&) { return true; }
// Spells and physical spells; status spells are not magic here.
bool magic_hit(const DamageInstance& damage);
}  // namespace immunity_detail
class MagicDamageImmune
    : public HitNegator<MagicDamageImmune, class_id::MagicDamageImmune, immunity_detail::magic_hit, false> {};
class AllDamageImmune : public HitNegator<AllDamageImmune, class_id::AllDamageImmune, immunity_detail::every_hit, true> {};
class AllDamageImmune_IncludingSpeculative
    : public HitNegator<AllDamageImmune_IncludingSpeculative, class_id::AllDamageImmune_IncludingSpeculative,
                        immunity_detail::every_hit, false> {};

// Hits from a liquid tile (creep, oil, toxic, lava, water) are emptied.
class GoopImmunity : public DeriveComponentWithBoilerplate<GoopImmunity, Passive, class_id::GoopImmunity> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// Every hit is emptied and shown as blocked.
class FullBlockEverything : public DeriveComponentWithBoilerplate<FullBlockEverything, Passive, class_id::FullBlockEverything> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// Every hit but the owner's own ability attacks does nothing, and a harmful one still plays its hit
// animation and shows a 0.
class FullBlockEverythingTo0Damage
    : public DeriveComponentWithBoilerplate<FullBlockEverythingTo0Damage, Passive, class_id::FullBlockEverythingTo0Damage> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// Every hit but those of the owner's own object is emptied and shown as dodged.
class ForceDodgeEverything : public DeriveComponentWithBoilerplate<ForceDodgeEverything, Passive, class_id::ForceDodgeEverything> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// Knockback collisions do the owner no harm; it sorts after the owner's other passives.
class KnockbackDamageImmune
    : public DeriveComponentWithBoilerplate<KnockbackDamageImmune, Passive, class_id::KnockbackDamageImmune> {
public:
    void OnInit() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

// --- Hits trimmed once the auras and tiles have had them.
// A hit of at most "threshold" (1) damage does none and shows a 0.
class BlockDamageUnderThreshold
    : public DeriveComponentWithBoilerplate<BlockDamageUnderThreshold, Passive, class_id::BlockDamageUnderThreshold> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// Damage is cut to at most the stacks; the strict one also takes away crits and backstabs.
template <class Self, int32_t Id, bool Strict>
class DamageLimit : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class LimitDamage : public DamageLimit<LimitDamage, class_id::LimitDamage, false> {};
class StrictLimitDamage : public DamageLimit<StrictLimitDamage, class_id::StrictLimitDamage, true> {};
// Healing is cut to at most the stacks.
class LimitHeal : public DeriveComponentWithBoilerplate<LimitHeal, Passive, class_id::LimitHeal> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// A hit keeps only its hit effects and the statuses no strip removes; a preview sees none at all.
class StripStatuses : public DeriveComponentWithBoilerplate<StripStatuses, Passive, class_id::StripStatuses> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// A push is at least the stacks long: of every hit, or of physical attacks only.
template <class Self, int32_t Id, bool PhysicalOnly>
class KnockbackFloor : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class MinimumKnockbackFromAllDamage
    : public KnockbackFloor<MinimumKnockbackFromAllDamage, class_id::MinimumKnockbackFromAllDamage, false> {};
class MinimumKnockbackFromPhysicalAttacks
    : public KnockbackFloor<MinimumKnockbackFromPhysicalAttacks, class_id::MinimumKnockbackFromPhysicalAttacks, true> {};

// --- Hits the owner causes.
// The collision damage of what the owner knocks into something bleeds by the stacks. The owner
// hears those collisions as their source or as the knocker the hit credits (Character's damage
// round hands the credited knockers the deal-damage hook too).
class DirectKnockbackCausesBleed
    : public DeriveComponentWithBoilerplate<DirectKnockbackCausesBleed, Passive, class_id::DirectKnockbackCausesBleed> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

}  // namespace brennic::passives
