// An off-screen framebuffer that cameras, post-processing and the application's main scene
// draw into: multisampled or not, RGBA8 or RGBA16F, with or without depth and stencil, its
// colour kept in a renderbuffer, in a texture of its own or in a texture given from outside.
// Binding is recorded in the draw command list, so it happens at its place in the frame;
// targets form a chain so that unbinding returns to the one that was current before.
#pragma once
#include <cstdint>
#include <memory>

#include "rendering/GlObject.h"

namespace brennic {

class Material;
class Texture2D;
class VertexBuffer;

enum RenderTargetMode : int32_t {
    kRenderTargetRenderbuffer = 0,
    kRenderTargetOwnTexture = 1,
    kRenderTargetExternalTexture = 2,
};

class RenderTarget {
public:
    RenderTarget();
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    Texture2D* texture = nullptr;  // own in mode 1, borrowed in mode 2
    int32_t mode = kRenderTargetRenderbuffer;
    bool float_colour = false;
    bool depth_stencil = false;
    // Made on demand for draws that test stencil alone (masks), the buffer is stencil only: a
    // quarter of a depth-stencil's bytes at each sample. The first draw that tests depth (the
    // target's own or a borrower's) makes it the whole depth-stencil (depth_stencil set, this
    // unset).
    bool stencil_only = false;
    uint32_t colour_format = 0;
    GlRenderbuffer colour_renderbuffer;
    GlRenderbuffer depth_stencil_renderbuffer;
    GlFramebuffer framebuffer;
    GlFramebuffer resolve_framebuffer;
    GlRenderbuffer resolve_renderbuffer;
    GlFramebuffer scale_framebuffer;
    GlRenderbuffer scale_renderbuffer;
    bool created = false;
    bool resolve_created = false;
    bool scale_created = false;
    uint32_t scale_width = 0;
    uint32_t scale_height = 0;
    bool needs_resolve = false;
    RenderTarget* previous = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 0;
    // Made without depth and stencil, the target gets them at its first draw that tests depth,
    // and a stencil buffer alone at a first that tests stencil alone: a frame that needs neither
    // (the loading screen) does not pay for them, nor one of masks (the title) for depth.
    bool depth_stencil_on_demand = false;
    // Set by clear_for_frame; any command recorded while this target is the current one unsets it
    // (DrawCommandList): while it holds, the buffers hold nothing but the frame's clear.
    bool untouched_since_clear = false;

    void create(int32_t w, int32_t h, int32_t sample_count, int32_t target_mode, bool float_colour_format,
                bool with_depth_stencil);
    void attach_texture(Texture2D* external);
    void bind(bool clear);
    void unbind(bool resolve_after);
    // area: left, right, bottom, top as fractions of the size.
    void resolve(const double area[4]);
    void present(int32_t x, int32_t y, int32_t w, int32_t h);
    void blit_with_shader(int32_t x, int32_t y, int32_t w, int32_t h, Material* material);
    void release();

    // The frame's first clear of this (bound) target, recorded; clear_again records the same
    // clear later, which leaves the buffers as the frame found them when nothing but a borrower
    // drew into them since.
    void clear_for_frame(const float colour[4], uint32_t mask);
    void clear_again();
    // Whether a borrower may draw into this target's buffers now: it is the current target,
    // multisampled, with depth and stencil (or making them on demand: the borrower makes them
    // first), nothing was recorded into it since a frame clear that clears all three buffers, and
    // its colour is in a renderbuffer.
    bool can_lend() const;
    // Made (again, when the lender's buffers were made again) as a framebuffer of its own around
    // the lender's colour and depth-stencil renderbuffers, resolving into an external texture.
    // Where the lender has no depth-stencil yet, the borrower makes its own on demand as the
    // lender's: its first draw that tests stencil or depth makes the lender's buffer and takes it.
    void borrow_buffers_of(RenderTarget& lender);
    bool borrows_from(const RenderTarget& lender) const;
    bool borrowing() const { return lender_ != nullptr; }

    // Around commands that draw nothing into the target (a texture's attachment, bindings): they
    // leave its untouched mark as it was, though the draw list cannot tell them from draws.
    class KeepUntouched {
    public:
        explicit KeepUntouched(RenderTarget* target)
            : target_(target), was_(target != nullptr && target->untouched_since_clear) {}
        ~KeepUntouched() {
            if (target_ != nullptr) target_->untouched_since_clear = was_;
        }
        KeepUntouched(const KeepUntouched&) = delete;
        KeepUntouched& operator=(const KeepUntouched&) = delete;

    private:
        RenderTarget* target_;
        bool was_;
    };

    void ensure_resolve_framebuffer();
    // Attaches a cleared depth-stencil buffer of the target's size and samples, at once (the GL
    // bindings and write masks are kept); nothing when it has one. It takes the place of a
    // stencil-only buffer, whose masks it does not keep: a frame that first tests depth after
    // its masks were drawn may clip them wrongly once, which the next frame's clear mends.
    void ensure_depth_stencil();
    // As ensure_depth_stencil, a stencil-only buffer; nothing when it has either.
    void ensure_stencil();

    // How present copies a picture of this target into a rectangle of the given size.
    enum class PresentWay { Direct, Resolved, Scaled };
    PresentWay present_way(int32_t w, int32_t h) const;

private:
    void attachment_callback(Texture2D* t);
    void attach_cleared_buffer(uint32_t format, uint32_t attachment);
    // A borrower's: the lender's depth-stencil or stencil as it is now, and what it lacks on demand.
    void take_lenders_depth_stencil();
    void bind_callback(bool clear);
    std::unique_ptr<Texture2D> own_texture_;
    uint32_t attached_name_ = 0;
    float frame_clear_colour_[4] = {0, 0, 0, 0};
    uint32_t frame_clear_mask_ = 0;
    // What a borrowing target's framebuffer is made around; not owned.
    RenderTarget* lender_ = nullptr;
    uint64_t lent_buffers_ = 0;
    // The number of the buffers create (or ensure_depth_stencil or ensure_stencil) made last; 0
    // for a borrower.
    uint64_t buffers_ = 0;
};

// The target being drawn into (null: the window) and its size.
extern RenderTarget* current_render_target;
extern int32_t render_width;
extern int32_t render_height;
// GL_SAMPLES of the window's framebuffer, read after every context creation.
extern int32_t window_samples;

// Deletes the quad that blit_with_shader draws (made again on the next use).
void release_blit_quad();

// The largest sample count a render target can have here (0 without multisampled renderbuffers).
int32_t max_render_target_samples();

}  // namespace brennic
