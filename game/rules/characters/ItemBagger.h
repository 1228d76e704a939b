// The icon of an item gained in a battle, rising from where it was found: it waits until the
// numbers already floating up from the same character have shown (a quarter second after the
// latest), then shows, plays its sound and follows the character. The course is decided here;
// the view draws the item's clip and says when its animation is over, which ends the entity.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/characters/Uses.h"
#include "game/rules/items/Equipment.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic::characters {

class Character;

class ItemBagger : public DeriveComponentWithBoilerplate<ItemBagger, Component, 1165> {
public:
    // A target off the board (or gone from the grid) is not followed: the icon stays at its spot.
    void init(const Equipment& gained, Vec3D start, Character* to);
    void start() override;
    void update() override;
    // The update with an explicit time step (before the time multiplier).
    void advance(double dt);

    Equipment item;
    Vec3D position{0.0, 0.0, 0.0};
    PooledHandle<Character> target;
    // Seconds until it shows.
    double delay = 1.0;
    // Not drawn, and its clip holds still, until it shows.
    bool hidden = true;
    bool frozen = true;
    // Queued behind a number: sorts 0.01 nearer on x and z than it.
    Vec3D depth_offset{0.0, 0.0, 0.0};

private:
    void reveal();
    double time_multiplier();
};

}  // namespace brennic::characters
