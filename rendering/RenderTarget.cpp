// Render targets: building the framebuffer, the recorded bind and attach steps, resolving,
// presenting into the window and drawing through a material.
#include "rendering/RenderTarget.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "rendering/DrawCommandList.h"
#include "rendering/GLState.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/StencilStack.h"
#include "rendering/Texture.h"
#include "rendering/VertexBuffer.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Runs a render target's work at two moments: create, the ensure methods, resolve and present call
// GL at once, while bind, unbind, attach_texture and the clears add callbacks that call GL when
// the draw list replays. current_render_target, render_width and render_height change while
// recording, so they describe the target being recorded into, not the one GL has bound. Callbacks
// hold the target's pointer, so a target has to outlive the list that mentions it. Multisampled
// drawing lands in framebuffer and reaches a texture or the window through a blit. A target can
// also borrow another's buffers, and a running number tells it when they were replaced.
RenderTarget* current_render_target = nullptr;
int32_t render_width = 0;
int32_t render_height = 0;
int32_t window_samples = 0;

int32_t max_render_target_samples() {
    // GLEW leaves this pointer null when the driver lacks the function. The 0 then makes create()
    // choose single-sampled storage, which never calls it.
    if (!glRenderbufferStorageMultisample)
        return 0;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    return max_samples;
}

namespace {

void renderbuffer_storage(GLenum format, int32_t samples, int32_t w, int32_t h) {
    if (samples <= 0)
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    else
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
}

// The quad every blit_with_shader draws: the whole clip space, texture coordinates 0..1. Its
// vertex array belongs to one context, so it goes with the renderer's other GL objects.
std::unique_ptr<VertexBuffer>& blit_quad_slot() {
    // The slot itself is never destroyed, so no GL object is deleted at process exit, when the
    // context may be gone. release_blit_quad() empties it, and the next blit_quad() builds a new
    // quad.
    static std::unique_ptr<VertexBuffer>& slot = *new std::unique_ptr<VertexBuffer>();
    return slot;
}

VertexBuffer& blit_quad() {
    std::unique_ptr<VertexBuffer>& slot = blit_quad_slot();
    if (!slot) {
        slot = std::make_unique<VertexBuffer>();
        VertexBuffer& q = *slot;
        // Each corner is x, y, u, v. The indices below cut the quad along the diagonal from corner
        // 0 to corner 2, with both triangles counter-clockwise.
        const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
        for (const auto& c : corners)
            q.vertices.push_back({c[0], c[1], 1, 1, 1, 1, {c[2], c[3], 0, 0}});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            q.indices.push_back(i);
        // Its own buffers: presenting must not be what creates the shared pool.
        q.flags = VertexBuffer::kDirty | VertexBuffer::kDynamic;
    }
    return *slot;
}

}  // namespace

void release_blit_quad() { blit_quad_slot().reset(); }

namespace {

// Counts the buffers targets make: a borrower knows its lender's buffers by their number, as a
// renderbuffer made again may take a deleted one's GL name.
uint64_t buffers_made = 0;

}  // namespace

RenderTarget::RenderTarget() = default;

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    framebuffer.reset();
    colour_renderbuffer.reset();
    depth_stencil_renderbuffer.reset();
    stencil_only = false;
    resolve_framebuffer.reset();
    resolve_renderbuffer.reset();
    scale_framebuffer.reset();
    scale_renderbuffer.reset();
    created = resolve_created = scale_created = false;
    lender_ = nullptr;
    lent_buffers_ = 0;
    // In external mode the texture belongs to someone else, so only the pointer is dropped.
    if (mode != kRenderTargetExternalTexture)
        own_texture_.reset();
    texture = nullptr;
    // Otherwise the next bind() would save a pointer to a released target as its previous one.
    if (current_render_target == this)
        current_render_target = nullptr;
}

void RenderTarget::create(int32_t w, int32_t h, int32_t sample_count, int32_t target_mode, bool float_colour_format,
                          bool with_depth_stencil) {
    // attachment_callback skips a texture it already holds. Forgetting it here makes the next
    // attach_texture connect the same texture to the new framebuffer.
    if (mode == kRenderTargetExternalTexture)
        texture = nullptr;
    lender_ = nullptr;
    lent_buffers_ = 0;
    // A fresh number makes borrows_from() false for every target that borrowed the old buffers.
    buffers_ = ++buffers_made;
    mode = target_mode;
    float_colour = float_colour_format;
    depth_stencil = with_depth_stencil;
    depth_stencil_on_demand = false;
    stencil_only = false;
    colour_format = float_colour ? GL_RGBA16F : GL_RGBA8;
    width = w;
    height = h;
    // Asking for 8 samples where the driver allows 4 gives 4, so read samples afterwards and not
    // the requested count.
    samples = std::min(sample_count, max_render_target_samples());

    if (created) {
        framebuffer.reset();
        colour_renderbuffer.reset();
        depth_stencil_renderbuffer.reset();
    }
    if (resolve_created) {
        resolve_framebuffer.reset();
        resolve_renderbuffer.reset();
        resolve_created = false;
    }
    if (scale_created) {
        scale_framebuffer.reset();
        scale_renderbuffer.reset();
        scale_created = false;
    }

    framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    // A single-sampled target with a texture gets no colour storage here; the texture becomes its
    // colour attachment later, in attachment_callback.
    if (mode == kRenderTargetRenderbuffer || samples > 0) {
        colour_renderbuffer = GlRenderbuffer::create();
        glBindRenderbuffer(GL_RENDERBUFFER, colour_renderbuffer.get());
        renderbuffer_storage(colour_format, samples, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_renderbuffer.get());
    }
    if (depth_stencil) {
        depth_stencil_renderbuffer = GlRenderbuffer::create();
        glBindRenderbuffer(GL_RENDERBUFFER, depth_stencil_renderbuffer.get());
        renderbuffer_storage(GL_DEPTH24_STENCIL8, samples, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_stencil_renderbuffer.get());
    }
    created = true;

    if (mode == kRenderTargetOwnTexture) {
        if (!own_texture_)
            own_texture_ = std::make_unique<Texture2D>();
        texture = own_texture_.get();
        texture->create_empty(width, height, float_colour ? 4 : 1);
        Texture2D* t = texture;
        // Only recorded here: the texture's GL name is read when the list replays.
        draw_list().add_callback([this, t] { attachment_callback(t); });
    } else if (mode == kRenderTargetRenderbuffer) {
        own_texture_.reset();
        texture = nullptr;
    }
}

void RenderTarget::ensure_depth_stencil() {
    if (!created || depth_stencil)
        return;
    depth_stencil = true;
    depth_stencil_on_demand = false;
    stencil_only = false;
    if (lender_ != nullptr) {
        // The lender makes the buffer and this target attaches the same one, so both see the same
        // depth and stencil. That gives the lender a new number, which
        // take_lenders_depth_stencil() copies; without that step borrows_from() would turn false.
        lender_->ensure_depth_stencil();
        take_lenders_depth_stencil();
        return;
    }
    // Attached at both points, it takes a stencil-only buffer's place there.
    attach_cleared_buffer(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT);
}

void RenderTarget::ensure_stencil() {
    // A combined depth and stencil buffer already serves, so stencil-only storage is made just
    // when neither exists.
    if (!created || depth_stencil || stencil_only)
        return;
    if (lender_ != nullptr) {
        lender_->ensure_stencil();
        take_lenders_depth_stencil();
        return;
    }
    stencil_only = true;
    attach_cleared_buffer(GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT);
}

void RenderTarget::take_lenders_depth_stencil() {
    depth_stencil = lender_->depth_stencil;
    stencil_only = lender_->stencil_only;
    // While the lender has no depth, the borrower stays open to a later ensure_depth_stencil().
    depth_stencil_on_demand = !depth_stencil;
    lent_buffers_ = lender_->buffers_;
    // The lender may have no such buffer yet. A later ensure call on this target comes back here
    // and attaches it.
    if (!lender_->depth_stencil_renderbuffer)
        return;
    // This can run between draws, so the draw framebuffer is put back afterwards.
    GLint draw_binding = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_binding);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer.get());
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, stencil_only ? GL_STENCIL_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                              GL_RENDERBUFFER, lender_->depth_stencil_renderbuffer.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_binding));
}

void RenderTarget::attach_cleared_buffer(uint32_t format, uint32_t attachment) {
    buffers_ = ++buffers_made;
    GLint draw_binding = 0, renderbuffer_binding = 0, stencil_writes = 0;
    GLboolean depth_writes = GL_TRUE;
    // glClear obeys the write masks and the scissor test, so these are saved, opened up for the
    // clear and restored. The draws around this call must find GL as they left it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_binding);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_binding);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencil_writes);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLfloat clear_depth = 1.0f;
    GLint clear_stencil = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clear_depth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clear_stencil);
    GlRenderbuffer made = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, made.get());
    renderbuffer_storage(format, samples, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer.get());
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, made.get());
    // Deleted only once nothing is attached to it.
    depth_stencil_renderbuffer = std::move(made);
    // The frame's own clear may already have run (a draw made while the list replays): the new
    // buffer starts as that clear leaves one.
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // clear_again() and bind_callback() set only the clear colour, so a depth or stencil value
    // left behind here would change what their later clears write.
    glClearDepth(clear_depth);
    glClearStencil(clear_stencil);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    // applied_gl_state is not updated in this method, so GL must get back exactly the mask it had.
    glStencilMask(static_cast<GLuint>(stencil_writes));
    glDepthMask(depth_writes);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_binding));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer_binding));
}

void RenderTarget::clear_for_frame(const float colour[4], uint32_t mask) {
    std::copy_n(colour, 4, frame_clear_colour_);
    frame_clear_mask_ = mask;
    clear_again();
}

void RenderTarget::clear_again() {
    // Copied by value, as the members may be overwritten by another clear_for_frame before the
    // list replays.
    const std::array<float, 4> clear = {frame_clear_colour_[0], frame_clear_colour_[1], frame_clear_colour_[2],
                                        frame_clear_colour_[3]};
    const GLbitfield mask = frame_clear_mask_;
    draw_list().add_callback([clear, mask] {
        // A narrower stencil mask left by an earlier draw would keep glClear from some stencil
        // bits. applied_gl_state is set alongside so that it still matches GL.
        glStencilMask(0xFF);
        applied_gl_state.stencil_write_mask = 0xFF;
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        if (mask)
            glClear(mask);
    });
    // A clear of only some buffers leaves the others as the frame before left them.
    constexpr uint32_t kAll = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    untouched_since_clear = (mask & kAll) == kAll;
}

// Lending needs a multisampled renderbuffer target that is current and still holds nothing but its
// full clear, so the borrower starts from a cleared picture. A borrower is in external-texture
// mode and so cannot lend in turn.
bool RenderTarget::can_lend() const {
    return untouched_since_clear && current_render_target == this && created && !borrowing() &&
           mode == kRenderTargetRenderbuffer && samples > 0 && (depth_stencil || depth_stencil_on_demand);
}

void RenderTarget::borrow_buffers_of(RenderTarget& lender) {
    if (borrows_from(lender))
        return;
    // Runs before mode changes, because release() uses the old mode to decide whether own_texture_
    // goes.
    release();
    mode = kRenderTargetExternalTexture;
    float_colour = lender.float_colour;
    colour_format = lender.colour_format;
    width = lender.width;
    height = lender.height;
    samples = lender.samples;
    framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, lender.colour_renderbuffer.get());
    created = true;
    // GL never gives a texture the name 0, so the next attachment is not skipped as already done.
    attached_name_ = 0;
    lender_ = &lender;
    buffers_ = 0;
    take_lenders_depth_stencil();
}

bool RenderTarget::borrows_from(const RenderTarget& lender) const {
    // Borrowing at number 5 stays valid until the lender makes buffers again. The lender's number
    // then differs from the 5 kept here, and borrow_buffers_of() starts over.
    return created && lender_ == &lender && lender.created && lent_buffers_ == lender.buffers_;
}

void RenderTarget::attachment_callback(Texture2D* t) {
    // The same texture made again has another name: it is attached again.
    if (t == texture && t->name() == attached_name_ && mode != kRenderTargetOwnTexture)
        return;
    texture = t;
    attached_name_ = t->name();
    GLuint attach_to = framebuffer.get();
    // Single-sampled targets take the texture on framebuffer itself. Multisampled ones take it on
    // resolve_framebuffer, so that resolve() writes straight into it. A renderbuffer target
    // attaches no texture.
    if (mode == kRenderTargetRenderbuffer || samples != 0) {
        ensure_resolve_framebuffer();
        if (mode == kRenderTargetRenderbuffer || samples <= 0)
            return;
        attach_to = resolve_framebuffer.get();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, attach_to);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, t->target, t->name(), 0);
}

void RenderTarget::attach_texture(Texture2D* external) {
    if (mode != kRenderTargetExternalTexture && external != texture)
        Logger::raise_error("Attaching a texture to a render target that was not set up to use external textures");
    draw_list().add_callback([this, external] { attachment_callback(external); });
}

void RenderTarget::ensure_resolve_framebuffer() {
    if (resolve_created)
        return;
    resolve_created = true;
    resolve_framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, resolve_framebuffer.get());
    // With a texture and samples the colour attachment is left open for attachment_callback; every
    // other case gets a renderbuffer of its own to resolve into.
    if (!(mode != kRenderTargetRenderbuffer && samples > 0)) {
        resolve_renderbuffer = GlRenderbuffer::create();
        glBindRenderbuffer(GL_RENDERBUFFER, resolve_renderbuffer.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, colour_format, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_renderbuffer.get());
    }
}

void RenderTarget::bind_callback(bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    // Each replayed bind allows one more resolve, as new drawing may follow.
    needs_resolve = true;
    if (clear) {
        glStencilMask(255);
        applied_gl_state.stencil_write_mask = 255;
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glViewport(0, 0, width, height);
    if (samples > 0)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
}

void RenderTarget::bind(bool clear) {
    // There is one slot for the previous target, so each bind needs its own unbind before this
    // target is bound again.
    previous = current_render_target;
    current_render_target = this;
    render_width = width;
    render_height = height;
    draw_list().add_callback([this, clear] { bind_callback(clear); });
    if (clear) {
        // The replayed clear wipes the stencil buffer, so the recording side starts its counter
        // afresh too.
        mask_counter = 0;
        applied_gl_state.stencil_write_mask = 255;
    }
}

void RenderTarget::unbind(bool resolve_after) {
    if (resolve_after)
        draw_list().add_callback([this] {
            // Tested at replay, when mode and samples are final. A renderbuffer target is left
            // out; present() resolves it when needed.
            if ((mode == kRenderTargetOwnTexture || mode == kRenderTargetExternalTexture) && samples > 0) {
                const double whole[4] = {0, 1, 0, 1};
                resolve(whole);
            }
        });
    if (!previous) {
        draw_list().add_callback([] { glBindFramebuffer(GL_FRAMEBUFFER, 0); });
        current_render_target = nullptr;
        return;
    }
    // Copied to a local because previous is cleared before the callback runs. The rebind is
    // recorded after the resolve, which leaves other framebuffers bound, and passes false to keep
    // what was already drawn.
    RenderTarget* back = previous;
    current_render_target = back;
    render_width = back->width;
    render_height = back->height;
    draw_list().add_callback([back] { back->bind_callback(false); });
    previous = nullptr;
}

void RenderTarget::resolve(const double area[4]) {
    if (!needs_resolve)
        return;
    // One resolve per bind, whatever the area: a second call does nothing until bind_callback runs
    // again.
    needs_resolve = false;
    ensure_resolve_framebuffer();
    // Rounds outwards so that partly covered pixels are included: at width 101, 0.25 to 0.5
    // becomes 25 to 51. The clamp below keeps the result inside the target.
    const int32_t x0 = static_cast<int32_t>(std::floor(width * area[0]));
    const int32_t x1 = static_cast<int32_t>(std::ceil(width * area[1]));
    const int32_t y0 = static_cast<int32_t>(std::floor(height * area[2]));
    const int32_t y1 = static_cast<int32_t>(std::ceil(height * area[3]));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_framebuffer.get());
    const int32_t l = std::max(x0, 0), b = std::max(y0, 0), r = std::min(width, x1), t = std::min(height, y1);
    // Source and destination rectangles are the same because GL refuses to scale while resolving
    // samples.
    glBlitFramebuffer(l, b, r, t, l, b, r, t, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

RenderTarget::PresentWay RenderTarget::present_way(int32_t w, int32_t h) const {
    // At equal size a direct blit works unless both sides are multisampled with different counts,
    // which GL rejects: a target of 8 and a window of 4 goes through the resolve buffer.
    if (w == width && h == height)
        return (window_samples != 0 && samples != 0 && window_samples != samples) ? PresentWay::Resolved
                                                                                  : PresentWay::Direct;
    // GL cannot scale into a multisampled window, so the picture is scaled in a single-sampled
    // buffer first and then copied at equal size.
    if (window_samples != 0)
        return PresentWay::Scaled;
    // One blit can scale a single-sampled target into a single-sampled window; a multisampled
    // target has to be resolved before it is scaled.
    return samples == 0 ? PresentWay::Direct : PresentWay::Resolved;
}

void RenderTarget::present(int32_t x, int32_t y, int32_t w, int32_t h) {
    const double whole[4] = {0, 1, 0, 1};
    const PresentWay way = present_way(w, h);
    if (way == PresentWay::Scaled) {
        resolve(whole);
        // The scaling buffer is kept between presents and made again only when the destination
        // size changes.
        if (!(scale_created && scale_width == static_cast<uint32_t>(w) && scale_height == static_cast<uint32_t>(h))) {
            scale_framebuffer.reset();
            scale_renderbuffer.reset();
            scale_framebuffer = GlFramebuffer::create();
            glBindFramebuffer(GL_FRAMEBUFFER, scale_framebuffer.get());
            scale_renderbuffer = GlRenderbuffer::create();
            glBindRenderbuffer(GL_RENDERBUFFER, scale_renderbuffer.get());
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, colour_format, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scale_renderbuffer.get());
            scale_width = static_cast<uint32_t>(w);
            scale_height = static_cast<uint32_t>(h);
            scale_created = true;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_framebuffer.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scale_framebuffer.get());
        glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scale_framebuffer.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    } else {
        GLuint read = framebuffer.get();
        if (way == PresentWay::Resolved) {
            resolve(whole);
            read = resolve_framebuffer.get();
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    current_render_target = nullptr;
}

void RenderTarget::blit_with_shader(int32_t x, int32_t y, int32_t w, int32_t h, Material* material) {
    if (!texture)
        Logger::raise_error("need to render to texture in order to blit_with_shader");
    VertexBuffer& quad = blit_quad();
    // Records the resolve first, so the texture holds the finished picture, then returns to the
    // previous target, which receives the quad.
    unbind(true);
    texture->bind_on_unit(3);
    set_current_material(material);
    // The 3 must match the unit the texture was bound on above.
    if (material)
        material->set_int("framebuf", 3);
    glViewport(x, y, w, h);
    RenderStateStack& state = render_state_stack();
    // The corners are already in clip space, so the quad is drawn under default transforms. They
    // sit on a pushed entry, and the pop gives the caller's state back.
    state.push();
    state.transform() = Matrix4{};
    state.color_transform() = RenderColorTransform{};
    quad.draw(6, -1);
    state.pop();
}

}  // namespace brennic
