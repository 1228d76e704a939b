// Running, merging and purging one phase list.
#include "engine/ComponentSystem/PhaseList.h"

#include <algorithm>

namespace brennic {
namespace {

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

bool is_null(const Component* c) { return c == nullptr; }

}  // namespace

bool phase_less(const Component* a, const Component* b) {
    if (!a) return false;
    if (!b) return true;
    if (a->phase_priority != b->phase_priority) return a->phase_priority < b->phase_priority;
    if (a->filed_type_id != b->filed_type_id) return a->filed_type_id < b->filed_type_id;
    return a->id < b->id;
}

void PhaseList::run(Op op, bool always) {
    if (!pending.empty()) absorb_pending();
    if (dirty && holes_ == 1) close_lone_hole();
    if (dirty) close_holes();
    for (uint32_t i = 0; i < items.size(); ++i) {
        Component* c = items[i];
        if (always ? c->takes_part_always() : c->takes_part()) (c->*op)();
    }
}

void PhaseList::close_holes() {
    const uint32_t n = items.size();
    uint32_t kept = std::min(first_hole_, n);
    for (uint32_t i = kept; i < n; ++i)
        if (items[i]) items[kept++] = items[i];
    items.count = kept;
    dirty = false;
    first_hole_ = UINT32_MAX;
    holes_ = 0;
}

void PhaseList::close_lone_hole() {
    // Only a hole where the removal left it is closed here; anything else goes the long way.
    if (first_hole_ >= items.size() || items[first_hole_] != nullptr) return;
    erase_keeping_order(items, first_hole_);
    dirty = false;
    first_hole_ = UINT32_MAX;
    holes_ = 0;
}

// The additions are merged in by searching each one's place rather than comparing every member
// against them: a member is only read where a search lands, and the usual addition, the newest
// component of a class at the end of its priority, goes straight onto the end. The calls then run
// over the merged list in order, which is the order a merge that calls as it goes would give.
void PhaseList::absorb_pending() {
    remove_if_keep_order(pending, is_null);
    if (pending.empty()) return;
    // Additions arrive in creation order, which is their order within one class and priority.
    if (!std::is_sorted(pending.begin(), pending.end(), phase_less))
        std::sort(pending.begin(), pending.end(), phase_less);
    const Component* last = nullptr;
    for (uint32_t i = items.size(); i-- > 0 && !last;) last = items[i];
    if (!last || !phase_less(pending[0], last)) {
        // Grown by a share, not to the exact size: a lone hole closed from the front gives up a
        // slot, and growing by one each time would move the whole list at every addition.
        const uint32_t total = items.size() + pending.size();
        if (items.capacity < total) items.reserve(std::max(total, vector_detail::grown_capacity(items.capacity)));
        items.append(pending);
        pending.count = 0;
        return;
    }
    // The searches need a list without holes.
    if (dirty) close_holes();
    swap_arrays(pending, incoming);
    merge_buffer.count = 0;
    merge_buffer.reserve_at_least(items.size() + incoming.size());
    Component** from = items.begin();
    Component** const end = items.end();
    for (Component* add : incoming) {
        // Members equal-or-before the addition keep their place in front of it.
        Component** place = std::upper_bound(from, end, add, phase_less);
        for (; from != place; ++from) merge_buffer.push_back(*from);
        merge_buffer.push_back(add);
    }
    for (; from != end; ++from) merge_buffer.push_back(*from);
    swap_arrays(items, merge_buffer);
    merge_buffer.count = 0;
    incoming.count = 0;
}

bool PhaseList::remove(Component* c) {
    for (ComponentArray* v : {&items, &merge_buffer, &incoming}) {
        if (Component** slot = bisect(*v, c)) {
            *slot = nullptr;
            dirty = true;
            if (v == &items) note_hole(static_cast<uint32_t>(slot - items.begin()));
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
            if (v == &items) note_hole(static_cast<uint32_t>(hit - items.begin()));
            return true;
        }
    }
    return false;
}

void PhaseList::sweep_destroyed() {
    bool any = false;
    for (ComponentArray* v : {&items, &merge_buffer, &pending, &incoming})
        any |= null_destroyed(*v);
    if (any) {
        dirty = true;
        first_hole_ = 0;
        holes_ = kManyHoles;
    }
}

size_t PhaseList::member_count() const {
    size_t n = 0;
    for (const ComponentArray* v : {&items, &merge_buffer, &pending, &incoming})
        for (const Component* c : *v) n += c != nullptr;
    return n;
}

}  // namespace brennic
