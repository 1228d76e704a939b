// The recording back end: every call becomes a name and its arguments.
#include "rendering/RecordingGlBackend.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace brennic {

namespace {
// The answer of a wait when no result has been queued, so code that waits on a fence goes on at
// once.
constexpr uint32_t kAlreadySignaled = 0x911A;
}

RecordingGlBackend::RecordingGlBackend() = default;
RecordingGlBackend::~RecordingGlBackend() = default;

// Every call below ends up here, which keeps the list in call order. Data is copied, since the
// caller may reuse its memory, but only up to kKeptBytes; the full size is still among the
// arguments. Null data leaves the bytes empty.
void RecordingGlBackend::record(const char* name, std::vector<int64_t> args, const void* data, size_t bytes) {
    ++call_count;
    GlCall call{name, std::move(args), {}};
    if (data) {
        const auto* p = static_cast<const uint8_t*>(data);
        call.bytes.assign(p, p + std::min(bytes, kKeptBytes));
    }
    calls.push_back(std::move(call));
}

// Compares whole names, so a call recorded under a joined name such as "glColorMask+glDepthMask"
// is not found by either half.
size_t RecordingGlBackend::count(const std::string& name) const {
    size_t n = 0;
    for (const GlCall& c : calls)
        n += c.name == name ? 1 : 0;
    return n;
}

// Returns copies in call order, so the result stays as it is when more calls are recorded.
std::vector<GlCall> RecordingGlBackend::named(const std::string& name) const {
    std::vector<GlCall> out;
    for (const GlCall& c : calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

// One call to a line with its arguments in decimal: use_program(5) gives "glUseProgram(5)", and a
// flush gives "glFlush()". Kept data bytes are left out, so two uploads of equal size to the same
// place read the same here.
std::string RecordingGlBackend::text() const {
    std::ostringstream out;
    for (const GlCall& c : calls) {
        out << c.name << '(';
        for (size_t i = 0; i < c.args.size(); ++i)
            out << (i ? ", " : "") << c.args[i];
        out << ")\n";
    }
    return out.str();
}

// One counter serves all kinds, so a texture and a buffer never share a number and a name in the
// record points to one object. Deleting does not give a number back for reuse.
uint32_t RecordingGlBackend::create_object(GlObjectKind kind) {
    const uint32_t name = next_name_++;
    record("create", {static_cast<int64_t>(kind), name});
    return name;
}

void RecordingGlBackend::delete_object(GlObjectKind kind, uint32_t name) {
    record("delete", {static_cast<int64_t>(kind), name});
}

void RecordingGlBackend::use_program(uint32_t program) { record("glUseProgram", {program}); }

void RecordingGlBackend::upload_uniform(uint32_t gl_type, int32_t location, const unsigned char* value) {
    // The first four bytes as an integer and as float bits: enough to tell values apart.
    int32_t first = 0;
    // The value must be at least four bytes long. A float of 1.0 is recorded as 1065353216, and
    // vectors that differ only after their first component give the same record. Copying the bytes
    // avoids reading through a pointer that may not be aligned for an integer.
    std::memcpy(&first, value, sizeof first);
    record("glUniform", {gl_type, location, first});
}

void RecordingGlBackend::active_texture(int32_t unit) { record("glActiveTexture", {unit}); }
void RecordingGlBackend::bind_texture(uint32_t target, uint32_t name) { record("glBindTexture", {target, name}); }
void RecordingGlBackend::bind_vertex_array(uint32_t vertex_array) { record("glBindVertexArray", {vertex_array}); }
void RecordingGlBackend::set_enabled(uint32_t capability, bool on) {
    // The switch is in the name rather than in an argument, so enables and disables are counted
    // separately.
    record(on ? "glEnable" : "glDisable", {capability});
}
// Two GL calls make one entry here, and add one to the call count.
void RecordingGlBackend::color_and_depth_mask(bool on) { record("glColorMask+glDepthMask", {on ? 1 : 0}); }
void RecordingGlBackend::stencil_func(uint32_t func, int32_t ref, uint32_t mask) {
    // Unsigned values are widened without a sign: a mask with all bits set appears as 4294967295,
    // while a negative reference stays negative.
    record("glStencilFunc", {func, ref, mask});
}
void RecordingGlBackend::stencil_mask(uint32_t mask) { record("glStencilMask", {mask}); }
void RecordingGlBackend::stencil_op(uint32_t stencil_fail, uint32_t depth_fail, uint32_t pass) {
    record("glStencilOp", {stencil_fail, depth_fail, pass});
}
void RecordingGlBackend::blend_equation_separate(uint32_t rgb, uint32_t alpha) {
    record("glBlendEquationSeparate", {rgb, alpha});
}
void RecordingGlBackend::blend_func_separate(uint32_t src_rgb, uint32_t dst_rgb, uint32_t src_alpha,
                                             uint32_t dst_alpha) {
    record("glBlendFuncSeparate", {src_rgb, dst_rgb, src_alpha, dst_alpha});
}
void RecordingGlBackend::bind_buffer(uint32_t target, uint32_t buffer) { record("glBindBuffer", {target, buffer}); }
void RecordingGlBackend::buffer_data(uint32_t target, size_t bytes, const void* data, uint32_t usage) {
    // With null data, which in GL allocates without filling, the entry has a size but no bytes.
    record("glBufferData", {target, static_cast<int64_t>(bytes), usage}, data, bytes);
}
void RecordingGlBackend::buffer_sub_data(uint32_t target, size_t offset, size_t bytes, const void* data) {
    record("glBufferSubData", {target, static_cast<int64_t>(offset), static_cast<int64_t>(bytes)}, data, bytes);
}
void RecordingGlBackend::copy_buffer_sub_data(uint32_t read_target, uint32_t write_target, size_t read_offset,
                                              size_t write_offset, size_t bytes) {
    record("glCopyBufferSubData", {read_target, write_target, static_cast<int64_t>(read_offset),
                                   static_cast<int64_t>(write_offset), static_cast<int64_t>(bytes)});
}
void RecordingGlBackend::buffer_storage(uint32_t target, size_t bytes, uint32_t flags) {
    record("glBufferStorage", {target, static_cast<int64_t>(bytes), flags});
}
void* RecordingGlBackend::map_buffer_range(uint32_t target, size_t offset, size_t bytes, uint32_t access) {
    record("glMapBufferRange", {target, static_cast<int64_t>(offset), static_cast<int64_t>(bytes), access});
    // Each mapping gets a zeroed block of its own, not a view of data uploaded earlier, and
    // mapping the same range twice gives two separate blocks. The list owns the blocks through
    // pointers, so addresses already handed out stay valid when it grows.
    mappings_.push_back(std::make_unique<unsigned char[]>(bytes));
    std::memset(mappings_.back().get(), 0, bytes);
    return mappings_.back().get();
}
void RecordingGlBackend::flush_mapped_buffer_range(uint32_t target, size_t offset, size_t bytes) {
    // Records the range only; what the caller wrote through the mapping has to be read from the
    // mapped memory itself.
    record("glFlushMappedBufferRange", {target, static_cast<int64_t>(offset), static_cast<int64_t>(bytes)});
}
void RecordingGlBackend::enable_vertex_attrib_array(uint32_t index) { record("glEnableVertexAttribArray", {index}); }
void RecordingGlBackend::vertex_attrib_pointer(uint32_t index, int32_t components, int32_t stride, size_t offset) {
    record("glVertexAttribPointer", {index, components, stride, static_cast<int64_t>(offset)});
}
void RecordingGlBackend::vertex_attrib_divisor(uint32_t index, uint32_t divisor) {
    record("glVertexAttribDivisor", {index, divisor});
}
void RecordingGlBackend::draw_elements_base_vertex(uint32_t mode, int32_t count, uint32_t first_index,
                                                   int32_t base_vertex) {
    // The arguments are in this interface's order, without the index type that the GL function of
    // this name also takes.
    record("glDrawElementsBaseVertex", {mode, count, first_index, base_vertex});
}
void RecordingGlBackend::draw_elements_instanced_base_vertex_base_instance(uint32_t mode, int32_t count,
                                                                           uint32_t first_index, int32_t instances,
                                                                           int32_t base_vertex,
                                                                           uint32_t base_instance) {
    record("glDrawElementsInstancedBaseVertexBaseInstance",
           {mode, count, first_index, instances, base_vertex, base_instance});
}
void RecordingGlBackend::multi_draw_elements_indirect(uint32_t mode, size_t offset, int32_t draw_count) {
    // Records where the commands start and how many there are, not their contents.
    record("glMultiDrawElementsIndirect", {mode, static_cast<int64_t>(offset), draw_count});
}
void RecordingGlBackend::flush() { record("glFlush", {}); }
void* RecordingGlBackend::fence_sync() {
    // The fence is a running number dressed as a pointer. It must not be dereferenced; the same
    // number shows up in the wait and delete entries, which lets them be matched to this one.
    const uintptr_t fence = next_fence_++;
    record("glFenceSync", {static_cast<int64_t>(fence)});
    return reinterpret_cast<void*>(fence);
}
uint32_t RecordingGlBackend::client_wait_sync(void* fence, bool flush_commands, uint64_t timeout_ns) {
    // The wait is recorded before its result is chosen, so a wait that times out is in the list
    // too. A timeout with all 64 bits set appears as -1.
    record("glClientWaitSync", {static_cast<int64_t>(reinterpret_cast<uintptr_t>(fence)), flush_commands ? 1 : 0,
                                static_cast<int64_t>(timeout_ns)});
    if (wait_results.empty())
        return kAlreadySignaled;
    // Queued results are used up in order, one per wait and whichever fence is asked about. With
    // two queued, the third wait is answered as already signaled.
    const uint32_t result = wait_results.front();
    wait_results.pop_front();
    return result;
}
void RecordingGlBackend::delete_sync(void* fence) {
    // Only the entry is made: no fence state is kept, so waiting on a deleted fence is answered
    // like any other wait.
    record("glDeleteSync", {static_cast<int64_t>(reinterpret_cast<uintptr_t>(fence))});
}

}  // namespace brennic
