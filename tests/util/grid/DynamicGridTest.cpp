// dynamic_grid: construction, copying, self-assignment, and refusal of sizes whose cell count
// would not fit in 32 bits (and used to wrap to a short allocation).
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "util/geometry/DynamicGrid.h"

namespace brennic {
namespace {

// The 12-byte record of the battle grid's maps, default (1, 0, 0).
struct Record {
    int32_t a = 1;
    int32_t b = 0;
    int32_t c = 0;
};
static_assert(sizeof(Record) == 12);

TEST(DynamicGrid, EmptySizesHoldNoCells) {
    const uint32_t sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {0, UINT32_MAX}, {UINT32_MAX, 0}};
    for (const auto& s : sizes) {
        const dynamic_grid<Record> g(s[0], s[1]);
        EXPECT_EQ(g.cells, nullptr) << s[0] << " x " << s[1];
        EXPECT_EQ(g.cell_count(), 0u);
        EXPECT_EQ(g.width, s[0]);
        EXPECT_EQ(g.height, s[1]);
    }
}

TEST(DynamicGrid, CellsStartAtTheirDefaultRowAfterRow) {
    dynamic_grid<Record> g(3, 2);
    ASSERT_NE(g.cells, nullptr);
    EXPECT_EQ(g.cell_count(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(g.cells[i].a, 1);
        EXPECT_EQ(g.cells[i].b, 0);
        EXPECT_EQ(g.cells[i].c, 0);
    }
    EXPECT_EQ(g.index_of(2, 1), 5u);
    EXPECT_EQ(g.index_of(0, 1), 3u);
    const dynamic_grid<unsigned char> bytes(4, 4);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(bytes.cells[i], 0);
}

TEST(DynamicGrid, SelfAssignmentKeepsCellsAndStorage) {
    dynamic_grid<Record> g(2, 2);
    g.cells[3].b = 7;
    Record* storage = g.cells;
    dynamic_grid<Record>& alias = g;
    g = alias;
    EXPECT_EQ(g.cells, storage);
    EXPECT_EQ(g.cells[3].b, 7);
    EXPECT_EQ(g.width, 2u);
}

TEST(DynamicGrid, CopiesAreIndependent) {
    dynamic_grid<Record> source(3, 2);
    source.cells[source.index_of(1, 1)].c = 42;

    dynamic_grid<Record> copy(source);
    dynamic_grid<Record> assigned(7, 9);
    assigned = source;
    for (dynamic_grid<Record>* g : {&copy, &assigned}) {
        EXPECT_NE(g->cells, source.cells);
        EXPECT_EQ(g->width, 3u);
        EXPECT_EQ(g->height, 2u);
        EXPECT_EQ(g->cells[4].c, 42);
    }
    copy.cells[0].a = -1;
    assigned.cells[1].a = -2;
    source.cells[4].c = 0;
    EXPECT_EQ(source.cells[0].a, 1);
    EXPECT_EQ(source.cells[1].a, 1);
    EXPECT_EQ(copy.cells[4].c, 42);
    EXPECT_EQ(assigned.cells[1].a, -2);
    EXPECT_EQ(copy.cells[1].a, 1);
}

TEST(DynamicGrid, AssigningAnEmptyGridFreesTheCells) {
    dynamic_grid<Record> g(4, 4);
    const dynamic_grid<Record> empty(0, 3);
    g = empty;
    EXPECT_EQ(g.cells, nullptr);
    EXPECT_EQ(g.cell_count(), 0u);
    EXPECT_EQ(g.height, 3u);
    dynamic_grid<Record> copy(empty);
    EXPECT_EQ(copy.cells, nullptr);
}

// A cell whose copy fails on the value 99: assignment must build the new cells before it lets go
// of the old ones, so a failed copy leaves the grid as it was (and leaks nothing).
struct FragileCell {
    int v = 0;
    FragileCell() = default;
    FragileCell(const FragileCell&) = default;
    FragileCell& operator=(const FragileCell& o) {
        if (o.v == 99) throw std::runtime_error("copy refused");
        v = o.v;
        return *this;
    }
};

TEST(DynamicGrid, FailedAssignmentLeavesTheGridWhole) {
    dynamic_grid<FragileCell> g(2, 2);
    for (int i = 0; i < 4; ++i) g.cells[i].v = i + 1;
    FragileCell* storage = g.cells;
    dynamic_grid<FragileCell> source(3, 3);
    source.cells[8].v = 99;
    EXPECT_THROW(g = source, std::runtime_error);
    EXPECT_EQ(g.cells, storage);
    EXPECT_EQ(g.width, 2u);
    EXPECT_EQ(g.height, 2u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.cells[i].v, i + 1);
}

// 65536 x 65536 is 2^32, which a 32-bit product turns into 0 cells; the grid must refuse it
// rather than hand out a null or short block that width and height say is huge.
TEST(DynamicGrid, RefusesCellCountsOf2To32OrMore) {
    const uint32_t sizes[][2] = {{65536, 65536}, {UINT32_MAX, 2}, {2, UINT32_MAX}, {UINT32_MAX, UINT32_MAX},
                                 {131072, 32769}};
    for (const auto& s : sizes)
        EXPECT_THROW((dynamic_grid<unsigned char>(s[0], s[1])), std::length_error) << s[0] << " x " << s[1];
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

struct ResizeCase {
    uint32_t from_w, from_h;
    std::vector<unsigned char> before;
    uint32_t to_w, to_h;
    std::vector<unsigned char> after;
};

TEST(DynamicGrid, ResizeKeepsTheOverlapAndZeroesTheRest) {
    const ResizeCase cases[] = {
        {2, 2, {1, 2, 3, 4}, 3, 1, {1, 2, 0}},
        {2, 2, {1, 2, 3, 4}, 3, 3, {1, 2, 0, 3, 4, 0, 0, 0, 0}},
        {3, 2, {1, 2, 3, 4, 5, 6}, 1, 2, {1, 4}},
        {0, 0, {}, 2, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        dynamic_grid<unsigned char> g(c.from_w, c.from_h);
        std::copy(c.before.begin(), c.before.end(), g.cells);
        g.resize(c.to_w, c.to_h);
        ASSERT_EQ(g.cell_count(), c.after.size()) << c.to_w << " x " << c.to_h;
        EXPECT_EQ(std::vector<unsigned char>(g.cells, g.cells + g.cell_count()), c.after);
    }
}

TEST(DynamicGrid, ResizeToNothingFreesTheCells) {
    dynamic_grid<unsigned char> g(4, 4);
    g.resize(0, 7);
    EXPECT_EQ(g.cells, nullptr);
    EXPECT_EQ(g.height, 7u);
}

}  // namespace
}  // namespace brennic
