// What a talking cat costs each frame: the last 0.1 s of its voice (4800 frames at 48 kHz) read
// back as 16-bit stereo values, in each sample layout a voice file may have, and the one-off
// whole-sound mean of a 2 s voice that the mouth compares against.
//   build/release/bench/bench_audio --benchmark_filter='SampleRange|MeanLevel'
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/SoundEffect/SoundData.h"
#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"

namespace {

struct Layout {
    uint16_t tag;
    uint16_t bits;
    uint16_t channels;
};
const Layout kLayouts[] = {
    {brennic::kFormatPcm, 8, 1},  {brennic::kFormatPcm, 16, 1}, {brennic::kFormatPcm, 16, 2},
    {brennic::kFormatPcm, 24, 2}, {brennic::kFormatPcm, 32, 1}, {brennic::kFormatFloat, 32, 2},
};

// Two seconds of a tone in the layout, described as a loaded WAV's data is: the bytes are the
// data chunk and nothing else is kept.
struct Voice {
    explicit Voice(const Layout& l) : data("bench/voice.wav") {
        const uint32_t frames = 96000;
        const uint32_t width = l.bits / 8u;
        bytes.resize(size_t{frames} * l.channels * width);
        for (uint32_t i = 0; i < frames * l.channels; ++i) {
            const double v = 0.5 * std::sin(2 * M_PI * 440 * (i / l.channels) / 48000.0);
            uint8_t* p = bytes.data() + size_t{i} * width;
            if (l.tag == brennic::kFormatFloat) {
                const float f = static_cast<float>(v);
                std::memcpy(p, &f, 4);
            } else if (l.bits == 8) {
                p[0] = static_cast<uint8_t>(128 + std::lround(v * 127));
            } else {
                const auto s = static_cast<int32_t>(std::lround(v * std::ldexp(1.0, l.bits - 1)));
                std::memcpy(p, &s, width);
            }
        }
        data.format = brennic::AudioFormat{l.tag, l.channels, 48000, 48000u * l.channels * width,
                                           static_cast<uint16_t>(l.channels * width), l.bits};
        data.channels = l.channels;
        data.sample_rate = 48000;
        data.one_shot.bytes = static_cast<uint32_t>(bytes.size());
        data.one_shot.data = bytes.data();
        data.loaded = true;
    }
    ~Voice() { data.loaded = false; }
    std::vector<uint8_t> bytes;
    brennic::SoundData data;
};

void label(benchmark::State& state, const Layout& l) {
    state.SetLabel(std::string(l.tag == brennic::kFormatFloat ? "f" : l.bits == 8 ? "u" : "s") +
                   std::to_string(l.bits) + (l.channels == 2 ? " stereo" : " mono"));
}

void BM_SampleRangeOfTheLastTenthOfASecond(benchmark::State& state) {
    const Layout& l = kLayouts[state.range(0)];
    Voice voice(l);
    uint64_t end = 4800;
    for (auto _ : state) {
        const brennic::StereoSamples values = voice.data.GetStereoSamplesRange(end - 4800, end);
        double sum = 0;
        for (int16_t v : values) sum += std::fabs(v / 32768.0);
        benchmark::DoNotOptimize(sum);
        brennic::frame_allocator().reset();
        end = end + 800 > 96000 ? 4800 : end + 800;
    }
    label(state, l);
}
BENCHMARK(BM_SampleRangeOfTheLastTenthOfASecond)->DenseRange(0, 5);

void BM_MeanLevelOfATwoSecondVoice(benchmark::State& state) {
    const Layout& l = kLayouts[state.range(0)];
    Voice voice(l);
    for (auto _ : state) benchmark::DoNotOptimize(voice.data.mean_absolute_level());
    label(state, l);
}
BENCHMARK(BM_MeanLevelOfATwoSecondVoice)->DenseRange(0, 5);

}  // namespace
