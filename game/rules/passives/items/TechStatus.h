// The tinkerer's tech points: the stacks of a status. Characters its owner spawns in a cast are
// raised by the tech level (at most 3), paid once when the cast completes; every spend is first
// offered to the owner's passives, which may cap or floor it.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

class Tech : public DeriveComponentWithBoilerplate<Tech, Status, class_id::Tech> {
public:
    static constexpr int kMaxLevel = 3;

    void OnSpawnCharacter(Character* spawned, Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;

    // Offers the amount to the owner's passives (OnSpendTech), takes what they leave of it, and
    // goes at 0 or below; a negative amount raises the count.
    void Spend(int amount);
    // The stacks held to 0..kMaxLevel.
    int level() const;

    // The level the characters spawned by the running cast were given; 0 until one is.
    int32_t spawn_bonus = 0;
};

}  // namespace brennic::passives
