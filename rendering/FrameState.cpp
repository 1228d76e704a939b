// Frame start of the drawing path.
#include "rendering/FrameState.h"

#include "rendering/DrawCommandList.h"
#include "rendering/GLState.h"
#include "rendering/ImmediateMode.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/PostProcess.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Texture.h"

namespace brennic {

// Resets the globals that recording copies into each draw, and tears down the renderer's GL
// objects in an order that lets an owner of pooled ranges go before the pool.
void begin_render_frame(Material* default_material) {
    set_current_material(default_material);
    clear_texture_binding_cache();
    bound_program_shader = nullptr;
    bound_material = nullptr;
    // Carries the force bit, so applying a copy of it sets every field whatever applied_gl_state
    // holds.
    pending_gl_state = GLState::frame_default(default_material);
    reset_blend_stack();
    current_depth_bias = 0.0f;
    RenderStateStack& state = render_state_stack();
    state.top = 0;
    state.transform() = Matrix4{};
    state.color_transform() = RenderColorTransform{};
}

void release_renderer_gl_objects() {
    // Drops what is still recorded before the mesh buffers go.
    draw_list().release_buffers();
    // Before the pool: its quad gives its ranges back.
    release_post_process_common();
    MondoBufferPool().release_all();
    release_blit_quad();
    release_immediate_buffer();
}

}  // namespace brennic
