// How often a character acts: a pattern of bonus turns that moves on one entry each round, and a
// sleeper that takes no turns for its first rounds.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: "pattern", a list of entries (or one) of the owner's bonus-turn settings and an
// "initiative_adjustment"; entry 0 from the start, the next one at each round's end, round and
// round again.
class BonusTurnPattern : public DeriveComponentWithBoilerplate<BonusTurnPattern, Passive, class_id::BonusTurnPattern> {
public:
    void OnInit() override;
    void OnRoundEnd() override;
    void ModifyDerivedStats() override;

    int32_t index = 0;
    int32_t initiative_adjustment = 0;

private:
    void apply(int32_t entry);
};

// The owner takes no turns for the stacks' rounds: each round's end counts one down with
// "countdown_chance", and once none is left it wakes with "pop_chance" (both 1 by default).
class SkipFirstRounds : public DeriveComponentWithBoilerplate<SkipFirstRounds, Passive, class_id::SkipFirstRounds> {
public:
    void OnInit() override;
    void OnRoundEnd() override;
    // Ended by anything else (a disguise seen through), the owner takes turns again all the same.
    void OnRemove() override;

    double pop_chance = 1.0;
    double countdown_chance = 1.0;
};

}  // namespace brennic::passives
