// The children blocks of ruk nodes: parts of a document's slab, or the heap's.
#include "util/ruk/RukChildAllocator.h"

#include <atomic>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_SLAB_POISONED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILL_SLAB_POISONED 1
#endif
#if defined(QUILL_SLAB_POISONED)
#include <sanitizer/asan_interface.h>
#endif

namespace brennic {

struct RukChildSlabScope::Slab {
    // The parts not yet given back. While the slab's scope lives it also holds kOpen, so the
    // parts its own reading outgrows and gives back cannot free it; the scope's end takes kOpen
    // away again together with what it handed out.
    std::atomic<size_t> parts;
    char* next;
    char* end;
    // Parts handed out, counted by the scope's own thread alone, while the scope lives.
    size_t handed;
};

namespace {

using Slab = RukChildSlabScope::Slab;
constexpr size_t kHeader = RukChildSlabScope::kHeader;
constexpr size_t kSlabHead = (sizeof(Slab) + 15) & ~size_t{15};
constexpr size_t kOpen = size_t{1} << 62;

// What a block of bytes takes, its header included, in a slab or on the heap.
constexpr size_t block_bytes(size_t bytes) { return ((bytes + 15) & ~size_t{15}) + kHeader; }

thread_local Slab* active = nullptr;
std::atomic<size_t> slabs_alive{0};

// The parts of a slab never come back for reuse: with the address checker on, a part given back
// stays poisoned, as a freed block of the heap would be, and so do the headers between parts.
void poison(const void* p, size_t bytes) {
#if defined(QUILL_SLAB_POISONED)
    ASAN_POISON_MEMORY_REGION(p, bytes);
#else
    (void)p;
    (void)bytes;
#endif
}

void unpoison(const void* p, size_t bytes) {
#if defined(QUILL_SLAB_POISONED)
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
    (void)p;
    (void)bytes;
#endif
}

void free_slab(Slab* s) {
    const size_t bytes = static_cast<size_t>(s->end - reinterpret_cast<char*>(s));
    unpoison(s, bytes);
    s->~Slab();
    ::operator delete(static_cast<void*>(s));
    slabs_alive.fetch_sub(1, std::memory_order_relaxed);
}

Slab* header_of(const char* block) {
    Slab* s;
    unpoison(block, kHeader);
    std::memcpy(&s, block, sizeof s);
    return s;
}

}  // namespace

void* ruk_children_allocate(size_t bytes) {
    const size_t need = block_bytes(bytes);
    char* block;
    Slab* s = active;
    if (s != nullptr && static_cast<size_t>(s->end - s->next) >= need) {
        block = s->next;
        s->next += need;
        ++s->handed;
    } else {
        block = static_cast<char*>(::operator new(need));
        s = nullptr;
    }
    std::memcpy(block, &s, sizeof s);
    if (s != nullptr) poison(block, kHeader);
    return block + kHeader;
}

void ruk_children_free(void* p, size_t bytes) noexcept {
    char* block = static_cast<char*>(p) - kHeader;
    Slab* s = header_of(block);
    const size_t need = block_bytes(bytes);
    if (s == nullptr) {
        ::operator delete(static_cast<void*>(block));
        return;
    }
    poison(block, need);
    if (s->parts.fetch_sub(1, std::memory_order_acq_rel) == 1) free_slab(s);
}

size_t ruk_child_slabs_alive() { return slabs_alive.load(std::memory_order_relaxed); }

RukChildSlabScope::RukChildSlabScope(size_t bytes) : slab_(nullptr), outer_(active) {
    if (bytes > 0) {
        char* base = static_cast<char*>(::operator new(kSlabHead + bytes));
        slab_ = new (base) Slab{{kOpen}, base + kSlabHead, base + kSlabHead + bytes, 0};
        slabs_alive.fetch_add(1, std::memory_order_relaxed);
    }
    active = slab_;
}

RukChildSlabScope::~RukChildSlabScope() {
    active = outer_;
    if (slab_ == nullptr) return;
    // Room the reading did not take (its text's counts are only a hint for broken text).
    poison(slab_->next, static_cast<size_t>(slab_->end - slab_->next));
    const size_t drop = kOpen - slab_->handed;
    if (slab_->parts.fetch_sub(drop, std::memory_order_acq_rel) == drop) free_slab(slab_);
}

}  // namespace brennic
