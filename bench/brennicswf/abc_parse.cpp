// ABC bytecode throughput on the haxe-made fixture (tests/brennicswf/fixtures/as3/main.abc):
// whole-file parse with every method body decoded (bytes per second), and instruction decoding
// of all method bodies alone (instructions per second).
// Baseline (Release, GCC 12, AMD EPYC, shared machine, median of 5, CPU time): parse 55.7 MB/s
// (7,442-byte file, 84 method bodies); decoding 29.9 million instructions/s (1,916 instructions).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "brennicswf/tags/AVM2Bytecode.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/BitStream.h"
#include "brennicswf/util/SwfLog.h"

namespace {

void quiet(brennic::swf::LogLevel, std::string_view, std::string_view) {}

const std::vector<uint8_t>& fixture() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/tests/brennicswf/fixtures/as3/main.abc", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void BM_AbcParse(benchmark::State& state) {
    brennic::swf::set_log_sink(&quiet);
    const auto& bytes = fixture();
    for (auto _ : state) {
        brennic::swf::DoABC tag;
        brennic::BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
        tag.decode_abc(in);
        benchmark::DoNotOptimize(tag.bytecodes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_AbcParse);

void BM_Avm2Decode(benchmark::State& state) {
    brennic::swf::set_log_sink(&quiet);
    const auto& bytes = fixture();
    brennic::swf::DoABC tag;
    brennic::BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    tag.decode_abc(in);
    size_t instructions = 0;
    for (const auto& bc : tag.bytecodes)
        instructions += bc.instructions.size();
    for (auto _ : state) {
        for (const auto& body : tag.abc.method_bodies) {
            brennic::swf::AVM2Bytecode bc(body.code.data(), body.code_length, body.max_stack, &tag.abc, nullptr);
            benchmark::DoNotOptimize(bc.instructions.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * instructions));
    state.counters["instructions"] = static_cast<double>(instructions);
}
BENCHMARK(BM_Avm2Decode);

} // namespace
