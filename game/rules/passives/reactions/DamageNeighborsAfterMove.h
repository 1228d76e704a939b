// A move that ends strikes every cell beside the owner, harder the further it went.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: the hit itself (damage, knockback, effects ...), whose formulas read the cells moved as x.
// Counts the cells the owner's grid object stepped since the last idle upkeep, a jump as one, and
// when a move ends hits each occupant of the cells beside the owner's footprint, pushed away from it.
class DamageNeighborsAfterMove
    : public DeriveComponentWithBoilerplate<DamageNeighborsAfterMove, Passive, class_id::DamageNeighborsAfterMove> {
public:
    void OnIdleUpkeep() override;
    void OnMove() override;
    void OnEndMove() override;
    bool armed = false;
    int32_t moved = 0;
};

}  // namespace brennic::passives
