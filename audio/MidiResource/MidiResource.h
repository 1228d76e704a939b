// MIDI scores: RawMidiResource reads a Standard MIDI File into raw per-track event lists;
// MidiResource turns them into a tempo map and per-track notes with start and end times in
// seconds, which the singing cats read in step with the streamed music. A damaged file is
// refused with a warning naming it, and the cache then holds nothing for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resource_manager/ResourceBase.h"

namespace brennic {

struct RawMidiEvent {
    uint32_t delta = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;  // the meta type for meta events
    uint8_t data2 = 0;
    uint32_t length = 0;               // meta and sysex payload length; 0 for channel messages
    const uint8_t* payload = nullptr;  // inside the file's bytes; null when length is 0
};

class RawMidiResource : public ResourceBase {
public:
    bool decode(const FileRef& f) override;

    int16_t format = 0;
    uint16_t track_count = 0;
    uint16_t division = 0;
    std::vector<std::vector<RawMidiEvent>> raw_tracks;

protected:
    // Logs the refusal as a warning naming the file; always false.
    bool refuse(const std::string& reason) const;
    FileRef file_;
};

struct MidiEvent {
    uint32_t delta = 0;
    uint64_t tick = 0;
    uint64_t time_units = 0;  // microseconds x division since the start
    double seconds = 0.0;
    uint8_t kind = 0;  // 0x80 note off, 0x90 note on, 0xFF set tempo
    uint8_t channel = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint32_t tempo = 0;  // microseconds per quarter note
};

struct MidiNote {
    double start = 0.0;
    double end = -1.0;  // -1 until a note off closes it
    int16_t pitch = 0;  // semitones above note 60
    double ratio = 1.0;
    double velocity = 0.0;
    int16_t track = 0;
    int32_t serial = 0;
};

struct MidiTrack {
    std::vector<MidiEvent> events;
    std::vector<MidiNote> notes;
    int64_t end_tick = 0;
    int64_t end_time_units = 0;
    double end_seconds = 0.0;
    double mean_pitch = 0.0;
};

class MidiResource : public RawMidiResource {
public:
    static const ResourceTypeInfo kType;

    bool decode(const FileRef& f) override;

    // The notes of the track whose start lies in [from, to), in order. track must be valid.
    std::vector<MidiNote> GetNotes(double from, double to, int track) const;
    // The time of a tick through the tempo map, in microseconds x division.
    uint64_t time_units_at(uint64_t tick) const;
    double seconds_at(uint64_t tick) const;

    std::vector<MidiEvent> tempo_changes;
    std::vector<MidiTrack> tracks;
    double length_seconds = 0.0;
    // Steps the derived data took (tempo-map walks and events): in proportion to the file, so
    // tests can check that no step is repeated per event.
    uint64_t derive_steps = 0;
};

}  // namespace brennic
