// A renderer without a window: the recording back end installed, the draw path chosen, the draw
// list's buffers made and every global of the drawing path at its frame start. Leaving puts the
// real back end back and drops what the test recorded.
#pragma once
#include "rendering/DrawCommandList.h"
#include "rendering/FrameState.h"
#include "rendering/GLState.h"
#include "rendering/GlCapabilities.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/RecordingGlBackend.h"
#include "rendering/RenderStateStack.h"
#include "rendering/StencilStack.h"
#include "rendering/Texture.h"
#include "rendering/VertexBuffer.h"

namespace brennic::test {

constexpr DrawPathFeatures kPathA{false, false, false};
constexpr DrawPathFeatures kPathB{true, false, false};
constexpr DrawPathFeatures kPathC{true, true, false};
constexpr DrawPathFeatures kPathCPersistent{true, true, true};

inline void reset_stencil_state() {
    stencil_mode = 0;
    stencil_mode_limit = 0;
    mask_depth = -1;
    mask_counter = 0;
    depth_only_flag = false;
    depth_only_nesting = 0;
    stencil_warning_shown = false;
    wireframe_debug = false;
}

class HeadlessRenderer {
public:
    explicit HeadlessRenderer(DrawPathFeatures features = kPathCPersistent) {
        // The program's pool, empty and with the program's capacities: the GL tests of the same
        // process keep smaller buffers there, which are set aside and given back on leaving.
        MondoBufferPool_& pool = MondoBufferPool();
        set_aside_.swap(pool.buffers);
        set_aside_vertices_ = pool.vertex_capacity();
        set_aside_indices_ = pool.index_capacity();
        pool.set_capacity(MondoBufferPool_::kVertexCapacity, MondoBufferPool_::kIndexCapacity);
        set_draw_path_features(features);
        draw_list().create_buffers();
        DefaultMaterial = DefaultGradientMaterial = DefaultFullMaterial = nullptr;
        begin_render_frame(nullptr);
        applied_gl_state = GLState{};
        reset_stencil_state();
        DrawCommandList& list = draw_list();
        list.recording_enabled = true;
        list.standard_as = nullptr;
        list.batch_index_limit = 0;
        list.pre_flush_callbacks.clear();
        zero_draw_statistics();
        gl.recorder.clear();
    }
    ~HeadlessRenderer() {
        draw_list().release_buffers();
        MondoBufferPool_& pool = MondoBufferPool();
        pool.release_all();
        pool.set_capacity(set_aside_vertices_, set_aside_indices_);
        pool.buffers.swap(set_aside_);
        DefaultMaterial = DefaultGradientMaterial = DefaultFullMaterial = nullptr;
        begin_render_frame(nullptr);
    }
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    RecordingGlBackend& recorder() { return gl.recorder; }

    ScopedRecordingGlBackend gl;

private:
    std::vector<MondoBuffer> set_aside_;
    int32_t set_aside_vertices_ = 0;
    int32_t set_aside_indices_ = 0;
};

// A mesh of n quads (4 vertices, 6 indices each), white, unit squares side by side.
inline void fill_quads(VertexBuffer& mesh, int quads) {
    for (int q = 0; q < quads; ++q) {
        const float x = static_cast<float>(q);
        const uint32_t base = mesh.vertices.size();
        for (int c = 0; c < 4; ++c)
            mesh.vertices.push_back({x + ((c == 1 || c == 2) ? 1.0f : 0.0f), (c >= 2) ? 1.0f : 0.0f, 1, 1, 1, 1, {}});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            mesh.indices.push_back(base + i);
    }
    mesh.flags |= VertexBuffer::kDirty;
}

}  // namespace brennic::test

#include <initializer_list>
#include <memory>
#include <utility>

#include "rendering/Shader.h"

namespace brennic::test {

// A shader as the compiler would leave it, without GL: a program name and a uniform table with
// locations 0, 1, 2, ... in the order given (name, GL type).
inline std::unique_ptr<Shader> headless_shader(std::initializer_list<std::pair<const char*, uint32_t>> uniforms,
                                               uint32_t program = 77) {
    auto shader = std::make_unique<Shader>();
    shader->program = GlProgram::adopt(program);
    shader->compiled = true;
    shader->name = "headless.shader";
    int32_t location = 0;
    for (const auto& [name, type] : uniforms) {
        ShaderUniform u;
        u.name = name;
        u.location = location++;
        const UniformTypeInfo info = uniform_type_info(type);
        u.size = info.size;
        u.setter = info.setter;
        u.gl_type = type;
        shader->uniforms.push_back(u);
    }
    return shader;
}

}  // namespace brennic::test
