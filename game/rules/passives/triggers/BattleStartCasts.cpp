/*
 * Turns the battle's start into one extra action of the passive's owner. The immediate kind runs
 * cast() inside the hook and acts through DoAction. The other two queue a callback on the scene's
 * TurnControl, and when that callback runs, cast() builds the action and puts it at the front of
 * the same queue. Only the AI kind lets the owner's brain choose the action; the others aim at the
 * owner's own position.
 */
#include "game/rules/passives/triggers/BattleStartCasts.h"

#include <algorithm>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

template <class Self, int32_t Id, BattleStartCast How> void AbilityOnBattleStartOf<Self, Id, How>::OnBattleStart() {
    Character* o = this->owner;
    if (this->removed || !o || o->has_flag(21)) return;
    if constexpr (How == BattleStartCast::immediate) {
        cast();
    } else {
        TurnControl* control = o->template FindSceneComponent<TurnControl>();
        if (!control) return;
        // The callback runs later, when the passive may be gone, so it holds a handle and looks
        // the passive up again instead of keeping `this`.
        const PooledHandle<Self> self(static_cast<Self*>(this));
        control->QueueAction(TurnAction::make_callback([self] {
            if (Self* p = self.get()) p->cast();
        }));
    }
}

template <class Self, int32_t Id, BattleStartCast How> void AbilityOnBattleStartOf<Self, Id, How>::cast() {
    Character* o = this->owner;
    // Checked anew because a queued cast runs after other actions, which may have killed the owner
    // or taken it off the grid.
    if (this->removed || !o || o->dead || !o->grid_object || o->grid_object->removed) return;
    const std::string name = this->data ? this->data->get_string() : std::string();
    Ability* a = o->FindOrCreateAbility(name);
    if (!a) return;
    TurnAction action;
    if constexpr (How == BattleStartCast::use_ai) {
        if (!o->brain) return;
        // The cast is the passive's and costs the owner nothing, but the battle starts before the
        // owner's first turn has handed it any points: its brain weighs the ability as if it could
        // pay them, and the owner keeps what it had.
        const int32_t acts = o->act_points, moves = o->move_points;
        // With 1 act point and 3 move points against costs of 2 and 1, the brain sees 2 and 3, and
        // the owner then gets back 1 and 3.
        o->act_points = std::max(acts, a->cost_info.act_points);
        o->move_points = std::max(moves, a->cost_info.move_points);
        action = o->brain->ChooseBestActionForAbility(a, nullptr);
        // Restored before the test for an empty choice, so that the early return cannot leave the
        // owner with the raised points.
        o->act_points = acts;
        o->move_points = moves;
        if (action.kind() == TurnActionKind::None) return;
    } else {
        if (a->TargetTiles().empty()) return;
        action = TurnAction::use_ability(a, o->position(), o->facing, o);
    }
    action.plain.source = PooledHandle<Character>(o);
    action.plain.extra = true;
    if constexpr (How == BattleStartCast::immediate) {
        o->DoAction(std::move(action), false);
    } else if (TurnControl* control = o->template FindSceneComponent<TurnControl>()) {
        // The callback has already waited its turn in the queue, so the action it makes goes ahead
        // of whatever still waits.
        control->QueueActionFront(std::move(action));
    }
}

template class AbilityOnBattleStartOf<AbilityOnBattleStart, class_id::AbilityOnBattleStart, BattleStartCast::queued>;
template class AbilityOnBattleStartOf<AbilityOnBattleStart_Immediate, class_id::AbilityOnBattleStart_Immediate,
                                      BattleStartCast::immediate>;
template class AbilityOnBattleStartOf<AbilityOnBattleStart_UseAI, class_id::AbilityOnBattleStart_UseAI, BattleStartCast::use_ai>;

}  // namespace brennic::passives
