// The brain of a character whose turns the player plays: the player picks an ability on the action
// bar, aims it with a preview and confirms it. DbgPlayerBrain and MountBrain share its fields and
// its starting values.
#pragma once

#include <cstdint>
#include <set>

#include "game/rules/ai/Brain.h"
#include "util/geometry/Vec.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities

namespace brennic::ai {

class PlayerBrain : public DeriveComponentWithBoilerplate<PlayerBrain, Brain, 1484> {
public:
    // Outside every grid, so the first hover and the first preview of a decision always count as
    // a change.
    static constexpr iVec2D kNoCell{-5000, -5000};

    TurnAction confirmed_action;
    TurnAction composed_action;
    bool choice_active = false;
    bool bar_rebuilt = false;
    bool aiming_this_frame = false;
    bool turn_ended_by_choice = false;
    bool deciding = false;
    Ability* selected_ability = nullptr;
    iVec2D hovered_cell = kNoCell;
    int64_t last_confirm_frame = 0;
    // The cells the previous frame's preview highlighted.
    std::set<iVec2D> highlighted_cells;
    iVec2D preview_origin = kNoCell;
    iVec2D preview_target{0, 0};
    double preview_timer = 0.0;
    // 0 nothing selected, 1 aiming, 2 target chosen (the next update confirms).
    int32_t targeting_stage = 0;
    iVec2D saved_facing{0, 0};
};

class DbgPlayerBrain : public DeriveComponentWithBoilerplate<DbgPlayerBrain, PlayerBrain, 681> {};
class MountBrain : public DeriveComponentWithBoilerplate<MountBrain, PlayerBrain, 1312> {};

}  // namespace brennic::ai
