// The frame allocator pointer of each thread.
#include "util/memory/FrameAllocator.h"

#include "util/memory/LinearAllocator.h"

namespace brennic {

namespace {

thread_local LinearAllocator* t_frame_allocator = nullptr;

}  // namespace

LinearAllocator& frame_allocator() {
    if (!t_frame_allocator) {
        static thread_local LinearAllocator fallback(0x800000, 8);
        return fallback;
    }
    return *t_frame_allocator;
}

void set_frame_allocator(LinearAllocator* allocator) { t_frame_allocator = allocator; }

}  // namespace brennic
