// A silence on some of the owner's spell slots, one slot a stack, for as long as whoever cast it
// stands; nothing for a character whose mana does not matter.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

class Muted : public DeriveComponentWithBoilerplate<Muted, Status, class_id::Muted> {
public:
    void OnInit() override;
    // Stacks beyond the slots already silenced take filled slots of the first five at random.
    void OnStacksAdded(int added) override;
    void OnRefreshAbility(Ability* ability) override;
    void OnIdleUpkeep() override;
    std::vector<int32_t> muted_slots;
};

}  // namespace brennic::passives
