// The installed placement reader.
#include "engine/CoreComponents/Audio/AudioPlacement.h"

#include <atomic>

namespace brennic {
namespace {
std::atomic<AudioPlacementReader> g_reader{nullptr};
}  // namespace

AudioPlacementReader set_audio_placement_reader(AudioPlacementReader reader) { return g_reader.exchange(reader); }

AudioPlacement audio_placement_of(const Entity* entity) {
    AudioPlacement p;
    // The pointer is loaded once, so the reader that is tested is the one called even if another
    // is installed meanwhile.
    if (AudioPlacementReader reader = g_reader.load(); reader && entity) {
        // A separate record keeps the defaults intact when the reader writes something and then
        // returns false.
        AudioPlacement read;
        if (reader(*entity, read))
            p = read;
    }
    return p;
}

}  // namespace brennic
