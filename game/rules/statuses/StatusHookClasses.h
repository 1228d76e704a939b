// The owners of status hooks that have no status component of their own: names that act on a hit
// without ever lying on a character. Each holds the static hooks StatusHooks.inc binds.
#pragma once

#include <string>

#include "game/rules/passives/PassiveTypes.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::battlefield {
class TacticsTile;
}  // namespace brennic::battlefield

namespace brennic::passives {

// Only in predictions: the AI weighs the hit as damage rising with how little health the target
// has left, so it prefers finishing the wounded. A real hit is left alone.
struct AIFavorLowHealth {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// Turns the hit cell's ground, or every ground tile within the data's "aoe" steps of it, into a
// tile drawn from the data's "tile" (one name or a list; a tile is never drawn to become its own
// class). A current the hit reaches, new or kept, flows the hit's way. The grid is the hit's
// source's; a hit without a source changes nothing.
struct ChangeTile {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
    // A random entry of the "tile" kinds whose name differs from the tile's own type; empty when
    // none does. The tiles under a character are changed through it as well.
    static std::string ChooseReplacement(const RukObject& kinds, const battlefield::TacticsTile& replaced);
};

}  // namespace brennic::passives
