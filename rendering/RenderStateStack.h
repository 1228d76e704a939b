// The drawing state every draw is recorded under: a stack of 4x4 transforms, colour transforms
// and mirrored flags, plus the culling rectangle of the current camera. Users push, change the
// top, record draws and pop. One global instance is the renderer's state; text layout builds
// private ones. Beside it lives a fixed stack of 32 blend states.
// Popping below the bottom entry or pushing a 33rd blend state is refused with an error line:
// the stacks never write outside their room.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/geometry/Matrix4.h"

namespace brennic {

// Colour × multiplier + offset per channel, in 0..1 units; the same layout as the SWF colour
// transform (multipliers red, green, blue, alpha, then offsets), so one converts with from().
struct RenderColorTransform {
    float mult[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float add[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    template <class T>
    static RenderColorTransform from(const T& c) {
        RenderColorTransform r;
        for (int i = 0; i < 4; ++i) {
            r.mult[i] = c.mult[i];
            r.add[i] = c.add[i];
        }
        return r;
    }
    bool operator==(const RenderColorTransform&) const = default;
};

// a × b, column-major: b is applied to a vertex first.
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
Matrix4 zero_matrix();

class RenderStateStack {
public:
    RenderStateStack();

    std::vector<Matrix4> transforms;
    std::vector<RenderColorTransform> color_transforms;
    std::vector<uint8_t> mirrored;
    int32_t top = 0;
    // Normalised device coordinates: x0, x1, y0, y1.
    double cull_rect[4] = {-1.0, 1.0, -1.0, 1.0};

    void push();
    // Refused (with an error line) at the bottom entry.
    void pop();
    void set_ortho(float left, float right, float bottom, float top_edge);
    void multiply_transform(const Matrix4& m);
    void concat_color_transform(const RenderColorTransform& c);
    // rect: x0, x1, y0, y1 as fractions of the target; clamped and written back. Always sets
    // the global instance's culling rectangle.
    static void set_cull_rect(double rect[4]);

    Matrix4& transform() { return transforms[static_cast<size_t>(top)]; }
    const Matrix4& transform() const { return transforms[static_cast<size_t>(top)]; }
    RenderColorTransform& color_transform() { return color_transforms[static_cast<size_t>(top)]; }
    const RenderColorTransform& color_transform() const { return color_transforms[static_cast<size_t>(top)]; }
    bool is_mirrored() const { return mirrored[static_cast<size_t>(top)] != 0; }
    // Resizes all three arrays together: the first min(count, n) entries stay, the rest are zero.
    void resize(size_t n);
};

// The renderer's global state.
RenderStateStack& render_state_stack();

struct BlendState {
    int32_t src_rgb;
    int32_t dst_rgb;
    int32_t src_alpha;
    int32_t dst_alpha;
    int32_t equation_rgb;
    int32_t equation_alpha;
    bool operator==(const BlendState&) const = default;
};

constexpr int32_t kBlendStackSize = 32;
// Each stores the resulting state in the pending GL state. A push beyond the 32 entries and a
// pop at the bottom are refused with an error line.
void push_blend_state(const BlendState& state);
void set_blend_state(const BlendState& state);
void pop_blend_state();
// The frame start: source-alpha blending with add in entry 0, top 0.
void reset_blend_stack();
int32_t blend_stack_top();
const BlendState& blend_state_top();

}  // namespace brennic
