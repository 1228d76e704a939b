// A cast of one ability by the owner itself at a fixed moment: its turn's begin or end, or the
// round's end, aimed at its own cell, with a chance that its luck tilts.
#pragma once

#include <vector>

#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The cells of the list nearest (Manhattan) to the action's target, in the list's order.
std::vector<iVec2D> NearestCellsToActionTarget(const std::vector<iVec2D>& cells, TurnAction action);

enum class AutocastMoment { round_end, turn_end, turn_begin };
template <class Self, int32_t Id, AutocastMoment When>
class Autocast : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRoundEnd() override;
    void OnTurnEnd() override;
    void OnTurnBegin() override;

private:
    void cast();
};
class AutocastEachRound : public Autocast<AutocastEachRound, class_id::AutocastEachRound, AutocastMoment::round_end> {};
class AutocastEachTurn : public Autocast<AutocastEachTurn, class_id::AutocastEachTurn, AutocastMoment::turn_end> {};
class AutocastEachTurnBegin
    : public Autocast<AutocastEachTurnBegin, class_id::AutocastEachTurnBegin, AutocastMoment::turn_begin> {};

}  // namespace brennic::passives
