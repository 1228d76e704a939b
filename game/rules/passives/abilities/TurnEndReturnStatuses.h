// Statuses that send their owner back as its turn ends, with an ability the status lends it for
// as long as it lasts: to the cell reachable nearest where it stood before its last move, or into
// a swap with the partner it changed places with.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// The lent ability (the data names it) lives with the status; its cast waits at the front of the
// turn queue when the owner's turn ends, and the status is gone by the time it runs. Self answers
// where the ability is shown aimed meanwhile (preview_cell) and the cast it makes then (the
// return, an empty action for none).
template <class Self, int32_t Id>
class TurnEndReturn : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnTurnEnd() override;
    void update() override;
    Ability* lent_ability = nullptr;

protected:
    // A cast of the lent ability on the owner's behalf.
    TurnAction cast_at(iVec2D cell, iVec2D facing) const;
};

class TeleportBackAtTurnEnd : public TurnEndReturn<TeleportBackAtTurnEnd, class_id::TeleportBackAtTurnEnd> {
public:
    void OnInit() override;
    bool preview_cell(iVec2D& cell) const;
    TurnAction the_return();
    // Where the owner stood before its last move.
    iVec2D start_cell{0, 0};
};

class SwapBackAtTurnEnd : public TurnEndReturn<SwapBackAtTurnEnd, class_id::SwapBackAtTurnEnd> {
public:
    bool preview_cell(iVec2D& cell) const;
    TurnAction the_return();
    // The character it swapped places with.
    PooledHandle<Character> partner;
};

}  // namespace brennic::passives
