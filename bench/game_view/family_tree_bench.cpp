// The family tree of a large pedigree: about 2,000 ancestors over twelve generations, with one
// cat in five sharing a parent with its neighbour (so their children are bred from half-siblings),
// laid out the way the screen does it (gathering, dot, our spacing, rows and lanes), next to dot
// run alone on the same graph with the same settings. The difference is what our own steps add.
#include <benchmark/benchmark.h>

#include <gvc.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/view/cats/FamilyTreeGraph.h"

using namespace brennic::cats;

namespace {

using namespace brennic;

constexpr int64_t kPedigreeCats = 8191;

// Cat i's parents are 2i + 1 and 2i + 2, as in a heap; every fifth cat's second parent is its
// first parent's cousin instead, which makes loops in the ancestry.
std::optional<std::pair<int64_t, int64_t>> heap_parents(int64_t cat) {
    if (cat < 0 || cat >= kPedigreeCats) return std::nullopt;
    const int64_t p1 = 2 * cat + 1;
    int64_t p2 = 2 * cat + 2;
    // The oldest generation are founders: known cats of unknown parents.
    if (p2 >= kPedigreeCats) return std::make_pair(int64_t{-1}, int64_t{-1});
    if (cat % 5 == 0 && p2 + 2 < kPedigreeCats) p2 += 2;
    return std::make_pair(p1, p2);
}

FamilyTreeGraph gathered_tree() {
    FamilyTreeGraph tree;
    tree.display_depth = 13;
    tree.build(FamilyTreeGraph::ParentsOf(heap_parents), 0);
    return tree;
}

void BM_FamilyTreeLayout(benchmark::State& state) {
    size_t nodes = 0;
    for (auto _ : state) {
        FamilyTreeGraph tree = gathered_tree();
        tree.LayoutTree();
        nodes = tree.nodes().size();
        benchmark::DoNotOptimize(tree.nodes().data());
    }
    state.counters["cats"] = static_cast<double>(nodes);
}
BENCHMARK(BM_FamilyTreeLayout)->Unit(benchmark::kMillisecond);

void BM_DotAloneOnTheSameGraph(benchmark::State& state) {
    const FamilyTreeGraph tree = gathered_tree();
    const std::vector<FamilyTreeNode>& nodes = tree.nodes();
    std::vector<std::pair<size_t, size_t>> edges;
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int64_t parent : {nodes[i].parent1, nodes[i].parent2})
            for (size_t j = 0; j < nodes.size(); ++j)
                if (nodes[j].cat_id == parent) edges.emplace_back(i, j);
    const bool big = nodes.size() > 300;
    for (auto _ : state) {
        GVC_t* gvc = gvContext();
        Agraph_t* g = agopen(const_cast<char*>("family"), Agdirected, nullptr);
        const std::pair<int, std::pair<const char*, const char*>> attrs[] = {
            {AGRAPH, {"nodesep", "0.02"}}, {AGRAPH, {"ranksep", "0.02"}}, {AGRAPH, {"mclimit", big ? "0.1" : "1"}},
            {AGRAPH, {"nslimit", big ? "2" : "100"}}, {AGRAPH, {"nslimit1", big ? "2" : "100"}}, {AGNODE, {"shape", "box"}},
            {AGNODE, {"fixedsize", "true"}}, {AGNODE, {"width", "0.5"}}, {AGNODE, {"height", "0.5"}}, {AGNODE, {"label", ""}}};
        for (const auto& [kind, kv] : attrs) agattr(g, kind, const_cast<char*>(kv.first), const_cast<char*>(kv.second));
        std::vector<Agnode_t*> vertex(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) vertex[i] = agnode(g, const_cast<char*>(std::to_string(i).c_str()), 1);
        for (const auto& [from, to] : edges) agedge(g, vertex[from], vertex[to], nullptr, 1);
        gvLayout(gvc, g, "dot");
        benchmark::DoNotOptimize(ND_coord(vertex[0]).x);
        gvFreeLayout(gvc, g);
        agclose(g);
        gvFreeContext(gvc);
    }
    state.counters["cats"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_DotAloneOnTheSameGraph)->Unit(benchmark::kMillisecond);

}  // namespace
