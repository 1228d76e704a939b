// The tile family's compile-time checks against the component class table, and the check of a
// level table's tile names at load.
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/Uses.h"

#include <string>

namespace brennic::battlefield {
namespace {

static_assert(kTileFamily.well_formed(), "TileClasses.inc: a name is empty or repeated");

// Each row's class is a tile in the component class table, under the base the row names.
constexpr bool rows_match_class_table() {
    for (const TileClassInfo& row : kTileFamily) {
        const int i = component_class_index(row.class_id);
        if (i < 0 || kComponentClasses[i].name() != row.name || kComponentClasses[i].base != row.base_id) return false;
        bool is_tile = false;
        const TypeIdChain chain = make_component_class_chain(row.class_id);
        for (uint64_t k = 0; k < chain.count; ++k) is_tile = is_tile || chain.ids[k] == class_id::TacticsTile;
        if (!is_tile) return false;
    }
    return true;
}
static_assert(rows_match_class_table(), "TileClasses.inc: a row disagrees with ComponentClassTable.inc");

// The text of a scalar as the level reads a tile name: numbers and bools keep their ruk text.
std::string scalar_name(const RukObject& value) { return value.get_string_or(std::string()); }

int check_name(const std::string& name, const ContentSource& source, const std::string& key, ContentErrors& errors) {
    if (name == "Trap") {
        errors.add(source, key, std::string(kPlainTrapWarning));
        return 1;
    }
    if (find_tile_class(name)) return 0;
    errors.add(source, key, "no tile or trap class named \"" + name + "\"");
    return 1;
}

}  // namespace

int check_tile_references(const RukObject& definitions, const ContentSource& source, ContentErrors& errors) {
    int unknown = 0;
    for (const RukObject& definition : definitions) {
        const RukObject& tile = definition.child("tile");
        const std::string tile_key = definition.name + ".tile";
        switch (tile.type) {
        case RukObject::Type::Null:
            break;
        case RukObject::Type::Object:
            for (const RukObject& choice : tile) unknown += check_name(choice.name, source, tile_key, errors);
            break;
        case RukObject::Type::Array:
            for (const RukObject& choice : tile) unknown += check_name(scalar_name(choice), source, tile_key, errors);
            break;
        default:
            unknown += check_name(scalar_name(tile), source, tile_key, errors);
        }
        const RukObject& trap = definition.child("trap");
        if (trap.exists()) unknown += check_name(scalar_name(trap), source, definition.name + ".trap", errors);
    }
    return unknown;
}

}  // namespace brennic::battlefield
