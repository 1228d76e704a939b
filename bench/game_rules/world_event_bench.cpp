// A world event's outcomes on the demo's events and content, from the player's choice to the
// result text (goal: under 1 ms): the roll without the wheel and the result's step (the outcome
// run, its texts gathered and their tokens replaced), with a campaign director on a slot of this
// process's own. The event's reading and its action choice come before the choice and stay
// outside the timer, as does a fresh party for every event (the outcomes hurt, age and kill).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/WorldEventRun.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A campaign on the demo's content, its save in a folder of this process's own (two bench
// processes side by side must not share it), gone when the program ends.
struct Campaign {
    std::string folder =
        (std::filesystem::temp_directory_path() / ("quill_event_bench." + std::to_string(getpid()))).string() + "/";
    Director engine;
    std::optional<DirectorWorkScope> scope;
    director::QuilDirector* director = nullptr;
    // The demo's events, each with the file it came from.
    std::vector<std::pair<const RukObject*, std::string>> events;
    std::vector<RukObject> files;

    Campaign() {
        std::filesystem::create_directories(folder);
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        director::set_saves_user_folder(engine.context, folder);
        content::ContentErrors errors;
        std::shared_ptr<cats::CatContent> content = cats::CatContent::load(errors);
        cats::set_cat_content(content);
        auto database = std::make_shared<ContentDatabase>();
        database->put<cats::CatContent>("cats", content);
        engine.context.use_content(database);
        engine.seed_random(7);
        scope.emplace(engine.random, engine.visual_random, &engine.context);
        director = engine.shared_scene->AddComponent<director::QuilDirector>(engine.shared_scene->create_entity(),
                                                                             std::string("bench00.sav"));
        // Every text table of the demo, as the game holds them.
        for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILL_SOURCE_DIR) + "/demo/data/text")) {
            if (entry.path().extension() != ".csv") continue;
            CsvTable text;
            parse_csv(text, read_text(entry.path().string()));
            strings_database().load_table(text, entry.path().filename().string());
        }
        strings_database().set_language("en");
        const std::vector<std::string> names = {"data/events/outcome_events.ruk", "data/events/alley_events.ruk"};
        files.reserve(names.size());
        for (const std::string& name : names) {
            files.push_back(RukObject::load_from_text(read_text(std::string(QUILL_SOURCE_DIR) + "/demo/" + name)));
            for (const RukObject& event : files.back().children) events.emplace_back(&event, name);
        }
    }
    ~Campaign() {
        engine.destroy_all();
        scope.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A party of four grown cats; the first is the subject.
    cats::CatData* fresh_party() {
        director->party.clear();
        cats::CatData* subject = nullptr;
        for (int i = 0; i < 4; ++i) {
            cats::CatData* cat = director->cat_database->CreateCat(i % 2);
            cat->birth_day = director->current_day - 10;
            director->party.push_back(cat->id);
            if (!subject) subject = cat;
        }
        cats::set_cat_text_replacements(*subject, "");
        return subject;
    }
};

void BM_WorldEventChoiceToResultText(benchmark::State& state) {
    Campaign campaign;
    if (campaign.events.empty()) {
        state.SkipWithError("the demo's event files hold no events");
        return;
    }
    Random& r = campaign.engine.random;
    size_t turn = 0;
    int64_t text_units = 0, empty_results = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto& [event, file] = campaign.events[turn % campaign.events.size()];
        cats::CatData* subject = campaign.fresh_party();
        events::WorldEventRun run;
        run.context.director = campaign.director;
        run.context.subject = subject;
        run.context.event_file = file;
        run.context.event_name = event->name;
        run.read(event->name, *event, subject, r);
        const cats::CatStats stats = subject->GetStats();
        int32_t coins = 100;
        const std::vector<events::ChoiceButton> shown = run.action_choice(stats, coins, false, r);
        if (shown.empty()) {
            state.ResumeTiming();
            ++turn;
            continue;
        }
        // Every shown option in turn, over the rounds of events.
        run.chosen_option = static_cast<int32_t>(shown[(turn / campaign.events.size()) % shown.size()].option);
        state.ResumeTiming();
        run.roll_without_wheel(subject->GetStats(), coins, false, r);
        const std::u16string headline = run.setup_result(coins);
        benchmark::DoNotOptimize(headline.data());
        state.PauseTiming();
        text_units += static_cast<int64_t>(run.context.result_text.size());
        empty_results += run.context.result_text.empty();
        ++turn;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["events"] = static_cast<double>(campaign.events.size());
    state.counters["result_text_units"] =
        benchmark::Counter(static_cast<double>(text_units), benchmark::Counter::kAvgIterations);
    state.counters["empty_results"] = benchmark::Counter(static_cast<double>(empty_results), benchmark::Counter::kAvgIterations);
}
// A fixed count: each event makes a party of four in the cat database, which keeps them.
BENCHMARK(BM_WorldEventChoiceToResultText)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace brennic
