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
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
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
// The kept record of a cat, which the character writes back into.
using CharacterRecord = cats::CatData;
// A push of the knockback manager, one cell of it, as the knockback hooks hear it.
using KnockbackRecord = battlefield::KnockbackEntry;

// The characters credited with a kill besides the one who struck last.
using KillerList = std::vector<Character*>;

// What the status registry says of each status name (StatusRegistry.h); Status names them
// Status::StatusType and Status::StackMode.
enum class StatusType : uint32_t { Buff = 0, Debuff = 1, Neutral = 2, Instant = 3 };
// What a new application does to an instance already on the character. 5 and 7 are unused.
enum class StackMode : uint32_t { Add = 0, Max = 1, Min = 2, Replace = 3, Independent = 4, AddPerSource = 6, NoInstance = 8 };

// How a passive or status shows as an icon in a status row. The record with every field at its
// default is the no-icon record; `stacks` is the count the holder fills in.
struct StatusIconInfo {
    // Frame of the status icon art, counted from 1; -1 no icon; 0 the placeholder of a missing picture.
    int32_t frame = -1;
    // Shown while the count is negative; -1 keeps `frame`.
    int32_t negative_frame = -1;
    int32_t display_order = 6;
    bool hide_number = false;
    // The smallest absolute count that shows its number.
    int32_t number_threshold = 2;
    // Equal records of one group merge into one icon; -1 never merges.
    int32_t merge_group = 0;
    int32_t stacks = 0;
    bool show_percent = false;
    bool hidden = false;

    constexpr bool has_icon() const { return frame >= 0; }
    friend constexpr bool operator==(const StatusIconInfo&, const StatusIconInfo&) = default;
};

}  // namespace brennic::passives
