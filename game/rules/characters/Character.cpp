// What a character's end means to the battle: it leaves the turn order and frees its tie-break.
#include "game/rules/characters/Character.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TurnControl.h"

namespace brennic {

void Character::end() {
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (casting) {
        if (control && control->current_action.kind() == TurnActionKind::UseAbility &&
            control->current_action.plain.source.pointer == this &&
            (!control->current_action.plain.ability || control->current_action.plain.ability == casting))
            control->current_action.plain.kind = TurnActionKind::None;
        casting = nullptr;
    }
    if (!control || (scene && scene->shutting_down)) return;
    control->RemoveCharacter(this);
    control->tiebreaks.erase(tiebreak);
}

}  // namespace brennic
