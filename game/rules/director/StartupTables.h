// The game's fixed tables, the same in every run: the non-player characters in the order the
// house and the map walk them, the kind a level-up choice falls back to when it cannot be filled,
// the equipment slots, and the slot layouts of the wheel of fate by success level.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brennic::director {

struct NpcEntry {
    const char* name;
    int32_t index;
};

inline constexpr NpcEntry kNpcTable[] = {
#define QUILL_NPC(index, name) {name, index},
#define QUILL_LEVELUP_FALLBACK(kind, fallback)
#define QUILL_EQUIPMENT_SLOT(name)
#define QUILL_WHEEL_LAYOUT(level, layout)
#include "game/rules/director/StartupTables.inc"
#undef QUILL_NPC
#undef QUILL_LEVELUP_FALLBACK
#undef QUILL_EQUIPMENT_SLOT
#undef QUILL_WHEEL_LAYOUT
};

inline constexpr std::pair<int32_t, int32_t> kLevelUpFallbacks[] = {
#define QUILL_NPC(index, name)
#define QUILL_LEVELUP_FALLBACK(kind, fallback) {kind, fallback},
#define QUILL_EQUIPMENT_SLOT(name)
#define QUILL_WHEEL_LAYOUT(level, layout)
#include "game/rules/director/StartupTables.inc"
#undef QUILL_NPC
#undef QUILL_LEVELUP_FALLBACK
#undef QUILL_EQUIPMENT_SLOT
#undef QUILL_WHEEL_LAYOUT
};

inline constexpr const char* kEquipmentSlots[] = {
#define QUILL_NPC(index, name)
#define QUILL_LEVELUP_FALLBACK(kind, fallback)
#define QUILL_EQUIPMENT_SLOT(name) name,
#define QUILL_WHEEL_LAYOUT(level, layout)
#include "game/rules/director/StartupTables.inc"
#undef QUILL_NPC
#undef QUILL_LEVELUP_FALLBACK
#undef QUILL_EQUIPMENT_SLOT
#undef QUILL_WHEEL_LAYOUT
};

// One string of 20 slot letters per success level, level 0 first.
inline constexpr std::string_view kWheelLayouts[] = {
#define QUILL_NPC(index, name)
#define QUILL_LEVELUP_FALLBACK(kind, fallback)
#define QUILL_EQUIPMENT_SLOT(name)
#define QUILL_WHEEL_LAYOUT(level, layout) layout,
#include "game/rules/director/StartupTables.inc"
#undef QUILL_NPC
#undef QUILL_LEVELUP_FALLBACK
#undef QUILL_EQUIPMENT_SLOT
#undef QUILL_WHEEL_LAYOUT
};

inline constexpr size_t kNpcCount = std::size(kNpcTable);
inline constexpr int32_t kWheelSlots = 20;
inline constexpr int32_t kMaxWheelLevel = int32_t(std::size(kWheelLayouts)) - 1;

// The kind a level-up choice of this kind is built again as when it cannot be filled; -1 for a
// kind that has none (7, and kinds outside the table).
constexpr int32_t levelup_fallback(int32_t kind) {
    for (const auto& [from, to] : kLevelUpFallbacks)
        if (from == kind) return to;
    return -1;
}

// The slot kinds of the wheel at a success level (clamped to 0..20): "S" 4, "s" 3, "f" 2, "F" 1.
constexpr std::array<int32_t, kWheelSlots> wheel_slot_kinds(int32_t level) {
    const std::string_view layout = kWheelLayouts[level < 0 ? 0 : level > kMaxWheelLevel ? kMaxWheelLevel : level];
    std::array<int32_t, kWheelSlots> out{};
    for (int32_t i = 0; i < kWheelSlots; ++i) {
        const char c = layout[size_t(i)];
        out[size_t(i)] = c == 'S' ? 4 : c == 's' ? 3 : c == 'f' ? 2 : 1;
    }
    return out;
}

}  // namespace brennic::director
