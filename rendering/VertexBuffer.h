// The mesh container of the whole renderer: 40-byte vertices and 32-bit indices relative to the
// mesh's own first vertex, uploaded into the shared pool (static meshes) or into GL buffers of
// its own (dynamic meshes, and meshes too large for the pool), and drawn by recording draws
// into the frame's draw command list under the global render state.
// The owner fills vertices and indices directly and sets kDirty after changing them.
#pragma once
#include <cstdint>

#include "rendering/GlObject.h"
#include "util/memory/CustomVector.h"

namespace brennic {

struct Vertex {
    float x, y;
    float r, g, b, a;
    float texcoord[4];
};
static_assert(sizeof(Vertex) == 40);

// Statistics of the frame ("  Drawn Objects" and "       Polygons"), counted while recording.
extern int64_t frame_drawn_objects;
extern int64_t frame_polygons;
// Zeroes the frame's draw statistics: these two, the draw list's calls and flushes, and the
// program switches.
void zero_draw_statistics();

class VertexBuffer {
public:
    static constexpr uint8_t kOwnBuffers = 1;
    static constexpr uint8_t kOwnReversed = 2;
    static constexpr uint8_t kDirty = 4;
    static constexpr uint8_t kDynamic = 8;
    static constexpr uint8_t kReversedUploaded = 16;

    VertexBuffer() = default;
    // The pooled ranges move with the mesh: the source no longer owns them.
    VertexBuffer(VertexBuffer&& other) noexcept;
    VertexBuffer& operator=(VertexBuffer&& other) noexcept;
    // Gives the pooled ranges back (an owner that forgot release would leak them for good).
    ~VertexBuffer();

    uint8_t flags = kDirty;
    int32_t pool_slot = -1;
    int32_t base_vertex = -1;
    int32_t first_index = -1;
    int32_t first_reversed_index = -1;
    GlBuffer own_vertex_buffer;
    GlBuffer own_index_buffer;
    GlVertexArray own_vertex_array;
    GlBuffer own_reversed_index_buffer;
    GlVertexArray own_reversed_vertex_array;
    CustomVectorInterface<Vertex, PodBuffer<40>> vertices;
    CustomVectorInterface<uint32_t, PodBuffer<4>> indices;

    void upload();
    // count < 0 or above the index count: all indices. primitive -1: triangles.
    void draw(int32_t count = -1, int32_t primitive = -1);
    void draw_reversed(int32_t count = -1);
    void upload_reversed();
    // Frees the GL objects and the pooled ranges; the arrays stay.
    void release();

    // The sizes of the ranges taken in the pool, which are what goes back: the arrays may have
    // changed since the upload.
    int32_t pooled_vertex_count = 0;
    int32_t pooled_index_count = 0;

private:
    bool needs_upload() const;
    void release_pooled_ranges();
    void record_draw(uint32_t mode, uint32_t vertex_array, uint32_t first, int32_t n, int32_t base);
};

}  // namespace brennic
