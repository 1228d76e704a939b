#include "game/rules/passives/turns/FreezeStatuses.h"

#include <algorithm>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// A hit on ice or stone carries no mutation through.
void drop_mutation(DamageInstance& damage) {
    constexpr auto bit = static_cast<uint32_t>(Element::mutate);
    damage.elements.words[bit / 32] &= ~(1u << (bit % 32));
}

}  // namespace

template <class Self, int Id> void EncasedStatus<Self, Id>::OnApplied() {
    Character* c = this->owner;
    if (!c) return;
    applied_to_corpse = c->dead;
    c->InterruptActions();
    if (applied_to_corpse && c->corpse_health <= 0) this->Remove();
}

template <class Self, int Id> TurnAction EncasedStatus<Self, Id>::OnCharacterRequestAction(Character*) {
    return status_rules::forced_end_of_turn();
}

template <class Self, int Id> void EncasedStatus<Self, Id>::OnRemove() {
    Character* c = this->owner;
    if (!c) return;
    characters::character_look(this->director).set_picture_time_scale(*c, 1.0);
    if (!applied_to_corpse && c->dead) c->death_animation_started = false;
}

template <class Self, int Id> void EncasedStatus<Self, Id>::late_update() {
    Character* c = this->owner;
    if (!c) return;
    if (!this->removed && c->dead && c->corpse_health <= 0) this->Remove();
    if (this->removed) return;
    characters::CharacterLook& look = characters::character_look(this->director);
    look.draw_over(*c, cube_clip(), std::string(cube_clip()) + "|" + std::to_string(this->id));
    // The pose holds inside the cube, except while the owner casts, and until what its animator
    // still plays has finished.
    if (c->casting) {
        look.set_picture_time_scale(*c, 1.0);
    } else {
        look.finish_queued_one_shot(*c);
        look.set_picture_time_scale(*c, look.one_shot_busy(*c) ? 1.0 : 0.0);
    }
    c->SetAnimationState(applied_to_corpse ? characters::kAnimDead : characters::kAnimStunned);
}

template class EncasedStatus<Freeze, class_id::Freeze>;
template class EncasedStatus<Petrify, class_id::Petrify>;

// --- Ice ------------------------------------------------------------------------------------

ElementList Freeze::get_elements() {
    ElementList e = status_rules::stunned_elements();
    e.add(Element::ice);
    return e;
}

void Freeze::OnTurnBeginQueued() { status_rules::announce(*this, "COMBAT_POPUP_FROZEN"); }

void Freeze::melt() {
    if (director) director->presentation().play_sound_event("Status_Unfreeze", this);
    if (!owner || !entity || !entity->scene) return;
    // The water reaches the owner a moment after the ice is gone: by then the owner may be gone.
    const PooledHandle<Character> soaked(owner);
    schedule_callback(entity->scene, 0.0, [soaked] {
        if (Character* c = soaked.get())
            c->OnElementInfluence(elements_of(Element::water, Element::greater_water, Element::lesser_water));
    });
}

void Freeze::OnTurnEnd() {
    if (removed) return;
    TickDown(true);
    if (removed) melt();
}

void Freeze::OnElementInfluence(const ElementList& elements) {
    if (removed || !(elements.has(Element::fire) || elements.has(Element::heat))) return;
    melt();
    Remove();
}

void Freeze::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (removed) return;
    if (!damage.HasEffect("Shatter")) {
        if (!damage.HasFireOrHeat() && !damage.elements.has(Element::freeze_pierce)) {
            damage.blocked = true;
            drop_mutation(damage);
        }
        if (status_rules::is_body_blow(damage.type))
            damage.knockback = std::max(damage.knockback, 1);
        return;
    }
    if (owner && owner->IsBoss())
        damage.amount = damage.EffectStacks("Shatter");
    else if (!damage.HasEffect("Vaporize"))
        damage.AddEffect("Vaporize", 1, 1.0, false);
    if (!speculative) Remove();
}

// --- Stone ----------------------------------------------------------------------------------

ElementList Petrify::get_elements() {
    ElementList e = status_rules::stunned_elements();
    e.add(Element::rock);
    return e;
}

void Petrify::ModifyDerivedStats() {
    if (owner && !owner->has_tag("rock")) owner->tags.push_back("rock");
}

void Petrify::OnTurnEndQueued() {
    TickDown(true);
    PlayTick("");
    if (removed && director) director->presentation().play_sound_event("Status_Unpetrify", this);
}

void Petrify::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!speculative)
        for (const auto& e : damage.effects)
            if (e.is("RemoveStatus") && e.data && e.data->get_string_or("") == "Petrify") return;
    if (owner && (damage.type == damage_type::physical || damage.type == damage_type::physical_spell || damage.knockback > 0)) {
        damage.knockback = std::max(damage.knockback, kKnockback);
        int32_t& push_damage = owner->knockback.damage_override;
        push_damage = std::max(push_damage, kKnockbackDamage);
        for (const auto& e : damage.effects)
            if (e.is("BonusKnockbackDamage")) push_damage = saturated_stacks(push_damage, e.stacks);
    }
    damage.amount = damage.amount > 0 ? 1 : 0;
    // Stone keeps no status a hit carries, unless the status cannot be stripped; a crash the AI
    // foresees keeps none at all.
    damage.KeepOnlyPersistentEffects();
}

// --- The statue -----------------------------------------------------------------------------

void PetrifyCharmed::OnInit() {
    Petrify::OnInit();
    // The statue's walk is chosen with the abilities, so they are gathered again as it comes and goes.
    refreshes_item_effects = true;
    if (owner) rock_attack = owner->FindOrCreateAbility("AnimatedRockAttack");
}

void PetrifyCharmed::OnRemove() {
    Petrify::OnRemove();
    if (owner && rock_attack) {
        // The rock was made into the owner's run-time list, which would free it with the owner: it
        // leaves that list, and the removal frees it once no cast or choice still holds it.
        auto& made = owner->abilities;
        const auto it = std::find_if(made.begin(), made.end(), [this](const auto& a) { return a.get() == rock_attack; });
        if (it != made.end()) {
            it->release();
            made.erase(it);
            owner->RemoveAbility(rock_attack);
        }
    }
    rock_attack = nullptr;
}

void PetrifyCharmed::OverrideBasicAbilities(std::string& basic_move, std::string&) { basic_move = "DefaultMove"; }

void PetrifyCharmed::ModifyDerivedStats() {
    Petrify::ModifyDerivedStats();
    if (!owner) return;
    if (charm_faction != -1) owner->faction = static_cast<int16_t>(charm_faction);
    owner->movement = 2;
}

void PetrifyCharmed::OnStacksAdded(int) {
    if (Character* by = get_source()) charm_faction = by->faction;
}

ElementList PetrifyCharmed::get_elements() {
    ElementList e = Petrify::get_elements();
    // In its own turn the statue may still walk while it has move points.
    if (owner && turn_began && owner->move_points > 0) e.words[0] &= ~(1u << static_cast<uint32_t>(Element::immobile));
    return e;
}

TurnAction PetrifyCharmed::OnCharacterRequestAction(Character*) {
    ai::Brain* brain = owner ? owner->brain : nullptr;
    if (!brain) return TurnAction();
    const ai::SpeculativeAbilityMetric weights = ai::MetricFromPresets(owner, "default_ignore_selfdamage", "");
    std::vector<Ability*> only;
    if (rock_attack) only.push_back(rock_attack);
    TurnAction attack = brain->ChooseBestAbility(only, &weights, true, false);
    attack.ai_chosen = 1;
    return attack;
}

}  // namespace brennic::passives
