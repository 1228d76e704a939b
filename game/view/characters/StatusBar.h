// The row of status icons above a battle character. The set-up of a drawn character finds or
// makes one on the character's entity and the character keeps it; the bar knows its character
// from the moment it is made. What the row draws (an icon per shown status, pulsing and fading)
// belongs to the battle interface and is not built here: the bar holds the state that interface
// reads and writes, and lets its icons go with it.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/characters/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {

class Character;

class StatusBar : public DeriveComponentWithBoilerplate<StatusBar, Component, 1847> {
public:
    // Run by the scene when the bar is made: the bar belongs to the character of its entity.
    void init();
    // The icons' entities go with the row.
    void end() override;

    // The icons of the row, in row order; each lives on an entity of its own.
    std::vector<PooledHandle<Component>> icons;
    Character* character = nullptr;
    // Alpha given to every icon of the row.
    double fade = 1.0;
    // Seconds the inspected character has shown status icons.
    double hover_timer = 0.0;
    // Size of the row (the interface copies it from its setting every frame).
    double scale = 1.0;
};

}  // namespace brennic::characters
