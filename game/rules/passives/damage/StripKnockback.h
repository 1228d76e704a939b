// Blows whose knockback becomes damage.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// A blow of the owner's ability loses its knockback, and each cell of it (10 at most) becomes
// `stacks` more damage.
class StripKnockback : public DeriveComponentWithBoilerplate<StripKnockback, Passive, class_id::StripKnockback> {
public:
    void OnInit() override { priority = 2; }
    void OnDealtDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

}  // namespace brennic::passives
