// One thing that happens in a battle turn: a cast, the end of a turn, a flight, the end-of-round
// upkeep or a deferred callback. It is passed and stored by value everywhere (the turn
// controller's queue and current action, a character's primed and follow-up slots), so its copy
// and move rules are what matter: the plain fields always travel together, the callback is owned.
#pragma once

#include <cstdint>
#include <functional>

#include "game/rules/battlefield/Uses.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::battlefield {

enum class TurnActionKind : int32_t {
    None = 0,
    Undecided = 1,
    UseAbility = 2,
    EndTurn = 3,
    // What a brain returns to end its turn; the decision step turns it into EndTurn.
    BrainEndTurn = 4,
    RunAway = 5,
    RoundEnd = 6,
    Callback = 7,
};

struct TurnAction {
    // The plain fields, copied as one block by every copy and move.
    struct Plain {
        TurnActionKind kind = TurnActionKind::None;
        Ability* ability = nullptr;
        iVec2D target{0, 0};
        iVec2D facing{0, 0};
        PooledHandle<Character> source;
        // Not the acting character's own decision (granted by a passive, status or trap).
        bool extra = false;
        // The release of an earlier primed cast.
        bool primed = false;
        bool follow_up = false;
        bool even_if_dead = false;
        bool darken = false;
        bool retarget_to_caster = false;
        // With extra: prime the ability instead of triggering it at once.
        bool defer_extra = false;
        // With extra: the ability's name is still shown as it is cast.
        bool show_name = false;
        // Set by the brain's decision step on every action it returns.
        bool decided = false;
        // How many times a repeating status has issued this action again: 0 for an action a brain
        // chose, one more than the completed action's for each repeat.
        int32_t retrigger_count = 0;
    };

    Plain plain;
    std::function<void()> callback;
    // How the brain presents this decision: 0 as the brain presents its own, 1 always (the AI chose
    // it for a character whose control a status or aura took over), 2 never.
    int32_t ai_chosen = 0;

    TurnAction() = default;
    explicit TurnAction(TurnActionKind kind) { plain.kind = kind; }
    // Casting `ability` at `target`, facing `facing`; by `source` when one is named.
    static TurnAction use_ability(Ability* ability, iVec2D target, iVec2D facing, Character* source = nullptr);
    TurnAction(const TurnAction& other) : plain(other.plain), callback(other.callback), ai_chosen(other.ai_chosen) {}
    TurnAction(TurnAction&& other) noexcept
        : plain(other.plain), callback(std::move(other.callback)), ai_chosen(other.ai_chosen) {
        other.callback = nullptr;
    }
    TurnAction& operator=(const TurnAction& other);
    TurnAction& operator=(TurnAction&& other) noexcept;
    ~TurnAction() = default;

    // The base decision of brains: end the turn, nothing else set.
    static TurnAction end_turn() { return TurnAction(TurnActionKind::EndTurn); }
    // A deferred callback (kind 7), every other field zero.
    static TurnAction make_callback(std::function<void()> work);

    TurnActionKind kind() const { return plain.kind; }
    Character* source() const { return plain.source.get(); }
};

}  // namespace brennic::battlefield
