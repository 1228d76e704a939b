// A combatant, as far as the engine's effects need one: where it stands on the grid and its
// Transform. The characters subsystem fills in the rest of the class.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class TacticsObject;
class Transform;

class Character : public DeriveComponentWithBoilerplate<Character, Component, 503> {
public:
    TacticsObject* grid_object = nullptr;
    Transform* transform = nullptr;
};

}  // namespace brennic
