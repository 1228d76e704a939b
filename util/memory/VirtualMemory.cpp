// POSIX virtual memory: an inaccessible anonymous mapping reserves, mprotect commits.
#include "util/memory/VirtualMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILL_LEAK_CHECKED 1
#endif
#if defined(QUILL_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace brennic {

int system_page_size() {
    static const int size = static_cast<int>(sysconf(_SC_PAGESIZE));
    return size;
}

int64_t allocation_granularity() { return system_page_size(); }

void* reserve_address_space(int64_t size, uint64_t& rounded_size) {
    uint64_t granularity = static_cast<uint64_t>(allocation_granularity());
    if (size <= 0 || static_cast<uint64_t>(size) > UINT64_MAX - granularity) {
        rounded_size = 0;
        return nullptr;
    }
    rounded_size = (static_cast<uint64_t>(size) + granularity - 1) / granularity * granularity;
    void* base = mmap(nullptr, rounded_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
#if defined(QUILL_LEAK_CHECKED)
    // The leak checker scans only the heap and the stacks: objects that only pool blocks point
    // to would be reported as leaked while the pool lives. Its committed pages are scanned too.
    __lsan_register_root_region(base, rounded_size);
#endif
    return base;
}

bool commit_pages(void* address, uint64_t size) {
    uintptr_t page = static_cast<uintptr_t>(system_page_size());
    uintptr_t begin = reinterpret_cast<uintptr_t>(address) / page * page;
    uintptr_t end = (reinterpret_cast<uintptr_t>(address) + size + page - 1) / page * page;
    return mprotect(reinterpret_cast<void*>(begin), end - begin, PROT_READ | PROT_WRITE) == 0;
}

void release_address_space(void* base, uint64_t rounded_size) {
    if (!base)
        return;
#if defined(QUILL_LEAK_CHECKED)
    __lsan_unregister_root_region(base, rounded_size);
#endif
    munmap(base, rounded_size);
}

void keep_freed_heap_memory() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

}  // namespace brennic
