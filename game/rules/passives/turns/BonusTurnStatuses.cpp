/*
 * Books an extra turn with the scene's TurnControl as the status arrives, keeps the id it gets
 * back, and compares that id with the running turn at each turn's begin to recognise its own. From
 * then on in_bonus_turn is set, which opens the AI's choice to one subclass and lets the end of
 * that same turn remove the status.
 */
#include "game/rules/passives/turns/BonusTurnStatuses.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace bonus_turn_detail {

namespace {

// A preset key counts when present and not null; a text, number or truth value names the preset.
bool preset_given(const RukObject* data, const char* key) { return data && data->child(key).exists(); }

std::string preset_name(const RukObject* data, const char* key, const char* fallback) {
    const RukObject& v = data ? data->child(key) : RukObject::shared_null;
    // A container cannot name a preset, so it yields the fallback, as missing data does.
    return v.is_container() ? fallback : v.get_string_or(fallback);
}

}  // namespace

TurnAction ai_controlled_choice(Passive& status, Character* who) {
    if (!who || !who->brain) return {};
    const RukObject* data = status.data;
    const bool presets = preset_given(data, "decision_weights") || preset_given(data, "move_weights");
    ai::Brain* brain = who->brain;
    // The metric comes from the status's owner, who need not be the one acting; the acting brain's
    // own metric is used only if that owner has no brain.
    ai::SpeculativeAbilityMetric metric = status.owner && status.owner->brain ? status.owner->brain->metric : brain->metric;
    if (presets)
        metric = ai::MetricFromPresets(status.owner, preset_name(data, "decision_weights", "default"),
                                       preset_name(data, "move_weights", "keep_distance"));
    TurnAction action;
    if (brain->has_type(class_id::PlayerBrain)) {
        std::vector<Ability*> abilities;
        if (data && data->child("include_spells").get_bool_or(false)) {
            // The basic move is left out of the choice, so what the AI weighs here are the other
            // abilities.
            for (Ability* a : who->get_abilities(false))
                if (a != who->basic_move) abilities.push_back(a);
        } else if (who->basic_attack) {
            abilities.push_back(who->basic_attack);
        }
        action = brain->ChooseBestAbility(abilities, &metric, true, false);
    } else {
        if (!presets) return {};
        // The chosen metric is lent to the brain for this one decision. The second swap must
        // follow, or the presets would steer its later turns too.
        std::swap(brain->metric, metric);
        action = brain->ChooseAction();
        std::swap(brain->metric, metric);
    }
    action.ai_chosen = 1;
    return action;
}

}  // namespace bonus_turn_detail

template <class Self, int32_t Id> void BonusTurnStatus<Self, Id>::OnInit() {
    Status::OnInit();
    // A refused status removes itself before anything is booked, so no turn is left waiting in the
    // controller.
    if (const Character* from = this->get_source(); from && !from->can_grant_extra_turns) {
        this->Remove();
        return;
    }
    auto* control = this->template FindSceneComponent<battlefield::TurnControl>();
    if (!control || !this->owner) return;
    const bool end_of_round = this->data && this->data->child("end_of_round").get_bool_or(false);
    bonus_turn_id = end_of_round ? control->AddRoundEndTurn(this->owner, false) : control->AddBonusTurn(this->owner, false);
}

template <class Self, int32_t Id> void BonusTurnStatus<Self, Id>::OnTurnBegin() {
    const auto* control = this->template FindSceneComponent<battlefield::TurnControl>();
    const int32_t current = control && control->running_turn_id != -1 ? static_cast<int32_t>(control->running_turn_id) : -1;
    // With id 7 booked, a turn running as 5 or as -1 passes by and the status goes on waiting.
    if (current != bonus_turn_id) return;
    in_bonus_turn = true;
    OnBonusTurnBegins();
}

template <class Self, int32_t Id> void BonusTurnStatus<Self, Id>::OnTurnEnd() {
    // The flag keeps the status alive through the end of the turn it was applied in, and of others
    // before its own.
    if (in_bonus_turn) this->Remove();
}

template class BonusTurnStatus<TakeBonusTurnWithStatus, class_id::TakeBonusTurnWithStatus>;
template class BonusTurnStatus<TakeBonusTurnWithAIControl, class_id::TakeBonusTurnWithAIControl>;

void TakeBonusTurnWithStatus::OnBonusTurnBegins() { ApplyDataStatuses(owner, nullptr, 1, "statuses", 0); }

TurnAction TakeBonusTurnWithAIControl::OnCharacterRequestAction(Character* acting) {
    // Outside the extra turn an empty action is returned, which leaves the decision to the brain.
    return in_bonus_turn ? bonus_turn_detail::ai_controlled_choice(*this, acting) : TurnAction();
}

}  // namespace brennic::passives
