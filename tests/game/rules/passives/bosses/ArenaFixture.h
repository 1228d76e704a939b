// The open arena of the boss countdowns' and the statuses' tests.
#pragma once

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/bosses/BossCountdownStatuses.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace boss_countdown_test {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
namespace damage_type = characters::damage_type;

// O the boss (faction 1), F its foe (faction 2).
struct Arena {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);

    void blow(Character* from, int amount, int32_t type = damage_type::physical) { b.hit(o, amount, from, type); }
};

}  // namespace boss_countdown_test
