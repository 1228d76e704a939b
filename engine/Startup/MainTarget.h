// The off-screen target every frame is drawn into: RGBA8 colour with depth and stencil,
// multisampled when asked, and its presentation into a rectangle of the window's framebuffer.
#pragma once
#include <cstdint>

namespace brennic {

class MainTarget {
public:
    MainTarget() = default;
    MainTarget(const MainTarget&) = delete;
    MainTarget& operator=(const MainTarget&) = delete;
    ~MainTarget();

    // (Re)creates the buffers; samples are clamped to what the driver allows (0 and 1: none).
    void create(int32_t width, int32_t height, int32_t samples);
    void destroy();
    bool exists() const { return framebuffer_ != 0; }
    // Binds for drawing and sets the viewport to the whole target.
    void bind();
    // Copies the picture, scaled, into the rectangle of the window's framebuffer; multisampled
    // pictures are resolved first.
    void present(int32_t x, int32_t y, int32_t width, int32_t height);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t samples() const { return samples_; }
    // What create would make of a requested sample count.
    static int32_t clamp_samples(int32_t requested);

private:
    uint32_t framebuffer_ = 0;
    uint32_t colour_ = 0;
    uint32_t depth_stencil_ = 0;
    uint32_t resolve_framebuffer_ = 0;
    uint32_t resolve_colour_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t samples_ = 0;
};

}  // namespace brennic
