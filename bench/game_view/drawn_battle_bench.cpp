// A drawn battle in the running game: the developer battle of a demo level with brains on both
// sides ("-testscene battle -testautoplay true"), started by the game's own start-up and drawn by
// its own frame loop at whatever frame rate the machine gives, in a 960 x 540 window with the
// default antialiasing (4 samples). The figures come from the game's frame profiler, read
// once a frame from inside the loop: the frame time (swap to swap), the render time, and the
// fixed steps of the director (the rules, and whatever else the scenes do in their fixed
// update) per step and per frame. The goal is a fixed step under 5 % of a 60 Hz frame.
// The first frames (loading, the first compiles of the battle's shaders) are left out; the run
// ends after a number of measured frames or when the battle is decided, whichever comes first.
// The game runs in a child process (its application object is one per process), which hands
// its figures back through a file.
// Run under Xvfb, pinned to a pair of cores:
//   xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c 4,5 build/bench/bench/bench_game_view \
//     --benchmark_filter=DrawnBattle
// Figures: see bench/game_view/BASELINE.md.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/Startup/FrameProfiler.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/app/QuilApplication.h"
#include "util/diagnostics/LogThreads.h"
#include "util/diagnostics/Logger.h"

namespace {

using namespace brennic;

constexpr int kWarmUpFrames = 60;
// QUILL_DRAWN_FRAMES=<n> measures n frames instead.
int measured_frames() {
    const char* text = std::getenv("QUILL_DRAWN_FRAMES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 400;
}
constexpr double kStepMs = 1000.0 / 60.0;

bool decided(Director& d) {
    Scene* battle = d.GetLiveScene("Battle");
    const auto* level = battle ? static_cast<battlefield::Level*>(battle->first_of_type(battlefield::Level::kTypeId)) : nullptr;
    return level && (level->victory || level->defeat);
}

// Whether one of the team's cats holds the turn. In this battle brains play the team too, and a
// cat's decision weighs all of its spells; in a player's battle the cats wait for the player's
// hand instead, so the steps of the other turns are the ones a player's battle also takes.
bool team_turn(Director& d) {
    Scene* battle = d.GetLiveScene("Battle");
    const auto* turns =
        battle ? static_cast<battlefield::TurnControl*>(battle->first_of_type(battlefield::TurnControl::kTypeId)) : nullptr;
    return turns && turns->current_character && turns->current_character->is_player_cat;
}

// What the child hands back: per measured frame, its frame, render and fixed-step times (ms),
// its fixed steps and the longest of them, and whether a team cat held the turn at either end of
// the frame; then the longest single step.
struct FrameRow {
    double frame_ms = 0, render_ms = 0, fixed_ms = 0;
    int64_t steps = 0;
    double longest_ms = 0;
    bool team = false;
};

// The child: the whole program, sampling the profiler at the start of every loop iteration
// (the event pass), which follows the previous frame's swap.
[[noreturn]] void play(const std::string& level, const std::string& report) {
    Logger::set_unattended(true);
    const std::string demo = std::string(QUILL_SOURCE_DIR) + "/demo";
    if (chdir(demo.c_str()) != 0)
        std::_Exit(90);
    app::QuilApplication& app = app::quil_application();
    std::vector<FrameRow> rows;
    const int wanted = measured_frames();
    rows.reserve(static_cast<size_t>(wanted));
    int64_t seen_frames = -1, last_fixed = 0, last_render = 0, last_frame = 0, last_steps = 0;
    int64_t longest_step = 0;
    bool ended = false, was_decided = false, team_at_start = false;
    app.event_source = [&](PlatformEvent& e) {
        if (ended || app.frames_presented == seen_frames)
            return false;
        seen_frames = app.frames_presented;
        FrameProfiler& p = *app.profiler;
        // The records are totals of the whole run from here on, never folded away.
        p.report_interval = std::numeric_limits<double>::infinity();
        const auto& fixed = p.records[FrameProfiler::FixedUpdate];
        const auto& render = p.records[FrameProfiler::Render];
        const auto& frame = p.records[FrameProfiler::Frame];
        const double to_ms = 1000.0 / static_cast<double>(p.frequency);
        // The record's maximum is set back every frame, so it holds the longest step of the
        // frame just ended.
        const int64_t steps_of_frame = app.fixed_steps - last_steps;
        const bool team_at_end = team_turn(app.director);
        if (seen_frames > kWarmUpFrames) {
            rows.push_back({static_cast<double>(frame.total - last_frame) * to_ms,
                            static_cast<double>(render.total - last_render) * to_ms,
                            static_cast<double>(fixed.total - last_fixed) * to_ms, steps_of_frame,
                            steps_of_frame > 0 ? static_cast<double>(fixed.max) * to_ms : 0.0,
                            team_at_start || team_at_end});
            if (steps_of_frame > 0)
                longest_step = std::max(longest_step, fixed.max);
        }
        p.records[FrameProfiler::FixedUpdate].max = 0;
        team_at_start = team_at_end;
        last_fixed = fixed.total, last_render = render.total, last_frame = frame.total, last_steps = app.fixed_steps;
        was_decided = decided(app.director);
        if (static_cast<int>(rows.size()) >= wanted || was_decided) {
            ended = true;
            std::ofstream out(report);
            for (const FrameRow& r : rows)
                out << r.frame_ms << " " << r.render_ms << " " << r.fixed_ms << " " << r.steps << " " << r.longest_ms << " "
                    << r.team << "\n";
            out << "longest " << static_cast<double>(longest_step) * to_ms << "\ndecided " << was_decided << "\n";
            out.close();
            e = PlatformEvent{};
            e.type = PlatformEventType::WindowCloseRequested;
            return true;
        }
        return false;
    };
    // A window of a quarter of full HD: llvmpipe's drawing of a full-HD 4x frame on two cores
    // (about 0.4 s) would let the battle take one step a frame, and take minutes to get anywhere.
    std::vector<std::string> args = {"Quillmoor", "-screen_mode", "windowed", "-window__width", "960",
                                     "-window_height", "540", "-testscene", "battle", "-testseed", "7",
                                     "-testlevel", level, "-testautoplay", "true"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    const int code = app.appmain(static_cast<int>(argv.size()), argv.data());
    log_threads().stop();
    std::_Exit(code);
}

double percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_DrawnBattle(benchmark::State& state, const std::string& level) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    char pattern[] = "/tmp/quill_drawn_battle_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string report = dir + "/frames.txt";
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            for (const char* key : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                setenv(key, dir.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            play(level, report);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not end well");
            break;
        }
    }
    std::ifstream in(report);
    std::vector<double> frame, render, fixed_per_frame, step, frame_longest, other_longest;
    double fixed_total = 0, frame_total = 0, longest = 0;
    int64_t steps = 0;
    bool was_decided = false;
    for (std::string word; in >> word;) {
        if (word == "longest") {
            in >> longest;
            continue;
        }
        if (word == "decided") {
            in >> was_decided;
            continue;
        }
        FrameRow r;
        r.frame_ms = std::stod(word);
        in >> r.render_ms >> r.fixed_ms >> r.steps >> r.longest_ms >> r.team;
        frame.push_back(r.frame_ms);
        render.push_back(r.render_ms);
        fixed_per_frame.push_back(r.fixed_ms);
        if (r.steps > 0) {
            step.push_back(r.fixed_ms / static_cast<double>(r.steps));
            frame_longest.push_back(r.longest_ms);
            if (!r.team)
                other_longest.push_back(r.longest_ms);
        }
        fixed_total += r.fixed_ms;
        frame_total += r.frame_ms;
        steps += r.steps;
    }
    std::filesystem::remove_all(dir);
    if (frame.empty()) {
        state.SkipWithError("no frame measured");
        return;
    }
    const double mean_step = steps > 0 ? fixed_total / static_cast<double>(steps) : 0.0;
    state.counters["frames"] = static_cast<double>(frame.size());
    state.counters["decided"] = was_decided ? 1 : 0;
    state.counters["frame_ms_median"] = percentile(frame, 0.5);
    state.counters["frame_ms_p95"] = percentile(frame, 0.95);
    state.counters["render_ms_median"] = percentile(render, 0.5);
    state.counters["fixed_steps"] = static_cast<double>(steps);
    state.counters["step_ms_mean"] = mean_step;
    // Over the frames that took a step: the 99th percentile of a frame's mean step (its fixed time
    // over its steps), and of a frame's longest step, which a frame of many steps does not
    // spread over the others.
    state.counters["step_ms_p99"] = percentile(step, 0.99);
    state.counters["frame_longest_step_ms_p99"] = percentile(frame_longest, 0.99);
    state.counters["step_ms_longest"] = longest;
    // The same over the frames in which no team cat held the turn (the enemies' turns, the rounds'
    // ends): what a player's battle, whose cats the player moves, asks of a step.
    state.counters["other_turn_frames"] = static_cast<double>(other_longest.size());
    state.counters["other_turn_longest_step_ms_p99"] = percentile(other_longest, 0.99);
    state.counters["other_turn_step_ms_longest"] =
        other_longest.empty() ? 0.0 : *std::max_element(other_longest.begin(), other_longest.end());
    // The goal's measure: a fixed step against a 60 Hz frame.
    state.counters["step_pct_of_60Hz"] = 100.0 * mean_step / kStepMs;
    state.counters["step_p99_pct_of_60Hz"] = 100.0 * percentile(step, 0.99) / kStepMs;
    state.counters["frame_longest_step_p99_pct_of_60Hz"] = 100.0 * percentile(frame_longest, 0.99) / kStepMs;
    state.counters["other_turn_longest_step_p99_pct_of_60Hz"] = 100.0 * percentile(other_longest, 0.99) / kStepMs;
    // And the rules' share of the frames this machine drew.
    state.counters["fixed_pct_of_frame"] = frame_total > 0 ? 100.0 * fixed_total / frame_total : 0.0;
}

BENCHMARK_CAPTURE(BM_DrawnBattle, alley, std::string("alley"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DrawnBattle, foundry, std::string("foundry"))->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
