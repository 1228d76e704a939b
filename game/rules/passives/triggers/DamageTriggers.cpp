/*
 * Decides when damage-driven passives fire and carries out what they do. The helpers in
 * damage_trigger answer yes or no about a hit or the battle's state, and apply then hands the
 * passive's data to ApplyStatusList with the owner as source. The threshold passive goes through
 * the same helpers, while SpreadPain alters the DamageInstance in place and remembers whom it
 * struck.
 */
#include "game/rules/passives/triggers/DamageTriggers.h"

#include <algorithm>
#include <string>

#include "engine/ComponentSystem/Scene.h"
#include "util/core/HeldInt.h"
#include "game/rules/battlefield/TurnControl.h"

namespace brennic::passives {

namespace damage_trigger {

bool did_damage(const DamageReport& report) {
    return report.health_damage > 0 || report.shield_damage > 0 || report.divine_shield_damage > 0;
}

bool from_enemy_ability(const Passive* p, const DamageReport& report) {
    if (!report.damage || !report.damage->ability || !p->owner) return false;
    const Character* source = report.damage->GetSourceCharacter();
    return source && p->owner->IsEnemy(source);
}

namespace {
TurnControl* control_of(const Passive* p) {
    return p->owner && p->owner->entity && p->owner->entity->scene ? p->owner->FindSceneComponent<TurnControl>() : nullptr;
}
}  // namespace

bool turns_started(const Passive* p) {
    const TurnControl* control = control_of(p);
    return control && control->battle_began;
}

// With a "statuses" child only that child is read, so skipped is dropped; otherwise the whole data
// is the list and settings such as "threshold" must be passed over.
void apply(Passive* p, Character* target, int multiplier, const std::vector<std::string>* skipped) {
    if (!target || !p->data) return;
    const bool listed = p->data->contains("statuses");
    const RukObject* list = listed ? &p->data->child("statuses") : p->data;
    p->ApplyStatusList(list, target, listed ? nullptr : skipped, multiplier, p->owner, 0);
}

}  // namespace damage_trigger

void StatusOnDealtDamageThreshold::OnDealtDamageReport(Character* target, const DamageReport& report) {
    if (!damage_trigger::did_damage(report) || target == owner) return;
    // Widening the first term makes the whole sum 64-bit. Losses of 6, 3 and 1 give 10 and miss a
    // threshold of 12; 2 counted overkill reaches it.
    int64_t total = int64_t{report.health_damage} + report.shield_damage + report.divine_shield_damage;
    if (data->child("count_overkill").get_bool_or(false)) total += report.overkill;
    if (total < data->child("threshold").get_int_or(0)) return;
    static const std::vector<std::string> skipped = {"threshold", "count_overkill"};
    damage_trigger::apply(this, owner, 1, &skipped);
}

template <class Self, int32_t Id, bool Crit>
void SpreadPain<Self, Id, Crit>::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    const Character* o = this->owner;
    const TurnControl* control =
        o && o->entity && o->entity->scene ? o->template FindSceneComponent<TurnControl>() : nullptr;
    // Outside a running turn the key is -1, so hits made between two turns share one list of
    // struck targets.
    const int64_t key = control && control->current_character && control->running_turn_id >= 0 ? control->running_turn_id : -1;
    if (key != turn_key) {
        struck.clear();
        turn_key = key;
    }
    if (std::find(struck.begin(), struck.end(), target) != struck.end()) return;
    if (damage.amount > 0) {
        if constexpr (Crit)
            damage.crit_chance = 1.0;
        else
            hold_add(damage.amount, this->stacks);
    }
    // A hit of 0 damage gets no bonus yet still uses up the target's first hit.
    if (!speculative) struck.push_back(target);
}

// The template bodies live in this source file, so each variant has to be instantiated here to
// link.
template class SpreadPain<SpreadPainBonus, class_id::SpreadPainBonus, false>;
template class SpreadPain<SpreadPainBonusCrit, class_id::SpreadPainBonusCrit, true>;

}  // namespace brennic::passives
