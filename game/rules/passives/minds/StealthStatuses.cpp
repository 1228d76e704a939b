/*
 * Makes a hidden character harder to hit until something gives it away, and gives crits, effects
 * and other bonuses to blows and backstabs. Stealth halves the accuracy of an incoming hit in
 * OnReceivedDamage and spends a stack in OnAppliedStatuses; both ask the same questions of the
 * hit, whether it is aimed and whether it is hostile. Bonuses that depend on being hidden look for
 * a live Stealth on the owner's entity each time they are asked.
 */
#include "game/rules/passives/minds/StealthStatuses.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace stealth_detail {

// Accepts null and returns null for it, so a found status also proves that the character exists;
// callers rely on this before using owner. A status already marked removed does not count, even
// while still attached.
Status* live_stealth(const Character* c) {
    if (!c || !c->entity) return nullptr;
    for (Component* comp : c->entity->components)
        if (comp && !comp->destroyed && comp->IsA("Stealth") && !static_cast<Status*>(comp)->removed)
            return static_cast<Status*>(comp);
    return nullptr;
}

// An ally's heal or an empty touch is no attack: it neither misses for the stealth nor reveals.
bool hostile(const DamageInstance& damage, const Character* owner) {
    const Character* from = damage.GetSourceCharacter();
    // An ally's hit of 5 is hostile, one of 0 or less is not. From anyone else, or with no source
    // character, even 0 counts.
    return !(from && owner && from->IsAlly(owner)) || damage.amount > 0;
}

bool aimed(const DamageInstance& damage) { return damage.source && status_rules::is_avoidable(damage.type); }

}  // namespace stealth_detail

using namespace stealth_detail;

void Stealth::OnInit() {
    Status::OnInit();
    if (owner && entity && !entity->being_destroyed)
        characters::character_detail::view_of(*owner).play_particles("PassiveStealth", owner);
}

void Stealth::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // A collision a preview foresees counts only when an ally causes it.
    if (speculative && damage.collateral) {
        const Character* from = damage.GetSourceCharacter();
        if (!(from && owner && from->IsAlly(owner))) return;
    }
    if (damage.cant_miss || !aimed(damage) || !hostile(damage, owner)) return;
    // Multiplied, not set, so earlier changes to accuracy remain: 0.8 becomes 0.4.
    damage.accuracy *= 0.5;
}

void Stealth::OnAppliedStatuses(DamageInstance& damage) {
    // A hit the owner deals to itself does not reveal it.
    if (!aimed(damage) || (owner && damage.source == owner->grid_object) || !hostile(damage, owner)) return;
    reveal_once();
}

void Stealth::late_update() {
    Status::late_update();
    if (!removed && owner && owner->director) characters::character_view(*owner->director).fade_for_step(*owner, 0.5);
}

// Two stacks become one and the stealth stays; one becomes zero and it ends. Negative stacks are
// never spent, so such a stealth outlasts any number of reveals.
void Stealth::reveal_once() {
    if (stacks > 0) {
        stacks -= 1;
        OnStacksRemoved(1);
    }
    PlayTick("");
    if (stacks == 0) Remove();
}

void StealthUntilBasicAttack::OnCastAbility(Ability* ability) {
    if (!ability || ability->current_action.plain.extra || !ability->IsBasicAttack(false)) return;
    reveal_once();
}

void StealthCritChance::OnConstructDamage(DamageInstance& damage) {
    if (damage.ability && status_rules::is_blow(damage.type)) damage.crit_chance = 1.0;
}

void StealthCritChance::update() {
    if (!removed && !live_stealth(owner)) Remove();
}

template <class Self, int32_t Id> void TurnBackstabEffect<Self, Id>::OnConstructDamage(DamageInstance& damage) {
    // The test keeps an effect the damage already carries from being added a second time.
    if (!damage.HasEffect(Self::kEffect)) damage.AddEffect(Self::kEffect, this->stacks, 1.0, false);
}
template class TurnBackstabEffect<TempBackstabPiercing, class_id::TempBackstabPiercing>;
template class TurnBackstabEffect<TempBackstabBleed, class_id::TempBackstabBleed>;
template class TurnBackstabEffect<TempBackstabPoison, class_id::TempBackstabPoison>;

// The hit only sets the flag and late_update spends the stack, so several hits dealt before then
// share one stack.
void NextDamageCrits::OnDealDamage(DamageInstance& damage, Character*, bool) {
    if (!damage.ability || !status_rules::is_blow(damage.type) || damage.amount == 0) return;
    damage.crit_chance = 1.0;
    used = true;
}

void NextDamageCrits::late_update() {
    Status::late_update();
    if (!used || removed) return;
    used = false;
    if (stacks > 0) {
        stacks -= 1;
        OnStacksRemoved(1);
    }
    if (stacks == 0) Remove();
}

void AllDamageCrits::OnDealDamage(DamageInstance& damage, Character*, bool) {
    switch (damage.type) {
        case damage_type::none:
        case damage_type::heal:
        case damage_type::regeneration:
        case damage_type::spell_cost:
        case damage_type::spawn:
            return;
        default:
            damage.crit_chance = 1.0;
    }
}

// --- The thief's passives --------------------------------------------------------------------

void StealthBuffs::ModifyDerivedStats() {
    if (live_stealth(owner)) owner->movement += 1;
}

void StealthBuffs::OnConstructDamage(DamageInstance& damage) {
    if (!live_stealth(owner) || !damage.ability || !status_rules::is_blow(damage.type) || damage.amount < 1) return;
    // An amount of 3 becomes 4.5 and is rounded up to 5. The cap is applied before the cast,
    // because a larger value might not fit in 32 bits.
    damage.amount = static_cast<int32_t>(std::min(round_up(damage.amount * 1.5), 2e9));
}

void BackstabCritChance::OnBackstab(DamageInstance& damage, Character*, bool) {
    const double p = data ? data->get_percent_or(1.0) : 1.0;
    // Joins the two chances as independent ones: 0.2 with p = 0.5 gives 1 - 0.8 * 0.5 = 0.6.
    // Without data p is 1 and the crit is certain.
    damage.crit_chance = 1.0 - (1.0 - damage.crit_chance) * (1.0 - p);
}

void AddStatusToBackstabs::OnBackstab(DamageInstance& damage, Character*, bool speculative) {
    if (speculative || !data || !owner) return;
    Character* me = owner;
    const DamageInstance::IntEval ints = [me](const RukObject& v, int fallback, bool quiet) {
        return me->deval_int(v, fallback, 1, 0, 0, 0, quiet);
    };
    const DamageInstance::DoubleEval doubles = [me](const RukObject& v, double fallback, bool quiet) {
        return me->deval(v, fallback, 1, 0, 0, 0, quiet);
    };
    for (const RukObject& entry : *data) damage.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, ints, doubles));
}

void PoisonMultiplier::OnConstructDamage(DamageInstance& damage) {
    // Reaches only the poison already on the damage at this point: with 3 stacks, an application
    // of 2 becomes 6.
    for (DamageInstance::StatusApplication& e : damage.effects)
        if (e.is("Poison")) e.stacks *= stacks;
}

void MakeBasicAttackPassThroughThings::OnRefreshAbility(Ability* ability) {
    if (!ability || !ability->IsBasicAttack(false)) return;
    // Clears the line-of-sight bit alone; the other restrictions stay.
    ability->target_info.aoe_restrictions &= ~abilities::ar::must_have_line_of_sight;
    ability->target_info.upgrade_straight_shot_to_piercing = true;
}

}  // namespace brennic::passives
