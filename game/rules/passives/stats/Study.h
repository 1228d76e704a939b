// A passive that learns the kinds of creature its owner hits: each kind is learnt once, raises the
// owner's intelligence by its stacks, is announced, and may mark every enemy of that kind.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// "marked": the stacks of "Marked" put on every enemy of a kind learnt (none when 0).
class Study : public DeriveComponentWithBoilerplate<Study, Passive, class_id::Study> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    // The tags learnt, in the order learnt.
    std::vector<std::string> studied;
};

}  // namespace brennic::passives
