// The row of status icons above a battle character. The set-up of a drawn character finds or
// makes one on the character's entity and the character keeps it; the bar knows its character
// from the moment it is made. What the row draws (an icon per shown status, pulsing and fading)
// belongs to the battle interface and is not built here: the bar holds the state that interface
// reads and writes, and lets its icons go with it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/passives/PassiveTypes.h"
#include "game/view/characters/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {

class Character;

// One icon of a row drawn away from a battle: its frame of the status icon art (from 1), the
// number it shows and whether it shows one, and whether the number is a percentage.
struct StatusIconEntry {
    int32_t frame = -1;
    int32_t number = 0;
    bool number_shown = false;
    bool percent = false;
    bool operator==(const StatusIconEntry&) const = default;
};

class StatusBar : public DeriveComponentWithBoilerplate<StatusBar, Component, 1847> {
public:
    // The icons of the map panel's four places that records with their counts filled in show, in
    // row order: records without an icon are left out, equal records become one icon with the sum
    // of their counts (those of group -1 and the placeholder frame 0 never merge), the panel never
    // shows group 12, group 5 while its number would not show, nor group 11; the rest keep their
    // gathering order within each display order, and past four places the fourth becomes a "+N".
    static std::vector<StatusIconEntry> collect_icons(const std::vector<passives::StatusIconInfo>& records);
    // The panel's places, and the frame of the icon that counts what they leave out.
    static constexpr int32_t kPanelIcons = 4;
    static constexpr int32_t kOverflowFrame = 67;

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
