// The water kitten trap: an unseen tile that watches every cell within two steps of its centre.
// The first cat of the player's side to end a move there calls a water kitten onto the free cell
// nearest the centre, which takes its first turn at the end of the round. Characters that see
// hidden things see its centre marked until it has sprung.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TacticsTile.h"

namespace brennic::battlefield {

class WaterKittenTrap : public DeriveComponentWithBoilerplate<WaterKittenTrap, TacticsTile, class_id::WaterKittenTrap> {
public:
    // The character the trap calls.
    static constexpr const char* kKittenName = "WaterKitten";

    // No art, the traps layer, and a footprint of the 13 cells within two steps of the centre.
    void init();
    void update() override;
    void CharacterOnTileEndMove(Character* c) override;

    // The key under which its mark is drawn: its serial followed by "dwtrap".
    std::string mark_key() const;

    bool triggered = false;

private:
    void call_kitten();
};

// Creates the trap on a new entity of the scene, set up but not placed; null while the scene
// shuts down.
TacticsTile* create_water_kitten_trap(Scene* scene);

}  // namespace brennic::battlefield
