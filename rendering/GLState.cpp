// Applying a recorded state against the applied one, skipping what GL already holds.
#include "rendering/GLState.h"

#include <GL/glew.h>

#include "rendering/GlBackend.h"
#include "rendering/Material.h"

namespace brennic {

// Translates compact state codes to GL enumerants and back, and issues the GL calls that separate
// one recorded state from the applied one. Each draw takes a copy of pending_gl_state, and apply()
// later compares that copy field by field with applied_gl_state. apply() itself only reads
// applied_gl_state, so its caller has to store the new state there, or the next comparison runs
// against old values.
GLState pending_gl_state;
GLState applied_gl_state;
float current_depth_bias = 0.0f;

void next_depth_level() { current_depth_bias -= 1.0f; }

namespace glstate {

// kAlways (9) gives 0x0207, GL_ALWAYS. Codes start at 2, and the range is not checked here.
uint32_t compare_function(uint8_t code) { return 0x0200u + code - 2u; }
// kOpKeep (2) gives 0x1E00, GL_KEEP.
uint32_t stencil_operation(uint8_t code) { return code <= 1 ? code : code + 0x1DFEu; }
uint32_t blend_factor(uint8_t code) { return code <= 1 ? code : code + 0x02FEu; }
uint32_t blend_equation(uint8_t code) { return 0x8004u + code; }

// Inverts blend_factor for 0, 1 and factors from 0x0300 to 0x03FD: GL_SRC_ALPHA, 0x0302, becomes
// 0x0304 and then 4.
uint8_t blend_factor_code(uint32_t factor) {
    // Without this branch 0 and 1 would become 2 and 3, which decode as GL_SRC_COLOR and
    // GL_ONE_MINUS_SRC_COLOR.
    if (factor == GL_ZERO || factor == GL_ONE)
        return static_cast<uint8_t>(factor);
    return static_cast<uint8_t>((factor + 2u) & 0xFFu);
}

// GL_FUNC_ADD, 0x8006, less 4 is 0x8002, whose low byte is 2, kEquationAdd.
uint8_t blend_equation_code(uint32_t equation) { return static_cast<uint8_t>((equation - 4u) & 0xFFu); }

}  // namespace glstate

GLState GLState::frame_default(Material* material) {
    GLState s;
    s.material = material;
    s.vertex_array = 0;
    s.flags = glstate::kForce | glstate::kWrites;
    s.stencil_ref = 255;
    s.stencil_read_mask = 255;
    s.stencil_write_mask = 255;
    s.stencil_func = glstate::kAlways;
    s.stencil_fail = s.stencil_depth_fail = s.stencil_pass = glstate::kOpKeep;
    s.blend_src_rgb = s.blend_src_alpha = glstate::kFactorSrcAlpha;
    s.blend_dst_rgb = s.blend_dst_alpha = glstate::kFactorOneMinusSrcAlpha;
    s.blend_equation_rgb = s.blend_equation_alpha = glstate::kEquationAdd;
    return s;
}

// The force bit counts as part of flags, so a state that carries it is unequal to the same state
// without it. A field added to GLState must be added here too, or draws that differ in it compare
// equal.
bool GLState::equals(const GLState& o) const {
    return material == o.material && vertex_array == o.vertex_array && flags == o.flags &&
           stencil_ref == o.stencil_ref && stencil_read_mask == o.stencil_read_mask &&
           stencil_write_mask == o.stencil_write_mask && stencil_func == o.stencil_func &&
           stencil_fail == o.stencil_fail && stencil_depth_fail == o.stencil_depth_fail &&
           stencil_pass == o.stencil_pass && blend_src_rgb == o.blend_src_rgb && blend_dst_rgb == o.blend_dst_rgb &&
           blend_src_alpha == o.blend_src_alpha && blend_dst_alpha == o.blend_dst_alpha &&
           blend_equation_rgb == o.blend_equation_rgb && blend_equation_alpha == o.blend_equation_alpha;
}

void GLState::apply() {
    using namespace glstate;
    const GLState& a = applied_gl_state;
    const bool force = (flags & kForce) != 0;
    auto changed = [force](auto mine, auto theirs) { return force || mine != theirs; };
    GlBackend& g = gl();
    // With no material, whatever program is current stays in use.
    if (material)
        material->bind();
    if (changed(vertex_array, a.vertex_array))
        g.bind_vertex_array(vertex_array);
    // The flags are compared one masked bit at a time, so a change of one bit does not set the
    // others again.
    if (changed(flags & kDepthTest, a.flags & kDepthTest))
        g.set_enabled(GL_DEPTH_TEST, (flags & kDepthTest) != 0);
    if (changed(flags & kStencilTest, a.flags & kStencilTest))
        g.set_enabled(GL_STENCIL_TEST, (flags & kStencilTest) != 0);
    if (changed(flags & kWrites, a.flags & kWrites))
        g.color_and_depth_mask((flags & kWrites) != 0);
    // GL takes these three values in one call, so a change in any of them sends all three.
    if (changed(stencil_func, a.stencil_func) || changed(stencil_ref, a.stencil_ref) ||
        changed(stencil_read_mask, a.stencil_read_mask))
        g.stencil_func(compare_function(stencil_func), stencil_ref, stencil_read_mask);
    if (changed(stencil_write_mask, a.stencil_write_mask))
        g.stencil_mask(stencil_write_mask);
    if (changed(stencil_fail, a.stencil_fail) || changed(stencil_depth_fail, a.stencil_depth_fail) ||
        changed(stencil_pass, a.stencil_pass))
        g.stencil_op(stencil_operation(stencil_fail), stencil_operation(stencil_depth_fail),
                     stencil_operation(stencil_pass));
    if (changed(blend_equation_rgb, a.blend_equation_rgb) || changed(blend_equation_alpha, a.blend_equation_alpha))
        g.blend_equation_separate(blend_equation(blend_equation_rgb), blend_equation(blend_equation_alpha));
    if (changed(blend_src_rgb, a.blend_src_rgb) || changed(blend_dst_rgb, a.blend_dst_rgb) ||
        changed(blend_src_alpha, a.blend_src_alpha) || changed(blend_dst_alpha, a.blend_dst_alpha))
        g.blend_func_separate(blend_factor(blend_src_rgb), blend_factor(blend_dst_rgb), blend_factor(blend_src_alpha),
                              blend_factor(blend_dst_alpha));
    // Cleared once everything is set, so that a copy of this record does not force the whole state
    // again.
    flags = static_cast<uint8_t>(flags & ~kForce);
}

}  // namespace brennic
