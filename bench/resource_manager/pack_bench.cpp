// Opening the resource pack and reading every entry, against reading the same files loose and
// against tar reading them from one archive and discarding them (`tar -xOf pack.tar >/dev/null`,
// the same work; goal: at least 0.8x its speed). The tree is synthetic and seeded: 2,000 files of
// 1 to 48 KiB in 40 folders (about 49 MB). Wall time, page cache warm.
// Release, 8-core AMD EPYC VM shared with other builds (load 15-25), medians of five alternating
// rounds of five interleaved repetitions:
//   before: open + read all 32.7 ms; open alone 4.7 ms; loose 61.9 ms; tar 73.7 ms
//   after:  open + read all 21.7 ms; open alone 1.2 ms; loose 49.3 ms; tar 79.2 ms (3.6x tar's speed)
// Against the floor of a copying reader (the plain copy below), 15-core VM at a load of 15-20,
// medians of five, two runs each: before 10.3-10.4 ms against 8.46-8.49 ms (1.22x; the open alone
// 2.09 ms); with the name set filled in order, one index for the spellings and the request's key
// in a kept buffer, 8.24-9.84 ms against 7.24-8.41 ms (1.14-1.17x; the open alone 0.72-0.81 ms).
// With the names' safety check one pass over their bytes (it searched for each separator): an
// open 4.42 million instructions instead of 5.23 million (callgrind; the check 390 a name instead
// of 797). RelWithDebInfo, core 7, nproc 15, load 137-152 (far over-full), three processes of each
// binary alternating, CPU medians of 5 interleaved: the open alone 0.70 ms before, 0.55-0.56
// ms after; read-all 8.44-8.90 ms against 7.78-8.06 ms before (1.07-1.10x), 7.89-8.38 ms against
// 7.11-7.52 ms after (1.11-1.13x): at this load the processes' spread is larger than the change.
// Measured again (nothing in the reader changed; RelWithDebInfo, core 7, load 43-44, three
// processes of 5 interleaved, medians): read-all 9.13, 7.20 and 6.55 ms against 8.16, 6.30 and
// 5.73 ms (1.12x, 1.14x, 1.14x), the open alone 0.55 ms (4.42 million instructions, 2,200 a name:
// the table's strings, the names' safety check, their lower-case keys and the two name sets).
// Without the open the reads are 1.05x-1.06x the plain copy; the goal (1.1x) is not met.
// Measured again (RelWithDebInfo, core 7, `nproc` 15, load 25-33, three processes of 5 interleaved,
// CPU medians; nothing in the reader changed): read-all 8.72, 9.75 and 8.71 ms against the plain
// copy's 7.64, 8.44 and 7.87 ms (1.14x, 1.16x, 1.11x), the open alone 0.60-0.66 ms. Callgrind (two
// runs of different lengths, differenced, iterations counted by `pread` calls): 7.89 million
// instructions a read-all (the open 4.42 million of them) against the plain copy's 1.11 million; the
// rest of both is the kernel's copying, which callgrind does not count.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "resource_manager/PackFile.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    fs::path root;
    fs::path pack;
    fs::path tar;
    std::vector<std::string> names;
    int64_t bytes = 0;

    Tree() {
        root = fs::temp_directory_path() / ("pack_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        std::mt19937 rng(3);
        for (int i = 0; i < 2000; ++i) {
            const std::string name = "data/folder" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".ruk";
            const size_t size = 1024 + rng() % (47 * 1024);
            std::string body(size, ' ');
            for (auto& c : body) c = char('a' + rng() % 26);
            fs::create_directories((root / "tree" / name).parent_path());
            std::ofstream(root / "tree" / name, std::ios::binary) << body;
            names.push_back(name);
            bytes += int64_t(size);
        }
        pack = root / "resources.qarc";
        const std::string cmd = "/usr/bin/python3 " + std::string(QUILL_SOURCE_DIR) + "/tests/tools/write_pack.py " +
                                pack.string() + " --dir " + (root / "tree").string();
        if (std::system(cmd.c_str()) != 0) std::abort();
        tar = root / "pack.tar";
        const std::string tar_cmd = "tar -cf " + tar.string() + " -C " + (root / "tree").string() + " data";
        if (std::system(tar_cmd.c_str()) != 0) std::abort();
    }
    ~Tree() { fs::remove_all(root); }
};

Tree& tree() {
    static Tree t;
    return t;
}

void BM_PackOpenAndReadAll(benchmark::State& state) {
    Tree& t = tree();
    for (auto _ : state) {
        brennic::PackFile pack;
        if (!pack.open(t.pack.string())) state.SkipWithError("pack did not open");
        int64_t total = 0;
        for (const auto& name : pack.names()) total += pack.read(name).size;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * t.bytes);
}
BENCHMARK(BM_PackOpenAndReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LooseReadAll(benchmark::State& state) {
    Tree& t = tree();
    for (auto _ : state) {
        int64_t total = 0;
        for (const auto& name : t.names) {
            std::ifstream in(t.root / "tree" / name, std::ios::binary | std::ios::ate);
            const auto size = int64_t(in.tellg());
            in.seekg(0);
            auto buf = std::make_unique_for_overwrite<char[]>(size_t(size) + 8);
            in.read(buf.get(), size);
            total += in.gcount();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * t.bytes);
}
BENCHMARK(BM_LooseReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

extern "C" char** environ;

// The peer: tar reading the same files from one archive and discarding them, as
// `tar -xOf pack.tar >/dev/null` does in a shell (started directly, without a shell).
void BM_TarExtractToNull(benchmark::State& state) {
    Tree& t = tree();
    const std::string archive = t.tar.string();
    char* argv[] = {const_cast<char*>("tar"), const_cast<char*>("-xOf"), const_cast<char*>(archive.c_str()),
                    nullptr};
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "tar", &actions, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("tar failed");
        posix_spawn_file_actions_destroy(&actions);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * t.bytes);
}
BENCHMARK(BM_TarExtractToNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of any reader that copies: the same bytes out of the same file, one positioned read
// into a new buffer per entry (in the table's order, the sizes of its entries), with no table to
// load and no name to look up. Goal: the pack reader within 1.1x of it.
void BM_PlainCopyOfTheSameBytes(benchmark::State& state) {
    Tree& t = tree();
    std::vector<int32_t> sizes;
    int64_t start = 0;
    {
        brennic::PackFile pack;
        if (!pack.open(t.pack.string())) {
            state.SkipWithError("pack did not open");
            return;
        }
        for (const auto& name : pack.names()) sizes.push_back(int32_t(pack.size_of(name)));
        start = pack.data_start();
    }
    const std::string path = t.pack.string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int64_t at = start, total = 0;
        for (const int32_t n : sizes) {
            auto buf = std::make_unique_for_overwrite<uint8_t[]>(size_t(n));
            total += ::pread(fd, buf.get(), size_t(n), at);
            at += n;
        }
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * t.bytes);
}
BENCHMARK(BM_PlainCopyOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackOpenOnly(benchmark::State& state) {
    Tree& t = tree();
    for (auto _ : state) {
        brennic::PackFile pack;
        benchmark::DoNotOptimize(pack.open(t.pack.string()));
    }
}
BENCHMARK(BM_PackOpenOnly)->Unit(benchmark::kMicrosecond);

} // namespace
