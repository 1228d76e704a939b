// A back end that draws nothing and remembers every call, for tests without a window: install
// it with set_gl_backend, record and flush, then read what would have reached GL. Names are
// handed out from 1 upwards; mapped buffers are zeroed memory the recorder owns; fences
// answer from a script (already signalled when the script is empty).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "rendering/GlBackend.h"

namespace brennic {

struct GlCall {
    std::string name;  // the GL function, as "glBindVertexArray"
    std::vector<int64_t> args;
    // The data of a buffer upload (up to kKeptBytes of it).
    std::vector<uint8_t> bytes;
};

class RecordingGlBackend : public GlBackend {
public:
    RecordingGlBackend();
    ~RecordingGlBackend() override;

    static constexpr size_t kKeptBytes = 1 << 16;

    std::vector<GlCall> calls;
    // Results of the next client_wait_sync calls, in order.
    std::deque<uint32_t> wait_results;

    // Calls with this name.
    size_t count(const std::string& name) const;
    std::vector<GlCall> named(const std::string& name) const;
    // Every call, one per line, for failure messages.
    std::string text() const;
    void clear() { calls.clear(); }

    uint32_t create_object(GlObjectKind kind) override;
    void delete_object(GlObjectKind kind, uint32_t name) override;
    void use_program(uint32_t program) override;
    void upload_uniform(uint32_t gl_type, int32_t location, const unsigned char* value) override;
    void active_texture(int32_t unit) override;
    void bind_texture(uint32_t target, uint32_t name) override;
    void bind_vertex_array(uint32_t vertex_array) override;
    void set_enabled(uint32_t capability, bool on) override;
    void color_and_depth_mask(bool on) override;
    void stencil_func(uint32_t func, int32_t ref, uint32_t mask) override;
    void stencil_mask(uint32_t mask) override;
    void stencil_op(uint32_t stencil_fail, uint32_t depth_fail, uint32_t pass) override;
    void blend_equation_separate(uint32_t rgb, uint32_t alpha) override;
    void blend_func_separate(uint32_t src_rgb, uint32_t dst_rgb, uint32_t src_alpha, uint32_t dst_alpha) override;
    void bind_buffer(uint32_t target, uint32_t buffer) override;
    void buffer_data(uint32_t target, size_t bytes, const void* data, uint32_t usage) override;
    void buffer_sub_data(uint32_t target, size_t offset, size_t bytes, const void* data) override;
    void buffer_storage(uint32_t target, size_t bytes, uint32_t flags) override;
    void copy_buffer_sub_data(uint32_t read_target, uint32_t write_target, size_t read_offset, size_t write_offset,
                              size_t bytes) override;
    void* map_buffer_range(uint32_t target, size_t offset, size_t bytes, uint32_t access) override;
    void flush_mapped_buffer_range(uint32_t target, size_t offset, size_t bytes) override;
    void enable_vertex_attrib_array(uint32_t index) override;
    void vertex_attrib_pointer(uint32_t index, int32_t components, int32_t stride, size_t offset) override;
    void vertex_attrib_divisor(uint32_t index, uint32_t divisor) override;
    void draw_elements_base_vertex(uint32_t mode, int32_t count, uint32_t first_index, int32_t base_vertex) override;
    void draw_elements_instanced_base_vertex_base_instance(uint32_t mode, int32_t count, uint32_t first_index,
                                                           int32_t instances, int32_t base_vertex,
                                                           uint32_t base_instance) override;
    void multi_draw_elements_indirect(uint32_t mode, size_t offset, int32_t draw_count) override;
    void flush() override;
    void* fence_sync() override;
    uint32_t client_wait_sync(void* fence, bool flush_commands, uint64_t timeout_ns) override;
    void delete_sync(void* fence) override;

private:
    void record(const char* name, std::vector<int64_t> args, const void* data = nullptr, size_t bytes = 0);
    uint32_t next_name_ = 1;
    uintptr_t next_fence_ = 1;
    std::vector<std::unique_ptr<unsigned char[]>> mappings_;
};

// Installs a recorder for the life of the object and puts the previous back end back after.
class ScopedRecordingGlBackend {
public:
    ScopedRecordingGlBackend() : previous_(set_gl_backend(&recorder)) {}
    ~ScopedRecordingGlBackend() { set_gl_backend(previous_); }
    ScopedRecordingGlBackend(const ScopedRecordingGlBackend&) = delete;
    ScopedRecordingGlBackend& operator=(const ScopedRecordingGlBackend&) = delete;
    RecordingGlBackend recorder;

private:
    GlBackend* previous_;
};

}  // namespace brennic
