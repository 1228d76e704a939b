// Colour ramps of every distinct gradient in one texture: 256 texels per ramp, each ramp two
// texel rows high, rows handed out once and never taken back. Shape building registers its
// gradients from any thread; the render thread rebuilds and uploads the texture when one was
// added. Row 0 is the empty gradient, opaque white, which solid fills sample.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace brennic {
struct Gradient;
struct FillStyle;
} // namespace brennic

namespace brennic::swf {

struct GradientStop {
    float position = 0.0f; // ratio / 255
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// 124 bytes, zero wherever unused, so two gradients are the same when all bytes are.
struct GradientKey {
    uint8_t count = 0;
    uint8_t interpolation = 0; // 0 normal RGB, otherwise linear RGB
    uint8_t pad[2] = {0, 0};
    GradientStop stops[15];

    // Orders by the key's 31 signed 32-bit words, first word first.
    bool operator<(const GradientKey& other) const;
};
static_assert(sizeof(GradientKey) == 124);

class GradientAtlas {
public:
    static constexpr int32_t kRampWidth = 256;

    GradientAtlas();
    ~GradientAtlas();

    static GradientKey make_key(const Gradient& gradient);
    // The ramp of one gradient: kRampWidth texels, R in the low byte.
    static void fill_row(const GradientKey& key, uint32_t* texels);

    // The gradient's row, registered on first sight. Any thread.
    int32_t add_gradient(const GradientKey& key);
    int32_t row_count() const { return row_count_.load(std::memory_order_acquire); }
    bool dirty() const { return dirty_.load(std::memory_order_acquire); }

    // Rebuilds `pixels` when a gradient was added since the last rebuild; true when it did.
    // The texture image is kRampWidth × 2·row_count texels.
    bool rebuild();
    const std::vector<uint32_t>& pixels() const { return pixels_; }

private:
    std::mutex lock_;
    std::map<GradientKey, int32_t> rows_;
    std::atomic<int32_t> row_count_{0};
    std::atomic<bool> dirty_{true};
    std::vector<uint32_t> pixels_;
};

// The process-wide atlas that shapes register with.
GradientAtlas& gradient_atlas();

} // namespace brennic::swf
