// A frame's worth of small allocations: the linear allocator against malloc and free, and a
// per-frame query list grown by push_back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "util/memory/CustomVector.h"
#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"

namespace {

constexpr int kAllocationsPerFrame = 1000;

// Sizes of a typical frame's scratch requests, cycled.
const uint32_t kSizes[] = {16, 48, 24, 128, 8, 64, 256, 32};

void BM_LinearAllocatorFrame(benchmark::State& state) {
    brennic::LinearAllocator allocator(0x800000, 8);
    for (auto _ : state) {
        // The mask wraps over the eight sizes, so 1000 requests make 125 whole cycles of 576
        // bytes: 72,000 bytes a frame.
        for (int i = 0; i < kAllocationsPerFrame; ++i)
            benchmark::DoNotOptimize(allocator.alloc(kSizes[i & 7], true));
        // Reset within the timed loop, so its cost counts towards the frame and requests don't
        // pile up from one iteration to the next.
        allocator.reset();
    }
    state.SetItemsProcessed(state.iterations() * kAllocationsPerFrame);
}
BENCHMARK(BM_LinearAllocatorFrame);

void BM_MallocFrame(benchmark::State& state) {
    // Sized before timing starts, so the vector's own allocation stays out of the figure.
    std::vector<void*> live(kAllocationsPerFrame);
    for (auto _ : state) {
        for (int i = 0; i < kAllocationsPerFrame; ++i) {
            live[i] = std::malloc(kSizes[i & 7]);
            benchmark::DoNotOptimize(live[i]);
        }
        // Freeing waits until all 1000 blocks are held, so no request can reuse a block freed
        // earlier in the same frame.
        for (void* p : live)
            std::free(p);
    }
    state.SetItemsProcessed(state.iterations() * kAllocationsPerFrame);
}
BENCHMARK(BM_MallocFrame);

void BM_TemporaryListPushBack(benchmark::State& state) {
    brennic::LinearAllocator frame(0x800000, 8);
    brennic::set_frame_allocator(&frame);
    for (auto _ : state) {
        brennic::CustomVectorInterface<int64_t, brennic::TemporaryPodBuffer<8>> list;
        for (int64_t i = 0; i < 256; ++i)
            list.push_back(i);
        benchmark::DoNotOptimize(list.begin());
        frame.reset();
    }
    // The registered allocator is a local of this function, so it is unregistered before it goes
    // out of scope.
    brennic::set_frame_allocator(nullptr);
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_TemporaryListPushBack);

void BM_HeapListPushBack(benchmark::State& state) {
    for (auto _ : state) {
        // Built anew in each iteration, so growth from empty and destruction are both timed.
        brennic::CustomVectorInterface<int64_t, brennic::PodBuffer<8>> list;
        for (int64_t i = 0; i < 256; ++i)
            list.push_back(i);
        benchmark::DoNotOptimize(list.begin());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_HeapListPushBack);

}  // namespace
