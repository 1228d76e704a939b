// Where a ruk node's children live. Once a document's text is cut, its reading knows how many
// children all of its containers will hold, so it takes one block for all of them (a slab) and
// hands each container its part in the order the containers are read: a block of the heap for
// every container cost a malloc and a free, about a fifth of a reading. The parts are given back
// one by one, as vectors are freed or outgrow them, in whichever thread holds the tree by then;
// the slab goes with its last part. Every block, a part of a slab or one of the heap's, starts
// with a header saying which, so the allocator holds no state and a node's vector stays three
// words.
#pragma once

#include <cstddef>

namespace brennic {

void* ruk_children_allocate(size_t bytes);
void ruk_children_free(void* p, size_t bytes) noexcept;
// Slabs not yet given back, in all threads.
size_t ruk_child_slabs_alive();

template <class T>
struct RukChildAllocator {
    using value_type = T;
    RukChildAllocator() noexcept = default;
    template <class U>
    RukChildAllocator(const RukChildAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(ruk_children_allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { ruk_children_free(p, n * sizeof(T)); }
    friend bool operator==(const RukChildAllocator&, const RukChildAllocator&) noexcept { return true; }
};

// While one lives on a thread, the children blocks that thread asks for are parts of a slab of
// the given bytes (room for the headers included), as long as it has room, and then the heap's.
// Scopes nest: a document read from inside another's reading (by an error handler) takes its own.
class RukChildSlabScope {
public:
    // Each block's header; a multiple of 16 keeps the blocks as aligned as the heap's.
    static constexpr size_t kHeader = 16;

    explicit RukChildSlabScope(size_t bytes);
    ~RukChildSlabScope();
    RukChildSlabScope(const RukChildSlabScope&) = delete;
    RukChildSlabScope& operator=(const RukChildSlabScope&) = delete;

    struct Slab;

private:
    Slab* slab_;
    Slab* outer_;
};

}  // namespace brennic
