// The base of the objects a battle creates by class name (critters, debris, lighting).
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::battlefield {

class Instantiatable_InCombat : public DeriveComponentWithBoilerplate<Instantiatable_InCombat, Component, 1152> {
public:
    // The data the object was set up from; null until set-up.
    const RukObject* setup_data = nullptr;
};

}  // namespace brennic::battlefield
