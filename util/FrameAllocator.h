// The per-frame linear allocator that TemporaryPodBuffer lists take their storage from. The
// application object owns it and points this at it; tools and tests without an application get
// a process-wide one of the same shape (8 MiB blocks, alignment 8). Main thread only.
#pragma once

namespace brennic {

class LinearAllocator;

LinearAllocator& frame_allocator();
void set_frame_allocator(LinearAllocator* allocator);

}  // namespace brennic
