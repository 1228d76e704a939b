// How far a character's entity is drawn above its place: what floats or hovers keeps the height
// here, and the art drawn over the character (an ice or stone block) rises with it.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic::characters {

class YOffsetController : public DeriveComponentWithBoilerplate<YOffsetController, Component, 2222> {
public:
    // In world units, up.
    double offset = 0.0;
};

}  // namespace brennic::characters
