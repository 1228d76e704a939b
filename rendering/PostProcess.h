// Full-screen shader passes a camera runs over what it has drawn so far. A pass is a material
// drawn on a quad over the whole target; its shader reads the picture so far through the sampler
// "framebuf" on texture unit 3. Several passes ping-pong between two shared textures, and the
// last one writes back into the current target with the effect's blend mode.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rendering/GlObject.h"
#include "rendering/Texture.h"
#include "rendering/VertexBuffer.h"

namespace brennic {

class Material;
class RenderTarget;

class PostProcessEffect {
public:
    struct Pass {
        Material* material = nullptr;  // not owned
        int32_t repeat = 1;
    };
    // Rectangle in pixels: x0, x1, y0, y1.
    struct PixelRect {
        int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };

    std::vector<Pass> passes;
    bool enabled = true;
    int32_t layer = -1;
    // Fractions of the target: x0, x1, y0, y1.
    double copy_area[4] = {0, 1, 0, 1};
    double output_area[4] = {0, 1, 0, 1};
    // False: the passes draw straight onto the target, each with the blend mode, without a copy.
    bool needs_source = true;
    // Of the final pass: 0 the current blend state, 3 multiply, 4 screen, 8 add, 16 replace,
    // anything else alpha blending.
    uint8_t blend_mode = 0;
    std::function<bool()> condition;

    // Runs the effect once against the current render target.
    void process();
    void do_pass(const Pass& pass, RenderTarget* target, const PixelRect& copy, bool first, bool last, bool flip);

    // The pixel rectangle of an area of a w × h target: floor and ceil, ordered and clamped.
    static PixelRect pixel_rect(const double area[4], int32_t w, int32_t h);
};

// What every effect shares: the quad, the copy and ping-pong textures and the ping-pong target,
// made on first need and then only resized.
struct PostProcessCommon {
    bool initialised = false;
    VertexBuffer quad;
    Texture2D copy_texture;
    int32_t copy_width = 0, copy_height = 0;
    // A multisampled target that has no texture of its own resolves straight into the copy
    // texture through this framebuffer; a resolve buffer beside it would hold the same picture.
    GlFramebuffer copy_framebuffer;
    Texture2D ping_pong_texture;
    int32_t ping_pong_width = 0, ping_pong_height = 0;
    std::unique_ptr<RenderTarget> ping_pong_target;

    void prepare(bool need_copy, bool need_ping_pong);
    // Binds the copy framebuffer for drawing, its colour the copy texture as it now is (called
    // while the frame's commands replay).
    void bind_copy_framebuffer_for_drawing();
};

PostProcessCommon& post_process_common();
// Frees the shared quad, textures and target while the context is current (with the renderer's
// other GL objects); the next effect makes them again.
void release_post_process_common();

}  // namespace brennic
