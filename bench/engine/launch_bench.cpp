// Launch to first frame, as a player sees it: the time from starting the Quillmoor program on
// demo/ to the first frame its window presents (the loading screen), and the peak memory at that
// moment, next to two peers made by one bare SDL2 + GL program (bench_bare_first_frame):
// "bare" opens a window of the same size, clears it and presents it; "bare_aa" also draws one
// blended triangle through a 4-sample colour buffer and resolves it, the least work of the
// game's antialiased first picture. All are started with the same preloaded probe
// (first_swap_probe.c), which reads the peak resident memory (VmHWM) right after the first buffer
// swap, writes it to a report file and ends the process: the clock stops when that file is
// closed (inotify), so neither side's later work nor its shut-down counts.
// BM_LaunchToFirstFrame starts every program in a fresh user folder (an empty shader cache, a
// player's first start); BM_LaunchToFirstFrameAgain measures the second start in the same folder.
// A third benchmark keeps the earlier measure: the same first frame read back and written as a
// PNG by the game and the bare program ("-screenshot_frame 1"), with the peak of the whole run
// (ru_maxrss), which for the game includes the loading that goes on after its first frame.
// Each program's CPU time (user and system, to the moment it ended) is counted beside its wall
// time: on a shared machine it moves less with the load.
// BM_PeakMemoryInIntro, BM_PeakMemoryAtTitle and BM_PeakMemoryInBattle measure the game's peak
// resident memory on a whole screen: two seconds into a start (the intro), six seconds into
// it (the title menu), and the 120th of the developer battle
// ("-testscene battle"), with what the peak is made of (the process's maps at that frame, and
// what the C library's allocator had in use and had taken from the system).
// The programs take turns (the order turns round every run, half a second apart), each in a
// fresh process; figures are medians.
// Run under Xvfb, pinned to a pair of cores:
//   xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c 4,5 build/bench/bench/bench_engine \
//     --benchmark_filter=Launch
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
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Launch {
    double seconds = -1;
    double cpu_seconds = 0;
    double peak_mb = 0;
    // Named parts of the peak (MB), when the probe's report and maps give them.
    std::map<std::string, double> parts;
};

// Starts argv in `folder` with HOME and the XDG folders in `home` and the `extra` environment,
// waits for `watched` to be written and the process to end. With `report`, the peak is the one
// the probe wrote there (kB); else the whole run's.
Launch run(const std::vector<std::string>& args, const std::string& folder, const std::string& home,
           const std::string& watched, const std::vector<std::string>& extra, bool report) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("HOME=", 0) == 0 || kv.rfind("XDG_", 0) == 0 || kv.rfind("LD_PRELOAD=", 0) == 0)
            continue;
        env_text.push_back(kv);
    }
    for (const char* key : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="})
        env_text.push_back(key + home);
    env_text.push_back("SDL_AUDIODRIVER=dummy");
    env_text.push_back("QUILL_UNATTENDED=1");
    env_text.insert(env_text.end(), extra.begin(), extra.end());
    std::vector<char*> env, argv;
    for (std::string& s : env_text) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> arg_text = args;
    for (std::string& s : arg_text) argv.push_back(s.data());
    argv.push_back(nullptr);

    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, std::filesystem::path(watched).parent_path().c_str(), IN_CLOSE_WRITE);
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
    const std::string name = std::filesystem::path(watched).filename();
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
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return result;
    double kb = static_cast<double>(usage.ru_maxrss);
    if (report) {
        std::ifstream in(watched);
        if (!(in >> kb) || kb <= 0)
            return result;
    }
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.peak_mb = kb * 1024.0 / 1e6;
    return result;
}

// The resident memory of a copy of /proc/<pid>/smaps in MB, by what holds it: the heap and
// anonymous maps (the allocator's arenas and large blocks, the driver's buffers among them), the
// shader compiler's library, the program's own pages, the GL driver, the X server's shared
// image of the window, and the rest (the other libraries).
std::map<std::string, double> resident_parts(const std::string& smaps, const std::string& program) {
    std::map<std::string, double> parts;
    std::ifstream in(smaps);
    std::string line, part = "other";
    while (std::getline(in, line)) {
        const size_t dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find_first_not_of("0123456789abcdef") == dash) {
            const size_t slash = line.find('/');
            const size_t bracket = line.find('[');
            const std::string name = slash != std::string::npos ? line.substr(slash) : "";
            if (name.empty() || (bracket != std::string::npos && (slash == std::string::npos || bracket < slash)))
                part = "heap_anon";
            else if (name.find("libLLVM") != std::string::npos)
                part = "llvm";
            else if (name == program)
                part = "program";
            else if (name.find("_dri.so") != std::string::npos)
                part = "driver";
            else if (name.find("SYSV") != std::string::npos)
                part = "x_shm";
            else
                part = "other";
            continue;
        }
        if (line.rfind("Rss:", 0) == 0)
            parts[part] += std::strtod(line.c_str() + 4, nullptr) * 1024.0 / 1e6;
    }
    return parts;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// One side-by-side measure of the game and its peers: `launch(name, run_number, dir, home)`
// starts the program called `name` and returns its figures. The programs take turns, in an order
// that turns round every run, so that a change of the machine's load falls on all of them.
// With `warm`, each program is first started once in its user folder and the second start is
// measured: the driver's shader cache then holds what the first start compiled, as at every
// start of a player's after the first.
template <class LaunchOne>
void launch_side_by_side(benchmark::State& state, const std::vector<std::string>& programs, bool warm,
                         LaunchOne launch) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    char pattern[] = "/tmp/quill_launch_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const size_t n = programs.size();
    std::vector<std::vector<double>> seconds(n), cpu(n), peaks(n), ratios(n), cpu_ratios(n);
    std::vector<std::map<std::string, std::vector<double>>> parts(n);
    int runs = 0;
    for (auto _ : state) {
        // Each launch starts after a pause: what the X server and the kernel still do for the
        // program that just ended is charged to no one.
        std::vector<Launch> got(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t i = runs % 2 == 0 ? k : n - 1 - k;
            // A user folder of its own: an empty shader cache, as at a player's first start.
            const std::string home = dir + "/home_" + programs[i] + std::to_string(runs);
            std::filesystem::create_directories(home);
            if (warm) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                launch(programs[i], runs, dir, home);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            got[i] = launch(programs[i], runs, dir, home);
        }
        ++runs;
        if (std::any_of(got.begin(), got.end(), [](const Launch& l) { return l.seconds < 0; })) {
            state.SkipWithError("a launch failed (no first frame, or a non-zero exit)");
            break;
        }
        state.SetIterationTime(got[0].seconds);
        for (size_t i = 0; i < n; ++i) {
            seconds[i].push_back(got[i].seconds);
            cpu[i].push_back(got[i].cpu_seconds);
            peaks[i].push_back(got[i].peak_mb);
            ratios[i].push_back(got[0].seconds / got[i].seconds);
            if (got[i].cpu_seconds > 0)
                cpu_ratios[i].push_back(got[0].cpu_seconds / got[i].cpu_seconds);
            for (const auto& [name, mb] : got[i].parts) parts[i][name].push_back(mb);
        }
    }
    std::filesystem::remove_all(dir);
    for (size_t i = 0; i < n; ++i) {
        state.counters[programs[i] + "_s"] = median(seconds[i]);
        state.counters[programs[i] + "_cpu_s"] = median(cpu[i]);
        state.counters[programs[i] + "_peak_MB"] = median(peaks[i]);
        for (const auto& [name, mb] : parts[i]) state.counters[programs[i] + "_" + name + "_MB"] = median(mb);
        if (i > 0) {
            state.counters["ratio_to_" + programs[i]] = median(ratios[i]);
            state.counters["cpu_ratio_to_" + programs[i]] = median(cpu_ratios[i]);
        }
    }
}

const std::string& demo_folder() {
    static const std::string demo = std::string(QUILL_SOURCE_DIR) + "/demo";
    return demo;
}

std::vector<std::string> game_window_args() {
    return {"-window__width", std::to_string(kWidth), "-window_height", std::to_string(kHeight)};
}

// The peers of the first swap: the bare program's clear ("bare"), and its least antialiased
// picture ("bare_aa", at the game's default of 4 samples). QUILL_LAUNCH_BEFORE=<program> adds
// another build of the game ("before", say the parent commit's) to the same run.
const char* before_program() {
    const char* path = std::getenv("QUILL_LAUNCH_BEFORE");
    return path && *path ? path : nullptr;
}

std::vector<std::string> swap_programs() {
    std::vector<std::string> programs = {"game", "bare", "bare_aa"};
    if (before_program())
        programs.push_back("before");
    return programs;
}

Launch launch_to_first_swap(const std::string& program, int n, const std::string& dir, const std::string& home) {
    const std::string report = dir + "/" + program + std::to_string(n) + ".kb";
    // The warm-up start of the same run writes the same report: the watch waits for a new one.
    std::filesystem::remove(report);
    const std::vector<std::string> probe = {std::string("LD_PRELOAD=") + QUILL_FIRST_SWAP_PROBE,
                                            "QUILL_FIRST_SWAP_REPORT=" + report, "QUILL_FIRST_SWAP_EXIT=1"};
    if (program == "bare")
        return run({QUILL_BARE_PROGRAM, std::to_string(kWidth), std::to_string(kHeight)}, dir, home, report, probe,
                   true);
    if (program == "bare_aa")
        return run({QUILL_BARE_PROGRAM, "-samples", "4", std::to_string(kWidth), std::to_string(kHeight)}, dir, home,
                   report, probe, true);
    std::vector<std::string> args = {program == "before" ? before_program() : QUILL_GAME_PROGRAM};
    for (const std::string& a : game_window_args()) args.push_back(a);
    return run(args, demo_folder(), home, report, probe, true);
}

// To the first buffer swap, with the peak memory read at that swap; every start the first in its
// user folder.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    launch_side_by_side(state, swap_programs(), false, launch_to_first_swap);
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The same, at the second start in the same user folder.
void BM_LaunchToFirstFrameAgain(benchmark::State& state) {
    launch_side_by_side(state, swap_programs(), true, launch_to_first_swap);
}
BENCHMARK(BM_LaunchToFirstFrameAgain)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The same first frame read back and written as a PNG; the peak is the whole run's.
void BM_LaunchToFirstFrameWritten(benchmark::State& state) {
    launch_side_by_side(state, {"game", "bare"}, false,
                        [](const std::string& program, int n, const std::string& dir, const std::string& home) {
        const std::string png = dir + "/" + program + std::to_string(n) + ".png";
        if (program == "bare")
            return run({QUILL_BARE_PROGRAM, std::to_string(kWidth), std::to_string(kHeight), png}, dir, home, png,
                       {}, false);
        std::vector<std::string> args = {QUILL_GAME_PROGRAM, "-screenshot", png, "-screenshot_frame", "1"};
        for (const std::string& a : game_window_args()) args.push_back(a);
        return run(args, demo_folder(), home, png, {}, false);
    });
}
BENCHMARK(BM_LaunchToFirstFrameWritten)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The game on a whole screen: at `when` (its screenshot's moment: "-screenshot_frame" and a count
// of main loop frames after the loading, or "-screenshot_seconds" and the game's own time),
// `extra` its further arguments. The probe's "last" mode reports the peak
// as it was after the frame before the one the game reads back for its screenshot.
Launch peak_on_screen(const std::string& program, int n, const std::string& dir, const std::string& home,
                      const std::vector<std::string>& when, const std::vector<std::string>& extra) {
    const std::string stem = dir + "/" + program + std::to_string(n);
    const std::string report = stem + ".kb", smaps = stem + ".smaps";
    const std::vector<std::string> probe = {std::string("LD_PRELOAD=") + QUILL_FIRST_SWAP_PROBE,
                                            "QUILL_FIRST_SWAP_REPORT=" + report, "QUILL_FIRST_SWAP_AT=last",
                                            "QUILL_FIRST_SWAP_SMAPS=" + smaps};
    const std::string game = program == "before" ? before_program() : QUILL_GAME_PROGRAM;
    std::vector<std::string> args = {game, "-screenshot", stem + ".png"};
    args.insert(args.end(), when.begin(), when.end());
    for (const std::string& a : game_window_args()) args.push_back(a);
    args.insert(args.end(), extra.begin(), extra.end());
    Launch got = run(args, demo_folder(), home, report, probe, true);
    if (got.seconds < 0)
        return got;
    got.parts = resident_parts(smaps, std::filesystem::canonical(game).string());
    std::ifstream in(report);
    double peak_kb = 0, in_use_kb = 0, system_kb = 0;
    if (in >> peak_kb >> in_use_kb >> system_kb) {
        got.parts["malloc_in_use"] = in_use_kb * 1024.0 / 1e6;
        got.parts["malloc_held"] = system_kb * 1024.0 / 1e6;
    }
    return got;
}

std::vector<std::string> game_programs() {
    std::vector<std::string> programs = {"game"};
    if (before_program())
        programs.push_back("before");
    return programs;
}

// The intro, which plays before the title menu at every start, two seconds of the game's time
// into it (a count of frames would not do: on a quiet machine the 60th frame is already the
// title menu's, under load still the intro's).
void BM_PeakMemoryInIntro(benchmark::State& state) {
    launch_side_by_side(state, game_programs(), false,
                        [](const std::string& program, int n, const std::string& dir, const std::string& home) {
        return peak_on_screen(program, n, dir, home, {"-screenshot_seconds", "2"}, {});
    });
}
BENCHMARK(BM_PeakMemoryInIntro)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The title menu's peak, six seconds of the game's time into a start: the intro has led to the
// menu (four seconds in) and its masked star fields, fireflies and buttons are drawn. Counted in
// the game's time: how many frames the intro takes depends on how fast they are drawn.
void BM_PeakMemoryAtTitle(benchmark::State& state) {
    launch_side_by_side(state, game_programs(), false,
                        [](const std::string& program, int n, const std::string& dir, const std::string& home) {
        return peak_on_screen(program, n, dir, home, {"-screenshot_seconds", "6"}, {});
    });
}
BENCHMARK(BM_PeakMemoryAtTitle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A battle's peak, at the 120th frame of the developer battle: its board, its cats and its
// post-processing cameras drawn, the fight's banner up.
void BM_PeakMemoryInBattle(benchmark::State& state) {
    launch_side_by_side(state, game_programs(), false,
                        [](const std::string& program, int n, const std::string& dir, const std::string& home) {
        return peak_on_screen(program, n, dir, home, {"-screenshot_frame", "120"}, {"-testscene", "battle"});
    });
}
BENCHMARK(BM_PeakMemoryInBattle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
