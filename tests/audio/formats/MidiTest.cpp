// MIDI scores: a file written by mido (with running status and tempo changes) against a tempo
// map worked out by hand, and hand-made files for the reader's edges and damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "audio/AudioTestSupport.h"
#include "audio/MidiResource/MidiResource.h"

namespace brennic::test {
namespace {

class Midi : public AudioDataTest {
protected:
    std::shared_ptr<MidiResource> load(const std::string& rel) { return ResourceManager::get<MidiResource>(rel); }
};

std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string header(uint16_t tracks, uint16_t division, uint32_t length = 6) {
    std::string h = "MThd" + be32(length) + std::string{0, 1, char(tracks >> 8), char(tracks), char(division >> 8), char(division)};
    return h + std::string(length - 6, 'x');
}
std::string track(const std::string& events) { return "MTrk" + be32(static_cast<uint32_t>(events.size())) + events; }
std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s.push_back(static_cast<char>(b));
    return s;
}
const std::string kEnd = bytes({0x00, 0xFF, 0x2F, 0x00});

TEST_F(Midi, FollowsTheTempoMapOfAFileMidoWrote) {
    // Conductor track: 120 bpm, then one beat per second from tick 960, then four beats per
    // second from tick 1920. Division 480. By hand: tick 480 = 0.5 s, 960 = 1.0 s,
    // 1440 = 2.0 s, 1920 = 3.0 s, 2400 = 3.25 s, 2880 = 3.5 s.
    write("score.py",
          "import mido\n"
          "m = mido.MidiFile(ticks_per_beat=480)\n"
          "c = mido.MidiTrack(); m.tracks.append(c)\n"
          "c.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))\n"
          "c.append(mido.MetaMessage('set_tempo', tempo=1000000, time=960))\n"
          "c.append(mido.MetaMessage('set_tempo', tempo=250000, time=960))\n"
          "t = mido.MidiTrack(); m.tracks.append(t)\n"
          "t.append(mido.Message('note_on', note=60, velocity=100, time=0))\n"
          "t.append(mido.Message('note_on', note=64, velocity=127, time=0))\n"
          "t.append(mido.Message('note_off', note=60, velocity=0, time=480))\n"
          "t.append(mido.Message('note_on', note=64, velocity=0, time=960))\n"
          "t.append(mido.Message('note_on', note=67, velocity=50, time=480))\n"
          "t.append(mido.Message('note_off', note=67, time=480))\n"
          "t.append(mido.MetaMessage('end_of_track', time=480))\n"
          "m.save('score.mid')\n");
    sh("/usr/bin/python3 score.py");
    const std::string file = read("score.mid");
    // Running status: the second note on of track 1 carries no status byte.
    ASSERT_NE(file.find(bytes({0x90, 0x3C, 0x64, 0x00, 0x40, 0x7F})), std::string::npos);
    auto midi = load("score.mid");
    ASSERT_TRUE(midi);
    EXPECT_EQ(midi->division, 480);
    ASSERT_EQ(midi->tracks.size(), 2u);
    ASSERT_EQ(midi->tempo_changes.size(), 3u);
    EXPECT_DOUBLE_EQ(midi->tempo_changes[1].seconds, 1.0);
    EXPECT_DOUBLE_EQ(midi->tempo_changes[2].seconds, 3.0);
    const std::vector<MidiNote>& notes = midi->tracks[1].notes;
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].pitch, 0);
    EXPECT_DOUBLE_EQ(notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ(notes[0].end, 0.5);
    EXPECT_EQ(notes[1].pitch, 4);
    EXPECT_DOUBLE_EQ(notes[1].end, 2.0) << "a note on with velocity 0 closes it";
    EXPECT_DOUBLE_EQ(notes[1].velocity, 1.0);
    EXPECT_EQ(notes[2].pitch, 7);
    EXPECT_DOUBLE_EQ(notes[2].start, 3.0);
    EXPECT_DOUBLE_EQ(notes[2].end, 3.25);
    EXPECT_DOUBLE_EQ(notes[2].ratio, std::pow(2.0, 7.0 / 12.0));
    EXPECT_EQ(notes[2].serial, 2);
    EXPECT_DOUBLE_EQ(midi->tracks[1].mean_pitch, 11.0 / 3.0);
    EXPECT_DOUBLE_EQ(midi->tracks[1].end_seconds, 3.5);
    EXPECT_DOUBLE_EQ(midi->length_seconds, 3.5);
    const std::vector<MidiNote> window = midi->GetNotes(2.9, 3.0001, 1);
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window[0].pitch, 7);
}

TEST_F(Midi, ReaderEdges) {
    // Header of length 10, no tempo events: tick T lies at T / 96 x 0.5 s.
    // Track: an open note of pitch 62, a note of pitch 60 closed at exactly 0 s, then a second
    // note of pitch 60 that the next note off must close (the first stays closed), and two
    // notes of pitch 64 closed in the order they started. Running status throughout.
    const std::string events = bytes({0x00, 0x90, 62, 90,  // open, never closed
                                      0x00, 60, 80,        // running status: note on 60
                                      0x00, 0x80, 60, 0,   // closed at 0 s
                                      0x60, 0x90, 60, 70,  // tick 96: note on 60
                                      0x00, 64, 1,         // note on 64
                                      0x00, 64, 2,         // note on 64 again
                                      0x60, 0x80, 60, 0,   // tick 192: closes the second 60
                                      0x60, 64, 0,         // tick 288: first 64
                                      0x60, 64, 0}) +      // tick 384: second 64
                               kEnd;
    write("edges.mid", header(1, 96, 10) + track(events));
    auto midi = load("edges.mid");
    ASSERT_TRUE(midi);
    const std::vector<MidiNote>& n = midi->tracks[0].notes;
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0].end, -1.0);
    EXPECT_DOUBLE_EQ(n[1].end, 0.0) << "closed at exactly 0 s and not reopened";
    EXPECT_DOUBLE_EQ(n[2].start, 0.5);
    EXPECT_DOUBLE_EQ(n[2].end, 1.0);
    EXPECT_DOUBLE_EQ(n[3].end, 1.5);
    EXPECT_DOUBLE_EQ(n[4].end, 2.0);
    EXPECT_DOUBLE_EQ(midi->tracks[0].end_seconds, 2.0);
    // A window from 0.5 takes the notes starting at 0.5 and not those before or at its end.
    EXPECT_EQ(midi->GetNotes(0.5, 1.0, 0).size(), 3u);
    EXPECT_EQ(midi->GetNotes(0.5005, 1.0, 0).size(), 0u);
    EXPECT_EQ(midi->GetNotes(0.0, 0.5, 0).size(), 2u);
}

TEST_F(Midi, EndingBeforeTheAnnouncedTracksKeepsTheTracksFound) {
    const std::string one = track(bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}) + kEnd);
    write("short.mid", header(3, 96) + one + one);
    auto midi = load("short.mid");
    ASSERT_TRUE(midi);
    EXPECT_EQ(midi->track_count, 3);
    EXPECT_EQ(midi->tracks.size(), 2u);
    // Other chunks before a track are skipped.
    write("extra.mid", header(1, 96) + "XTRA" + be32(3) + "abc" + one);
    ASSERT_TRUE(load("extra.mid"));
    EXPECT_EQ(load("extra.mid")->tracks.size(), 1u);
}

TEST_F(Midi, DamagedFilesAreRefusedByNameAndMissingOnesQuietly) {
    WarningRecorder warnings;
    const std::string good = track(bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}) + kEnd);
    struct Damage {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::vector<Damage> cases = {
        {"riff.mid", "RIFF" + be32(4) + "RMID", "Not a Midi File"},
        {"cut.mid", header(1, 96) + good.substr(0, good.size() - 3), "cut short"},
        {"no_status.mid", header(1, 96) + track(bytes({0x00, 60, 100}) + kEnd), "running status"},
        {"tiny_header.mid", "MThd" + be32(2) + "ab", "header"},
        {"division0.mid", header(1, 0) + good, "division"},
        {"long_vlq.mid", header(1, 96) + track(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1}) + kEnd), "cut short"},
    };
    // At the slowest tempo, 4200 deltas of the largest size carry the time (microseconds x
    // division) past 2^64: read on, the note after them would start at a wrapped, earlier time.
    std::string endless = bytes({0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0x90, 60, 100,
                                 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 61, 0});
    for (int i = 1; i < 4200; ++i) endless += bytes({0xFF, 0xFF, 0xFF, 0x7F, 61, 0});
    cases.push_back({"endless.mid", header(1, 1) + track(endless + bytes({0x00, 0x90, 62, 100}) + kEnd),
                     "more ticks than its times can hold"});
    for (const Damage& d : cases) {
        write(d.name, d.bytes);
        EXPECT_FALSE(load(d.name)) << d.name;
        EXPECT_TRUE(warnings.saw(std::string("MIDI File Refused: ") + d.name)) << d.name;
        EXPECT_TRUE(warnings.saw(d.reason)) << d.name;
    }
    const size_t before = warnings.taken().size();
    EXPECT_FALSE(load("nowhere.mid"));
    EXPECT_FALSE(load(""));
    EXPECT_EQ(warnings.taken().size(), before);
}


// The first reading of the derived data, one event at a time: every event walks the tempo
// map from the start and every note off scans the notes from the oldest not known closed.
// Kept only to show that the single pass gives the same notes and times. It starts from the
// events the reader collected (ticks, kinds, tempos), with every derived value cleared.
struct EventAtATime {
    std::vector<MidiEvent> tempo_changes;
    std::vector<MidiTrack> tracks;
    double length_seconds = 0.0;
};
EventAtATime read_event_at_a_time(const MidiResource& read) {
    EventAtATime out;
    for (const MidiEvent& c : read.tempo_changes) {
        MidiEvent m = c;
        m.time_units = 0;
        m.seconds = 0.0;
        out.tempo_changes.push_back(m);
    }
    for (const MidiTrack& t : read.tracks) {
        MidiTrack& track = out.tracks.emplace_back();
        track.end_tick = t.end_tick;
        for (const MidiEvent& e : t.events) {
            MidiEvent m = e;
            m.time_units = 0;
            m.seconds = 0.0;
            track.events.push_back(m);
        }
    }
    std::stable_sort(out.tempo_changes.begin(), out.tempo_changes.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
    auto units_at = [&](uint64_t t) {
        uint64_t units = 0, at = 0, tempo = 500000;
        for (const MidiEvent& c : out.tempo_changes) {
            if (c.tick >= t) break;
            units += (c.tick - at) * tempo;
            at = c.tick;
            tempo = c.tempo;
        }
        return units + (t - at) * tempo;
    };
    auto seconds = [&](uint64_t units) { return static_cast<double>(units) / read.division * 1e-6; };
    for (MidiEvent& c : out.tempo_changes) {
        c.time_units = units_at(c.tick);
        c.seconds = seconds(c.time_units);
    }
    int32_t serial = 0;
    for (size_t i = 0; i < out.tracks.size(); ++i) {
        MidiTrack& track = out.tracks[i];
        size_t marker = 0;
        double pitch_sum = 0.0;
        for (MidiEvent& e : track.events) {
            e.time_units = units_at(e.tick);
            e.seconds = seconds(e.time_units);
            if (e.kind == 0x90) {
                MidiNote n;
                n.start = e.seconds;
                n.pitch = static_cast<int16_t>(e.note - 60);
                n.ratio = std::pow(1.0594630943592953, n.pitch);
                n.velocity = e.velocity / 127.0;
                n.track = static_cast<int16_t>(i);
                n.serial = serial++;
                track.notes.push_back(n);
                pitch_sum += n.pitch;
                continue;
            }
            for (size_t k = marker; k < track.notes.size(); ++k) {
                MidiNote& n = track.notes[k];
                if (n.end >= 0.0) {
                    if (k == marker) ++marker;
                    continue;
                }
                if (n.pitch + 60 == e.note) {
                    n.end = e.seconds;
                    if (k == marker) ++marker;
                    break;
                }
            }
        }
        track.end_time_units = static_cast<int64_t>(units_at(static_cast<uint64_t>(track.end_tick)));
        track.end_seconds = seconds(static_cast<uint64_t>(track.end_time_units));
        track.mean_pitch = track.notes.empty() ? 0.0 : pitch_sum / static_cast<double>(track.notes.size());
        out.length_seconds = std::max(out.length_seconds, track.end_seconds);
    }
    return out;
}

// Exact equality: the single pass must give the very same doubles.
void expect_same(const MidiResource& got, const EventAtATime& want, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(got.tempo_changes.size(), want.tempo_changes.size());
    for (size_t i = 0; i < want.tempo_changes.size(); ++i) {
        EXPECT_EQ(got.tempo_changes[i].tick, want.tempo_changes[i].tick) << i;
        EXPECT_EQ(got.tempo_changes[i].time_units, want.tempo_changes[i].time_units) << i;
        EXPECT_EQ(got.tempo_changes[i].seconds, want.tempo_changes[i].seconds) << i;
    }
    ASSERT_EQ(got.tracks.size(), want.tracks.size());
    for (size_t t = 0; t < want.tracks.size(); ++t) {
        const MidiTrack& a = got.tracks[t];
        const MidiTrack& b = want.tracks[t];
        ASSERT_EQ(a.events.size(), b.events.size()) << "track " << t;
        for (size_t i = 0; i < b.events.size(); ++i) {
            EXPECT_EQ(a.events[i].time_units, b.events[i].time_units) << "track " << t << " event " << i;
            EXPECT_EQ(a.events[i].seconds, b.events[i].seconds) << "track " << t << " event " << i;
        }
        ASSERT_EQ(a.notes.size(), b.notes.size()) << "track " << t;
        for (size_t i = 0; i < b.notes.size(); ++i) {
            const MidiNote& x = a.notes[i];
            const MidiNote& y = b.notes[i];
            EXPECT_TRUE(x.start == y.start && x.end == y.end && x.pitch == y.pitch && x.ratio == y.ratio &&
                        x.velocity == y.velocity && x.track == y.track && x.serial == y.serial)
                << "track " << t << " note " << i << ": end " << x.end << " against " << y.end;
        }
        EXPECT_EQ(a.end_time_units, b.end_time_units) << "track " << t;
        EXPECT_EQ(a.end_seconds, b.end_seconds) << "track " << t;
        EXPECT_EQ(a.mean_pitch, b.mean_pitch) << "track " << t;
    }
    EXPECT_EQ(got.length_seconds, want.length_seconds);
}

TEST_F(Midi, OnePassGivesTheNotesAndTimesOfTheEventAtATimeReading) {
    std::vector<std::string> files;
    // The demo's scores.
    const std::filesystem::path demo = std::filesystem::path(QUILL_SOURCE_DIR) / "demo/audio/music";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(demo)) {
        if (entry.path().extension() != ".mid") continue;
        const std::string rel = "demo/" + entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        write(rel, std::string(std::istreambuf_iterator<char>(in), {}));
        files.push_back(rel);
    }
    ASSERT_GE(files.size(), 4u);
    // Scores mido wrote: several tracks, tempo changes in more than one track (also at equal
    // ticks and before notes), the same pitch started again while open, notes closed by a note
    // on of velocity 0 and by note offs on other channels, note offs with nothing open, notes
    // never closed.
    write("scores.py",
          "import mido, random\n"
          "for seed in range(3):\n"
          "    r = random.Random(seed)\n"
          "    m = mido.MidiFile(ticks_per_beat=r.choice([96, 480, 960]))\n"
          "    for t in range(1 + seed * 2):\n"
          "        tr = mido.MidiTrack(); m.tracks.append(tr)\n"
          "        for i in range(400):\n"
          "            k = r.random()\n"
          "            dt = r.choice([0, 0, 1, 17, 240])\n"
          "            if k < 0.08:\n"
          "                tr.append(mido.MetaMessage('set_tempo', tempo=r.randint(1, 2000000), time=dt))\n"
          "            elif k < 0.55:\n"
          "                tr.append(mido.Message('note_on', channel=r.randint(0, 3), note=r.randint(55, 70), velocity=r.randint(1, 127), time=dt))\n"
          "            elif k < 0.7:\n"
          "                tr.append(mido.Message('note_on', channel=r.randint(0, 3), note=r.randint(55, 70), velocity=0, time=dt))\n"
          "            else:\n"
          "                tr.append(mido.Message('note_off', channel=r.randint(0, 3), note=r.randint(50, 72), time=dt))\n"
          "    m.save('mido%d.mid' % seed)\n");
    sh("/usr/bin/python3 scores.py");
    for (int seed = 0; seed < 3; ++seed)
        files.push_back("mido" + std::to_string(seed) + ".mid");
    for (const std::string& rel : files) {
        auto midi = load(rel);
        ASSERT_TRUE(midi) << rel;
        expect_same(*midi, read_event_at_a_time(*midi), rel);
    }
}

TEST_F(Midi, DerivingTakesStepsInProportionToTheFile) {
    // A conductor track of many tempo changes and a track of many notes, most of them left
    // open, with note offs of pitches that are not open: reading every event from the start
    // of the tempo map, or scanning the open notes per note off, would take millions of steps.
    const int changes = 3000, notes = 3000;
    std::string conductor;
    for (int i = 0; i < changes; ++i)
        conductor += bytes({0x01, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 + (i & 0x0F)});
    std::string part = bytes({0x00, 0x90, 0, 1});
    for (int i = 1; i < notes; ++i)
        part += bytes({0x01, 10 + i % 100, 1, 0x00, 0x80, 127, 0});  // note on, then a note off of pitch 127
    write("busy.mid", header(2, 96) + track(conductor + kEnd) + track(part + kEnd));
    auto midi = load("busy.mid");
    ASSERT_TRUE(midi);
    ASSERT_EQ(midi->tempo_changes.size(), size_t(changes));
    const uint64_t events = midi->tracks[0].events.size() + midi->tracks[1].events.size();
    EXPECT_LE(midi->derive_steps, uint64_t(changes) * (1 + midi->tracks.size()) + events);
    expect_same(*midi, read_event_at_a_time(*midi), "busy.mid");
}

}  // namespace
}  // namespace brennic::test
