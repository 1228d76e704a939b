// Start-up loading of SWF files on a real window (Xvfb with Mesa when there is no display):
// from the start of loading to the first loader frame presented and to the end of loading, for
// the demo's list and for 50 copies of each of its game files, parsed on 1, 2 and all cores.
// The window and graphics are set up outside the measured part.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/Startup/ApplicationBase.h"
#include "platform/Platform.h"
#include "rendering/MondoBuffer.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(QUILL_SOURCE_DIR) / "demo";

// A data folder with the demo's shaders and loader and `copies` copies of each game file.
fs::path make_data(int copies) {
    char pattern[] = "/tmp/quill_swfbench_XXXXXX";
    const fs::path root = mkdtemp(pattern);
    fs::create_directories(root / "swfs");
    fs::copy(kDemo / "shaders", root / "shaders", fs::copy_options::recursive);
    fs::copy_file(kDemo / "swfs" / "loader.swf", root / "swfs" / "loader.swf");
    std::ofstream list(root / "swfs" / "swflist.ruk");
    list << "loader loader.swf\ngame [";
    for (const char* name : {"ui", "extras"}) {
        for (int i = 0; i < copies; ++i) {
            const std::string file = std::string(name) + (copies > 1 ? std::to_string(i) : "") + ".swf";
            fs::copy_file(kDemo / "swfs" / (std::string(name) + ".swf"), root / "swfs" / file);
            list << " " << file;
        }
    }
    list << " ]\n";
    return root;
}

class BenchApp : public ApplicationBase {
public:
    explicit BenchApp(const fs::path& data) {
        Logger::set_error_suppression(true, true);
        char pattern[] = "/tmp/quill_bench_XXXXXX";
        dir = mkdtemp(pattern);
        settings.folder = dir + "/";
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({data.string() + "/"});
        settings.overrides = {{"screen_mode", "windowed"}, {"window__width", "1280"}, {"window_height", "720"}};
        install_swf_drawing();
        read_swf_list();
        initWindow();
        initGraphics();
        init_timing();
    }
    ~BenchApp() override {
        release_swfs();
        release_graphics();
        destroy_gl_context(gl_context);
        destroy_window(window);
        ResourceManager::clear();
        fs::remove_all(dir);
    }
    std::string dir;
};

// range(0): copies of each game file; range(1): parse threads (0: one per hardware thread).
void BM_StartUpLoading(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    platform_init();
    const fs::path data = make_data(static_cast<int>(state.range(0)));
    double first_frame_ms = 0.0, total_ms = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            BenchApp app(data);
            app.swf_parse_threads = static_cast<unsigned>(state.range(1));
            state.ResumeTiming();
            const int64_t start = app.counter();
            app.load_start_up_swfs();
            const double to_ms = 1000.0 / static_cast<double>(performance_frequency());
            first_frame_ms += static_cast<double>(app.first_loading_frame_counter - start) * to_ms;
            total_ms += static_cast<double>(app.loading_done_counter - start) * to_ms;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["first_loader_frame_ms"] = first_frame_ms / static_cast<double>(state.iterations());
    state.counters["end_of_loading_ms"] = total_ms / static_cast<double>(state.iterations());
    state.counters["threads"] = static_cast<double>(
        state.range(1) == 0 ? std::thread::hardware_concurrency() : static_cast<unsigned>(state.range(1)));
    fs::remove_all(data);
}
BENCHMARK(BM_StartUpLoading)
    ->Args({1, 0})
    ->Args({50, 1})
    ->Args({50, 2})
    ->Args({50, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace brennic
