// Loading a chapter map from its description and art, its flags, and its saved state.
#include "game/rules/map/ChapterMap.h"

#include <algorithm>

#include "game/rules/content/DirectorPools.h"
#include "util/files/PathSafety.h"
#include "util/ruk/RukObject.h"

namespace brennic::map {

namespace {

// Callers test this before reading `string_value`, so a list, an object or an absent value is not
// taken for a name.
bool map_value_is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// A value that is one text or a list (or object) of them, as a list.
template <class F> void for_each_element(const RukObject& value, F&& f) {
    if (value.type == RukObject::Type::Array || value.type == RukObject::Type::Object) {
        for (const RukObject& element : value) f(element);
    } else if (value.exists()) {
        f(value);
    }
}

// Callers pass at least one kind. One kind "a" gives: no node kind named "a"; two give: no node
// kinds named "a", "b".
std::string unknown_kinds_text(const std::vector<std::string>& unknown) {
    std::string text;
    for (const std::string& kind : unknown) text += (text.empty() ? "\"" : ", \"") + kind + "\"";
    return (unknown.size() == 1 ? "no node kind named " : "no node kinds named ") + text;
}

}  // namespace

std::unique_ptr<ChapterMap> ChapterMap::load(const std::string& map_name, const MapInputs& inputs, Random& rules,
                                             Random& visual, ContentErrors& errors, std::string& refusal) {
    const std::string path = "data/maps/" + map_name;
    if (!is_safe_relative_path(map_name)) {
        errors.add(content_source_of("data/maps/"), map_name, "a map name must stay inside \"data/maps\"; the map is not made");
        refusal = errors.messages().back();
        return nullptr;
    }
    // `errors` may already hold files left out by earlier loads, so only a change in the count
    // shows that this read failed.
    const size_t before = errors.files_left_out().size();
    const RukObject& description = load_content_ruk(path, errors);
    if (errors.files_left_out().size() != before) {
        refusal = errors.files_left_out().back();
        return nullptr;
    }
    if (description.type != RukObject::Type::Object) {
        errors.add(content_source_of(path), "", "no map description; the map is not made");
        refusal = errors.messages().back();
        return nullptr;
    }
    return make(map_name, description, inputs, rules, visual, errors, refusal);
}

std::unique_ptr<ChapterMap> ChapterMap::make(const std::string& map_name, const RukObject& description,
                                             const MapInputs& inputs, Random& rules, Random& visual,
                                             ContentErrors& errors, std::string& refusal) {
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<ChapterMap> map(new ChapterMap());
    // Must be set before load_map, which merges the flag blocks at once and asks HasMapFlag, and
    // that reads `persistent_flag` from `inputs_`.
    map->inputs_ = inputs;
    if (!map->load_map(map_name, description, inputs, rules, errors, refusal)) return nullptr;
    if (!map->generate_map(rules, visual, errors, refusal)) return nullptr;
    return map;
}

std::unique_ptr<ChapterMap> ChapterMap::load_saved(const MapState& state, const MapInputs& inputs, Random& rules,
                                                   Random& visual, ContentErrors& errors, std::string& refusal) {
    // Has to precede `load`, because load_map copies this stream into `rng` and derives the node
    // generators from it. The caller's stream is overwritten even when the map is then refused.
    rules = state.rng;
    std::unique_ptr<ChapterMap> map = load(state.map_name, inputs, rules, visual, errors, refusal);
    if (map == nullptr) return nullptr;
    // States below version 10 leave `return_early` as it was when the map was made.
    if (state.version >= 10) map->return_early = state.return_early != 0;
    // If the saved node is gone, the marker stays where generation put it.
    if (MapNode* node = map->FindNode(state.marker_name, state.marker_index)) map->marker = node;
    for (const MapNodeState& saved : state.nodes) {
        MapNode* node = map->FindNode(saved.name, saved.name_index);
        if (node == nullptr) continue;
        // Only ever sets the flag: a saved 0 does not undo a clear that generation made.
        if (saved.cleared) node->mark_cleared();
        node->rng = saved.rng;
        node->boss_cutscene = saved.boss_cutscene;
    }
    // Runs after the loop so that it sees the restored state of all nodes rather than a part of
    // it.
    map->refresh_revealed();
    return map;
}

MapState ChapterMap::save_state() const {
    MapState state;
    state.rng = rng;
    state.map_name = map_name;
    state.description_version = description_version;
    state.return_early = return_early ? 1 : 0;
    if (marker != nullptr) {
        state.marker_name = marker->name;
        state.marker_index = marker->name_index;
    }
    state.nodes.reserve(nodes.size());
    // The name together with `name_index` identifies a node, so restoring relies on the rebuilt
    // map adding nodes of one name in the same order.
    for (const MapNode* node : nodes)
        state.nodes.push_back({node->name, node->name_index, uint8_t(node->cleared ? 1 : 0), node->rng, node->boss_cutscene});
    return state;
}

bool ChapterMap::HasMapFlag(const std::string& flag) const {
    if (map_flags.count(flag) != 0) return true;
    // A flag set outside the map stays on even after set_map_flag clears the map's own flag of
    // that name.
    return inputs_.persistent_flag && inputs_.persistent_flag(flag);
}

void ChapterMap::set_map_flag(const std::string& flag, bool on, Random& rules, Random& visual) {
    if (on)
        map_flags.insert(flag);
    else
        map_flags.erase(flag);
    refresh_nodes(rules, visual);
}

void ChapterMap::apply_map_flags() {
    // Starting again from the untouched source is what takes back the merged block of a flag that
    // has been cleared.
    map_data = map_data_source;
    // Gives the flag blocks an entry to merge into when the description has no "nodes".
    if (!map_data.contains("nodes")) map_data.insert("nodes", RukObject());
    RukObject& node_data = map_data.child_ref("nodes");
    // Blocks merge in the order the description lists them, not the order in which the flags were
    // set.
    for (const RukObject& block : map_data_source.child("flags"))
        if (HasMapFlag(block.name))
            node_data.deep_merge(block, [](const RukObject&, const RukObject&) { return RukObject::MergeMode::Merge; });
}

void ChapterMap::refresh_nodes(Random& rules, Random& visual) {
    apply_map_flags();
    for (MapNode* node : nodes) {
        const std::vector<std::string> unknown = node->load_data(node_entry(node->name));
        // No error list is handed in after the map is made, so complaints are collected in
        // `later_errors`.
        if (!unknown.empty())
            later_errors.add(source, "nodes." + node->name + ".type", unknown_kinds_text(unknown) + "; left out of its kinds");
        // A kind that is still allowed is kept without a draw, so the rules stream advances only
        // for nodes whose kind no longer fits.
        if (std::find(node->types.begin(), node->types.end(), node->type) == node->types.end())
            node->type = node->types[size_t(random_index(int(node->types.size()), rules))];
    }
    for (MapNode* node : nodes) load_connections(*node, &later_errors);
    // The dots draw from the visual stream only when visibility changed.
    if (refresh_revealed()) build_path_dots(visual);
}

MapNode* ChapterMap::FindNode(const std::string& name, int32_t index) const {
    auto found = nodes_by_name.find(name);
    if (found == nodes_by_name.end() || index < 0 || size_t(index) >= found->second.size()) return nullptr;
    return found->second[size_t(index)];
}

bool ChapterMap::refresh_revealed() {
    bool changed = false;
    for (MapNode* node : nodes) {
        node->refresh_revealed();
        // `hidden_shown` holds the visibility last reported, so a second call with nothing changed
        // returns false. The loop has no early exit, because each node needs its own update.
        if (node->hidden != node->hidden_shown) {
            node->hidden_shown = node->hidden;
            changed = true;
        }
    }
    return changed;
}

MapNode* ChapterMap::first_step_towards(MapNode* goal) const {
    return path_first_step(nodes, marker, goal, &node_is_revealed);
}

MapNode* ChapterMap::add_node(const std::string& name, const RukObject& entry, Vec2D position, bool generated,
                              ContentErrors& errors) {
    auto node = std::make_unique<MapNode>();
    node->name = name;
    // The map's generator jumped once per node so far, plus one: one jump past the last node's.
    const Random jumped = random_jump(last_node_jump_, 1);
    // The first node gets the map's generator jumped once, the third jumped three times, so the
    // nodes' streams differ without drawing from `rules`.
    node->rng = jumped;
    node->position = position;
    node->generated = generated;
    const std::vector<std::string> unknown = node->load_data(entry);
    if (!unknown.empty()) {
        errors.add(source, "nodes." + name + ".type", unknown_kinds_text(unknown) + "; the node is left out");
        return nullptr;
    }
    // Stored only once the node is accepted: a node left out uses up no jump, and the next node
    // gets the generator it would have had.
    last_node_jump_ = jumped;
    std::vector<MapNode*>& same_name = nodes_by_name[name];
    // Taken before the push, so the first node of a name gets 0 and the third gets 2, matching the
    // position FindNode looks up.
    node->name_index = int32_t(same_name.size());
    same_name.push_back(node.get());
    nodes.push_back(node.get());
    nodes_by_group[node->group].push_back(node.get());
    // `owned_` holds the nodes, and the other lists keep raw pointers that stay valid when it
    // grows. The move empties `node`, so it comes after the pushes that read it.
    owned_.push_back(std::move(node));
    return owned_.back().get();
}

bool ChapterMap::load_map(const std::string& name, const RukObject& description, const MapInputs& inputs,
                          Random& rules, ContentErrors& errors, std::string& refusal) {
    rng = rules;
    last_node_jump_ = rng;
    map_name = name;
    source = content_source_of("data/maps/" + name);
    map_data_source = description;
    // Needs `map_data_source` from the line above, and fills the `map_data` that the set-up values
    // and node entries below are read from.
    apply_map_flags();
    read_chapter_setup();

    // Records the problem and copies the finished message into `refusal`, so that the caller gets
    // the same text as the error list.
    auto refuse = [&](std::string_view key, std::string_view problem) {
        errors.add(source, key, problem);
        refusal = errors.messages().back();
        return false;
    };
    // A missing `art` function is treated like an unknown symbol, and the map is refused.
    const std::optional<MapArt> art = inputs.art ? inputs.art(graphics) : std::nullopt;
    if (!art) return refuse("graphics", "no map art named \"" + graphics + "\"; the map is not made");
    if (!art->camera_bounds)
        return refuse("graphics", "the map art \"" + graphics + "\" has no \"camera_bounds\"; the map is not made");
    has_dots_ = art->has_dots;

    const RukObject& entries = map_data.child("nodes");
    // The art's clips decide which nodes exist and in what order: an entry without a clip makes no
    // node here, and two clips of one name make two nodes sharing an entry.
    for (const MapArt::Clip& clip : art->clips)
        if (entries.contains(clip.name)) add_node(clip.name, entries.child(clip.name), clip.position, false, errors);
    // Waits until all the clips' nodes exist, since a "next" may name a node that comes later in
    // the art.
    for (MapNode* node : nodes) load_connections(*node, &errors);
    generate_auto_connections(*art, errors);

    const MapArt::Bounds& b = *art->camera_bounds;
    // Only the minimum sides are widened. Art bounds of x 0 to 1000 and y 0 to 600 become x -130
    // to 1000 and y -110 to 600, and the inner bounds, taken from these, x -30 to 900 and y -10 to
    // 500.
    camera_bounds = {b.x_min - 130, b.x_max, b.y_min - 110, b.y_max};
    camera_bounds_inner = {camera_bounds.x_min + 100, camera_bounds.x_max - 100, camera_bounds.y_min + 100,
                           camera_bounds.y_max - 100};
    return true;
}

// Reads `map_data` after the flags are merged, but since flag blocks go into "nodes" only, they do
// not change these values.
void ChapterMap::read_chapter_setup() {
    graphics = map_data.child("graphics").get_string_or("");
    tileset = map_value_is_text(map_data.child("tileset")) ? map_data.child("tileset").string_value : "alley";
    music = map_data.child("music").get_string_or("");
    ambience = map_data.child("ambience").get_string_or("none");
    act = map_data.child("act").get_int_or(1);
    chapter = map_data.child("chapter").get_int_or(1);
    chapter_id = map_data.child("chapter_id").get_string_or("");
    description_version = map_data.child("version").get_int_or(0);
    item_pool_aliases = map_item_pool_aliases(map_data);
}

void ChapterMap::load_connections(MapNode& node, ContentErrors* errors) {
    // Counts each element, including those left out, so a bad second entry of node "a" is reported
    // as "nodes.a.next.1".
    int k = 0;
    for_each_element(node_entry(node.name).child("next"), [&](const RukObject& element) {
        const std::string key = "nodes." + node.name + ".next." + std::to_string(k++);
        const std::string target = map_value_is_text(element) ? element.string_value : std::string();
        auto found = nodes_by_name.find(target);
        if (found == nodes_by_name.end() || found->second.empty()) {
            if (errors != nullptr)
                errors->add(source, key, "no node named \"" + target + "\" to link from \"" + node.name + "\"; the link is left out");
            // Leaves only this element; the remaining links are still made.
            return;
        }
        MapNode* nearest = nullptr;
        double best = 0.0;
        for (MapNode* candidate : found->second) {
            const Vec2D d = candidate->position - node.position;
            const double distance = d.x * d.x + d.y * d.y;
            // Squared distances are enough for comparing: an offset of (3, 4) gives 25 and beats
            // (0, 6) with 36. On a tie the node added earlier wins.
            if (nearest == nullptr || distance < best) {
                nearest = candidate;
                best = distance;
            }
        }
        // When "next" gives the node's own name, the node is itself a candidate at distance 0 and
        // beats any namesake further away, so no link is made.
        if (nearest != &node) node.connect(nearest, true);
    });
}

}  // namespace brennic::map
