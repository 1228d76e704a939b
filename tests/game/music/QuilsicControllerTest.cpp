// The music director and the house radio on the in-memory mixer, with a small music folder of
// oggenc-made files: music entries with intros and boss barriers, one-shots, ambience, the
// music filter, captured samples, and the radio's state machine with its shuffles.
#include <gtest/gtest.h>

#include <set>

#include "audio/MidiResource/MidiResource.h"
#include "audio/SoundStream/SoundStream.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/music/MusicCues.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"

using namespace brennic::music;

namespace brennic::test {
namespace {

const char* const kMusicInfo = R"(
title: { intro: intro.ogg, battle: b.ogg, map: [m1.ogg, m2.ogg], event: e.ogg, boss: [x1.ogg, x2.ogg, x3.ogg], midi: t.mid }
nomap: { intro: intro.ogg, battle: b.ogg }
barrier: { boss: [x1.ogg, x2.ogg, x3.ogg], boss_transition_barrier_index: 1 }
song1: { boss: s1.ogg, midi: t.mid, intros: [i1.ogg], outros: [o1.ogg] }
song2: { boss: s2.ogg, intros: [i2.ogg], outros: [o2.ogg] }
song3: { boss: s3.ogg }
song9: { boss: s9.ogg }
)";

const char* const kRadio = R"(
all: [song1, song2, song3]
tutorial_radio: [song1, song2, song3]
files_station: [radio/jingles/j1.ogg]
empty_station: []
solo: [song3]
locked: [song9]
radio_state_machine: {
  begin: { next: [intro_state] }
  intro_state: { special_playlist: intros, next: [songs] }
  songs: { playlist: songs, next: [outro_state] }
  outro_state: { special_playlist: outros, next: [jingles] }
  jingles: { playlist: jingles, next: [songs] }
  songs_only: { playlist: songs, next: [songs_only] }
}
)";

class Music : public AudioScene {
protected:
    // The music folder is made once and shared by the test processes that share a temporary
    // folder (see common/TempRoot.cpp): made in a private folder, then renamed into place, which
    // only one maker wins.
    static void SetUpTestSuite() {
        const auto shared = std::filesystem::temp_directory_path() / ("quill_music_fixtures_v1_" + std::to_string(::getuid()));
        fixtures = shared;
        if (std::filesystem::exists(shared / "done"))
            return;
        const auto mine = std::filesystem::temp_directory_path() / ("quill_music_make_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mine);
        static const char* files[] = {"intro", "b", "m1", "m2", "e", "x1", "x2", "x3", "s1", "s2", "s3", "s9",
                                      "i1", "i2", "o1", "o2", "radio/jingles/j1", "radio/jingles/j2", "night"};
        std::string script = "cd '" + mine.string() + "' && mkdir -p audio/music/radio/jingles audio/util audio/ambience";
        int n = 0;
        for (const char* f : files)
            script += " && sox -q -n -r 22050 -c 1 -b 16 -t wav - synth 0.3 sine " + std::to_string(200 + 40 * n++) +
                      " | oggenc -Q -o audio/music/" + f + ".ogg -";
        script += " && sox -q -n -r 22050 -c 1 -b 16 -t wav - trim 0 0.2 | oggenc -Q -o audio/util/silence.ogg -"
                  " && cp audio/music/night.ogg audio/ambience/night.ogg && touch done";
        bool ok = false;
        run_command(script, &ok);
        ASSERT_TRUE(ok) << script;
        std::error_code error;
        std::filesystem::rename(mine, shared, error);
        if (error)
            std::filesystem::remove_all(mine);
    }
    static inline std::filesystem::path fixtures;

    void SetUp() override {
        AudioScene::SetUp();
        sh("cp -r '" + fixtures.string() + "/audio' .");
        ASSERT_TRUE(std::filesystem::exists(path("audio/music/s1.ogg")));
        write("audio/music/music_info.ruk", kMusicInfo);
        write("audio/music/radio.ruk", kRadio);
        write("audio/music/t.mid", std::string("MThd\0\0\0\6\0\1\0\1\0\x60", 14) +
                                       std::string("MTrk\0\0\0\4\0\xFF\x2F\0", 12));
        music = shared->AddComponent<QuilsicController>(shared->create_entity());
        ASSERT_TRUE(music->music_player);
    }
    void TearDown() override {
        AudioScene::TearDown();
    }
    const std::vector<std::string>& layer_files(int i) { return music->music_player->current.layers[static_cast<size_t>(i)].files; }
    QuilsicController* music = nullptr;
};

TEST_F(Music, EntriesWithAndWithoutTheirIntro) {
    music->PlayMusic("title", 0.5, true);
    EXPECT_EQ(music->current_music, "title|intro");
    EXPECT_EQ(layer_files(1), (std::vector<std::string>{"audio/music/intro.ogg", "audio/music/m1.ogg", "audio/music/m2.ogg"}));
    ASSERT_TRUE(music->midi);
    SoundStream* stream = music->music_player->current.layers[1].stream.get();
    music->PlayMusic("title", 2.0, false);
    EXPECT_EQ(music->current_music, "title|intro") << "the plain name leaves the intro version alone";
    EXPECT_EQ(music->music_player->speed, 0.5);
    EXPECT_EQ(music->music_player->current.layers[1].stream.get(), stream);
    music->StopMusic(0.5);
    music->PlayMusic("title", 0.5, false);
    EXPECT_EQ(layer_files(1), (std::vector<std::string>{"audio/music/m1.ogg", "audio/music/m2.ogg"}));
    music->PlayMusic("title", 0.5, true);
    EXPECT_EQ(music->current_music, "title|intro") << "asking with the intro restarts it";
    music->PlayMusic("nomap", 0.5, true);
    EXPECT_EQ(layer_files(1), (std::vector<std::string>{""})) << "a missing key is a silent layer without the intro";
    EXPECT_FALSE(music->music_player->current.layers[1].stream);
    EXPECT_FALSE(music->midi);
    EXPECT_EQ(layer_files(0), (std::vector<std::string>{"audio/music/intro.ogg", "audio/music/b.ogg"}));
}

TEST_F(Music, BossBarrierLoopsUntilTheBossLayerIsHeard) {
    music->PlayMusic("barrier", 0.5, false);
    SoundStream* boss = music->music_player->current.layers[3].stream.get();
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->chunk_finishes(), (std::vector<int32_t>{2, 1, 2}));
    step(3);
    EXPECT_EQ(boss->chunk_finishes(), (std::vector<int32_t>{2, 1, 2}));
    music->SetMusicLayer(3, -1.0);
    step(1);
    EXPECT_EQ(boss->chunk_finishes(), (std::vector<int32_t>{2, 2, 2}));
    music->PlayMusic("title", 0.5, true);
    EXPECT_EQ(music->music_player->current.layers[3].stream->chunk_finishes(), (std::vector<int32_t>{1, 2, 2, 2}))
        << "without a barrier index the first file (the intro here) loops";
}

TEST_F(Music, LayerSpeedAndHold) {
    music->music_player->speed = 0.7;
    music->SetMusicLayer(2, -1.0);
    EXPECT_EQ(music->music_player->speed, 0.7);
    music->PlayMusic("title", 0.5, false);
    step(1);
    EXPECT_EQ(music->music_player->current.layers[2].target, 1.0);
    music->held = true;
    music->layer = 0;
    music->filter_mix_target = 1.0f;
    music->filter_mix_speed = 2.0;
    step(5);
    EXPECT_EQ(music->music_player->current.layers[2].target, 1.0) << "held: the layer write waits";
    EXPECT_EQ(music->filter_mix, 0.0f);
    music->held = false;
    step(1);
    EXPECT_EQ(music->music_player->current.layers[0].target, 1.0);
}

TEST_F(Music, FilterMixMovesByItsSpeedAndStopsShortOfItsTarget) {
    music->filter_mix_target = 1.0f;
    step(1);
    EXPECT_EQ(music->filter_mix, 0.0f) << "speed 0 leaves it";
    music->filter_mix_speed = 2.4;  // 0.04 per step
    music->filter_mix = 0.98f;
    step(1);
    EXPECT_FLOAT_EQ(music->filter_mix, 0.98f) << "a step past the target is taken back";
    music->filter_mix = 0.5f;
    step(1);
    EXPECT_NEAR(music->filter_mix, 0.54f, 1e-6);
    music->filter_mix_target = 0.0f;
    music->filter_mix = 0.02f;
    step(1);
    EXPECT_EQ(music->filter_mix, 0.0f) << "down to 0 the clamp makes it exact";
}

TEST_F(Music, OneShotsAndAmbience) {
    music->SetAmbience("night.ogg", 0.5);
    EXPECT_EQ(music->ambience_player->slot_a.loop, "audio/ambience/night.ogg");
    EXPECT_EQ(backend->voice_output(music->ambience_player->slot_a.stream->voice), engine->ambience_main->voice);
    music->PlayMusic("title", 0.5, false);
    SoundStream* map = music->music_player->current.layers[1].stream.get();
    music->PlayOneShot("audio/music/missing.ogg", "audio/music/s1.ogg", true);
    EXPECT_EQ(music->music_player->current.layers[1].stream.get(), map) << "the music goes on";
    EXPECT_EQ(music->ambience_player->slot_a.intro, "audio/music/s1.ogg") << "the companion still plays";
    music->PlayOneShot("audio/music/s2.ogg", "none", false);
    EXPECT_EQ(music->layer, 3);
    EXPECT_EQ(layer_files(3), (std::vector<std::string>{"audio/music/s2.ogg", "audio/util/silence.ogg"}));
    music->StartRadio("all", "auto", "songs_only", 0.5);
    music->StopMusic(0.5);
    EXPECT_FALSE(music->radio_on);
    EXPECT_TRUE(music->radio_station.empty());
    EXPECT_TRUE(music->ambience_player->slot_a.stream) << "the ambience stays";
}

// The run's cues as the campaign director sends them: each reaches the shared music director as
// the layer, the entry, the fade and the intro it names; a layer cue naming no layer, and a fade
// cue without its rate or its entry, change nothing.
TEST_F(Music, TheRunsCuesPlayTheLayerAndTheEntryTheyName) {
    struct Case {
        const char* cue;
        int32_t layer;
        const char* playing;
        double speed;
    };
    const Case cases[] = {
        {"layer:2", 2, "", 0.5},
        {"layer:boss", 0, "", 4.0},
        {"layer:7", 0, "", 4.0},
        {"map:title", 0, "title", 0.5},
        {"battle:title", 0, "title", 4.0},
        {"house_boss_battle:title", 3, "title|intro", 999.0},
        {"title", 1, "title", 0.5},
        {"fade:2:title", 1, "title", 2.0},
        {"fade:1.5:title", 1, "title", 1.5},
        {"fade:fast:title", 0, "", 4.0},
        {"fade:1", 0, "", 4.0},
        {"fade:1:", 0, "", 4.0},
        {"fade:0:title", 0, "", 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue);
        music->StopMusic(4.0);
        music->layer = 0;
        play_music_cue(*music, c.cue);
        EXPECT_EQ(music->layer, c.layer);
        EXPECT_EQ(music->current_music, c.playing);
        EXPECT_DOUBLE_EQ(music->music_player->speed, c.speed);
    }
    play_ambience(*music, "night.ogg");
    EXPECT_EQ(music->ambience_player->slot_a.loop, "audio/ambience/night.ogg");
    play_ambience(*music, "gone.ogg");
    EXPECT_EQ(music->ambience_player->slot_a.loop, "none") << "a file the data lacks plays none";
}

// A one-shot asked for again sounds again once it has played through (its silence tail goes
// on); asked for while it still plays, it goes on undisturbed.
TEST_F(Music, AOneShotAskedForAgainAfterItPlayedSoundsAgain) {
    struct Case {
        uint32_t mixed_frames;  // at 48000 Hz; the shot is 0.3 s at 22050 Hz, 14400 mixed frames
        bool starts_over;
    };
    const Case cases[] = {{3000, false}, {16000, true}};
    for (const Case& c : cases) {
        music->PlayOneShot("audio/music/s1.ogg", "none", false);
        music->PlayOneShot("audio/music/s2.ogg", "none", false);
        step(2);
        music->PlayOneShot("audio/music/s1.ogg", "none", false);
        SoundStream* shot = music->music_player->first_stream();
        ASSERT_TRUE(shot);
        const uint64_t shot_frames = shot->chunk_lengths().at(0);
        backend->render(c.mixed_frames);
        const uint64_t played = shot->samples_played();
        ASSERT_GT(played, 0u);
        music->PlayOneShot("audio/music/s1.ogg", "none", false);
        ASSERT_TRUE(music->music_player->first_stream());
        EXPECT_EQ(layer_files(3), (std::vector<std::string>{"audio/music/s1.ogg", "audio/util/silence.ogg"}));
        const uint64_t now = music->music_player->first_stream()->samples_played();
        if (c.starts_over)
            EXPECT_LT(now, shot_frames) << c.mixed_frames;
        else
            EXPECT_EQ(now, played) << c.mixed_frames;
    }
}

// The companion track of a one-shot (a cutscene's sounds beside its music) sounds again when the
// one-shot is asked for again after the companion has played to its end.
TEST_F(Music, AOneShotsCompanionAskedForAgainAfterItPlayedSoundsAgain) {
    struct Case {
        uint32_t mixed_frames;  // the companion is 0.3 s at 22050 Hz, 14400 frames mixed at 48000 Hz
        bool starts_over;
    };
    const Case cases[] = {{3000, false}, {16000, true}};
    for (const Case& c : cases) {
        music->SetAmbience("night.ogg", 999999.0);
        step(2);
        music->PlayOneShot("audio/music/s1.ogg", "audio/music/s2.ogg", false);
        SoundStream* companion = music->ambience_player->slot_a.stream.get();
        ASSERT_TRUE(companion);
        const uint64_t companion_frames = companion->chunk_lengths().at(0);
        backend->render(c.mixed_frames);
        const uint64_t played = companion->samples_played();
        ASSERT_GT(played, 0u);
        music->PlayOneShot("audio/music/s1.ogg", "audio/music/s2.ogg", false);
        EXPECT_EQ(music->ambience_player->slot_a.intro, "audio/music/s2.ogg");
        ASSERT_TRUE(music->ambience_player->slot_a.stream);
        const uint64_t now = music->ambience_player->slot_a.stream->samples_played();
        if (c.starts_over)
            EXPECT_LT(now, companion_frames) << c.mixed_frames;
        else
            EXPECT_EQ(now, played) << c.mixed_frames;
    }
}

// A cutscene's soundtrack and sound-effects track stand still while the game is paused and go
// on from where they stood.
TEST_F(Music, ACutscenesTracksStandStillWhilePausedAndGoOnWhereTheyWere) {
    music->PlayOneShot("audio/music/s1.ogg", "audio/music/s2.ogg", false);
    step(2);
    SoundStream* track = music->music_player->first_stream();
    SoundStream* sounds = music->ambience_player->slot_a.stream.get();
    ASSERT_TRUE(track != nullptr && sounds != nullptr);
    backend->render(2000);
    const uint64_t track_at = track->samples_played(), sounds_at = sounds->samples_played();
    ASSERT_GT(track_at, 0u);
    ASSERT_GT(sounds_at, 0u);
    music->PauseCutsceneAudio();
    backend->render(2000);
    EXPECT_EQ(track->samples_played(), track_at);
    EXPECT_EQ(sounds->samples_played(), sounds_at);
    music->ResumeCutsceneAudio();
    backend->render(2000);
    EXPECT_GT(track->samples_played(), track_at);
    EXPECT_GT(sounds->samples_played(), sounds_at);
    EXPECT_LT(track->samples_played(), track_at + 3000) << "on from where it stood, not from further on";
}

TEST_F(Music, CapturedSamplesAreTheMusicBusOutput) {
    settings.set_int("MusicVolume", 100);
    core->ApplyVolumes();
    music->PlayMusic("title", 999999.0, false);
    for (int i = 0; i < 3; ++i) backend->render(4800);
    const std::vector<float> captured = music->GetCapturedSamples();
    ASSERT_EQ(captured.size(), 2048u);
    const std::vector<float> out = backend->take_output();
    // The music is the only thing playing: the last 1024 frames of the mix are the capture.
    for (size_t i = 0; i < 2048; i += 97) EXPECT_FLOAT_EQ(captured[i], out[out.size() - 2048 + i]) << i;
    float peak = 0;
    for (float v : captured) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);
}

TEST_F(Music, ReshufflesKeepTheSecondHalfOutOfTheNextFirstQuarter) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        random_seed(thread_visual_random, seed);
        RadioPlaylist list;
        for (int i = 0; i < 8; ++i) list.songs.push_back("s" + std::to_string(i));
        list.Shuffle();
        const std::vector<std::string> pass = list.songs;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(list.Next(), pass[static_cast<size_t>(i)]);
        EXPECT_EQ(list.position, 0);
        const std::set<std::string> first_half(pass.begin(), pass.begin() + 4);
        for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(first_half.count(list.songs[i])) << "seed " << seed;
        for (size_t i = 6; i < 8; ++i) EXPECT_FALSE(first_half.count(list.songs[i])) << "seed " << seed;
        EXPECT_EQ(std::set<std::string>(list.songs.begin(), list.songs.end()).size(), 8u);
    }
}

// The radio is presentation: its shuffles and its walk through the states leave the rules stream
// where it was.
TEST_F(Music, TheRadioLeavesTheRulesStreamAlone) {
    random_seed(thread_random, 3);
    const Random before = thread_random;
    for (int i = 0; i < 4; ++i) {
        music->StopMusic(0.5);
        music->StartRadio("tutorial_radio", "song1", "begin", 0.5);
        for (int j = 0; j < 6; ++j) music->NextRadioSong(0.5);
    }
    EXPECT_TRUE(music->radio_on);
    EXPECT_EQ(thread_random.get().s0, before.s0);
    EXPECT_EQ(thread_random.get().s3, before.s3);
}

TEST_F(Music, StationsStatesAndForcedFirstSong) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        random_seed(thread_visual_random, seed);
        music->StopMusic(0.5);
        music->StartRadio("tutorial_radio", "song2", "songs_only", 0.5);
        EXPECT_EQ(music->current_music, "song2");
        EXPECT_EQ(layer_files(3), (std::vector<std::string>{"audio/music/s2.ogg", "audio/util/silence.ogg"}));
        EXPECT_TRUE(music->radio_on);
    }
    // The playing station again changes nothing.
    const RadioPlaylist before = music->playlists["songs"];
    music->StartRadio("tutorial_radio", "song1", "begin", 0.5);
    EXPECT_EQ(music->playlists["songs"].songs, before.songs);
    EXPECT_EQ(music->playlists["songs"].position, before.position);
    EXPECT_EQ(music->radio_start_state, "songs_only");

    // From "begin": an intro of the song that plays next, then that song, then its outro.
    music->StopMusic(0.5);
    music->StartRadio("tutorial_radio", "song1", "begin", 0.5);
    EXPECT_EQ(music->current_music, "audio/music/i1.ogg");
    EXPECT_FALSE(music->midi) << "a file plays without a score";
    music->NextRadioSong(0.5);
    EXPECT_EQ(music->current_music, "song1");
    EXPECT_TRUE(music->midi);
    music->NextRadioSong(0.5);
    EXPECT_EQ(music->current_music, "audio/music/o1.ogg");
    music->NextRadioSong(0.5);
    EXPECT_EQ(music->current_music.rfind("audio/music/radio/jingles/j", 0), 0u) << music->current_music;
}

// The station "all" asks the campaign's save of each locked song: a song the save lists, or every
// song in its everything-unlocked mode; with no campaign nothing locked plays.
TEST_F(Music, TheAllStationAddsTheSongsTheSaveHasUnlocked) {
    const auto songs_of_all = [&] {
        music->StopMusic(0.5);
        music->StartRadio("all", "auto", "songs_only", 0.5);
        // The playlist comes shuffled.
        const std::vector<std::string>& list = music->playlists["songs"].songs;
        return std::set<std::string>(list.begin(), list.end());
    };
    EXPECT_EQ(songs_of_all().size(), 3u) << "no campaign";
    TempUserFolder saves;
    director::set_saves_user_folder(director->context, saves.folder());
    auto* campaign = shared->AddComponent<director::QuilDirector>(shared->create_entity(),
                                                                  std::string(director::QuilDirector::kPlaceholderSave));
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(songs_of_all().size(), 3u) << "a save that has not unlocked it";
    campaign->save.Unlock(saves::QuilSaveFile::Songs, "song9");
    EXPECT_EQ(songs_of_all(), (std::set<std::string>{"song1", "song2", "song3", "song9"}));
    campaign->save.Unlock(saves::QuilSaveFile::Songs, "song8");
    campaign->save.unlock_everything = true;
    EXPECT_EQ(songs_of_all().size(), 4u) << "everything unlocked, the radio's own locked list still bounds it";
}

TEST_F(Music, RadioMovesOnWhenTheSilenceStarts) {
    music->StartRadio("tutorial_radio", "song3", "songs_only", 0.5);
    EXPECT_EQ(music->current_music, "song3");
    for (int i = 0; i < 8; ++i) {
        backend->render(4800);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        step(1);
    }
    EXPECT_NE(music->current_music, "song3") << "0.3 s of song, then the silence, then the next song";
}

// A station of one song plays it again once it has ended, instead of keeping the silence that
// follows it (the player keeps a song it already holds).
TEST_F(Music, AStationOfOneSongPlaysItAgainAfterItEnds) {
    music->StartRadio("solo", "auto", "songs_only", 999999.0);
    ASSERT_EQ(music->current_music, "song3");
    SoundStream* first = music->music_player->first_stream();
    ASSERT_TRUE(first);
    const uint64_t song_frames = first->chunk_lengths().at(0);
    // 0.3 s of song at 22050 Hz and the start of the silence, mixed at 48000 Hz; both buffers
    // were queued when the song started.
    backend->render(16000);
    ASSERT_GE(first->samples_played(), song_frames) << "the song has ended";
    step(1);
    EXPECT_EQ(music->current_music, "song3");
    EXPECT_TRUE(music->radio_on);
    ASSERT_TRUE(music->music_player->first_stream());
    EXPECT_LT(music->music_player->first_stream()->samples_played(), song_frames) << "started over";
    EXPECT_EQ(layer_files(3), (std::vector<std::string>{"audio/music/s3.ogg", "audio/util/silence.ogg"}));
}

TEST_F(Music, ARadioWithNothingToPlayWarnsTwiceAndFallsSilent) {
    // An intros state on an empty station has no intro to offer (and reads nothing past the
    // list); the machine then finds the jingles.
    music->StartRadio("empty_station", "auto", "intro_state", 0.5);
    EXPECT_EQ(music->current_music.rfind("audio/music/radio/jingles/j", 0), 0u) << music->current_music;
    music->StopMusic(0.5);
    WarningRecorder warnings;
    music->StartRadio("empty_station", "auto", "songs_only", 0.5);
    const std::vector<std::string> seen = warnings.taken();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& t) { return t.find("could not locate a valid transition") != std::string::npos; }),
              2);
    EXPECT_FALSE(music->radio_on);
    step(5);
    EXPECT_EQ(warnings.taken().size(), seen.size()) << "no retries on later steps";
}

// A mod's list of songs that does not parse ended the game through its ruk error: it is named
// once, nothing plays, and a mended list plays.
TEST_F(Music, AListOfSongsThatDoesNotParseIsNamedOnceAndNothingPlays) {
    WarningRecorder warnings;
    write("audio/music/music_info.ruk", "title { layers [ m1.ogg \n");
    ResourceManager::release<RukResource>("audio/music/music_info.ruk");
    music->PlayMusic("title", 0.5, false);
    music->PlayMusic("title", 0.5, true);
    const std::vector<std::string> seen = warnings.taken();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& t) {
                                return t.find("audio/music/music_info.ruk: RUK ERROR: missing a") == 0 &&
                                       t.find("; the file is left out") != std::string::npos;
                            }),
              1)
        << testing::PrintToString(seen);
    EXPECT_FALSE(music->music_player->current.layers[1].stream);
    write("audio/music/music_info.ruk", kMusicInfo);
    music->StopMusic(0.5);
    music->PlayMusic("title", 0.5, false);
    EXPECT_EQ(layer_files(1), (std::vector<std::string>{"audio/music/m1.ogg", "audio/music/m2.ogg"}));
}

}  // namespace
}  // namespace brennic::test
