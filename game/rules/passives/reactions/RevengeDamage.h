// What the owner sends back when it is hit, added to its numbers.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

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

}  // namespace brennic::passives
