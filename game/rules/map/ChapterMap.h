// The rules of one chapter's adventure map: its description with the map flags merged in, the
// nodes made from the art's clips and linked by "next" and the guide lines, the generation
// (random flags, bonus nodes, group rolls, the cleared start, path dots, the exits' generators),
// the chapter's set-up values, and the saved state it is rebuilt from. The map screen draws it.
//
// Every draw that shapes the map comes from the rules stream handed in (`rules`), whose state the
// map keeps as `rng`: the same stream state, description, art and flags give the same map. The
// path dots' scatter comes from the visual stream only. Content mistakes never end the game: a
// node of an unknown kind is left out, a "next" that names no node and a guide line with a one-way
// marker on a vertex link nothing, each with a message naming the file, the entry and the mod
// folders; a map that cannot be made (no description, no art, no enter node, group rules that no
// roll meets) is refused with a message, and the caller sends the party home.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/content/ContentSource.h"
#include "game/rules/map/MapArt.h"
#include "game/rules/map/MapNode.h"
#include "game/rules/map/MapState.h"
#include "game/rules/map/Uses.h"
#include "util/ruk/RukObject.h"

namespace brennic::map {

struct MapInputs {
    // The art of a "graphics" symbol; nothing when there is no such symbol.
    std::function<std::optional<MapArt>(const std::string& symbol)> art;
    // Flags set outside the map: the save's "mapflag_" properties and the developer rule. Null:
    // only the map's own flags count.
    std::function<bool(const std::string& flag)> persistent_flag;
};

class ChapterMap {
public:
    // A map name carries its ".ruk" extension; the description is "data/maps/" + name. Null when
    // the map is refused, with the reason in `refusal`; what was left out is in `errors` either way.
    static std::unique_ptr<ChapterMap> load(const std::string& map_name, const MapInputs& inputs, Random& rules,
                                            Random& visual, ContentErrors& errors, std::string& refusal);
    // The same from a description already read (`load` reads the file and calls it).
    static std::unique_ptr<ChapterMap> make(const std::string& map_name, const RukObject& description,
                                            const MapInputs& inputs, Random& rules, Random& visual,
                                            ContentErrors& errors, std::string& refusal);
    // Rebuilds a saved map: the rules stream restarts from the saved generator, the map is made
    // again, then the party's node and each node's cleared flag, generator and boss cutscene are
    // taken from the state. Saved nodes the map no longer has are passed over.
    static std::unique_ptr<ChapterMap> load_saved(const MapState& state, const MapInputs& inputs, Random& rules,
                                                  Random& visual, ContentErrors& errors, std::string& refusal);

    MapState save_state() const;

    bool HasMapFlag(const std::string& flag) const;
    // Sets or clears one of the map's own flags and applies the change to the nodes.
    void set_map_flag(const std::string& flag, bool on, Random& rules, Random& visual);
    // `map_data` anew: the description with the blocks of the set flags merged into "nodes".
    void apply_map_flags();
    // The flags again on every node: data re-read, kinds redrawn where they no longer fit, links
    // added (never removed); the path dots are rebuilt when a node was shown or hidden.
    void refresh_nodes(Random& rules, Random& visual);
    // The index-th node of that name.
    MapNode* FindNode(const std::string& name, int32_t index) const;
    // Every node's `revealed`; true when a node was shown or hidden since the last refresh.
    bool refresh_revealed();
    // The party marker's walk: the next node on the way to `goal` through revealed nodes.
    MapNode* first_step_towards(MapNode* goal) const;
    bool CanReachNode(MapNode* node) const { return can_reach_node(nodes, marker, node); }
    // Whether a click on the node would send the party there.
    bool is_enterable(MapNode* node) const { return node_is_enterable(nodes, marker, node); }

    Random rng{0, 0, 0, 0};
    std::string map_name;
    // Where complaints about the description point.
    ContentSource source;
    RukObject map_data_source;
    RukObject map_data;
    std::set<std::string> map_flags;
    std::vector<MapNode*> nodes;
    std::map<std::string, std::vector<MapNode*>> nodes_by_name;
    std::map<std::string, std::vector<MapNode*>> nodes_by_group;
    // The node the party stands on: the first enter node after generation.
    MapNode* marker = nullptr;
    bool return_early = false;
    MapArt::Bounds camera_bounds;
    MapArt::Bounds camera_bounds_inner;
    // Where the path dots stand (empty when the art has no "dots").
    std::vector<Vec2D> path_dots;
    // Counts the layouts of the path dots: a screen that drew an older count redraws them.
    int32_t path_dots_layouts = 0;

    // The chapter's set-up, as the description gives it.
    std::string graphics;
    std::string tileset = "alley";
    std::string music;
    std::string ambience = "none";
    int32_t act = 1;
    int32_t chapter = 1;
    std::string chapter_id;
    int32_t description_version = 0;
    // Alias -> item pool, in the order they were given; a later alias of a name replaces it.
    std::vector<std::pair<std::string, std::string>> item_pool_aliases;
    // How many group rolls the generation took.
    int32_t generation_rolls = 0;
    // Problems found after the map was made (a flag that brings in a node of an unknown kind).
    ContentErrors later_errors;

private:
    ChapterMap() = default;
    bool load_map(const std::string& name, const RukObject& description, const MapInputs& inputs, Random& rules,
                  ContentErrors& errors, std::string& refusal);
    MapNode* add_node(const std::string& name, const RukObject& entry, Vec2D position, bool generated,
                      ContentErrors& errors);
    void load_connections(MapNode& node, ContentErrors* errors);
    void generate_auto_connections(const MapArt& art, ContentErrors& errors);
    void generate_bonus_nodes(Random& rules, ContentErrors& errors);
    bool generate_map(Random& rules, Random& visual, ContentErrors& errors, std::string& refusal);
    bool try_generate_map(Random& rules, ContentErrors& errors, std::string& refusal);
    void build_path_dots(Random& visual);
    void read_chapter_setup();
    const RukObject& node_entry(const std::string& name) const { return map_data.child("nodes").child(name); }

    std::vector<std::unique_ptr<MapNode>> owned_;
    MapInputs inputs_;
    bool has_dots_ = false;
    Random last_node_jump_{0, 0, 0, 0};
};

}  // namespace brennic::map
