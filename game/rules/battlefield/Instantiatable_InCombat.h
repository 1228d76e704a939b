// The base of the objects a battle creates by class name (critters, debris, lighting).
#pragma once

#include <functional>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Uses.h"

namespace brennic {
class RukObject;
class Scene;
}  // namespace brennic

namespace brennic::battlefield {

class Instantiatable_InCombat : public DeriveComponentWithBoilerplate<Instantiatable_InCombat, Component, 1152> {
public:
    // The data the object was set up from; null until set-up.
    const RukObject* setup_data = nullptr;
};

// Makes such an object by its class name on a new entity of the scene, as the battle's view
// knows them; null for a name it does not know (with a warning). Installed by the battle's view;
// headless it is unset and nothing is made.
inline std::function<Instantiatable_InCombat*(const std::string& name, Scene& scene, const RukObject& data)>
    make_in_combat_object;

}  // namespace brennic::battlefield
