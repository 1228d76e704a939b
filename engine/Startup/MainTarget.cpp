// Framebuffer objects of the main target; GL calls on the context's thread only.
#include "engine/Startup/MainTarget.h"

#include <GL/glew.h>

#include <algorithm>

namespace brennic {

// Owns the GL objects of an off-screen picture and copies it to the window. create builds a
// framebuffer with colour and depth-stencil storage, plus a single-sampled one when multisampling
// is on; bind directs drawing there, and present blits the result. Destruction deletes GL objects,
// so a target that still has buffers must go while its context is current.
MainTarget::~MainTarget() { destroy(); }

// Asks the driver only for requests above 1, which needs a current context: 8 on a driver allowing
// 4 gives 4, while 1 gives 0.
int32_t MainTarget::clamp_samples(int32_t requested) {
    if (requested <= 1)
        return 0;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    return std::min<int32_t>(requested, max_samples);
}

void MainTarget::destroy() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (resolve_framebuffer_) glDeleteFramebuffers(1, &resolve_framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_stencil_) glDeleteRenderbuffers(1, &depth_stencil_);
    if (resolve_colour_) glDeleteRenderbuffers(1, &resolve_colour_);
    // Zeroed names make a second destroy harmless and let exists() answer false.
    framebuffer_ = colour_ = depth_stencil_ = resolve_framebuffer_ = resolve_colour_ = 0;
    width_ = height_ = samples_ = 0;
}

void MainTarget::create(int32_t width, int32_t height, int32_t samples) {
    // The old objects go first, since their names are about to be overwritten and could not be
    // deleted afterwards.
    destroy();
    // A zero or negative size becomes 1, so the storage has at least one pixel.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    samples_ = clamp_samples(samples);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    // A sample count of 0 gives ordinary storage, so one call serves both cases. Depth-stencil
    // below must use the same count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &depth_stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_stencil_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_stencil_);
    if (samples_ > 0) {
        // A multisampled picture cannot be scaled while it is resolved: resolve at full size first.
        glGenFramebuffers(1, &resolve_framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_framebuffer_);
        glGenRenderbuffers(1, &resolve_colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolve_colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_colour_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The window's framebuffer is left bound, so drawing into the target needs bind() first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void MainTarget::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The viewport is context state that present does not restore; drawing to the window
    // afterwards needs its own.
    glViewport(0, 0, width_, height_);
}

void MainTarget::present(int32_t x, int32_t y, int32_t width, int32_t height) {
    GLuint source = framebuffer_;
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_framebuffer_);
        // Source and destination rectangles match, as a multisample resolve requires; only colour
        // is resolved.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolve_framebuffer_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The destination is given by its corners, hence x + width. An unscaled copy keeps exact
    // pixels; 1280x720 shown at 1920x1080 is filtered linearly.
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      (width == width_ && height == height_) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace brennic
