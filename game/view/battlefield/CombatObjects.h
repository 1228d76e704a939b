// The decorative objects of a battle made by class name from battle data (a tileset's
// "global_objects"): critters, debris and the ground lighting.
#pragma once

#include <string>

#include "game/view/battlefield/Uses.h"

namespace brennic {
class RukObject;
class Scene;
}  // namespace brennic

namespace brennic::battlefield {

class Instantiatable_InCombat;

// A new object of the class `name` on a new entity of the scene; only "Lighting" reads `data`.
// Null while the scene shuts down, and for a name no such class has (with a warning naming it).
Instantiatable_InCombat* CreateInstantiatableInCombatObject(const std::string& name, Scene& scene, const RukObject& data);

}  // namespace brennic::battlefield
