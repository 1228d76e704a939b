// Pooled vertex buffers: static meshes share a few very large GL buffers, each with one vertex
// array, so their draws differ only in base vertex and first index and merge into one group
// and one multi-draw call. Ranges are handed out first fit from free lists kept in list order;
// a released range merges only with neighbours that are in the list.
// A buffer's ranges span its full capacity from the start, but its GL storage starts small and
// doubles when a range reaches past it: zero-filling the full size up front costs a software
// renderer most of the time before the first frame, for data a title screen never uses.
#pragma once
#include <cstdint>
#include <vector>

#include "rendering/GlObject.h"

namespace brennic {

class VertexBuffer;

struct Range {
    uint32_t start = 0;
    int32_t length = 0;
    bool operator==(const Range&) const = default;
};

class RangeList {
public:
    std::vector<Range> ranges;

    // First fit; {UINT32_MAX, 0} when no free range is long enough.
    Range allocate(int32_t length);
    void release(Range range);
    void add(int32_t length) { ranges.push_back({0, length}); }
};

struct MondoBuffer {
    RangeList free_vertices;
    RangeList free_indices;
    GlBuffer vertex_buffer;
    GlBuffer index_buffer;
    GlVertexArray vertex_array;
    // Vertices and indices the GL buffers hold now; never above the capacities of the free lists.
    int32_t vertex_storage = 0;
    int32_t index_storage = 0;
    int32_t vertex_capacity = 0;
    int32_t index_capacity = 0;

    // Copies the mesh into free ranges of this buffer (growing the GL storage to reach them);
    // false when either range is missing.
    bool try_load(VertexBuffer& mesh);
    // Makes the GL storage hold at least these counts (doubling, up to the capacities), keeping
    // the contents and the vertex array's bindings. The vertex array must be bound.
    void reserve(int32_t vertices, int32_t indices);
};

class MondoBufferPool_ {
public:
    static constexpr int32_t kVertexCapacity = 2097152;  // 83,886,080 bytes
    static constexpr int32_t kIndexCapacity = 8388608;   // 33,554,432 bytes
    // The first GL storage of a buffer is this share of its capacity (or what the first mesh
    // needs): 8,192 vertices and 32,768 indices, room for the title screen's pooled meshes (5,557
    // and 15,762). The software renderer fills what it is given, so a 32nd (2.6 and 1.0 MB)
    // held 3 MB that the title never drew with; a battle's grow it twice.
    static constexpr int32_t kFirstStorageDivisor = 256;

    // Tests make pools with small buffers; the program's pool has the capacities above.
    explicit MondoBufferPool_(int32_t vertex_capacity = kVertexCapacity, int32_t index_capacity = kIndexCapacity)
        : vertex_capacity_(vertex_capacity), index_capacity_(index_capacity) {}

    std::vector<MondoBuffer> buffers;

    // The index of the buffer that now holds the mesh (its base vertex and first index set);
    // -1 when the mesh is larger than a buffer.
    int32_t Load(VertexBuffer& mesh);
    // Deletes every buffer (while the context is current); meshes still pointing at them must
    // upload again.
    void release_all() { buffers.clear(); }
    // Sizes the buffers made from now on; refused once a buffer exists. Tests use small
    // buffers: a buffer of the full size takes a software renderer over a second to allocate.
    bool set_capacity(int32_t vertex_capacity, int32_t index_capacity);
    int32_t vertex_capacity() const { return vertex_capacity_; }
    int32_t index_capacity() const { return index_capacity_; }

private:
    int32_t vertex_capacity_;
    int32_t index_capacity_;
};

// The program's pool.
MondoBufferPool_& MondoBufferPool();

// Enables the mesh attributes 0-2 (position, colour, texcoord) of the vertex array being set up.
void setup_vertex_attributes();

}  // namespace brennic
