// One of the 15 per-phase lists of a scene: members sorted by (priority, class id, serial),
// additions collected unsorted and merged in while the list runs, removals leaving null entries
// that the next run compacts.
#pragma once

#include <cstddef>

#include "engine/ComponentSystem/ComponentArray.h"

namespace brennic {

// Phase indexes; list 4 (always_update) also runs while the scene is paused.
enum Phase : int {
    kPreUpdate = 0, kEarlyUpdate, kUpdate, kLateUpdate, kAlwaysUpdate, kPostUpdate,
    kPreUnlockedUpdate, kEarlyUnlockedUpdate, kUnlockedUpdate, kLateUnlockedUpdate,
    kPostUnlockedUpdate, kPrerender, kRender, kDebugRender, kPostrender,
};

// a before b in the phase order; a null entry sorts after every component.
bool phase_less(const Component* a, const Component* b);

class PhaseList {
public:
    using Op = void (Component::*)();

    // `always` selects the participation test of list 4 (started and not destroyed).
    void run(Op op, bool always);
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
    void merge_and_call(Op op, bool always);
};

}  // namespace brennic
