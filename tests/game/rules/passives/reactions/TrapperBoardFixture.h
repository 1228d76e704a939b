// The ability board of the trappers', the decoy swap's and the possession's tests.
#pragma once

#include <algorithm>
#include <string>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/passives/abilities/DecoySwapper.h"
#include "game/rules/passives/abilities/DybbukPossession.h"
#include "game/rules/passives/reactions/TrapperPassives.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"

namespace trapper_test {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using bound_test::DicerBrain;

// Adjacent literals join into one string, so each piece ends in a space to keep the blocks apart.
// Every ability costs 0 act points, so casting one spends none of them. The custom_aoe offset
// picks the cell struck: [[1 0]] is the cell ahead, [[0 0]] the caster's own. Pierce with
// max_range 4 carries a caster from (2, 5) to (6, 5), across a trapper at (5, 5).
inline const char* kMoreAbilities =
    "Plant { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type status effects { Trapper_Status 3 } } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "DecoySwap { class SwapperAbility cost { act_points 0 } target { min_range 1 max_range 9 max_aoe 0 } } "
    "PunchSelf { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[0 0]] knockback_mode zero } } "
    "Pierce { class PierceDashAbility cost { act_points 0 } damage_instance { damage 3 } target { target_mode direction max_range 4 } } "
    "Leave { class TeleportAbility cost { act_points 0 } target { min_range 0 max_range 20 max_aoe 0 } } ";

// The battle is marked as begun because a trapper lets movers by until then; a test of that case
// clears the flag again after construction.
struct Board {
    BoundBattle b{kMoreAbilities};
    Board() {
        b.lay_bare_ground();
        b.control->battle_began = true;
    }
    // Runs the scene's delays (0.05 s looks) until none is left, a bounded number of frames.
    void run_delays() {
        // The count is taken after the frame and settle, so at least one frame runs and a look
        // that schedules another keeps the loop going. Running out of frames is not reported.
        for (int i = 0; i < 200; ++i) {
            b.frame();
            b.settle();
            if (b.grid->GetSceneComponents<CallbackDelay>().size() == 0) return;
        }
    }
};

}  // namespace trapper_test
