// The decoy swapper: a status that lends its owner an ability for as long as it lasts and trades
// places with one of the owner's decoys when an enemy is about to strike it.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"
#include "util/geometry/Vec.h"

namespace brennic::passives {

// Lends "DecoySwap" from set-up to removal. An enemy's cast that would hit the owner is met by a
// swap with a decoy the owner spawned, put ahead of the cast in the turn queue.
class DecoySwapper : public DeriveComponentWithBoilerplate<DecoySwapper, Status, class_id::DecoySwapper> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
    Ability* swap_ability = nullptr;
};

}  // namespace brennic::passives
