// One stop of a chapter's adventure map: its candidate kinds, what its description entry says,
// its links, and the flags the map's rules keep. The art clip and the button are the map screen's;
// a node only knows where its clip stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/map/Uses.h"
#include "util/core/Random.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::map {

// Stored as a 32-bit number in saves and scheduled contents: the values never change.
enum class MapNodeType : int32_t {
    none = 0,
    npc = 1,
    enter = 2,
    exit = 3,
    home = 4,
    battle = 5,
    hard = 6,
    miniboss = 7,
    boss = 8,
    event = 9,
    optional_event = 10,
    special_event = 11,
    shop = 12,
    treasure = 13,
    furniturebox = 14,
    foodbox = 15,
    bonus = 16,
    empty = 17,
    any = 18,
};
inline constexpr int kMapNodeTypeCount = 19;

// The kind a description text names (exact bytes and case); nothing for any other text.
std::optional<MapNodeType> str_to_type(std::string_view text);
std::string_view type_text(MapNodeType type);
// The art symbol of a decided kind when the node's art is "auto" ("None" for bonus and any, which
// are never decided). `hard_battles`: an adventure item carries "upgrade_basic_combats_to_hard".
std::string_view type_art(MapNodeType type, bool hard_battles);

struct MapNode {
    std::vector<MapNodeType> types;
    std::string group;
    // The key of its entry in "nodes", which is also its clip's instance name.
    std::string name;
    std::string level;
    std::string boss_cutscene;
    std::string unlockcheck_on_complete;
    std::string override_art;
    std::string override_music;
    std::string tileset;
    // With `name`, tells apart nodes of one name (several clips of that name in the art).
    int32_t name_index = 0;
    // -1 none, 0 battle, 1 map, 2 event, 3 boss.
    int32_t music_layer = -1;
    // The node's own generator: whatever its content draws is fixed by the saved map.
    Random rng{0, 0, 0, 0};
    MapNodeType type = MapNodeType::none;
    std::vector<MapNode*> next;
    std::vector<MapNode*> prev;
    // Where its clip stands in the map art (y grows downwards).
    Vec2D position;
    bool cleared = false;
    bool locked = false;
    bool hidden = false;
    bool hidden_shown = false;
    bool revealed = false;
    bool generated = false;
    bool is_final_boss = false;

    // (Re)reads the node from its entry; `name` is the entry's key. Kind texts that name no kind
    // are left out of `types` and returned, for the caller to report.
    std::vector<std::string> load_data(const RukObject& data);
    // Links this node to `other` (and back with both_ways); a node never links to itself and a
    // link is never listed twice.
    void connect(MapNode* other, bool both_ways);
    // Clears the node and every unlocked, uncleared empty node behind it.
    void mark_cleared();
    // Whether a new successor at `point` would crowd the node's four directions.
    bool direction_is_crowded(Vec2D point) const;
    // `revealed` from the node's and its predecessors' state, as the art refresh derives it.
    void refresh_revealed();
    bool any_predecessor_cleared() const;
};

// The first step of a breadth-first walk from `start` to `goal` through the nodes that
// `node_filter` accepts (as the node a step leaves from), and successors that `successor_filter`
// accepts when given; null when the goal is the start or cannot be reached.
using NodeFilter = bool (*)(const MapNode&);
MapNode* path_first_step(const std::vector<MapNode*>& nodes, MapNode* start, MapNode* goal, NodeFilter node_filter,
                         NodeFilter successor_filter = nullptr);
// The marker's filter: a walk passes only through revealed nodes.
bool node_is_revealed(const MapNode& node);
// Whether the party standing on `marker` (null: the map has no marker) may walk to `node`.
bool can_reach_node(const std::vector<MapNode*>& nodes, MapNode* marker, MapNode* node);
// Whether the node's button takes a click: not cleared, reachable and next to a cleared node.
bool node_is_enterable(const std::vector<MapNode*>& nodes, MapNode* marker, MapNode* node);

}  // namespace brennic::map
