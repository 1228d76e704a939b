// A reference-counted snapshot of the live components of one class id in one scene. The scene
// holds one reference; a holder that iterates takes another, and the scene then builds a new
// list instead of refilling the held one, so a held snapshot never changes under its holder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ComponentSystem/ComponentArray.h"

namespace brennic {

class ComponentTypeList {
public:
    Component* const* begin() const { return items.data(); }
    Component* const* end() const { return items.data() + items.size(); }
    size_t size() const { return items.size(); }
    // Drops one reference; the list is freed at zero. The pointer must not be used afterwards.
    void release();

    int32_t refcount = 1;
    ComponentArray items;
};

// Owning reference to a held snapshot, typed for the class that was asked for.
template <class T> class ComponentListRef {
public:
    ComponentListRef() = default;
    explicit ComponentListRef(ComponentTypeList* l) : list_(l) {}
    ComponentListRef(ComponentListRef&& o) noexcept : list_(o.list_) { o.list_ = nullptr; }
    ComponentListRef& operator=(ComponentListRef&& o) noexcept {
        if (this != &o) { release(); list_ = o.list_; o.list_ = nullptr; }
        return *this;
    }
    ComponentListRef(const ComponentListRef&) = delete;
    ComponentListRef& operator=(const ComponentListRef&) = delete;
    ~ComponentListRef() { release(); }

    void release() {
        if (list_) list_->release();
        list_ = nullptr;
    }
    bool empty() const { return !list_ || list_->items.empty(); }
    size_t size() const { return list_ ? list_->items.size() : 0; }
    T* operator[](uint32_t i) const { return static_cast<T*>(list_->items[i]); }
    const ComponentTypeList* list() const { return list_; }

private:
    ComponentTypeList* list_ = nullptr;
};

}  // namespace brennic
