// Abilities a passive or status lends its owner for as long as it lives: made fresh for it, held
// in the owner's own list, and handed back when it goes.
#pragma once

#include <string>

#include "game/rules/passives/PassiveTypes.h"

namespace brennic::passives {

// A fresh ability of the name, even when the owner holds one already; null without a name or
// without the battle's ability maker.
Ability* lend_ability(Character* owner, const std::string& name);
// The lent ability leaves the owner's list for its retired ones, which outlive a cast of it still
// running; `lent` is null afterwards.
void take_back_lent_ability(Character* owner, Ability*& lent);

}  // namespace brennic::passives
