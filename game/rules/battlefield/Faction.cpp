// The factions' names and inverses. Like the ally and enemy tables (in the header, so that the
// tests inline), they are constants: nothing fills them at run time, so no static
// initialisation order can leave them empty when they are read.
#include "game/rules/battlefield/Faction.h"

#include <array>
#include <string>

#include "util/diagnostics/Logger.h"

namespace brennic::battlefield {
namespace {

constexpr std::array<std::string_view, Faction::kCount> kNames = {
    "none",         "allies", "enemies", "solitary_enemies", "inanimate_enemies", "allies_to_all", "third_party",
    "birds",        "cavemen", "sabertooths", "mammoths",      "kaiju1",            "kaiju2",        "",
};

constexpr std::array<int16_t, Faction::kCount> kInverted = {0, 2, 1, 3, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1};

}  // namespace

int32_t Faction::StrToFaction(std::string_view name) {
    for (int32_t i = 0; i < kCount; ++i)
        if (!kNames[static_cast<size_t>(i)].empty() && kNames[static_cast<size_t>(i)] == name) return i;
    Logger::warning("Unknown Faction: " + std::string(name), "Faction");
    return -1;
}

std::string_view Faction::FactionName(int32_t faction) {
    return in_table(faction) ? kNames[static_cast<size_t>(faction)] : std::string_view();
}

int16_t Faction::Inverted(int16_t faction) {
    return in_table(faction) ? kInverted[static_cast<size_t>(faction)] : faction;
}

}  // namespace brennic::battlefield
