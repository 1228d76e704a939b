// The board of the round, mark and bounty statuses' tests.
#pragma once

#include <string>

#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/items/Ammo.h"
#include "game/rules/passives/spawns/Bounty.h"
#include "game/rules/passives/stats/AlphaCat.h"
#include "game/rules/passives/turns/AlphaTurns.h"
#include "game/rules/passives/turns/CyborgTurns.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace round_and_mark_test {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

// O carries the statuses, E (its enemy) sets them, F is E's ally and A is O's.
struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* a = b.cat("A", {3, 5}, 1);
    Character* e = b.cat("E", {4, 3}, 2);
    Character* f = b.cat("F", {7, 7}, 2);

    bool alpha(Character* c) {
        c->recompute_stats(nullptr, false);
        return c->ability_state.is_alpha;
    }
    // The extra turns at the start of the round the controller builds next.
    int round_start_turns(Character* c) {
        b.control->NextTurn();
        int n = 0;
        for (const battlefield::TurnEntry& t : b.control->turns)
            if (t.kind == battlefield::TurnKind::RoundStart && t.character.get() == c) ++n;
        return n;
    }
};

}  // namespace round_and_mark_test
