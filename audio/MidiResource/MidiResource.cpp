// The Standard MIDI File reader and the tempo map. Every read is checked against the end of
// the file's bytes; nothing in a file can stop the program.
#include "audio/MidiResource/MidiResource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

class BigEndianReader {
public:
    BigEndianReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool u8(uint8_t& v) {
        if (pos_ >= size_) return false;
        v = data_[pos_++];
        return true;
    }
    bool u16(uint16_t& v) {
        if (size_ - pos_ < 2) return false;
        v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (size_ - pos_ < 4) return false;
        v = uint32_t{data_[pos_]} << 24 | uint32_t{data_[pos_ + 1]} << 16 | uint32_t{data_[pos_ + 2]} << 8 |
            data_[pos_ + 3];
        pos_ += 4;
        return true;
    }
    // A variable-length quantity: seven bits per byte, high bit set on all but the last.
    // Standard files use at most four bytes; more is refused rather than overflowing.
    bool vlq(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!u8(b)) return false;
            v = (v << 7) | (b & 0x7Fu);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool skip(uint64_t n) {
        if (n > size_ - pos_) return false;
        pos_ += static_cast<size_t>(n);
        return true;
    }
    size_t left() const { return size_ - pos_; }
    const uint8_t* here() const { return data_ + pos_; }
    size_t pos() const { return pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

constexpr uint32_t kHeaderId = 0x4D546864;  // "MThd"
// Times are kept as microseconds x division in 64 bits, and a tempo is below 2^24 microseconds
// per quarter note: ticks up to 2^39 keep every time below 2^63, so it also fits the signed
// end times. Even at the finest division and 600 beats a minute that is days of music; a file
// past it is refused rather than read with wrapped times.
constexpr uint64_t kMaxMidiTicks = uint64_t{1} << 39;
constexpr uint32_t kTrackId = 0x4D54726B;   // "MTrk"

// The tempo map read at growing ticks: the change in force only moves forward. A tick before
// the last one asked (the end of a track whose events run past it) starts the walk again.
class TempoCursor {
public:
    TempoCursor(const std::vector<MidiEvent>& changes, uint64_t& steps) : changes_(changes), steps_(steps) {}
    uint64_t time_units_at(uint64_t tick) {
        if (tick < last_tick_)
            next_ = 0;
        last_tick_ = tick;
        while (next_ < changes_.size() && changes_[next_].tick < tick) {
            ++next_;
            ++steps_;
        }
        if (next_ == 0)
            return tick * 500000;
        const MidiEvent& in_force = changes_[next_ - 1];
        return in_force.time_units + (tick - in_force.tick) * in_force.tempo;
    }

private:
    const std::vector<MidiEvent>& changes_;
    uint64_t& steps_;
    size_t next_ = 0;
    uint64_t last_tick_ = 0;
};

}  // namespace

const ResourceTypeInfo MidiResource::kType{"midi", false, &make_resource<MidiResource>};

bool RawMidiResource::refuse(const std::string& reason) const {
    Logger::warning("MIDI File Refused: " + name + " " + reason, "audio");
    return false;
}

bool RawMidiResource::decode(const FileRef& f) {
    file_ = f;
    raw_tracks.clear();
    BigEndianReader in(f->data, static_cast<size_t>(std::max(f->size, 0)));
    uint32_t id = 0;
    uint32_t length = 0;
    if (!in.u32(id) || !in.u32(length) || id != kHeaderId)
        return refuse("(File is Not a Midi File)");
    uint16_t fmt = 0;
    if (length < 6 || !in.u16(fmt) || !in.u16(track_count) || !in.u16(division) || !in.skip(length - 6))
        return refuse("has a header chunk cut short");
    format = static_cast<int16_t>(fmt);
    if (division == 0)
        return refuse("has a division of 0 ticks per quarter note");
    Logger::log("MIDI " + name + ": format " + std::to_string(fmt) + ", " + std::to_string(track_count) +
                " tracks, division " + std::to_string(division));
    for (uint32_t t = 0; t < track_count; ++t) {
        // A file whose chunks end before the announced tracks yields the tracks found.
        if (!in.u32(id) || !in.u32(length))
            break;
        bool found = true;
        while (id != kTrackId) {
            if (!in.skip(length) || in.left() == 0 || !in.u32(id) || !in.u32(length)) {
                found = false;
                break;
            }
        }
        if (!found)
            break;
        std::vector<RawMidiEvent>& track = raw_tracks.emplace_back();
        uint8_t running = 0;
        for (;;) {
            RawMidiEvent e;
            uint8_t status = 0;
            if (!in.vlq(e.delta) || !in.u8(status))
                return refuse("has track " + std::to_string(t) + " cut short at byte " + std::to_string(in.pos()));
            if (status == 0xFF) {
                e.status = status;
                if (!in.u8(e.data1) || !in.vlq(e.length) || in.left() < e.length)
                    return refuse("has a meta event cut short at byte " + std::to_string(in.pos()));
                e.payload = e.length ? in.here() : nullptr;
                in.skip(e.length);
                track.push_back(e);
                if (e.data1 == 0x2F)
                    break;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                e.status = status;
                if (!in.vlq(e.length) || in.left() < e.length)
                    return refuse("has a system-exclusive event cut short at byte " + std::to_string(in.pos()));
                e.payload = e.length ? in.here() : nullptr;
                in.skip(e.length);
                track.push_back(e);
                continue;
            }
            if (status >= 0x80) {
                running = status;
                if (!in.u8(e.data1))
                    return refuse("has a channel message cut short at byte " + std::to_string(in.pos()));
            } else {
                if (running == 0)
                    return refuse("relies on running status before any status byte (track " + std::to_string(t) + ")");
                e.data1 = status;
            }
            e.status = running;
            const uint8_t high = running & 0xF0;
            if (high != 0xC0 && high != 0xD0 && !in.u8(e.data2))
                return refuse("has a channel message cut short at byte " + std::to_string(in.pos()));
            track.push_back(e);
        }
    }
    return true;
}

uint64_t MidiResource::time_units_at(uint64_t tick) const {
    // The last change before the tick holds the time of its own tick and the tempo from there.
    auto after = std::lower_bound(tempo_changes.begin(), tempo_changes.end(), tick,
                                  [](const MidiEvent& change, uint64_t t) { return change.tick < t; });
    if (after == tempo_changes.begin())
        return tick * 500000;
    const MidiEvent& last = *(after - 1);
    return last.time_units + (tick - last.tick) * last.tempo;
}

double MidiResource::seconds_at(uint64_t tick) const {
    return static_cast<double>(time_units_at(tick)) / division * 1e-6;
}

bool MidiResource::decode(const FileRef& f) {
    if (!RawMidiResource::decode(f))
        return false;
    tracks.clear();
    tempo_changes.clear();
    for (const std::vector<RawMidiEvent>& raw : raw_tracks) {
        MidiTrack& track = tracks.emplace_back();
        uint64_t tick = 0;
        for (const RawMidiEvent& e : raw) {
            tick += e.delta;
            if (tick > kMaxMidiTicks)
                return refuse("has track " + std::to_string(tracks.size() - 1) +
                              " with more ticks than its times can hold (" + std::to_string(tick) + ")");
            if (e.status == 0xFF && e.data1 == 0x51) {
                if (e.length < 3)
                    return refuse("has a tempo event with " + std::to_string(e.length) + " bytes");
                MidiEvent m;
                m.delta = e.delta;
                m.tick = tick;
                m.kind = 0xFF;
                m.tempo = uint32_t{e.payload[0]} << 16 | uint32_t{e.payload[1]} << 8 | e.payload[2];
                tempo_changes.push_back(m);
            } else if (e.status == 0xFF && e.data1 == 0x2F) {
                track.end_tick = static_cast<int64_t>(tick);
            } else if (e.status >= 0x80 && e.status <= 0x9F) {
                MidiEvent m;
                m.delta = e.delta;
                m.tick = tick;
                m.kind = e.status & 0xF0;
                m.channel = e.status & 0x0F;
                m.note = e.data1;
                m.velocity = e.data2;
                if (m.kind == 0x90 && m.velocity == 0) {
                    m.kind = 0x80;
                    m.velocity = 64;
                }
                track.events.push_back(m);
            }
        }
    }
    std::stable_sort(tempo_changes.begin(), tempo_changes.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
    // One pass over the changes: each starts where the stretch before it ends.
    uint64_t units = 0, at = 0, tempo = 500000;
    for (MidiEvent& change : tempo_changes) {
        units += (change.tick - at) * tempo;
        at = change.tick;
        tempo = change.tempo;
        change.time_units = units;
        change.seconds = static_cast<double>(units) / division * 1e-6;
    }
    derive_steps = tempo_changes.size();
    length_seconds = 0.0;
    int32_t serial = 0;
    // Per pitch, the notes of the track still open, oldest from first_open on: a note off
    // closes the oldest open note of its pitch (channels are not compared; without an open
    // note it changes nothing).
    std::array<std::vector<size_t>, 256> open;
    std::array<size_t, 256> first_open{};
    for (size_t i = 0; i < tracks.size(); ++i) {
        MidiTrack& track = tracks[i];
        // A track's ticks only grow, so the change in force is found by walking forward.
        TempoCursor cursor(tempo_changes, derive_steps);
        for (std::vector<size_t>& q : open)
            q.clear();
        first_open.fill(0);
        double pitch_sum = 0.0;
        for (MidiEvent& e : track.events) {
            e.time_units = cursor.time_units_at(e.tick);
            e.seconds = static_cast<double>(e.time_units) / division * 1e-6;
            ++derive_steps;
            if (e.kind == 0x90) {
                MidiNote n;
                n.start = e.seconds;
                n.pitch = static_cast<int16_t>(e.note - 60);
                n.ratio = std::pow(1.0594630943592953, n.pitch);
                n.velocity = e.velocity / 127.0;
                n.track = static_cast<int16_t>(i);
                n.serial = serial++;
                open[e.note].push_back(track.notes.size());
                track.notes.push_back(n);
                pitch_sum += n.pitch;
                continue;
            }
            if (first_open[e.note] < open[e.note].size())
                track.notes[open[e.note][first_open[e.note]++]].end = e.seconds;
        }
        track.end_time_units = static_cast<int64_t>(cursor.time_units_at(static_cast<uint64_t>(track.end_tick)));
        track.end_seconds = static_cast<double>(track.end_time_units) / division * 1e-6;
        track.mean_pitch = track.notes.empty() ? 0.0 : pitch_sum / static_cast<double>(track.notes.size());
        length_seconds = std::max(length_seconds, track.end_seconds);
    }
    return true;
}

std::vector<MidiNote> MidiResource::GetNotes(double from, double to, int track) const {
    std::vector<MidiNote> out;
    const std::vector<MidiNote>& notes = tracks[static_cast<size_t>(track)].notes;
    auto it = std::lower_bound(notes.begin(), notes.end(), from - 0.001,
                               [](const MidiNote& n, double t) { return n.start < t; });
    for (; it != notes.end(); ++it) {
        if (it->start >= from && it->start < to)
            out.push_back(*it);
        if (it->start >= to)
            break;
    }
    return out;
}

}  // namespace brennic
