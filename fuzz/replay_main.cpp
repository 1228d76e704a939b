// Replays a fuzz target's seed corpus through its entry point, so the ordinary test build
// checks every seed without libFuzzer: fuzz_replay <target> <file or folder>...
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

int main(int argc, char** argv) {
    const QuillReplayEntry* entry = quill_replay_entries;
    while (entry->name && (argc < 2 || std::strcmp(entry->name, argv[1]) != 0)) ++entry;
    if (!entry->name) {
        std::fprintf(stderr, "usage: %s <fuzz target> <file or folder>...; the targets:\n", argv[0]);
        for (const QuillReplayEntry* e = quill_replay_entries; e->name; ++e) std::fprintf(stderr, "  %s\n", e->name);
        return 2;
    }
    int failures = 0;
    size_t count = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p)) {
                if (e.is_regular_file()) {
                    failures += replay(entry->run, e.path());
                    ++count;
                }
            }
        } else {
            failures += replay(entry->run, p);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return failures == 0 && count > 0 ? 0 : 1;
}
