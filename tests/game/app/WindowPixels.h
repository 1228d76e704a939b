// Reading a picture of the game's window: the colour around a point, averaged over the pixels
// next to it against the film look's grain.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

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

}  // namespace brennic::program_test
