// The receiver that turns a wereman once it is told to, and the instant status that tells it.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: the ability its owner casts when the wereman transformation is triggered.
class WeremanTransformationReceiver
    : public DeriveComponentWithBoilerplate<WeremanTransformationReceiver, Passive,
                                            class_id::WeremanTransformationReceiver> {
public:
    // Set by the first trigger; later triggers do nothing.
    bool triggered = false;
};

}  // namespace brennic::passives
