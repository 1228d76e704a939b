// Entering a node of the alley's map: the party stands on the gate, the first fight's node is
// clicked, the marker walks there and the node's transition runs to the battle scene's first
// step, through the game's own view (the director's map scene, the transition scene, the battle
// set-up), headless. Counted is the wall time of the director's steps from the one in which the
// party arrives to the battle's first step; the transition's own length (its delay and clip, game
// time) is the clip's and is not counted. The slowest of those steps is the hitch a player sees.
// Goal: under 250 ms.
//
// Run: build with -DQUILL_BENCH=ON (Release), then
//   build/rel/bench/bench_game_view --benchmark_filter=MapNodeEntry
// Figures: bench/game_view/BASELINE.md.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/menus/Menus.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLayers.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/support/AlleyOnTheView.h"
#include "tests/game/support/DemoArtShell.h"

namespace {

using namespace brennic;
using Clock = std::chrono::steady_clock;

std::vector<swf::SWF*> demo_art() {
    std::vector<swf::SWF*> files;
    for (const char* name : {"swfs/map.swf", "swfs/ui.swf", "swfs/menus.swf", "swfs/cats.swf", "swfs/combat.swf",
                             "swfs/battleui.swf", "swfs/creatures.swf"})
        files.push_back(&art_shell::undrawn_demo_swf(name));
    return files;
}

void MapNodeEntry(benchmark::State& state) {
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    const std::string saves = (std::filesystem::temp_directory_path() / "quill_map_node_entry").string();
    double worst_step = 0.0;
    int32_t steps = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(saves);
        std::filesystem::create_directories(saves);
        art_shell::SymbolShell shell(demo_art);
        test::AlleyOnTheView run(shell, saves, 7);
        Director& engine = run.engine;
        director::QuilDirector* d = run.campaign;
        map::MapScreen* screen = map::live_map_screen(*d);
        if (screen == nullptr || !screen->refusal.empty()) {
            state.SkipWithError("the alley's map was not made");
            break;
        }
        // The shell's own order of a step: the fixed update, then the unlocked one.
        FixedStepper stepper(engine);
        screen->click_node(screen->chapter->FindNode("fight_a", 0));
        for (int i = 0; i < 600 && !screen->entering_node; ++i) stepper.step();
        // From the arrival: each step until the battle has stepped once.
        double counted = 0.0;
        int32_t n = 0;
        bool battle_stepped = false;
        for (int i = 0; i < 600 && !battle_stepped; ++i) {
            // The step after the one that made the battle's scene is the battle's first.
            battle_stepped = engine.GetLiveScene("Battle") != nullptr;
            const auto t0 = Clock::now();
            stepper.step();
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            counted += s;
            worst_step = std::max(worst_step, s);
            ++n;
        }
        if (engine.GetLiveScene("Battle") == nullptr) {
            state.SkipWithError("no battle was entered");
            break;
        }
        state.SetIterationTime(counted);
        steps = n;
    }
    state.counters["steps"] = double(steps);
    state.counters["slowest_step_ms"] = worst_step * 1000.0;
    std::filesystem::remove_all(saves);
    ResourceManager::clear();
    reset_file_cache();
}

BENCHMARK(MapNodeEntry)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
