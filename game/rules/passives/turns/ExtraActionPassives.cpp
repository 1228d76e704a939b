#include "game/rules/passives/turns/ExtraActionPassives.h"

#include <algorithm>
#include <cmath>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace extra_actions {

int64_t running_entry(const Character* o) {
    const TurnControl* control = o ? o->FindSceneComponent<TurnControl>() : nullptr;
    return control ? control->running_turn_id : -1;
}

}  // namespace extra_actions

template <class Self, int32_t Id, bool Move> int32_t& ExtraPoints<Self, Id, Move>::points() const {
    return Move ? this->owner->move_points : this->owner->act_points;
}

template <class Self, int32_t Id, bool Move> void ExtraPoints<Self, Id, Move>::grant() {
    if (this->removed || !this->owner) return;
    const int64_t entry = extra_actions::running_entry(this->owner);
    if (entry == granted_turn) return;
    granted_turn = entry;
    points() += this->stacks;
}

template <class Self, int32_t Id, bool Move> void ExtraPoints<Self, Id, Move>::on_disable() {
    Passive::on_disable();
    if (!this->owner || points() <= 0 || extra_actions::running_entry(this->owner) != granted_turn) return;
    granted_turn = -1;
    points() = std::max(0, points() - this->stacks);
}

template class ExtraPoints<ExtraMovePoints, class_id::ExtraMovePoints, true>;
template class ExtraPoints<ExtraBasicAttacks, class_id::ExtraBasicAttacks, false>;

void RemoveOncePerFightRestriction::OnRefreshAbility(Ability* ability) {
    if (removed || !ability || ability->cost_info.uses_per_fight <= 0) return;
    ability->cost_info.uses_per_fight = 0;
    ability->cost_info.charge = 1;
}

void AbilityChargeRefundChance::OnCastAbility(Ability* ability) {
    Character* o = owner;
    if (removed || !o || !ability || !data) return;
    double luck = o->luck;
    if (luck > 0 && data->contains("advantage_softcap")) {
        const double cap = data->child("advantage_softcap").get_number();
        if (cap != 0) luck = cap * std::tanh(luck / cap);
    }
    if (ability->cost_info.charge < 1) return;
    const double chance = data->contains("chance") ? data->child("chance").get_percent() : data->get_percent();
    if (chance > random_luck_roll(-luck, thread_random)) ability->charge_counter = ability->cost_info.charge;
}

}  // namespace brennic::passives
