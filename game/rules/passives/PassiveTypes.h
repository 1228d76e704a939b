// Small value types that the passive hooks take and return, and the classes they name but do not
// need to see. The subsystems that own those classes fill them in.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/battlefield/Elements.h"

namespace brennic {

class Ability;
class Character;
class Equipment;
class MonkStances;
class Passive;
class Pickup;
class Projectile;
class Status;
class Tech;
class Trap;
struct CatPartsRecord;
struct CharacterRecord;
struct DamageInstance;
struct DamageReport;
struct FamiliarRecord;
struct KnockbackRecord;
struct TurnAction;

// The characters credited with a kill besides the one who struck last.
using KillerList = std::vector<Character*>;

// What the status bar shows for a passive: an icon frame (-1 for none) and a number.
struct StatusIconInfo {
    int32_t frame = -1;
    int32_t number = 0;
};

}  // namespace brennic
