// The board of the reload and turn-long statuses' tests.
#pragma once

#include <algorithm>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/StraightShotRanged.h"
#include "game/rules/passives/abilities/TeamBonusAbility.h"
#include "game/rules/passives/damage/TempPenetrate.h"
#include "game/rules/passives/movement/TrailBlazer.h"
#include "game/rules/passives/turns/ReloadStatuses.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace reload_trail_test {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

// O holds the turn; its shot costs an act point and its step a move point.
struct Board {
    // Declared before the battle on purpose: members are destroyed in reverse order, so the log
    // outlives the director that is handed a pointer to it in the constructor.
    passive_test::SoundLog sounds;
    BoundBattle b{
        "Shoot { class MeleeAttackAbility cost { act_points 1 } damage_instance { damage 1 type physical } "
        "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
        "Step { class MoveAbility cost { move_points 1 act_points 0 } "
        "  target { range_mode ground_move min_range 1 max_range 1 aoe_mode none restrictions [must_be_moveable must_move] } } "
        "Arrow { class StraightShotRanged damage_instance { damage 1 type physical ranged true } "
        "  target { target_mode direction max_aoe 5 } } "};
    // These initialisers call into b and therefore have to stay below it. T stands one cell to the
    // right of O, while the reload tests shoot toward {0, 1} and so leave it unhurt.
    Character* o = b.cat("O", {2, 4}, 1);
    Character* t = b.cat("T", {3, 4}, 2);
    Ability* shoot = b.own(o, "Shoot");
    Ability* step = b.own(o, "Step");

    Board() {
        b.director->set_presentation(&sounds);
        b.control->current_character = o;
        // One point of each kind matches the cost of one shot and one step, so a single cast
        // reaches 0. Tests that need another start overwrite the points afterwards.
        o->act_points = 1;
        o->move_points = 1;
        o->abilities.emplace_back(shoot);
        o->abilities.emplace_back(step);
    }
    int heard(const std::string& event) const {
        // Matches whole event names, so TextPopup_Reload does not also count TextPopup_ReloadMove.
        return static_cast<int>(std::count(sounds.events.begin(), sounds.events.end(), event));
    }
};

}  // namespace reload_trail_test
