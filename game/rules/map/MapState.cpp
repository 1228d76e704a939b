// The "chapter_map" record.
#include "game/rules/map/MapState.h"

#include "game/rules/saves/RecordFields.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"

namespace brennic::map {

namespace {

using saves::record_fields::field;
using saves::record_fields::reading;
using saves::record_fields::writing;
// The four state words go in the order s0 to s3, one after the other. Together they are the 32
// bytes a node entry's smallest size counts for its generator.
void field(ByteStream& s, Random& r) {
    field(s, r.s0);
    field(s, r.s1);
    field(s, r.s2);
    field(s, r.s3);
}

// It does not return on either path, so the caller can use the checked value right after the call
// with no branch of its own.
[[noreturn]] void fail_read(ByteStream& stream, const std::string& message) {
    if (stream.checked) throw ByteStreamError(message, stream.read_pos);
    Logger::raise_error(message, "map");
}

// Name length, index, cleared, generator and an empty cutscene's length.
constexpr int64_t kShortestNodeEntry = 8 + 4 + 1 + 32 + 8;

}  // namespace

void SerializeMapState(MapState& state, ByteStream& s) {
    field(s, state.rng);
    field(s, state.map_name);
    // A writer keeps this value and so passes both version tests below. A reader overwrites it
    // with the record's own version, and the later fields are read only if that version has them.
    int32_t version = kMapStateVersion;
    field(s, version);
    if (reading(s)) {
        saves::check_record_version(s, "chapter map", version, kMapStateVersion);
        state.version = version;
    }
    if (version >= 10) {
        field(s, state.description_version);
        field(s, state.return_early);
    }
    field(s, state.marker_name);
    field(s, state.marker_index);
    int64_t count = int64_t(state.nodes.size());
    field(s, count);
    if (reading(s)) {
        // The count is checked before the list is sized, so a damaged record cannot ask for a huge
        // allocation. Dividing the bytes left avoids the overflow that multiplying the count could
        // give. An entry takes at least 53 bytes, so 530 bytes left admit at most 10 nodes.
        if (count < 0 || count > s.remaining() / kShortestNodeEntry)
            fail_read(s, "chapter map node count " + std::to_string(count) + " does not fit the " +
                             std::to_string(s.remaining()) + " bytes left");
        state.nodes.assign(size_t(count), MapNodeState{});
    }
    for (MapNodeState& node : state.nodes) {
        field(s, node.name);
        field(s, node.name_index);
        field(s, node.cleared);
        field(s, node.rng);
        field(s, node.boss_cutscene);
    }
    if (version >= 11) {
        field(s, state.nemesis_timer);
        field(s, state.nemesis_count);
        field(s, state.nemesis_advance);
        field(s, state.nemesis_node);
        field(s, state.nemesis_index);
    }
}

}  // namespace brennic::map
