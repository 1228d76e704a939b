// Runs one action per index on a few threads: the calling thread works too, and every index is
// taken exactly once. Used where the standard parallel algorithms would need a library this
// build does not link (the start-up parse of SWF files).
#pragma once

#include <cstddef>
#include <functional>

namespace brennic {

// threads: how many threads work in all, the caller included; 0 means one per hardware thread.
// With one thread, or fewer than two items, the indices run in order on the caller. Returns
// when every action has returned. Actions must not throw.
void parallel_for_each_index(size_t count, unsigned threads, const std::function<void(size_t)>& action);

// The number of threads parallel_for_each_index would use for `threads` and `count`.
unsigned parallel_thread_count(size_t count, unsigned threads);

}  // namespace brennic
