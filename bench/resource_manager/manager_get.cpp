// Cost of a cached ResourceManager::get next to a bare hash-map lookup of the same key.
// Baseline (Release, 8-core AMD EPYC shared with other builds, load average ~25): cached get
// about 80 ns CPU, bare lookup 37 ns, bare lookup with the key built 43 ns. The difference is
// the recursive lock and the reference count of the shared object.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "util/memory/FlatHashMap.h"

namespace {

using namespace brennic;

// One small data tree for the whole program run.
struct DataTree {
    std::filesystem::path root;
    DataTree() {
        root = std::filesystem::temp_directory_path() / ("quill_bench_res_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "data/cats");
        for (int i = 0; i < 64; ++i)
            std::ofstream(root / ("data/cats/cat" + std::to_string(i) + ".txt")) << "cat " << i;
        reset_file_cache();
        resource_layers().add_folder(root.string() + "/");
    }
    ~DataTree() { std::filesystem::remove_all(root); }
};

DataTree& tree() {
    static DataTree t;
    return t;
}

void BM_ResourceManagerCachedGet(benchmark::State& state) {
    tree();
    const std::string name = "data/cats/cat17.txt";
    for (int i = 0; i < 64; ++i)
        ResourceManager::get<TextResource>("data/cats/cat" + std::to_string(i) + ".txt");
    for (auto _ : state) {
        auto r = ResourceManager::get<TextResource>(name);
        benchmark::DoNotOptimize(r.get());
    }
}
BENCHMARK(BM_ResourceManagerCachedGet)->Unit(benchmark::kNanosecond);

void BM_BareMapLookup(benchmark::State& state) {
    FlatHashMap<std::string, std::shared_ptr<int>> map;
    for (int i = 0; i < 64; ++i)
        map["txt_data/cats/cat" + std::to_string(i) + ".txt"] = std::make_shared<int>(i);
    const std::string key = "txt_data/cats/cat17.txt";
    for (auto _ : state) {
        auto it = map.find(key);
        benchmark::DoNotOptimize(it->second.get());
    }
}
BENCHMARK(BM_BareMapLookup)->Unit(benchmark::kNanosecond);

// The same lookup with the key built from tag and name each time, as the manager must.
void BM_BareMapLookupWithKeyBuild(benchmark::State& state) {
    FlatHashMap<std::string, std::shared_ptr<int>> map;
    for (int i = 0; i < 64; ++i)
        map["txt_data/cats/cat" + std::to_string(i) + ".txt"] = std::make_shared<int>(i);
    const std::string name = "data/cats/cat17.txt";
    std::string key;
    for (auto _ : state) {
        key.assign("txt");
        key.push_back('_');
        key.append(name);
        auto it = map.find(key);
        benchmark::DoNotOptimize(it->second.get());
    }
}
BENCHMARK(BM_BareMapLookupWithKeyBuild)->Unit(benchmark::kNanosecond);

}  // namespace
