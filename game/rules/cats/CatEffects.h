// A cat's effect sources: its rules are not stored on the cat but in the definitions its passive
// slots, worn items, item sets, mutations and class name, and every query (stats, health, effect
// entries, basic attack, slot locks) walks them in one fixed order:
//   passive0, passive1, disorder0, disorder1; the worn items head, face, neck, weapon, trinket,
//   each with its copy passive; the active item sets; the mutations; the class's innate passives.
// This header holds the pieces of that walk that are not CatData methods: the item-set count with
// its wildcard, the content look-ups the walk makes and the party's disorder count. The level rule
// of passive definitions is passive_level_value (CatData.h); the multipliers are equipment_bonus
// (EquipmentSlots.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/cats/CatVisuals.h"
#include "game/rules/cats/EquipmentSlots.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::content {
class ContentErrors;
}  // namespace brennic::content
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::cats {

class CatContent;
class CatData;
struct EquipmentSlots;

// The content a cat's effects read. A missing name gives the null object, which contributes
// nothing.
const RukObject& passive_definition(std::string_view name);
const RukObject& item_definition(std::string_view name);
const RukObject& item_set_definition(std::string_view name);
const RukObject& class_definition(std::string_view name);
const RukObject& mutation_entry(const MutationKey& key);

// The filled disorder slots of the cat, or, for a cat of the adventure party, of the whole party;
// 0 for no cat.
int32_t CountDisorders(const CatData* cat);

// A key as one 64-bit value: the part in the low half, the frame in the high half. Keys are
// compared and sorted by it.
uint64_t mutation_key_value(const MutationKey& key);

// The worn items (slots holding an item id) in slot order.
std::vector<const Equipment*> list_equipped_items(const EquipmentSlots& slots);

struct ItemSetPieces {
    std::string name;
    int32_t pieces = 0;
    bool operator==(const ItemSetPieces&) const = default;
};
// The sets the worn items belong to, in the order they first occur, with their pieces. An item
// whose "set" lists "*" is a wildcard: it adds one piece to every set that occurs among the worn
// items (those it lists itself included) and to no other.
std::vector<ItemSetPieces> count_item_set_pieces(const EquipmentSlots& slots);
// The sets whose pieces, plus bonus unless the set is hidden, reach its pieces_required
// (default 3), in the order of count_item_set_pieces.
std::vector<std::string> list_active_item_sets(const EquipmentSlots& slots, int32_t bonus);

// The data file a definition came from; table is "classes", "passives", "items" or "mutations"
// (for mutations the name is the part group's).
using EntryFile = std::function<std::string(std::string_view table, const std::string& name)>;
// Checks the names the effect sources refer to (items a class wears from the start or a passive
// hands out, locked slots, abilities that replace the basic attack or move, item kinds and sets)
// and adds one error per unknown name, naming the file and the entry.
void check_effect_references(const CatContent& content, const EntryFile& file_of, ContentErrors& errors);

}  // namespace brennic::cats
