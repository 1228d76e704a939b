// Singing cats against a score mido wrote: the notes of each cat's track are sung at the times
// the file gives (checked against the note times worked out by hand from its tempo), at the
// pitch relative to the track's mean; cats spread over the tracks; a loop of the song sings the
// notes after the jump.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioTestSupport.h"
#include "audio/MidiResource/MidiResource.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/cats/SingingCatTest.h"
#include "game/view/music/QuilsicController.h"

using namespace brennic::cats;
using namespace brennic::music;

namespace brennic::test {
namespace {

class SingingCats : public AudioDataTest {
protected:
    void SetUp() override {
        AudioDataTest::SetUp();
        // 120 bpm (half a second a beat), division 480. Track 1: notes 60, 62, 64 on beats 0, 1,
        // 2 (0.0, 0.5, 1.0 s); track 2: notes 48 and 55 at 0.25 s and 1.25 s; track 3: 72 at 0.75 s.
        write("song.py",
              "import mido\n"
              "m = mido.MidiFile(ticks_per_beat=480)\n"
              "c = mido.MidiTrack(); m.tracks.append(c)\n"
              "c.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))\n"
              "def voice(notes):\n"
              "    t = mido.MidiTrack(); m.tracks.append(t); now = 0\n"
              "    for tick, note, vel in notes:\n"
              "        t.append(mido.Message('note_on', note=note, velocity=vel, time=tick - now))\n"
              "        t.append(mido.Message('note_off', note=note, time=120)); now = tick + 120\n"
              "voice([(0, 60, 100), (480, 62, 64), (960, 64, 127)])\n"
              "voice([(240, 48, 90), (1200, 55, 90)])\n"
              "voice([(720, 72, 80)])\n"
              "m.save('song.mid')\n");
        sh("/usr/bin/python3 song.py");
        midi = ResourceManager::get<MidiResource>("song.mid");
        ASSERT_TRUE(midi);
        ASSERT_EQ(midi->tracks.size(), 4u);
        scene = director.CreateScene("Test");
    }
    SingingCat* add_cat() {
        SingingCat* cat = scene->AddComponent<SingingCat>(scene->create_entity(), nullptr);
        cat->singing_enabled = true;
        return cat;
    }
    // Steps a cat at 60 updates a second from `from` to `to` seconds of song; the notes sung.
    std::vector<std::pair<double, MidiNote>> sing(SingingCat* cat, double from, double to) {
        std::vector<std::pair<double, MidiNote>> out;
        for (double t = from; t < to; t += 1.0 / 60) {
            if (auto note = cat->advance(midi.get(), t)) out.emplace_back(t, *note);
        }
        return out;
    }
    std::shared_ptr<MidiResource> midi;
    Director director;
    Scene* scene = nullptr;
};

TEST_F(SingingCats, NotesOfTheTrackAreSungWhenTheSongReachesThem) {
    SingingCat* cat = add_cat();
    const auto sung = sing(cat, 0.0, 1.6);
    ASSERT_EQ(cat->track, 0);
    ASSERT_EQ(sung.size(), 3u);
    const double want[] = {0.0, 0.5, 1.0};
    const int pitch[] = {0, 2, 4};  // semitones above note 60
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(sung[i].second.start, want[i], 1e-9) << i;
        EXPECT_EQ(sung[i].second.pitch, pitch[i]) << i;
        // Sung in the update whose window [position - 0.016) reaches the note, not before.
        EXPECT_GE(sung[i].first - 0.016, want[i] - 1e-9) << i;
        EXPECT_LT(sung[i].first - 0.016 - 1.0 / 60, want[i]) << i;
    }
    // Around the track's mean: 62 is the mean of 60, 62 and 64.
    EXPECT_NEAR(midi->tracks[1].mean_pitch, 2.0, 1e-9);
    EXPECT_NEAR(std::pow(1.0594630943592953, sung[2].second.pitch - midi->tracks[1].mean_pitch), 1.1225, 1e-4);
}

TEST_F(SingingCats, CatsSpreadOverTheTracksAndAFourthSharesTheFirst) {
    std::vector<SingingCat*> cats;
    for (int i = 0; i < 4; ++i) {
        cats.push_back(add_cat());
        cats.back()->advance(midi.get(), 0.1);  // takes the position only
        cats.back()->advance(midi.get(), 0.2);
    }
    EXPECT_EQ(cats[0]->track, 0);
    EXPECT_EQ(cats[1]->track, 1);
    EXPECT_EQ(cats[2]->track, 2);
    EXPECT_EQ(cats[3]->track, 0);
    // Track 2 of the file sings 48 at 0.25 s for the second cat.
    const auto sung = sing(cats[1], 0.2, 0.5);
    ASSERT_EQ(sung.size(), 1u);
    EXPECT_EQ(sung[0].second.pitch, -12);
}

TEST_F(SingingCats, ALoopSingsTheStartOrElseTheEndOfTheSong) {
    SingingCat* cat = add_cat();
    cat->advance(midi.get(), 1.1);
    cat->advance(midi.get(), 1.15);
    // The song jumps back to 0.03 s: the window is [0, 0.014), which holds the note at 0.
    auto note = cat->advance(midi.get(), 0.03);
    ASSERT_TRUE(note);
    EXPECT_NEAR(note->start, 0.0, 1e-9);
    // A cat on the file's track 3 (one note, at 0.75 s) jumping back from 0.7 s to 0.3 s finds
    // nothing in [0, 0.284) and sings from its old position to the end instead.
    SingingCat* third = add_cat();
    third->track = 2;
    third->was_singing = true;
    third->song_position = 0.7;
    auto from_end = third->advance(midi.get(), 0.3);
    ASSERT_TRUE(from_end);
    EXPECT_NEAR(from_end->start, 0.75, 1e-9);
}

TEST_F(SingingCats, NoScoreOrNoSingingKeepsTheCatSilentAndForgetsItsTrack) {
    SingingCat* cat = add_cat();
    sing(cat, 0.0, 0.3);
    ASSERT_EQ(cat->track, 0);
    cat->singing_enabled = false;
    EXPECT_FALSE(cat->advance(midi.get(), 0.6));
    EXPECT_FALSE(cat->was_singing);
    cat->singing_enabled = true;
    EXPECT_FALSE(cat->advance(nullptr, 0.7));
    EXPECT_FALSE(cat->advance(midi.get(), 0.8));
    EXPECT_EQ(cat->track, -1);
}

// The developer scene: its start buttons switch a cat's singing on and off, two cats started
// together sing different tracks, and the filter choice reaches the music, fading it out when
// switched off.
// The test starts on the alley's song; a data folder without one starts it on its first song.
TEST_F(SingingCats, WithoutTheAlleysSongTheTestStartsOnTheFirstSong) {
    write("audio/music/music_info.ruk", "lab: { map: lab.ogg }\nrain: { map: rain.ogg }\n");
    SingingCatTest* test = scene->AddComponent<SingingCatTest>(scene->create_entity());
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->song_name, "lab");
}

TEST_F(SingingCats, TheTestSceneStartsCatsOnTheirOwnTracksAndSetsTheMusicFilter) {
    auto* music = scene->AddComponent<QuilsicController>(scene->create_entity());
    ASSERT_NE(music, nullptr);
    SingingCatTest* test = scene->AddComponent<SingingCatTest>(scene->create_entity());
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->music, music);
    ASSERT_EQ(test->cats.size(), 4u);
    for (CatParts* parts : test->cats) {
        ASSERT_NE(parts, nullptr);
        ASSERT_NE(parts->singing, nullptr);
        EXPECT_FALSE(parts->singing->singing_enabled);
    }
    test->press(0, "c");
    test->press(2, "c");
    SingingCat* first = test->cats[0]->singing;
    SingingCat* third = test->cats[2]->singing;
    EXPECT_TRUE(first->singing_enabled);
    EXPECT_FALSE(test->cats[1]->singing->singing_enabled);
    EXPECT_TRUE(third->singing_enabled);
    for (double t : {0.1, 0.2}) {
        first->advance(midi.get(), t);
        third->advance(midi.get(), t);
    }
    EXPECT_NE(first->track, -1);
    EXPECT_NE(third->track, -1);
    EXPECT_NE(first->track, third->track);
    test->press(0, "c");
    EXPECT_FALSE(first->singing_enabled) << "the button toggles";

    struct FilterCase {
        const char* name;
        int32_t type;
        float target;
    };
    const FilterCase filters[] = {{"Low Pass", 0, 1.0f}, {"High Pass", 2, 1.0f}, {"Band Pass", 1, 1.0f}, {"Notch Filter", 3, 1.0f}};
    for (const FilterCase& f : filters) {
        test->filter_name = f.name;
        test->filter_frequency = 1234.0f;
        test->filter_one_over_q = 0.5f;
        test->apply_filter();
        EXPECT_EQ(music->filter_type, f.type) << f.name;
        EXPECT_EQ(music->filter_frequency, 1234.0f) << f.name;
        EXPECT_EQ(music->filter_one_over_q, 0.5f) << f.name;
        EXPECT_EQ(music->filter_mix_target, f.target) << f.name;
        EXPECT_EQ(music->filter_mix_speed, 2.0) << f.name;
    }
    test->filter_name = "None";
    test->apply_filter();
    EXPECT_EQ(music->filter_mix_target, 0.0f);
    EXPECT_EQ(music->filter_mix_speed, 2.0) << "faded out, not cut";
    EXPECT_EQ(music->filter_type, 3) << "the last filter keeps sounding while it fades";
}

}  // namespace
}  // namespace brennic::test
