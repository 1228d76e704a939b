// Heap settings for every benchmark of this program: the game's own (keep_freed_heap_memory,
// set first thing in its main). By default the C library hands memory back to the system
// whenever the top of the heap is free and takes it back on the next allocation; whether a
// benchmark's frees end at the top depends on what ran before it, and the page faults that
// follow made one figure swing sevenfold between runs (a 1 MB array freed and faulted in again
// on every iteration). The game keeps freed memory the same way, so the figures are its own.
#include "util/memory/VirtualMemory.h"

namespace {

const bool kHeapKept = [] {
    brennic::keep_freed_heap_memory();
    return true;
}();

}  // namespace
