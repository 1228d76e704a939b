// The owners of status hooks that have no status component of their own: names that act on a hit
// without ever lying on a character. Each holds the static hooks StatusHooks.inc binds.
#pragma once

#include "game/rules/passives/PassiveTypes.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// Only in predictions: the AI weighs the hit as damage rising with how little health the target
// has left, so it prefers finishing the wounded. A real hit is left alone.
struct AIFavorLowHealth {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

}  // namespace brennic::passives
