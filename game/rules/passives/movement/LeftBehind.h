// Characters that leave something on the cell they step off: an afterimage of themselves (a copy
// of a cat, on the owner's side) or any named object, once a move, or with "skilltemp" once
// between idle moments.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: "object" (a character name), "skilltemp" (false).
template <class Self, int32_t Id, bool Image>
class StepOffLeaver : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override;
    void start() override;
    void OnEndMove() override;
    void OnMove() override;
    void OnIdleUpkeep() override { armed = true; }

    bool armed = false;

private:
    bool skilltemp() const;
};

class AfterImage : public StepOffLeaver<AfterImage, class_id::AfterImage, true> {};
class LeaveBehindOnceEachMove : public StepOffLeaver<LeaveBehindOnceEachMove, class_id::LeaveBehindOnceEachMove, false> {};

}  // namespace brennic::passives
