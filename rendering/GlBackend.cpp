// The real back end: each operation is the GL call of the same name.
#include "rendering/GlBackend.h"

#include <GL/glew.h>

namespace brennic {

namespace {

// Forwards the renderer's GL operations to the real entry points and adds to call_count as it
// goes. Callers reach it through gl(), which returns whatever back end g_backend points at;
// set_gl_backend swaps that pointer, so a reference kept from an earlier gl() still names the old
// back end. The wrappers check no GL errors and keep no bindings of their own: they act on the
// current context and on what is bound there, which makes the order of calls the caller's concern.
// Offsets into bound buffers pass through byte_offset because GL declares those parameters as
// pointers.
const void* byte_offset(size_t offset) { return reinterpret_cast<const void*>(offset); }

class RealGlBackend final : public GlBackend {
public:
    // Returns 0 when GL makes no name. For the glGen kinds the name is only reserved, and the
    // object itself comes into being when it is first bound.
    uint32_t create_object(GlObjectKind kind) override {
        ++call_count;
        GLuint name = 0;
        switch (kind) {
        case GlObjectKind::Buffer: glGenBuffers(1, &name); break;
        case GlObjectKind::VertexArray: glGenVertexArrays(1, &name); break;
        case GlObjectKind::Texture: glGenTextures(1, &name); break;
        case GlObjectKind::Framebuffer: glGenFramebuffers(1, &name); break;
        case GlObjectKind::Renderbuffer: glGenRenderbuffers(1, &name); break;
        case GlObjectKind::Program: name = glCreateProgram(); break;
        case GlObjectKind::Shader: break;  // needs a stage: made by the compiler
        }
        return name;
    }

    // The kind has to match the one the name was made with: GL numbers each kind separately, so
    // buffer 3 and texture 3 can both exist.
    void delete_object(GlObjectKind kind, uint32_t name) override {
        ++call_count;
        switch (kind) {
        case GlObjectKind::Buffer: glDeleteBuffers(1, &name); break;
        case GlObjectKind::VertexArray: glDeleteVertexArrays(1, &name); break;
        case GlObjectKind::Texture: glDeleteTextures(1, &name); break;
        case GlObjectKind::Framebuffer: glDeleteFramebuffers(1, &name); break;
        case GlObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
        case GlObjectKind::Program: glDeleteProgram(name); break;
        case GlObjectKind::Shader: glDeleteShader(name); break;
        }
    }

    void use_program(uint32_t program) override {
        ++call_count;
        glUseProgram(program);
    }

    // Writes into the program in use, so use_program has to come first. GL ignores location -1,
    // which is what it reports for a uniform the program does not have.
    void upload_uniform(uint32_t type, int32_t location, const unsigned char* value) override {
        ++call_count;
        // Three views of the same bytes; the type decides which one is read and how far. A
        // GL_FLOAT_VEC4 reads 16 bytes and a GL_FLOAT_MAT4 reads 64, so value must hold at least
        // that many.
        const auto* f = reinterpret_cast<const GLfloat*>(value);
        const auto* i = reinterpret_cast<const GLint*>(value);
        const auto* u = reinterpret_cast<const GLuint*>(value);
        switch (type) {
        case GL_FLOAT: glUniform1fv(location, 1, f); break;
        case GL_FLOAT_VEC2: glUniform2fv(location, 1, f); break;
        case GL_FLOAT_VEC3: glUniform3fv(location, 1, f); break;
        case GL_FLOAT_VEC4: glUniform4fv(location, 1, f); break;
        case GL_INT_VEC2: glUniform2iv(location, 1, i); break;
        case GL_INT_VEC3: glUniform3iv(location, 1, i); break;
        case GL_INT_VEC4: glUniform4iv(location, 1, i); break;
        case GL_UNSIGNED_INT: glUniform1uiv(location, 1, u); break;
        case GL_UNSIGNED_INT_VEC2: glUniform2uiv(location, 1, u); break;
        case GL_UNSIGNED_INT_VEC3: glUniform3uiv(location, 1, u); break;
        case GL_UNSIGNED_INT_VEC4: glUniform4uiv(location, 1, u); break;
        // GL_FALSE means no transpose: the 16 floats are taken column by column.
        case GL_FLOAT_MAT4: glUniformMatrix4fv(location, 1, GL_FALSE, f); break;
        // Two columns of four rows, eight floats in all.
        case GL_FLOAT_MAT2x4: glUniformMatrix2x4fv(location, 1, GL_FALSE, f); break;
        // For a sampler the integer is the number of a texture unit, not a texture name.
        default: glUniform1iv(location, 1, i); break;  // GL_INT and the samplers
        }
    }

    // Units count from 0. The choice persists, and later bind_texture calls act on this unit.
    void active_texture(int32_t unit) override {
        ++call_count;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    }
    void bind_texture(uint32_t target, uint32_t name) override {
        ++call_count;
        glBindTexture(target, name);
    }
    void bind_vertex_array(uint32_t vertex_array) override {
        ++call_count;
        glBindVertexArray(vertex_array);
    }
    void set_enabled(uint32_t capability, bool on) override {
        ++call_count;
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
    void color_and_depth_mask(bool on) override {
        // Counts two, one for each GL call below.
        call_count += 2;
        const GLboolean b = on ? GL_TRUE : GL_FALSE;
        // These masks also govern glClear, so a clear made while writes are off leaves colour and
        // depth as they were.
        glColorMask(b, b, b, b);
        glDepthMask(b);
    }
    void stencil_func(uint32_t func, int32_t ref, uint32_t mask) override {
        ++call_count;
        glStencilFunc(func, ref, mask);
    }
    void stencil_mask(uint32_t mask) override {
        ++call_count;
        glStencilMask(mask);
    }
    void stencil_op(uint32_t stencil_fail, uint32_t depth_fail, uint32_t pass) override {
        ++call_count;
        glStencilOp(stencil_fail, depth_fail, pass);
    }
    void blend_equation_separate(uint32_t rgb, uint32_t alpha) override {
        ++call_count;
        glBlendEquationSeparate(rgb, alpha);
    }
    void blend_func_separate(uint32_t src_rgb, uint32_t dst_rgb, uint32_t src_alpha, uint32_t dst_alpha) override {
        ++call_count;
        glBlendFuncSeparate(src_rgb, dst_rgb, src_alpha, dst_alpha);
    }

    void bind_buffer(uint32_t target, uint32_t buffer) override {
        ++call_count;
        glBindBuffer(target, buffer);
    }
    // Replaces the buffer's whole store; null data allocates the bytes without filling them.
    void buffer_data(uint32_t target, size_t bytes, const void* data, uint32_t usage) override {
        ++call_count;
        glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    }
    void buffer_sub_data(uint32_t target, size_t offset, size_t bytes, const void* data) override {
        ++call_count;
        glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    }
    void copy_buffer_sub_data(uint32_t read_target, uint32_t write_target, size_t read_offset, size_t write_offset,
                              size_t bytes) override {
        ++call_count;
        glCopyBufferSubData(read_target, write_target, static_cast<GLintptr>(read_offset),
                            static_cast<GLintptr>(write_offset), static_cast<GLsizeiptr>(bytes));
    }
    // The store is immutable in size, so a larger one needs a new buffer. The flags must already
    // include the access bits that a later mapping asks for.
    void buffer_storage(uint32_t target, size_t bytes, uint32_t flags) override {
        ++call_count;
        glBufferStorage(target, static_cast<GLsizeiptr>(bytes), nullptr, flags);
    }
    // GL returns null when the mapping fails.
    void* map_buffer_range(uint32_t target, size_t offset, size_t bytes, uint32_t access) override {
        ++call_count;
        return glMapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), access);
    }
    // The offset counts from the start of the mapped range, not of the buffer, and the range must
    // have been mapped with GL_MAP_FLUSH_EXPLICIT_BIT.
    void flush_mapped_buffer_range(uint32_t target, size_t offset, size_t bytes) override {
        ++call_count;
        glFlushMappedBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes));
    }
    void enable_vertex_attrib_array(uint32_t index) override {
        ++call_count;
        glEnableVertexAttribArray(index);
    }
    // The bound vertex array remembers the buffer bound to GL_ARRAY_BUFFER at this moment, so both
    // must be bound before the call. Binding another array buffer later does not move the
    // attribute.
    void vertex_attrib_pointer(uint32_t index, int32_t components, int32_t stride, size_t offset) override {
        ++call_count;
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, byte_offset(offset));
    }
    // 0 advances the attribute with each vertex, 1 with each instance.
    void vertex_attrib_divisor(uint32_t index, uint32_t divisor) override {
        ++call_count;
        glVertexAttribDivisor(index, divisor);
    }

    void draw_elements_base_vertex(uint32_t mode, int32_t count, uint32_t first_index, int32_t base_vertex) override {
        ++call_count;
        // first_index counts indices of 4 bytes, so index 300 starts at byte 1200. Widening to
        // size_t before the multiplication keeps a large index from wrapping at 32 bits where
        // size_t is 64 bits wide.
        glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_INT, byte_offset(size_t{first_index} * 4), base_vertex);
    }
    void draw_elements_instanced_base_vertex_base_instance(uint32_t mode, int32_t count, uint32_t first_index,
                                                           int32_t instances, int32_t base_vertex,
                                                           uint32_t base_instance) override {
        ++call_count;
        // base_instance shifts where attributes with a nonzero divisor are read from;
        // gl_InstanceID in the shader still starts at 0.
        glDrawElementsInstancedBaseVertexBaseInstance(mode, count, GL_UNSIGNED_INT, byte_offset(size_t{first_index} * 4),
                                                      instances, base_vertex, base_instance);
    }
    void multi_draw_elements_indirect(uint32_t mode, size_t offset, int32_t draw_count) override {
        ++call_count;
        // Stride 0 means the commands lie back to back, 20 bytes each. The offset is in bytes into
        // the buffer bound to GL_DRAW_INDIRECT_BUFFER, so command 5 starts at 100.
        glMultiDrawElementsIndirect(mode, GL_UNSIGNED_INT, byte_offset(offset), draw_count, 0);
    }

    void flush() override {
        ++call_count;
        glFlush();
    }
    void* fence_sync() override {
        ++call_count;
        return glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    uint32_t client_wait_sync(void* fence, bool flush_commands, uint64_t timeout_ns) override {
        ++call_count;
        // Without the flush bit, a wait on a fence that still sits in the unsent command queue may
        // not end before its timeout. The result tells a signalled fence from a timeout or a
        // failed wait, so the caller has to look at it.
        return glClientWaitSync(static_cast<GLsync>(fence), flush_commands ? GL_SYNC_FLUSH_COMMANDS_BIT : 0,
                                timeout_ns);
    }
    void delete_sync(void* fence) override {
        ++call_count;
        glDeleteSync(static_cast<GLsync>(fence));
    }
};

RealGlBackend g_real;
GlBackend* g_backend = &g_real;

}  // namespace

GlBackend& gl() { return *g_backend; }

GlBackend& real_gl_backend() { return g_real; }

GlBackend* set_gl_backend(GlBackend* backend) {
    GlBackend* previous = g_backend;
    // Null selects the real back end, so gl() has an object to return. The pointer is stored
    // without taking ownership: a replacement must outlive its use, and the returned one lets the
    // caller put the former back end back.
    g_backend = backend ? backend : &g_real;
    return previous;
}

}  // namespace brennic
