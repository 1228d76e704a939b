// Out-of-line parts of the engine arrays.
#include "util/memory/CustomVector.h"

#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"
#include "util/diagnostics/Logger.h"

namespace brennic::vector_detail {

void* grow_temporary(void* data, uint64_t bytes) {
    // Must precede the cast below, which would cut 2^32 + 16 bytes to 16 and let the list write
    // past its block.
    if (bytes > UINT32_MAX)
        Logger::raise_error("TemporaryPodBuffer larger than 4 GiB: " + std::to_string(bytes) + " bytes");
    return frame_allocator().realloc(static_cast<char*>(data), static_cast<uint32_t>(bytes));
}

// Also covers byte sizes: checked_realloc calls it when count times element size would pass
// SIZE_MAX.
void capacity_overflow() { Logger::raise_error("CustomVectorInterface capacity overflow"); }

}  // namespace brennic::vector_detail
