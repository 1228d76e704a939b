// Copy and move of a battle action. The copy clones the callback into a temporary before the
// swap, so assigning an action to itself keeps its callback.
#include "game/rules/battlefield/TurnAction.h"

#include <utility>

#include "game/rules/characters/Character.h"

namespace brennic::battlefield {

TurnAction TurnAction::use_ability(Ability* ability, iVec2D target, iVec2D facing, Character* source) {
    TurnAction action(TurnActionKind::UseAbility);
    action.plain.ability = ability;
    action.plain.target = target;
    action.plain.facing = facing;
    if (source) action.plain.source = PooledHandle<Character>(source);
    return action;
}

TurnAction& TurnAction::operator=(const TurnAction& other) {
    plain = other.plain;
    std::function<void()> copy = other.callback;
    callback.swap(copy);
    ai_chosen = other.ai_chosen;
    return *this;
}

TurnAction& TurnAction::operator=(TurnAction&& other) noexcept {
    plain = other.plain;
    if (this != &other) {
        callback = std::move(other.callback);
        other.callback = nullptr;
    }
    ai_chosen = other.ai_chosen;
    return *this;
}

TurnAction TurnAction::make_callback(std::function<void()> work) {
    TurnAction action(TurnActionKind::Callback);
    action.callback = std::move(work);
    return action;
}

}  // namespace brennic::battlefield
