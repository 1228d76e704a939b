// Running, merging and purging one phase list.
#include "engine/ComponentSystem/PhaseList.h"

#include <algorithm>

#include "engine/ComponentSystem/Component.h"

namespace brennic {
namespace {

bool participates(const Component* c, bool always) {
    if (always) return c->started && !c->destroyed;
    return c->enabled && !c->destroyed && c->entity_active && c->started;
}

// Bisection over a sorted array that may hold null entries (they stay where removals left them).
Component** bisect(ComponentArray& v, const Component* c) {
    uint32_t lo = 0, hi = v.size();
    while (lo < hi) {
        if (v[lo] == c) return &v[lo];
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t m = mid;
        while (m < hi && !v[m]) ++m;
        if (m == hi) {
            hi = mid;
            continue;
        }
        if (v[m] == c) return &v[m];
        if (phase_less(c, v[m])) hi = mid;
        else lo = m + 1;
    }
    return nullptr;
}

bool null_destroyed(ComponentArray& v) {
    bool any = false;
    for (Component*& c : v)
        if (c && c->destroyed) {
            c = nullptr;
            any = true;
        }
    return any;
}

}  // namespace

bool phase_less(const Component* a, const Component* b) {
    if (!a) return false;
    if (!b) return true;
    if (a->phase_priority != b->phase_priority) return a->phase_priority < b->phase_priority;
    const int32_t ta = a->type_id(), tb = b->type_id();
    if (ta != tb) return ta < tb;
    return a->id < b->id;
}

void PhaseList::run(Op op, bool always) {
    if (pending.empty() && !dirty) {
        // Members added by op go to `pending`, so `items` does not change under this loop.
        for (uint32_t i = 0; i < items.size(); ++i) {
            Component* c = items[i];
            if (c && participates(c, always)) (c->*op)();
        }
        return;
    }
    std::sort(pending.begin(), pending.end(), phase_less);
    swap_arrays(pending, incoming);
    merge_and_call(op, always);
}

void PhaseList::merge_and_call(Op op, bool always) {
    merge_buffer.count = 0;
    merge_buffer.reserve_at_least(items.size() + incoming.size());
    dirty = false;
    uint32_t p = 0, q = 0;
    auto take = [&](Component* c) {
        merge_buffer.push_back(c);
        if (participates(c, always)) (c->*op)();
    };
    for (;;) {
        while (p < items.size() && !items[p]) ++p;
        while (q < incoming.size() && !incoming[q]) ++q;
        if (p == items.size() || q == incoming.size()) break;
        if (phase_less(incoming[q], items[p])) take(incoming[q++]);
        else take(items[p++]);
    }
    for (; p < items.size(); ++p)
        if (items[p]) take(items[p]);
    for (; q < incoming.size(); ++q)
        if (incoming[q]) take(incoming[q]);
    swap_arrays(items, merge_buffer);
    merge_buffer.count = 0;
    incoming.count = 0;
}

bool PhaseList::remove(Component* c) {
    for (ComponentArray* v : {&items, &merge_buffer, &incoming}) {
        if (Component** slot = bisect(*v, c)) {
            *slot = nullptr;
            dirty = true;
            return true;
        }
    }
    auto it = std::find(pending.begin(), pending.end(), c);
    if (it != pending.end()) {
        *it = nullptr;
        return true;
    }
    // Bisection can only miss if the order was broken; leaving a freed block listed would be
    // far worse than one linear pass.
    for (ComponentArray* v : {&items, &merge_buffer, &incoming}) {
        auto hit = std::find(v->begin(), v->end(), c);
        if (hit != v->end()) {
            *hit = nullptr;
            dirty = true;
            return true;
        }
    }
    return false;
}

void PhaseList::sweep_destroyed() {
    bool any = false;
    for (ComponentArray* v : {&items, &merge_buffer, &pending, &incoming})
        any |= null_destroyed(*v);
    if (any) dirty = true;
}

size_t PhaseList::member_count() const {
    size_t n = 0;
    for (const ComponentArray* v : {&items, &merge_buffer, &pending, &incoming})
        for (const Component* c : *v) n += c != nullptr;
    return n;
}

}  // namespace brennic
