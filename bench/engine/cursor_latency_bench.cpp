// Cursor latency: the time from a pointer motion to the first frame that shows the cursor
// there, for the plain drawn cursor (position taken when the frame end records the draw) and the
// latched cursor (position the GPU finds in the sampling thread's ring when it runs the draw),
// on a real window (Xvfb with Mesa's llvmpipe when there is no display of the machine's own).
//
// Each frame spends 8 ms of game work, records the cursor draw, spends 6 ms more before the GPU
// runs it (the read-back forces that), then swaps. A thread moves the pointer one pixel at
// random times (exponential gaps of 3 ms on average, fixed seed); a motion's latency runs from
// the move to the read-back of the first frame whose cursor is at or past it.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench/bench_engine --benchmark_filter=Cursor
//
// Baseline (Release, GCC 12, llvmpipe under Xvfb, 8-core AMD EPYC at load average 16), two runs
// of 240 frames, about 300 moves each: plain mean 17.6 / 18.5 ms, p99 38 / 45 ms; latched mean
// 20.7 / 16.3 ms, p99 48 / 28 ms; both paths at most one frame late (max_frames_late 1). On this
// software driver the two do not differ beyond the noise of the loaded machine.
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "engine/Startup/ApplicationBase.h"
#include "engine/Startup/CursorState.h"
#include "platform/Platform.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 240;
constexpr int kStartX = 20;
constexpr auto kWork = std::chrono::milliseconds(8);
constexpr auto kTail = std::chrono::milliseconds(6);

void spin_for(Clock::duration d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
    }
}

class LatencyApp : public ApplicationBase {
public:
    LatencyApp() {
        Logger::set_error_suppression(true, true);
        char pattern[] = "/tmp/quill_cursor_bench_XXXXXX";
        dir = mkdtemp(pattern);
        settings.folder = dir + "/";
        settings.overrides = {{"screen_mode", "windowed"}, {"window__width", "320"}, {"window_height", "180"},
                              {"antialias", "0"}, {"vsync", "false"}};
        ResourceManager::clear();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        clear_color[0] = clear_color[1] = clear_color[2] = 0.0f;
        clear_color[3] = 1.0f;
        cursor->pointer_source = [this](int32_t& x, int32_t& y) {
            x = origin_x + kStartX + moves.load(std::memory_order_acquire);
            y = origin_y + 90;
            return true;
        };
    }
    ~LatencyApp() override {
        cursor->release_gl();
        release_graphics();
        destroy_gl_context(gl_context);
        destroy_window(window);
        ResourceManager::clear();
        resource_layers().set_folders({});
        std::filesystem::remove_all(dir);
    }

    // The leftmost column of the cursor art in the window's back buffer, or -1.
    int drawn_left_edge() {
        std::vector<uint8_t> rgba(size_t(320) * 180 * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 320, 180, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int left = -1;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * 320 + size_t(x)) * 4];
                if ((p[0] | p[1] | p[2]) != 0 && (left < 0 || x < left))
                    left = x;
            }
        return left;
    }

    // One frame as the main loop runs it, with the draw's recording and its execution apart.
    int frame(Clock::time_point& executed) {
        spin_for(kWork);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 320, 180);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        cursor->draw();
        spin_for(kTail);
        const int left = drawn_left_edge();
        executed = Clock::now();
        swap_window(window);
        return left;
    }

    std::string dir;
    int origin_x = 0, origin_y = 0;
    std::atomic<int> moves{0};
};

void run_latency(benchmark::State& state, bool latched) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    platform_init();
    for (auto _ : state) {
        LatencyApp app;
        app.initWindow();
        app.initGraphics();
        window_position(app.window, app.origin_x, app.origin_y);
        app.cursor->cursor_scale = 1.0 / (app.render_target_size().width * 0.00029296875000000004);
        if (!latched)
            app.cursor->latched_supported = [] { return false; };
        set_cursor_mode(*app.cursor, kCursorGpu);
        if ((app.cursor->current_mode() == kCursorLatched) != latched) {
            state.SkipWithError("the latched cursor is not available on this driver");
            return;
        }
        // Where the art's left edge lies relative to the pointer.
        Clock::time_point t;
        const int offset = app.frame(t) - kStartX;

        std::vector<Clock::time_point> moved_at;
        moved_at.reserve(4096);
        std::atomic<bool> stop{false};
        std::thread mover([&] {
            std::mt19937 rng(42);
            std::exponential_distribution<double> gap(1.0 / 3.0);  // milliseconds
            while (!stop.load() && moved_at.size() < 4000) {
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(gap(rng)));
                moved_at.push_back(Clock::now());
                app.moves.fetch_add(1, std::memory_order_release);
            }
        });
        std::vector<std::pair<int, Clock::time_point>> shown;  // moves visible, when
        for (int f = 0; f < kFrames; ++f) {
            const int left = app.frame(t);
            shown.emplace_back(left - offset - kStartX, t);
        }
        stop = true;
        mover.join();

        std::vector<double> latencies_ms;
        std::vector<int> frames_behind;
        size_t frame = 0;
        for (size_t m = 0; m < moved_at.size(); ++m) {
            while (frame < shown.size() && (shown[frame].first < int(m + 1) || shown[frame].second < moved_at[m]))
                ++frame;
            if (frame == shown.size())
                break;
            latencies_ms.push_back(std::chrono::duration<double, std::milli>(shown[frame].second - moved_at[m]).count());
            // Frame ends between the move and the frame that shows it.
            size_t first_after = 0;
            while (first_after < shown.size() && shown[first_after].second < moved_at[m])
                ++first_after;
            frames_behind.push_back(int(frame - first_after));
        }
        std::sort(latencies_ms.begin(), latencies_ms.end());
        const auto pct = [&](double p) { return latencies_ms[size_t(p * double(latencies_ms.size() - 1))]; };
        double sum = 0.0;
        for (double v : latencies_ms)
            sum += v;
        state.counters["moves"] = double(latencies_ms.size());
        state.counters["mean_ms"] = sum / double(latencies_ms.size());
        state.counters["p50_ms"] = pct(0.5);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["max_ms"] = latencies_ms.back();
        state.counters["max_frames_late"] = double(*std::max_element(frames_behind.begin(), frames_behind.end()));
    }
}

void BM_CursorLatencyPlain(benchmark::State& state) { run_latency(state, false); }
void BM_CursorLatencyLatched(benchmark::State& state) { run_latency(state, true); }
BENCHMARK(BM_CursorLatencyPlain)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CursorLatencyLatched)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace brennic
