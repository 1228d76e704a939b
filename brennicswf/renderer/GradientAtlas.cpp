// Gradient ramps: registration under a lock from the shape-building threads, and the ramp of
// each row as the fill shaders sample it (position 0 in column 0, position 1 in column 255).
#include "brennicswf/renderer/GradientAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "brennicswf/tags/ShapeRecords.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace {

// The same factor scales stop ratios in make_key and columns in fill_row, so a stop with ratio 128
// compares equal to column 128 exactly.
constexpr double kByteToUnit = 0.00392156862745098;

int32_t nearest(float v) { return static_cast<int32_t>(std::lround(v)); }

uint8_t to_byte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The sRGB curve to linear light: bytes 0 to 10 (10/255 is about 0.039) take the straight piece,
// 11 and up the power piece.
float to_linear(uint8_t c) {
    const float v = static_cast<float>(c) * 0.003921569f;
    if (v > 0.040449936f)
        return static_cast<float>(std::pow(v * 0.9478672985781991 + 0.05213270142180095, 2.4));
    return static_cast<float>(v * 0.07739938080495357);
}

float from_linear(float m) {
    if (m > 0.0031308f)
        return static_cast<float>(1.055 * std::pow(m, 0.4166666666666667) - 0.055);
    return 12.92f * m;
}

} // namespace

// The order has no meaning as colour; the map only needs it strict and total over all bytes. Keys
// that differ in one bit get separate rows, and identical keys share one.
bool GradientKey::operator<(const GradientKey& other) const {
    std::array<int32_t, 31> a{}, b{};
    std::memcpy(a.data(), this, sizeof(GradientKey));
    std::memcpy(b.data(), &other, sizeof(GradientKey));
    return a < b;
}

// Registering the empty key first is what gives it row 0; any add_gradient call before this one
// would take that row.
GradientAtlas::GradientAtlas() {
    add_gradient(GradientKey{});
    dirty_.store(true, std::memory_order_release);
}

GradientAtlas::~GradientAtlas() = default;

GradientKey GradientAtlas::make_key(const Gradient& gradient) {
    GradientKey key;
    // The smallest of the declared count, the records present and the key's 15 slots wins; slots
    // past n keep their zeros, which the byte comparison relies on.
    const size_t n = std::min<size_t>({gradient.count, gradient.records.size(), 15});
    key.count = static_cast<uint8_t>(n);
    key.interpolation = gradient.interpolation;
    for (size_t i = 0; i < n; ++i) {
        const GradRecord& r = gradient.records[i];
        key.stops[i].position = static_cast<float>(r.ratio * kByteToUnit);
        key.stops[i].r = r.red;
        key.stops[i].g = r.green;
        key.stops[i].b = r.blue;
        key.stops[i].a = r.alpha;
    }
    return key;
}

void GradientAtlas::fill_row(const GradientKey& key, uint32_t* texels) {
    const uint32_t count = std::min<uint32_t>(key.count, 15);
    if (count == 0) {
        std::fill(texels, texels + kRampWidth, 0xFFFFFFFFu);
        return;
    }
    // p and q are the stops on either side of the column. They only move forward, because d grows
    // with x, so the row is filled in one pass.
    uint32_t q = 0, p = 0;
    for (int32_t x = 0; x < kRampWidth; ++x) {
        const float d = static_cast<float>(x * kByteToUnit);
        // Before the first stop p and q are both 0 and the column takes that stop's colour. Past
        // the last stop both are the last one. Stops sharing a position are stepped over, which
        // gives a hard edge.
        if (key.stops[q].position <= d) {
            for (;;) {
                if (q + 1 < count) {
                    if (key.stops[q + 1].position > d) {
                        p = q;
                        ++q;
                        break;
                    }
                    ++q;
                } else {
                    p = q;
                    break;
                }
            }
        }
        const GradientStop& sp = key.stops[p];
        const GradientStop& sq = key.stops[q];
        const float t = sp.position != sq.position ? (d - sp.position) / (sq.position - sp.position) : 0.0f;
        const float s = 1.0f - t;
        const uint8_t a = to_byte(nearest(sp.a * s + sq.a * t));
        uint8_t rgb[3];
        const uint8_t pc[3] = {sp.r, sp.g, sp.b}, qc[3] = {sq.r, sq.g, sq.b};
        for (int c = 0; c < 3; ++c) {
            // Halfway between black and white, column 128 has t of about 0.502: plain blending
            // gives 128, blending in linear light gives 188. Alpha is blended plainly in both
            // modes.
            if (key.interpolation == 0)
                rgb[c] = to_byte(nearest(pc[c] * s + qc[c] * t));
            else
                rgb[c] = to_byte(nearest(from_linear(to_linear(pc[c]) * s + to_linear(qc[c]) * t) * 255.0f));
        }
        texels[x] = uint32_t{rgb[0]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[2]} << 16 | uint32_t{a} << 24;
    }
}

int32_t GradientAtlas::add_gradient(const GradientKey& key) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = rows_.find(key);
    if (it == rows_.end()) {
        // Rows are numbered in order of registration, and the lock keeps two threads from taking
        // the same number.
        const int32_t row = row_count_.load(std::memory_order_relaxed);
        row_count_.store(row + 1, std::memory_order_release);
        it = rows_.emplace(key, row).first;
        dirty_.exchange(true);
    }
    return it->second;
}

bool GradientAtlas::rebuild() {
    if (!dirty_.load(std::memory_order_acquire))
        return false;
    // Held until dirty_ is cleared, so a gradient added meanwhile waits and then sets the flag
    // again instead of having it wiped.
    std::lock_guard<std::mutex> guard(lock_);
    const int32_t rows = row_count_.load(std::memory_order_relaxed);
    pixels_.resize(static_cast<size_t>(kRampWidth) * static_cast<size_t>(rows) * 2, 0u);
    for (const auto& [key, row] : rows_) {
        // Row r starts at texel r * 512, since each ramp is two rows of 256; the memcpy below
        // fills the second from the first.
        uint32_t* first = pixels_.data() + static_cast<size_t>(row) * 2 * kRampWidth;
        fill_row(key, first);
        std::memcpy(first + kRampWidth, first, kRampWidth * sizeof(uint32_t));
    }
    log_info("auto", std::to_string(rows));
    dirty_.exchange(false);
    return true;
}

GradientAtlas& gradient_atlas() {
    // Built by the first caller; C++ makes other threads wait until that construction is done.
    static GradientAtlas atlas;
    return atlas;
}

} // namespace brennic::swf
