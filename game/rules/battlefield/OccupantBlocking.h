// The movement test's occupant step and what it reads of the mover once per query, shared by
// the single-cell test and the path costs, which ask it for every character a path search comes
// near: inline, so those calls cost no more than the test itself.
#pragma once

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::battlefield {

inline MoverTrample::MoverTrample(const Character* m) : mover(m) {
    object = mover ? mover->grid_object : nullptr;
    above = object && (object->flying || object->ignores_tiles);
    spare_allies = mover && mover->avoid_trampling_allies;
    passes_all = (mover && mover->move_block == MoveBlock::nothing) || (object && object->phasing);
    stopped_by_all = mover && (mover->move_block == MoveBlock::everything ||
                               mover->move_block == MoveBlock::everything_even_when_dead);
    flying = object && object->flying != 0;
}

// Whether an occupant with a character stops the mover (steps 4 to 6 of the movement test).
[[gnu::always_inline]] inline bool occupant_blocks_mover(const TacticsObject* o, const Character* mover, MoverTrample& trample) {
    const Character* oc = o->character;
    if (oc == mover) return false;
    if (oc->move_block == MoveBlock::nothing) return false;
    if (trample.passes_all) return false;
    if (trample.object && !o->tall && (o->flying != 0) != trample.flying) return false;
    // Flag 20 (a passive's element as often as the character's own) blocks even when dead, as
    // does its kind of block; a living occupant blocks every mover when either side blocks
    // everything, or else, both unallied, a mover not allied to it (a missing mover counts as
    // not allied). The flag, the dearest to ask, is asked last, only when nothing else blocks.
    bool impassable;
    if (oc->move_block == MoveBlock::everything_even_when_dead) {
        impassable = true;
    } else if (!oc->dead && (oc->move_block == MoveBlock::everything || trample.stopped_by_all ||
                             oc->move_block != MoveBlock::unallied)) {
        impassable = true;
    } else if (!oc->dead && !(mover && oc->IsAlly(mover, false))) {
        impassable = true;
    } else {
        impassable = oc->has_flag(20);
    }
    if (!impassable) return false;
    if (mover && !o->large && !oc->knockback_immune && trample.get()) return false;
    return true;
}

}  // namespace brennic::battlefield
