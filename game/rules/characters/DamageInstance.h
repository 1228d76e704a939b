// The record of one hit: who dealt it, how much, on which layer and cell, with which elements
// and which statuses to apply. Copies are full copies. The characters subsystem grows it; the
// battlefield reads and writes the fields below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/battlefield/Elements.h"
#include "util/Vec.h"

namespace brennic {

class Ability;
class Character;
class Component;
class RukObject;
class TacticsObject;

// The damage types the battlefield tests.
namespace damage_type {
inline constexpr int32_t physical = 1;
inline constexpr int32_t spell = 2;
inline constexpr int32_t status_spell = 3;
inline constexpr int32_t physical_spell = 4;
// Dealt by a passive or status.
inline constexpr int32_t from_passive = 5;
inline constexpr int32_t heal = 6;
inline constexpr int32_t regeneration_heal = 7;
inline constexpr int32_t tile = 8;
inline constexpr int32_t trap = 9;
inline constexpr int32_t knockblock = 10;
inline constexpr int32_t generic_physical = 11;
inline constexpr int32_t type12 = 12;
}  // namespace damage_type

struct DamageInstance {
    struct StatusApplication {
        std::string name;
        int32_t stacks = 1;
        double chance = 1.0;
        const RukObject* data = nullptr;
        // RemoveEffect leaves a tombstone so that positions in the list stay put.
        bool removed = false;
    };

    TacticsObject* source = nullptr;
    // The passive or status that dealt the hit, or null.
    Component* source_component = nullptr;
    Character* source_character = nullptr;
    // The ability whose hit this is, or null.
    Ability* source_ability = nullptr;
    int64_t id = -1;
    int32_t type = 0;
    int32_t amount = 0;
    // 5 ("any") reaches every object; see TacticsObject::ReceiveDamage.
    uint8_t layer = 5;
    bool in_water_only = false;
    bool makes_contact = false;
    bool no_contact = false;
    int32_t knockback = 0;
    iVec2D knockback_direction{0, 0};
    iVec2D direction{0, 0};
    iVec2D target_cell{-999, -999};
    // Where the dealer stood.
    iVec2D source_cell{-999, -999};
    double accuracy = 1.0;
    bool cant_miss = false;
    ElementList elements;
    std::vector<StatusApplication> effects;
    // Bit 3 (8): the hit is marked for its reactions (see the passives that set it).
    uint8_t flags = 0;
    std::string name;

    bool HasEffect(std::string_view name) const {
        for (const StatusApplication& e : effects)
            if (!e.removed && e.name == name) return true;
        return false;
    }
    void AddEffect(StatusApplication e) { effects.push_back(std::move(e)); }
    // Adds stacks to the first live effect of that name, or a new effect with chance 1.
    void AddEffectStacks(std::string_view name, int32_t stacks) {
        for (StatusApplication& e : effects)
            if (!e.removed && e.name == name) {
                e.stacks += stacks;
                return;
            }
        effects.push_back({std::string(name), stacks, 1.0, nullptr, false});
    }
    void RemoveEffect(std::string_view name) {
        for (StatusApplication& e : effects)
            if (e.name == name) e.removed = true;
    }
    int32_t EffectStacks(std::string_view name) const {
        int32_t n = 0;
        for (const StatusApplication& e : effects)
            if (!e.removed && e.name == name) n += e.stacks;
        return n;
    }

    // The next id of the global counter: 1, 2, ... and back to 1 before the largest int64.
    static int64_t NextID();
};

// What one hit did, handed to the report hooks.
struct DamageReport {
    Character* target = nullptr;
    const DamageInstance* damage = nullptr;
    int32_t health_damage = 0;
    int32_t healing = 0;
    int32_t shield_damage = 0;
    int32_t divine_shield_damage = 0;
    int32_t overflow = 0;
    bool crit = false;
    bool backstab = false;
    bool killed = false;
};

}  // namespace brennic
