// Moves knocked-back grid objects one cell at a time, several at once, resolving collisions with
// obstacles and between the pushed objects (two pushed into one cell, or through each other). A
// stopped object bounces back, takes collision damage and passes damage on to what it hit.
// Objects keep sliding on ice. The turn controller waits while any list here is not empty.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic::battlefield {

class TacticsGrid;
class TacticsObject;

struct KnockbackEntry {
    TacticsObject* object = nullptr;
    iVec2D from{0, 0};
    iVec2D to{0, 0};
    iVec2D direction{0, 0};
    int32_t step = 0;
    bool blocked = false;
    int32_t damage = 0;
    // The resolution round in which it was stopped (0: at once).
    int32_t blocked_at = 0;
    bool trample = false;
    // Another system took the object over; the entry ends at its next step.
    bool cancelled = false;
    int32_t speed = 1;
    std::vector<TacticsObject*> hit;
    // Where the object is shown this step (x, height, y in cells). A pushed character's display
    // position follows it; the tile art reads it here.
    Vec3D shown{0.0, 0.0, 0.0};
};

class KnockbackManager : public DeriveComponentWithBoilerplate<KnockbackManager, Component, 1195> {
public:
    // Starts a knockback for the object's pending vector; false when there is none to start.
    bool QueueKnockback(TacticsObject* object);
    bool IsKnockedBack(const TacticsObject* object, bool include_exempt) const;
    void ResolveKnockbacks();
    // Knockbacks resolve in late update ahead of the ordinary components of that list.
    int32_t update_priority() const override { return -1; }
    void late_update() override;

    // The unit step of a vector: along the longer axis, diagonal when both are equal.
    static iVec2D step_of(iVec2D vector);

    std::vector<TacticsObject*> exempt;
    // Objects trampling their cells right now: no knockback is queued for them meanwhile.
    std::vector<TacticsObject*> trampling;
    std::vector<KnockbackEntry> starting;
    std::vector<KnockbackEntry> moving;
    std::vector<KnockbackEntry> deferred;
    TacticsGrid* grid = nullptr;

private:
    TacticsGrid* the_grid();
    // Advances one moving entry; false when it is done and must be dropped.
    bool advance(KnockbackEntry& e);
    void impact(KnockbackEntry& e);
    void finish(KnockbackEntry& e);
    bool keeps_sliding(const TacticsObject* o) const;
};

}  // namespace brennic::battlefield
