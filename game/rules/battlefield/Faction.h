// Factions: the small numbers that decide who fights whom. Two fixed tables say whether one
// faction regards another as an ally and as an enemy; a third gives each faction's inverse, for
// passives that turn a character's allegiance around.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include "game/rules/battlefield/Uses.h"

namespace brennic::battlefield {

struct Faction {
    static constexpr int32_t kCount = 14;

    // The number of a data name ("allies" -> 1), exact bytes and case. An unknown name logs the
    // warning "Unknown Faction: <name>" and gives -1.
    static int32_t StrToFaction(std::string_view name);
    // The data name of a faction number; "" for 13 and for values outside the table.
    static std::string_view FactionName(int32_t faction);

    // Whether `viewer`'s faction regards `other`'s as allied / as an enemy. A value outside the
    // table (-1 from an unknown name) is allied only with itself and an enemy of everyone else.
    // Inline: every allegiance test of the rules ends in one of them.
    static bool AreAllied(int16_t viewer, int16_t other) {
        if (!in_table(viewer) || !in_table(other)) return viewer == other;
        return kAllied[static_cast<size_t>(viewer)][static_cast<size_t>(other)] != 0;
    }
    static bool AreEnemies(int16_t viewer, int16_t other) {
        if (!in_table(viewer) || !in_table(other)) return viewer != other;
        return kHostile[static_cast<size_t>(viewer)][static_cast<size_t>(other)] != 0;
    }

    // The faction a character of `faction` turns to when its allegiance is inverted. A value
    // outside the table is its own inverse.
    static int16_t Inverted(int16_t faction);

private:
    static constexpr bool in_table(int32_t f) { return f >= 0 && f < kCount; }
    using Table = std::array<std::array<uint8_t, kCount>, kCount>;
    // [viewer][other]
    static constexpr Table kAllied = {{
        {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1},
        {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0},
        {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
    }};
    static constexpr Table kHostile = {{
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1},
        {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1},
        {0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1},
        {0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1},
        {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1},
        {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0},
    }};
};

}  // namespace brennic::battlefield
