// The game's own heap settings (keep_freed_heap_memory, set first thing in its main), for a
// benchmark program whose figures are to be the game's. By default the C library hands memory
// back to the system whenever the top of the heap is free and takes it back on the next
// allocation; whether a benchmark's frees end at the top depends on what ran before it, and the
// page faults that follow made one figure swing sevenfold between runs (a 1 MB array freed and
// faulted in again on every iteration). Include it in one source file of the program.
#pragma once

#include "util/memory/VirtualMemory.h"

namespace brennic::bench {

inline const bool kGameHeapKept = [] {
    brennic::keep_freed_heap_memory();
    return true;
}();

}  // namespace brennic::bench
