// The graph behind the family tree screen: which cats of a pedigree become nodes (the shown cat
// and its ancestors up to a depth, with partners completed so that every node has two shown
// parents or none) and where they go: rows from a layered layout by Graphviz's dot, then our own
// horizontal spacing, row heights and the lanes in which each child's parent connectors run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include "game/view/cats/Uses.h"

namespace brennic {
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::cats {

class Pedigree;

struct FamilyTreeNode {
    int64_t cat_id = 0;
    // After gathering parent1 is the smaller id; after the layout it is the parent further left.
    int64_t parent1 = -1;
    int64_t parent2 = -1;
    int32_t layer = 0;
    double x = 0, y = 0;
    // From the node's row to the horizontal run of its parent connectors.
    double lane_offset = 0;
    double span_min = 0, span_max = 0;
    int64_t right_neighbour = -1;
    int32_t cluster_tracks = 0;
    int32_t track = 0;
    Transform* portrait_transform = nullptr;
    Renderer* portrait = nullptr;
    std::string gender_label;
    std::u16string name_text;
    uint64_t rng_state[4] = {0, 0, 0, 0};
};

class FamilyTreeGraph {
public:
    int32_t display_depth = 5;
    int32_t max_layer = 0;
    std::vector<int64_t> cat_ids;
    // Messages about damaged records met while building (a cat that is its own ancestor).
    std::vector<std::string> warnings;

    // Gathers the shown cat and its ancestors, completes parent pairs, breaks ancestry loops and
    // fills cat_ids in node order.
    // The two parents (-1 unknown) a cat's pedigree entry names, or nothing without an entry.
    using ParentsOf = std::function<std::optional<std::pair<int64_t, int64_t>>(int64_t cat_id)>;
    void build(const Pedigree& pedigree, int64_t cat_id);
    void build(const ParentsOf& parents_of, int64_t cat_id);
    void GatherAncestors(const ParentsOf& parents_of, int64_t cat_id, int32_t depth);
    void CompleteParentPairs();
    // A damaged save can make a cat its own ancestor; such a link is dropped with a warning so
    // that every remaining link goes from a child to a parent in a higher row.
    void BreakAncestryLoops();
    void LayoutTree();
    void SpaceLayers();
    void AssignRowsAndLanes();

    // Nodes in the order they were added, which is the order every walk over them takes.
    std::vector<FamilyTreeNode>& nodes() { return nodes_; }
    const std::vector<FamilyTreeNode>& nodes() const { return nodes_; }
    FamilyTreeNode* find(int64_t cat_id);
    const FamilyTreeNode* find(int64_t cat_id) const;
    bool has(int64_t cat_id) const { return index_.count(cat_id) != 0; }

private:
    FamilyTreeNode& add(int64_t cat_id, int64_t parent1, int64_t parent2);
    // Runs dot on the child-to-parent graph and reads back rows and first x positions.
    void run_dot();

    std::vector<FamilyTreeNode> nodes_;
    std::unordered_map<int64_t, size_t> index_;
    // The shallowest depth each node was walked from: a walk from a deeper visit finds nothing new.
    std::unordered_map<int64_t, int32_t> walked_depth_;
};

}  // namespace brennic::cats
