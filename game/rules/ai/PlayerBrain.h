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

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::ai {

class PlayerBrain;

// Where the player's confirmed choices come from: the battle's combat menu in the running game, a
// script in a headless test. Asked every step while a player's character has the turn; it answers
// kind 1 (nothing confirmed yet), a cast (kind 2), or an end of turn (kind 4).
class PlayerInput {
public:
    virtual ~PlayerInput() = default;
    virtual TurnAction next_choice(PlayerBrain& brain) = 0;
};

// The input of a director's battles (null: none, and a battle plays the player's side itself).
PlayerInput* player_input(Director& d);
// Installs (null removes) the input of a director; not owned.
void set_player_input(Director& d, PlayerInput* input);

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

    // The player's choice through the director's input: a confirmed cast whose target or
    // ability is no longer valid is dropped and the brain waits for another (kind 1).
    TurnAction ChooseAction() override;
    void OnBeginTurn() override;
    void OnEndTurn() override;
    // Forgets what was selected and confirmed.
    void ResetChoice();
};

class DbgPlayerBrain : public DeriveComponentWithBoilerplate<DbgPlayerBrain, PlayerBrain, 681> {};
// A mount's brain: steered by the player's choices while a player's character rides it, by the AI
// while any other does; a mount without a rider ends its turn.
class MountBrain : public DeriveComponentWithBoilerplate<MountBrain, PlayerBrain, 1312> {
public:
    TurnAction ChooseAction() override;
};

}  // namespace brennic::ai
