// The pooled mesh buffers and the meshes' upload and draw recording, without a window.
#include <gtest/gtest.h>

#include <cstring>

#include "support/HeadlessRenderer.h"

namespace brennic {
namespace {

using test::fill_quads;
using test::HeadlessRenderer;

struct ReleaseCase {
    std::vector<Range> free;
    Range released;
    std::vector<Range> after;
};

const ReleaseCase kReleaseCases[] = {
    // A neighbour before and one after: all three become one.
    {{{0, 4}, {10, 5}}, {4, 6}, {{0, 15}}},
    // Only the range before.
    {{{0, 4}}, {4, 2}, {{0, 6}}},
    // Only the range after: it moves down.
    {{{10, 5}}, {6, 4}, {{6, 9}}},
    // No neighbour in the list: appended at the end, not sorted in.
    {{{100, 5}}, {0, 4}, {{100, 5}, {0, 4}}},
};

TEST(RangeList, ReleaseMergesWithNeighboursInTheListOnly) {
    for (const ReleaseCase& c : kReleaseCases) {
        RangeList list;
        list.ranges = c.free;
        list.release(c.released);
        EXPECT_EQ(list.ranges, c.after) << c.released.start;
    }
}

TEST(RangeList, AllocateTakesTheFirstFitAndRemovesExhaustedRanges) {
    RangeList list;
    list.ranges = {{0, 3}, {10, 8}, {30, 100}};
    EXPECT_EQ(list.allocate(5), (Range{10, 5}));
    EXPECT_EQ(list.ranges[1], (Range{15, 3}));
    EXPECT_EQ(list.allocate(3), (Range{0, 3}));
    EXPECT_EQ(list.ranges.size(), 2u);
    EXPECT_EQ(list.allocate(101), (Range{UINT32_MAX, 0}));
}

TEST(MondoBufferPool, MeshesGetConsecutiveRangesAndReleasedRangesAreReusedFirstFit) {
    HeadlessRenderer renderer;
    MondoBufferPool_& pool = MondoBufferPool();
    VertexBuffer first;
    fill_quads(first, 1);
    first.upload();
    ASSERT_EQ(pool.buffers.size(), 1u);
    EXPECT_EQ(first.pool_slot, 0);
    EXPECT_EQ(first.base_vertex, 0);
    EXPECT_EQ(first.first_index, 0);
    // The new buffer: its ranges span 2,097,152 vertices and 8,388,608 indices (83,886,080 and
    // 33,554,432 bytes), its GL storage starts at a 256th of that (8,192 vertices and 32,768
    // indices: the title screen's pooled meshes fit); attributes 0-2 and the instance attributes.
    auto data = renderer.recorder().named("glBufferData");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].args[1], 8192 * 40);
    EXPECT_EQ(data[1].args[1], 32768 * 4);
    EXPECT_EQ(pool.buffers[0].free_vertices.ranges, (std::vector<Range>{{4, 2097152 - 4}}));
    EXPECT_EQ(pool.buffers[0].free_indices.ranges, (std::vector<Range>{{6, 8388608 - 6}}));
    EXPECT_EQ(renderer.recorder().count("glCopyBufferSubData"), 0u) << "nothing to keep in a new buffer";
    EXPECT_EQ(renderer.recorder().count("glVertexAttribDivisor"), 7u);

    VertexBuffer second;
    for (int i = 0; i < 100; ++i)
        second.vertices.push_back({});
    for (int i = 0; i < 300; ++i)
        second.indices.push_back(0);
    second.upload();
    EXPECT_EQ(second.base_vertex, 4);
    EXPECT_EQ(second.first_index, 6);
    EXPECT_EQ(pool.buffers.size(), 1u);

    first.release();
    const RangeList& vertices = pool.buffers[0].free_vertices;
    ASSERT_EQ(vertices.ranges.size(), 2u);
    EXPECT_EQ(vertices.ranges[1], (Range{0, 4}));
    EXPECT_EQ(pool.buffers[0].free_indices.ranges[1], (Range{0, 6}));
    EXPECT_EQ(first.pool_slot, -1);

    VertexBuffer third;
    fill_quads(third, 1);
    third.upload();
    EXPECT_EQ(third.base_vertex, 104);  // the first entry of the list, not the hole at 0
}

TEST(MondoBufferPool, MeshAboveTheCapacityIsRefusedWithoutABuffer) {
    HeadlessRenderer renderer;
    VertexBuffer huge;
    huge.vertices.resize(MondoBufferPool_::kVertexCapacity + 1);
    huge.indices.push_back(0);
    EXPECT_EQ(MondoBufferPool().Load(huge), -1);
    EXPECT_TRUE(MondoBufferPool().buffers.empty());
    // The mesh then keeps buffers of its own.
    huge.upload();
    EXPECT_EQ(huge.pool_slot, -1);
    EXPECT_TRUE(huge.flags & VertexBuffer::kOwnBuffers);
    EXPECT_TRUE(MondoBufferPool().buffers.empty());
}

TEST(MondoBufferPool, AMeshWhoseIndicesDoNotFitGivesTheVertexRangeBackAndTriesTheNextBuffer) {
    HeadlessRenderer renderer;
    MondoBufferPool_ pool(100, 12);
    VertexBuffer a, b;
    fill_quads(a, 1);  // 4 vertices, 6 indices
    fill_quads(b, 2);  // 8 vertices, 12 indices
    EXPECT_EQ(pool.Load(a), 0);
    EXPECT_EQ(pool.Load(b), 1);  // 8 vertices fit in buffer 0, 12 indices do not
    EXPECT_EQ(pool.buffers[0].free_vertices.ranges, (std::vector<Range>{{4, 96}}));
    EXPECT_EQ(b.base_vertex, 0);
    EXPECT_EQ(b.first_index, 0);
}

TEST(VertexBuffer, UploadingAStaticMeshAgainGivesItsOldRangesBackFirst) {
    HeadlessRenderer renderer;
    VertexBuffer mesh;
    fill_quads(mesh, 2);
    mesh.upload();
    const MondoBuffer& m = MondoBufferPool().buffers.at(0);
    const std::vector<Range> vertices_after_one = m.free_vertices.ranges;
    const std::vector<Range> indices_after_one = m.free_indices.ranges;
    for (int i = 0; i < 5; ++i) {
        mesh.flags |= VertexBuffer::kDirty;
        mesh.upload();
    }
    EXPECT_EQ(m.free_vertices.ranges, vertices_after_one);
    EXPECT_EQ(m.free_indices.ranges, indices_after_one);
    EXPECT_EQ(mesh.base_vertex, 0);

    // The owner grows the mesh and forgets to mark it: the draw uploads it anyway, and the old
    // ranges go back with the sizes they were taken with.
    fill_quads(mesh, 1);
    mesh.flags = static_cast<uint8_t>(mesh.flags & ~VertexBuffer::kDirty);
    mesh.draw();
    EXPECT_EQ(mesh.pooled_vertex_count, 12);
    mesh.release();
    EXPECT_EQ(m.free_vertices.ranges, (std::vector<Range>{{0, MondoBufferPool_::kVertexCapacity}}));
    EXPECT_EQ(m.free_indices.ranges, (std::vector<Range>{{0, MondoBufferPool_::kIndexCapacity}}));
}

TEST(VertexBuffer, DestroyingAPooledMeshGivesItsRangesBack) {
    HeadlessRenderer renderer;
    {
        VertexBuffer mesh;
        fill_quads(mesh, 3);
        mesh.draw_reversed();
        VertexBuffer moved = std::move(mesh);
        EXPECT_EQ(mesh.pool_slot, -1);
        EXPECT_EQ(moved.pool_slot, 0);
    }
    const MondoBuffer& m = MondoBufferPool().buffers.at(0);
    EXPECT_EQ(m.free_vertices.ranges, (std::vector<Range>{{0, MondoBufferPool_::kVertexCapacity}}));
    EXPECT_EQ(m.free_indices.ranges, (std::vector<Range>{{0, MondoBufferPool_::kIndexCapacity}}));
}

struct CountCase {
    int32_t asked;
    uint32_t drawn;
};

TEST(VertexBuffer, DrawCountsAreClampedToTheIndices) {
    const CountCase cases[] = {{5, 3}, {-1, 3}, {2, 2}, {0, 0}};
    for (const CountCase& c : cases) {
        HeadlessRenderer renderer;
        VertexBuffer mesh;
        mesh.flags |= VertexBuffer::kDynamic;
        for (int i = 0; i < 3; ++i)
            mesh.vertices.push_back({});
        for (uint32_t i : {0u, 1u, 2u})
            mesh.indices.push_back(i);
        mesh.draw(c.asked);
        if (c.drawn == 0) {
            EXPECT_EQ(draw_list().command_count(), 0) << c.asked;
            continue;
        }
        ASSERT_EQ(draw_list().command_count(), 1) << c.asked;
        EXPECT_EQ(draw_list().command(0).count, c.drawn) << c.asked;
        EXPECT_EQ(frame_drawn_objects, 1);
        EXPECT_EQ(frame_polygons, c.drawn / 3);
    }
}

TEST(VertexBuffer, AMeshWithoutIndicesUploadsAndDrawsNothing) {
    HeadlessRenderer renderer;
    VertexBuffer mesh;
    mesh.vertices.push_back({});
    mesh.draw();
    EXPECT_TRUE(renderer.recorder().calls.empty()) << renderer.recorder().text();
    EXPECT_FALSE(mesh.flags & VertexBuffer::kDirty);
    EXPECT_EQ(draw_list().command_count(), 0);
}

TEST(VertexBuffer, ReversedDrawTakesTheFirstIndicesLastFirst) {
    for (bool pooled : {true, false}) {
        HeadlessRenderer renderer;
        VertexBuffer mesh;
        if (!pooled)
            mesh.flags |= VertexBuffer::kDynamic;
        for (int i = 0; i < 6; ++i)
            mesh.vertices.push_back({});
        for (uint32_t i = 0; i < 6; ++i)
            mesh.indices.push_back(i);
        mesh.draw_reversed(3);
        // The reversed list as uploaded: 5 4 3 2 1 0.
        std::vector<uint32_t> reversed;
        for (const GlCall& c : renderer.recorder().calls)
            if ((c.name == "glBufferSubData" || c.name == "glBufferData") && c.args[0] == 0x8893 &&
                c.bytes.size() == 24) {
                std::vector<uint32_t> v(6);
                std::memcpy(v.data(), c.bytes.data(), 24);
                if (v[0] == 5)
                    reversed = v;
            }
        ASSERT_EQ(reversed, (std::vector<uint32_t>{5, 4, 3, 2, 1, 0})) << pooled;
        ASSERT_EQ(draw_list().command_count(), 1);
        const DrawElementsIndirectCommand& cmd = draw_list().command(0);
        EXPECT_EQ(cmd.count, 3u);
        // The last three entries of the reversed list: 2 1 0.
        const uint32_t start = pooled ? static_cast<uint32_t>(mesh.first_reversed_index) + 3 : 3;
        EXPECT_EQ(cmd.firstIndex, start) << pooled;
        EXPECT_TRUE(mesh.flags & VertexBuffer::kReversedUploaded);
        // Any upload makes the next reversed draw rebuild the list.
        mesh.flags |= VertexBuffer::kDirty;
        mesh.draw();
        EXPECT_FALSE(mesh.flags & VertexBuffer::kReversedUploaded);
    }
}

TEST(VertexBuffer, NothingIsRecordedWhileRecordingIsOff) {
    HeadlessRenderer renderer;
    VertexBuffer mesh;
    fill_quads(mesh, 1);
    draw_list().recording_enabled = false;
    mesh.draw();
    EXPECT_EQ(draw_list().command_count(), 0);
    EXPECT_EQ(frame_drawn_objects, 0);
    EXPECT_FALSE(mesh.flags & VertexBuffer::kDirty);  // the upload still happened
    draw_list().recording_enabled = true;
}

}  // namespace
}  // namespace brennic
