// Linear allocator.
#include "util/memory/LinearAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "util/diagnostics/Logger.h"

namespace brennic {

// Manages the blocks behind the inline alloc, which turns to alloc_slow when a request does not
// fit. That moves on to the next block, allocating it on first use, or passes a request larger
// than a block to a heap allocation of its own. realloc relies on the size stored in front of each
// result, so header_size_ is at least 4 bytes.
LinearAllocator::LinearAllocator(uint32_t block_size, int32_t alignment)
    : block_size_(block_size), alignment_(std::max<int32_t>(alignment, 1)), header_size_(std::max<int32_t>(alignment, 4)) {
    blocks_.push_back(static_cast<char*>(std::malloc(block_size_)));
    block_ = blocks_[0];
}

LinearAllocator::~LinearAllocator() {
    // Frees the oversize allocations; the loop below frees the blocks.
    reset();
    for (char* block : blocks_)
        std::free(block);
}

// Called when the request does not fit the rest of the current block.
char* LinearAllocator::alloc_slow(uint32_t size, bool header) {
    uint32_t extra = header ? static_cast<uint32_t>(header_size_) : 0;
    uint64_t total = uint64_t{size} + extra;
    if (total > block_size_) {
        log_assert(false, "size+extra <= blocksize", "Assert");
        return alloc_oversize(total, extra, size, header);
    }
    ++current_;
    offset_ = 0;
    if (blocks_.size() <= current_)
        blocks_.push_back(nullptr);
    if (!blocks_[current_])
        blocks_[current_] = static_cast<char*>(std::malloc(block_size_));
    block_ = blocks_[current_];
    // Cannot come back here: the offset is 0 and the total was checked against the block size.
    return alloc(size, header);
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
    if (uint64_t{new_size} + static_cast<uint32_t>(header_size_) > block_size_)
        log_assert(false, "newsize+size_offset <= blocksize", "Assert");
    uint32_t old_size;
    std::memcpy(&old_size, pointer - header_size_, sizeof old_size);
    if (pointer == last_) {
        // offset_ already includes rounding, so the new end never falls short of the data. With
        // alignment 8, a first request of 10 bytes plus header leaves offset_ at 24; growing it to
        // 20 gives 24 + 20 - 10 = 34, rounded to 40.
        int64_t end = int64_t{offset_} + int64_t{new_size} - int64_t{old_size};
        if (end <= int64_t{block_size_}) {
            offset_ = round_up(static_cast<uint64_t>(end));
            std::memcpy(pointer - header_size_, &new_size, sizeof new_size);
            return pointer;
        }
    }
    // The old bytes are not reclaimed until reset. If this allocation fails, null is returned and
    // the old one is left as it was.
    char* moved = alloc(new_size, true);
    if (moved)
        std::memcpy(moved, pointer, std::min(old_size, new_size));
    return moved;
}

void LinearAllocator::reset() {
    offset_ = 0;
    current_ = 0;
    block_ = blocks_.empty() ? nullptr : blocks_[0];
    last_ = nullptr;
    for (char* p : oversize_)
        std::free(p);
    oversize_.clear();
}

}  // namespace brennic
