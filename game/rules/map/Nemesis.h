// The nemesis of a chapter map, as far as the rules decide it: when it comes onto the map (after
// "head_start" finished encounter nodes, again after "repeat" ones, or "never"), on which of the
// nodes named "spawn_node" it appears, how far it walks toward the party on each finished
// encounter ("advance" nodes, one at a time), and when it meets the party. The map screen walks
// its marker and starts the fight; the rules only keep where it stands.
//
// A "spawn_node" that names no node of the map is named with the map file and the mod folders,
// and the nemesis stays away instead of ending the game.
#pragma once

#include <cstdint>

#include "game/rules/map/MapNode.h"
#include "game/rules/map/Uses.h"

namespace brennic::content {
class ContentErrors;
}  // namespace brennic::content

namespace brennic::map {

class ChapterMap;

class NemesisRules {
public:
    struct Tick {
        // The node it came onto the map on (it does not move in that tick).
        MapNode* spawned = nullptr;
        // The first node of its walk toward the party: the party's marker waits until it is done.
        MapNode* next = nullptr;
    };
    // The party came back from an encounter node (battle, hard, miniboss, boss or event), never
    // from the nemesis fight itself.
    Tick tick(const ChapterMap& map, MapNode* party, Random& rules, ContentErrors& errors);
    // The nemesis reached `reached`: `fight` when it stands on the party's node; otherwise the
    // next node of this turn's walk, or null when it waits for the next tick (or cannot reach).
    MapNode* arrive(MapNode* reached, MapNode* party, bool& fight);
    // Whether the party and the nemesis share a node: the party walking onto it fights before the
    // node's own content.
    bool meets(const MapNode* party) const { return node != nullptr && node == party; }
    // The return from the nemesis fight: it leaves the map, and the timer counts toward "repeat".
    void fought() { node = nullptr; }

    // Encounter nodes finished since the map started or the nemesis last stood on it.
    int32_t timer = 0;
    int32_t count = 0;
    int32_t advance = 0;
    // Where it stands; null while it is not on the map.
    MapNode* node = nullptr;
};

}  // namespace brennic::map
