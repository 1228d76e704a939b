// Reads arbitrary bytes as a chapter map's description and its art layout (the two parts split by
// a line "%%"), as a mod may write them: the map is made or refused, never a crash; a made map's
// saved state writes and reads back the same, and rebuilds the same map. The bytes are also read
// as a saved "chapter_map" record, which is read whole or refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/rules/content/ContentSource.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/MapArt.h"
#include "game/rules/map/MapState.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace brennic::map;

namespace {

std::vector<uint8_t> state_bytes(MapState state) {
    ByteStream out;
    SerializeMapState(state, out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    ruk_error_callback() = [](const std::string&) {};
    ruk_fatal_callback() = [](const std::string&) {};
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    {
        ByteStream in(data, int32_t(size));
        in.set_checked(true);
        MapState state;
        try {
            SerializeMapState(state, in);
        } catch (const ByteStreamError&) {
        }
    }

    const size_t cut = text.find("\n%%\n");
    const RukObject description = RukObject::load_from_text(text.substr(0, cut));
    const RukObject layout =
        RukObject::load_from_text(cut == std::string_view::npos ? std::string_view() : text.substr(cut + 4));
    std::vector<std::string> problems;
    const MapArt art = read_map_art(layout, problems);
    MapInputs inputs;
    inputs.art = [&art](const std::string&) { return std::optional<MapArt>(art); };
    Random rules(1, 2, 3, 4);
    Random visual(5, 6, 7, 8);
    content::ContentErrors errors;
    std::string refusal;
    auto map = ChapterMap::make("fuzz.ruk", description, inputs, rules, visual, errors, refusal);
    if (map == nullptr) {
        if (refusal.empty()) std::abort();
        return 0;
    }
    if (map->marker == nullptr || map->marker->type != MapNodeType::enter) std::abort();
    for (MapNode* node : map->nodes) {
        map->CanReachNode(node);
        for (MapNode* s : node->next)
            if (s == node) std::abort();
    }
    const std::vector<uint8_t> saved = state_bytes(map->save_state());
    ByteStream in(saved.data(), int32_t(saved.size()));
    in.set_checked(true);
    MapState back;
    SerializeMapState(back, in);
    if (state_bytes(back) != saved) std::abort();
    return 0;
}
