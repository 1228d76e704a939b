// One thing that happens in a battle turn: a cast, the end of a turn, a flight, the round's upkeep
// or a deferred callback. Passed and stored by value everywhere (queue cells, primed and follow-up
// slots, a status's remembered cast), so it owns its callback and nothing else.
#pragma once

#include <cstdint>
#include <functional>

#include "util/ComponentHandle.h"
#include "util/Vec.h"

namespace brennic {

class Ability;
class Character;

struct TurnAction {
    enum Kind : int32_t {
        None = 0,
        Undecided = 1,
        UseAbility = 2,
        EndTurn = 3,
        BrainEndTurn = 4,
        RunAway = 5,
        RoundEnd = 6,
        Callback = 7,
    };

    int32_t kind = None;
    Ability* ability = nullptr;
    iVec2D target;
    iVec2D facing;
    // The acting character; read only while the handle is valid.
    PooledHandle<Character> source;
    // Not the acting character's own turn decision (granted by a passive, status or trap): it is
    // cast at once, does not use up the turn and stays out of the per-cast counting.
    bool extra = false;
    bool primed = false;
    bool follow_up = false;
    bool even_if_dead = false;
    bool darken = false;
    bool retarget_to_caster = false;
    bool defer_extra = false;
    bool decided = false;
    std::function<void()> callback;
    // 1 when the AI chose the action for a character whose control a status or aura has taken.
    int32_t ai_chosen = 0;
};

}  // namespace brennic
