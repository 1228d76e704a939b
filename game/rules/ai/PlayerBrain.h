// The brain of a character whose turns the player plays: the player picks an ability on the action
// bar, aims it with a preview and confirms it. DbgPlayerBrain and MountBrain share its fields and
// its starting values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::characters {
struct PassiveEntryRecord;
}  // namespace brennic::characters

namespace brennic::ai {

class PlayerBrain;

// One button of the combat action bar as the player's brain fills it.
struct ActionBarOption {
    std::u16string text;
    std::string button;
    int32_t kind = 1;
    Ability* ability = nullptr;
    const PassiveEntryRecord* passive = nullptr;
    int64_t item_id = -1;
    // Abilities select themselves; the end-turn button ends the turn; passives and items do nothing.
    std::function<void()> on_click;
};

// Where the action bar goes: the battle's combat menu in the running game, a recorder in a test.
class ActionBar {
public:
    virtual ~ActionBar() = default;
    virtual void show(PlayerBrain& brain, std::vector<ActionBarOption> options) = 0;
    virtual void hide(PlayerBrain& brain) = 0;
    // None of the character's abilities can be used now: the bar points at the end of the turn.
    virtual void nothing_usable(PlayerBrain&, bool) {}
    // The ability whose card shows its range (the one aimed, unless it is the walk) and the one
    // marked as being aimed; null for none.
    virtual void set_previewed(PlayerBrain&, Ability*) {}
    virtual void set_selected(PlayerBrain&, Ability*) {}
    // An ability of the character was replaced by another: the bar's marks follow it.
    virtual void ability_replaced(PlayerBrain&, Ability* /*old_ability*/, Ability* /*new_ability*/) {}
};
ActionBar* action_bar(Director& d);
void set_action_bar(Director& d, ActionBar* bar);

// Where the player's confirmed choices come from: the battle's combat menu in the running game, a
// script in a headless test. Asked every step while a player's character has the turn; it answers
// kind 1 (nothing confirmed yet), a cast (kind 2), or an end of turn (kind 4).
class PlayerInput {
public:
    virtual ~PlayerInput() = default;
    virtual TurnAction next_choice(PlayerBrain& brain) = 0;
    // What the pointer did this step over the battle grid, for aiming a selected ability; false
    // when this input does not aim (it confirms whole choices through next_choice).
    struct Pointer {
        // The grid cell under the pointer; none when it is off the grid.
        bool on_grid = false;
        iVec2D cell{0, 0};
        // Where on the ground the pointer is, in cells (cell x reaches from x to x + 1); an input
        // that knows only the cell leaves it unset and the cell's middle is taken.
        bool has_point = false;
        Vec2D point{0.0, 0.0};
        Vec2D ground() const { return has_point ? point : Vec2D{cell.x + 0.5, cell.y + 0.5}; }
        // The "select" and "cancel" controls went up this step; "examine" was held.
        bool select_released = false, cancel_released = false, examine_held = false;
        // Over a button of the action bar.
        bool over_bar = false;
        // The ability the bar shows under the pointer: a pressed card, else the card under the
        // mouse, else a hovered one, else the card whose range it shows; null for none.
        Ability* bar_ability = nullptr;
        // The ability of the card chosen on the bar (with the pad's cursor), null when the
        // chosen button is no ability's.
        Ability* bar_chosen = nullptr;
    };
    virtual bool pointer(PlayerBrain&, Pointer&) { return false; }
    // An ability aimed at a cell or a direction was picked: a pad's cursor starts from the caster.
    virtual void ability_picked(PlayerBrain&, Ability&) {}
    // The aim of the ability was called off: a pad's cursor goes back to the ability's card.
    // True when it did, and the card then shows the ability's range again.
    virtual bool aim_cancelled(PlayerBrain&, Ability&) { return false; }
    // After an aim called off, the button chosen on the bar is let go.
    virtual void let_go_chosen_button(PlayerBrain&) {}
    // While an ability is aimed or confirmed the pointer, not a keyboard's or pad's focus, decides
    // which card of the bar is focused.
    virtual void pointer_focus(PlayerBrain&) {}
    // The "cancel" control belongs to the aim in this step: it does not also open the pause menu.
    virtual void cancel_taken(PlayerBrain&) {}
    // The pointer's look over the grid while aiming: "invalid", or the kind of the aimed ability
    // ("move", "heal", "attack", "spell"), with "_hastargets" when a character is in its area.
    virtual void cursor(PlayerBrain&, const std::string& /*name*/) {}
};

// The input of a director's battles (null: none, and a battle plays the player's side itself).
PlayerInput* player_input(Director& d);
// Installs (null removes) the input of a director; not owned.
void set_player_input(Director& d, PlayerInput* input);

// The cell of a list nearest to a point in cells, measured from each cell's whole coordinates;
// the first of equally near cells wins, and an empty list gives (0, 0).
iVec2D nearest_cell_to_point(const std::vector<iVec2D>& cells, Vec2D point);

class PlayerBrain : public DeriveComponentWithBoilerplate<PlayerBrain, Brain, 1484> {
public:
    // Outside every grid, so the first hover and the first preview of a decision always count as
    // a change.
    static constexpr iVec2D kNoCell{-5000, -5000};

    // The confirmed action that the next ask hands out (kind 0 while nothing is confirmed), and
    // the one being aimed: its ability, target cell and direction, rewritten every step.
    TurnAction confirmed_action;
    TurnAction planned_action;
    // The turn controller has asked for this turn's choice.
    bool active = false;
    // Asked since the last update (the controller asks every step while it waits for the player).
    bool polled = false;
    // The character's item effects were worked out once for this turn.
    bool item_effects_done = false;
    // An end of the turn was handed out: the bar is not built again.
    bool turn_ending = false;
    // The character's bar must be built again (its abilities, items or passives changed).
    bool bar_rebuilt = false;
    Ability* selected_ability = nullptr;
    // The cell whose hover sound played last.
    iVec2D last_hover_cell = kNoCell;
    int64_t last_confirm_sound_frame = 0;
    // The characters that flashed as targets in the previous update, compared as a set: while it
    // stays the same the flash goes on pulsing, and any change starts it over.
    std::vector<PooledHandle<Character>> highlighted_targets;
    // 0 nothing selected, 1 aiming, 2 target chosen (the next update confirms).
    int32_t targeting_stage = 0;

    // The player's choice through the director's input: a confirmed cast whose target or
    // ability is no longer valid is dropped and the brain waits for another (kind 1).
    // Every fixed step: nothing once the battle is decided or while the character's last action
    // still plays; an ability that can no longer be used is dropped (and the basic actions
    // selected again), and a bar whose character changed is rebuilt.
    void update() override;
    // Before the frame is drawn: a bar whose character changed after this step's update is built
    // again, while that character has the turn.
    void prerender() override;
    TurnAction ChooseAction() override;
    void OnBeginTurn() override;
    void OnEndTurn() override;
    void OnAbilityReplaced(Ability* old_ability, Ability* new_ability) override;
    // Forgets what was selected and confirmed.
    void ResetChoice();
    // Forgets what was being aimed.
    void ClearPlannedAction();
    // With the setting "autoselect_basic_actions": the walk until the character has walked, then
    // the basic attack (the weapon for a tinkerer), then the walk again; otherwise nothing.
    void AutoSelectBasicAction();
    // The click on an ability's button: the ability is aimed next.
    void SelectAbility(Ability* ability);
    // The click on "bEnd": the turn ends with the next choice.
    void EndTurnClicked();
    // Rebuilds the action bar: every ability, passive and worn item, then the end of the turn.
    // A character steered through a live link has its controller's bar rebuilt instead.
    void RefreshButtons(bool unused = false);
    // The bar as last built (also what the installed action bar was shown).
    std::vector<ActionBarOption> bar;
    // Between the start and the end of the character's turn.
    bool turn_open = false;
    // The first click of a double click on an empty target, and the time left for the second.
    iVec2D click_memory_cell{0, 0}, click_memory_direction{0, 0};
    double double_click_timer = 0.0;
    // Fixed steps this brain has seen (the confirm sound plays at most every other step).
    int64_t steps_seen = 0;
    // The range of an ability under the pointer on the bar was shown in this update: aiming
    // shows no range of its own over it.
    bool hover_preview_drawn = false;

private:
    // Aims the selected ability at the pointer; confirms on a click at a valid target.
    void aim(const PlayerInput::Pointer& pointer);
    // The ability's range under the pointer on the bar, and with a button chosen on the bar the
    // characters its cast from where the character stands would reach, flashed.
    void hover_preview(const PlayerInput::Pointer& pointer);
    // Flashes as targets the living characters other than the caster on the ability's area at a
    // target and direction (with `all`, inanimate ones too) and those it reaches beyond it; true
    // when any flashed on the area.
    bool flash_area(Ability* a, iVec2D target, iVec2D direction);
    void flash(Character* c);
    // A walk aimed at a cell shows where the basic attack reaches from there.
    void preview_attack_after_move(Ability* walk, iVec2D target);
    // The cell a tile-aimed ability is aimed at with the pointer where it is: shifted by the
    // ability's pointer offset (half the caster's extra size for an area of its own footprint),
    // and when that misses its targets, snapped to the target whose area holds the cell under
    // the pointer.
    iVec2D tile_under_pointer(Ability* a, const PlayerInput::Pointer& pointer, const std::vector<iVec2D>& targets) const;
    // The characters flashed in this update.
    std::vector<Character*> flashed_now;
    // "Move", "Heal", "Attack" or "Spell", as the cursor and the sounds name the aimed ability.
    std::string kind_word() const;
};

// Rebuilds the action bar of a character whose turn it is and whom the player plays: after its
// items, class or abilities changed under it mid-turn.
void refresh_buttons_if_its_turn(Character* c);

class DbgPlayerBrain : public DeriveComponentWithBoilerplate<DbgPlayerBrain, PlayerBrain, 681> {};
// A mount's brain: steered by the player's choices while a player's character rides it, by the AI
// while any other does; a mount without a rider ends its turn.
class MountBrain : public DeriveComponentWithBoilerplate<MountBrain, PlayerBrain, 1312> {
public:
    TurnAction ChooseAction() override;
};

}  // namespace brennic::ai
