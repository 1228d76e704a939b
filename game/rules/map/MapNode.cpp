// A map node's description entry, links, clearing, crowding test and the marker's path search.
#include "game/rules/map/MapNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "util/ruk/RukObject.h"

namespace brennic::map {

namespace {

// Holds what a single map node knows and the walk over its links. load_data fills the candidate
// kinds in `types`; the decided kind in `type` is set later by the group rolls. connect maintains
// `next` and `prev`, on which clearing, revealing, the crowding test and the path search all work.
// Clearing does not update `revealed`, so refresh_revealed has to run after it before reachability
// is asked.
struct TypeRow {
    std::string_view text;
    std::string_view art;
};
// In value order: the row of a kind is its number.
constexpr std::array<TypeRow, kMapNodeTypeCount> kTypes{{
    {"none", "None"},
    {"npc", "MapNode_NPC"},
    {"enter", "MapNode_Enter"},
    {"exit", "MapNode_Exit"},
    {"home", "MapNode_Home"},
    {"battle", "MapNode_Battle"},
    {"hard", "MapNode_Hard"},
    {"miniboss", "MapNode_Miniboss"},
    {"boss", "MapNode_Boss"},
    {"event", "MapNode_Event"},
    {"optional_event", "MapNode_Event"},
    {"special_event", "MapNode_SpecialEvent"},
    {"shop", "MapNode_Shop"},
    {"treasure", "MapNode_Treasure"},
    {"furniturebox", "MapNode_FurnitureBox"},
    {"foodbox", "MapNode_FoodBox"},
    {"bonus", "None"},
    {"empty", "MapNode_Empty"},
    {"any", "None"},
}};

// Numbers and flags count as text too, so a level written as a bare number is still read through
// string_value.
bool node_value_is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}
std::string node_text_or(const RukObject& v, const std::string& fallback) { return node_value_is_text(v) ? v.string_value : fallback; }

// The angle in degrees between two vectors; one that cannot be computed counts as 0.
double angle_between(Vec2D a, Vec2D b) {
    const double la = std::sqrt(a.x * a.x + a.y * a.y);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y);
    if (la == 0.0 || lb == 0.0) return 0.0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
    const double c = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0, 1.0);
    return std::acos(c) * 180.0 / M_PI;
}

}  // namespace

std::optional<MapNodeType> str_to_type(std::string_view text) {
    for (size_t i = 0; i < kTypes.size(); ++i)
        if (kTypes[i].text == text) return static_cast<MapNodeType>(i);
    return std::nullopt;
}

std::string_view type_text(MapNodeType type) {
    // A negative value turns into a huge index here, so the range test below catches it together
    // with values that are too large.
    const auto i = static_cast<size_t>(type);
    return i < kTypes.size() ? kTypes[i].text : std::string_view("none");
}

std::string_view type_art(MapNodeType type, bool hard_battles) {
    // Only the art changes; the node's kind stays battle.
    if (type == MapNodeType::battle && hard_battles) return "MapNode_Hard";
    const auto i = static_cast<size_t>(type);
    return i < kTypes.size() ? kTypes[i].art : std::string_view("None");
}

// Can run again on a live node: links, position and the decided `type` are left alone, while
// `types` is built afresh.
std::vector<std::string> MapNode::load_data(const RukObject& data) {
    types.clear();
    group = node_text_or(data.child("group"), "none");
    locked = data.child("locked").get_bool_or(false);
    level = node_text_or(data.child("level"), "");
    // "next_map" wins over "level" when both are given.
    level = node_text_or(data.child("next_map"), level);
    is_final_boss = data.child("is_final_boss").get_bool_or(false);
    boss_cutscene = node_text_or(data.child("boss_cutscene"), "unknown");
    unlockcheck_on_complete = node_text_or(data.child("unlockcheck_on_complete"), "");
    override_art = node_text_or(data.child("override_art"), "auto");
    tileset = node_text_or(data.child("tileset"), "");
    hidden = data.child("hidden").get_bool_or(false);
    const std::string layer = node_text_or(data.child("musiclayer"), "");
    music_layer = layer == "battle" ? 0 : layer == "map" ? 1 : layer == "event" ? 2 : layer == "boss" ? 3 : -1;
    override_music = node_text_or(data.child("override_music"), "");
    // Read only when the key is there, so reading the entry again does not undo a node already
    // cleared.
    if (data.contains("cleared")) cleared = data.child("cleared").get_bool_or(false);
    // Comes after both flags are read: a hidden node is locked even if its entry says otherwise.
    if (hidden) locked = true;

    std::vector<std::string> unknown;
    const RukObject& type_value = data.child("type");
    // Adds the candidates for one kind text. "any" and "bonus" are spread into real kinds and
    // never stay in `types` themselves: the list any, shop gives battle, event, shop.
    auto add = [&](const RukObject& element) {
        const std::string text = element.string_value;
        const std::optional<MapNodeType> kind = node_value_is_text(element) ? str_to_type(text) : std::nullopt;
        if (!kind) {
            unknown.push_back(node_value_is_text(element) ? text : element.to_string());
        } else if (*kind == MapNodeType::any) {
            types.insert(types.end(), {MapNodeType::battle, MapNodeType::event});
        } else if (*kind == MapNodeType::bonus) {
            types.insert(types.end(), {MapNodeType::none, MapNodeType::treasure, MapNodeType::shop});
        } else {
            types.push_back(*kind);
        }
    };
    if (type_value.type == RukObject::Type::Array || type_value.type == RukObject::Type::Object) {
        for (const RukObject& element : type_value) add(element);
    } else if (type_value.exists()) {
        add(type_value);
    }
    // The rolls pick an index into `types`, so it must not be empty.
    if (types.empty()) types.push_back(MapNodeType::none);
    return unknown;
}

// Keeps both lists in step: a node in `next` has this node in its `prev`. Each list is checked on
// its own, so a one-way link can later be widened to both ways without duplicates.
void MapNode::connect(MapNode* other, bool both_ways) {
    if (other == nullptr || other == this) return;
    if (both_ways) {
        if (std::find(other->next.begin(), other->next.end(), this) == other->next.end()) other->next.push_back(this);
        if (std::find(prev.begin(), prev.end(), other) == prev.end()) prev.push_back(other);
    }
    if (std::find(next.begin(), next.end(), other) == next.end()) next.push_back(other);
    if (std::find(other->prev.begin(), other->prev.end(), this) == other->prev.end()) other->prev.push_back(this);
}

void MapNode::mark_cleared() {
    if (cleared) return;
    // Set before going on to the successors; two-way links lead back here, and the test above then
    // ends the recursion. A start followed by two empty nodes and a battle clears both empty nodes
    // and stops at the battle.
    cleared = true;
    for (MapNode* successor : next)
        if (!successor->cleared && !successor->locked && successor->type == MapNodeType::empty) successor->mark_cleared();
}

// Each of the four directions goes to the nearest in angle among the new point and the successors,
// if closer than 80 degrees. The node is crowded when one of them gets no direction. With a
// successor to the right, a point also to the right takes that direction on the tie and leaves the
// successor none, so it is crowded; a point above is not.
bool MapNode::direction_is_crowded(Vec2D point) const {
    // Four directions cannot serve five owners, so a fifth neighbour would be left without one.
    if (next.size() >= 4) return true;
    const Vec2D v = point - position;
    constexpr std::array<Vec2D, 4> kDirections{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    // Owner -1 is v, 0.. the successors in `next` order; -2 is nobody.
    std::vector<bool> owns(next.size() + 1, false);
    for (const Vec2D& d : kDirections) {
        int owner = -2;
        double best = 80.0;
        if (const double a = angle_between(v, d); a < 80.0) {
            owner = -1;
            best = a;
        }
        for (size_t i = 0; i < next.size(); ++i)
            if (const double a = angle_between(next[i]->position - position, d); a < best) {
                owner = int(i);
                best = a;
            }
        // Shifted by one, so slot 0 is the new point and slot i + 1 is successor i.
        if (owner != -2) owns[size_t(owner + 1)] = true;
    }
    return std::find(owns.begin(), owns.end(), false) != owns.end();
}

bool MapNode::any_predecessor_cleared() const {
    return std::any_of(prev.begin(), prev.end(), [](const MapNode* p) { return p->cleared; });
}

void MapNode::refresh_revealed() {
    revealed = cleared;
    // A node still to be done shows once a node leading to it is cleared; a locked one does not.
    if (!cleared && type != MapNodeType::none && !locked && any_predecessor_cleared()) revealed = true;
    // Unlocked empty nodes show wherever they are, so walks can pass through them.
    if (type == MapNodeType::empty && !locked) revealed = true;
}

MapNode* path_first_step(const std::vector<MapNode*>& nodes, MapNode* start, MapNode* goal, NodeFilter node_filter,
                         NodeFilter successor_filter) {
    // Only the nodes the walk meets are marked, which is every node of the list starting unvisited.
    (void)nodes;
    // The start has no parent entry, so walking back from a goal equal to the start would fail.
    if (start == nullptr || goal == nullptr || start == goal) return nullptr;
    std::unordered_set<const MapNode*> visited{start};
    std::unordered_map<const MapNode*, MapNode*> parent;
    std::deque<MapNode*> queue{start};
    while (!queue.empty()) {
        MapNode* here = queue.front();
        queue.pop_front();
        if (here == goal) break;
        for (MapNode* successor : here->next) {
            // The filter tests the node being left, not the one entered. An unrevealed goal can
            // thus be reached from a revealed neighbour, but nothing beyond it can.
            if (node_filter != nullptr && !node_filter(*here)) continue;
            if (visited.count(successor) != 0) continue;
            if (successor_filter != nullptr && !successor_filter(*successor)) continue;
            visited.insert(successor);
            parent[successor] = here;
            queue.push_back(successor);
        }
    }
    if (visited.count(goal) == 0) return nullptr;
    // Goes back along the parents until the node whose parent is the start: for start, A, B, goal
    // it visits goal, B, A and returns A.
    MapNode* step = goal;
    while (parent.at(step) != start) step = parent.at(step);
    return step;
}

bool node_is_revealed(const MapNode& node) { return node.revealed; }

// The marker's own node counts as not reachable, since a path from it to itself has no first step.
bool can_reach_node(const std::vector<MapNode*>& nodes, MapNode* marker, MapNode* node) {
    if (node == nullptr || node->type == MapNodeType::none || node->locked) return false;
    if (marker == nullptr) return true;
    return path_first_step(nodes, marker, node, &node_is_revealed) != nullptr;
}

bool node_is_enterable(const std::vector<MapNode*>& nodes, MapNode* marker, MapNode* node) {
    // Reachable is not enough: the walk may lead through revealed empty nodes that are not
    // cleared, so a cleared predecessor is asked for as well. The null test has to come first.
    return node != nullptr && !node->cleared && can_reach_node(nodes, marker, node) && node->any_predecessor_cleared();
}

}  // namespace brennic::map
