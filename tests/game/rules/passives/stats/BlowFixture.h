// A blow of an amount from a character, electric or stunning, for the passives that answer hits.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/passives/damage/StripKnockback.h"
#include "game/rules/passives/damage/TriggerBleedOnBleed.h"
#include "game/rules/passives/defence/Bolts.h"
#include "game/rules/passives/defence/EndOfCombatRegen.h"
#include "game/rules/passives/enemies/GrassOnEndTurn.h"
#include "game/rules/passives/reactions/RevengeDamage.h"
#include "game/rules/passives/stats/BalanceStats.h"
#include "game/rules/passives/stats/VeinyBonus.h"
#include "game/rules/passives/triggers/AlluringDoodieEater.h"
#include "game/rules/passives/triggers/RandomMutationOnBattleStart.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bolt_test {

using namespace bound_test;

// Fills in a spell hit and returns it by value without dealing it, so the caller chooses who
// receives it. The source is read through the character's grid object, so the character must not
// be null. Backstabs are turned off so that facing cannot alter the amount, and each call draws a
// new hit id. The two flags are independent: blow(3, c, true, true) carries both the electric
// element and one stack of Stun, whose text is parsed only on the first stunning call.
inline DamageInstance blow(int amount, Character* from, bool electric, bool stuns) {
    DamageInstance d;
    d.amount = amount;
    d.type = damage_type::spell;
    d.source = from->grid_object;
    d.can_backstab = false;
    d.id = DamageInstance::NextID();
    if (electric) d.elements.add(Element::electric);
    if (stuns) {
        static const RukObject stun = RukObject::load_from_text("Stun 1").child("Stun");
        d.AddEffect(DamageInstance::DecodeStatusApplication(stun, nullptr, {}, {}));
    }
    return d;
}

}  // namespace bolt_test
