// The family tree's graph and layout: which cats become nodes, the rows dot gives them, the
// spacing of each row, the row heights and connector lanes, and the damaged pedigrees (loops,
// deep inbreeding) that must neither hang nor break the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/rules/cats/Pedigree.h"
#include "game/view/cats/FamilyTreeGraph.h"

using namespace brennic::cats;

namespace brennic {
namespace {

using Parents = std::map<int64_t, std::pair<int64_t, int64_t>>;

FamilyTreeGraph::ParentsOf lookup(const Parents& p) {
    return [&p](int64_t id) -> std::optional<std::pair<int64_t, int64_t>> {
        auto it = p.find(id);
        if (it == p.end()) return std::nullopt;
        return it->second;
    };
}

TEST(FamilyTreeGraph, GathersAncestorsAndCompletesParentPairs) {
    // 10's parents are 1 and 2; 1's are 3 and 4 (4 has no entry); 2's are 5 and -1; 3 is also a
    // parent of 2's line through 6 (7 without entry, 6's partner missing).
    const Parents p = {{10, {2, 1}}, {1, {3, 4}}, {2, {5, -1}}, {3, {-1, -1}}, {5, {-1, -1}}};
    FamilyTreeGraph g;
    g.build(lookup(p), 10);
    std::vector<int64_t> ids;
    for (const FamilyTreeNode& n : g.nodes()) ids.push_back(n.cat_id);
    // 4 has no entry, so it is added afterwards only because its partner 3 is shown.
    EXPECT_EQ(ids, (std::vector<int64_t>{10, 1, 3, 2, 5, 4}));
    EXPECT_EQ(g.cat_ids, ids);
    EXPECT_EQ(g.find(10)->parent1, 1);  // the smaller id first
    EXPECT_EQ(g.find(10)->parent2, 2);
    EXPECT_EQ(g.find(1)->parent2, 4);
    // One known parent: shown without parent links.
    EXPECT_EQ(g.find(2)->parent1, -1);
    EXPECT_EQ(g.find(2)->parent2, -1);
    EXPECT_EQ(g.find(4)->parent1, -1);

    FamilyTreeGraph none;
    none.build(lookup(p), 99);
    EXPECT_TRUE(none.nodes().empty());
    none.LayoutTree();

    FamilyTreeGraph shallow;
    shallow.display_depth = 0;
    shallow.build(lookup(p), 10);
    ASSERT_EQ(shallow.nodes().size(), 1u);
    EXPECT_EQ(shallow.find(10)->parent1, -1);
}

TEST(FamilyTreeGraph, ACatThatIsParentAndGrandparentIsOneNode) {
    // 3 is a parent of 10 and of 10's other parent 2.
    const Parents p = {{10, {2, 3}}, {2, {3, 4}}, {3, {-1, -1}}, {4, {-1, -1}}};
    FamilyTreeGraph g;
    g.build(lookup(p), 10);
    EXPECT_EQ(g.nodes().size(), 4u);
    g.LayoutTree();
    EXPECT_EQ(g.find(10)->layer, 0);
    EXPECT_EQ(g.find(2)->layer, 1);
    EXPECT_EQ(g.find(3)->layer, 2);  // above its child 2, so its link to 10 crosses row 1
    // Row 1 keeps 0.7 between 2 and the connector to 3 that passes through it.
    EXPECT_GE(std::fabs(g.find(3)->x - g.find(2)->x), 0.7 - 1e-9);
}

TEST(FamilyTreeGraph, LayoutOfASmallPedigreeFollowsTheRowRules) {
    // Three generations, full siblings 1 and 2 (both children of 3 and 4), 10 the child of 1 and 5.
    const Parents p = {{10, {1, 5}}, {1, {3, 4}}, {5, {2, 6}}, {2, {3, 4}}, {3, {-1, -1}}, {4, {-1, -1}}, {6, {-1, -1}}};
    FamilyTreeGraph g;
    g.build(lookup(p), 10);
    g.LayoutTree();
    EXPECT_EQ(g.max_layer, 3);
    std::map<int32_t, std::vector<const FamilyTreeNode*>> rows;
    double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
    for (const FamilyTreeNode& n : g.nodes()) {
        rows[n.layer].push_back(&n);
        min_x = std::min(min_x, n.x), max_x = std::max(max_x, n.x);
        min_y = std::min(min_y, n.y), max_y = std::max(max_y, n.y);
        if (n.parent1 != -1) {
            EXPECT_GT(g.find(n.parent1)->layer, n.layer) << n.cat_id;
            EXPECT_GT(g.find(n.parent2)->layer, n.layer) << n.cat_id;
            EXPECT_LE(g.find(n.parent1)->x, g.find(n.parent2)->x) << "parent1 is the left one";
        }
    }
    // Centred on the origin.
    EXPECT_NEAR(min_x + max_x, 0.0, 1e-9);
    EXPECT_NEAR(min_y + max_y, 0.0, 1e-9);
    for (auto& [layer, row] : rows) {
        std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->x < b->x; });
        for (size_t i = 1; i < row.size(); ++i) EXPECT_GE(row[i]->x - row[i - 1]->x, 1.0 - 1e-9) << "row " << layer;
        for (const FamilyTreeNode* n : row) EXPECT_DOUBLE_EQ(n->y, row[0]->y);
    }
    // Rows stack 1.5 apart while no lanes overlap; lanes sit half a row up.
    EXPECT_NEAR(rows[1][0]->y - rows[0][0]->y, 1.5, 1e-9);
    EXPECT_NEAR(g.find(10)->lane_offset, 0.75, 1e-9);
    // Full siblings share their group's lane.
    EXPECT_EQ(g.find(1)->track, g.find(2)->track);
    EXPECT_DOUBLE_EQ(g.find(1)->lane_offset, g.find(2)->lane_offset);
}

TEST(FamilyTreeGraph, SingleCatSitsAtTheOrigin) {
    const Parents p = {{7, {-1, -1}}};
    FamilyTreeGraph g;
    g.build(lookup(p), 7);
    g.LayoutTree();
    ASSERT_EQ(g.nodes().size(), 1u);
    EXPECT_EQ(g.find(7)->layer, 0);
    EXPECT_DOUBLE_EQ(g.find(7)->x, 0.0);
    EXPECT_DOUBLE_EQ(g.find(7)->y, 0.0);
}

// Row 1 holds 1 and 2, each the child of its own pair in row 2; x positions are set by hand so
// the spans are known.
struct LaneCase {
    const char* what;
    double x1, a, b;  // child 1 and its parents 3, 4
    double x2, d, e;  // child 2 and its parents 5, 6
    int track1, track2;
    double lane1, lane2;
    double row_height;
};

TEST(FamilyTreeGraph, OverlappingGroupsGetTheirOwnLanes) {
    const LaneCase cases[] = {
        {"overlapping spans", 0, -1, 2, 1, 1.5, 3, 0, 1, 1.65 / 2 - 0.075, 1.65 / 2 + 0.075, 1.65},
        {"touching spans reuse the slot", 0, -1, 2, 2, 2, 3, 0, 0, 0.75, 0.75, 1.5},
        {"apart", 0, -1, 1, 3, 2, 4, 0, 0, 0.75, 0.75, 1.5},
    };
    const Parents p = {{10, {1, 2}}, {1, {3, 4}}, {2, {5, 6}}, {3, {-1, -1}}, {4, {-1, -1}}, {5, {-1, -1}}, {6, {-1, -1}}};
    for (const LaneCase& c : cases) {
        FamilyTreeGraph g;
        g.build(lookup(p), 10);
        const std::map<int64_t, std::pair<int32_t, double>> at = {{10, {0, 0.5}}, {1, {1, c.x1}}, {2, {1, c.x2}}, {3, {2, c.a}},
                                                                  {4, {2, c.b}},  {5, {2, c.d}},  {6, {2, c.e}}};
        for (FamilyTreeNode& n : g.nodes()) std::tie(n.layer, n.x) = at.at(n.cat_id);
        g.max_layer = 2;
        g.AssignRowsAndLanes();
        EXPECT_EQ(g.find(1)->track, c.track1) << c.what;
        EXPECT_EQ(g.find(2)->track, c.track2) << c.what;
        EXPECT_NEAR(g.find(1)->lane_offset, c.lane1, 1e-9) << c.what;
        EXPECT_NEAR(g.find(2)->lane_offset, c.lane2, 1e-9) << c.what;
        EXPECT_NEAR(g.find(3)->y - g.find(1)->y, c.row_height, 1e-9) << c.what;
        EXPECT_NEAR(g.find(1)->span_min, std::min(c.x1, c.a), 1e-9) << c.what;
    }
}

TEST(FamilyTreeGraph, ALoopInTheRecordsIsBrokenWithAWarning) {
    // A damaged save: 1 is a parent of 2, 2 a parent of 3 and 3 a parent of 1.
    const Parents p = {{10, {1, 4}}, {1, {3, 5}}, {3, {2, 6}}, {2, {1, 7}}, {4, {-1, -1}}, {5, {-1, -1}}, {6, {-1, -1}}, {7, {-1, -1}}};
    FamilyTreeGraph g;
    g.display_depth = 12;
    g.build(lookup(p), 10);
    ASSERT_EQ(g.warnings.size(), 1u);
    EXPECT_NE(g.warnings[0].find("ancestor of itself"), std::string::npos) << g.warnings[0];
    g.LayoutTree();
    for (const FamilyTreeNode& n : g.nodes())
        if (n.parent1 != -1) {
            EXPECT_GT(g.find(n.parent1)->layer, n.layer);
            EXPECT_GT(g.find(n.parent2)->layer, n.layer);
        }
}

TEST(FamilyTreeGraph, ADeepInbredLineIsWalkedOncePerCat) {
    // Every cat of generation k is a child of the same two cats of generation k + 1: with a walk
    // that repeats itself this is 2^depth visits.
    Parents p;
    const int generations = 60;
    for (int k = 0; k < generations; ++k) {
        p[2 * k] = {2 * k + 2, 2 * k + 3};
        p[2 * k + 1] = {2 * k + 2, 2 * k + 3};
    }
    p[2 * generations] = {-1, -1};
    p[2 * generations + 1] = {-1, -1};
    int lookups = 0;
    auto counted = [&](int64_t id) {
        ++lookups;
        return lookup(p)(id);
    };
    FamilyTreeGraph g;
    g.display_depth = generations;
    g.build(counted, 0);
    EXPECT_EQ(g.nodes().size(), static_cast<size_t>(2 * generations + 1));
    EXPECT_LT(lookups, 8 * generations);
    g.LayoutTree();
    EXPECT_EQ(g.max_layer, generations);
}

TEST(FamilyTreeGraph, ReadsThePedigreeOfTheCatDatabase) {
    Pedigree pedigree;
    pedigree.AddCat(1, -1, -1);
    pedigree.AddCat(2, -1, -1);
    pedigree.AddCat(3, 1, 2);
    pedigree.RemoveCat(1);  // its entry stays for family trees
    FamilyTreeGraph g;
    g.build(pedigree, 3);
    EXPECT_EQ(g.nodes().size(), 3u);
    EXPECT_EQ(g.find(3)->parent1, 1);
}

}  // namespace
}  // namespace brennic
