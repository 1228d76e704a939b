// The player's brain: it hands out the choices the player confirmed, checked once more against
// the board as it stands, and waits (kind 1) while nothing is confirmed.
#include "game/rules/ai/PlayerBrain.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveMarks.h"

namespace brennic::ai {

namespace {

struct InputSlot {
    PlayerInput* input = nullptr;
};

bool still_valid(Character* c, const TurnAction& a) {
    Ability* ability = a.plain.ability;
    if (!ability || !ability->CanCast(true) || !ability->MeetsCastConditions()) return false;
    const std::vector<Ability*> own = c->get_abilities(true);
    if (std::find(own.begin(), own.end(), ability) == own.end()) return false;
    const TargetMode mode = ability->target_info.target_mode;
    if (mode == TargetMode::tile) {
        const std::vector<iVec2D> cells = ability->TargetTiles();
        return std::find(cells.begin(), cells.end(), a.plain.target) != cells.end();
    }
    if (mode == TargetMode::direction) {
        const std::vector<iVec2D> dirs = ability->TargetDirections(c->position());
        return std::find(dirs.begin(), dirs.end(), a.plain.facing) != dirs.end();
    }
    return true;
}

}  // namespace

PlayerInput* player_input(Director& d) { return d.context.local<InputSlot>().input; }

void set_player_input(Director& d, PlayerInput* input) { d.context.local<InputSlot>().input = input; }

void PlayerBrain::ResetChoice() {
    turn_ended_by_choice = false;
    choice_active = false;
    confirmed_action = TurnAction();
    composed_action = TurnAction();
    selected_ability = nullptr;
    targeting_stage = 0;
    if (owner) composed_action.plain.target = owner->position();
}

void PlayerBrain::OnBeginTurn() {
    pending_action = TurnAction();
    composed_action = TurnAction();
    hovered_cell = kNoCell;
}

void PlayerBrain::OnEndTurn() { ResetChoice(); }

TurnAction PlayerBrain::ChooseAction() {
    if (!choice_active) ResetChoice();
    choice_active = true;
    deciding = true;
    PlayerInput* input = director ? player_input(*director) : nullptr;
    if (input) confirmed_action = input->next_choice(*this);
    const TurnActionKind kind = confirmed_action.kind();
    if (kind == TurnActionKind::None || kind == TurnActionKind::Undecided) return TurnAction(TurnActionKind::Undecided);
    TurnAction out = confirmed_action;
    if (kind == TurnActionKind::UseAbility && !still_valid(owner, out)) {
        ResetChoice();
        return TurnAction(TurnActionKind::Undecided);
    }
    ResetChoice();
    if (kind == TurnActionKind::EndTurn || kind == TurnActionKind::BrainEndTurn) turn_ended_by_choice = true;
    return out;
}

TurnAction MountBrain::ChooseAction() {
    const passives::Mount* mount = FindSceneComponent<passives::Mount>();
    if (!mount && director && director->shared_scene)
        mount = static_cast<const passives::Mount*>(director->shared_scene->first_of_type(passives::Mount::kTypeId));
    Character* rider = mount ? mount->rider.get() : nullptr;
    if (!rider) return TurnAction::end_turn();
    if (rider->brain && rider->brain->has_type(PlayerBrain::kTypeId)) {
        animate_choice = false;
        return PlayerBrain::ChooseAction();
    }
    animate_choice = true;
    return ChooseBestUsableAbility(nullptr, false);
}

}  // namespace brennic::ai
