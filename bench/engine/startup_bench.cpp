// The application shell: the main loop's own cost per fixed step with an empty scene (against
// the 16.7 ms budget of a 60 Hz step), and the time from nothing to the first presented frame of
// a real window (Xvfb with Mesa when there is no display of the machine's own).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/Startup/ApplicationBase.h"
#include "platform/Platform.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

class BenchApp : public ApplicationBase {
public:
    BenchApp() {
        Logger::set_error_suppression(true, true);
        char pattern[] = "/tmp/quill_bench_XXXXXX";
        dir = mkdtemp(pattern);
        settings.folder = dir + "/";
    }
    ~BenchApp() override {
        release_graphics();
        destroy_gl_context(gl_context);
        destroy_window(window);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

// Simulated time: every frame is exactly one step long, so each iteration runs one fixed step,
// one render pass and the frame end of an empty director.
void BM_LoopPerFixedStep(benchmark::State& state) {
    BenchApp app;
    int64_t now = 1;
    app.counter_frequency = 1000000;
    app.counter = [&now] { return now; };
    app.event_source = [&now](PlatformEvent&) {
        now += 16666;
        return false;
    };
    app.frame_timing.reset(60.0, 1000000);
    app.init_timing();
    app.loop_iteration();
    const int64_t steps0 = app.fixed_steps;
    for (auto _ : state)
        app.loop_iteration();
    state.counters["steps_per_iteration"] = double(app.fixed_steps - steps0) / double(state.iterations());
}
BENCHMARK(BM_LoopPerFixedStep);

// Window, GL context, graphics set-up and the first frame, presented.
void BM_WindowToFirstPresentedFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    platform_init();
    for (auto _ : state) {
        BenchApp app;
        app.settings.overrides = {{"screen_mode", "windowed"}, {"window__width", "1280"}, {"window_height", "720"}};
        app.initWindow();
        app.initGraphics();
        app.init_timing();
        app.FrameBegin();
        app.FrameEnd();
    }
}
BENCHMARK(BM_WindowToFirstPresentedFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace brennic
