// Linear allocator.
#include "util/LinearAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "util/Logger.h"

namespace brennic {

LinearAllocator::LinearAllocator(uint32_t block_size, int32_t alignment)
    : block_size_(block_size), alignment_(std::max<int32_t>(alignment, 1)), header_size_(std::max<int32_t>(alignment, 4)) {
    blocks_.push_back(static_cast<char*>(std::malloc(block_size_)));
}

LinearAllocator::~LinearAllocator() {
    reset();
    for (char* block : blocks_)
        std::free(block);
}

uint32_t LinearAllocator::round_up(uint64_t value) const {
    uint64_t a = static_cast<uint64_t>(alignment_);
    return static_cast<uint32_t>((value + a - 1) / a * a);
}

char* LinearAllocator::alloc(uint32_t size, bool header) {
    uint32_t extra = header ? static_cast<uint32_t>(header_size_) : 0;
    // 64-bit sums: a size near 4 GiB must not wrap into a small request.
    uint64_t total = uint64_t{size} + extra;
    if (!log_assert(total <= block_size_, "size+extra <= blocksize", "Assert"))
        return alloc_oversize(total, extra, size, header);
    if (offset_ + total > block_size_) {
        ++current_;
        offset_ = 0;
        if (blocks_.size() <= current_)
            blocks_.push_back(nullptr);
        if (!blocks_[current_])
            blocks_[current_] = static_cast<char*>(std::malloc(block_size_));
    }
    char* p = blocks_[current_] + offset_;
    // Rounding may step past the block's end only by less than the alignment; the next request
    // then starts a new block, so nothing past the end is ever handed out.
    offset_ = round_up(uint64_t{offset_} + total);
    if (header)
        std::memcpy(p, &size, sizeof size);
    last_ = p + extra;
    return last_;
}

char* LinearAllocator::alloc_oversize(uint64_t total, uint32_t extra, uint32_t size, bool header) {
    char* p = static_cast<char*>(std::malloc(total));
    if (!p)
        return nullptr;
    oversize_.push_back(p);
    if (header)
        std::memcpy(p, &size, sizeof size);
    // Not the block's last allocation: realloc must never try to grow it inside a block.
    last_ = nullptr;
    return p + extra;
}

char* LinearAllocator::realloc(char* pointer, uint32_t new_size) {
    if (!pointer)
        return alloc(new_size, true);
    log_assert(uint64_t{new_size} + static_cast<uint32_t>(header_size_) <= block_size_,
               "newsize+size_offset <= blocksize", "Assert");
    uint32_t old_size;
    std::memcpy(&old_size, pointer - header_size_, sizeof old_size);
    if (pointer == last_) {
        int64_t end = int64_t{offset_} + int64_t{new_size} - int64_t{old_size};
        if (end <= int64_t{block_size_}) {
            offset_ = round_up(static_cast<uint64_t>(end));
            std::memcpy(pointer - header_size_, &new_size, sizeof new_size);
            return pointer;
        }
    }
    char* moved = alloc(new_size, true);
    if (moved)
        std::memcpy(moved, pointer, std::min(old_size, new_size));
    return moved;
}

void LinearAllocator::reset() {
    offset_ = 0;
    current_ = 0;
    last_ = nullptr;
    for (char* p : oversize_)
        std::free(p);
    oversize_.clear();
}

}  // namespace brennic
