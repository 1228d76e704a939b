// What a chapter map's nodes lead to: the level a fight is fought on, a boss node's boss level and
// cutscene, the world event an event node opens, and the contents that world events scheduled
// for the next nodes. The map's description names the chapter's level groups, bosses and event
// files; the run answers what the map cannot know (unlocks, levels and events used in this
// adventure, the chapter's boss victories, the party) through `SelectionServices`.
//
// Every draw comes from the rules stream handed in; the director hands in the node's own
// generator, so a saved map chooses the same again. Content mistakes never end the game: a boss
// entry that is neither "auto" nor an object, a boss list with no unlocked boss, and a scheduled
// event that names an event file are named with the map file, the entry and the mod folders, and
// give no level or event (the caller treats that as a node without content).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/map/MapNode.h"
#include "game/rules/map/Uses.h"

namespace brennic::content {
class ContentErrors;
}  // namespace brennic::content

namespace brennic::map {

class ChapterMap;

// One entry of the run's scheduled contents (world-event outcomes add them): the node kinds that
// take it, a level path (".lvl") or level group below "levels/" or an event name, how many more
// nodes take it, and the cat an event must be about (-1 for none). Saved with the run.
struct ScheduledContent {
    std::vector<MapNodeType> node_types;
    std::string name;
    int32_t uses_left = 0;
    int64_t cat_id = -1;
    bool operator==(const ScheduledContent&) const = default;
};

struct SelectionServices {
    // The save's unlocks; an unset test lets everything in.
    std::function<bool(const std::string& group)> level_group_available;
    std::function<bool(const std::string& boss)> boss_available;
    // The adventure's record: a pick that avoids what this adventure used and records what it
    // returns (empty for an empty list), and a record of a choice made elsewhere. An unset pick
    // is a uniform draw from the rules stream; an unset record records nothing.
    std::function<std::string(const std::vector<std::string>& candidates, Random& rules)> pick_level;
    std::function<void(const std::string& level)> record_level;
    std::function<std::string(const std::vector<std::string>& candidates, Random& rules)> pick_event;
    std::function<void(const std::string& event)> record_event;
    // How often the chapter's boss was beaten (the completion count of the chapter and the class
    // "any"); unset: never.
    std::function<int32_t(const std::string& chapter_id)> boss_victories;
    std::function<bool(const std::string& tag)> has_global_tag;
    // The "ExcludeFromEvents" texts of a party cat; nothing when the cat is not in the party.
    std::function<std::optional<std::vector<std::string>>(int64_t cat_id)> party_cat_exclusions;
    // The run's scheduled contents (the last added is served first); null: nothing is scheduled.
    std::vector<ScheduledContent>* scheduled = nullptr;
};

// The last scheduled content for the kind; with consume its uses go down by one (and it goes when
// none are left, the others keeping their order). The copy keeps the uses it had; `uses_left` 0
// when nothing is scheduled.
ScheduledContent take_scheduled_content(std::vector<ScheduledContent>* scheduled, MapNodeType type, bool consume);

struct BossLevelInfo {
    std::string level;
    // Empty when the caller uses the node's own.
    std::string boss_cutscene;
};

// The level file a fight of `kind` ("easy", "hard", "nemesis") is fought on, a path from the data
// root ("levels/..."); the node's own "level" when it names one. Empty when no level can be found.
std::string select_level(const ChapterMap& map, const SelectionServices& services, const std::string& kind,
                         const MapNode* node, bool consume, Random& rules, content::ContentErrors& errors);
// A boss or miniboss fight: `entry` names the boss (a boss node's "level"), or is empty for a
// random unlocked one.
BossLevelInfo select_boss_level(const ChapterMap& map, const SelectionServices& services, MapNodeType type,
                                const std::string& entry, Random& rules, content::ContentErrors& errors);
// The world event an event node (or a random event, node null) opens; empty when none can be
// found. A scheduled event for a party cat sets `forced_event_cat` to the cat's id.
std::string select_event(const ChapterMap& map, const SelectionServices& services, const std::string& kind,
                         const MapNode* node, Random& rules, content::ContentErrors& errors,
                         int64_t& forced_event_cat);

}  // namespace brennic::map
