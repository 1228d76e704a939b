// The pool of shared mesh buffers and their first-fit range lists.
#include "rendering/MondoBuffer.h"

#include <GL/glew.h>

#include <algorithm>

#include "rendering/DrawCommandList.h"
#include "rendering/GLState.h"
#include "rendering/VertexBuffer.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Places meshes in shared vertex and index buffers, so that many meshes can be drawn from one
// vertex array. Each buffer has two lists of free ranges, counted in vertices and indices;
// try_load takes a range from both, grows the GL storage to cover them and uploads the mesh. The
// pool tries its buffers in order and adds one when none has room. Free ranges span the full
// capacity from the start, while storage grows only as ranges are used.
Range RangeList::allocate(int32_t length) {
    for (size_t i = 0; i < ranges.size(); ++i) {
        Range& r = ranges[i];
        if (r.length < length)
            continue;
        const Range taken{r.start, length};
        // An exact fit removes the entry; otherwise the front is cut off. Taking 30 from {0, 100}
        // returns {0, 30} and leaves {30, 70}.
        if (r.length - length <= 0) {
            ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            r.start += static_cast<uint32_t>(length);
            r.length -= length;
        }
        return taken;
    }
    // A start of UINT32_MAX is the sign of failure that try_load tests for.
    return {UINT32_MAX, 0};
}

// Joins the range with the free ranges that touch it, so that space does not break into pieces too
// small to use. The list is not sorted, so all of it is searched. With {0, 10} and {30, 70} free,
// releasing {10, 20} gives {0, 100}.
void RangeList::release(Range range) {
    if (range.length <= 0)
        return;
    const uint32_t end = range.start + static_cast<uint32_t>(range.length);
    Range* before = nullptr;
    size_t after = ranges.size();
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].start + static_cast<uint32_t>(ranges[i].length) == range.start)
            before = &ranges[i];
        else if (ranges[i].start == end)
            after = i;
    }
    if (before && after < ranges.size()) {
        // The lengths are added before the erase, which can shift the element that before points
        // to.
        before->length += range.length + ranges[after].length;
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(after));
    } else if (before) {
        before->length += range.length;
    } else if (after < ranges.size()) {
        ranges[after].start = range.start;
        ranges[after].length += range.length;
    } else {
        ranges.push_back(range);
    }
}

// Needs the target vertex array and its GL_ARRAY_BUFFER bound, since the pointers are recorded
// against both. The offsets follow from 4-byte floats: two coordinates end at byte 8, four colour
// values at 24.
void setup_vertex_attributes() {
    GlBackend& g = gl();
    const int32_t stride = static_cast<int32_t>(sizeof(Vertex));
    g.enable_vertex_attrib_array(0);
    g.enable_vertex_attrib_array(1);
    g.enable_vertex_attrib_array(2);
    g.vertex_attrib_pointer(0, 2, stride, 0);
    g.vertex_attrib_pointer(1, 4, stride, 8);
    g.vertex_attrib_pointer(2, 4, stride, 24);
}

bool MondoBuffer::try_load(VertexBuffer& mesh) {
    const int32_t vertex_count = static_cast<int32_t>(mesh.vertices.size());
    const int32_t index_count = static_cast<int32_t>(mesh.indices.size());
    const Range v = free_vertices.allocate(vertex_count);
    const Range i = free_indices.allocate(index_count);
    const bool v_ok = v.start != UINT32_MAX;
    const bool i_ok = i.start != UINT32_MAX;
    if (!v_ok || !i_ok) {
        // One list had room and the other did not: the range taken is given back, so a failed load
        // costs no space.
        if (v_ok)
            free_vertices.release(v);
        if (i_ok)
            free_indices.release(i);
        return false;
    }
    GlBackend& g = gl();
    // Bound before reserve because the index buffer binding belongs to the vertex array; otherwise
    // another mesh's vertex array would be changed.
    g.bind_vertex_array(vertex_array.get());
    reserve(static_cast<int32_t>(v.start) + vertex_count, static_cast<int32_t>(i.start) + index_count);
    // Bound after reserve, which may have replaced the buffer by a larger one with a new name.
    g.bind_buffer(GL_ARRAY_BUFFER, vertex_buffer.get());
    g.buffer_sub_data(GL_ARRAY_BUFFER, size_t{v.start} * sizeof(Vertex), size_t(vertex_count) * sizeof(Vertex),
                      mesh.vertices.data());
    g.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer.get());
    g.buffer_sub_data(GL_ELEMENT_ARRAY_BUFFER, size_t{i.start} * 4, size_t(index_count) * 4, mesh.indices.data());
    // The vertex array was bound directly, so the cached state is told about it.
    applied_gl_state.vertex_array = vertex_array.get();
    // The indices are uploaded unchanged, counting from the mesh's own first vertex; the base
    // vertex shifts them at draw time.
    mesh.base_vertex = static_cast<int32_t>(v.start);
    mesh.first_index = static_cast<int32_t>(i.start);
    mesh.pooled_vertex_count = vertex_count;
    mesh.pooled_index_count = index_count;
    return true;
}

namespace {

// The storage that holds `needed`: doubling from the current one (or the first size), at most `cap`.
int32_t grown_storage(int32_t current, int32_t first, int32_t needed, int32_t cap) {
    // Starts from at least 1, as doubling 0 would never end, and in 64 bits so that doubling
    // cannot overflow. From nothing, with first 1000, needed 3500 and cap 3800, it goes 1000,
    // 2000, 4000 and returns 3800. The caller must not need more than cap.
    int64_t n = current > 0 ? current : std::max(first, 1);
    while (n < needed) n *= 2;
    return static_cast<int32_t>(std::min<int64_t>(n, cap));
}

// Moves a buffer's first `used` bytes into a new buffer of `bytes`; the old one is deleted.
void move_to_bigger(GlBuffer& buffer, size_t used, size_t bytes) {
    GlBackend& g = gl();
    GlBuffer bigger = GlBuffer::create();
    // The copy targets are used so that the vertex array's index buffer binding is left alone.
    g.bind_buffer(GL_COPY_WRITE_BUFFER, bigger.get());
    g.buffer_data(GL_COPY_WRITE_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
    if (used > 0 && buffer.get() != 0) {
        g.bind_buffer(GL_COPY_READ_BUFFER, buffer.get());
        g.copy_buffer_sub_data(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, used);
        g.bind_buffer(GL_COPY_READ_BUFFER, 0);
    }
    g.bind_buffer(GL_COPY_WRITE_BUFFER, 0);
    // The buffer has a new GL name from here on, so whatever referred to the old one must be bound
    // again.
    buffer = std::move(bigger);
}

}  // namespace

// Makes the storage hold at least these totals and never shrinks it. The buffer's vertex array
// must be bound, because a replaced buffer is attached to it again here.
void MondoBuffer::reserve(int32_t vertices, int32_t indices) {
    const int32_t divisor = MondoBufferPool_::kFirstStorageDivisor;
    const int32_t v = grown_storage(vertex_storage, vertex_capacity / divisor, vertices, vertex_capacity);
    const int32_t i = grown_storage(index_storage, index_capacity / divisor, indices, index_capacity);
    GlBackend& g = gl();
    if (v > vertex_storage) {
        move_to_bigger(vertex_buffer, size_t(vertex_storage) * sizeof(Vertex), size_t(v) * sizeof(Vertex));
        vertex_storage = v;
        // The vertex array's attributes point at the buffer that was bound when they were set.
        g.bind_buffer(GL_ARRAY_BUFFER, vertex_buffer.get());
        setup_vertex_attributes();
    }
    if (i > index_storage) {
        move_to_bigger(index_buffer, size_t(index_storage) * 4, size_t(i) * 4);
        index_storage = i;
        g.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer.get());
    }
}

int32_t MondoBufferPool_::Load(VertexBuffer& mesh) {
    // A mesh larger than an empty buffer could never load, so it is refused before a buffer is
    // added for it.
    if (static_cast<int64_t>(mesh.vertices.size()) > vertex_capacity_ ||
        static_cast<int64_t>(mesh.indices.size()) > index_capacity_)
        return -1;
    for (size_t i = 0; i < buffers.size(); ++i)
        if (buffers[i].try_load(mesh))
            return static_cast<int32_t>(i);
    Logger::log("Adding new Mondo buffer");
    MondoBuffer& m = buffers.emplace_back();
    m.free_vertices.add(vertex_capacity_);
    m.free_indices.add(index_capacity_);
    m.vertex_capacity = vertex_capacity_;
    m.index_capacity = index_capacity_;
    m.vertex_array = GlVertexArray::create();
    gl().bind_vertex_array(m.vertex_array.get());
    m.reserve(static_cast<int32_t>(mesh.vertices.size()), static_cast<int32_t>(mesh.indices.size()));
    setup_instance_attributes(m.vertex_array.get());
    applied_gl_state.vertex_array = m.vertex_array.get();
    // Cannot run out of room: both free lists are whole and the sizes were checked against the
    // same capacities above.
    m.try_load(mesh);
    return static_cast<int32_t>(buffers.size() - 1);
}

bool MondoBufferPool_::set_capacity(int32_t vertex_capacity, int32_t index_capacity) {
    // Existing buffers keep the capacities they were made with, so a change is accepted only while
    // there are none.
    if (!buffers.empty() || vertex_capacity <= 0 || index_capacity <= 0)
        return false;
    vertex_capacity_ = vertex_capacity;
    index_capacity_ = index_capacity;
    return true;
}

MondoBufferPool_& MondoBufferPool() {
    static MondoBufferPool_& pool = *new MondoBufferPool_();
    return pool;
}

}  // namespace brennic
