// The one door through which the drawing path reaches OpenGL: programs and uniforms, texture
// binds, the cached fixed-function state, buffers and vertex arrays, the three kinds of draw
// call and fences. The real back end calls GL; a recording back end (RecordingGlBackend.h)
// stands in for it in tests without a window, so the deciding half of the renderer (grouping,
// state caching, the pooled buffers' ranges) runs and is checked headless.
// Creating textures, framebuffers and shader programs talks to GL directly: those need a real
// context whatever back end is installed.
#pragma once
#include <cstddef>
#include <cstdint>

namespace brennic {

enum class GlObjectKind : uint8_t { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program, Shader };

class GlBackend {
public:
    virtual ~GlBackend() = default;

    // GL calls made through this back end (the benchmark's figure, and a test's).
    uint64_t call_count = 0;

    // Objects. Program and shader objects are made by the shader compiler and only deleted here.
    virtual uint32_t create_object(GlObjectKind kind) = 0;
    virtual void delete_object(GlObjectKind kind, uint32_t name) = 0;

    virtual void use_program(uint32_t program) = 0;
    // One value of a uniform of the given GL type (glUniform*v or glUniformMatrix*fv, count 1).
    virtual void upload_uniform(uint32_t gl_type, int32_t location, const unsigned char* value) = 0;

    virtual void active_texture(int32_t unit) = 0;
    virtual void bind_texture(uint32_t target, uint32_t name) = 0;

    virtual void bind_vertex_array(uint32_t vertex_array) = 0;
    virtual void set_enabled(uint32_t capability, bool on) = 0;
    // glColorMask on all four channels and glDepthMask together.
    virtual void color_and_depth_mask(bool on) = 0;
    virtual void stencil_func(uint32_t func, int32_t ref, uint32_t mask) = 0;
    virtual void stencil_mask(uint32_t mask) = 0;
    virtual void stencil_op(uint32_t stencil_fail, uint32_t depth_fail, uint32_t pass) = 0;
    virtual void blend_equation_separate(uint32_t rgb, uint32_t alpha) = 0;
    virtual void blend_func_separate(uint32_t src_rgb, uint32_t dst_rgb, uint32_t src_alpha, uint32_t dst_alpha) = 0;

    virtual void bind_buffer(uint32_t target, uint32_t buffer) = 0;
    virtual void buffer_data(uint32_t target, size_t bytes, const void* data, uint32_t usage) = 0;
    virtual void buffer_sub_data(uint32_t target, size_t offset, size_t bytes, const void* data) = 0;
    virtual void buffer_storage(uint32_t target, size_t bytes, uint32_t flags) = 0;
    virtual void copy_buffer_sub_data(uint32_t read_target, uint32_t write_target, size_t read_offset,
                                      size_t write_offset, size_t bytes) = 0;
    virtual void* map_buffer_range(uint32_t target, size_t offset, size_t bytes, uint32_t access) = 0;
    virtual void flush_mapped_buffer_range(uint32_t target, size_t offset, size_t bytes) = 0;
    virtual void enable_vertex_attrib_array(uint32_t index) = 0;
    virtual void vertex_attrib_pointer(uint32_t index, int32_t components, int32_t stride, size_t offset) = 0;
    virtual void vertex_attrib_divisor(uint32_t index, uint32_t divisor) = 0;

    // 32-bit indices; first_index counts indices, not bytes.
    virtual void draw_elements_base_vertex(uint32_t mode, int32_t count, uint32_t first_index, int32_t base_vertex) = 0;
    virtual void draw_elements_instanced_base_vertex_base_instance(uint32_t mode, int32_t count, uint32_t first_index,
                                                                   int32_t instances, int32_t base_vertex,
                                                                   uint32_t base_instance) = 0;
    // Commands read from the bound indirect buffer at byte offset.
    virtual void multi_draw_elements_indirect(uint32_t mode, size_t offset, int32_t draw_count) = 0;

    // Hands what was submitted so far to the driver (glFlush), without waiting for it.
    virtual void flush() = 0;
    virtual void* fence_sync() = 0;
    // Returns the GL result code (GL_ALREADY_SIGNALED, GL_CONDITION_SATISFIED, GL_TIMEOUT_EXPIRED,
    // GL_WAIT_FAILED).
    virtual uint32_t client_wait_sync(void* fence, bool flush_commands, uint64_t timeout_ns) = 0;
    virtual void delete_sync(void* fence) = 0;
};

// The installed back end: the real one unless a test or tool installed another.
GlBackend& gl();
// Installs a back end (null: the real one again) and returns the one it replaces.
GlBackend* set_gl_backend(GlBackend* backend);
GlBackend& real_gl_backend();

// GL enumerants that callers outside the renderer pass in, so they need no GL header.
namespace glenum {
constexpr uint32_t kPoints = 0x0000;
constexpr uint32_t kLines = 0x0001;
constexpr uint32_t kLineStrip = 0x0003;
constexpr uint32_t kTriangles = 0x0004;
constexpr uint32_t kTriangleStrip = 0x0005;
constexpr uint32_t kTriangleFan = 0x0006;
constexpr uint32_t kZero = 0;
constexpr uint32_t kOne = 1;
constexpr uint32_t kSrcColor = 0x0300;
constexpr uint32_t kOneMinusSrcColor = 0x0301;
constexpr uint32_t kSrcAlpha = 0x0302;
constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
constexpr uint32_t kDstAlpha = 0x0304;
constexpr uint32_t kOneMinusDstAlpha = 0x0305;
constexpr uint32_t kDstColor = 0x0306;
constexpr uint32_t kOneMinusDstColor = 0x0307;
constexpr uint32_t kSrcAlphaSaturate = 0x0308;
constexpr uint32_t kFuncAdd = 0x8006;
constexpr uint32_t kMin = 0x8007;
constexpr uint32_t kMax = 0x8008;
constexpr uint32_t kFuncSubtract = 0x800A;
constexpr uint32_t kFuncReverseSubtract = 0x800B;
}  // namespace glenum

}  // namespace brennic
