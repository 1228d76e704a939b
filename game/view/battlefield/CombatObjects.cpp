/*
 * Builds a battle scene's critters, debris and lighting from their names. The name is looked up in
 * a table of maker functions, built on first use and kept for later calls, and the maker puts the
 * object on a new entity of the given scene. An unknown name or a closing scene gives null, so
 * callers must check the result.
 */
#include "game/view/battlefield/CombatObjects.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <map>
#include <string_view>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/CombatObjectNames.h"
#include "game/view/battlefield/Critters.h"
#include "game/view/battlefield/Lighting.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {

namespace {

using CombatObjectMaker = Instantiatable_InCombat* (*)(Scene&, const RukObject&);

// Serves the types that need no settings; the data is accepted only to fit the table's signature
// and is ignored.
template <class T> Instantiatable_InCombat* make_combat_object_plain(Scene& scene, const RukObject&) {
    return scene.AddComponent<T>(scene.create_entity());
}

Instantiatable_InCombat* make_combat_object_lighting(Scene& scene, const RukObject& data) {
    return scene.AddComponent<Lighting>(scene.create_entity(), data);
}

// Exact names: case counts and nothing is trimmed.
const std::map<std::string_view, CombatObjectMaker>& combat_object_makers() {
    // The map sorts its keys, so the check below passes only if the rules' list has the same names
    // in ascending order, such as "Firefly", "FloatingDebris", "Fly". A new object needs an entry
    // in both places.
    static const std::map<std::string_view, CombatObjectMaker> makers = [] {
        std::map<std::string_view, CombatObjectMaker> m{
            {"Butterfly", &make_combat_object_plain<Butterfly>},
            {"Cockroach", &make_combat_object_plain<Cockroach>},
            {"Debris", &make_combat_object_plain<Debris>},
            {"Firefly", &make_combat_object_plain<Firefly>},
            {"FloatingDebris", &make_combat_object_plain<FloatingDebris>},
            {"Fly", &make_combat_object_plain<Fly>},
            {"Lighting", &make_combat_object_lighting},
        };
        // The content's load check trusts the rules' list of these names.
        assert(std::equal(m.begin(), m.end(), std::begin(kCombatObjectNames), std::end(kCombatObjectNames),
                          [](const auto& row, std::string_view name) { return row.first == name; }));
        return m;
    }();
    return makers;
}

}  // namespace

Instantiatable_InCombat* CreateInstantiatableInCombatObject(const std::string& name, Scene& scene, const RukObject& data) {
    const auto& makers = combat_object_makers();
    const auto it = makers.find(name);
    if (it == makers.end()) {
        Logger::warning("NO OBJECT NAMED " + name, "construction");
        return nullptr;
    }
    // Comes after the lookup, so an unknown name is logged even while the scene closes.
    if (scene.shutting_down) return nullptr;
    return it->second(scene, data);
}

}  // namespace brennic::battlefield
