// The bookkeeping a character keeps of what its cat and its items gave it, so that the grants of
// one passive slot, item or item set can be withdrawn again when the source goes away mid-battle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::passives {
class Passive;
}  // namespace brennic::passives

namespace brennic::characters {

class Character;

// One passive slot of the cat (or an extra entry granted in battle) and the passives made for it.
struct PassiveEntryRecord {
    // The cat's slot, or for an extra entry the entry the character owns (see `extra`).
    CatPassiveSlot* entry = nullptr;
    // Weak: another cause may remove a passive first, and the record must not outlive it.
    std::vector<PooledHandle<Passive>> passives;
    // Granted during the battle by AddExtraPassive: the character owns `entry`, and the entry's
    // stats and maximum health count in the item-effect recompute.
    bool extra = false;
    Character* owner = nullptr;
};

// One grant of a worn item or an active item set. An item or set may own several records.
struct ItemEffectRecord {
    // -1 for a grant of an item set.
    int64_t item_id = -1;
    // Empty for a grant of an item.
    std::string set_name;
    Ability* ability = nullptr;
    PooledHandle<Passive> passive;
    // Shield points granted, or for a status the stacks it received.
    int32_t amount = 0;
    int32_t divine_amount = 0;
};

}  // namespace brennic::characters
