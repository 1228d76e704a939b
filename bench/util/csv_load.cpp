// CSV parsing speed on a large localisation-like table: quoted cells with commas, doubled
// quotes and line breaks, CR LF row ends and multi-byte UTF-8 text; and the localisation load of
// the same table (parse, then StringsDatabase::load_table). Goal: the load within 3x the parse.
// Release, 8-core AMD EPYC VM shared with other builds (load 15-25), 160,000 rows (14.6 MB),
// medians of five alternating rounds of five interleaved repetitions:
//   before: parse 62 ms; load 350 ms = 5.6x (1,006 ms = 16x before the heap settings)
//   after:  parse 41 ms; load 111 ms = 2.7x (single runs: 1.75x to 2.6x)
// Against the peer (a plain range split of the same dialect, below), release, 15-core VM at a load
// of 20, medians of five: before the byte table 47.5-50.9 ms against 33.6-35.6 ms (1.4x; 582.9 M
// instructions a parse against 378.8 M); with it and the rows reserved 31.2-33.0 ms (0.93x;
// 423.3 M instructions). Goal: within 1.1x of the peer.
// A later round (release, core 14, load 15-18, five interleaved repetitions a process, three
// processes each, CPU medians; callgrind, one parse): the reader still tested up to six
// conditions at each byte that ends a run. Now one table gives each byte's class for both the
// run's end and the action, the first cell alone goes byte by byte, and a run that starts before
// the last byte able to end it skips the test of the text's end per byte.
//   before: 30.8-31.1 ms against 33.5-35.2 ms; 423.3 M instructions against 378.8 M (1.12x)
//   after:  29.9-30.9 ms against 28.6-29.4 ms; 373.1 M instructions against 378.8 M (0.98x)
// The peer's code is the same in both binaries: its time moves with where it lands in them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

namespace {

std::string make_table(size_t rows) {
    std::string text = "\xEF\xBB\xBFkey,en,de,ja,notes\r\n";
    uint64_t seed = 0x9E3779B97F4A7C15ull;  // fixed: the same table every run
    for (size_t r = 0; r < rows; ++r) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        text += "KEY_" + std::to_string(r) + ",";
        text += (seed >> 60) & 1 ? "\"Hello, {catname}! \"\"Quoted\"\" text\"," : "Plain english text for the cat,";
        text += "Gr\xC3\xBC\xC3\x9F" "e an die Katze,";
        text += "\xE7\x8C\xAB\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88,";
        text += (seed >> 58) & 1 ? "\"two\nlines\"" : "";
        text += "\r\n";
    }
    return text;
}

void BM_CsvParseLargeTable(benchmark::State& state) {
    const std::string text = make_table(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto table = std::make_unique<brennic::CsvTable>();
        brennic::parse_csv(*table, text);
        benchmark::DoNotOptimize(table->data());
        // Freeing is left out of both figures: the game keeps its tables.
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["table_MB"] = static_cast<double>(text.size()) / 1e6;
}
// 160,000 rows make 14,612,064 bytes (14.6 MB).
BENCHMARK(BM_CsvParseLargeTable)->Arg(160000)->Unit(benchmark::kMillisecond);

// The peer: the same dialect split the plain way, by ranges: scan to the next byte that matters
// with one table lookup a byte, append the range, act on the byte. It takes a byte-order mark
// only as the text's first three bytes (the game's reader watches its first cell for it) and
// reserves as the game's reader does, so the two differ in their loops alone.
brennic::CsvTable split_by_ranges(std::string_view text) {
    static const auto stops = [] {
        std::array<std::array<bool, 256>, 2> t{};
        for (unsigned char b : {'\r', '"'}) t[0][b] = t[1][b] = true;
        for (unsigned char b : {',', '\n'}) t[0][b] = true;
        return t;
    }();
    brennic::CsvTable table;
    table.reserve(1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    table.emplace_back(1);
    std::string* cell = &table.back().back();
    bool quoted = false;
    size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const size_t n = text.size();
    while (i < n) {
        const auto& stop = stops[quoted ? 1 : 0];
        size_t j = i;
        while (j < n && !stop[static_cast<unsigned char>(text[j])]) ++j;
        cell->append(text.data() + i, j - i);
        if (j == n) break;
        const char b = text[j];
        i = j + 1;
        if (b == '"') {
            if (quoted && i < n && text[i] == '"') {
                cell->push_back('"');
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (i == n) {
            // A separator or line feed that ends the text opens nothing.
        } else if (b == ',') {
            cell = &table.back().emplace_back();
        } else if (b == '\n') {
            const size_t width = table.back().size();
            table.emplace_back().reserve(width);
            cell = &table.back().emplace_back();
        }
    }
    return table;
}

void BM_CsvSplitByRangesPeer(benchmark::State& state) {
    const std::string text = make_table(static_cast<size_t>(state.range(0)));
    {
        brennic::CsvTable ours;
        brennic::parse_csv(ours, text);
        if (split_by_ranges(text) != ours) {
            state.SkipWithError("the peer splits the table otherwise than the game's reader");
            return;
        }
    }
    for (auto _ : state) {
        auto table = std::make_unique<brennic::CsvTable>(split_by_ranges(text));
        benchmark::DoNotOptimize(table->data());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CsvSplitByRangesPeer)->Arg(160000)->Unit(benchmark::kMillisecond);

// What the game does with such a table at start-up: parse it, then fill the localisation from it.
void BM_LocalisationLoad(benchmark::State& state) {
    const std::string text = make_table(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto table = std::make_unique<brennic::CsvTable>();
        brennic::parse_csv(*table, text);
        auto db = std::make_unique<brennic::StringsDatabase>();
        db->load_table(*table, "bench");
        benchmark::DoNotOptimize(db->has_key("KEY_1"));
        state.PauseTiming();
        table.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LocalisationLoad)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace
