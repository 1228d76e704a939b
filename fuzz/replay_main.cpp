// Replays fuzz targets' seed corpora through their entry points, so the ordinary test build checks
// every seed without libFuzzer:
//   fuzz_replay <target> <file or folder>...         one target's inputs
//   fuzz_replay --shard <i> <n> <corpus folder>      every n-th target from the i-th, each over
//                                                    <corpus folder>/<target>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/ReplayTable.h"

static int replay(int (*run)(const uint8_t*, size_t), const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run(bytes.data(), bytes.size());
    return 0;
}

// Every file below path, or path itself; counts them in count.
static int replay_all(int (*run)(const uint8_t*, size_t), const std::filesystem::path& p, size_t& count) {
    int failures = 0;
    if (std::filesystem::is_directory(p)) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(p)) {
            if (e.is_regular_file()) {
                failures += replay(run, e.path());
                ++count;
            }
        }
    } else {
        failures += replay(run, p);
        ++count;
    }
    return failures;
}

static int replay_shard(int shard, int shards, const std::filesystem::path& corpus) {
    int failures = 0;
    int index = 0;
    for (const QuillReplayEntry* e = quill_replay_entries; e->name; ++e, ++index) {
        if (index % shards != shard) continue;
        // Named before it runs, so that a target that crashes is the last one named.
        std::fprintf(stderr, "%s: ", e->name);
        size_t count = 0;
        const int failed = replay_all(e->run, corpus / e->name, count);
        std::fprintf(stderr, "replayed %zu inputs\n", count);
        if (failed || count == 0) {
            std::fprintf(stderr, "%s: %s\n", e->name, count == 0 ? "no inputs" : "inputs could not be read");
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--shard") == 0) {
        const int shard = std::atoi(argv[2]);
        const int shards = std::atoi(argv[3]);
        if (shards < 1 || shard < 0 || shard >= shards) {
            std::fprintf(stderr, "%s: no shard %s of %s\n", argv[0], argv[2], argv[3]);
            return 2;
        }
        return replay_shard(shard, shards, argv[4]);
    }
    const QuillReplayEntry* entry = quill_replay_entries;
    while (entry->name && (argc < 2 || std::strcmp(entry->name, argv[1]) != 0)) ++entry;
    if (!entry->name) {
        std::fprintf(stderr, "usage: %s <fuzz target> <file or folder>... | --shard <i> <n> <corpus folder>; the targets:\n",
                     argv[0]);
        for (const QuillReplayEntry* e = quill_replay_entries; e->name; ++e) std::fprintf(stderr, "  %s\n", e->name);
        return 2;
    }
    int failures = 0;
    size_t count = 0;
    for (int i = 2; i < argc; ++i) failures += replay_all(entry->run, argv[i], count);
    std::printf("replayed %zu inputs\n", count);
    return failures == 0 && count > 0 ? 0 : 1;
}
