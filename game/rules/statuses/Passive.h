// A passive or status, as far as the battlefield needs one: its owner, whether it still takes
// part, its sort order, and the elements a battle-wide passive (weather, a global modifier)
// contributes to every tile. The passives subsystem fills in the rest of the class.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Elements.h"

namespace brennic {

class Character;

class Passive : public DeriveComponentWithBoilerplate<Passive, Component, 1408> {
public:
    // The elements this passive adds to what acts on every tile while it is registered on the
    // grid.
    virtual ElementList global_elements() const { return contributed_elements; }

    Character* owner = nullptr;
    bool removed = false;
    bool inactive = false;
    int32_t priority = 0;
    ElementList contributed_elements;
};

// The order of a list of passives: priority, update priority, class id, serial.
inline bool passive_order_before(const Passive* a, const Passive* b) {
    if (a->priority != b->priority) return a->priority < b->priority;
    if (a->update_priority() != b->update_priority()) return a->update_priority() < b->update_priority();
    if (a->type_id() != b->type_id()) return a->type_id() < b->type_id();
    return a->id < b->id;
}

// Tiles scale the statuses they add and the pushes of currents by the product of these
// factors: `ally_factor` for characters that the owner counts as allies, `other_factor` for the
// rest.
class TileDamageMultiplier : public DeriveComponentWithBoilerplate<TileDamageMultiplier, Passive, 2052> {
public:
    int32_t ally_factor = 1;
    int32_t other_factor = 1;
};

}  // namespace brennic
