// Ogg Vorbis decoding: seconds of audio decoded per CPU second by the stream decoder (floats,
// as music plays) and by the whole-file decoder (16-bit, as sound effects load), next to
// oggdec decoding the same file to nothing. The file: 30 s of stereo 44.1 kHz music-like
// sound encoded by oggenc at quality 4.
//   build/bench/bench/bench_audio --benchmark_filter=Ogg
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio/OggVorbis.h"

namespace {

// Measures decoding of one generated Ogg file three ways, each reported as a rate of audio
// seconds. The file is made on first use and shared by all three benchmarks, which fetch it before
// their timed loops so that encoding is not measured. The two in-process decoders read it from
// memory, while the external one reads it from disk in a child process and is timed by that
// child's CPU use.
constexpr double kFileSeconds = 30.0;

const std::string& ogg_file() {
    // The static initializer runs once per process, so a failed encode is not retried: later calls
    // get the same empty string.
    static const std::string bytes = [] {
        const std::string path = "/tmp/quill_bench_music.ogg";
        const std::string cmd = "sox -q -n -r 44100 -c 2 -b 16 -t wav - synth 30 pluck C3 synth 30 sine mix 440-880 "
                                "synth 30 pinknoise mix tremolo 3 60 vol 0.4 | oggenc -Q -q 4 -o " + path + " -";
        if (std::system(cmd.c_str()) != 0) return std::string();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// RUSAGE_CHILDREN is a running total over children already waited for, sox and oggenc included, so
// callers must take the difference of two readings.
double children_cpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

void BM_OggStreamFloat(benchmark::State& state) {
    const std::string& file = ogg_file();
    // Room for 44100 stereo frames, one second of sound per read.
    std::vector<float> buffer(44100 * 2);
    for (auto _ : state) {
        // A new decoder each round, so opening the stream counts in the time.
        brennic::OggStreamDecoder d;
        std::string error;
        if (!d.open(reinterpret_cast<const uint8_t*>(file.data()), file.size(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        while (d.read(buffer.data(), 44100) > 0) {
        }
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(kFileSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggStreamFloat)->Unit(benchmark::kMillisecond);

void BM_OggWholeFile16(benchmark::State& state) {
    const std::string& file = ogg_file();
    for (auto _ : state) {
        brennic::OggPcm16 pcm;
        std::string error;
        brennic::decode_ogg_pcm16(reinterpret_cast<const uint8_t*>(file.data()), file.size(), pcm, error);
        benchmark::DoNotOptimize(pcm.samples.data());
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(kFileSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggWholeFile16)->Unit(benchmark::kMillisecond);

void BM_OggdecPeer(benchmark::State& state) {
    ogg_file();
    for (auto _ : state) {
        const double before = children_cpu();
        if (std::system("oggdec -Q -o /dev/null /tmp/quill_bench_music.ogg") != 0) {
            state.SkipWithError("oggdec failed");
            return;
        }
        // std::system has waited for the child by now, so its user and system time are in the
        // total.
        state.SetIterationTime(children_cpu() - before);
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(kFileSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
// Manual time makes the rate use the child's CPU seconds: 8 rounds are 240 s of audio, so 2 s of
// CPU would report 120.
BENCHMARK(BM_OggdecPeer)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
