// A passive whose owner's physical attacks always miss.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The character's physical attacks always miss (unless they cannot miss).
class PhysicalAttacksMiss
    : public DeriveComponentWithBoilerplate<PhysicalAttacksMiss, Passive, class_id::PhysicalAttacksMiss> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

}  // namespace brennic::passives
