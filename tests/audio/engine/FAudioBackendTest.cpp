// The FAudio back end itself, opened on SDL's dummy audio driver (as CI runs): sounds and
// streams advance in real time, the capture effect sees the music, and a bus refuses to be
// destroyed while another voice feeds it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "audio/SoundEffect/SampleCaptureEffect.h"
#include "audio/SoundStream/SoundStream.h"

namespace brennic::test {
namespace {

class FAudioDevice : public AudioDataTest {
protected:
    void SetUp() override {
        AudioDataTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        engine = AudioEngine::create(make_faudio_backend());
        ASSERT_TRUE(engine) << "FAudio could not open the dummy device";
    }
    void TearDown() override {
        AudioDataTest::TearDown();
        // All of SDL, not only its audio part: SDL keeps a little memory until it quits whole.
        SDL_Quit();
    }
    // Waits for the device's mixing thread; it returns as soon as the sound has moved, and the
    // deadline is only there for a device that never mixes, so a busy machine does not fail it.
    template <class Done> bool wait_for(Done done) {
        for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }
};

TEST_F(FAudioDevice, SoundsPlayAndFinishInRealTime) {
    write_constant("audio/short.wav", 4800, 8000);
    SoundData* d = engine->GetSoundData("audio/short.wav");
    d->load();
    PlayingSound* s = engine->CreateVoice(d, nullptr, {}, nullptr, 1.0, 2.0, false);
    s->SetBus(engine->sfx_main);
    s->SetBasePitch(1.0);
    s->SetBaseVolume(1.0);
    s->Start();
    ASSERT_TRUE(s->voice);
    EXPECT_TRUE(wait_for([&] { return engine->backend()->get_state(s->voice).samples_played > 0; }));
    EXPECT_TRUE(wait_for([&] { return s->IsFinished(); })) << "0.1 s of sound ends";
    s->release();
    engine->update(1.0 / 60.0);
    EXPECT_TRUE(engine->active.empty());
}

// A sound set's pitch may be anything: a voice made and played at a pitch below nothing, past
// the mixer's range or of no number plays and finishes (the mixer held to its ratios' range),
// where FAudio read past its resampling buffers and ended the program.
TEST_F(FAudioDevice, ASoundAtAnyPitchPlaysAndFinishes) {
    write_constant("audio/short.wav", 4800, 8000);
    SoundData* d = engine->GetSoundData("audio/short.wav");
    d->load();
    const double nan = std::nan("");
    for (const double pitch : {-1e11, -1.0, 0.0, 1e-9, 1e11, nan}) {
        SCOPED_TRACE(pitch);
        PlayingSound* s = engine->CreateVoice(d, nullptr, {}, nullptr, 1.0, 2.0 * pitch, false);
        s->SetBus(engine->sfx_main);
        s->SetBasePitch(pitch);
        s->SetBaseVolume(1.0);
        s->Start();
        ASSERT_TRUE(s->voice);
        EXPECT_TRUE(wait_for([&] { return engine->backend()->get_state(s->voice).samples_played > 0 || s->IsFinished(); }));
        // Held at the range's bottom, the slow ones would take minutes to end.
        if (pitch >= 1.0 || pitch != pitch) {
            EXPECT_TRUE(wait_for([&] { return s->IsFinished(); }));
        }
        s->Stop();
        s->release();
        engine->update(1.0 / 60.0);
    }
}

TEST_F(FAudioDevice, CaptureEffectSeesTheStreamedMusic) {
    ogg("-r 48000 -c 2", "synth 2 sine 440 vol 0.5", "song.ogg");
    ASSERT_TRUE(install_sample_capture(engine->music_main));
    engine->music_main->SetFilter(1, 1500.0f, 0.5f, 0.5);
    SoundStream stream(engine);
    ASSERT_TRUE(stream.QueueSongChunk("song.ogg", SongChunk::Loop));
    stream.Start();
    engine->backend()->start(stream.voice, kCommitNow);
    EXPECT_TRUE(wait_for([&] { return stream.samples_played() > 48000; })) << "a second of music";
    float peak = 0;
    for (float v : read_captured_samples(engine->music_main)) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f);
    stream.Stop(false);
}

// Voices with a callback hear the end of their own buffers, each with its context, while voices
// without one play beside them.
TEST_F(FAudioDevice, BufferEndsReachTheirOwnVoicesCallback) {
    struct Ends : VoiceCallback {
        std::atomic<int> count{0};
        std::atomic<void*> last{nullptr};
        void on_buffer_end(void* context) override {
            last = context;
            ++count;
        }
    };
    Ends first, second;
    static const std::vector<int16_t> samples(960, 1000);
    const AudioFormat format{kFormatPcm, 1, 48000, 96000, 2, 16};
    AudioBackend* b = engine->backend();
    int first_context = 0, second_context = 0;
    struct Voice {
        VoiceCallback* callback;
        void* context;
        AudioVoice* voice = nullptr;
    };
    Voice voices[] = {{nullptr, nullptr}, {&first, &first_context}, {nullptr, nullptr}, {&second, &second_context}};
    for (Voice& v : voices) {
        v.voice = b->create_source_voice(format, 2.0f, v.callback, engine->sfx_main->voice);
        ASSERT_TRUE(v.voice);
        AudioBufferDesc buffer;
        buffer.flags = kBufferEndOfStream;
        buffer.bytes = static_cast<uint32_t>(samples.size() * 2);
        buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
        buffer.context = v.context;
        b->submit_buffer(v.voice, buffer);
    }
    // The second callback's voice plays first: each callback counts only its own voice's end.
    b->start(voices[3].voice, kCommitNow);
    EXPECT_TRUE(wait_for([&] { return second.count == 1; }));
    EXPECT_EQ(second.last, &second_context);
    EXPECT_EQ(first.count, 0);
    for (Voice& v : voices) b->start(v.voice, kCommitNow);
    EXPECT_TRUE(wait_for([&] {
        for (Voice& v : voices)
            if (b->get_state(v.voice).buffers_queued != 0) return false;
        return first.count == 1;
    }));
    EXPECT_EQ(first.last, &first_context);
    EXPECT_EQ(second.count, 1);
    for (Voice& v : voices) b->destroy_voice(v.voice);
}

TEST_F(FAudioDevice, BusIsNotDestroyedWhileFed) {
    AudioBus* outer = engine->GetBus("outer", true, true);
    AudioBus* inner = engine->GetBus("inner", false, false);
    engine->backend()->set_output(inner->voice, outer->voice);
    EXPECT_FALSE(engine->backend()->destroy_voice_safe(outer->voice));
    engine->backend()->set_output(inner->voice, engine->sfx_main->voice);
    engine->ReleaseBus("outer");
    engine->update(1.0 / 60.0);
    EXPECT_EQ(engine->buses.count("outer"), 0u);
}

}  // namespace
}  // namespace brennic::test
