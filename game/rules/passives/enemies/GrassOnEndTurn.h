// Grass grown underfoot as the owner's turn ends.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// Grass grows on every tile under the owner as its turn ends.
class GrassOnEndTurn : public DeriveComponentWithBoilerplate<GrassOnEndTurn, Passive, class_id::GrassOnEndTurn> {
public:
    void OnTurnEnd() override;
};

}  // namespace brennic::passives
