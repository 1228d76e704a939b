// MIDI scores: a file written by mido (with running status and tempo changes) against a tempo
// map worked out by hand, and hand-made files for the reader's edges and damage.
#include <gtest/gtest.h>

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
    const Damage cases[] = {
        {"riff.mid", "RIFF" + be32(4) + "RMID", "Not a Midi File"},
        {"cut.mid", header(1, 96) + good.substr(0, good.size() - 3), "cut short"},
        {"no_status.mid", header(1, 96) + track(bytes({0x00, 60, 100}) + kEnd), "running status"},
        {"tiny_header.mid", "MThd" + be32(2) + "ab", "header"},
        {"division0.mid", header(1, 0) + good, "division"},
        {"long_vlq.mid", header(1, 96) + track(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1}) + kEnd), "cut short"},
    };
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

}  // namespace
}  // namespace brennic::test
