// MIDI scores: any bytes decode or are refused with a warning, never a crash; a decoded score
// answers note windows over its whole length.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/MidiResource/MidiResource.h"
#include "util/diagnostics/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        brennic::Logger::set_error_suppression(true, true);
        return true;
    }();
    (void)quiet;
    auto file = std::make_shared<brennic::File>();
    file->name = "fuzz.mid";
    file->data = data;
    file->size = static_cast<int32_t>(size);
    brennic::MidiResource midi;
    midi.name = "fuzz.mid";
    if (midi.decode(file))
        for (size_t t = 0; t < midi.tracks.size(); ++t) midi.GetNotes(0.0, midi.length_seconds + 1.0, static_cast<int>(t));
    return 0;
}
