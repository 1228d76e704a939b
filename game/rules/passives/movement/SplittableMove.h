// A basic move that can be split: what a move left of its range can be walked later in the same
// turn, as many times as the stacks say.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Stacks: the splits of a turn, summed over the passives of stack key "same_type" (held by the
// first of them). Each finished basic move that spent less than the move's range gives a move
// point back and shortens the move's range by what was walked, counted in half steps by what each
// cell costs to leave and to enter.
class SplittableMove : public DeriveComponentWithBoilerplate<SplittableMove, Passive, class_id::SplittableMove> {
public:
    void OnInit() override;
    void OnTurnBegin() override { refresh(); }
    void OnIdleUpkeep() override;
    void OnCastAbility(Ability* ability) override;
    void OnMove() override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnRefreshAbility(Ability* ability) override;
    // A new turn's splits; also called by the statuses that hand out moves.
    void refresh();

    battlefield::CostGrid cost_map{0, 0};
    // Half steps.
    int32_t spent = 0;
    int32_t budget = 0;
    int32_t splits_left = 0;
    bool cost_map_valid = false;
    int32_t saved_move_count = 0;
    bool in_move = false;
    bool split_active = false;
};

// Refreshes every SplittableMove of the character's entity, in the entity's order: the statuses
// that hand out move points start the splits again.
void refresh_splittable_moves(Character* c);

}  // namespace brennic::passives
