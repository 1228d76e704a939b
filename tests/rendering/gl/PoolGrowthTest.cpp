// The shared mesh buffers start small and grow when a mesh reaches past their storage: what they
// held must survive the move into the bigger buffers, in GL and on screen.
#include <gtest/gtest.h>

#include <cstring>

#include "support/GlTestContext.h"

namespace brennic {
namespace {

using namespace test;

TEST(PoolGrowth, AGrowingBufferKeepsItsMeshesAndDrawsThem) {
    QUILL_REQUIRE_GL();
    MondoBufferPool_& pool = MondoBufferPool();
    VertexBuffer red;
    add_quad(red, 2, 2, 14, 14, 1, 0, 0, 1);
    red.upload();
    ASSERT_GE(red.pool_slot, 0);
    const MondoBuffer& m = pool.buffers[static_cast<size_t>(red.pool_slot)];
    const int32_t vertex_storage = m.vertex_storage;
    const int32_t index_storage = m.index_storage;
    ASSERT_LT(vertex_storage, m.vertex_capacity) << "the buffer started at its full size";

    // More vertices than the storage holds: only the last four are drawn, as a blue square.
    VertexBuffer blue;
    blue.vertices.resize(static_cast<size_t>(vertex_storage));
    add_quad(blue, 18, 2, 30, 14, 0, 0, 1, 1);
    blue.upload();
    ASSERT_EQ(blue.pool_slot, red.pool_slot) << "the mesh went to another buffer instead";
    EXPECT_GT(m.vertex_storage, vertex_storage);
    EXPECT_GE(m.vertex_storage, blue.base_vertex + static_cast<int32_t>(blue.vertices.size()));
    EXPECT_LE(m.vertex_storage, m.vertex_capacity);

    // The first mesh's vertices and indices, read back from the new buffers.
    std::vector<Vertex> vertices(red.vertices.size());
    glBindBuffer(GL_COPY_READ_BUFFER, m.vertex_buffer.get());
    glGetBufferSubData(GL_COPY_READ_BUFFER, static_cast<GLintptr>(red.base_vertex * sizeof(Vertex)),
                       static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
    EXPECT_EQ(std::memcmp(vertices.data(), red.vertices.data(), vertices.size() * sizeof(Vertex)), 0);
    std::vector<uint32_t> indices(red.indices.size());
    glBindBuffer(GL_COPY_READ_BUFFER, m.index_buffer.get());
    glGetBufferSubData(GL_COPY_READ_BUFFER, static_cast<GLintptr>(red.first_index * 4),
                       static_cast<GLsizeiptr>(indices.size() * 4), indices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    EXPECT_EQ(std::memcmp(indices.data(), red.indices.data(), indices.size() * 4), 0);
    EXPECT_GE(m.index_storage, index_storage);

    const Picture p = render_scene(32, 16, [&] {
        red.draw();
        blue.draw();
    });
    EXPECT_EQ(p.at(8, 8), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.at(24, 8), (Rgb{0, 0, 255}));
    EXPECT_EQ(p.at(16, 8), kClearRgb);
}

}  // namespace
}  // namespace brennic
