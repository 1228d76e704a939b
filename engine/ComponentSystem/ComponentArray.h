// The engine arrays of component and entity pointers that entities, scenes and phase lists keep.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "util/memory/CustomVector.h"

namespace brennic {

class Component;
class Entity;

// Storage on the C heap whose front can be given up. The scene's arrays of all components, of
// each class and of entities keep their order, and an order-keeping removal from one of 10,000
// otherwise moves half of it on average; with a front to give up, a removal moves whichever
// side of the gap is shorter (`erase_keeping_order`), a quarter on average. The slots given up
// come back when the array next grows or shrinks. N is the element size in bytes.
template <size_t N>
struct PodBufferOpenFront {
    template <class T>
    struct Storage {
        static_assert(sizeof(T) == N, "PodBufferOpenFront<N> holds elements of N bytes");
        T* first = nullptr;     // element 0
        uint32_t given_up = 0;  // slots of the heap block before element 0
    };
    static constexpr uint32_t kInline = 0;

    template <class T>
    static T* data(const Storage<T>& s, uint32_t) {
        return s.first;
    }
    template <class T>
    static void reserve(Storage<T>& s, uint32_t& capacity, uint32_t& count, uint32_t n) {
        T* block = s.given_up ? s.first - s.given_up : s.first;
        if (n == 0) {
            std::free(block);
            s = {};
            capacity = 0;
            count = 0;
            return;
        }
        count = std::min(count, n);
        if (s.given_up != 0) std::memmove(static_cast<void*>(block), s.first, count * sizeof(T));
        s.first = static_cast<T*>(vector_detail::checked_realloc(block, n, sizeof(T)));
        s.given_up = 0;
        capacity = n;
    }
    template <class T>
    static void release(Storage<T>& s, uint32_t) {
        std::free(s.given_up ? s.first - s.given_up : s.first);
        s = {};
    }
};

using ComponentArray = CustomVectorInterface<Component*, PodBufferOpenFront<8>>;
using EntityArray = CustomVectorInterface<Entity*, PodBufferOpenFront<8>>;

// Takes element i out of v keeping the order of the rest, moving the elements before it up by
// one when they are fewer than those after it.
template <class T, size_t N>
void erase_keeping_order(CustomVectorInterface<T, PodBufferOpenFront<N>>& v, uint32_t i) {
    T* first = v.begin();
    if (i < v.count / 2) {
        std::memmove(static_cast<void*>(first + 1), first, i * sizeof(T));
        ++v.storage.first;
        ++v.storage.given_up;
        --v.capacity;
    } else {
        std::memmove(static_cast<void*>(first + i), first + i + 1, (v.count - i - 1) * sizeof(T));
    }
    --v.count;
}
// An entity's own list: its first two components live inside the entity (most entities have no
// more), which spares a heap buffer per entity and costs no heap block size.
using EntityComponentArray = CustomVectorInterface<Component*, PodBufferPreallocated<Component*, 2>>;

// The first-in-first-out queue of components waiting for `start`: an array read from a head
// that goes back to the front whenever the queue runs empty, so it allocates nothing once warm.
class ComponentQueue {
public:
    bool empty() const { return head_ == items_.size(); }
    size_t size() const { return items_.size() - head_; }
    void push_back(Component* c) { items_.push_back(c); }
    Component* front() const { return items_[head_]; }
    void pop_front() {
        if (++head_ == items_.size()) {
            head_ = 0;
            items_.count = 0;
        }
    }
    // Drops every waiting entry for which drop(entry) is true, keeping the order of the rest.
    template <class Pred> void remove_if(Pred drop) {
        uint32_t kept = 0;
        for (uint32_t i = head_; i < items_.size(); ++i)
            if (!drop(items_[i])) items_[kept++] = items_[i];
        items_.count = kept;
        head_ = 0;
    }

private:
    ComponentArray items_;
    uint32_t head_ = 0;
};

}  // namespace brennic
