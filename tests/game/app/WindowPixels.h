// Reading a picture of the game's window: the colour around a point, averaged over the pixels
// next to it against the film look's grain.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace brennic::program_test {

// `rgb` holds w x h pixels of three bytes, the top row first.
inline std::array<int, 3> colour_around(const unsigned char* rgb, int w, int h, double vx, double vy) {
    std::array<int, 3> sum{0, 0, 0};
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = int(vx) + dx, y = int(vy) + dy;
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const unsigned char* p = rgb + (size_t(y) * size_t(w) + size_t(x)) * 3;
            for (int i = 0; i < 3; ++i) sum[size_t(i)] += p[i];
            ++count;
        }
    for (int& s : sum) s /= std::max(count, 1);
    return sum;
}

// The colour of a light mark drawn on a dark ground, read around a point of it: the middle colour,
// channel by channel, of the pixels of the 7 x 7 round the point that are lighter than the ground
// (one channel over `ground`). A gap of the mark's art at the point (between a paw's pad and
// toes) leaves it the mark's colour, where the mean of the pixels next to the point would take the
// gap's dark; with no light pixel there it is black.
inline std::array<int, 3> mark_colour_around(const unsigned char* rgb, int w, int h, double vx, double vy, int ground = 100) {
    std::array<std::array<int, 49>, 3> seen{};
    int count = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int x = int(vx) + dx, y = int(vy) + dy;
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const unsigned char* p = rgb + (size_t(y) * size_t(w) + size_t(x)) * 3;
            if (std::max({p[0], p[1], p[2]}) < ground) continue;
            for (size_t i = 0; i < 3; ++i) seen[i][size_t(count)] = p[i];
            ++count;
        }
    std::array<int, 3> out{0, 0, 0};
    if (count == 0) return out;
    for (size_t i = 0; i < 3; ++i) {
        std::sort(seen[i].begin(), seen[i].begin() + count);
        out[i] = seen[i][size_t(count / 2)];
    }
    return out;
}

// Over the pixels of the box from (x0, y0) to (x1, y1), both corners in (they must lie in the
// picture): how many `test` passes, and the largest `value` gives. Both are handed a pixel's
// three bytes.
template <class Test> int count_in_box(const unsigned char* rgb, int w, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += test(rgb + (size_t(y) * size_t(w) + size_t(x)) * 3) ? 1 : 0;
    return count;
}
template <class Value> int max_in_box(const unsigned char* rgb, int w, int x0, int y0, int x1, int y1, Value value) {
    int best = std::numeric_limits<int>::min();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) best = std::max(best, int(value(rgb + (size_t(y) * size_t(w) + size_t(x)) * 3)));
    return best;
}
// A pixel's three channels added up: 0 black, 765 white.
inline int brightness(const unsigned char* p) { return p[0] + p[1] + p[2]; }

}  // namespace brennic::program_test
