// The aura that counts the charges of a spirit bomb.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities

namespace brennic::passives {

// Counts the charges of the spirit bomb ability linked to it; "AddSpiritBombCharges" raises the
// count of every such aura of the battle and the linked ability's own copy with it.
class ChargeSpiritBombAura
    : public DeriveComponentWithBoilerplate<ChargeSpiritBombAura, Passive, class_id::ChargeSpiritBombAura> {
public:
    int32_t charges = 0;
    // Not owned: an ability of a character of the battle.
    abilities::Ability* linked_ability = nullptr;
};

}  // namespace brennic::passives
