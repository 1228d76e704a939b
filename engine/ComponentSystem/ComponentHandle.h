// Weak reference to a pooled component: the pointer plus the generation word seen when the
// handle was made. It stops resolving when the component is destroyed and never resolves again,
// even after the block holds a new object, because the word only rises.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/ComponentArray.h"

namespace brennic {

struct ComponentHandle {
    ComponentHandle() = default;
    explicit ComponentHandle(Component* c)
        : pointer(c), generation(c ? ComponentPool::generation(c).load(std::memory_order_acquire) : 0) {}

    bool valid() const {
        return pointer && ComponentPool::generation(pointer).load(std::memory_order_acquire) == generation;
    }
    // The pointer only while the handle is valid; never follow `pointer` of an invalid handle.
    Component* get() const { return valid() ? pointer : nullptr; }
    template <class T> T* get_as() const { return static_cast<T*>(get()); }

    Component* pointer = nullptr;
    uint64_t generation = 0;
};

using HandleList = CustomVectorInterface<ComponentHandle, PodBuffer<16>>;

// Drops every invalid handle in place, keeping the order of the rest; the capacity stays.
template <class Buffer> void remove_expired(CustomVectorInterface<ComponentHandle, Buffer>& handles) {
    remove_if_keep_order(handles, [](const ComponentHandle& h) { return !h.valid(); });
}

}  // namespace brennic
