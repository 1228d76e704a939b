// Linear allocator, the engine arrays and address-space reservation.
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstring>
#include <thread>
#include <vector>

#include "util/memory/CustomVector.h"
#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"
#include "util/geometry/Vec.h"
#include "util/memory/VirtualMemory.h"

namespace brennic {
namespace {

// Pins exact sizes, addresses and offsets, so a change to a rounding or growth rule shows up here
// as a changed number. Requests go through a block allocator that can store a 4-byte size in front
// of the returned pointer, which header_of copies out with memcpy. The arrays are run over heap,
// inline and frame-allocator storage, and the last of these grows through the allocator's realloc.
// The frame allocator is per-thread state: a test that installs a local one sets it back to null
// before that local dies. The page tests reserve first, commit next, and only then touch memory.
uint32_t header_of(const char* p, int header_size) {
    uint32_t size;
    std::memcpy(&size, p - header_size, 4);
    return size;
}

TEST(LinearAllocator, HeaderAllocationsAreAlignedAndSpaced) {
    LinearAllocator a(1024, 8);
    EXPECT_EQ(a.header_size(), 8);
    char* first = a.alloc(10, true);
    char* second = a.alloc(10, true);
    // 8 header + 10 bytes rounded up to the alignment.
    EXPECT_EQ(second - first, 24);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u);
    EXPECT_EQ(header_of(first, 8), 10u);
    EXPECT_EQ(a.offset(), 48u);

    // With alignment 2 the header is still 4 bytes, enough for the 32-bit size. Without a header,
    // 3 bytes take 4, the next multiple of 2.
    LinearAllocator small(64, 2);
    EXPECT_EQ(small.header_size(), 4);
    char* p = small.alloc(3, false);
    char* q = small.alloc(3, false);
    EXPECT_EQ(q - p, 4);
}

TEST(LinearAllocator, ReallocGrowsLastInPlaceAndCopiesOthers) {
    LinearAllocator a(1024, 8);
    char* first = a.alloc(10, true);
    std::memcpy(first, "0123456789", 10);
    char* second = a.alloc(10, true);
    EXPECT_EQ(a.realloc(second, 40), second);
    EXPECT_EQ(header_of(second, 8), 40u);
    // 80 equals the old offset 48 plus the 30 added bytes rounded up to 32. Placing a 40-byte
    // request afresh at offset 24 would end at 72 instead.
    EXPECT_EQ(a.offset(), 24u + 56u);
    // first is no longer the newest allocation, so growing in place would run into second. The old
    // 10 bytes must come along to the new address.
    char* moved = a.realloc(first, 20);
    EXPECT_NE(moved, first);
    EXPECT_EQ(std::memcmp(moved, "0123456789", 10), 0);
    EXPECT_EQ(header_of(moved, 8), 20u);
    // Shrinking the most recent allocation also stays in place.
    EXPECT_EQ(a.realloc(moved, 4), moved);
    // A null pointer has no header to read, so realloc has to treat it as a plain allocation.
    EXPECT_NE(a.realloc(nullptr, 4), nullptr);
}

TEST(LinearAllocator, RequestThatDoesNotFitStartsNextBlock) {
    LinearAllocator a(64, 8);
    char* first = a.alloc(40, false);
    char* second = a.alloc(30, false);  // 24 bytes left: too few
    EXPECT_EQ(a.current_block(), 1u);
    EXPECT_EQ(a.block_count(), 2u);
    char* third = a.alloc(8, false);  // would have fitted into the rest of block 0
    EXPECT_EQ(third - second, 32);
    // Reset rewinds but keeps both blocks, so the same requests get the same addresses again and
    // block_count stays at 2.
    a.reset();
    EXPECT_EQ(a.offset(), 0u);
    EXPECT_EQ(a.alloc(40, false), first);
    EXPECT_EQ(a.alloc(30, false), second);
    EXPECT_EQ(a.block_count(), 2u);
}

TEST(LinearAllocator, OversizeRequestIsServedOutsideTheBlocks) {
    LinearAllocator a(64, 8);
    char* big = a.alloc(100, true);
    ASSERT_NE(big, nullptr);
    std::memset(big, 0xAB, 100);  // the sanitizer catches any write past the allocation
    EXPECT_EQ(header_of(big, 8), 100u);
    // 100 bytes plus the header exceed a 64-byte block, so the request takes nothing from the
    // current block and its offset stays 0.
    EXPECT_EQ(a.offset(), 0u);
    char* bigger = a.realloc(big, 200);
    ASSERT_NE(bigger, nullptr);
    // Byte 99 is the last one of the old contents, so it shows that the full old size was copied.
    EXPECT_EQ(static_cast<unsigned char>(bigger[99]), 0xABu);
    std::memset(bigger, 0, 200);
    // The oversize allocation never counts as the block's last one.
    char* small = a.alloc(8, true);
    EXPECT_EQ(a.realloc(small, 16), small);
    // 8 header and 8 data bytes end at 16, and growing by 8 in place gives 24.
    EXPECT_EQ(a.offset(), 24u);
    a.reset();
}

TEST(CustomVector, GrowthRuleIsOneAndAHalfAtLeastTwo) {
    CustomVectorInterface<int32_t, PodBuffer<4>> list;
    EXPECT_EQ(list.capacity, 0u);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 40; ++i) {
        uint32_t before = list.capacity;
        list.push_back(i);
        if (list.capacity != before)
            seen.push_back(list.capacity);
    }
    // Each capacity is the previous one times 1.5 rounded down, but at least 2: 3 gives 4, 9 gives
    // 13, 13 gives 19.
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 3, 4, 6, 9, 13, 19, 28, 42}));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(list[static_cast<uint32_t>(i)], i);

    CustomVectorInterface<int32_t, PodBuffer<4>> five;
    five.reserve(5);
    five.resize(5);
    five.push_back(1);
    // Growth starts from whatever capacity was reserved: 5 times 1.5 is 7.5, cut to 7.
    EXPECT_EQ(five.capacity, 7u);
    CustomVectorInterface<int32_t, PodBuffer<4>> one;
    one.reserve(1);
    one.push_back(1);
    one.push_back(2);
    // The minimum matters here: 1 times 1.5 rounds down to 1, which would leave no room for the
    // second element.
    EXPECT_EQ(one.capacity, 2u);
}

TEST(CustomVector, PushBackOfOwnElementSurvivesGrowth) {
    CustomVectorInterface<int64_t, PodBuffer<8>> list;
    list.push_back(7);
    list.push_back(8);
    // Capacity is 2 and full, so this push replaces the storage that list[0] lives in. The value
    // must be taken before the old storage goes away.
    list.push_back(list[0]);
    EXPECT_EQ(list[2], 7);
}

TEST(CustomVector, ReserveResizeAndUnique) {
    CustomVectorInterface<int32_t, PodBuffer<4>> list;
    for (int v : {3, 1, 3, 2, 1})
        list.push_back(v);
    // Five pushes leave capacity 6 by way of 2, 3 and 4. Removing duplicates lowers the count
    // only.
    uint32_t capacity = list.capacity;
    list.sort_unique();
    ASSERT_EQ(list.count, 3u);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 2);
    EXPECT_EQ(list[2], 3);
    EXPECT_EQ(list.capacity, capacity);
    EXPECT_FALSE(list.push_back_unique(2));
    EXPECT_TRUE(list.push_back_unique(9));
    // Resize grows to exactly the requested 8, not to the 9 that the push rule would give from 6,
    // and the new elements are zero.
    list.resize(8);
    EXPECT_EQ(list.capacity, 8u);
    EXPECT_EQ(list[7], 0);
    EXPECT_EQ(list[3], 9);
    // Reserve sets the capacity exactly, also downwards, and cuts off elements beyond it.
    // reserve_at_least never shrinks, so asking it for 1 keeps 2.
    list.reserve(2);
    EXPECT_EQ(list.count, 2u);
    list.reserve_at_least(1);
    EXPECT_EQ(list.capacity, 2u);
    list.reserve_at_least(5);
    EXPECT_EQ(list.capacity, 5u);
    list.reserve(0);
    EXPECT_EQ(list.capacity, 0u);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.begin(), nullptr);
}

TEST(CustomVector, EraseUnorderedRemovesMovedInOccurrences) {
    CustomVectorInterface<int32_t, PodBuffer<4>> list;
    for (int v : {5, 1, 5, 2, 5, 5})
        list.push_back(v);
    // If the last element is moved into the gap, it can be a 5 itself, so the same index must be
    // checked again before going on. The order of the rest is not kept, hence the checks with
    // contains.
    list.erase_unordered(5);
    ASSERT_EQ(list.count, 2u);
    EXPECT_FALSE(list.contains(5));
    EXPECT_TRUE(list.contains(1));
    EXPECT_TRUE(list.contains(2));
}

TEST(CustomVector, CellsSortRowByRow) {
    CustomVectorInterface<iVec2D, PodBuffer<8>> cells;
    for (iVec2D c : {iVec2D{2, 0}, iVec2D{0, 1}, iVec2D{1, 0}, iVec2D{2, 0}})
        cells.push_back(c);
    // y is compared before x, so (2,0) comes before (0,1). Equal cells end up next to each other,
    // which lets the duplicate go.
    cells.sort_unique();
    ASSERT_EQ(cells.count, 3u);
    EXPECT_TRUE(cells[0] == (iVec2D{1, 0}));
    EXPECT_TRUE(cells[1] == (iVec2D{2, 0}));
    EXPECT_TRUE(cells[2] == (iVec2D{0, 1}));
}

TEST(CustomVector, PreallocatedMovesToHeapAndBack) {
    CustomVectorInterface<int64_t, PodBufferPreallocated<int64_t, 4>> list;
    EXPECT_EQ(list.capacity, 4u);
    const void* inline_storage = list.begin();
    for (int i = 0; i < 4; ++i)
        list.push_back(i);
    EXPECT_EQ(list.begin(), inline_storage);
    // The fifth element exceeds the 4 inline slots, so the contents move to the heap with capacity
    // 4 times 1.5.
    list.push_back(4);
    EXPECT_EQ(list.capacity, 6u);
    EXPECT_NE(list.begin(), inline_storage);
    CustomVectorInterface<int64_t, PodBufferPreallocated<int64_t, 4>> copy(list);
    // A copy is sized by the source's count of 5, not by its capacity of 6.
    EXPECT_EQ(copy.capacity, 5u);
    EXPECT_EQ(copy[4], 4);
    list.reserve(3);
    // The inline slots are the lower limit for capacity: reserving 3 cuts the count to 3 but
    // reports 4, and the survivors are copied back inline.
    EXPECT_EQ(list.capacity, 4u);
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.begin(), inline_storage);
    EXPECT_EQ(list[2], 2);

    CustomVectorInterface<int64_t, PodBuffer<8>> heap(copy);
    EXPECT_EQ(heap.capacity, 5u);
    EXPECT_EQ(heap.count, 5u);
    CustomVectorInterface<int64_t, PodBuffer<8>> from_vector(std::vector<int64_t>{1, 2, 3});
    EXPECT_EQ(from_vector.capacity, 3u);
    EXPECT_EQ(from_vector[2], 3);
}

TEST(CustomVector, CopiesAndAppends) {
    CustomVectorInterface<int32_t, PodBuffer<4>> a;
    for (int i = 0; i < 5; ++i)
        a.push_back(i);
    CustomVectorInterface<int32_t, PodBuffer<4>> b(a);
    EXPECT_EQ(b.capacity, 5u);
    CustomVectorInterface<int32_t, PodBuffer<4>> c;
    c.push_back(42);
    c = a;
    EXPECT_EQ(c.count, 5u);
    EXPECT_EQ(c.capacity, 5u);
    auto& alias = c;
    // Assigning a list to itself must not drop its storage before reading from it.
    c = alias;
    EXPECT_EQ(c.count, 5u);
    CustomVectorInterface<int32_t, PodBuffer<4>> empty;
    uint32_t kept = c.capacity;
    c = empty;
    EXPECT_EQ(c.count, 0u);
    // Assigning an empty list clears the count and keeps the storage for reuse.
    EXPECT_EQ(c.capacity, kept);
    a.append(b);
    EXPECT_EQ(a.count, 10u);
    // Append grows to exactly the combined count of 10, where one push-style step from 6 would
    // give only 9.
    EXPECT_EQ(a.capacity, 10u);
    EXPECT_EQ(a[9], 4);
    // Source and target are the same list, so both the element count and the source address must
    // hold up while the storage grows.
    a.append(a);
    EXPECT_EQ(a.count, 20u);
    EXPECT_EQ(a[19], 4);
    CustomVectorInterface<int32_t, PodBuffer<4>> moved(std::move(a));
    EXPECT_EQ(moved.count, 20u);
    EXPECT_EQ(a.count, 0u);
}

// Empty lists own no storage: moving, copying and appending them must not hand a null
// pointer to memcpy (undefined even for zero bytes; the sanitizer build stops on it).
TEST(CustomVector, EmptyListsMoveCopyAndAppend) {
    CustomVectorInterface<int32_t, PodBuffer<4>> empty;
    CustomVectorInterface<int32_t, PodBuffer<4>> moved(std::move(empty));
    EXPECT_EQ(moved.count, 0u);
    CustomVectorInterface<int32_t, PodBuffer<4>> copied(moved);
    EXPECT_EQ(copied.count, 0u);
    copied.append(moved);
    EXPECT_EQ(copied.count, 0u);
    CustomVectorInterface<int32_t, PodBuffer<4>> target;
    target = std::move(copied);
    EXPECT_EQ(target.count, 0u);
}

TEST(TemporaryPodBuffer, GrowsInPlaceInFrameAllocatorAndNeverFrees) {
    LinearAllocator frame(4096, 8);
    set_frame_allocator(&frame);
    {
        CustomVectorInterface<int64_t, TemporaryPodBuffer<8>> list;
        list.push_back(1);
        const int64_t* first = list.begin();
        for (int i = 2; i <= 50; ++i)
            list.push_back(i);
        // Nothing else was taken from the frame, so every growth stayed in place.
        EXPECT_EQ(list.begin(), first);
        EXPECT_EQ(list[49], 50);
        uint32_t offset = frame.offset();
        list.reserve(10);
        // Frame storage is not given back on shrinking: the capacity reached by pushing, 63, stays
        // and only the count drops.
        EXPECT_EQ(list.capacity, 63u);
        EXPECT_EQ(list.count, 10u);
        list.reserve(0);
        EXPECT_EQ(list.capacity, 0u);
        EXPECT_EQ(list.begin(), nullptr);
        // Reserving 0 detaches the list from its storage, but the frame's offset does not move
        // back; that space returns with the frame's reset.
        EXPECT_EQ(frame.offset(), offset);

        CustomVectorInterface<int64_t, TemporaryPodBuffer<8>> a;
        a.push_back(1);
        a.push_back(10);
        CustomVectorInterface<int64_t, TemporaryPodBuffer<8>> b;
        // This allocation lands behind a's storage, so a can no longer grow in place.
        b.push_back(2);
        const int64_t* before = a.begin();
        a.push_back(3);  // no longer the frame's last allocation: copied
        EXPECT_NE(a.begin(), before);
        EXPECT_EQ(a[0], 1);
        EXPECT_EQ(a[1], 10);
        EXPECT_EQ(a[2], 3);
        EXPECT_EQ(b[0], 2);
    }
    frame.reset();
    set_frame_allocator(nullptr);
}

// The application's allocator is the main thread's: another thread (a second battle stepped on
// a thread of its own) gets a frame allocator of its own and never resets the main one's lists.
TEST(FrameAllocator, EachThreadHasItsOwn) {
    LinearAllocator mine(4096, 8);
    set_frame_allocator(&mine);
    LinearAllocator* seen_by_other = nullptr;
    LinearAllocator* seen_by_third = nullptr;
    std::thread other([&] { seen_by_other = &frame_allocator(); });
    // Joining before the pointer is read orders the two threads. The pointer is only compared,
    // never followed, since its thread has ended.
    other.join();
    std::thread third([&] {
        LinearAllocator own(4096, 8);
        set_frame_allocator(&own);
        seen_by_third = &frame_allocator();
        set_frame_allocator(nullptr);
    });
    third.join();
    EXPECT_EQ(&frame_allocator(), &mine) << "setting it on another thread changed nothing here";
    EXPECT_NE(seen_by_other, &mine);
    EXPECT_NE(seen_by_third, &mine);
    set_frame_allocator(nullptr);
    EXPECT_NE(&frame_allocator(), &mine);
}

TEST(RandomPickAndShuffle, EngineArrays) {
    CustomVectorInterface<int64_t, PodBuffer<8>> empty;
    Random r(1, 2, 3, 4);
    Random before = r;
    // An empty list yields a zero value and draws nothing, so the random state stays as it was.
    EXPECT_EQ(random_pick(empty, r), 0);
    EXPECT_EQ(r.s0, before.s0);

    CustomVectorInterface<int64_t, PodBuffer<8>> list;
    for (int i = 0; i < 10; ++i)
        list.push_back(i);
    Random a(5, 6, 7, 8), b(5, 6, 7, 8);
    list.random_shuffle(a);
    // Nine draws for ten elements.
    for (int i = 0; i < 9; ++i)
        random_next(b);
    EXPECT_EQ(a.s0, b.s0);
    EXPECT_EQ(a.s3, b.s3);
    // The shuffle must be a permutation: ten distinct values remain. Sorting also makes each value
    // equal its index, which the pick below relies on.
    list.sort_unique();
    EXPECT_EQ(list.count, 10u);
    Random c(5, 6, 7, 8), d(5, 6, 7, 8);
    int64_t picked = random_pick(list, c);
    // A pick uses one draw, scaled by the count and cut to an index: 0.37 would give index 3.
    EXPECT_EQ(picked, static_cast<int64_t>(random_unit(d) * 10));
}

TEST(VirtualMemory, ReserveRoundsAndCommitsZeroPages) {
    int page = system_page_size();
    EXPECT_GT(page, 0);
    // A power of two shares no bits with the number below it, as in 4096 and 4095.
    EXPECT_EQ(page & (page - 1), 0);
    uint64_t rounded = 0;
    void* base = reserve_address_space(page + 1, rounded);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(rounded, 2u * static_cast<uint64_t>(page));
    // Committing a single byte makes its whole page usable, which the read of the page's last byte
    // confirms. The first page stays uncommitted and is not touched.
    ASSERT_TRUE(commit_pages(static_cast<char*>(base) + page, 1));
    auto* second = static_cast<unsigned char*>(base) + page;
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[page - 1], 0);
    second[5] = 1;
    release_address_space(base, rounded);
    EXPECT_EQ(reserve_address_space(0, rounded), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// Component pools live in reserved pages: an object only a pool block points to is in use, not
// leaked, while the pool lives (fuzz targets run the leak check after every input).
TEST(VirtualMemory, ObjectsHeldOnlyByReservedPagesAreNotLeaks) {
    const int page = system_page_size();
    uint64_t rounded = 0;
    void* base = reserve_address_space(page, rounded);
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(commit_pages(base, static_cast<uint64_t>(page)));
    // Allocated on another thread, so that no trace of the pointer stays on this stack.
    std::thread([base] { *static_cast<std::vector<int>**>(base) = new std::vector<int>(1000, 7); }).join();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    // The page holds the only pointer to the vector, so it must be deleted before the pages are
    // released.
    delete *static_cast<std::vector<int>**>(base);
    release_address_space(base, rounded);
}
#endif

}  // namespace
}  // namespace brennic
