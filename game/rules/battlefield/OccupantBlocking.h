// The movement test's occupant step, shared by the single-cell test and the path costs, which
// ask it for every character a path search comes near: inline, so those calls cost no more than
// the test itself.
#pragma once

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::battlefield {

// Whether an occupant with a character stops the mover (steps 4 to 6 of the movement test).
inline bool occupant_blocks_mover(const TacticsObject* o, const Character* mover, MoverTrample& trample) {
    const Character* oc = o->character;
    const TacticsObject* mo = mover ? mover->grid_object : nullptr;
    if (oc == mover) return false;
    if (oc->move_block == MoveBlock::nothing) return false;
    if (mover && mover->move_block == MoveBlock::nothing) return false;
    if (mo && mo->phasing) return false;
    if (mo && !o->tall && (o->flying != 0) != (mo->flying != 0)) return false;
    bool impassable;
    if (oc->has_flag(20) || oc->move_block == MoveBlock::everything_even_when_dead) {
        impassable = true;
    } else if (oc->dead) {
        impassable = false;
    } else if (oc->move_block == MoveBlock::everything ||
               (mover && (mover->move_block == MoveBlock::everything ||
                          mover->move_block == MoveBlock::everything_even_when_dead)) ||
               oc->move_block != MoveBlock::unallied) {
        impassable = true;
    } else {
        // Both unallied (a missing mover counts as not allied).
        impassable = !(mover && oc->IsAlly(mover, false));
    }
    if (!impassable) return false;
    if (mover && !o->large && !oc->knockback_immune && trample.get()) return false;
    return true;
}

}  // namespace brennic::battlefield
