// The modelling clay: an item reshaped after each use of its own ability.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Carried by an item: each use of the item's own ability turns the item into another weapon of the
// hard combat rewards that has an ability and copies nothing, keeping the item's id and the
// ability's charge.
class ModelingClayPassive
    : public DeriveComponentWithBoilerplate<ModelingClayPassive, Passive, class_id::ModelingClayPassive> {
public:
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    // How many rolls a use may take before the item stays as it is.
    static constexpr int kTries = 100;
};

}  // namespace brennic::passives
