// The frame allocator pointer.
#include "util/FrameAllocator.h"

#include "util/LinearAllocator.h"

namespace brennic {

namespace {

// Returns the allocator last set, or while that is null a static fallback built on first use; the
// pointer set here is never freed.
LinearAllocator* g_frame_allocator = nullptr;

}  // namespace

LinearAllocator& frame_allocator() {
    if (!g_frame_allocator) {
        static LinearAllocator fallback(0x800000, 8);
        return fallback;
    }
    return *g_frame_allocator;
}

void set_frame_allocator(LinearAllocator* allocator) { g_frame_allocator = allocator; }

}  // namespace brennic
