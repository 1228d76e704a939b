// A chance of a mutation as the battle starts.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// A cat may mutate as the battle starts: the chances of every passive of one "stack_key", summed.
class RandomMutationOnBattleStart
    : public DeriveComponentWithBoilerplate<RandomMutationOnBattleStart, Passive, class_id::RandomMutationOnBattleStart> {
public:
    void OnBattleStart() override;
};

}  // namespace brennic::passives
