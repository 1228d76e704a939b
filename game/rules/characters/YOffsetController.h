// How far a character's entity is drawn off its place: what floats or hovers sets the height here,
// the picture follows it smoothly, and the art drawn over the character (an ice or stone block)
// moves with it. Values are in world units; positive values draw lower, negative ones higher.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic::characters {

class YOffsetController : public DeriveComponentWithBoilerplate<YOffsetController, Component, 2222> {
public:
    // Asked anew at every fixed step by the owner's YOffset passives (their late update).
    void early_update() override { passive_offset = 0.0; }
    // Asked anew at every drawn frame (a hovering rock sets its height in its unlocked update).
    void early_unlocked_update() override { target_offset = 0.0; }
    // The picture follows the target at two units a second, and is drawn there plus the passives'
    // offset.
    void late_unlocked_update() override;

    // Where the picture is drawn now, off the character's place.
    double drawn_offset() const { return current_offset + passive_offset; }

    double passive_offset = 0.0;
    double target_offset = 0.0;
    double current_offset = 0.0;
    // Where the picture was drawn at the last drawn frame: the art laid over the character is
    // drawn there too.
    double shown_offset = 0.0;
};

}  // namespace brennic::characters
