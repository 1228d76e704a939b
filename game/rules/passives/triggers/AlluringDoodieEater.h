// A passive that gulps something down as its owner's turn ends.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// As its turn ends the owner may (the data's "chance", luck-skewed) gulp something down: its
// "gulp" animation plays, the battle waits for it, and as it ends the data's "damage_instance"
// lands on the owner and the passive wears its item. Without the animation nothing happens.
class AlluringDoodieEater : public DeriveComponentWithBoilerplate<AlluringDoodieEater, Passive, class_id::AlluringDoodieEater> {
public:
    void OnTurnEnd() override;
    // The gulp's end: the hit on the owner.
    void swallow();
};

}  // namespace brennic::passives
