// What the cats' rules read of an item through its definition in the content's items: its slot
// kind, the stats it adds and the art frame it shows. The item's own behaviour (sticky, quest,
// breaking on removal) is declared with the record in Equipment.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/rules/cats/CatStats.h"
#include "game/rules/items/Equipment.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::items {

// head 0, face 1, neck 2, weapon 3, trinket 4, modifier 5, anything else 6.
int32_t str_to_equipment_kind(std::string_view kind);

// An item value of a definition, floored: a number; a text "N%" as N x 0.01; any other text as
// a formula over "durability", "aux" and "X" (0) with max, min and clamp; anything else 0.
int32_t eval_item_int(const RukObject& value, int32_t durability, int32_t aux);

// The stats one worn item adds: the stat keys of its definition (of the item its str_aux names
// when the definition says str_aux_is_copy_item_passive), plus the bonuses its
// RandomSeededStatModifier puts on stats chosen by the seed in its str_aux (its leading digits;
// 0 when it has none or too many).
CatStats ItemStats(const Equipment& item);

// The shield and the divine shield one item gives: its definition's "shield" and
// "divine_shield" as item values (of the item str_aux names when the definition says
// str_aux_is_copy_item_passive); 0 without one.
int32_t ItemShield(const Equipment& item);
int32_t ItemDivineShield(const Equipment& item);

// The icon clip of an item definition's "kind": "HeadItemIcon", "FaceItemIcon", "NeckItemIcon",
// "WeaponIcon", "TrinketIcon", "ShopItemIcon" for a modifier, else "None".
std::string ItemIconClip(std::string_view item_name);
// The definition's "frame" minus 1; -1 without a definition or a frame.
int32_t ItemIconFrameByName(std::string_view item_name);

// The 0-based art frame of a worn item: its definition's "frame" minus 1 (of the item str_aux
// names when the definition says str_aux_is_copy_item_icon); -1 when there is none.
int32_t ItemArtFrame(const Equipment& item);

}  // namespace brennic::items
