// The engine arrays of component and entity pointers that entities, scenes and phase lists keep.
#pragma once

#include "util/memory/CustomVector.h"

namespace brennic {

class Component;
class Entity;

using ComponentArray = CustomVectorInterface<Component*, PodBuffer<8>>;
using EntityArray = CustomVectorInterface<Entity*, PodBuffer<8>>;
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
