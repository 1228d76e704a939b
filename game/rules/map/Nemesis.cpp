/*
 * Runs the nemesis as a small state machine whose state is whether `node` is null. While it is
 * null, `tick` counts toward a spawn; otherwise `tick` starts a walk and hands out its first step.
 * The caller then reports each node reached to `arrive`, which gives the next step until it
 * returns null.
 */
#include "game/rules/map/Nemesis.h"

#include <climits>
#include <vector>

#include "game/rules/content/ContentSource.h"
#include "game/rules/map/ChapterMap.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::map {

NemesisRules::Tick NemesisRules::tick(const ChapterMap& map, MapNode* party, Random& rules, ContentErrors& errors) {
    Tick out;
    timer += 1;
    const RukObject& nemesis = map.map_data.child("nemesis");
    if (!nemesis.exists()) return out;
    if (node != nullptr) {
        // Held at zero while the nemesis is on the map, so the first tick after `fought` counts as
        // 1 toward "repeat".
        timer = 0;
        advance = nemesis.child("advance").get_int_or(1);
        out.next = path_first_step(map.nodes, node, party, nullptr);
        return out;
    }
    // From the second spawn on "repeat" replaces this, but a "repeat" that is neither a number nor
    // "never" leaves "head_start" in force.
    int64_t threshold = nemesis.child("head_start").get_int_or(99999);
    if (count > 0) {
        const RukObject& repeat = nemesis.child("repeat");
        if (repeat.type == RukObject::Type::Number)
            threshold = repeat.int_value;
        else if (repeat.get_string_or("") == "never")
            threshold = INT32_MAX;
    }
    // With a threshold of 3, the first two ticks return here and the third spawns.
    if (timer < threshold) return out;
    const std::string spawn_name = nemesis.child("spawn_node").get_string_or("start");
    std::vector<MapNode*> spawns;
    for (MapNode* n : map.nodes)
        if (n->name == spawn_name) spawns.push_back(n);
    if (spawns.empty()) {
        errors.add(map.source, "nemesis.spawn_node", "names no node \"" + spawn_name + "\"; the nemesis stays away");
        return out;
    }
    node = spawns[size_t(random_index(int(spawns.size()), rules))];
    count += 1;
    out.spawned = node;
    return out;
}

MapNode* NemesisRules::arrive(MapNode* reached, MapNode* party, bool& fight) {
    node = reached;
    fight = meets(party);
    if (fight) return nullptr;
    // With "advance" 2, the first arrival leaves 1 and asks for another step; the second leaves 0
    // and ends the walk.
    advance = held(int64_t{advance} - 1);
    if (advance <= 0) return nullptr;
    return path_first_step({}, node, party, nullptr);
}

}  // namespace brennic::map
