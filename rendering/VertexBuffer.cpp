// Mesh upload (pool or own buffers), the reversed index list, and the recording of draws.
#include "rendering/VertexBuffer.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "rendering/DrawCommandList.h"
#include "rendering/GLState.h"
#include "rendering/GlCapabilities.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"

namespace brennic {

// Draws start from the CPU arrays: a draw uploads them if they changed, picks the vertex array and
// offsets that fit where the mesh lives, and records a command instead of drawing at once. The
// value of pool_slot decides the path, -1 meaning that the mesh's own buffers are used. The
// reversed index list is built by the first reversed draw after an upload, because each upload
// clears kReversedUploaded. Uploads bind vertex arrays directly, so they also write
// applied_gl_state.vertex_array to keep the cached state equal to what GL has bound.
int64_t frame_drawn_objects = 0;
int64_t frame_polygons = 0;

void zero_draw_statistics() {
    frame_drawn_objects = 0;
    frame_polygons = 0;
    draw_list().draw_call_count = 0;
    draw_list().flush_count = 0;
    program_switch_count = 0;
}

namespace {

constexpr uint32_t kTriangles = GL_TRIANGLES;

uint32_t usage_of(uint8_t flags) { return (flags & VertexBuffer::kDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW; }

}  // namespace

// The member defaults are set before the assignment runs, so pool_slot is -1 and there is nothing
// to give back.
VertexBuffer::VertexBuffer(VertexBuffer&& other) noexcept { *this = std::move(other); }

VertexBuffer& VertexBuffer::operator=(VertexBuffer&& other) noexcept {
    if (this == &other)
        return *this;
    // This mesh's own ranges must go back before the slot and offsets are overwritten, since
    // nothing else remembers them.
    release_pooled_ranges();
    flags = other.flags;
    // With the slot at -1 the source's destructor releases nothing, so the ranges are not freed
    // twice.
    pool_slot = std::exchange(other.pool_slot, -1);
    base_vertex = std::exchange(other.base_vertex, -1);
    first_index = std::exchange(other.first_index, -1);
    first_reversed_index = std::exchange(other.first_reversed_index, -1);
    pooled_vertex_count = other.pooled_vertex_count;
    pooled_index_count = other.pooled_index_count;
    own_vertex_buffer = std::move(other.own_vertex_buffer);
    own_index_buffer = std::move(other.own_index_buffer);
    own_vertex_array = std::move(other.own_vertex_array);
    own_reversed_index_buffer = std::move(other.own_reversed_index_buffer);
    own_reversed_vertex_array = std::move(other.own_reversed_vertex_array);
    vertices = std::move(other.vertices);
    indices = std::move(other.indices);
    // The ownership bits go with the GL objects. A source filled again later starts dirty and
    // creates new buffers.
    other.flags = kDirty;
    return *this;
}

VertexBuffer::~VertexBuffer() { release_pooled_ranges(); }

void VertexBuffer::release_pooled_ranges() {
    MondoBufferPool_& pool = MondoBufferPool();
    // A slot beyond the pool's current buffers has nothing to return to; the members are still
    // reset below.
    if (pool_slot >= 0 && static_cast<size_t>(pool_slot) < pool.buffers.size()) {
        MondoBuffer& m = pool.buffers[static_cast<size_t>(pool_slot)];
        m.free_indices.release({static_cast<uint32_t>(first_index), pooled_index_count});
        m.free_vertices.release({static_cast<uint32_t>(base_vertex), pooled_vertex_count});
        // The reversed list has as many indices as the forward one, so the same count describes
        // both ranges.
        if (first_reversed_index != -1)
            m.free_indices.release({static_cast<uint32_t>(first_reversed_index), pooled_index_count});
    }
    if (pool_slot != -1) {
        base_vertex = first_index = first_reversed_index = -1;
        pool_slot = -1;
    }
}

void VertexBuffer::release() {
    if (flags & kOwnBuffers) {
        // Marking the mesh dirty makes the next draw create the buffers again from the arrays.
        flags = static_cast<uint8_t>((flags & ~kOwnBuffers) | kDirty);
        own_vertex_buffer.reset();
        own_index_buffer.reset();
        own_vertex_array.reset();
    }
    if (flags & kOwnReversed) {
        flags = static_cast<uint8_t>(flags & ~kOwnReversed);
        own_reversed_index_buffer.reset();
        own_reversed_vertex_array.reset();
    }
    release_pooled_ranges();
}

void VertexBuffer::upload() {
    if (indices.size() == 0) {
        // Clearing kDirty for an empty mesh keeps later draws from uploading on its account; they
        // return on the zero index count.
        flags = static_cast<uint8_t>(flags & ~(kDirty | kReversedUploaded));
        return;
    }
    if (!(flags & kDynamic)) {
        // The old ranges go back first: a static mesh uploaded again must not keep both.
        release_pooled_ranges();
        pool_slot = MondoBufferPool().Load(*this);
    }
    // Reached by dynamic meshes, and by static ones for which Load gave no slot.
    if (pool_slot == -1) {
        GlBackend& g = gl();
        if (!(flags & kOwnBuffers)) {
            flags |= kOwnBuffers;
            own_vertex_buffer = GlBuffer::create();
            own_index_buffer = GlBuffer::create();
            own_vertex_array = GlVertexArray::create();
        } else if (is_intel_gpu()) {
            // On Intel GPUs a repeated upload takes a new index buffer instead of refilling the
            // old one; the bind below attaches it to the vertex array.
            own_index_buffer = GlBuffer::create();
        }
        // The vertex array comes first because GL stores the element buffer binding in whichever
        // vertex array is bound.
        g.bind_vertex_array(own_vertex_array.get());
        g.bind_buffer(GL_ARRAY_BUFFER, own_vertex_buffer.get());
        g.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, own_index_buffer.get());
        g.buffer_data(GL_ARRAY_BUFFER, size_t{vertices.size()} * sizeof(Vertex), vertices.data(), usage_of(flags));
        g.buffer_data(GL_ELEMENT_ARRAY_BUFFER, size_t{indices.size()} * 4, indices.data(), usage_of(flags));
        setup_vertex_attributes();
        setup_instance_attributes(own_vertex_array.get());
        applied_gl_state.vertex_array = own_vertex_array.get();
    }
    flags = static_cast<uint8_t>(flags & ~(kDirty | kReversedUploaded));
}

// Reversing the whole list flips both the winding and the triangle order: 0 1 2 2 3 0 becomes 0 3
// 2 2 1 0. In the pool the range is sized by pooled_index_count but the bytes by the indices
// array, so the two must agree; draw_reversed ensures this by checking needs_upload first.
void VertexBuffer::upload_reversed() {
    std::vector<uint32_t> reversed(indices.begin(), indices.end());
    std::reverse(reversed.begin(), reversed.end());
    const size_t bytes = reversed.size() * 4;
    GlBackend& g = gl();
    if (pool_slot != -1) {
        MondoBuffer& m = MondoBufferPool().buffers[static_cast<size_t>(pool_slot)];
        // A reversed list from an earlier upload of the same mesh goes back first.
        if (first_reversed_index != -1) {
            m.free_indices.release({static_cast<uint32_t>(first_reversed_index), pooled_index_count});
            first_reversed_index = -1;
        }
        const Range r = m.free_indices.allocate(pooled_index_count);
        // An empty range means the pool had no room, and the reversed list then gets its own
        // buffer further down.
        if (r.length > 0) {
            g.bind_vertex_array(m.vertex_array.get());
            // glBufferSubData cannot enlarge a buffer, so room up to the end of the range is
            // requested first. A range of 300 indices at 600 asks for 900 and is written from byte
            // 2400.
            m.reserve(0, static_cast<int32_t>(r.start) + r.length);
            g.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, m.index_buffer.get());
            g.buffer_sub_data(GL_ELEMENT_ARRAY_BUFFER, size_t{r.start} * 4, bytes, reversed.data());
            applied_gl_state.vertex_array = m.vertex_array.get();
            first_reversed_index = static_cast<int32_t>(r.start);
            flags |= kReversedUploaded;
            return;
        }
    }
    if (!(flags & kOwnReversed)) {
        flags |= kOwnReversed;
        own_reversed_index_buffer = GlBuffer::create();
        own_reversed_vertex_array = GlVertexArray::create();
    } else if (is_intel_gpu()) {
        own_reversed_index_buffer = GlBuffer::create();
    }
    g.bind_vertex_array(own_reversed_vertex_array.get());
    // Only the indices are separate here: a pooled mesh keeps its vertices in the pool's buffer,
    // so its draws still need base_vertex.
    const uint32_t vertex_source = pool_slot != -1
                                       ? MondoBufferPool().buffers[static_cast<size_t>(pool_slot)].vertex_buffer.get()
                                       : own_vertex_buffer.get();
    g.bind_buffer(GL_ARRAY_BUFFER, vertex_source);
    g.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, own_reversed_index_buffer.get());
    g.buffer_data(GL_ELEMENT_ARRAY_BUFFER, bytes, reversed.data(), usage_of(flags));
    setup_vertex_attributes();
    setup_instance_attributes(own_reversed_vertex_array.get());
    applied_gl_state.vertex_array = own_reversed_vertex_array.get();
    flags |= kReversedUploaded;
}

void VertexBuffer::record_draw(uint32_t mode, uint32_t vertex_array, uint32_t first, int32_t n, int32_t base) {
    DrawCommandList& list = draw_list();
    // With recording off, the draw is left out of the statistics too.
    if (!list.recording_enabled)
        return;
    ++frame_drawn_objects;
    // Counts one polygon per three indices, whatever the primitive mode.
    frame_polygons += n / 3;
    list.add_draw(mode, vertex_array, first, static_cast<uint32_t>(n), base);
}

bool VertexBuffer::needs_upload() const {
    // A pooled mesh whose arrays changed size without being marked would draw outside its ranges.
    return (flags & kDirty) || (pool_slot != -1 && (static_cast<int32_t>(vertices.size()) != pooled_vertex_count ||
                                                    static_cast<int32_t>(indices.size()) != pooled_index_count));
}

void VertexBuffer::draw(int32_t count, int32_t primitive) {
    if (needs_upload())
        upload();
    const int32_t total = static_cast<int32_t>(indices.size());
    if (total == 0 || count == 0)
        return;
    // With 12 indices, a count of 6 draws 6, while -1 or 20 draws all 12.
    const int32_t n = (count < 0 || count > total) ? total : count;
    const uint32_t mode = primitive == -1 ? kTriangles : static_cast<uint32_t>(primitive);
    if (pool_slot != -1)
        record_draw(mode, MondoBufferPool().buffers[static_cast<size_t>(pool_slot)].vertex_array.get(),
                    static_cast<uint32_t>(first_index), n, base_vertex);
    else
        record_draw(mode, own_vertex_array.get(), 0, n, 0);
}

void VertexBuffer::draw_reversed(int32_t count) {
    if (needs_upload())
        upload();
    const int32_t total = static_cast<int32_t>(indices.size());
    if (total == 0 || count == 0)
        return;
    if (!(flags & kReversedUploaded))
        upload_reversed();
    // The first n indices of the mesh are the last n of the reversed list, so the draw starts at
    // total - n. For 0 3 2 2 1 0 and a count of 3 it starts at 3 and draws 2 1 0, the mesh's first
    // triangle turned over.
    const int32_t n = count < 0 ? total : std::min(count, total);
    if (pool_slot != -1 && first_reversed_index != -1)
        record_draw(kTriangles, MondoBufferPool().buffers[static_cast<size_t>(pool_slot)].vertex_array.get(),
                    static_cast<uint32_t>(first_reversed_index + (total - n)), n, base_vertex);
    else
        record_draw(kTriangles, own_reversed_vertex_array.get(), static_cast<uint32_t>(total - n), n,
                    pool_slot != -1 ? base_vertex : 0);
}

}  // namespace brennic
