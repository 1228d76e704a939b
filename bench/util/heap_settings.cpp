// Heap settings for every benchmark of this program. By default the C library hands memory back
// to the system whenever the top of the heap is free and takes it back on the next allocation;
// whether a benchmark's frees end at the top depends on what ran before it, and the page faults
// that follow made one figure swing sevenfold between runs (a 1 MB array freed and faulted in
// again on every iteration). Keeping freed memory, and big blocks on the heap, measures the code
// and its peers alike instead of the order of the runs.
#include <malloc.h>

namespace {

const bool kHeapKept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

}  // namespace
