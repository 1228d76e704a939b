// Pool growth, release and the free-list sort; see ComponentPool.h.
#include "util/memory/ComponentPool.h"

#include <algorithm>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "util/diagnostics/Logger.h"
#include "util/memory/VirtualMemory.h"

namespace brennic {
namespace {

struct PoolRegistry {
    std::mutex mutex;
    std::vector<ComponentPool*> pools;  // in order of construction
    // Each live pool at its index, null where a destroyed pool's index waits in free_indices.
    std::vector<ComponentPool*> by_index;
    std::vector<uint32_t> free_indices;
    std::vector<pool_detail::ThreadCaches*> threads;
};

// Never destroyed: class pools are function-local statics whose destructors may run after it.
PoolRegistry& pool_registry() {
    static PoolRegistry* registry = new PoolRegistry;
    return *registry;
}

int64_t round_up(int64_t v, int64_t unit) { return (v + unit - 1) / unit * unit; }

// There is no recovery, and carrying on would hand out blocks of a null range.
[[noreturn]] void pool_fatal(const char* what, int64_t bytes, int error_number) {
    Logger::raise_error(std::string(what) + " (" + std::to_string(bytes) + " bytes): " +
                        std::strerror(error_number));
}

void spin_pause(int spins) {
    if (spins >= 64) {
        std::this_thread::yield();
    } else {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// Threads keep lists of their own only where the kernel offers the process-wide barrier that
// lets a reader of a pool's whole state see them; elsewhere every block goes through the lock.
bool barrier_registered() {
    static const bool registered =
        syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return registered;
}

// Every thread of the process runs a full memory barrier before this returns, so a thread that
// has raised its busy flag either shows it to the caller or sees the pools the caller marked.
void process_wide_barrier() {
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0) return;
    // A forked child may have lost the registration; the slow global barrier needs none.
    errno = 0;
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_GLOBAL, 0, 0) == 0) return;
    pool_fatal("ComponentPool: no process-wide memory barrier", 0, errno);
}

thread_local bool t_caches_ended = false;

}  // namespace

namespace pool_detail {
constinit thread_local ThreadCaches* t_caches = nullptr;

// Gives the thread's lists back to their pools when the thread ends.
struct ThreadCachesOwner {
    ~ThreadCachesOwner() {
        t_caches_ended = true;
        ThreadCaches* t = t_caches;
        if (!t) return;
        PoolRegistry& r = pool_registry();
        {
            std::lock_guard registry_lock(r.mutex);
            for (uint32_t i = 0; i < t->size; ++i) {
                // A destroyed pool took its blocks back, so a list with blocks has a live pool.
                if (!t->lists[i].head || i >= r.by_index.size() || !r.by_index[i]) continue;
                ComponentPool& pool = *r.by_index[i];
                std::lock_guard lock(pool.lock_);
                pool.splice_locked(t->lists[i]);
            }
            std::erase(r.threads, t);
            t_caches = nullptr;
        }
        delete[] t->lists;
        delete t;
    }
};

}  // namespace pool_detail

namespace {

// Makes this thread's lists cover the pool at `index`; not while inside a use of them.
void ensure_thread_caches(uint32_t index) {
    if (t_caches_ended || !barrier_registered()) return;
    static thread_local pool_detail::ThreadCachesOwner owner;
    (void)owner;
    PoolRegistry& r = pool_registry();
    std::lock_guard registry_lock(r.mutex);
    pool_detail::ThreadCaches* t = pool_detail::t_caches;
    if (!t) {
        t = new pool_detail::ThreadCaches;
        r.threads.push_back(t);
    }
    const uint32_t size = static_cast<uint32_t>(std::max<size_t>(r.by_index.size(), index + 1));
    if (size > t->size) {
        auto* lists = new pool_detail::CachedBlocks[size];
        std::copy(t->lists, t->lists + t->size, lists);
        delete[] t->lists;
        t->lists = lists;
        t->size = size;
    }
    pool_detail::t_caches = t;
}

}  // namespace

void PoolLock::wait() noexcept {
    for (int spins = 0; held_.load(std::memory_order_relaxed); ++spins) spin_pause(spins);
}

ComponentPool::ComponentPool(size_t object_size, size_t object_align, int64_t reserve_size,
                             int64_t grow_count)
    : reserve_size_(reserve_size), grow_count_(grow_count < 1 ? 1 : grow_count) {
    const int64_t align = std::max<int64_t>(8, static_cast<int64_t>(object_align));
    header_ = align;  // generation word sits in the last 8 bytes of the header
    // The object needs room for the free-list link while the block is free.
    const int64_t body = round_up(std::max<int64_t>(8, static_cast<int64_t>(object_size)), align);
    stride_ = header_ + body;
    PoolRegistry& r = pool_registry();
    std::lock_guard lock(r.mutex);
    r.pools.push_back(this);
    if (!r.free_indices.empty()) {
        index_ = r.free_indices.back();
        r.free_indices.pop_back();
        r.by_index[index_] = this;
    } else {
        index_ = static_cast<uint32_t>(r.by_index.size());
        r.by_index.push_back(this);
    }
}

ComponentPool::~ComponentPool() {
    PoolRegistry& r = pool_registry();
    std::lock_guard lock(r.mutex);
    // The lists are emptied here, so a later pool given this index starts with none of them.
    ComponentPool* self = this;
    take_back_cached(&self, 1);
    std::erase(r.pools, this);
    r.by_index[index_] = nullptr;
    r.free_indices.push_back(index_);
}

void ComponentPool::take_back_cached(ComponentPool* const* pools, size_t count) {
    PoolRegistry& r = pool_registry();
    if (r.threads.empty()) return;
    for (size_t i = 0; i < count; ++i) pools[i]->taken_.store(true, std::memory_order_seq_cst);
    process_wide_barrier();
    for (pool_detail::ThreadCaches* t : r.threads)
        for (int spins = 0; t->busy.load(std::memory_order_seq_cst); ++spins) spin_pause(spins);
    for (size_t i = 0; i < count; ++i) {
        ComponentPool* pool = pools[i];
        std::lock_guard lock(pool->lock_);
        for (pool_detail::ThreadCaches* t : r.threads)
            if (pool->index_ < t->size) pool->splice_locked(t->lists[pool->index_]);
    }
}

void ComponentPool::splice_locked(pool_detail::CachedBlocks& c) {
    if (c.head) {
        char* head = free_head_.load(std::memory_order_relaxed);
        note_order(c.tail, head);
        link_of(object_of(c.tail)) = head;
        free_head_.store(c.head, std::memory_order_relaxed);
    }
    c = pool_detail::CachedBlocks{};
}

void* ComponentPool::alloc_locked() {
    if (!pool_detail::t_caches || index_ >= pool_detail::t_caches->size) ensure_thread_caches(index_);
    std::lock_guard lock(lock_);
    if (!free_head_.load(std::memory_order_relaxed)) grow();
    char* block = free_head_.load(std::memory_order_relaxed);
    void* object = object_of(block);
    free_head_.store(link_of(object), std::memory_order_relaxed);
    return object;
}

void ComponentPool::release_locked(void* object) noexcept {
    if (!pool_detail::t_caches || index_ >= pool_detail::t_caches->size) ensure_thread_caches(index_);
    pool_detail::ThreadCaches* t = pool_detail::t_caches;
    const bool cached = t && index_ < t->size;
    if (cached) pool_detail::enter(t);
    // The thread's list is full: it goes back in front of the pool's with this block on top.
    std::lock_guard lock(lock_);
    if (cached && !taken_.load(std::memory_order_seq_cst)) splice_locked(t->lists[index_]);
    char* block = block_of(object);
    char* head = free_head_.load(std::memory_order_relaxed);
    advance_generation(object);
    link_of(object) = head;
    note_order(block, head);
    free_head_.store(block, std::memory_order_relaxed);
    if (cached) pool_detail::leave(t);
}

void ComponentPool::grow() {
    const int64_t page = system_page_size();
    const int64_t bytes = round_up(grow_count_ * stride_, page);
    if (!range_base_ || commit_end_ == range_end_ || commit_end_ + bytes > range_end_) {
        errno = 0;
        uint64_t size = 0;
        void* base = reserve_address_space(std::max(reserve_size_, bytes), size);
        if (!base) pool_fatal("ComponentPool: could not reserve address space", reserve_size_, errno);
        range_base_ = static_cast<char*>(base);
        commit_end_ = carve_next_ = range_base_;
        range_end_ = range_base_ + size;
        ++reservations_;
    }
    errno = 0;
    if (!commit_pages(commit_end_, static_cast<uint64_t>(bytes)))
        pool_fatal("ComponentPool: could not commit pages", bytes, errno);
    commit_end_ += bytes;
    ++commits_;
    // Thread the new whole blocks in ascending order; a block cut by the commit end stays in
    // carve_next_ and is completed by the next commit of this range.
    free_head_.store(carve_next_, std::memory_order_relaxed);
    char* last = nullptr;
    while (carve_next_ + stride_ <= commit_end_) {
        if (last) link_of(object_of(last)) = carve_next_;
        last = carve_next_;
        carve_next_ += stride_;
    }
    link_of(object_of(last)) = nullptr;
}

void ComponentPool::sort_free_lists() {
    PoolRegistry& r = pool_registry();
    std::lock_guard registry_lock(r.mutex);
    take_back_cached(r.pools.data(), r.pools.size());
    std::vector<char*> blocks;
    for (ComponentPool* pool : r.pools) {
        // The emptiness and order test is made under the pool's lock: a release on another
        // thread may be pushing onto this list right now.
        std::lock_guard lock(pool->lock_);
        char* head = pool->free_head_.load(std::memory_order_relaxed);
        if (!head || !pool->unsorted_.load(std::memory_order_relaxed)) continue;
        blocks.clear();
        for (char* b = head; b; b = link_of(pool->object_of(b))) blocks.push_back(b);
        std::sort(blocks.begin(), blocks.end(), std::less<char*>());
        for (size_t i = 0; i < blocks.size(); ++i)
            link_of(pool->object_of(blocks[i])) = i + 1 < blocks.size() ? blocks[i + 1] : nullptr;
        pool->free_head_.store(blocks.front(), std::memory_order_relaxed);
        pool->unsorted_.store(false, std::memory_order_relaxed);
    }
    for (ComponentPool* pool : r.pools) pool->give_back();
}

ComponentPool::Stats ComponentPool::stats() {
    PoolRegistry& r = pool_registry();
    std::lock_guard registry_lock(r.mutex);
    ComponentPool* self = this;
    take_back_cached(&self, 1);
    Stats s;
    {
        std::lock_guard lock(lock_);
        s.stride = stride_;
        s.header = header_;
        s.reservations = reservations_;
        s.commits = commits_;
        s.range_base = range_base_;
        s.commit_end = commit_end_;
        s.carve_next = carve_next_;
        s.free_head = free_head_.load(std::memory_order_relaxed);
        s.unsorted = unsorted_.load(std::memory_order_relaxed);
    }
    give_back();
    return s;
}

size_t ComponentPool::free_objects(void** out, size_t max) {
    PoolRegistry& r = pool_registry();
    std::lock_guard registry_lock(r.mutex);
    ComponentPool* self = this;
    take_back_cached(&self, 1);
    size_t n = 0;
    {
        std::lock_guard lock(lock_);
        for (char* b = free_head_.load(std::memory_order_relaxed); b && n < max; b = link_of(object_of(b)))
            out[n++] = object_of(b);
    }
    give_back();
    return n;
}

}  // namespace brennic
