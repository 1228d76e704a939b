// Small value types that the passive hooks take and return, and the classes they name but do not
// need to see. The subsystems that own those classes fill them in.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/Uses.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::battlefield {
class Projectile;
class Trap;
struct FamiliarRecord;
struct KnockbackEntry;
struct TurnAction;
}  // namespace brennic::battlefield
namespace brennic::characters {
class Character;
struct DamageInstance;
struct DamageReport;
}  // namespace brennic::characters
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::passives {

class MonkStances;
class Passive;
class Pickup;
class Status;
class Tech;
struct CatPartsRecord;
struct CharacterRecord;
// A push of the knockback manager, one cell of it, as the knockback hooks hear it.
using KnockbackRecord = battlefield::KnockbackEntry;

// The characters credited with a kill besides the one who struck last.
using KillerList = std::vector<Character*>;

// What the status bar shows for a passive: an icon frame (-1 for none) and a number.
struct StatusIconInfo {
    int32_t frame = -1;
    int32_t number = 0;
};

}  // namespace brennic::passives
