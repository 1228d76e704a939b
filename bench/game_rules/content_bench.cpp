// The content database: loading the demo's data, and a generated data set ten times its size,
// next to reading the same ruk files alone; and a definition looked up by name next to a plain
// hash map of the same names. Figures: bench/game_rules/BASELINE.md.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ContentLoading.h"
#include "game/rules/content/GameContent.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Fnv1a.h"
#include "util/ruk/RukObject.h"

using namespace brennic::cats;
using namespace brennic::content;

namespace brennic {
namespace {

namespace fs = std::filesystem;

std::string demo_root() { return std::string(QUILL_SOURCE_DIR) + "/demo/"; }

// A folder of this process's own, removed when the process ends: runs side by side or one after
// another must neither share it nor leave it behind.
struct GeneratedFolder {
    std::string root;
    ~GeneratedFolder() {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
};

// The demo's data with every folder file written ten times, each copy's definitions (and the
// variants among them) renamed with the copy's number: ten times the definitions to combine.
const std::string& generated_root() {
    static const GeneratedFolder folder{[] {
        const fs::path out_root = fs::temp_directory_path() / ("quill_content_bench_" + std::to_string(::getpid()));
        fs::remove_all(out_root);
        const fs::path data = fs::path(demo_root()) / "data";
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            if (!entry.is_regular_file()) continue;
            const fs::path relative = fs::relative(entry.path(), data);
            // Definitions by name are copied ten times; the mutation frames, maps, pools and the
            // single files once.
            const std::string folder = relative.parent_path().string();
            const bool in_folder = relative.has_parent_path() && relative.extension() == ".ruk" &&
                                   folder != "mutations" && folder != "item_pools" && folder != "maps" &&
                                   folder != "text" && folder != "ai_presets";
            fs::create_directories(out_root / "data" / relative.parent_path());
            if (!in_folder) {
                fs::copy_file(entry.path(), out_root / "data" / relative);
                continue;
            }
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            RukObject root = RukObject::load_from_text(text);
            for (int copy = 0; copy < 10; ++copy) {
                RukObject renamed = root;
                if (copy > 0) {
                    for (RukObject& d : renamed.children) {
                        d.name += "_" + std::to_string(copy);
                        RukObject& base = d.child_ref("variant_of");
                        if (&base != &RukObject::shared_null_ref && base.type == RukObject::Type::String)
                            base.string_value += "_" + std::to_string(copy);
                    }
                    renamed.reindex();
                }
                const fs::path target = out_root / "data" / relative.parent_path() /
                                        (relative.stem().string() + "_" + std::to_string(copy) + ".ruk");
                std::string out;
                for (const RukObject& d : renamed.children)
                    out += RukObject::quote_if_needed(d.name) + " " + d.write("  ", "\n", "") + "\n";
                std::ofstream(target) << out;
            }
        }
        // The voices the cat generation names.
        fs::create_directories(out_root / "audio");
        fs::copy(fs::path(demo_root()) / "audio/voices", out_root / "audio/voices", fs::copy_options::recursive);
        return out_root.string() + "/";
    }()};
    return folder.root;
}

void use_root(const std::string& root) {
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({root});
}

// Every ruk file the content load reads, read and parsed once each, with nothing combined.
size_t read_ruk_files_alone() {
    size_t nodes = 0;
    std::vector<std::string> files;
    for (const char* folder : {"data/classes", "data/ability_templates", "data/abilities", "data/passives", "data/items",
                               "data/mutations", "data/characters", "data/events", "data/shops", "data/maps",
                               "data/item_pools", "audio/voices"})
        for (const std::string& f : list_resource_files(folder, ".ruk", true)) files.push_back(f);
    for (const std::string& f : required_content_files()) files.push_back(f);
    files.push_back("data/injuries.ruk");
    files.push_back("data/special_strays.ruk");
    for (const std::string& path : files)
        if (auto r = ResourceManager::get<RukResource>(path)) nodes += r->object.children.size();
    return nodes;
}

// Each run reads the files from disk again: nothing is left in the resource caches.
void BM_LoadContent(benchmark::State& state, bool generated) {
    const std::string root = generated ? generated_root() : demo_root();
    for (auto _ : state) {
        state.PauseTiming();
        use_root(root);
        state.ResumeTiming();
        ContentErrors errors;
        std::shared_ptr<ContentDatabase> database = load_game_content(errors);
        state.PauseTiming();
        state.counters["definitions"] = database->get<CatContent>()->ability_definitions.child_count() +
                                        database->get<CatContent>()->items.child_count();
        state.counters["messages"] = static_cast<double>(errors.messages().size());
        database.reset();
        state.ResumeTiming();
    }
}

void BM_ReadRukAlone(benchmark::State& state, bool generated) {
    const std::string root = generated ? generated_root() : demo_root();
    for (auto _ : state) {
        state.PauseTiming();
        use_root(root);
        state.ResumeTiming();
        state.counters["top_level_nodes"] = static_cast<double>(read_ruk_files_alone());
    }
}

BENCHMARK_CAPTURE(BM_LoadContent, demo, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadRukAlone, demo, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadContent, generated_10x, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadRukAlone, generated_10x, true)->Unit(benchmark::kMillisecond);

// The names of the generated set's abilities, looked up in turn.
struct Lookups {
    std::shared_ptr<ContentDatabase> database;
    std::vector<std::string> names;
    std::unordered_map<std::string, const RukObject*> plain;
    // The same map hashing its keys as the database's index must, with FNV-1a 64: what is left
    // between the two is the database's own look-up, not the choice of hash.
    struct Fnv {
        size_t operator()(const std::string& key) const { return static_cast<size_t>(fnv1a64(key)); }
    };
    std::unordered_map<std::string, const RukObject*, Fnv> plain_fnv;
};

const Lookups& lookups() {
    static const Lookups l = [] {
        Lookups out;
        use_root(generated_root());
        ContentErrors errors;
        out.database = load_game_content(errors);
        const RukObject& abilities = out.database->get<CatContent>()->ability_definitions;
        for (const RukObject& a : abilities.children) {
            out.names.push_back(a.name);
            out.plain[a.name] = &a;
            out.plain_fnv[a.name] = &a;
        }
        return out;
    }();
    return l;
}

void BM_LookupByName(benchmark::State& state) {
    const Lookups& l = lookups();
    const RukObject& abilities = l.database->get<CatContent>()->ability_definitions;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&abilities.child(l.names[i]));
        if (++i == l.names.size()) i = 0;
    }
}

void BM_PlainHashMapLookup(benchmark::State& state) {
    const Lookups& l = lookups();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.plain.find(l.names[i]));
        if (++i == l.names.size()) i = 0;
    }
}

void BM_PlainHashMapLookupFnv(benchmark::State& state) {
    const Lookups& l = lookups();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.plain_fnv.find(l.names[i]));
        if (++i == l.names.size()) i = 0;
    }
}

BENCHMARK(BM_LookupByName);
BENCHMARK(BM_PlainHashMapLookup);
BENCHMARK(BM_PlainHashMapLookupFnv);

}  // namespace
}  // namespace brennic
