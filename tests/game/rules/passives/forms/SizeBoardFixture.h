// The board of the size and undead statuses' tests.
#pragma once

#include <string>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/forms/SizeStatuses.h"
#include "game/rules/passives/spawns/StatBounty.h"
#include "game/rules/passives/spawns/Zombie.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace size_undead_test {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

// Three characters with the foe and the friend each one cell from the owner. The battle must stay
// the first member, since the others are made from it in order of declaration.
struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* friend_ = b.cat("A", {3, 4}, 1);
    Character* foe = b.cat("F", {4, 3}, 2);

    void recompute() { o->recompute_stats(nullptr, true); }
    // Builds a hit by who with that character's basic attack and a fresh id, without dealing it,
    // so a test can adjust it first. A negative amount stands for a heal.
    DamageInstance from(Character* who, int amount, int32_t type = damage_type::physical) {
        DamageInstance d;
        d.amount = amount;
        d.type = type;
        d.source = who->grid_object;
        d.ability = who->basic_attack;
        d.id = DamageInstance::NextID();
        return d;
    }
};

}  // namespace size_undead_test
