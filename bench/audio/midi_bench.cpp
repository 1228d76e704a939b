// Deriving a MIDI score's notes and times (MidiResource::decode) on a busy file: a conductor
// track of n tempo changes and a part of n notes, most of them left open, with note offs of a
// pitch that is never open. The argument is n. Every step of the derivation is once per event,
// so the time grows with n, not n squared.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "audio/MidiResource/MidiResource.h"
#include "resource_manager/ResourceFile.h"
#include "util/diagnostics/Logger.h"

namespace {

std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string busy_score(int n) {
    std::string conductor, part;
    for (int i = 0; i < n; ++i)
        conductor += std::string{0x01, char(0xFF), 0x51, 0x03, 0x07, char(0xA1), char(0x20 + (i & 0x0F))};
    part += std::string{0x00, char(0x90), 0, 1};
    for (int i = 1; i < n; ++i)
        part += std::string{0x01, char(10 + i % 100), 1, 0x00, char(0x80), 127, 0};
    const std::string end{0x00, char(0xFF), 0x2F, 0x00};
    conductor += end;
    part += end;
    return "MThd" + be32(6) + std::string{0, 1, 0, 2, 0, 96} + "MTrk" + be32(uint32_t(conductor.size())) + conductor +
           "MTrk" + be32(uint32_t(part.size())) + part;
}

void BM_MidiDerive(benchmark::State& state) {
    brennic::Logger::set_error_suppression(true, true);
    const std::string bytes = busy_score(static_cast<int>(state.range(0)));
    auto file = std::make_shared<brennic::File>();
    file->name = "busy.mid";
    file->data = reinterpret_cast<const uint8_t*>(bytes.data());
    file->size = static_cast<int32_t>(bytes.size());
    for (auto _ : state) {
        brennic::MidiResource midi;
        benchmark::DoNotOptimize(midi.decode(file));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MidiDerive)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
