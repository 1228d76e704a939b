/*
 * Records post-processing passes into the frame's draw list, so most GL work here sits in
 * callbacks that run when the list replays, in the order they were added. An effect first has the
 * shared textures sized, then limits drawing to its output area, then runs its passes one by one.
 * The first pass reads the target's picture, later ones read what the pass before wrote, and the
 * last draws into the target. Sizes, rectangles and pass order are settled while recording, and
 * the callbacks capture shared textures and targets by reference or pointer, so those objects must
 * live until the replay.
 */
#include "rendering/PostProcess.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "rendering/DrawCommandList.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"

namespace brennic {
namespace {

constexpr int32_t kSourceUnit = 3;

// Makes the texture w × h RGBA when the frame's commands replay, clamped at the edges.
void resize_later(Texture2D& texture, int32_t& recorded_w, int32_t& recorded_h, int32_t w, int32_t h) {
    // The recorded size changes now but the texture only at replay, so a second effect recorded in
    // the same frame at the same size adds no second callback. Asking the texture itself would
    // give the old size until the replay.
    if (recorded_w == w && recorded_h == h) return;
    recorded_w = w;
    recorded_h = h;
    draw_list().add_callback([&texture, w, h] {
        texture.create_empty(w, h, 1);
        texture.bind_for_editing();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    });
}

void bind_source_later(Texture2D& texture) {
    draw_list().add_callback([&texture] { texture.bind_on_unit(kSourceUnit); });
}

// Copies from whatever framebuffer is bound for reading at replay. The rectangle has the same
// position in the texture as in the target, so a shader can use one set of coordinates for both.
void copy_rect_later(Texture2D& texture, const PostProcessEffect::PixelRect& r) {
    draw_list().add_callback([&texture, r] {
        texture.bind_on_unit(kSourceUnit);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    });
}

}  // namespace

namespace {

// On the heap, so that the GL objects can go with the context rather than after it.
std::unique_ptr<PostProcessCommon>& common_slot() {
    static std::unique_ptr<PostProcessCommon> common;
    return common;
}

}  // namespace

// The reference holds until the release function empties the slot; a later call then builds a new
// object with its recorded sizes back at zero, so its textures are made again.
PostProcessCommon& post_process_common() {
    std::unique_ptr<PostProcessCommon>& common = common_slot();
    if (!common) common = std::make_unique<PostProcessCommon>();
    return *common;
}

void release_post_process_common() { common_slot().reset(); }

void PostProcessCommon::prepare(bool need_copy, bool need_ping_pong) {
    // The quad is filled once: corners at -1 and 1 with texture coordinates from 0 to 1, as two
    // triangles that share the diagonal from corner 0 to corner 2.
    if (!initialised) {
        initialised = true;
        const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
        for (const auto& c : corners) quad.vertices.push_back(Vertex{c[0], c[1], 1, 1, 1, 1, {c[2], c[3], 0, 0}});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) quad.indices.push_back(i);
        quad.flags |= VertexBuffer::kDirty;
    }
    const int32_t w = current_render_target ? current_render_target->width : render_width;
    const int32_t h = current_render_target ? current_render_target->height : render_height;
    if (need_copy) resize_later(copy_texture, copy_width, copy_height, w, h);
    if (need_ping_pong) {
        resize_later(ping_pong_texture, ping_pong_width, ping_pong_height, w, h);
        if (!ping_pong_target) ping_pong_target = std::make_unique<RenderTarget>();
        RenderTarget& t = *ping_pong_target;
        // The target is made again only when its size or format differs from what the passes need.
        // It has no colour texture of its own: each pass that is not the last attaches one before
        // drawing.
        if (!t.created || t.width != w || t.height != h || t.samples != 0 || t.float_colour || t.depth_stencil)
            t.create(w, h, 0, kRenderTargetExternalTexture, false, false);
    }
}

void PostProcessCommon::bind_copy_framebuffer_for_drawing() {
    if (!copy_framebuffer)
        copy_framebuffer = GlFramebuffer::create();
    // Only the draw binding changes, so the read binding that the caller has just set for its blit
    // stays in place.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_framebuffer.get());
    // Attached every time: a texture made again may come back under the name it had.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy_texture.name(), 0);
}

// Rounding outwards keeps partly covered pixels: 0.25 to 0.75 of a width of 101 gives 25 to 76.
// Reversed fractions are swapped after rounding, so 0.75 to 0.25 gives 26 to 75, a pixel less on
// each side. An area outside the target comes out with its start not below its end, which the
// caller tests for.
PostProcessEffect::PixelRect PostProcessEffect::pixel_rect(const double area[4], int32_t w, int32_t h) {
    int32_t left = static_cast<int32_t>(std::floor(w * area[0]));
    int32_t right = static_cast<int32_t>(std::ceil(w * area[1]));
    int32_t bottom = static_cast<int32_t>(std::floor(h * area[2]));
    int32_t top = static_cast<int32_t>(std::ceil(h * area[3]));
    if (left > right) std::swap(left, right);
    if (bottom > top) std::swap(bottom, top);
    return {std::max(left, 0), std::min(right, w), std::max(bottom, 0), std::min(top, h)};
}

void PostProcessEffect::process() {
    if (!enabled) return;
    if (condition && !condition()) return;
    RenderTarget* target = current_render_target;
    // Saved because the passes bind and unbind this target, and put back once they are done.
    RenderTarget* const link = target ? target->previous : nullptr;
    const int32_t w = target ? target->width : render_width;
    const int32_t h = target ? target->height : render_height;
    // Repeats count as passes of their own, and a negative repeat counts as none, as in the loop
    // below. The total tells which pass is the last and whether a second texture is needed.
    int32_t total = 0;
    for (const Pass& p : passes) total += std::max(p.repeat, 0);
    post_process_common().prepare(needs_source, needs_source && total >= 2);

    const PixelRect out = pixel_rect(output_area, w, h);
    const PixelRect copy = pixel_rect(copy_area, w, h);
    const bool full = out.x0 == 0 && out.x1 == w && out.y0 == 0 && out.y1 == h;
    const bool non_empty =
        out.x1 > out.x0 && out.y1 > out.y0 && copy.x1 > copy.x0 && copy.y1 > copy.y0;
    if (!full) {
        if (!non_empty) return;
        // The scissor is switched on at this point of the replay and covers the draws of all the
        // passes, those into the shared textures included.
        draw_list().add_callback([out] {
            glEnable(GL_SCISSOR_TEST);
            glScissor(out.x0, out.y0, out.x1 - out.x0, out.y1 - out.y0);
        });
    }
    int32_t n = 0;
    bool flip = false;
    for (const Pass& p : passes)
        for (int32_t r = 0; r < p.repeat; ++r) {
            // With three passes, the first reads the picture and writes the ping-pong texture, the
            // second reads that and writes the copy texture, and the third reads the copy texture
            // and draws into the target.
            do_pass(p, target, copy, n == 0, n == total - 1, flip);
            ++n;
            flip = !flip;
        }
    if (target) target->previous = link;
    if (!full) draw_list().add_callback([] { glDisable(GL_SCISSOR_TEST); });
}

void PostProcessEffect::do_pass(const Pass& pass, RenderTarget* target, const PixelRect& copy, bool first, bool last,
                                bool flip) {
    PostProcessCommon& common = post_process_common();
    if (needs_source) {
        if (first) {
            bind_source_later(common.copy_texture);
            if (target && target->samples > 0) {
                // A multisampled picture cannot be sampled as an ordinary texture or copied with
                // glCopyTexSubImage2D, so it is resolved first. Each branch below binds the target
                // again afterwards.
                target->unbind(false);
                if (target->mode != kRenderTargetRenderbuffer) {
                    const double area[4] = {copy_area[0], copy_area[1], copy_area[2], copy_area[3]};
                    draw_list().add_callback([target, area] { target->resolve(area); });
                    target->bind(false);
                    // Replaces the copy texture on the source unit with the target's own resolved
                    // texture, which saves a copy.
                    draw_list().add_callback([target] {
                        if (target->texture) target->texture->bind_on_unit(kSourceUnit);
                    });
                } else if (!target->float_colour) {
                    // A resolve is a copy that the formats must match: the copy texture's bytes
                    // are the target's own.
                    draw_list().add_callback([target, copy, &common] {
                        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer.get());
                        common.bind_copy_framebuffer_for_drawing();
                        glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1, copy.y1,
                                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
                        common.copy_texture.bind_on_unit(kSourceUnit);
                    });
                    target->bind(false);
                } else {
                    const double area[4] = {copy_area[0], copy_area[1], copy_area[2], copy_area[3]};
                    draw_list().add_callback([target, area] { target->resolve(area); });
                    draw_list().add_callback([target, copy, &common] {
                        // Binding the resolve framebuffer makes the copy read the single-sampled
                        // picture that the callback before has just produced.
                        glBindFramebuffer(GL_FRAMEBUFFER, target->resolve_framebuffer.get());
                        common.copy_texture.bind_on_unit(kSourceUnit);
                        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, copy.x0, copy.y0, copy.x0, copy.y0, copy.x1 - copy.x0,
                                            copy.y1 - copy.y0);
                    });
                    target->bind(false);
                }
            } else {
                copy_rect_later(common.copy_texture, copy);
            }
        } else {
            bind_source_later(flip ? common.ping_pong_texture : common.copy_texture);
        }
        if (last && !first) {
            if (target) target->bind(false);
        } else if (!last) {
            // Attaches the texture that this pass does not read, since sampling a texture while
            // drawing into it is undefined in GL.
            common.ping_pong_target->attach_texture(flip ? &common.copy_texture : &common.ping_pong_texture);
            common.ping_pong_target->bind(false);
        }
        pass.material->set_int("framebuf", kSourceUnit);
    }

    bool pushed = true;
    // A pass in between replaces what its texture held; blending would mix in a picture left from
    // an earlier pass or frame.
    if (!last && needs_source) {
        push_blend_state({GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD});
    } else {
        switch (blend_mode) {
        case 0: pushed = false; break;
        // Source times destination: 0.5 over 0.4 gives 0.2. Screen, the next case, gives 0.5 + 0.4
        // * (1 - 0.5) = 0.7.
        case 3: push_blend_state({GL_DST_COLOR, GL_ZERO, GL_DST_COLOR, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD}); break;
        case 4:
            push_blend_state({GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_FUNC_ADD, GL_FUNC_ADD});
            break;
        case 8: push_blend_state({GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD, GL_FUNC_ADD}); break;
        case 16: push_blend_state({GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD}); break;
        default:
            push_blend_state({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD,
                              GL_FUNC_ADD});
        }
    }
    // The camera's next layers draw with the material they had: a renderer without one of its
    // own takes whatever is current, and must not get the pass's.
    Material* const drawing_before = current_material;
    set_current_material(pass.material);
    RenderStateStack& state = render_state_stack();
    state.push();
    // The corners already span the whole target, so the transform and colour transform in force
    // must not move or tint the quad.
    state.transform() = Matrix4{};
    state.color_transform() = RenderColorTransform{};
    common.quad.draw();
    state.pop();
    set_current_material(drawing_before);
    // Mode 0 pushed nothing, and a pop here would take away a state that belongs to the caller.
    if (pushed) pop_blend_state();
}

}  // namespace brennic
