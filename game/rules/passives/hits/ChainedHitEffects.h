// Hit effects that send the hit on: lightning that jumps from the struck character to another one
// nearby, one jump per stack, and a struck rock sent rolling toward the enemies of the hit's
// source. The owners of the static hooks StatusHooks.inc binds by name.
#pragma once

#include "game/rules/passives/PassiveTypes.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// A real hit arcs from its cell to a character within the data's "max_distance" (3) cells that
// the chain has not struck yet (only an enemy of the source with "enemies_only", never the source
// with "ignore_self", never an inanimate one), carried by a lightning ball, with one stack less.
struct ArcLightning {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// A struck rock rolls ten cells in the way that first meets an enemy of the hit's source; else a
// way that meets no ally; else any way.
struct RockSeekEnemies {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

}  // namespace brennic::passives
