// A cat's five equipment slots (head, face, neck, weapon, trinket) and the multipliers by which
// passives make worn items and item sets count more than once.
#pragma once

#include <array>
#include <cstdint>

#include "game/rules/items/Equipment.h"

namespace brennic {

struct EquipmentSlots {
    static constexpr int kCount = 5;
    // Indexed by item kind: 0 head, 1 face, 2 neck, 3 weapon, 4 trinket.
    std::array<Equipment, kCount> slots;

    Equipment& operator[](int kind) { return slots[static_cast<size_t>(kind)]; }
    const Equipment& operator[](int kind) const { return slots[static_cast<size_t>(kind)]; }
    bool operator==(const EquipmentSlots&) const = default;
};

// How many times each worn item and each active item set counts; all -1 is unset, which the
// operations taking it replace by the cat's own computed multipliers.
struct equipment_bonus {
    int32_t weapon = -1;
    int32_t head = -1;
    int32_t neck = -1;
    int32_t face = -1;
    int32_t trinket = -1;
    int32_t sets = -1;
    int32_t set_bonus = -1;

    bool unset() const { return weapon < 0 || head < 0 || neck < 0 || face < 0 || trinket < 0 || sets < 0 || set_bonus < 0; }
};

}  // namespace brennic
