/*
 * Matches hint clips to the quest items that belong to them. `quest_hint_place` takes the place
 * out of a clip's name, and `quest_items_for_place` keeps the items whose `quest_destination` fits
 * that place, directly or through the content's reverse paths. The word "none" stands for no
 * destination between these steps.
 */
#include "game/rules/map/QuestHints.h"

#include <algorithm>

#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"

namespace brennic::map {

namespace {

constexpr std::string_view kHintPrefix = "questdestination_";

}  // namespace

std::optional<std::string> quest_hint_place(std::string_view instance_name) {
    // `substr` stops at the end of the text, so a name shorter than the prefix just compares
    // unequal.
    if (instance_name.substr(0, kHintPrefix.size()) != kHintPrefix) return std::nullopt;
    return std::string(instance_name.substr(kHintPrefix.size()));
}

std::string quest_destination(const items::Equipment& item) {
    if (item.empty() || !item.IsQuestItem()) return "none";
    const RukObject& definition = cats::item_definition(item.name);
    if (definition.child("legacy_quest").get_bool_or(false))
        return definition.child("hint_destination").get_string_or("none");
    // The record keeps the chapter's position in the content's chapter list; 255 is none.
    const std::vector<std::string>& chapters = content::spawn_content().chapter_names;
    // The one bound also catches a position past the end of the list. With 4 chapters, 3 is the
    // last position accepted and 255 gives "none".
    if (item.hint_destination >= chapters.size()) return "none";
    return chapters[item.hint_destination];
}

// The result holds the caller's own pointers, so it is good only as long as those items live.
std::vector<const items::Equipment*> quest_items_for_place(const std::vector<const items::Equipment*>& items,
                                                           const std::string& place) {
    const auto& reverse = content::spawn_content().reverse_paths;
    std::vector<const items::Equipment*> out;
    for (const items::Equipment* item : items) {
        if (item == nullptr) continue;
        const std::string destination = quest_destination(*item);
        // Dropped before the comparison, so that a place called "none" does not collect every item
        // without a destination.
        if (destination == "none") continue;
        bool matches = destination == place;
        // The lookup goes by the item's destination, not by the place: if the entry for A lists B,
        // an item bound for A shows at B, but one bound for B does not show at A.
        if (!matches)
            if (auto it = reverse.find(destination); it != reverse.end())
                matches = std::find(it->second.begin(), it->second.end(), place) != it->second.end();
        if (matches) out.push_back(item);
    }
    return out;
}

}  // namespace brennic::map
