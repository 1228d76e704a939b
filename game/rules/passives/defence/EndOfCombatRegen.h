// The healing after a won battle.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// The owner heals `stacks` more after a won battle.
class AddEndOfCombatRegen : public DeriveComponentWithBoilerplate<AddEndOfCombatRegen, Passive, class_id::AddEndOfCombatRegen> {
public:
    void OnInit() override { active_while_dead = true; }
    void ModifyDerivedStats() override;
};

}  // namespace brennic::passives
