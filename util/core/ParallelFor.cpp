// A pool that lives for one call: the work is a few large items (whole files), so starting the
// threads costs nothing next to it and no pool has to outlive the loading screen.
#include "util/core/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace brennic {

unsigned parallel_thread_count(size_t count, unsigned threads) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    if (count < 2)
        return 1;
    return static_cast<unsigned>(std::min<size_t>(threads, count));
}

void parallel_for_each_index(size_t count, unsigned threads, const std::function<void(size_t)>& action) {
    const unsigned n = parallel_thread_count(count, threads);
    if (n <= 1) {
        for (size_t i = 0; i < count; ++i)
            action(i);
        return;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            action(i);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(n - 1);
    for (unsigned k = 1; k < n; ++k) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // No thread to be had: the ones that started, and this one, take the rest.
            break;
        }
    }
    work();
    for (std::thread& t : helpers)
        t.join();
}

}  // namespace brennic
