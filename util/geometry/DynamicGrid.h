// The engine's run-time-sized rectangular grid: width x height cells of one type, row after row,
// cell (x, y) at index y * width + x. The grid owns its cells; a grid with no cells holds null.
//
// Sizes are taken in 64 bits and a grid of 2^32 cells or more is refused, so that the count can
// never wrap and leave later writes running past a short allocation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

namespace brennic {

template <class T>
class dynamic_grid {
public:
    // Every cell starts as T's default value (T{}).
    dynamic_grid(uint32_t w, uint32_t h) : width(w), height(h) { cells = allocate(checked_count(w, h)); }

    dynamic_grid(const dynamic_grid& other) : width(other.width), height(other.height) {
        cells = copy_of(other);
    }

    // The new cells are made before the old ones go, so a failed allocation leaves the grid whole.
    dynamic_grid& operator=(const dynamic_grid& other) {
        if (this == &other) return *this;
        T* fresh = copy_of(other);
        delete[] cells;
        cells = fresh;
        width = other.width;
        height = other.height;
        return *this;
    }

    ~dynamic_grid() { delete[] cells; }

    // New size keeping the overlap: cell (x, y) survives when it lies inside both sizes; the
    // other cells take the type's default value (zero for the byte grids that resize).
    void resize(uint32_t w, uint32_t h) {
        T* fresh = allocate(checked_count(w, h));
        if (fresh && cells) {
            const uint32_t keep_w = std::min(w, width);
            const uint32_t keep_h = std::min(h, height);
            for (uint32_t y = 0; y < keep_h; ++y)
                std::copy_n(cells + index_of(0, y), keep_w, fresh + static_cast<size_t>(y) * w);
        }
        delete[] cells;
        cells = fresh;
        width = w;
        height = h;
    }

    size_t cell_count() const { return static_cast<size_t>(width) * height; }
    size_t index_of(uint32_t x, uint32_t y) const { return static_cast<size_t>(y) * width + x; }

    T* cells = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;

private:
    static size_t checked_count(uint32_t w, uint32_t h) {
        const uint64_t count = static_cast<uint64_t>(w) * h;
        if (count > UINT32_MAX) throw std::length_error("dynamic_grid: width x height reaches 2^32 cells");
        return static_cast<size_t>(count);
    }
    static T* allocate(size_t count) { return count ? new T[count]() : nullptr; }
    static T* copy_of(const dynamic_grid& other) {
        const size_t count = other.cells ? other.cell_count() : 0;
        std::unique_ptr<T[]> fresh(allocate(count));
        if (count) std::copy_n(other.cells, count, fresh.get());
        return fresh.release();
    }
};

}  // namespace brennic
