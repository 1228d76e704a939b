// A brain that decides on one cast in its turn, then ends the turn, for the tests in which a
// character's own decision must reach the turn controller (a name of the class table borrowed).
#pragma once

#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/TurnAction.h"

namespace bound_test {

class DicerBrain : public brennic::DeriveComponentWithBoilerplate<DicerBrain, brennic::ai::Brain, 734> {
public:
    brennic::battlefield::TurnAction decision;
    bool decided = false;
    brennic::battlefield::TurnAction ChooseAction() override {
        if (decided) return brennic::battlefield::TurnAction::end_turn();
        decided = true;
        return decision;
    }
};

}  // namespace bound_test
