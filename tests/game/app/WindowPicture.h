// A picture of the game's window read back from its file, for the program tests that look at
// what the game drew: brightness of pixels and boxes, how much a tile has edges, and how far boxes
// and pixels of two pictures differ. The film look's grain moves single pixels, so the checks
// average over blocks.
#pragma once

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace brennic::program_test {

struct Picture {
    explicit Picture(const std::string& path) { pixels = stbi_load(path.c_str(), &w, &h, &n, 3); }
    ~Picture() {
        if (pixels != nullptr) stbi_image_free(pixels);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    double luma(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    // The mean brightness of a box, edges included.
    double mean(int x0, int y0, int x1, int y1) const {
        double sum = 0.0;
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x, ++count) sum += luma(x, y);
        return count > 0 ? sum / count : 0.0;
    }
    // How much a tile's 8 by 8 blocks differ from their neighbours: shapes and edges, not grain.
    double structure(int x0, int y0, int size) const {
        const int blocks = size / 8;
        std::vector<double> means;
        for (int by = 0; by < blocks; ++by)
            for (int bx = 0; bx < blocks; ++bx) means.push_back(mean(x0 + bx * 8, y0 + by * 8, x0 + bx * 8 + 7, y0 + by * 8 + 7));
        double sum = 0.0;
        int count = 0;
        for (int by = 0; by < blocks; ++by)
            for (int bx = 0; bx < blocks; ++bx) {
                if (bx + 1 < blocks) sum += std::abs(means[size_t(by * blocks + bx)] - means[size_t(by * blocks + bx + 1)]), ++count;
                if (by + 1 < blocks) sum += std::abs(means[size_t(by * blocks + bx)] - means[size_t((by + 1) * blocks + bx)]), ++count;
            }
        return count > 0 ? sum / count : 0.0;
    }
    // The pixels of a box near a colour (each channel within the tolerance).
    int near(const std::array<int, 4>& box, std::array<int, 3> colour, int tolerance) const {
        int count = 0;
        for (int y = std::max(box[1], 0); y <= std::min(box[3], h - 1); ++y)
            for (int x = std::max(box[0], 0); x <= std::min(box[2], w - 1); ++x) {
                const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
                bool close = true;
                for (int i = 0; i < 3; ++i) close = close && std::abs(int(p[i]) - colour[size_t(i)]) <= tolerance;
                count += close ? 1 : 0;
            }
        return count;
    }
    // The pixels of a box that are nearer a colour here than in another picture by at least `by`
    // (the sum over the channels).
    int turned_towards(const Picture& other, const std::array<int, 4>& box, std::array<int, 3> colour, int by) const {
        int count = 0;
        for (int y = std::max(box[1], 0); y <= std::min(box[3], h - 1); ++y)
            for (int x = std::max(box[0], 0); x <= std::min(box[2], w - 1); ++x) {
                const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
                const unsigned char* q = other.pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
                int here = 0, there = 0;
                for (int i = 0; i < 3; ++i) {
                    here += std::abs(int(p[i]) - colour[size_t(i)]);
                    there += std::abs(int(q[i]) - colour[size_t(i)]);
                }
                count += here + by <= there ? 1 : 0;
            }
        return count;
    }
    // How far a band of the picture is from another picture's, block by block of 4 by 4 pixels:
    // the grain moves single pixels, a figure whole blocks.
    double differs(const Picture& other, int x0, int y0, int x1, int y1) const {
        double sum = 0.0;
        int count = 0;
        for (int y = y0; y + 3 <= y1; y += 4)
            for (int x = x0; x + 3 <= x1; x += 4, ++count) sum += std::abs(mean(x, y, x + 3, y + 3) - other.mean(x, y, x + 3, y + 3));
        return count > 0 ? sum / count : 0.0;
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, n = 0;
};

inline std::array<int, 4> box_of(const std::string& text) {
    std::array<int, 4> b{0, 0, 0, 0};
    std::istringstream in(text);
    in >> b[0] >> b[1] >> b[2] >> b[3];
    return b;
}

}  // namespace brennic::program_test
