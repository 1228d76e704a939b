/*
 * Turns a cat's recorded parents into positioned nodes for a family tree. The build methods gather
 * ancestors through a lookup and repair the parent links; LayoutTree then takes layers and first x
 * positions from Graphviz, spreads the nodes sideways and sets row heights and connector lanes.
 * Both stages work on nodes_, with index_ mapping cat ids to places in it, so build must run
 * before LayoutTree. Parent links are held as ids, because growing nodes_ can move the nodes.
 */
#include "game/view/cats/FamilyTreeGraph.h"

#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/rules/cats/Pedigree.h"

namespace brennic::cats {

// The pointer goes into nodes_ and stops being valid when add grows that vector. The unknown
// parent id -1 gets no node, so looking it up gives null.
FamilyTreeNode* FamilyTreeGraph::find(int64_t cat_id) {
    auto it = index_.find(cat_id);
    return it == index_.end() ? nullptr : &nodes_[it->second];
}

const FamilyTreeNode* FamilyTreeGraph::find(int64_t cat_id) const {
    auto it = index_.find(cat_id);
    return it == index_.end() ? nullptr : &nodes_[it->second];
}

// The id must not have a node yet: emplace would keep the old index while a second node was still
// appended. Sorting the pair makes full siblings compare equal whichever way round their parents
// were recorded, and puts a single unknown parent (-1) in parent1.
FamilyTreeNode& FamilyTreeGraph::add(int64_t cat_id, int64_t parent1, int64_t parent2) {
    index_.emplace(cat_id, nodes_.size());
    FamilyTreeNode& n = nodes_.emplace_back();
    n.cat_id = cat_id;
    n.parent1 = std::min(parent1, parent2);
    n.parent2 = std::max(parent1, parent2);
    return n;
}

void FamilyTreeGraph::build(const Pedigree& pedigree, int64_t cat_id) {
    build(
        [&pedigree](int64_t id) -> std::optional<std::pair<int64_t, int64_t>> {
            const Pedigree::Entry* e = pedigree.find(id);
            if (e == nullptr) return std::nullopt;
            return std::make_pair(e->parent_a, e->parent_b);
        },
        cat_id);
}

void FamilyTreeGraph::build(const ParentsOf& parents_of, int64_t cat_id) {
    nodes_.clear();
    index_.clear();
    walked_depth_.clear();
    cat_ids.clear();
    warnings.clear();
    GatherAncestors(parents_of, cat_id, 0);
    CompleteParentPairs();
    // Needs the completed pairs: it looks parents up with at() and takes parent1 == -1 to mean
    // that both are missing. cat_ids is filled last because completing pairs can add nodes.
    BreakAncestryLoops();
    cat_ids.reserve(nodes_.size());
    for (const FamilyTreeNode& n : nodes_) cat_ids.push_back(n.cat_id);
}

void FamilyTreeGraph::GatherAncestors(const ParentsOf& parents_of, int64_t cat_id, int32_t depth) {
    if (cat_id == -1) return;
    const std::optional<std::pair<int64_t, int64_t>> parents = parents_of(cat_id);
    // If the shown cat itself has no entry, the graph stays empty and LayoutTree returns at once.
    if (!parents) return;
    if (!has(cat_id)) add(cat_id, parents->first, parents->second);
    // Checked after add, so with display_depth 5 a cat at depth 5 becomes a node but its parents
    // are not visited.
    if (depth >= display_depth) return;
    // Walking a cat again from a depth no shallower than before reaches no new ancestor; without
    // this a pedigree full of inbreeding (or a loop) multiplies the walk with every generation.
    auto [seen, first] = walked_depth_.emplace(cat_id, depth);
    if (!first) {
        // With display_depth 5, a cat first met at depth 4 has one generation walked above it; met
        // again at depth 2 it is walked once more, since three generations now fit.
        if (seen->second <= depth) return;
        seen->second = depth;
    }
    // A copy, because the first recursive call can add nodes and move the storage a reference
    // would point into.
    const FamilyTreeNode node = *find(cat_id);
    GatherAncestors(parents_of, node.parent1, depth + 1);
    GatherAncestors(parents_of, node.parent2, depth + 1);
}

void FamilyTreeGraph::CompleteParentPairs() {
    // The ids are copied first because add grows nodes_, which would break a loop running over it.
    std::vector<int64_t> ids;
    for (const FamilyTreeNode& n : nodes_) ids.push_back(n.cat_id);
    for (int64_t id : ids) {
        const int64_t p1 = find(id)->parent1, p2 = find(id)->parent2;
        if (p1 == -1 || p2 == -1) continue;
        if (has(p1) && !has(p2)) add(p2, -1, -1);
        if (has(p2) && !has(p1)) add(p1, -1, -1);
    }
    // Clears pairs in which either parent has no node, such as both parents of a cat at the depth
    // limit, or a pair (-1, 12) even if 12 has a node.
    for (FamilyTreeNode& n : nodes_)
        if (!(has(n.parent1) && has(n.parent2))) n.parent1 = n.parent2 = -1;
}

void FamilyTreeGraph::BreakAncestryLoops() {
    // Depth-first over parent links with an explicit stack (a long line of ancestors must not
    // exhaust the call stack); a link back to a cat still on the stack closes a loop.
    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(nodes_.size(), kNew);
    struct Frame {
        size_t node;
        int next;
    };
    for (size_t start = 0; start < nodes_.size(); ++start) {
        if (state[start] != kNew) continue;
        std::vector<Frame> stack{{start, 0}};
        state[start] = kOpen;
        while (!stack.empty()) {
            // The push_back below may move the frames, so f must not be used after it.
            Frame& f = stack.back();
            FamilyTreeNode& n = nodes_[f.node];
            if (f.next == 2 || n.parent1 == -1) {
                state[f.node] = kDone;
                stack.pop_back();
                continue;
            }
            const int64_t parent = f.next++ == 0 ? n.parent1 : n.parent2;
            const size_t p = index_.at(parent);
            // If cat 1 has parent 2 and cat 2 has parent 1, the walk from 1 finds 1 still open
            // while at 2, so 2 loses its parents. Both links go, which keeps the rule of two
            // parents or none.
            if (state[p] == kOpen) {
                warnings.push_back("family tree: cat " + std::to_string(n.cat_id) + " is recorded as an ancestor of itself (through cat " +
                                   std::to_string(parent) + "); its parents are not shown");
                n.parent1 = n.parent2 = -1;
            } else if (state[p] == kNew) {
                state[p] = kOpen;
                stack.push_back({p, 0});
            }
        }
    }
}

namespace {

struct GvcDeleter {
    void operator()(GVC_t* c) const { gvFreeContext(c); }
};
struct GraphDeleter {
    void operator()(Agraph_t* g) const { agclose(g); }
};

}  // namespace

void FamilyTreeGraph::run_dot() {
    std::unique_ptr<GVC_t, GvcDeleter> gvc(gvContext());
    // Declared after gvc, so the graph is closed before its context is freed.
    std::unique_ptr<Agraph_t, GraphDeleter> g(agopen(const_cast<char*>("family"), Agdirected, nullptr));
    auto attr = [&](int kind, const char* name, const char* value) {
        agattr(g.get(), kind, const_cast<char*>(name), const_cast<char*>(value));
    };
    // Sizes in inches, which are our world units: nodes half a unit wide and packed tight, since
    // the spacing rules below set the real gaps.
    attr(AGRAPH, "nodesep", "0.02");
    attr(AGRAPH, "ranksep", "0.02");
    // Bound the crossing reduction and the network simplex passes, so thousands of cats still lay
    // out in a bounded time.
    attr(AGRAPH, "mclimit", nodes_.size() > 300 ? "0.1" : "1");
    attr(AGRAPH, "nslimit", nodes_.size() > 300 ? "2" : "100");
    attr(AGRAPH, "nslimit1", nodes_.size() > 300 ? "2" : "100");
    attr(AGNODE, "shape", "box");
    attr(AGNODE, "fixedsize", "true");
    attr(AGNODE, "width", "0.5");
    attr(AGNODE, "height", "0.5");
    attr(AGNODE, "label", "");
    std::vector<Agnode_t*> vertex(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i)
        vertex[i] = agnode(g.get(), const_cast<char*>(std::to_string(i).c_str()), 1);
    // Edges run from child to parent and dot ranks an edge's tail before its head, so parents get
    // a higher layer than their child.
    for (size_t i = 0; i < nodes_.size(); ++i)
        for (int64_t parent : {nodes_[i].parent1, nodes_[i].parent2})
            if (auto it = index_.find(parent); it != index_.end())
                agedge(g.get(), vertex[i], vertex[it->second], nullptr, 1);
    gvLayout(gvc.get(), g.get(), "dot");
    // dot gives coordinates in points, 72 to the inch, so 36 becomes 0.5. The results must be read
    // before gvFreeLayout releases them.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        nodes_[i].x = ND_coord(vertex[i]).x / 72.0;
        nodes_[i].y = ND_rank(vertex[i]) + 0.5;
    }
    gvFreeLayout(gvc.get(), g.get());
}

void FamilyTreeGraph::LayoutTree() {
    if (nodes_.empty()) return;
    run_dot();
    max_layer = 0;
    for (FamilyTreeNode& n : nodes_) {
        n.layer = static_cast<int32_t>(std::round(n.y - 0.5));
        max_layer = std::max(max_layer, n.layer);
    }
    // Spacing needs the layers, and lanes need the final x positions, so the order matters.
    SpaceLayers();
    AssignRowsAndLanes();
    double min_x = nodes_[0].x, max_x = min_x, min_y = nodes_[0].y, max_y = min_y;
    for (int64_t id : cat_ids) {
        const FamilyTreeNode& n = *find(id);
        min_x = std::min(min_x, n.x);
        max_x = std::max(max_x, n.x);
        min_y = std::min(min_y, n.y);
        max_y = std::max(max_y, n.y);
    }
    // Centres the tree on the origin: x from 2 to 8 becomes -3 to 3. lane_offset is relative to
    // its row and needs no shift; span_min and span_max keep the uncentred values.
    const double cx = (min_x + max_x) / 2, cy = (min_y + max_y) / 2;
    for (FamilyTreeNode& n : nodes_) {
        n.x -= cx;
        n.y -= cy;
    }
}

void FamilyTreeGraph::SpaceLayers() {
    auto by_x = [this](std::vector<int64_t>& ids) {
        std::stable_sort(ids.begin(), ids.end(), [this](int64_t a, int64_t b) { return find(a)->x < find(b)->x; });
    };
    std::vector<std::vector<int64_t>> rows(static_cast<size_t>(max_layer) + 1);
    for (const FamilyTreeNode& n : nodes_) rows[static_cast<size_t>(n.layer)].push_back(n.cat_id);
    for (std::vector<int64_t>& row : rows) {
        by_x(row);
        for (size_t i = 0; i < row.size(); ++i) find(row[i])->right_neighbour = i + 1 < row.size() ? row[i + 1] : -1;
    }
    by_x(cat_ids);
    double s = 0;
    // Sweeps left to right, with s the shift carried to the cats still to come. Row mates at 0 and
    // 3 with nothing between: closing the gap makes s -2.5, then the row distance raises it to -2,
    // so the second lands at 1.0. A later closing step can pull row mates nearer again, which the
    // sweeps per layer below correct.
    for (size_t i = 0; i < cat_ids.size(); ++i) {
        FamilyTreeNode& n = *find(cat_ids[i]);
        n.x += s;
        if (i + 1 < cat_ids.size()) {
            const double m = s + find(cat_ids[i + 1])->x;
            if (m > n.x + 0.5) s += n.x + 0.5 - m;
        }
        if (n.right_neighbour != -1) {
            const double r = s + find(n.right_neighbour)->x;
            if (r < n.x + 1.0) s += n.x + 1.0 - r;
        }
    }
    // A row here also holds parents above this layer whose child lies below it, since their
    // connectors pass through. Shifts only push right and carry on to later cats, so gaps won in
    // earlier layers are not narrowed.
    for (int32_t layer = 0; layer <= max_layer; ++layer) {
        std::vector<int64_t> row;
        for (const FamilyTreeNode& n : nodes_) {
            if (n.layer == layer) row.push_back(n.cat_id);
            if (n.layer < layer)
                for (int64_t p : {n.parent1, n.parent2})
                    if (const FamilyTreeNode* pn = find(p); pn != nullptr && pn->layer > layer) row.push_back(p);
        }
        // Sorted by id only so that unique can drop a parent added by several children; the order
        // by x follows.
        std::sort(row.begin(), row.end());
        row.erase(std::unique(row.begin(), row.end()), row.end());
        by_x(row);
        double shift = 0;
        size_t j = 0;
        for (int64_t k : cat_ids) {
            FamilyTreeNode& t = *find(k);
            t.x += shift;
            if (j + 1 < row.size() && row[j] == k) {
                const FamilyTreeNode& w = *find(row[j + 1]);
                const double w_x = shift + w.x;
                const int in_row = (t.layer == layer) + (w.layer == layer);
                // Two cats need 1.0, a cat and a passing connector 0.7, two connectors 0.25. Cats
                // at 2.0 and 2.4 raise shift by 0.6.
                const double gap = in_row == 2 ? 1.0 : in_row == 1 ? 0.7 : 0.25;
                if (w_x < t.x + gap) shift += t.x + gap - w_x;
                ++j;
            }
        }
    }
}

void FamilyTreeGraph::AssignRowsAndLanes() {
    double cursor = 0.0;
    for (int32_t layer = 0; layer <= max_layer; ++layer) {
        std::vector<FamilyTreeNode*> groups, siblings;
        for (FamilyTreeNode& n : nodes_) {
            if (n.layer != layer) continue;
            n.y = cursor;
            FamilyTreeNode* p1 = find(n.parent1);
            FamilyTreeNode* p2 = find(n.parent2);
            if (p1 == nullptr || p2 == nullptr) continue;
            // Must come before the search for siblings, which compares the pairs in left-to-right
            // order.
            if (p2->x < p1->x) {
                std::swap(n.parent1, n.parent2);
                std::swap(p1, p2);
            }
            // Full siblings share one lane: the first child found stands for the group and its
            // span widens to take in the others.
            auto same = std::find_if(groups.begin(), groups.end(), [&](const FamilyTreeNode* g) {
                return g->parent1 == n.parent1 && g->parent2 == n.parent2;
            });
            if (same != groups.end()) {
                siblings.push_back(&n);
                (*same)->span_min = std::min(n.x, (*same)->span_min);
                (*same)->span_max = std::max(n.x, (*same)->span_max);
            } else {
                n.span_min = std::min(n.x, p1->x);
                n.span_max = std::max(n.x, p2->x);
                groups.push_back(&n);
            }
        }
        struct Event {
            int kind;  // 1 start, 2 end
            size_t group;
            double at;
        };
        std::vector<Event> events;
        for (size_t g = 0; g < groups.size(); ++g) {
            events.push_back({1, g, groups[g]->span_min});
            events.push_back({2, g, groups[g]->span_max});
        }
        // At equal positions one group's end precedes another's start, so spans 1 to 3 and 3 to 5
        // can share a lane. Within one group the start goes first, as an end without a slot would
        // free nothing.
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            if (a.at != b.at) return a.at < b.at;
            if (a.group == b.group) return a.kind < b.kind;
            return a.kind > b.kind;
        });
        std::vector<int64_t> slots(groups.size(), -1);
        int32_t highest = 0, cluster_highest = 0, active = 0;
        std::vector<size_t> cluster;
        for (const Event& e : events) {
            if (e.kind == 1) {
                // Takes the lowest free lane. There are as many slots as groups, so one is free at
                // each start.
                const size_t i = static_cast<size_t>(std::find(slots.begin(), slots.end(), -1) - slots.begin());
                slots[i] = static_cast<int64_t>(e.group);
                groups[e.group]->track = static_cast<int32_t>(i);
                highest = std::max(highest, static_cast<int32_t>(i));
                cluster_highest = std::max(cluster_highest, static_cast<int32_t>(i));
                cluster.push_back(e.group);
                ++active;
            } else {
                auto it = std::find(slots.begin(), slots.end(), static_cast<int64_t>(e.group));
                if (it != slots.end()) {
                    *it = -1;
                    --active;
                }
                // With no span open, the chain of overlapping groups is complete, and its members
                // all get its highest lane for centring.
                if (active == 0) {
                    for (size_t g : cluster) groups[g]->cluster_tracks = cluster_highest;
                    cluster_highest = 0;
                    cluster.clear();
                }
            }
        }
        const double h = std::max(1.0, 1.5 + 0.15 * highest);
        cursor += h;
        // Centres each cluster's lanes halfway to the next row. With highest and cluster_tracks
        // both 2, h is 1.8 and tracks 0, 1 and 2 get offsets 0.75, 0.9 and 1.05.
        for (FamilyTreeNode* g : groups) g->lane_offset = (g->track - g->cluster_tracks * 0.5) * 0.15 + h / 2;
        // Siblings copy the lane only; the span and cluster_tracks are kept on the group's first
        // child.
        for (FamilyTreeNode* s : siblings)
            for (const FamilyTreeNode* g : groups)
                if (g->parent1 == s->parent1 && g->parent2 == s->parent2) {
                    s->track = g->track;
                    s->lane_offset = g->lane_offset;
                    break;
                }
    }
}

}  // namespace brennic::cats
