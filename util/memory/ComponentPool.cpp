// Pool growth, release and the free-list sort; see ComponentPool.h.
#include "util/memory/ComponentPool.h"

#include <algorithm>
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
    std::vector<ComponentPool*> pools;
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

}  // namespace

void PoolLock::wait() noexcept {
    for (int spins = 0; held_.load(std::memory_order_relaxed); ++spins) {
        if (spins >= 64) {
            std::this_thread::yield();
        } else {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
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
}

ComponentPool::~ComponentPool() {
    PoolRegistry& r = pool_registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.pools, this);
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
    free_head_ = carve_next_;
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
    std::vector<char*> blocks;
    for (ComponentPool* pool : r.pools) {
        // The emptiness and order test is made under the pool's lock: a release on another
        // thread may be pushing onto this list right now.
        std::lock_guard lock(pool->lock_);
        if (!pool->free_head_ || !pool->unsorted_) continue;
        blocks.clear();
        for (char* b = pool->free_head_; b; b = link_of(pool->object_of(b))) blocks.push_back(b);
        std::sort(blocks.begin(), blocks.end(), std::less<char*>());
        for (size_t i = 0; i < blocks.size(); ++i)
            link_of(pool->object_of(blocks[i])) = i + 1 < blocks.size() ? blocks[i + 1] : nullptr;
        pool->free_head_ = blocks.front();
        pool->unsorted_ = false;
    }
}

ComponentPool::Stats ComponentPool::stats() {
    std::lock_guard lock(lock_);
    Stats s;
    s.stride = stride_;
    s.header = header_;
    s.reservations = reservations_;
    s.commits = commits_;
    s.range_base = range_base_;
    s.commit_end = commit_end_;
    s.carve_next = carve_next_;
    s.free_head = free_head_;
    s.unsorted = unsorted_;
    return s;
}

size_t ComponentPool::free_objects(void** out, size_t max) {
    std::lock_guard lock(lock_);
    size_t n = 0;
    for (char* b = free_head_; b && n < max; b = link_of(object_of(b))) out[n++] = object_of(b);
    return n;
}

}  // namespace brennic
