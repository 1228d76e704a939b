// One of the 15 per-phase lists of a scene: members sorted by (priority, class id, serial),
// additions collected unsorted and merged into place when the list next runs, removals leaving
// null entries that the next run compacts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/ComponentSystem/ComponentArray.h"
#include "engine/ComponentSystem/Component.h"

namespace brennic {

// Phase indexes; list 4 (always_update) also runs while the scene is paused.
enum Phase : int {
    kPreUpdate = 0, kEarlyUpdate, kUpdate, kLateUpdate, kAlwaysUpdate, kPostUpdate,
    kPreUnlockedUpdate, kEarlyUnlockedUpdate, kUnlockedUpdate, kLateUnlockedUpdate,
    kPostUnlockedUpdate, kPrerender, kRender, kDebugRender, kPostrender,
};

// a before b in the phase order; a null entry sorts after every component. The keys are the
// ones the component was filed with (Component::phase_priority, Component::filed_type_id).
bool phase_less(const Component* a, const Component* b);

class PhaseList {
public:
    using Op = void (Component::*)();

    // Runs the list once: merges additions and compacts removals, then calls op on every member
    // that passes the list's test, in the phase order. `always` selects the test of list 4
    // (started and not destroyed).
    void run(Op op, bool always);
    // The same with the operation fixed at compile time, so each member costs one virtual call.
    template <Op op, bool always> void run_fixed();
    void add(Component* c) { pending.push_back(c); }
    // Nulls the entry of c (a destroyed component still valid in memory). False when absent.
    bool remove(Component* c);
    // Nulls every destroyed member in all four arrays.
    void sweep_destroyed();
    size_t member_count() const;

    ComponentArray items;
    ComponentArray merge_buffer;
    ComponentArray pending;
    ComponentArray incoming;
    bool dirty = false;

private:
    // The entries of `items` that removals emptied since the list last ran, kManyHoles from a
    // sweep or past that; two bytes, so that it sits beside `dirty` and a scene's fifteen lists
    // stay the size they were.
    static constexpr uint16_t kManyHoles = UINT16_MAX;
    uint16_t holes_ = 0;

    // Merges the additions into `items`, which stays sorted; holes stay for the run to close.
    void absorb_pending();
    // Closes the holes of `items` without calling anything.
    void close_holes();
    // Closes the only hole of `items` by moving the shorter side of it up by one (a quarter of
    // the list on average): the usual clean-up takes one member out, and closing it in the run's
    // walk would rewrite every member after it.
    void close_lone_hole();
    void note_hole(uint32_t i) {
        first_hole_ = std::min(first_hole_, i);
        if (holes_ != kManyHoles) ++holes_;
    }
    // The lowest entry of `items` that a removal emptied since the list last ran.
    uint32_t first_hole_ = UINT32_MAX;
};

template <PhaseList::Op op, bool always> void PhaseList::run_fixed() {
    if (!pending.empty()) absorb_pending();
    if (dirty && holes_ == 1) close_lone_hole();
    // Members added by op go to `pending`, so `items` does not change under this loop. Each
    // member's flags are one word; the object a few places ahead is fetched early, since after
    // churn the members lie in no particular memory order. Holes left by removals are closed by
    // the same walk, from the first one on, so a removal costs no pass of its own.
    constexpr uint32_t kAhead = 8;
    const uint32_t n = items.size();
    Component** v = items.data();
    const uint32_t first_hole = dirty ? std::min(first_hole_, n) : n;
    for (uint32_t i = 0; i < first_hole; ++i) {
        if (i + kAhead < n) __builtin_prefetch(v[i + kAhead]);
        Component* c = v[i];
        if (always ? c->takes_part_always() : c->takes_part()) (c->*op)();
    }
    if (first_hole == n && !dirty) return;
    uint32_t kept = first_hole;
    for (uint32_t i = first_hole; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(v[i + kAhead]);
        Component* c = v[i];
        if (!c) continue;
        v[kept++] = c;
        if (always ? c->takes_part_always() : c->takes_part()) (c->*op)();
    }
    items.count = kept;
    dirty = false;
    first_hole_ = UINT32_MAX;
    holes_ = 0;
}

}  // namespace brennic
