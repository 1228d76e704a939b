// The aggro target a character's own hits choose: a hit of the owner that carries the status
// "GetAggroTarget" marks what it struck, and the passive makes that its owner's aggro target.
#pragma once

#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class AggroTargetIsGovernedByHitEffect
    : public DeriveComponentWithBoilerplate<AggroTargetIsGovernedByHitEffect, Passive, class_id::AggroTargetIsGovernedByHitEffect> {
public:
    // While the marked character lives, and is the owner's enemy unless the data's "enemies_only"
    // is false, it is the owner's aggro target.
    void ModifyDerivedStats() override;
    PooledHandle<Character> marked;
};

}  // namespace brennic::passives
