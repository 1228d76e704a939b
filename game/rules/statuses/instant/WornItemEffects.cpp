// Instant statuses that break what a cat wears: a slot's item, a random worn piece, or the item
// behind the hitting ability by a chance. An effect whose lookup finds nothing (no cat, an empty
// slot, no hit, no source) does nothing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace worn_item_rows {

using items::Equipment;

// The mark an item used up by a throw carries.
constexpr int32_t kThrownMark = 1 << 9;

// Broken in place: from then on the equipment code treats it as spent. An indestructible item is
// left as it is.
void break_item(Equipment& item) {
    if (item.IsIndestructible()) return;
    item.durability = 0;
    item.flags |= Equipment::kBroken;
}

template <int Slot, bool Thrown>
void destroy_slot(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    Equipment& item = target->cat->equipment[Slot];
    if (item.id == -1) return;
    break_item(item);
    if (Thrown && (item.flags & Equipment::kBroken)) item.flags |= kThrownMark;
}

// One worn piece drawn among the filled slots; an indestructible draw ends it, no other is tried.
void dissolve_random_armor_piece(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    const std::vector<const Equipment*> worn = cats::list_equipped_items(target->cat->equipment);
    if (worn.empty()) return;
    const Equipment* picked = worn[static_cast<size_t>(random_index(static_cast<int>(worn.size()), thread_random))];
    break_item(*const_cast<Equipment*>(picked));
}

// The item behind the hitting ability may break, the amount being the chance in percent; the luck
// of the hit's source makes it rarer. The roll comes first, whatever follows.
void chance_to_break(DamageInstance* damage, Character*, Character* source, int amount, const RukObject&) {
    const double luck = source ? source->luck_bonus : 0.0;
    if (random_luck_roll(luck, thread_random) >= amount * 0.01) return;
    if (!damage || !damage->ability) return;
    if (Equipment* item = damage->ability->GetSourceItem()) break_item(*item);
}

constexpr InstantEffect kWornItemEffects[] = {
    {"ChanceToBreak", &chance_to_break},
    {"DestroyFaceArmor", &destroy_slot<Equipment::kFace, false>},
    {"DestroyHeadArmor", &destroy_slot<Equipment::kHead, false>},
    {"DestroyNeckArmor", &destroy_slot<Equipment::kNeck, false>},
    {"DestroyTrinket", &destroy_slot<Equipment::kTrinket, false>},
    {"DestroyWeapon", &destroy_slot<Equipment::kWeapon, false>},
    {"DestroyWeaponThrow", &destroy_slot<Equipment::kWeapon, true>},
    {"DissolveRandomArmorPiece", &dissolve_random_armor_piece},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kWornItemEffects); ++i) {
        if (i > 0 && !(kWornItemEffects[i - 1].name < kWornItemEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kWornItemEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace worn_item_rows

std::span<const InstantEffect> worn_item_effects() { return worn_item_rows::kWornItemEffects; }

}  // namespace brennic::passives
