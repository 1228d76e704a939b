/*
 * Refunds a point in two steps, so that the stack is charged only if the refund is used.
 * OnAbilityComplete sets the owner's empty point count to 1 and sets armed; pay, reached through
 * the spending hooks, clears armed and takes one stack. Both work only while the scene's
 * TurnControl has the owner as its current character.
 */
#include "game/rules/passives/turns/ReloadStatuses.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/StraightShotRanged.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// False for a null owner or a scene without TurnControl, so neither step runs there.
bool holds_turn(const Character* owner) {
    const TurnControl* control = owner ? owner->FindSceneComponent<TurnControl>() : nullptr;
    return control && control->current_character == owner;
}

struct ReloadWords {
    const char* popup;
    const char* sound;
};

constexpr ReloadWords words(ReloadPoints points) {
    return points == ReloadPoints::act ? ReloadWords{"COMBAT_POPUP_RELOAD", "TextPopup_Reload"}
                                       : ReloadWords{"COMBAT_POPUP_RELOAD_MOVE", "TextPopup_ReloadMove"};
}

}  // namespace

template <class Self, int32_t Id, ReloadPoints Points>
void ReloadStatus<Self, Id, Points>::OnAbilityComplete(Ability*, int) {
    Character* o = this->owner;
    if (!holds_turn(o) || this->stacks <= 0) return;
    // A reference, so the write below changes the character itself.
    int32_t& left = Points == ReloadPoints::act ? o->act_points : o->move_points;
    if (left != 0) return;
    left = 1;
    this->ShowTextPopup(words(Points).popup);
    if (this->director) this->director->presentation().play_sound_event(words(Points).sound, this);
    armed = true;
}

template <class Self, int32_t Id, ReloadPoints Points>
void ReloadStatus<Self, Id, Points>::pay(Ability*, int&) {
    if (!armed || !holds_turn(this->owner)) return;
    // With 2 stacks, the first refund leaves 2 and its spending leaves 1; a second spending with
    // no new refund finds armed false and costs nothing.
    armed = false;
    this->RemoveStacks(1);
}

// The template bodies above are visible in this source file alone, so a new reload kind needs its
// own instantiation here to link.
template class ReloadStatus<Quivered, class_id::Quivered, ReloadPoints::act>;
template class ReloadStatus<MoveQuivered, class_id::MoveQuivered, ReloadPoints::move>;

}  // namespace brennic::passives
