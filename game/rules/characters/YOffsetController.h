// How far a character's entity is drawn off its place. Two kinds of callers set it: passives ask
// for a fixed offset at every fixed step, and what bobs (a hovering rock) asks for a height at
// every drawn frame, which the picture follows at two units a second. Values are in world units;
// positive values draw the entity lower, negative ones higher.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic::characters {

class YOffsetController : public DeriveComponentWithBoilerplate<YOffsetController, Component, 2222> {
public:
    // Asked anew at every fixed step by the owner's YOffset passives, in their late update.
    void early_update() override { passive_offset = 0.0; }
    // Asked anew at every drawn frame, in the unlocked update.
    void early_unlocked_update() override { target_offset = 0.0; }
    // Moves the picture towards the target and draws it there, plus the passives' offset.
    void late_unlocked_update() override;

    double passive_offset = 0.0;
    double target_offset = 0.0;
    double current_offset = 0.0;
    // Where the picture was drawn at the last drawn frame; what is laid over the character (an
    // ice block) is drawn there too. Kept apart because the passives' part is zero between the
    // early and the late update of every fixed step.
    double shown_offset = 0.0;
};

}  // namespace brennic::characters
