// Which basic attack and move a cat fights with: a passive's override first, then the first worn
// item in the order weapon, trinket, head, face, neck that supplies one (so a weapon's attack
// beats a trinket's), then a mutation's override, then the cat's own.
#include <array>
#include <string>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/items/Equipment.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

const std::string kNoAbility = "None";
constexpr std::array<int, 5> kOverrideItemOrder = {Equipment::kWeapon, Equipment::kTrinket, Equipment::kHead,
                                                   Equipment::kFace, Equipment::kNeck};

// The first passive slot's override under key, or "None".
std::string passive_override(const CatData& cat, std::string_view key) {
    for (const CatPassiveSlot& slot : cat.abilities.passive_slots) {
        const RukObject& definition = passive_definition(slot.name);
        if (!definition.exists()) continue;
        std::string value = passive_level_value(definition, slot.level, key).get_string_or(kNoAbility);
        if (value != kNoAbility) return value;
    }
    return kNoAbility;
}

// The first worn item, in override order, whose definition has item_key; null when none has.
const Equipment* supplying_item(const CatData& cat, std::string_view item_key) {
    for (int kind : kOverrideItemOrder) {
        const Equipment* item = cat.equipment.GetSlot(kind);
        // An empty slot is looked up under "None", which no item is named.
        if (item_definition(item->name.empty() ? kNoAbility : item->name).child(item_key).exists()) return item;
    }
    return nullptr;
}

std::string choose(const CatData& cat, std::string_view override_key, std::string_view item_key, const std::string& own) {
    std::string chosen = passive_override(cat, override_key);
    if (chosen != kNoAbility) return chosen;
    if (const Equipment* item = supplying_item(cat, item_key))
        return item_definition(item->name).child(item_key).get_string_or("");
    for (const RukObject* mutation : cat.GetMutations()) {
        chosen = mutation->child(override_key).get_string_or(kNoAbility);
        if (chosen != kNoAbility) return chosen;
    }
    return own;
}

int64_t supplier_id(const CatData& cat, std::string_view override_key, std::string_view item_key) {
    if (passive_override(cat, override_key) != kNoAbility) return -1;
    const Equipment* item = supplying_item(cat, item_key);
    return item ? item->id : -1;
}

}  // namespace

std::string CatData::GetBasicAttack() const { return choose(*this, "override_basic_attack", "attack", abilities.basic_attack); }
std::string CatData::GetMove() const { return choose(*this, "override_move", "move", abilities.basic_move); }
int64_t CatData::GetBasicAttackItemId() const { return supplier_id(*this, "override_basic_attack", "attack"); }
int64_t CatData::GetMoveItemId() const { return supplier_id(*this, "override_move", "move"); }

}  // namespace brennic::cats
