// The saved state of a chapter map (the "chapter_map" blob): the map's generator and name, from
// which the same description rebuilds the same nodes, then the party's node and what each node
// keeps. One function reads and writes it, by the stream's mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/map/Uses.h"
#include "util/core/Random.h"

namespace brennic {
class ByteStream;
}  // namespace brennic

namespace brennic::map {

constexpr int32_t kMapStateVersion = 11;

struct MapNodeState {
    std::string name;
    int32_t name_index = 0;
    uint8_t cleared = 0;
    Random rng{0, 0, 0, 0};
    std::string boss_cutscene;
};

struct MapState {
    Random rng{0, 0, 0, 0};
    std::string map_name;
    // As read; the writer always writes kMapStateVersion.
    int32_t version = kMapStateVersion;
    // The description's "version"; kept for the record, read by nothing.
    int32_t description_version = 0;
    // Saved from version 10 on; an older record leaves it as it was.
    uint8_t return_early = 0;
    std::string marker_name;
    int32_t marker_index = 0;
    std::vector<MapNodeState> nodes;
    // Saved from version 11 on (an older record leaves them as they were): the nemesis's
    // counters, the node it stands on (an empty name while it is away) and the steps of its walk
    // still to go, so a run continued mid-walk walks on to the meeting.
    int32_t nemesis_timer = 0;
    int32_t nemesis_count = 0;
    int32_t nemesis_advance = 0;
    std::string nemesis_node;
    int32_t nemesis_index = 0;
};

// A record of a newer version, a negative version, a node count that does not fit the bytes left
// or a truncated record fails through the stream: a checked stream throws ByteStreamError, any
// other ends the program.
void SerializeMapState(MapState& state, ByteStream& stream);

}  // namespace brennic::map
