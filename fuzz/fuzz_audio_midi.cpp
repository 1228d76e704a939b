// MIDI scores: any bytes decode or are refused with a warning, never a crash; a decoded score
// has its notes in time order and answers note windows over its whole length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    if (!midi.decode(file))
        return 0;
    for (size_t t = 0; t < midi.tracks.size(); ++t) {
        const brennic::MidiTrack& track = midi.tracks[t];
        // Times only grow along a track: a wrapped time would show as a note or an end before
        // the ones read earlier.
        double last = 0.0;
        for (const brennic::MidiNote& note : track.notes) {
            if (note.start < last || (note.end != -1.0 && note.end < note.start))
                std::abort();
            last = note.start;
        }
        if (track.end_seconds < 0.0)
            std::abort();
        midi.GetNotes(0.0, midi.length_seconds + 1.0, static_cast<int>(t));
    }
    return 0;
}
