// A primed cast carried from the moment it was aimed to the owner's next turn beginning: the
// ability (a copy of its own on the owner), the action it was aimed with, and how the aim follows
// the owner or the character it was aimed at. The instant status "DelayCastAbility" primes an
// ability this way on whatever a hit lands on.
#pragma once

#include <cstdint>
#include <span>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// An ability a passive made for itself (held in the owner's own list) leaves every slot and that
// list, and is freed with the owner's retired abilities once no cast of it runs.
void drop_own_ability(Character* owner, Ability* own);

class DelayedTrigger : public DeriveComponentWithBoilerplate<DelayedTrigger, Status, class_id::DelayedTrigger> {
public:
    // Arms a trigger just made from the ability whose stored action it will fire.
    void SetAbility(Ability* primed_by);
    // The action to fire now: aimed again from where the owner and the tracked character stand.
    // A cell off the board is replaced by one of the ability's own target cells, drawn from the
    // rules stream; with none left the trigger goes (the action still comes back).
    TurnAction GetAction();

    void OnInit() override;
    void OnTurnBegin() override;
    void OnTurnEnd() override;
    // The owner is out of play but counted among those with lingering triggers: it fires once.
    void OnRoundUpkeepOffGrid() override;
    void OnRemove() override;
    void late_update() override;

    // Whether the character's pending cast still waits on this trigger.
    bool waiting() const { return !fired && !lingering && !removed; }

    Ability* ability = nullptr;
    TurnAction action;
    PooledHandle<Character> tracked_target;
    iVec2D offset{0, 0};
    bool relative = false;
    bool fired = false;
    bool lingering = false;

private:
    // Steps 1 to 4 of the aim: the cell and facing from the tracked character and the offset.
    void aim(TurnAction& out) const;
    // The aim as the frame shows it: an off-board cell takes the nearest target cell without a
    // draw, so the rules stream moves only when the cast really fires.
    TurnAction preview();
    TurnAction finish(TurnAction out) const;
    void queue_firing();
};

// The instant effect "DelayCastAbility".
std::span<const InstantEffect> delayed_cast_effects();

}  // namespace brennic::passives
