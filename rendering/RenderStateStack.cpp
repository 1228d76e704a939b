// The render state stack's maths and the blend stack.
#include "rendering/RenderStateStack.h"

#include <array>
#include <string>

#include "rendering/GLState.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Keeps the transform, colour transform and mirrored flag of the current draw in three parallel
// arrays that share one index, top, and the blend states in a separate fixed stack. A push copies
// the entry below it, so callers change what they inherited and a pop uncovers the old values with
// nothing to undo. Pushing, setting or popping a blend state also writes the resulting top into
// pending_gl_state; no GL call is made here.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Both matrices are column-major, so k walks along a row of a and down a column of b.
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

Matrix4 zero_matrix() {
    Matrix4 z;
    for (float& v : z.m)
        v = 0.0f;
    return z;
}

namespace {

RenderColorTransform zero_color_transform() {
    RenderColorTransform c;
    for (int i = 0; i < 4; ++i)
        c.mult[i] = c.add[i] = 0.0f;
    return c;
}

constexpr size_t kInitialRoom = 32;

}  // namespace

// Entry 0 starts as zeros, not identity. It has to be assigned, for instance by set_ortho, before
// anything is multiplied onto it, as zero times any matrix stays zero.
RenderStateStack::RenderStateStack()
    : transforms(kInitialRoom, zero_matrix()),
      color_transforms(kInitialRoom, zero_color_transform()),
      mirrored(kInitialRoom, 0) {}

void RenderStateStack::resize(size_t n) {
    transforms.resize(n, zero_matrix());
    color_transforms.resize(n, zero_color_transform());
    mirrored.resize(n, 0);
}

void RenderStateStack::push() {
    ++top;
    // With 32 entries, the push that takes top to 32 grows the arrays to 64. Growing moves the
    // storage, so a reference from transform() must not be kept across a push.
    if (static_cast<size_t>(top) >= transforms.size())
        resize(transforms.size() * 2);
    const size_t t = static_cast<size_t>(top);
    transforms[t] = transforms[t - 1];
    color_transforms[t] = color_transforms[t - 1];
    mirrored[t] = mirrored[t - 1];
}

void RenderStateStack::pop() {
    if (!log_assert(top > 0, "RenderStateStack::pop at the bottom entry: a pop without its push"))
        return;
    --top;
}

// Replaces the top instead of multiplying onto it. With left 0 and right 800, m[0] is 0.0025 and
// m[12] is -1, so x = 800 lands on 1. Neither pair of edges may be equal.
void RenderStateStack::set_ortho(float left, float right, float bottom, float top_edge) {
    Matrix4 m = zero_matrix();
    m.m[0] = 2.0f / (right - left);
    m.m[5] = 2.0f / (top_edge - bottom);
    m.m[10] = 0.0001f;
    m.m[12] = -(left + right) / (right - left);
    m.m[13] = -(bottom + top_edge) / (top_edge - bottom);
    m.m[14] = -0.0f;
    m.m[15] = 1.0f;
    transform() = m;
    mirrored[static_cast<size_t>(top)] = m.is_mirrored() ? 1 : 0;
}

void RenderStateStack::multiply_transform(const Matrix4& m) { transform() = multiply(transform(), m); }

void RenderStateStack::concat_color_transform(const RenderColorTransform& c) {
    RenderColorTransform& t = color_transform();
    for (int i = 0; i < 4; ++i) {
        // The offset is worked out first because it needs the old multiplier; c acts before the
        // existing transform. With mult 0.5, add 0.1 and c of mult 0.5, add 0.2, add becomes 0.2
        // and mult 0.25.
        t.add[i] = t.mult[i] * c.add[i] + t.add[i];
        t.mult[i] = t.mult[i] * c.mult[i];
    }
}

void RenderStateStack::set_cull_rect(double rect[4]) {
    if (rect[0] < 0.0) rect[0] = 0.0;
    if (rect[2] < 0.0) rect[2] = 0.0;
    if (rect[1] > 1.0) rect[1] = 1.0;
    if (rect[3] > 1.0) rect[3] = 1.0;
    // A rectangle wholly outside the target is inverted by the clamping and collapses to zeros,
    // stored as -1 in all four places. An x range of 0.25 to 0.75 is stored as -0.5 to 0.5.
    if (rect[0] > rect[1] || rect[2] > rect[3])
        rect[0] = rect[1] = rect[2] = rect[3] = 0.0;
    RenderStateStack& global = render_state_stack();
    for (int i = 0; i < 4; ++i)
        global.cull_rect[i] = 2.0 * rect[i] - 1.0;
}

RenderStateStack& render_state_stack() {
    // Never destroyed, so destructors that run at exit can still reach it.
    static RenderStateStack& stack = *new RenderStateStack();
    return stack;
}

namespace {

struct BlendStack {
    std::array<BlendState, kBlendStackSize> entries{};
    int32_t top = 0;
};

BlendStack& blend_stack() {
    static BlendStack stack;
    return stack;
}

void apply_blend(const BlendState& s) {
    pending_gl_state.blend_src_rgb = glstate::blend_factor_code(static_cast<uint32_t>(s.src_rgb));
    pending_gl_state.blend_dst_rgb = glstate::blend_factor_code(static_cast<uint32_t>(s.dst_rgb));
    pending_gl_state.blend_src_alpha = glstate::blend_factor_code(static_cast<uint32_t>(s.src_alpha));
    pending_gl_state.blend_dst_alpha = glstate::blend_factor_code(static_cast<uint32_t>(s.dst_alpha));
    pending_gl_state.blend_equation_rgb = glstate::blend_equation_code(static_cast<uint32_t>(s.equation_rgb));
    pending_gl_state.blend_equation_alpha = glstate::blend_equation_code(static_cast<uint32_t>(s.equation_alpha));
}

constexpr BlendState kDefaultBlend = {0x0302, 0x0303, 0x0302, 0x0303, 0x8006, 0x8006};

}  // namespace

void push_blend_state(const BlendState& state) {
    BlendStack& b = blend_stack();
    // Entry 0 counts towards the 32, so 31 pushes fit above it.
    if (!log_assert(b.top + 1 < kBlendStackSize,
                    "push_blend_state beyond " + std::to_string(kBlendStackSize) + " entries: refused"))
        return;
    ++b.top;
    b.entries[static_cast<size_t>(b.top)] = state;
    apply_blend(state);
}

void set_blend_state(const BlendState& state) {
    BlendStack& b = blend_stack();
    b.entries[static_cast<size_t>(b.top)] = state;
    apply_blend(state);
}

void pop_blend_state() {
    BlendStack& b = blend_stack();
    if (!log_assert(b.top > 0, "pop_blend_state at the bottom entry: a pop without its push"))
        return;
    --b.top;
    apply_blend(b.entries[static_cast<size_t>(b.top)]);
}

void reset_blend_stack() {
    BlendStack& b = blend_stack();
    b.entries[0] = kDefaultBlend;
    b.top = 0;
}

int32_t blend_stack_top() { return blend_stack().top; }

const BlendState& blend_state_top() { return blend_stack().entries[static_cast<size_t>(blend_stack().top)]; }

}  // namespace brennic
