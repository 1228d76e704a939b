// The guillotine boss's head as it flies off at its death: drawn on an entity of its own, it
// arcs from where the boss stood to the cell the rules chose, fast at first and slowing down.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentClassTable.h"
#include "util/geometry/Vec.h"

namespace brennic {

class Transform;

namespace characters {
class Character;
}  // namespace characters

class GuillotinaHeadBounce
    : public DeriveComponentWithBoilerplate<GuillotinaHeadBounce, Component, class_id::GuillotinaHeadBounce> {
public:
    // Takes the entity's transform (added when missing) and starts from where it stands.
    void init(Vec3D to);
    void update() override;

    Vec3D target;
    double progress = 0.0;
    Vec3D start;
    Transform* transform = nullptr;
};

// The head of the boss, drawn from "Guillotina1" at the label of its facing, flying to the cell.
void spawn_flying_head(characters::Character& boss, iVec2D cell);

}  // namespace brennic
