// Which quest items a map or menu hint stands for: art may hold clips named "questdestination_"
// + a place, and each shows the quest items the party carries for that place. An item's
// destination is its definition's "hint_destination" for a legacy quest, else the chapter its
// quest is tied to; the content's "reverse_paths" let other places count as that destination.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/map/Uses.h"

namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::map {

// The place a hint clip stands for: what follows "questdestination_" in its instance name (empty
// when nothing does); nothing for a clip of another name.
std::optional<std::string> quest_hint_place(std::string_view instance_name);

// "none" for an item that is no quest item, a legacy quest without a "hint_destination", and a
// quest tied to no chapter the content lists.
std::string quest_destination(const items::Equipment& item);

// The items, in their order, whose destination is the place or counts the place among its
// reverse paths. The caller hands in the party's worn items followed by the backpack's.
std::vector<const items::Equipment*> quest_items_for_place(const std::vector<const items::Equipment*>& items,
                                                           const std::string& place);

}  // namespace brennic::map
