// The per-frame linear allocator that TemporaryPodBuffer lists take their storage from. The
// application object owns the main thread's and points this at it; any thread without one (a
// tool or test, or a second battle stepped on a thread of its own) gets a thread-local one of
// the same shape (8 MiB blocks, alignment 8), so two threads never share a frame's scratch.
#pragma once

namespace brennic {

class LinearAllocator;

LinearAllocator& frame_allocator();
// Sets the calling thread's frame allocator; null goes back to the thread-local one.
void set_frame_allocator(LinearAllocator* allocator);

}  // namespace brennic
