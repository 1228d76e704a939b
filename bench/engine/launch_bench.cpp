// Launch to first frame, as a player sees it: the time from starting the Quillmoor program on
// demo/ to its first frame written out (the screenshot run, "-screenshot_frame 1"), and the peak
// memory of that run, next to a bare SDL2 + GL program that opens a window of the same size,
// clears it, reads it back and writes it as a PNG the same way (bench_bare_first_frame). The two
// run in turn, each in a fresh process with a fresh user folder; the figures are the medians.
// Run under Xvfb, pinned to a pair of cores:
//   xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c 2,3 build/bench/bench/bench_engine \
//     --benchmark_filter=Launch
// The end of a run is the moment the PNG file is closed (inotify), so neither side's shut-down
// counts; the peak is the process's whole run (ru_maxrss), which ends right after that frame.
// Baseline and the figures of the last change: see bench/engine/BASELINE.md.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Launch {
    double seconds = -1;
    double peak_mb = 0;
};

// Starts argv in `folder` with HOME and the XDG folders in `home`, waits for `png` to be
// written and the process to end.
Launch run(const std::vector<std::string>& args, const std::string& folder, const std::string& home,
           const std::string& png) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("HOME=", 0) == 0 || kv.rfind("XDG_", 0) == 0)
            continue;
        env_text.push_back(kv);
    }
    for (const char* key : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="})
        env_text.push_back(key + home);
    env_text.push_back("SDL_AUDIODRIVER=dummy");
    env_text.push_back("QUILL_UNATTENDED=1");
    std::vector<char*> env, argv;
    for (std::string& s : env_text) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> arg_text = args;
    for (std::string& s : arg_text) argv.push_back(s.data());
    argv.push_back(nullptr);

    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, std::filesystem::path(png).parent_path().c_str(), IN_CLOSE_WRITE);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    Launch result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        close(watch);
        return result;
    }
    const std::string name = std::filesystem::path(png).filename();
    alignas(inotify_event) char buffer[4096];
    bool written = false;
    while (!written) {
        const ssize_t n = read(watch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name)
                written = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    const auto end = std::chrono::steady_clock::now();
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    close(watch);
    if (written && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.seconds = std::chrono::duration<double>(end - start).count();
        result.peak_mb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
    }
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    const std::string game = QUILL_GAME_PROGRAM, bare = QUILL_BARE_PROGRAM;
    const std::string demo = std::string(QUILL_SOURCE_DIR) + "/demo";
    char pattern[] = "/tmp/quill_launch_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::vector<double> game_s, bare_s, game_mb, bare_mb, ratio;
    int runs = 0;
    for (auto _ : state) {
        // In turn, so that a change of the machine's load falls on both sides alike.
        const std::string home = dir + "/home" + std::to_string(runs);
        std::filesystem::create_directories(home);
        const std::string png_bare = dir + "/bare" + std::to_string(runs) + ".png";
        const std::string png_game = dir + "/game" + std::to_string(runs) + ".png";
        const Launch b = run({bare, std::to_string(kWidth), std::to_string(kHeight), png_bare}, dir, home, png_bare);
        const Launch g = run({game, "-screenshot", png_game, "-screenshot_frame", "1", "-window__width",
                              std::to_string(kWidth), "-window_height", std::to_string(kHeight)},
                             demo, home, png_game);
        ++runs;
        if (b.seconds < 0 || g.seconds < 0) {
            state.SkipWithError("a launch failed (no picture, or a non-zero exit)");
            break;
        }
        state.SetIterationTime(g.seconds);
        game_s.push_back(g.seconds);
        bare_s.push_back(b.seconds);
        game_mb.push_back(g.peak_mb);
        bare_mb.push_back(b.peak_mb);
        ratio.push_back(g.seconds / b.seconds);
    }
    std::filesystem::remove_all(dir);
    state.counters["game_s"] = median(game_s);
    state.counters["bare_s"] = median(bare_s);
    state.counters["time_ratio"] = median(ratio);
    state.counters["game_peak_MB"] = median(game_mb);
    state.counters["bare_peak_MB"] = median(bare_mb);
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
