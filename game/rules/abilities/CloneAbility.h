// An ability that acts as another ability of the same character: it takes over that ability's
// targeting, damage and effect settings at every refresh, answers every targeting question with
// its answers, and when cast makes the owner cast that ability for free as a follow-up. Its own
// name, icon, costs and meta settings stay its own.
#pragma once

#include <vector>

#include "game/rules/abilities/Ability.h"

namespace brennic::abilities {

class CloneAbility : public Ability {
public:
    using Ability::Ability;

    void refresh_data() override;
    void OnTrigger() override;
    std::vector<iVec2D> TargetTilesFrom(iVec2D source) override;
    std::vector<iVec2D> TargetTiles() override;
    std::vector<iVec2D> AOETiles(iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> MovementPath(iVec2D from, iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> TargetDirections(iVec2D cell) override;
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override;
    std::vector<iVec2D> DirectionalAreaTiles(iVec2D cell) override;
    std::vector<iVec2D> AreaTiles(iVec2D target, iVec2D facing) override;
    iVec2D CastEndCell(iVec2D target, iVec2D facing) override;
    bool TargetIsValid(iVec2D target, iVec2D orientation) override;
    bool MeetsCastConditions() override;

    // The ability cloned, while the owner still holds it and no clone of it asks back; null
    // otherwise (the clone then answers as a plain ability).
    Ability* live_cloned();

    // Not owned: looked up again at every refresh.
    Ability* cloned = nullptr;

private:
    // Raised while a question is handed on, so clones that name each other do not recurse.
    int32_t forwarding_ = 0;
    // Runs `ask` on the cloned ability when there is one to ask, else `plain`.
    template <class R, class Ask, class Plain> R forward(Ask ask, Plain plain);
};

}  // namespace brennic::abilities
