// Pointers that turn null by themselves when their target is destroyed, for objects that are
// not pooled components (those use ComponentHandle). The target embeds a `safe_anchor` member;
// a process-wide registry maps each anchor to the pointers aimed at it. Main thread only: the
// registry has no lock.
#pragma once

#include <cstddef>

namespace brennic {

class _safe_pointer_base {
public:
    virtual ~_safe_pointer_base() = default;
    virtual void* get_raw() const { return target; }
    // Only nulls the target; the registry is not touched (it is being walked when this runs).
    virtual void clear() { target = nullptr; }

protected:
    void* target = nullptr;
};

void safe_pointer_register(const void* anchor, _safe_pointer_base* pointer);
void safe_pointer_unregister(const void* anchor, _safe_pointer_base* pointer);
void safe_pointer_notify_destroyed(const void* anchor) noexcept;
// Pointers registered with an anchor, or -1 when the registry has no entry for it.
long safe_pointer_registered_count(const void* anchor);

// Embedded in a target; its destructor clears every safe pointer aimed at the target. The
// target must not move while pointers are registered, so the anchor cannot be copied.
class safe_pointer_anchor {
public:
    safe_pointer_anchor() = default;
    safe_pointer_anchor(const safe_pointer_anchor&) = delete;
    safe_pointer_anchor& operator=(const safe_pointer_anchor&) = delete;
    ~safe_pointer_anchor() { safe_pointer_notify_destroyed(this); }
};

// T is the pointed-to type; U the type whose `safe_anchor` member is used.
template <class T, class U = T> class safe_pointer : public _safe_pointer_base {
public:
    safe_pointer() = default;
    explicit safe_pointer(T* t) { set(t); }
    // Copies and moves register themselves: an unregistered copy would dangle once the
    // target dies.
    safe_pointer(const safe_pointer& other) : _safe_pointer_base() { set(other.get()); }
    safe_pointer(safe_pointer&& other) noexcept : _safe_pointer_base() {
        set(other.get());
        other.set(nullptr);
    }
    safe_pointer& operator=(const safe_pointer& other) {
        set(other.get());
        return *this;
    }
    safe_pointer& operator=(safe_pointer&& other) noexcept {
        if (this != &other) {
            set(other.get());
            other.set(nullptr);
        }
        return *this;
    }
    ~safe_pointer() override {
        if (target) safe_pointer_unregister(anchor_of(get()), this);
    }

    void set(T* t) {
        if (t == get()) return;
        if (target) safe_pointer_unregister(anchor_of(get()), this);
        target = t;
        if (t) safe_pointer_register(anchor_of(t), this);
    }
    T* get() const { return static_cast<T*>(target); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return target != nullptr; }

private:
    static const void* anchor_of(T* t) { return &static_cast<U*>(t)->safe_anchor; }
};

}  // namespace brennic
