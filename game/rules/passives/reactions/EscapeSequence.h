// The tinkerer's escape: once hurt, its statuses as soon as the owner has come to rest.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: "statuses" (the whole data when absent), applied to the owner once after a harmful hit,
// at the first frame it stands on the board, casts nothing and is neither pushed nor displaced.
class EscapeSequence : public DeriveComponentWithBoilerplate<EscapeSequence, Passive, class_id::EscapeSequence> {
public:
    void late_update() override;
    void OnAppliedStatuses(DamageInstance& damage) override;
    bool pending = false;
    // Set as the statuses land, until the owner is no longer being displaced: the displacement
    // they may start does not set them off again.
    bool blocked = false;
};

}  // namespace brennic::passives
