// Weak reference to a pooled object (a component, a scene or an SWF display object): the pointer
// plus the generation word seen when the handle was made. It stops resolving when the object is
// destroyed and never resolves again, even after the block holds a new object, because the word
// only rises. It reads only the word in front of the pointer, so T may be incomplete here.
#pragma once

#include <atomic>
#include <cstdint>

#include "util/memory/ComponentPool.h"
#include "util/memory/CustomVector.h"

namespace brennic {

class Component;

template <class T> struct PooledHandle {
    PooledHandle() = default;
    explicit PooledHandle(T* object)
        : pointer(object), generation(object ? ComponentPool::generation(object).load(std::memory_order_acquire) : 0) {}

    bool valid() const {
        return pointer && ComponentPool::generation(pointer).load(std::memory_order_acquire) == generation;
    }
    // The pointer only while the handle is valid; never follow `pointer` of an invalid handle.
    T* get() const { return valid() ? pointer : nullptr; }
    template <class U> U* get_as() const { return static_cast<U*>(get()); }

    T* pointer = nullptr;
    uint64_t generation = 0;
};

// The handle games keep to components; a handle may also name a derived class, as
// PooledHandle<Character>, with the same layout.
using ComponentHandle = PooledHandle<Component>;
using HandleList = CustomVectorInterface<ComponentHandle, PodBuffer<16>>;

// Drops every invalid handle in place, keeping the order of the rest; the capacity stays.
template <class T, class Buffer> void remove_expired(CustomVectorInterface<PooledHandle<T>, Buffer>& handles) {
    remove_if_keep_order(handles, [](const PooledHandle<T>& h) { return !h.valid(); });
}

}  // namespace brennic
