// One application of damage, healing, knockback and statuses, as far as the passive base builds
// and hands them on. The characters subsystem fills in the rest of the record and its rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/passives/PassiveTypes.h"
#include "util/Vec.h"

namespace brennic {

class Ability;
class Component;
class RukObject;
class TacticsObject;

struct DamageInstance {
    // One effect of a hit: a status applied by name when the hit lands.
    struct StatusApplication {
        const char* status_name = nullptr;
        int32_t stacks = 1;
        // 1.0 or more always applies.
        double chance = 1.0;
        // Never null: the shared empty node when the effect carries no data.
        const RukObject* data = nullptr;

        StatusApplication();
    };

    enum Kind : int32_t {
        KindNone = 0,
        Physical = 1,
        Spell = 2,
        StatusSpell = 3,
        PhysicalSpell = 4,
        // Damage dealt by a passive or status.
        FromPassive = 5,
        Heal = 6,
        RegenerationHeal = 7,
    };

    // The grid object that dealt the hit (its character, or its tile), and the passive or status
    // that dealt it.
    TacticsObject* source_object = nullptr;
    Component* source_component = nullptr;
    Ability* ability = nullptr;
    int64_t id = 0;
    int32_t amount = 0;
    int32_t kind = KindNone;
    iVec2D source_cell{-999, -999};
    ElementList elements = 0;
    // Bit 3 (8): the hit is marked for its reactions (see the passives that set it).
    uint8_t flags = 0;
    std::string name;
    std::vector<StatusApplication> effects;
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
