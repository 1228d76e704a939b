// The aggro target a character's own hits choose: a hit of the owner that carries the status
// "GetAggroTarget" marks what it struck, and the passive makes that its owner's aggro target.
#pragma once

#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class AggroTargetIsGovernedByHitEffect
    : public DeriveComponentWithBoilerplate<AggroTargetIsGovernedByHitEffect, Passive, class_id::AggroTargetIsGovernedByHitEffect> {
public:
    // The marked character, dead or not, is the owner's aggro target while it exists and is the
    // owner's enemy (anyone, when the data's "enemies_only" is false).
    void ModifyDerivedStats() override;
    PooledHandle<Character> marked;
};

}  // namespace brennic::passives
