// Moving without walking. A teleport vanishes with a port-out animation and reappears on the
// target cell (or, stalking, behind the character standing there); a swap exchanges places with
// the character on the target cell. Either move counts, for the hooks of passives, auras and
// tiles, as one move from the old cell to the new one, made when the owner has arrived.
#pragma once

#include <string>

#include "game/rules/abilities/Ability.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::abilities {

class TeleportAbility : public Ability {
public:
    TeleportAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;

    // The stalked character, by handle.
    PooledHandle<Character> placeholder_target;
};

class SwapperAbility : public Ability {
public:
    SwapperAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;

    // The partner of the running swap, by handle: a partner destroyed mid-swap ends the swap's
    // part for it (nothing is done to it), while the owner still completes its own move.
    PooledHandle<Character> partner;
};

// Puts a character's picture on a cell at once, with no glide.
void snap_display_to_cell(Character* c, iVec2D cell);

}  // namespace brennic::abilities
