// The hits a corpse can still take, shown as this status's stacks. Each damaging hit on the
// corpse takes one; with none left the corpse pops (unless it is indestructible). On a living
// character it has nothing to count and goes.
#pragma once

#include "game/rules/statuses/Status.h"

namespace brennic::passives {

class CorpseCounter : public DeriveComponentWithBoilerplate<CorpseCounter, Status, 637> {
public:
    // It lives on corpses.
    CorpseCounter() { removed_on_death = false; }

    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

}  // namespace brennic::passives
