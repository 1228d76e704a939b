// A bump allocator over fixed-size blocks: allocating costs an addition and a rounding, nothing
// is freed one by one, and reset rewinds everything at once while keeping the blocks for reuse.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace brennic {

class LinearAllocator {
public:
    LinearAllocator(uint32_t block_size, int32_t alignment);
    ~LinearAllocator();
    LinearAllocator(const LinearAllocator&) = delete;
    LinearAllocator& operator=(const LinearAllocator&) = delete;

    // size usable bytes; with header, the size is stored in front of the result so that realloc
    // can find it. A request larger than a block is logged as a failed assertion and served from
    // a separate heap allocation that lives until the next reset.
    char* alloc(uint32_t size, bool header) {
        uint32_t extra = header ? static_cast<uint32_t>(header_size_) : 0;
        // 64-bit sums: a size near 4 GiB must not wrap into a small request.
        uint64_t end = uint64_t{offset_} + size + extra;
        if (end > block_size_)
            return alloc_slow(size, header);
        char* p = block_ + offset_;
        offset_ = round_up(end);
        if (header)
            std::memcpy(p, &size, sizeof size);
        last_ = p + extra;
        return last_;
    }
    // Resizes an allocation made with a header (null: a new one). The most recent allocation
    // grows or shrinks in place when its block has room; anything else is copied.
    char* realloc(char* pointer, uint32_t new_size);
    void reset();

    uint32_t block_size() const { return block_size_; }
    int32_t alignment() const { return alignment_; }
    int32_t header_size() const { return header_size_; }
    uint32_t offset() const { return offset_; }
    uint32_t current_block() const { return current_; }
    size_t block_count() const { return blocks_.size(); }

private:
    char* alloc_slow(uint32_t size, bool header);
    char* alloc_oversize(uint64_t total, uint32_t extra, uint32_t size, bool header);
    // Rounding may step past a block's end only by less than the alignment; the next request
    // then starts a new block, so nothing past the end is ever handed out.
    uint32_t round_up(uint64_t value) const {
        uint64_t a = static_cast<uint64_t>(alignment_);
        if ((a & (a - 1)) == 0)  // every alignment in use is a power of two: no division
            return static_cast<uint32_t>((value + a - 1) & ~(a - 1));
        return static_cast<uint32_t>((value + a - 1) / a * a);
    }

    std::vector<char*> blocks_;
    uint32_t offset_ = 0;
    uint32_t current_ = 0;
    uint32_t block_size_;
    int32_t alignment_;
    int32_t header_size_;
    char* last_ = nullptr;
    char* block_ = nullptr;  // blocks_[current_]
    std::vector<char*> oversize_;
};

}  // namespace brennic
