// Statuses that take a turn of their own: an extra turn for the owner that begins with a list of
// statuses, or one in which the AI chooses the owner's action; and the choice the AI makes for a
// character whose turn a status has taken over.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace bonus_turn_detail {
// The AI's action for `who` on behalf of the status: its data may name decision and move presets,
// and "include_spells" lets a player's character use more than its basic attack. Empty (the brain
// decides as it always does) for an AI brain without presets.
TurnAction ai_controlled_choice(Passive& status, Character* who);
}  // namespace bonus_turn_detail

// Asks the turn controller for an extra turn of the owner (right after this one, or at the round's
// end with "end_of_round"), unless its applier may not grant extra turns; goes when that turn ends.
template <class Self, int32_t Id> class BonusTurnStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override;
    void OnTurnBegin() override;
    void OnTurnEnd() override;

    int32_t bonus_turn_id = -1;
    bool in_bonus_turn = false;

protected:
    virtual void OnBonusTurnBegins() {}
};

// The extra turn begins with the data's statuses (the whole data without "statuses").
class TakeBonusTurnWithStatus : public BonusTurnStatus<TakeBonusTurnWithStatus, class_id::TakeBonusTurnWithStatus> {
protected:
    void OnBonusTurnBegins() override;
};

// In the extra turn the AI chooses what the owner does.
class TakeBonusTurnWithAIControl
    : public BonusTurnStatus<TakeBonusTurnWithAIControl, class_id::TakeBonusTurnWithAIControl> {
public:
    TurnAction OnCharacterRequestAction(Character* acting) override;
};

}  // namespace brennic::passives
