// The audio core and its components in a scene: sets and events, volumes, the event queue with
// its sorting, limits, chances, delays and pre-emption, source limits, and routing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Audio/AudioFilterChannel.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugScene.h"
#include "tests/common/WarningCapture.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/audio/AudioSceneSupport.h"
#include "platform/Platform.h"
#include "brennicswf/util/ScriptBindings.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "util/ruk/RukObject.h"

namespace brennic::test {
namespace {

const char* const kCoreSet = R"(
SetName: TestSFX
Folder: test
Channels: {
  main: { volume: 1 }
  hits: { parent: main, max_sounds: 2, do_falloff: true, volume_falloff: [0, 100] }
}
SoundEffectGroups: {
  Beep: { files: [beep.wav] }
  Boop: { files: beep.wav, channel: hits, limit_amount: 2, limit_period: 1 }
  Rare: { files: [beep.wav], play_chance: 0, extra_events: [Beep] }
  Loud: { files: [beep.wav], volume: loud }
  Now: { files: [beep.wav], delay_frames: 0 }
  Later: { files: [beep.wav], delay: 0.5, delay_frames: 3 }
  Lazy: { files: [beep.wav], limit_period: 2, limit_amount: 0 }
  Big: { files: [beep.wav], distance_scale: 3 }
  Two: { files: [beep.wav], distance_scale: [2, 3] }
  One: { files: [beep.wav], distance_scale: [2] }
  Hog: { files: [beep.wav], preempt: [Beep] }
  Pitched: { files: [beep.wav], pitch_range: [0.5, 0.75], volume_range: 0.5 }
  Late: { files: [late.wav], delay_frames: 0 }
  Echo: { files: [beep.wav], extra_events: [Echo, Beep, Echo] }
  Placed: { files: [beep.wav], channel: hits, pan_falloff_range: [0, 10] }
}
)";

class Core : public AudioScene {
protected:
    void SetUp() override {
        AudioScene::SetUp();
        write_constant("audio/test/beep.wav", 4800, 8192);
        write("audio/test_sfx.ruk", kCoreSet);
        write("audio/other_sfx.ruk", "SetName: OtherSFX\nFolder: test\nChannels: { main: {} }\n"
                                     "SoundEffectGroups: { Beep: { files: [beep.wav], volume: 0.5 } }\n");
        core->LoadSoundEffectSet("test_sfx.ruk", true, false);
        // Decoded now, so sounds get their voices at once instead of after a worker's load.
        engine->GetSoundData("audio/test/beep.wav")->load();
    }
    size_t sounds_playing() {
        size_t n = 0;
        for (PlayingSound* s : engine->active) n += s->playing;
        return n;
    }
};

TEST_F(Core, RukOfTheFixtureReadsAsWritten) {
    const RukObject root = RukObject::load_from_text(kCoreSet);
    EXPECT_EQ(root.child("SoundEffectGroups").child("Boop").child("files").get_string_or(""), "beep.wav");
    EXPECT_EQ(root.child("Channels").child("hits").child("volume_falloff").child_count(), 2);
}

TEST_F(Core, GroupsReadTheirKeysWithDefaults) {
    auto group = [&](const char* name) { return core->FindSoundEvent(name); };
    ASSERT_TRUE(group("Beep"));
    EXPECT_DOUBLE_EQ(group("Beep")->delay.low, 0.99 / 60);
    EXPECT_DOUBLE_EQ(group("Now")->delay.high, 0.0);
    EXPECT_DOUBLE_EQ(group("Later")->delay.low, 0.5);
    EXPECT_EQ(group("Lazy")->limit_amount, 1);
    EXPECT_DOUBLE_EQ(group("Loud")->volume.low, 1.0);
    EXPECT_DOUBLE_EQ(group("Loud")->volume.high, 1.0);
    EXPECT_DOUBLE_EQ(group("Pitched")->pitch.low, 0.5);
    EXPECT_DOUBLE_EQ(group("Pitched")->pitch.high, 0.75);
    EXPECT_DOUBLE_EQ(group("Pitched")->volume.high, 0.5);
    EXPECT_DOUBLE_EQ(group("Big")->settings.distance_scale.z, 3.0);
    EXPECT_DOUBLE_EQ(group("Two")->settings.distance_scale.y, 3.0);
    EXPECT_DOUBLE_EQ(group("Two")->settings.distance_scale.z, 1.0);
    EXPECT_DOUBLE_EQ(group("One")->settings.distance_scale.x, 1.0) << "a one-element list is no number";
    EXPECT_TRUE(group("Boop")->settings.do_falloff) << "from its channel";
    EXPECT_EQ(group("Boop")->channel, "TestSFX_hits");
    EXPECT_EQ(core->channel("TestSFX_hits").bus->max_sounds, 2);
    EXPECT_EQ(group("Beep")->variants.size(), 1u);
}

// A set's channels are buses in a tree: "main" feeds the effects bus, every other channel its
// parent ("main" unless named; "environment" is the reverb channel; "none" the effects bus), and
// each starts from its parent's 3-D settings; a group starts from its channel's.
TEST_F(Core, ChannelsFeedTheirParentsAndInheritTheir3DSettings) {
    write("audio/chain_sfx.ruk", "SetName: Chain\nFolder: test\n"
                                 "Channels: { main: { volume: 0.5, do_falloff: true }\n"
                                 "  echo: { parent: environment }\n"
                                 "  deep: { volume_falloff_range: [1, 9] }\n"
                                 "  solo: { parent: none } }\n"
                                 "SoundEffectGroups: { Deep: { files: [beep.wav], channel: deep, pan_falloff: 4 } }\n");
    core->LoadSoundEffectSet("chain_sfx.ruk", true, false);
    struct Case {
        const char* channel;
        const char* feeds;
        bool do_falloff;
    };
    const Case cases[] = {
        {"Chain_main", "sfx_main", true},
        {"Chain_echo", "environment", false},
        {"Chain_deep", "Chain_main", true},
        {"Chain_solo", "sfx_main", false},
    };
    for (const Case& c : cases) {
        const SoundEffectChannel& ch = core->channel(c.channel);
        ASSERT_TRUE(ch.bus) << c.channel;
        EXPECT_EQ(backend->voice_output(ch.bus->voice), engine->buses.at(c.feeds)->voice) << c.channel;
        EXPECT_EQ(ch.settings.do_falloff, c.do_falloff) << c.channel;
    }
    EXPECT_FLOAT_EQ(backend->voice_volume(core->channel("Chain_main").bus->voice), 0.5f);
    const SoundEffectGroup* deep = core->FindSoundEvent("Chain/Deep");
    ASSERT_TRUE(deep);
    EXPECT_TRUE(deep->settings.do_falloff) << "from main through deep";
    EXPECT_DOUBLE_EQ(deep->settings.volume_falloff.high, 9.0) << "from deep";
    EXPECT_DOUBLE_EQ(deep->settings.pan_falloff.low, 4.0) << "its own";
}

TEST_F(Core, TheMostRecentlyActivatedSetAnswersAndNamesReachTheOther) {
    core->LoadSoundEffectSet("other_sfx.ruk", true, false);
    EXPECT_DOUBLE_EQ(core->FindSoundEvent("Beep")->volume.low, 0.5);
    EXPECT_DOUBLE_EQ(core->FindSoundEvent("TestSFX/Beep")->volume.low, 1.0);
    EXPECT_EQ(core->FindSoundEvent("TestSFX/Beep/x"), nullptr);
    EXPECT_EQ(core->FindSoundEvent("Nope/Beep"), nullptr);
    // Loading again without a reload moves the set to the front without rebuilding it.
    core->FindSoundEvent("TestSFX/Beep")->play_times.push_back(42.0);
    core->LoadSoundEffectSet("test_sfx.ruk", true, false);
    EXPECT_DOUBLE_EQ(core->FindSoundEvent("Beep")->volume.low, 1.0);
    EXPECT_EQ(core->FindSoundEvent("Beep")->play_times.size(), 1u);
    EXPECT_EQ(core->active_sets, (std::vector<std::string>{"TestSFX", "OtherSFX"}));
    core->DeactivateSoundEffectSet("TestSFX");
    EXPECT_DOUBLE_EQ(core->FindSoundEvent("Beep")->volume.low, 0.5);
    EXPECT_TRUE(core->FindSoundEvent("TestSFX/Boop"));
}

// With the sets' files watched, a set whose file is written again is reloaded from it: within
// as many steps as there are watched files, each looked at in its turn, and only once.
TEST_F(Core, AWatchedSetWhoseFileChangesIsReloadedWithinAStepPerWatchedFile) {
    core->watch_set_files = true;
    core->LoadSoundEffectSet("test_sfx.ruk", true, true);
    core->LoadSoundEffectSet("other_sfx.ruk", true, true);
    ASSERT_EQ(core->set_watches.size(), 2u);
    const auto rewrite = [&](const std::string& file, const std::string& text) {
        write("audio/" + file, text);
        // Written a second ago, so the watch takes it as settled.
        std::filesystem::last_write_time(path("audio/" + file), std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1));
    };
    struct Case {
        const char* file;
        const char* event;
        double volume;
    };
    const Case cases[] = {{"other_sfx.ruk", "OtherSFX/Beep", 0.25}, {"test_sfx.ruk", "TestSFX/Beep", 0.125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text = c.file == std::string("other_sfx.ruk")
                               ? "SetName: OtherSFX\nFolder: test\nChannels: { main: {} }\nSoundEffectGroups: { Beep: { files: [beep.wav], volume: 0.25 } }\n"
                               : std::string(kCoreSet);
        if (c.file == std::string("test_sfx.ruk")) text.replace(text.find("Beep: { files: [beep.wav] }"), 27, "Beep: { files: [beep.wav], volume: 0.125 }");
        rewrite(c.file, text);
        step(static_cast<int>(core->set_watches.size()));
        ASSERT_NE(core->FindSoundEvent(c.event), nullptr);
        EXPECT_DOUBLE_EQ(core->FindSoundEvent(c.event)->volume.low, c.volume);
        // Reloaded once: a mark left on the new group stays through the next steps.
        core->FindSoundEvent(c.event)->play_times.push_back(42.0);
        step(4);
        EXPECT_EQ(core->FindSoundEvent(c.event)->play_times.size(), 1u);
    }
}

TEST_F(Core, VolumesFollowTheSettingsCubed) {
    settings.set_int("MasterVolume", 70);
    core->ApplyVolumes();
    EXPECT_NEAR(backend->voice_volume(engine->sfx_main->voice), 0.343f, 1e-6);
    EXPECT_NEAR(backend->voice_volume(engine->ambience_main->voice), 0.343f, 1e-6);
    settings.set_int("MasterVolume", 50);
    core->ApplyVolumes();
    EXPECT_NEAR(backend->voice_volume(engine->music_main->voice), 0.125f, 1e-6);
    core->duck_all = 1.0;
    core->ApplyVolumes();
    EXPECT_EQ(backend->voice_volume(engine->music_main->voice), 0.0f);
    EXPECT_EQ(backend->voice_volume(engine->voice_main->voice), 1.0f);
}

// The file holds percentages; a hand-edited one out of range went into the cube as it stood: a
// million blasted every bus at full scale, a negative volume still played.
TEST_F(Core, VolumesOutsideAPercentageTakeTheNearerEndAndAreNamed) {
    struct Case {
        int master, music, sfx;
        float music_gain, sfx_gain;
        const char* named;
    };
    for (const Case& c : {Case{999999999, 100, 100, 1.0f, 1.0f, "settings.txt: key \"MasterVolume\": 999999999 is not a percentage from 0 to 100; 100 is used"},
                          Case{100, -50, 100, 0.0f, 1.0f, "settings.txt: key \"MusicVolume\": -50 is not a percentage from 0 to 100; 0 is used"},
                          Case{100, 100, 200, 1.0f, 1.0f, "settings.txt: key \"SFXVolume\": 200 is not a percentage from 0 to 100; 100 is used"}}) {
        Logger::set_unattended(true);
        testing::internal::CaptureStderr();
        settings.set_int("MasterVolume", c.master);
        settings.set_int("MusicVolume", c.music);
        settings.set_int("SFXVolume", c.sfx);
        core->ApplyVolumes();
        core->ApplyVolumes();
        const std::string err = testing::internal::GetCapturedStderr();
        Logger::set_unattended(false);
        EXPECT_EQ(backend->voice_volume(engine->music_main->voice), c.music_gain) << c.named;
        EXPECT_EQ(backend->voice_volume(engine->sfx_main->voice), c.sfx_gain) << c.named;
        EXPECT_EQ(err, "WARNING: " + std::string(c.named) + "\n") << "named once";
    }
}

TEST_F(Core, TenRequestsInOneStepPlayOnceFromTheNearest) {
    add_listener({0, 0, 0});
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 10; ++i) sources.push_back(add_source({static_cast<double>(10 - i) + 0.5, 0, 0}));
    for (AudioSource* s : sources) s->play_sound_event("Beep");
    step(3);
    size_t total = 0;
    for (AudioSource* s : sources) total += s->sounds.size();
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(sources.back()->sounds.size(), 1u) << "the nearest, at x = 1.5";
}

TEST_F(Core, LimitOfTwoPerSecondRefusesTheThird) {
    add_listener();
    AudioSource* s = add_source({});
    for (int i = 0; i < 3; ++i) {
        s->play_sound_event("Boop");
        step(2);
    }
    EXPECT_EQ(s->sounds.size(), 2u);
    step(60);
    s->play_sound_event("Boop");
    step(2);
    EXPECT_EQ(core->FindSoundEvent("Boop")->play_times.size(), 1u) << "a second later the old plays expired";
}

TEST_F(Core, PlayChanceZeroPlaysOnlyWhenForcedAndExtrasRollOnlyAfterAPass) {
    add_listener();
    AudioSource* s = add_source({});
    s->play_sound_event("Rare");
    EXPECT_TRUE(core->queue.empty());
    s->play_sound_event("Rare", 1, 1, 0, true);
    ASSERT_EQ(core->queue.size(), 2u);
    EXPECT_EQ(core->queue[0].name, "Beep");
    EXPECT_EQ(core->queue[1].name, "Rare");
}

// Sound is presentation: whether it is on must not move the game's rules stream, or a battle of
// one seed would play out differently with the sound off.
TEST_F(Core, AMutedRunDrawsTheSameRulesAsASoundingOne) {
    add_listener();
    AudioSource* s = add_source({});
    struct Run {
        std::vector<int> rolls;
        size_t queued = 0;
        Random rules{0, 0, 0, 0};
    };
    auto run = [&](bool muted) {
        core->muted = muted;
        director->seed_random(20261217);
        Run r;
        for (int i = 0; i < 12; ++i) {
            {
                // As a component's update does: the director's streams are the thread's.
                const auto streams = director->use_streams();
                const size_t waiting = core->queue.size();
                s->play_sound_event("Pitched");
                s->play_sound_event(i % 2 ? "Later" : "Beep");
                r.queued += core->queue.size() - waiting;
                r.rolls.push_back(random_int(0, 1000, thread_random));
            }
            step();
        }
        r.rules = director->random;
        return r;
    };
    const Run sounding = run(false);
    const Run muted = run(true);
    EXPECT_GT(sounding.queued, 0u);
    EXPECT_EQ(muted.queued, 0u);
    EXPECT_EQ(sounding.rolls, muted.rolls);
    EXPECT_EQ(sounding.rules.s0, muted.rules.s0);
    EXPECT_EQ(sounding.rules.s3, muted.rules.s3);
}

TEST_F(Core, ALoopOfExtraEventsIsCutAndReported) {
    WarningRecorder warnings;
    add_listener();
    AudioSource* s = add_source({});
    s->play_sound_event("Echo");
    EXPECT_LE(core->queue.size(), 65u);
    EXPECT_TRUE(warnings.saw("\"Echo\" is part of a loop of extra_events"));
    step(3);
    EXPECT_EQ(s->sounds.size(), 2u) << "one Echo and one Beep: requests in one step collapse";
}

TEST_F(Core, RequestOfADestroyedSourceStillPlaysOnce) {
    add_listener();
    AudioSource* s = add_source({3, 0, 0});
    s->play_sound_event("Later");
    step(1);
    s->destroy_entity();
    step(40);
    EXPECT_TRUE(core->queue.empty());
    EXPECT_EQ(engine->active.size(), 1u);
    EXPECT_DOUBLE_EQ(engine->active[0]->position.x, 3.0) << "at its stored position";
}

// Ending a source stops its loops, also one whose file was still loading (it would otherwise
// get its voice later and loop with nobody left to stop it); one-shots play out either way.
TEST_F(Core, AnEndingSourceStopsItsLoopsEvenBeforeTheirFileHasLoaded) {
    write_constant("audio/test/slow_loop.wav", 48000, 8192);
    write_constant("audio/test/slow_once.wav", 48000, 8192);
    write("audio/slow_sfx.ruk", "SetName: Slow\nFolder: test\nChannels: { main: {} }\n"
                                "SoundEffectGroups: { SlowLoop: { files: [slow_loop.wav] }\n"
                                "  SlowOnce: { files: [slow_once.wav] } }\n");
    core->LoadSoundEffectSet("slow_sfx.ruk", true, false);
    add_listener();
    struct Case {
        const char* event;
        bool loop;
        bool loaded_first;
        bool heard_after_end;
    };
    const Case cases[] = {
        {"Beep", true, true, false},
        {"Beep", false, true, true},
        {"SlowLoop", true, false, false},
        {"SlowOnce", false, false, true},
    };
    for (const Case& c : cases) {
        AudioSource* s = add_source({});
        const int id = s->PlaySoundNow(c.event, 1, 1, c.loop);
        ASSERT_GE(id, 0) << c.event;
        ASSERT_EQ(s->sounds.size(), 1u);
        EXPECT_EQ(s->sounds[0]->voice != nullptr, c.loaded_first) << c.event;
        s->destroy_entity();
        engine->finish_loads();
        step(2);
        bool heard = false;
        for (PlayingSound* p : engine->active)
            if (p->id == id) heard = p->voice && p->playing && !p->stopped;
        EXPECT_EQ(heard, c.heard_after_end) << c.event << (c.loop ? " looping" : " once");
    }
}

TEST_F(Core, PreemptChargesTheOtherLimiterWhileWaiting) {
    add_listener();
    AudioSource* s = add_source({});
    s->play_sound_event("Hog");
    s->play_sound_event("Beep");
    step(3);
    ASSERT_EQ(s->sounds.size(), 1u);
    EXPECT_TRUE(core->FindSoundEvent("Beep")->play_times.size() >= 1u);
    EXPECT_TRUE(core->queue.empty()) << "Beep was refused, not kept";
}

TEST_F(Core, SourceLimitStopsTheOldestOrRefuses) {
    add_listener();
    AudioSource* s = add_source({});
    s->max_playing = 1;
    const int first = s->PlaySoundNow("Beep", 1, 1, true);
    const int second = s->PlaySoundNow("Beep", 1, 1, true);
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    ASSERT_EQ(s->sounds.size(), 1u);
    EXPECT_EQ(s->sounds[0]->id, second);
    s->limit_mode = 1;
    EXPECT_EQ(s->PlaySoundNow("Beep", 1, 1, true), -1);
}

TEST_F(Core, NothingSoundsWithoutAListenerOrWhenMuted) {
    AudioSource* s = add_source({});
    EXPECT_EQ(s->PlaySoundNow("Beep", 1, 1, false), -1);
    add_listener();
    core->muted = true;
    EXPECT_EQ(s->PlaySoundNow("Beep", 1, 1, false), -1);
    s->play_sound_event("Beep");
    EXPECT_TRUE(core->queue.empty());
    core->muted = false;
    EXPECT_GE(s->PlaySoundNow("Beep", 1, 1, false), 0);
}

TEST_F(Core, SoundsAreHeardThroughTheMixAtTheirChannelsVolume) {
    add_listener();
    AudioSource* s = add_source({});
    s->PlaySoundNow("Now", 0.5, 1, false);
    step(1);
    backend->take_output();
    backend->render(480);
    const std::vector<float> out = backend->take_output();
    // 8192 / 32768 at volume 0.5, master and effects at 100 %.
    EXPECT_NEAR(out[100], 0.125f, 1e-6);
}

TEST_F(Core, FirstPlayOfAFileLoadsItOnAWorkerAndSoundsOnceLoaded) {
    write_constant("audio/test/late.wav", 48000, 16384);
    add_listener();
    AudioSource* s = add_source({});
    ASSERT_GE(s->PlaySoundNow("Late", 1, 1, false), 0);
    ASSERT_EQ(s->sounds.size(), 1u);
    PlayingSound* sound = s->sounds[0];
    EXPECT_TRUE(sound->waiting || sound->voice) << "the request itself never waits for the file";
    for (int i = 0; i < 400 && !sound->voice; ++i) {
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(sound->voice);
    backend->take_output();
    backend->render(480);
    EXPECT_NEAR(backend->take_output()[100], 0.5f, 1e-6);
}

TEST_F(Core, RoutedSourcesPlayThroughTheirFilterChannel) {
    add_listener();
    Entity* e = at({});
    auto* channel = scene->AddComponent<AudioFilterChannel>(e, "environment", false, "auto");
    ASSERT_TRUE(channel->bus);
    EXPECT_EQ(channel->bus_name, "afc" + std::to_string(channel->id));
    auto* source = scene->AddComponent<AudioSource>(e);
    scene->AddComponent<RouteAudio>(e, channel);
    source->PlaySoundNow("Beep", 1, 1, true);
    ASSERT_EQ(source->sounds.size(), 1u);
    EXPECT_EQ(source->sounds[0]->bus, channel->bus);
    EXPECT_EQ(backend->voice_output(channel->bus->voice), core->channel("environment").bus->voice);
    const std::string name = channel->bus_name;
    channel->destroy_entity();
    step(2);
    EXPECT_TRUE(engine->buses.count(name) == 0 || engine->buses[name]->release_pending);
}

// A source given an environment sounds through that environment's reverb: the core's
// environment channel or a filter channel's bus; without one, or once it is gone or is no
// environment at all, through its event's own channel.
TEST_F(Core, ASourceInAnEnvironmentPlaysThroughItsReverb) {
    AudioListener* listener = add_listener();
    Entity* room = at({});
    auto* channel = scene->AddComponent<AudioFilterChannel>(room, "environment", false, "auto");
    ASSERT_TRUE(channel->bus);
    AudioBus* environment = core->channel("environment").bus;
    AudioBus* own = core->channel("TestSFX_main").bus;
    ASSERT_TRUE(environment);
    ASSERT_TRUE(own);
    ASSERT_NE(environment, own);
    AudioSource* source = add_source({});
    auto bus_of_next = [&] {
        const int id = source->PlaySoundNow("Beep", 1, 1, false);
        EXPECT_GE(id, 0);
        return source->sounds.empty() ? nullptr : source->sounds.back()->bus;
    };
    EXPECT_EQ(bus_of_next(), own);
    source->audio_environment = ComponentHandle(core);
    EXPECT_EQ(bus_of_next(), environment);
    source->audio_environment = ComponentHandle(channel);
    EXPECT_EQ(bus_of_next(), channel->bus);
    source->audio_environment = ComponentHandle(listener);
    EXPECT_EQ(bus_of_next(), own) << "a listener has no reverb to lend";
    source->audio_environment = ComponentHandle(channel);
    channel->destroy_entity();
    step(2);
    EXPECT_EQ(bus_of_next(), own) << "the environment went with its room";
}

// A filter channel that goes stops the loops routed into it at once, also one whose file was
// still loading: it does not start when its file arrives.
TEST_F(Core, AReleasedChannelAlsoHoldsBackALoopStillLoading) {
    write_constant("audio/test/slow_loop.wav", 48000, 8192);
    write("audio/slow_sfx.ruk", "SetName: Slow\nFolder: test\nChannels: { main: {} }\n"
                                "SoundEffectGroups: { SlowLoop: { files: [slow_loop.wav] } }\n");
    core->LoadSoundEffectSet("slow_sfx.ruk", true, false);
    add_listener();
    Entity* room = at({});
    auto* channel = scene->AddComponent<AudioFilterChannel>(room, "environment", false, "auto");
    ASSERT_TRUE(channel->bus);
    Entity* e = at({});
    auto* source = scene->AddComponent<AudioSource>(e);
    scene->AddComponent<RouteAudio>(e, channel);
    const int id = source->PlaySoundNow("SlowLoop", 1, 1, true);
    ASSERT_GE(id, 0);
    ASSERT_EQ(source->sounds.size(), 1u);
    ASSERT_FALSE(source->sounds[0]->voice) << "still loading";
    channel->destroy_entity();
    engine->finish_loads();
    step(2);
    ASSERT_EQ(source->sounds.size(), 1u) << "held back, not finished: its source still owns it";
    EXPECT_FALSE(source->sounds[0]->playing);
    backend->take_output();
    backend->render(480);
    const std::vector<float> out = backend->take_output();
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "nothing heard";
}

// A core made while a console exists registers "soundevent_debug" with its three words; any
// other word leaves the mode as it is.
TEST_F(Core, TheConsoleCommandSwitchesTheEventDebugMode) {
    // The console's clips are looked up in the application's files (here: none).
    class App : public ApplicationBase {};
    App app;
    app.settings.save_enabled = false;
    file_cache().user_folder = path("user") + "/";
    std::filesystem::create_directories(path("user"));
    DebugScene* overlay = DebugScene::create_overlay(*director);
    ASSERT_TRUE(overlay && overlay->console);
    DebugConsole* console = overlay->console;
    EXPECT_FALSE(console->argument_options.count("soundevent_debug")) << "the fixture's core came before the console";
    AudioCore* later = scene->AddComponent<AudioCore>(scene->create_entity());
    std::vector<std::string> words = console->argument_options["soundevent_debug"];
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"all", "off", "real"}));
    struct Step {
        const char* line;
        int mode;
    };
    const Step steps[] = {{"soundevent_debug all", 2}, {"soundevent_debug loud", 2}, {"soundevent_debug real", 1},
                          {"soundevent_debug", 1},     {"soundevent_debug off", 0}};
    for (const Step& st : steps) {
        console->execute(st.line);
        EXPECT_EQ(later->event_debug, st.mode) << st.line;
    }
    director.reset();  // while the application is there
}

// Frame scripts call "PlaySound" with a clip: the event is requested from the source of the
// entity whose renderer draws the clip or its nearest drawn parent; a clip nothing draws is silent.
TEST_F(Core, TheScriptFunctionPlaysThroughTheRendererOfTheClip) {
    using namespace swftest;
    scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    // Sprite 2 places sprite 3 under the name "eye".
    auto file = disptest::load_file(cat({disptest::sprite(3, {{}}), disptest::sprite(2, {place2(disptest::place(1, 3, "eye"))})}));
    Entity* e = scene->create_entity();
    auto* renderer = scene->AddComponent<Renderer>(e);
    renderer->set_display_object(disptest::instantiate(*file, 2));
    swf::MovieClip* root = renderer->get_movieclip();
    ASSERT_NE(root, nullptr);
    root->onParentFrame();
    auto* eye = dynamic_cast<swf::MovieClip*>(root->childAt(1));
    ASSERT_NE(eye, nullptr);
    std::vector<Param> beep{Param("Beep")};
    ASSERT_TRUE(swf::ScriptBindings::global().call("PlaySound", beep, eye));
    auto* source = e->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr) << "added to the drawing entity";
    ASSERT_EQ(core->queue.size(), 1u);
    EXPECT_EQ(core->queue[0].name, "Beep");
    EXPECT_EQ(core->queue[0].source.get(), source);

    const disptest::Owned loose(disptest::instantiate(*file, 2));
    std::vector<Param> again{Param("Beep")};
    swf::ScriptBindings::global().call("PlaySound", again, static_cast<swf::MovieClip*>(loose.object));
    EXPECT_EQ(core->queue.size(), 1u);
}

// Without a reader of its own, a sound stands where its entity's transform stands: a source to the
// listener's right is panned right, one on the left left.
TEST_F(Core, SourcesArePlacedByTheirTransforms) {
    set_audio_placement_reader(transforms_reader);
    ASSERT_NE(transforms_reader, nullptr) << "the transforms install their reader before main";
    scene->AddComponent<AudioListener>(scene->create_entity());
    double pans[2] = {};
    const double xs[2] = {5.0, -5.0};
    for (int i = 0; i < 2; ++i) {
        Entity* e = scene->create_entity();
        scene->AddComponent<Transform>(e)->position = {xs[i], 0.0, 0.0};
        AudioSource* s = scene->AddComponent<AudioSource>(e);
        ASSERT_GE(s->PlaySoundNow("Placed", 1, 1, true), 0);
        step(2);
        ASSERT_EQ(s->sounds.size(), 1u);
        EXPECT_EQ(s->sounds[0]->position.x, xs[i]);
        pans[i] = s->sounds[0]->pan;
    }
    EXPECT_GT(pans[0], 0.0);
    EXPECT_LT(pans[1], 0.0);
}

// A mod's set that does not parse would end the game through the ruk error: its sounds stay
// silent, the file is named, and the sets already loaded go on playing.
TEST_F(Core, ASetThatDoesNotParseIsLeftOutByName) {
    test::WarningCapture warnings;
    write("audio/broken_sfx.ruk", "SetName: Broken\nChannels: { main: {} \n");
    core->LoadSoundEffectSet("broken_sfx.ruk", true, false);
    EXPECT_EQ(warnings.count_containing("audio/broken_sfx.ruk: RUK ERROR: missing a '}' somewhere; the file is left out"), 1u);
    EXPECT_EQ(warnings.count_containing("Missing"), 0u) << "the file is there";
    EXPECT_FALSE(core->sets.contains("Broken"));
    EXPECT_TRUE(core->sets.contains("TestSFX"));
    core->LoadSoundEffectSet("broken_sfx.ruk", true, false);
    EXPECT_EQ(warnings.count_containing("audio/broken_sfx.ruk: RUK ERROR"), 1u) << "said once";
    write("audio/broken_sfx.ruk", "SetName: Broken\nFolder: test\nChannels: { main: {} }\n"
                                  "SoundEffectGroups: { Beep: { files: [beep.wav] } }\n");
    core->LoadSoundEffectSet("broken_sfx.ruk", true, false);
    EXPECT_TRUE(core->sets.contains("Broken")) << "the mended file is read, not a kept failure";
}

TEST_F(Core, MissingChannelStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write("audio/bad.ruk", "SetName: Bad\nFolder: test\nChannels: { main: {} }\n"
                           "SoundEffectGroups: { X: { files: [beep.wav], channel: nope } }\n");
    EXPECT_EXIT(
        {
            exit_on_fatal_error(4);
            core->LoadSoundEffectSet("bad.ruk", true, false);
        },
        testing::ExitedWithCode(4), "NO SOUND EFFECT CHANNEL NAMED: Bad_nope \\(in audio/bad\\.ruk\\)");
}

// Directors without settings (headless runs) keep what their audio stores apart: the getters
// store their defaults, and two such directors may run on two threads.
TEST(AudioSettings, DirectorsWithoutSettingsEachKeepTheirOwn) {
    Director first;
    Director second;
    Scene* a = first.CreateScene("A");
    Scene* b = second.CreateScene("B");
    Transform* in_first = a->AddComponent<Transform>(a->create_entity());
    Transform* in_second = b->AddComponent<Transform>(b->create_entity());
    ASSERT_TRUE(in_first != nullptr && in_second != nullptr);
    audio_settings(*in_first).set_bool("debug_sound_events", true);
    EXPECT_TRUE(audio_settings(*in_first).get_bool("debug_sound_events", false, false));
    EXPECT_FALSE(audio_settings(*in_second).has("debug_sound_events"));
    EXPECT_EQ(&audio_settings(*in_first), &audio_settings(*a->AddComponent<Transform>(a->create_entity())));
}

// The platform's sound part waits for the sound engine's start: the first picture is drawn before
// it. The audio core's start of the engine starts it, for the platform's owners to close. The
// parts are the process's: the test runs in a process of its own (other tests of this program
// keep an owner, and what it started, for their whole process).
class SoundPart : public AudioScene {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        owner = platform_init();
        sound_before_core = SDL_WasInit(SDL_INIT_AUDIO);
        AudioScene::SetUp();
    }
    void TearDown() override {
        AudioScene::TearDown();
        platform_quit();
    }
    bool owner = false;
    uint32_t sound_before_core = 0;
};

TEST_F(SoundPart, TheAudioCoresStartOfTheEngineStartsTheSoundPart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EXPECT_TRUE(owner) << platform_error();
            EXPECT_EQ(sound_before_core, 0u);
            EXPECT_NE(engine, nullptr);
            EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
            std::fflush(nullptr);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brennic::test
