// A mind that changes its mind: each of the owner's turns weighs its choices by one pair of AI
// presets drawn from the data.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// At each turn begin the brain's weights are the defaults overwritten by one entry's
// "decision_weights" and "move_weights" presets, the entry drawn at random; a preset that does
// not exist is reported and leaves the defaults.
class RandomizeAIWeightsEachTurn
    : public DeriveComponentWithBoilerplate<RandomizeAIWeightsEachTurn, Passive, class_id::RandomizeAIWeightsEachTurn> {
public:
    void OnTurnBegin() override;
};

}  // namespace brennic::passives
