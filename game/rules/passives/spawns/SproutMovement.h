// Answers to what the owner's own spawns do: movement for each of its sprouts still standing.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// The stacks of movement for each living sprout the owner spawned.
class SproutsGrantMovement
    : public DeriveComponentWithBoilerplate<SproutsGrantMovement, Passive, class_id::SproutsGrantMovement> {
public:
    void OnSpawnCharacter(Character* spawned, Ability* ability) override;
    void late_update() override;
    void ModifyDerivedStats() override;
    StatusIconInfo get_icon_info() override;
    std::vector<PooledHandle<Character>> sprouts;
};

}  // namespace brennic::passives
