// Fixed-size block pools, one per pooled class: every component class, scenes and the SWF
// display objects. Each object is preceded by an 8-byte generation word that destruction and
// release raise, which is what lets a ComponentHandle tell a live object from a dead one or from
// a later tenant of the same block. Address space is reserved in large ranges and committed a
// few pages at a time; objects never move and memory is never handed back to the system.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

namespace brennic {

// The lock of one pool, held for a few instructions at a time: taken free it is one atomic
// exchange and given back with one store, where a mutex costs a library call each way. It is
// taken when a thread's own list of the pool is empty or full, and by the readers of the pool's
// whole state. A waiter spins briefly, then yields its core (a holder may be growing the pool,
// which maps pages).
class PoolLock {
public:
    void lock() noexcept {
        while (held_.exchange(true, std::memory_order_acquire)) wait();
    }
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    void wait() noexcept;
    std::atomic<bool> held_{false};
};

namespace pool_detail {
// A thread's own short free list of one pool: the blocks it released last, newest first, handed
// out again on this thread without the pool's lock.
struct CachedBlocks {
    char* head = nullptr;
    char* tail = nullptr;  // the oldest, where the pool's list is spliced on
    uint32_t count = 0;
};

// Every thread that uses a pool has one of these, with a list per pool (by the pool's index).
// `busy` is raised around each use of the lists; a reader of a pool's whole state marks the pool
// taken, makes every thread's earlier stores visible with one process-wide barrier, waits until no
// thread is inside a use, and only then empties the lists into the pool. So the usual path takes
// no locked instruction: a store, a load, and a store to leave.
struct ThreadCaches {
    std::atomic<bool> busy{false};
    uint32_t size = 0;
    CachedBlocks* lists = nullptr;
};

extern constinit thread_local ThreadCaches* t_caches;
struct ThreadCachesOwner;

// A cached list holds at most this many blocks; past it the list goes back to the pool.
inline constexpr uint32_t kCachedBlockBound = 32;

#if defined(__SANITIZE_THREAD__)
#define QUILL_POOL_SEEN_BY_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILL_POOL_SEEN_BY_TSAN 1
#endif
#endif

inline void enter(ThreadCaches* t) noexcept {
#if defined(QUILL_POOL_SEEN_BY_TSAN)
    // The sanitizer does not see the process-wide barrier: a sequentially consistent exchange
    // here, which it does see, pairs with the reader's store of the taken flag.
    t->busy.exchange(true, std::memory_order_seq_cst);
#else
    t->busy.store(true, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}
inline void leave(ThreadCaches* t) noexcept { t->busy.store(false, std::memory_order_release); }
}  // namespace pool_detail

class ComponentPool {
public:
    static constexpr int64_t kDefaultReserveSize = 0x40000000;  // 1 GiB per range

    // object_align above 8 moves the generation word so that both it and the object stay
    // aligned: the word is always the 8 bytes right in front of the object.
    ComponentPool(size_t object_size, size_t object_align,
                  int64_t reserve_size = kDefaultReserveSize, int64_t grow_count = 1);
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;
    // Takes back the blocks threads hold for it and leaves the registry, so sort_free_lists never
    // touches a dead pool and no thread hands out its blocks again. The class pools are never
    // destroyed before exit; its address space stays reserved either way.
    ~ComponentPool();

    // Never returns null; a failure to reserve or commit memory is fatal.
    void* alloc();
    // Null does nothing. The object's destructor must already have run. Any thread may release a
    // block, whichever thread allocated it.
    void release(void* object) noexcept;
    // Restores ascending address order of every pool whose free list may have lost it. The blocks
    // that threads hold go back to their pools first.
    static void sort_free_lists();

    static std::atomic_ref<uint64_t> generation(const void* object) {
        return std::atomic_ref<uint64_t>(
            *reinterpret_cast<uint64_t*>(static_cast<char*>(const_cast<void*>(object)) - 8));
    }
    // The destroy step of an object that stays in its block until a later release: every handle
    // made before this call stops resolving. A plain increment, not a locked one: the word of one
    // object is only ever raised by the thread that owns the object (destroy, then release), and
    // handles only read it.
    static void advance_generation(const void* object) {
        std::atomic_ref<uint64_t> g = generation(object);
        g.store(g.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // Read-only figures for tests and diagnostics (taken under the pool's lock, after the blocks
    // that threads hold went back onto the pool's list).
    struct Stats {
        int64_t stride = 0;
        int64_t header = 0;
        uint64_t reservations = 0;
        uint64_t commits = 0;
        const char* range_base = nullptr;
        const char* commit_end = nullptr;
        const char* carve_next = nullptr;
        const char* free_head = nullptr;  // block address (start of its header), not object
        bool unsorted = false;
    };
    Stats stats();
    // The free blocks' object addresses in list order.
    size_t free_objects(void** out, size_t max);

private:
    friend struct pool_detail::ThreadCachesOwner;
    void grow();  // caller holds lock_
    void* alloc_locked();
    void release_locked(void* object) noexcept;
    // Marks every pool of `pools` taken, waits out the threads inside a use of their lists and
    // splices those lists onto the pools' own; the caller holds the registry's lock, then calls
    // give_back on each once it is done.
    static void take_back_cached(ComponentPool* const* pools, size_t count);
    void give_back() { taken_.store(false, std::memory_order_release); }
    void splice_locked(pool_detail::CachedBlocks& c);  // caller holds lock_
    void note_order(char* block, char* head) noexcept {
        if (reinterpret_cast<uintptr_t>(block) > reinterpret_cast<uintptr_t>(head) &&
            !unsorted_.load(std::memory_order_relaxed))
            unsorted_.store(true, std::memory_order_relaxed);
    }
    char* block_of(void* object) const { return static_cast<char*>(object) - header_; }
    void* object_of(char* block) const { return block + header_; }
    static char*& link_of(void* object) { return *static_cast<char**>(object); }

    int64_t reserve_size_ = kDefaultReserveSize;
    int64_t grow_count_ = 1;
    int64_t stride_ = 0;
    int64_t header_ = 8;
    char* range_base_ = nullptr;
    char* commit_end_ = nullptr;
    char* range_end_ = nullptr;
    char* carve_next_ = nullptr;
    // Written under lock_; atomic because a release into a thread's empty list reads it without
    // the lock, to keep the order flag as if the block had gone onto this list.
    std::atomic<char*> free_head_{nullptr};
    uint64_t reservations_ = 0;
    uint64_t commits_ = 0;
    PoolLock lock_;
    std::atomic<bool> unsorted_{false};
    // Set while a reader of the whole state gathers the threads' lists: meanwhile every
    // allocation and release goes through the lock.
    std::atomic<bool> taken_{false};
    uint32_t index_ = 0;  // this pool's list in every thread's ThreadCaches
};

// In the header: an allocation and a release are a few instructions once the pool is warm. The
// thread's own list is used last in, first out, in front of the pool's, so one thread sees the
// order it would see with the pool's list alone.
inline void* ComponentPool::alloc() {
    if (pool_detail::ThreadCaches* t = pool_detail::t_caches; t && index_ < t->size) {
        pool_detail::enter(t);
        if (!taken_.load(std::memory_order_seq_cst)) {
            pool_detail::CachedBlocks& c = t->lists[index_];
            if (char* block = c.head) {
                void* object = object_of(block);
                c.head = link_of(object);
                --c.count;
                pool_detail::leave(t);
                return object;
            }
        }
        pool_detail::leave(t);
    }
    return alloc_locked();
}

inline void ComponentPool::release(void* object) noexcept {
    if (!object) return;
    if (pool_detail::ThreadCaches* t = pool_detail::t_caches; t && index_ < t->size) {
        pool_detail::enter(t);
        if (!taken_.load(std::memory_order_seq_cst)) {
            pool_detail::CachedBlocks& c = t->lists[index_];
            if (c.count < pool_detail::kCachedBlockBound) {
                char* block = block_of(object);
                advance_generation(object);
                note_order(block, c.head ? c.head : free_head_.load(std::memory_order_relaxed));
                link_of(object) = c.head;
                if (!c.head) c.tail = block;
                c.head = block;
                ++c.count;
                pool_detail::leave(t);
                return;
            }
        }
        pool_detail::leave(t);
    }
    release_locked(object);
}

// The one pool of class T, made on first use. Always inline: out of line, the guard test of the
// static is a call in every allocation and release.
template <class T> [[gnu::always_inline]] inline ComponentPool& class_pool() {
    static ComponentPool pool(sizeof(T), alignof(T));
    return pool;
}

template <class T> void release_to_class_pool(void* object) noexcept {
    class_pool<T>().release(object);
}

// Binds a class's deleting destructor to the pool of that class. Every pooled class names itself
// here, derived classes included: one inherited from a base would release into the base's pool,
// whose blocks have the base's size. `pooled_type` lets creation refuse such a class at compile time.
#define QUILL_POOLED_CLASS(Class)                                                \
    using pooled_type = Class;                                                    \
    static void operator delete(void* p) noexcept { ::brennic::release_to_class_pool<Class>(p); }

// Takes a block of T's pool, zero-fills it and constructs T there. A constructor that throws has
// its block handed straight back to the pool (no destructor runs) and the exception goes on.
template <class T, class... Args> T* construct_in_class_pool(Args&&... args) {
    static_assert(std::is_same_v<typename T::pooled_type, T>,
                  "a pooled class must be pooled as itself (QUILL_POOLED_CLASS)");
    ComponentPool& pool = class_pool<T>();
    void* block = pool.alloc();
    std::memset(block, 0, sizeof(T));
    try {
        return new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        pool.release(block);
        throw;
    }
}

}  // namespace brennic
