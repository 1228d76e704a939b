/*
 * Alters ability costs, stats and damage instances through the hooks of the statuses' owner, and
 * counts the stacks down as they are used or as turns pass. Costs and stats are changed during
 * refreshes, while hits are changed as they are built or received. Two statuses carry state from
 * one hook to a later one: the diminishing regeneration defers its tick to late_update, and the
 * double cast remembers an action at the cast and queues its repeat at completion.
 */
#include "game/rules/passives/damage/CombatModifierStatuses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/reactions/DoubleCastPassives.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "game/rules/statuses/StatusRules.h"
#include "game/rules/battlefield/Elements.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void FreeSpell::OnRefreshAbility(Ability* ability) {
    // Changes mana alone; whatever else the ability costs is left as it is.
    if (ability && ability->IsSpell()) ability->cost_info.mana = 0;
}

void FreeSpell::OnSpendMana(Ability* ability, int&) {
    if (!ability || !ability->IsSpell()) return;
    if (stacks > 0) {
        // The count is lowered before OnStacksRemoved is told, so that hook sees the new number;
        // the last stack takes the status with it.
        --stacks;
        OnStacksRemoved(1);
        if (stacks == 0) Remove();
    }
}

void Hex::OnRefreshAbility(Ability* ability) {
    if (ability && ability->IsSpell() && owner && owner->mana_matters)
        ability->cost_info.mana = saturated_stacks(ability->cost_info.mana, stacks);
}

void Weakness::ModifyBaseStats() {
    if (!owner) return;
    for (int stat : {Character::kDex, Character::kStr, Character::kSpd}) owner->stats[stat] -= kStatLoss;
}

void Bruise::OnReceiveDamage(DamageInstance& damage, bool) {
    // The test for a positive amount keeps healing and harmless hits from being turned into damage
    // or weakened: with 3 stacks, 4 becomes 7 but 0 stays 0.
    if (status_rules::is_body_blow(damage.type) && damage.amount > 0)
        damage.amount = saturated_stacks(damage.amount, stacks);
}

void MagicWeakness::OnReceiveDamage(DamageInstance& damage, bool) {
    if (!status_rules::is_spell_hit(damage.type)) return;
    damage.missed = false;
    damage.cant_miss = true;
    // Accuracy and crit chance are set outright, so what the attacker brought, low or high, no
    // longer matters.
    damage.accuracy = 1.0;
    damage.crit_chance = 1.0;
}

void Marked::OnReceivedDamage(DamageInstance& damage, bool) {
    if (damage.type != damage_type::physical && damage.type != damage_type::physical_spell) return;
    damage.missed = false;
    damage.piercing = true;
    damage.cant_miss = true;
    damage.accuracy = 1.0;
    // Added rather than set: a chance of 0.25 becomes 1.25, which keeps the attacker's own share
    // on top of the certain crit.
    damage.crit_chance += 1.0;
}

void Blind::OnConstructDamage(DamageInstance& damage) {
    // Damage that comes from no ability or no source, cannot miss or is not avoidable keeps its
    // accuracy.
    if (!damage.ability || !damage.source || damage.cant_miss || !status_rules::is_avoidable(damage.type)) return;
    // Multiplied once, whatever the stacks: 1.0 becomes 0.7 and 0.5 becomes 0.35.
    damage.accuracy *= kAccuracyKept;
}

void Blind::OnTurnEnd() {
    if (!permanent) TickDown(false);
}

void Blind::OnStacksAdded(int) { status_rules::keep_endless(*this, permanent); }

void Slow::ModifyDerivedStats() {
    if (!owner) return;
    // A cap, not a loss: movement of 5 drops to 2, while 1 stays 1. The initiative loss is a flat
    // ten, however many stacks there are.
    owner->movement = std::min(owner->movement, 2);
    owner->initiative -= 10;
}

void Slow::OnTurnEnd() {
    if (!permanent) TickDown(false);
}

void Slow::OnStacksAdded(int) { status_rules::keep_endless(*this, permanent); }

void Charge::OnTurnBeginQueued() {
    ShowTextPopup("COMBAT_POPUP_CHARGED");
    // The mana is read from the stacks, so the removal comes after it.
    if (owner) owner->GainMana(stacks, true);
    Remove();
}

void HealthRegenUp::ModifyDerivedStats() {
    if (owner) owner->health_regen = saturated_stacks(owner->health_regen, stacks);
}

void DiminishingHealthRegen::ModifyDerivedStats() {
    if (owner) owner->health_regen = saturated_stacks(owner->health_regen, stacks);
}

void DiminishingHealthRegen::late_update() {
    // The turn's end only sets the flag, so the full count still stands while the other turn-end
    // work runs. Clearing it before the tick makes one turn cost one stack.
    if (!tick_pending || removed) return;
    tick_pending = false;
    TickDown(false);
}

void Scrambled::OnInit() {
    std::vector<std::string> pool;
    for (const RukObject& e : cats::cat_content().GetAbilityPool("AnyUnlocked"))
        if (e.type == RukObject::Type::String) pool.push_back(e.get_string_or(""));
    // Shuffling the whole pool and taking the front draws without picking an entry twice; a pool
    // of fewer than four gives that many replacements.
    random_shuffle(pool, thread_random);
    for (size_t i = 0; i < pool.size() && i < kReplacements; ++i) replacements.push_back(pool[i]);
    refreshes_item_effects = true;
}

void Scrambled::OnTurnEnd() {
    if (!plain_status_detail::stands_on_glitch(owner)) TickDown(false);
}

void Scrambled::OverrideSpells(std::vector<std::string>& spells) {
    if (!owner || !owner->IsPlayerCatWithData()) return;
    for (size_t j = 0; j < spells.size() && j < replacements.size(); ++j) {
        // Slot and replacement are paired by index, so a slot gets the same replacement each time
        // the spells are overridden. An empty "None" slot is left alone and its replacement goes
        // unused; slots beyond the replacements keep their spells.
        std::string& s = spells[j];
        if (s == "None") continue;
        // The level is read from the last character of the name, so a spell ending in 2 or 3
        // counts as upgraded; both take the replacement through a single call for its next level.
        const bool upgraded = s.ends_with('2') || s.ends_with('3');
        s = upgraded ? cats::cat_content().NextLevelAbilityName(replacements[j]) : replacements[j];
    }
}

// --- Double casts ---------------------------------------------------------------------------

bool DoubleCast::repeats(Ability& ability) const { return !ability.is_move && !ability.IsBasicMove(); }

bool DoubleCastSpell::repeats(Ability& ability) const { return !ability.is_move && ability.IsSpell(); }

bool DoubleCastSpellThisTurn::repeats(Ability& ability) const { return ability.IsSpell(); }

void DoubleCast::OnCastAbility(Ability* ability) {
    // A repeat is no decision of the owner's: it is never repeated again.
    if (!ability || ability->current_action.plain.extra || !repeats(*ability)) return;
    last_cast_ability = ability;
    // The action is copied, since the repeat is queued only at completion, when the ability's
    // current action may have changed.
    last_cast_action = ability->current_action;
}

void DoubleCast::OnAbilityComplete(Ability*, int repeat_pending) {
    // While a repeat is pending the remembered cast is kept, so the extra cast follows the whole
    // chain, not its first link.
    if (!last_cast_ability || repeat_pending != 0) return;
    Ability* ability = last_cast_ability;
    // Cleared so that a later completion does not queue the same cast again.
    last_cast_ability = nullptr;
    if (stacks >= 1) {
        --stacks;
        OnStacksRemoved(1);
        if (stacks == 0) Remove();
    }
    // This mark is what OnCastAbility tests; without it the repeat would be remembered in turn and
    // use up another stack.
    last_cast_action.plain.extra = true;
    queue_repeat_cast(owner, *ability, last_cast_action);
}

}  // namespace brennic::passives
