// Colour names.
#include "util/geometry/Color.h"

#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"

namespace brennic {

namespace {

// Resolves colour names by a linear scan of a constant table. The request is lowered first, so the
// table's names must be in lower case. The constructor and the fallback lookup share that scan and
// differ only in how they treat a miss.
struct NamedColor {
    const char* name;
    Color color;
};

const NamedColor kNamedColors[] = {
    {"red", {1, 0, 0, 1}},         {"green", {0, 1, 0, 1}},       {"blue", {0, 0, 1, 1}},
    {"cyan", {0, 1, 1, 1}},        {"magenta", {1, 0, 1, 1}},     {"yellow", {1, 1, 0, 1}},
    {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"clear", {0, 0, 0, 0}},     {"purple", {0.5f, 0, 1, 1}},
    {"orange", {1, 0.5f, 0, 1}},
};

// Returns a pointer into the static table, which the caller does not own, or null on a miss.
const Color* find_color(const std::string& name) {
    std::string key = to_lower(name);
    for (const auto& entry : kNamedColors)
        if (key == entry.name)
            return &entry.color;
    return nullptr;
}

}  // namespace

Color::Color(const std::string& name) {
    const Color* found = find_color(name);
    if (!found)
        Logger::raise_error("UNKNOWN COLOR: " + name);
    *this = *found;
}

Color color_from_name(const std::string& name, const Color& fallback) {
    const Color* found = find_color(name);
    return found ? *found : fallback;
}

}  // namespace brennic
