// Mixing 256 voices at 48 kHz: the engine on FAudio next to FAudio alone doing the same work.
// What both rows ask of FAudio, the same in each:
// - the mastering voice, 2 channels at 48 kHz (SDL's dummy driver reports 48 kHz);
// - five 2-channel 48 kHz submix voices: the four main buses into the master (the music bus
//   with the engine's bus filter at the head of its effect chain, which FAudio runs every pass
//   though nothing plays into it) and the "world" bus into the effects bus;
// - 256 mono 16-bit 48 kHz source voices (maximum ratio 2) looping one second of a tone
//   forever, each with a full callback table (FAudio calls its pass start and end each pass),
//   each sent to the world bus with a 1-in, 2-out matrix;
// - 60 times a second, for each voice: its place worked out from a moving position (listener at
//   the origin, unturned; volume fall-off 1 to 40, pan fall-off 0 to 8, no Doppler), and its
//   output matrix and volume sent with FAUDIO_COMMIT_NOW only when they differ from the last
//   ones sent.
// The engine row gets there through its own update (the buses' sound lists, the active list,
// the 3-D placement of each sound, the back end); the peer works it out inline. Both run in real
// time; the figure is the CPU of the whole process (mixing thread and updates) for 2 s of audio.
// main_share is the main thread's part of it (positions, updates, waking for each frame); the
// rest is FAudio's mixing thread.
// Also the in-memory test mixer's own speed, for reference.
//   taskset -c 9 build/release/bench/bench_audio --benchmark_filter='MixEngine|MixFAudio' \
//     --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// Figures: bench/engine/BASELINE.md ("Mixing 256 voices"). Counted with callgrind, the
// instructions inside FAudio per instruction of its mono mixing loop are 1.451 for the engine
// row and 1.455 for the peer: FAudio does the same work in both.
#include <benchmark/benchmark.h>

#include <FAPO.h>
#include <FAudio.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include "audio/SoundEffect/AudioEngine.h"
#include "audio/backend/BusFilter.h"
#include "audio/backend/NullAudioBackend.h"

namespace {

constexpr int kVoices = 256;
constexpr double kSeconds = 2.0;

double thread_cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double process_cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// One second of a soft mono tone, 16-bit at 48 kHz; every voice loops it.
std::vector<int16_t> tone() {
    std::vector<int16_t> s(48000);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 220 * i / 48000.0));
    return s;
}

void init_sdl() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
}

void BM_MixEngineOnFAudio3D(benchmark::State& state) {
    init_sdl();
    static std::vector<int16_t> samples = tone();
    for (auto _ : state) {
        brennic::AudioEngine* engine = brennic::AudioEngine::create(brennic::make_faudio_backend());
        if (!engine) {
            state.SkipWithError("FAudio could not start");
            return;
        }
        brennic::SoundData* data = engine->GetSoundData("bench/tone");
        data->format = brennic::AudioFormat{brennic::kFormatPcm, 1, 48000, 96000, 2, 16};
        data->one_shot.bytes = static_cast<uint32_t>(samples.size() * 2);
        data->one_shot.data = reinterpret_cast<const uint8_t*>(samples.data());
        data->one_shot.flags = brennic::kBufferEndOfStream;
        data->looping = data->one_shot;
        data->looping.loop_count = brennic::kLoopInfinite;
        data->channels = 1;
        data->sample_rate = 48000;
        data->loaded = true;
        brennic::ListenerInformation listener;
        brennic::Audio3DSettings settings;
        settings.do_falloff = true;
        settings.volume_falloff = {1, 40};
        settings.pan_falloff = {0, 8};
        brennic::AudioBus* bus = engine->GetBus("world", true, false);
        std::vector<brennic::PlayingSound*> sounds;
        for (int i = 0; i < kVoices; ++i) {
            brennic::PlayingSound* s = engine->CreateVoice(data, &listener, {double(i % 16), 0, double(i / 16)}, &settings,
                                                           1.0, 2.0, true);
            s->SetBus(bus);
            s->SetBasePitch(1.0);
            s->SetBaseVolume(0.05);
            s->Start();
            sounds.push_back(s);
        }
        const double cpu0 = process_cpu();
        const double main0 = thread_cpu();
        const auto start = std::chrono::steady_clock::now();
        int frame = 0;
        double update_cpu = 0.0;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kSeconds)) {
            const double t = frame / 60.0;
            for (int i = 0; i < kVoices; ++i)
                sounds[static_cast<size_t>(i)]->position = {std::sin(t + i) * 20.0, 0.0, std::cos(t * 0.7 + i) * 20.0};
            const double u0 = thread_cpu();
            engine->update(1.0 / 60.0);
            update_cpu += thread_cpu() - u0;
            ++frame;
            std::this_thread::sleep_until(start + std::chrono::duration<double>((frame) / 60.0));
        }
        const double cpu = process_cpu() - cpu0;
        const double main_cpu = thread_cpu() - main0;
        const double audio = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(cpu);
        state.counters["voices_per_cpu_s"] = kVoices * audio / cpu;
        state.counters["cpu_share"] = cpu / audio;
        state.counters["update_share"] = update_cpu / audio;
        state.counters["main_share"] = main_cpu / audio;
        for (brennic::PlayingSound* s : sounds) s->release();
        brennic::AudioEngine::shutdown();
    }
}
BENCHMARK(BM_MixEngineOnFAudio3D)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_MixFAudioAlone(benchmark::State& state) {
    init_sdl();
    static std::vector<int16_t> samples = tone();
    for (auto _ : state) {
        FAudio* audio = nullptr;
        FAudioMasteringVoice* master = nullptr;
        if (FAudioCreate(&audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0 ||
            FAudio_CreateMasteringVoice(audio, &master, 2, 48000, 0, 0, nullptr) != 0) {
            state.SkipWithError("FAudio could not start");
            return;
        }
        // The same graph as the engine's: its four main buses into the master (the music bus with
        // the engine's bus filter in its effect chain, which FAudio runs every pass though no voice
        // plays into it), and the sources into a bus into the effects bus.
        FAudioSubmixVoice* sfx = nullptr;
        FAudioSubmixVoice* world = nullptr;
        FAudioSubmixVoice* mains[3] = {};
        FAudio_CreateSubmixVoice(audio, &sfx, 2, 48000, 0, 0, nullptr, nullptr);
        for (FAudioSubmixVoice*& main : mains) FAudio_CreateSubmixVoice(audio, &main, 2, 48000, 0, 0, nullptr, nullptr);
        FAPO* filter = brennic::create_bus_filter_effect();
        FAudioEffectDescriptor filter_slot{filter, 1, 2};
        FAudioEffectChain music_chain{1, &filter_slot};
        FAudioVoice_SetEffectChain(mains[0], &music_chain);
        FAudioSendDescriptor to_sfx{0, sfx};
        FAudioVoiceSends sfx_sends{1, &to_sfx};
        FAudio_CreateSubmixVoice(audio, &world, 2, 48000, 0, 0, &sfx_sends, nullptr);
        // Every engine voice has a callback table (its buffer ends reach the engine); FAudio calls
        // into it each pass.
        FAudioVoiceCallback callbacks{};
        callbacks.OnBufferEnd = [](FAudioVoiceCallback*, void*) {};
        callbacks.OnBufferStart = [](FAudioVoiceCallback*, void*) {};
        callbacks.OnLoopEnd = [](FAudioVoiceCallback*, void*) {};
        callbacks.OnStreamEnd = [](FAudioVoiceCallback*) {};
        callbacks.OnVoiceError = [](FAudioVoiceCallback*, void*, uint32_t) {};
        callbacks.OnVoiceProcessingPassEnd = [](FAudioVoiceCallback*) {};
        callbacks.OnVoiceProcessingPassStart = [](FAudioVoiceCallback*, uint32_t) {};
        FAudioSendDescriptor to_world{0, world};
        FAudioVoiceSends world_sends{1, &to_world};
        FAudioWaveFormatEx format{1, 1, 48000, 96000, 2, 16, 0};
        FAudioBuffer buffer{};
        buffer.Flags = FAUDIO_END_OF_STREAM;
        buffer.AudioBytes = static_cast<uint32_t>(samples.size() * 2);
        buffer.pAudioData = reinterpret_cast<const uint8_t*>(samples.data());
        buffer.LoopCount = FAUDIO_LOOP_INFINITE;
        std::vector<FAudioSourceVoice*> voices;
        for (int i = 0; i < kVoices; ++i) {
            FAudioSourceVoice* v = nullptr;
            FAudio_CreateSourceVoice(audio, &v, &format, 0, 2.0f, &callbacks, &world_sends, nullptr);
            FAudioSourceVoice_SubmitSourceBuffer(v, &buffer, nullptr);
            const float matrix[2] = {0.7f, 0.3f};
            FAudioVoice_SetOutputMatrix(v, world, 1, 2, matrix, 0);
            FAudioVoice_SetVolume(v, 0.05f, 0);
            FAudioSourceVoice_Start(v, 0, 0);
            voices.push_back(v);
        }
        // The engine's placement, worked out here: the listener at the origin, unturned, the
        // same falloffs as the engine row (volume 1 to 40, pan 0 to 8).
        std::vector<float> sent(kVoices * 3, -1.0f);
        auto ramp = [](double v, double lo, double hi) { return std::clamp((v - lo) / (hi - lo), 0.0, 1.0); };
        auto sign = [](double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; };
        const double cpu0 = process_cpu();
        const double main0 = thread_cpu();
        const auto start = std::chrono::steady_clock::now();
        int frame = 0;
        double update_cpu = 0.0;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kSeconds)) {
            const double t = frame / 60.0;
            const double u0 = thread_cpu();
            for (int i = 0; i < kVoices; ++i) {
                const double X = -std::sin(t + i) * 20.0, Z = -std::cos(t * 0.7 + i) * 20.0;
                const double F = std::sqrt(X * X + Z * Z);
                const double G = F == 0.0 ? 0.0 : X / F;
                const double J = ramp(std::fabs(X * G), 0, 8) * sign(X);
                const double K = 1.0 - ramp(F, 1, 40);
                const double pan = J == 0.0 ? 0.0 : -sign(J) * (1.0 - (1.0 - std::fabs(J)) * (1.0 - std::fabs(J)));
                const float matrix[2] = {pan > 0.0 ? static_cast<float>(1.0 - pan) : 1.0f,
                                         pan < 0.0 ? static_cast<float>(1.0 + pan) : 1.0f};
                const auto volume = static_cast<float>(0.05 * K * K);
                float* last = &sent[static_cast<size_t>(i) * 3];
                FAudioSourceVoice* v = voices[static_cast<size_t>(i)];
                if (matrix[0] != last[0] || matrix[1] != last[1]) {
                    FAudioVoice_SetOutputMatrix(v, world, 1, 2, matrix, FAUDIO_COMMIT_NOW);
                    last[0] = matrix[0];
                    last[1] = matrix[1];
                }
                if (volume != last[2]) {
                    FAudioVoice_SetVolume(v, volume, FAUDIO_COMMIT_NOW);
                    last[2] = volume;
                }
            }
            update_cpu += thread_cpu() - u0;
            ++frame;
            std::this_thread::sleep_until(start + std::chrono::duration<double>(frame / 60.0));
        }
        const double cpu = process_cpu() - cpu0;
        const double main_cpu = thread_cpu() - main0;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(cpu);
        state.counters["voices_per_cpu_s"] = kVoices * seconds / cpu;
        state.counters["cpu_share"] = cpu / seconds;
        state.counters["update_share"] = update_cpu / seconds;
        state.counters["main_share"] = main_cpu / seconds;
        for (FAudioSourceVoice* v : voices) FAudioVoice_DestroyVoice(v);
        FAudioVoice_DestroyVoice(world);
        for (FAudioSubmixVoice* main : mains) FAudioVoice_DestroyVoice(main);
        FAudioVoice_DestroyVoice(sfx);
        filter->Release(filter);
        FAudioVoice_DestroyVoice(master);
        FAudio_Release(audio);
    }
}
BENCHMARK(BM_MixFAudioAlone)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The in-memory mixer (tests' back end), as fast as it goes: one second of audio per iteration.
void BM_MixInMemory(benchmark::State& state) {
    static std::vector<int16_t> samples = tone();
    brennic::NullAudioBackend backend;
    backend.keep_output = false;
    backend.create_mastering_voice(2, 48000);
    brennic::AudioVoice* bus = backend.create_submix_voice(2, 48000, false);
    brennic::AudioFormat format{brennic::kFormatPcm, 1, 48000, 96000, 2, 16};
    brennic::AudioBufferDesc buffer;
    buffer.bytes = static_cast<uint32_t>(samples.size() * 2);
    buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.loop_count = brennic::kLoopInfinite;
    for (int i = 0; i < kVoices; ++i) {
        brennic::AudioVoice* v = backend.create_source_voice(format, 2.0f, nullptr, bus);
        backend.submit_buffer(v, buffer);
        backend.start(v, brennic::kCommitNow);
    }
    for (auto _ : state) backend.render(48000);
    state.counters["voices_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(kVoices) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
