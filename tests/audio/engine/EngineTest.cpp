// The engine on the in-memory mixer: the voice limit and bus limits with their stealing order,
// 3-D placement heard in the mix, loudness windows, the sample cache, bus release, reverb and
// the bus filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "audio/AudioTestSupport.h"
#include "audio/SoundEffect/ReverbSettings.h"
#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"
#include "util/ruk/RukObject.h"

namespace brennic::test {
namespace {

// Drives a live engine on an in-memory mixer and checks either its bookkeeping (voices, buses,
// loaded bytes) or the samples it mixed. SetUp gives each test its own engine; a test then writes
// a WAV into the scratch root, loads it, starts sounds and moves time on by hand. Two clocks
// matter: render() plays frames through the voices, while update() hands the engine elapsed
// seconds and lets it act on ended, moved or waiting sounds. Output is interleaved stereo, so
// index 200 is the left side of frame 100 and 201 the right. Each test releases the sounds it was
// given before TearDown shuts the engine down.
class Engine : public AudioDataTest {
protected:
    void SetUp() override {
        AudioDataTest::SetUp();
        backend = start_engine();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // engine without checking it for null.
        ASSERT_TRUE(engine);
    }
    void TearDown() override {
        frame_allocator().reset();
        AudioDataTest::TearDown();
    }
    // Calls load() on the test's own thread, so a sound started from the result finds its data
    // ready. Tests about waiting sounds call GetSoundData directly instead.
    SoundData* loaded(const std::string& rel) {
        SoundData* d = engine->GetSoundData(rel);
        d->load();
        return d;
    }
    // The caller holds a reference to the returned sound and must release it, even when the engine
    // has stopped or stolen it meanwhile. Loops are the default so that a sound can't end by
    // itself during a test.
    PlayingSound* start(SoundData* d, AudioBus* bus, bool loop = true, ListenerInformation* l = nullptr,
                        Vec3D at = {}, const Audio3DSettings* settings = nullptr) {
        PlayingSound* s = engine->CreateVoice(d, l, at, settings, 1.0, 2.0, loop);
        s->SetBus(bus);
        s->SetBasePitch(1.0);
        s->SetBaseVolume(1.0);
        s->Start();
        return s;
    }
    // Not owned: the engine took the backend over in start_engine(). It is of no use once that
    // engine has been shut down.
    NullAudioBackend* backend = nullptr;
};

// 256 loops fill the voice table, all with the same priority, so only age can decide which one
// makes room for the 257th.
TEST_F(Engine, FullVoiceTableStealsTheOldestSoundWithAVoice) {
    write_constant("audio/tone.wav", 4800, 1000);
    SoundData* d = loaded("audio/tone.wav");
    std::vector<PlayingSound*> sounds;
    for (int i = 0; i < 256; ++i) sounds.push_back(start(d, engine->sfx_main));
    PlayingSound* extra = start(d, engine->sfx_main);
    EXPECT_TRUE(sounds[0]->stopped) << "the oldest";
    EXPECT_FALSE(sounds[1]->stopped);
    EXPECT_NE(extra->voice, nullptr);
    for (PlayingSound* s : sounds) s->release();
    extra->release();
}

TEST_F(Engine, StealingComparesPriorityBeforeAge) {
    write_constant("audio/tone.wav", 4800, 1000);
    SoundData* d = loaded("audio/tone.wav");
    std::vector<PlayingSound*> sounds;
    for (int i = 0; i < 256; ++i) {
        sounds.push_back(start(d, engine->sfx_main));
        // Set after the start, while the table still has room, so the priorities can't influence
        // anything before the 257th sound arrives.
        sounds.back()->priority = i == 7 ? 0 : 1;
    }
    // Sound 7 ranks lowest although sound 0 is older.
    PlayingSound* a = start(d, engine->sfx_main);
    EXPECT_TRUE(sounds[7]->stopped);
    EXPECT_FALSE(sounds[0]->stopped);
    engine->update(1.0 / 60.0);
    // Now every active sound outranks a new one (priority 1 against 0): the new sound is dropped.
    a->priority = 1;
    // Sound a had to be raised to 1 first: left at 0 it would tie with the newcomer, and a tie is
    // settled by stealing the older sound.
    PlayingSound* b = engine->CreateVoice(d, nullptr, {}, nullptr, 1.0, 2.0, true);
    EXPECT_EQ(b->voice, nullptr);
    EXPECT_FALSE(sounds[0]->stopped);
    for (PlayingSound* s : sounds) s->release();
    a->release();
    b->release();
}

// Stealing exists to gain a voice, and a waiting sound has none to give. With 256 waiting sounds
// there is no victim, so the newcomer itself has to go.
TEST_F(Engine, NewSoundIsDroppedWhenEveryActiveSoundStillWaits) {
    write_constant("audio/tone.wav", 4800, 1000);
    SoundData* d = engine->GetSoundData("audio/tone.wav");
    // A load already under way that never finishes: the sounds keep waiting for their data.
    d->load_requested = true;
    std::vector<PlayingSound*> sounds;
    for (int i = 0; i < 256; ++i) sounds.push_back(engine->CreateVoice(d, nullptr, {}, nullptr, 1.0, 2.0, false));
    PlayingSound* late = engine->CreateVoice(d, nullptr, {}, nullptr, 1.0, 2.0, false);
    EXPECT_EQ(late->voice, nullptr);
    EXPECT_FALSE(late->waiting);
    // A dropped sound is still a valid object for its caller: it has no voice, doesn't wait for
    // one, and is already queued among the finished sounds.
    EXPECT_NE(std::find(engine->finished.begin(), engine->finished.end(), late), engine->finished.end());
    for (PlayingSound* s : sounds) EXPECT_FALSE(s->stopped);
    for (PlayingSound* s : sounds) s->release();
    late->release();
    // The test raised this flag by hand with no load behind it, so it lowers it again before the
    // engine shuts down.
    d->load_requested = false;
}

TEST_F(Engine, BusLimitStopsTheLowestRankedNotTheFirstListed) {
    write_constant("audio/tone.wav", 4800, 1000);
    SoundData* d = loaded("audio/tone.wav");
    AudioBus* bus = engine->GetBus("limited", true, false);
    bus->max_sounds = 2;
    PlayingSound* s0 = start(d, engine->sfx_main);
    PlayingSound* s1 = start(d, engine->sfx_main);
    PlayingSound* s2 = start(d, engine->sfx_main);
    // Joined in the order s2, s1, s0; s0 and s1 are older than s2 but outrank it.
    s0->priority = 5;
    // s2 keeps its default priority, below the 5 given to the others. By age alone s0, the oldest,
    // would be the one to stop, so stopping s2 shows that priority is compared first.
    s2->SetBus(bus);
    s1->priority = 5;
    s1->SetBus(bus);
    s0->SetBus(bus);
    // Applies the limit directly, without an engine update: three sounds against a limit of two,
    // so exactly one must stop and leave the list.
    bus->UpdateVoices();
    EXPECT_TRUE(s2->stopped);
    EXPECT_FALSE(s1->stopped);
    EXPECT_FALSE(s0->stopped);
    EXPECT_EQ(bus->voices.size(), 2u);
    for (PlayingSound* s : {s0, s1, s2}) s->release();
}

TEST_F(Engine, WaitingSoundsBoundForTheEffectsBusJoinItsListWhenTheirDataArrives) {
    write_constant("audio/tone.wav", 4800, 1000);
    SoundData* d = engine->GetSoundData("audio/tone.wav");
    // A load under way: the sounds wait, listed on the effects bus, which they also chose.
    d->load_requested = true;
    std::vector<PlayingSound*> sounds;
    for (int i = 0; i < 8; ++i) {
        PlayingSound* s = engine->CreateVoice(d, nullptr, {}, nullptr, 1.0, 2.0, true);
        s->SetBus(engine->sfx_main);
        // Marks the sound as started while it has no voice yet. The engine has to honour this
        // later, when the data arrives and it makes the voice.
        s->playing = true;
        sounds.push_back(s);
    }
    // A full list: the first sound to join it moves it while the bus walks it.
    engine->sfx_main->voices.shrink_to_fit();
    d->load();
    d->load_requested = false;
    engine->update(1.0 / 60.0);
    for (PlayingSound* s : sounds) {
        EXPECT_FALSE(s->waiting);
        ASSERT_NE(s->voice, nullptr);
        EXPECT_EQ(s->bus, engine->sfx_main);
        // Its first listing and the one its bus gave it.
        EXPECT_EQ(std::count(engine->sfx_main->voices.begin(), engine->sfx_main->voices.end(), s), 2);
    }
    backend->render(480);
    const std::vector<float> out = backend->take_output();
    EXPECT_GT(std::fabs(out[100]), 0.0f) << "the sounds play once their voices come";
    for (PlayingSound* s : sounds) {
        s->Stop();
        s->release();
    }
}

// left and right are the expected output samples, not gains: the source level of 0.5 is already
// multiplied in, as in 0.5 * 0.25 = 0.125.
struct PlacementCase {
    const char* name;
    Vec3D at;
    AudioRange volume_falloff;
    float left;
    float right;
};

// Listener at the origin, pan ramp 0..1, a constant sound of 0.5. X = listener x - sound x:
// a sound at x = -5 is to the listener's left (X = 5 > 0), panned fully left (right muted),
// at half the fall-off range: volume (1 - 0.5)^2 = 0.25.
const PlacementCase kPlacementCases[] = {
    {"at the listener", {0, 0, 0}, {0, 10}, 0.5f, 0.5f},
    {"left, half way", {-5, 0, 0}, {0, 10}, 0.125f, 0.0f},
    {"right, half way", {5, 0, 0}, {0, 10}, 0.0f, 0.125f},
    {"beyond the far end", {-20, 0, 0}, {0, 10}, 0.0f, 0.0f},
    {"equal ends: no fall-off", {0, 0, 30}, {4, 4}, 0.5f, 0.5f},
};

// The file holds 16384 / 32768 = 0.5 throughout, so one output sample per side tells both volume
// and pan. A centred mono sound reaches each side at its full 0.5. The case at z = 30 has the
// listener's x, so it stays centred however far away it is.
TEST_F(Engine, PlacementIsHeardAsVolumeAndPan) {
    write_constant("audio/half.wav", 48000, 16384);
    SoundData* d = loaded("audio/half.wav");
    ListenerInformation listener;
    for (const PlacementCase& c : kPlacementCases) {
        Audio3DSettings settings;
        settings.do_falloff = true;
        settings.volume_falloff = c.volume_falloff;
        settings.pan_falloff = {0, 1};
        PlayingSound* s = start(d, engine->sfx_main, true, &listener, c.at, &settings);
        // The pan reaches the voice at the next engine update.
        engine->update(1.0 / 60.0);
        // Discards earlier output, so that the indices below count from the start of this case's
        // own render.
        backend->take_output();
        backend->render(480);
        const std::vector<float> out = backend->take_output();
        EXPECT_NEAR(out[200], c.left, 1e-5) << c.name;
        EXPECT_NEAR(out[201], c.right, 1e-5) << c.name;
        s->Stop();
        s->release();
        // Lets the engine deal with the stopped sound before the next case starts one on the same
        // bus.
        engine->update(1.0 / 60.0);
    }
}

// Counts what the engine sends the voices.
class CountingBackend : public NullAudioBackend {
public:
    int sends = 0;
    void set_volume(AudioVoice* voice, float volume, uint32_t set) override {
        ++sends;
        NullAudioBackend::set_volume(voice, volume, set);
    }
    void set_output_matrix(AudioVoice* voice, AudioVoice* output, uint32_t in, uint32_t out, const float* matrix,
                           uint32_t set) override {
        ++sends;
        NullAudioBackend::set_output_matrix(voice, output, in, out, matrix, set);
    }
    void set_frequency_ratio(AudioVoice* voice, float ratio, uint32_t set) override {
        ++sends;
        NullAudioBackend::set_frequency_ratio(voice, ratio, set);
    }
};

TEST_F(Engine, TheUpdateSendsOnlyWhatChangedAndFollowsTheListenersTurn) {
    // The engine from SetUp must go first, since create() would otherwise hand back the running
    // one with its old backend. From here on the fixture's backend pointer is stale and the test
    // uses counting.
    AudioEngine::shutdown();
    auto owned = std::make_unique<CountingBackend>();
    CountingBackend* counting = owned.get();
    engine = AudioEngine::create(std::move(owned));
    ASSERT_TRUE(engine);
    write_constant("audio/half.wav", 48000, 16384);
    SoundData* d = loaded("audio/half.wav");
    // Changed later in the test and expected to be noticed, so the engine reads this very object.
    // It must outlive the sounds that were started with it.
    ListenerInformation listener;
    Audio3DSettings settings;
    settings.do_falloff = true;
    settings.volume_falloff = {0, 10};
    settings.pan_falloff = {0, 1};
    std::vector<PlayingSound*> sounds;
    for (int i = 0; i < 2; ++i)
        sounds.push_back(start(d, engine->sfx_main, true, &listener, {double(i), 0, 1}, &settings));
    PlayingSound* once = start(d, engine->sfx_main, false, &listener, {0, 0, 0}, &settings);
    // Gets the first placement sent, so that the counts below show only later changes.
    engine->update(1.0 / 60.0);

    // Every looping voice moves: a volume and a matrix each.
    counting->sends = 0;
    for (PlayingSound* s : sounds)
        s->position = {-5, 0, 0};
    engine->update(1.0 / 60.0);
    // Two moved loops times one volume and one matrix. The one-shot stayed where it was and no
    // pitch changed, so neither adds a send.
    EXPECT_EQ(counting->sends, 4);
    // Renders 480 frames and returns both sides of frame 100. The one-shot lasts 48000 frames, so
    // it is still sounding in each of the three calls.
    auto mixed = [&] {
        counting->take_output();
        counting->render(480);
        const std::vector<float> out = counting->take_output();
        return std::pair{out[200], out[201]};
    };
    // Half way to the left: a quarter of the volume, all on the left, for each of two voices,
    // beside the one-shot at the listener, heard whole on both sides.
    auto [left, right] = mixed();
    EXPECT_NEAR(left, 2 * 0.5f * 0.25f + 0.5f, 1e-4);
    EXPECT_NEAR(right, 0.5f, 1e-4);

    // Nothing moved: nothing is sent.
    counting->sends = 0;
    engine->update(1.0 / 60.0);
    EXPECT_EQ(counting->sends, 0);

    // The listener turns round: what was on its left is now on its right.
    listener.angles = {0, 180, 0};
    // No sound has moved, so the engine must treat the new angles alone as a change. The distance
    // is the same, which keeps the volume at a quarter and swaps only the sides.
    engine->update(1.0 / 60.0);
    std::tie(left, right) = mixed();
    EXPECT_NEAR(left, 0.5f, 1e-4);
    EXPECT_NEAR(right, 2 * 0.5f * 0.25f + 0.5f, 1e-4);

    // And back: facing forward again, the sounds are on its left once more.
    listener.angles = {0, 0, 0};
    engine->update(1.0 / 60.0);
    std::tie(left, right) = mixed();
    EXPECT_NEAR(left, 2 * 0.5f * 0.25f + 0.5f, 1e-4);
    EXPECT_NEAR(right, 0.5f, 1e-4);
    for (PlayingSound* s : sounds) {
        s->Stop();
        s->release();
    }
    once->Stop();
    once->release();
}

// The channels differ in sign and size, 8192 / 32768 = 0.25 and -4096 / 32768 = -0.125, so any
// leak of one into the other would show. Pan lowers the opposite side and doesn't fold it over: at
// 0.5 the left falls to 0.125 and the right keeps -0.125. With no update before the render, SetPan
// has to act at once.
TEST_F(Engine, StereoPannedFullyLeftKeepsOnlyItsLeftChannel) {
    std::vector<int16_t> frames;
    for (int i = 0; i < 4800; ++i) {
        frames.push_back(8192);
        frames.push_back(-4096);
    }
    write_wav16("audio/stereo.wav", 48000, 2, frames);
    PlayingSound* s = start(loaded("audio/stereo.wav"), engine->sfx_main);
    s->SetPan(-1.0);
    backend->render(480);
    const std::vector<float> out = backend->take_output();
    EXPECT_FLOAT_EQ(out[100], 0.25f);
    EXPECT_FLOAT_EQ(out[101], 0.0f);
    s->SetPan(0.5);
    backend->render(480);
    const std::vector<float> half = backend->take_output();
    EXPECT_FLOAT_EQ(half[100], 0.125f);
    EXPECT_FLOAT_EQ(half[101], -0.125f);
    s->release();
}

TEST_F(Engine, LoudnessOfAnEmptyWindowIsZeroAndALoopWrapsItsWindow) {
    // 0.2 s: the first half at a quarter of full scale, the second at a half. The window is
    // 0.1 s (4800 frames) at pitch 1.
    std::vector<int16_t> samples(9600, 8192);
    std::fill(samples.begin() + 4800, samples.end(), 16384);
    write_wav16("audio/steps.wav", 48000, 1, samples);
    SoundData* d = loaded("audio/steps.wav");
    PlayingSound* loop = start(d, engine->sfx_main, true);
    const double before = loop->GetLoudness();
    EXPECT_EQ(before, 0.0) << "nothing played yet: no samples, not 0/0";
    backend->render(7200);
    // The window covers frames 2400 to 7199: 2400 frames at 0.25 and 2400 at 0.5, an average of
    // 0.375.
    EXPECT_NEAR(loop->GetLoudness(), (2400 * 0.25 + 2400 * 0.5) / 4800, 1e-9);
    // 12000 frames played: 2400 into the second pass. The window is the last 2400 frames of the
    // data and the first 2400, not the empty stretch past the end.
    backend->render(4800);
    // samples_played runs on across loop passes instead of starting again, so the engine has to
    // wrap it itself: 12000 - 9600 = 2400.
    ASSERT_EQ(backend->get_state(loop->voice).samples_played, 12000u);
    EXPECT_NEAR(loop->GetLoudness(), (0.5 + 0.25) / 2, 1e-9);
    loop->release();
    frame_allocator().reset();

    PlayingSound* once = start(d, engine->sfx_main, false);
    // Twice the length of the data, so a one-shot is long over. Only a proper number is asked for
    // here, not a particular loudness.
    backend->render(19200);
    const double after_end = once->GetLoudness();
    EXPECT_FALSE(std::isnan(after_end));
    once->release();
}

// Each file takes 48000 * 2 = 96000 bytes, 288000 together, which is over the limit of 250000.
// Dropping a leaves 192000, still above the target of 150000; b is playing and is passed over;
// dropping c leaves 96000 and eviction ends.
TEST_F(Engine, CacheEvictsUnusedDataOldestFirstDownToTheTarget) {
    for (const char* name : {"a", "b", "c"}) write_constant(std::string("audio/") + name + ".wav", 48000, 100);
    SoundData* a = loaded("audio/a.wav");
    SoundData* b = loaded("audio/b.wav");
    SoundData* c = loaded("audio/c.wav");
    // The reference is given up at once, and the engine lets the sound play on. Starting them in
    // this order sets the age of the data as a, b, c.
    for (SoundData* d : {a, b, c}) start(d, engine->sfx_main, false)->release();
    backend->render(48000 + 960);
    engine->update(1.0 / 60.0);
    engine->update(1.0 / 60.0);
    PlayingSound* keep = start(b, engine->sfx_main, true);  // b is in use and newest but c
    // The counter is shared by all sound data in the process, so this exact value also requires
    // that earlier tests left nothing loaded.
    ASSERT_EQ(SoundData::loaded_bytes.load(), 3 * 96000u);
    // Lowered only now, so that the updates above can't evict anything early.
    engine->cache_limit = 250000;
    engine->cache_target = 150000;
    engine->update(1.0 / 60.0);
    EXPECT_FALSE(a->is_loaded());
    EXPECT_TRUE(b->is_loaded()) << "in use";
    EXPECT_FALSE(c->is_loaded());
    EXPECT_EQ(SoundData::loaded_bytes.load(), 96000u);
    keep->release();
}

TEST_F(Engine, ReleasedBusStopsLoopsAtOnceAndGoesWhenNothingFeedsIt) {
    write_constant("audio/long.wav", 48000 * 4, 1000);
    SoundData* d = loaded("audio/long.wav");
    AudioBus* bus = engine->GetBus("afc7", true, true);
    PlayingSound* loop = start(d, bus, true);
    PlayingSound* once = start(d, bus, false);
    engine->ReleaseBus("afc7");
    EXPECT_FALSE(loop->playing);
    EXPECT_FALSE(backend->voice_running(loop->voice));
    EXPECT_TRUE(backend->voice_running(once->voice)) << "one-shots play out";
    engine->update(1.0);
    EXPECT_EQ(engine->buses.count("afc7"), 1u) << "still fed";
    // Nothing is rendered in this test, so the one-shot never gets through its four seconds of
    // data. It can only be the time passed to update() that stops it.
    engine->update(60.0);
    EXPECT_FALSE(backend->voice_running(once->voice)) << "stopped when the 60 s ran out";
    loop->Stop();
    once->Stop();
    loop->release();
    once->release();
    engine->update(1.0 / 60.0);
    engine->update(1.0 / 60.0);
    EXPECT_EQ(engine->buses.count("afc7"), 0u);
}

TEST_F(Engine, GettingAReleasedBusAgainCancelsTheRelease) {
    AudioBus* bus = engine->GetBus("shared", true, false);
    engine->ReleaseBus("shared");
    EXPECT_TRUE(bus->release_pending);
    // The first flag is false here, unlike in the call that made the bus, and the same object must
    // still come back.
    EXPECT_EQ(engine->GetBus("shared", false, false), bus);
    EXPECT_FALSE(bus->release_pending);
    // No sound feeds this bus, so a release that was still pending could remove it now.
    engine->update(1.0);
    EXPECT_EQ(engine->buses.count("shared"), 1u);
}

// wet is the amount times WetDryMix as a fraction: 0.5 * 80 / 100 = 0.4. The mix is thereby taken
// out of the I3DL2 parameters, whose own WetDryMix is expected to read 100 in each case.
struct ReverbCase {
    const char* text;
    double wet;
    int32_t room;
    float decay;
};

const ReverbCase kReverbCases[] = {
    {"preset: none", 0.0, -10000, 1.0f},
    {"preset: NoNe", 0.0, -10000, 1.0f},
    {"preset: generic", 1.0, -1000, 1.49f},
    {"preset: cave, amount: 0.5, WetDryMix: 80", 0.4, -1000, 2.91f},
    {"preset: unknown_room", 1.0, -10000, 1.0f},
    {"preset: generic, Room: -500, DecayTime: 3", 1.0, -500, 3.0f},
};

TEST(Reverb, DefinitionsReadPresetsAmountsAndOverrides) {
    for (const ReverbCase& c : kReverbCases) {
        const ReverbSettings r = ReverbSettings::read(RukObject::load_from_text(c.text));
        EXPECT_NEAR(r.wet, c.wet, 1e-9) << c.text;
        EXPECT_EQ(r.i3dl2.Room, c.room) << c.text;
        EXPECT_FLOAT_EQ(r.i3dl2.DecayTime, c.decay) << c.text;
        EXPECT_FLOAT_EQ(r.i3dl2.WetDryMix, 100.0f) << c.text;
    }
    // A definition can also be a bare string, which must read like a preset of that name with the
    // full amount.
    RukObject cave;
    cave.type = RukObject::Type::String;
    cave.string_value = "cave";
    const ReverbSettings bare = ReverbSettings::read(cave);
    EXPECT_DOUBLE_EQ(bare.wet, 1.0);
    EXPECT_FLOAT_EQ(bare.i3dl2.DecayTime, 2.91f);
    EXPECT_DOUBLE_EQ(ReverbSettings::read(RukObject::shared_null).wet, 0.0);
    const ReverbSettings half = ReverbSettings::lerp(ReverbSettings::read(RukObject::load_from_text("preset: none")),
                                                     bare, 0.5);
    EXPECT_DOUBLE_EQ(half.wet, 0.5);
    EXPECT_EQ(half.i3dl2.Room, (-10000 + -1000) / 2);
}

// The click sounds for 48 frames and its file ends after 480. Energy is summed from frame 4800 to
// 38400, long after that, so whatever is found there comes from the reverb.
TEST_F(Engine, ReverbLeavesATailAfterTheSoundAndNoneWithoutIt) {
    std::vector<int16_t> click(480, 0);
    for (int i = 0; i < 48; ++i) click[static_cast<size_t>(i)] = static_cast<int16_t>(i % 2 ? 20000 : -20000);
    write_wav16("audio/click.wav", 48000, 1, click);
    SoundData* d = loaded("audio/click.wav");
    AudioBus* env = engine->GetBus("environment", true, false);
    auto tail_energy = [&] {
        // Also throws away the long render made between the two measurements, which would
        // otherwise fill the window being summed.
        backend->take_output();
        PlayingSound* s = start(d, env, false);
        s->release();
        backend->render(48000);
        const std::vector<float> out = backend->take_output();
        double e = 0;
        for (size_t i = 2 * 4800; i < 2 * 38400; ++i) e += double{out[i]} * out[i];
        engine->update(1.0 / 60.0);
        return e;
    };
    I3DL2Parameters cave;
    ASSERT_TRUE(reverb_preset("CAVE", cave));
    env->ApplyReverb(cave, 1.0f);
    EXPECT_GT(tail_energy(), 1e-3);
    env->ApplyReverb(cave, 0.0f);
    backend->render(48000 * 4);  // let the old tail die away
    EXPECT_LT(tail_energy(), 1e-9);
}

// With the 9000 Hz tone almost gone from the filtered share, an equal mix leaves about half the
// amplitude. Energy goes with the square, 0.5 * 0.5 = 0.25, hence the bounds of 0.2 and 0.3.
TEST_F(Engine, BusFilterMufflesByItsWetShare) {
    std::vector<int16_t> high(48000);
    for (size_t i = 0; i < high.size(); ++i) high[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 9000 * i / 48000.0));
    write_wav16("audio/high.wav", 48000, 1, high);
    SoundData* d = loaded("audio/high.wav");
    auto energy = [&](double wet) {
        engine->music_main->SetFilter(0, 300.0f, 1.0f, wet);
        backend->take_output();
        PlayingSound* s = start(d, engine->music_main, false);
        backend->render(9600);
        const std::vector<float> out = backend->take_output();
        s->Stop();
        s->release();
        engine->update(1.0 / 60.0);
        double e = 0;
        // Skips the first 2400 stereo frames, so the onset of the tone and the settling of the
        // filter don't count.
        for (size_t i = 4800; i < out.size(); ++i) e += double{out[i]} * out[i];
        return e;
    };
    const double dry = energy(0.0);
    const double wet = energy(1.0);
    const double half = energy(0.5);
    EXPECT_GT(dry, 100.0);
    EXPECT_LT(wet, dry * 0.01);
    EXPECT_GT(half, dry * 0.2);
    EXPECT_LT(half, dry * 0.3) << "half wet: a quarter of the energy";
}

}  // namespace
}  // namespace brennic::test
