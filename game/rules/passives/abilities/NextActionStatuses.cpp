/*
 * Carries out statuses that change the owner's casts, moves, hits or kills and then use themselves
 * up. Refresh and stat hooks write the bonus onto the ability or the owner, while cast, damage,
 * turn and round hooks count the stacks down or remove the status. Two of the softening statuses
 * work in two steps: OnReceiveDamage lowers the amount, and OnAppliedStatuses spends the stack.
 */
#include "game/rules/passives/abilities/NextActionStatuses.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/text/Strings.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace {

bool type_is_physical(int32_t type) { return type == damage_type::physical || type == damage_type::physical_spell; }

// A number, or a text "N%" read as N / 100; the fallback otherwise.
double number_or_percent(const RukObject& v, double fallback) { return v.get_percent_or(fallback); }

// A heal of `amount` for every object next to the owner's footprint, each taking it at most once.
void heal_neighbours(Status& s, int32_t amount, const TacticsObject* spare) {
    if (!s.owner || !s.owner->grid_object) return;
    TacticsGrid* g = s.grid();
    if (!g) return;
    // Heals travel as damage with a negative amount.
    DamageInstance heal = s.MakeDamageInstance(-amount, nullptr, false);
    heal.type = damage_type::heal;
    // One id is shared by the copies for all cells, which is how an object covering several of
    // them is healed once.
    heal.id = DamageInstance::NextID();
    // With the id already on its list, the spared object counts as having had this heal.
    if (spare) const_cast<TacticsObject*>(spare)->received_damage_ids.push_back(heal.id);
    for (iVec2D cell : s.owner->grid_object->neighbor_tiles(s.owner->grid_object->cell, false)) {
        if (!g->in_bounds(cell)) continue;
        DamageInstance copy = heal;
        g->damage_tile(copy, cell);
    }
}

}  // namespace

bool is_owners_basic_attack(const Passive& p, const Ability* a) { return a && p.owner && a == p.owner->basic_attack; }
bool is_owners_basic_move(const Passive& p, const Ability* a) { return a && p.owner && a == p.owner->basic_move; }

bool is_tile_targeted_non_basic(const Passive& p, const Ability* a) {
    if (!a || a->IsBasicAttack(false)) return false;
    // A part of a larger ability is judged by its parent, so a step of a basic move is left out.
    // The target mode tested at the end is still the part's own.
    if (a->parent_ability) {
        if (a->parent_ability->IsBasicMove()) return false;
    } else if ((p.owner && a == p.owner->basic_move) || a->slot_code == -2) {
        return false;
    }
    return a->target_info.target_mode == TargetMode::tile;
}

bool is_physical_hit(const Ability* a) { return a && type_is_physical(a->damage_instance.type); }

void reduce_mana_cost(Ability* ability, int32_t by) {
    // Without this return the floor of 1 would make a free ability cost mana. Otherwise 5 less 2
    // gives 3, and 2 less 4 stops at 1.
    if (!ability || ability->cost_info.mana <= 0) return;
    ability->cost_info.mana = std::max(ability->cost_info.mana - by, 1);
}

// --- Next action.

void NextAbilityIncreaseRange::OnRefreshAbility(Ability* ability) {
    // Nothing here takes the bonus back, so it relies on each refresh starting from the unraised
    // range.
    if (!removed && is_tile_targeted_non_basic(*this, ability)) hold_add(ability->target_info.max_range, stacks);
}

void NextAttackBonusRange::ModifyDerivedStats() {
    if (removed || !owner) return;
    hold_add(owner->bonus_range, stacks);
    hold_add(owner->bonus_melee_range, stacks);
}

void NextAttackSpecialCrit::ModifyDerivedStats() {
    if (removed || !owner) return;
    // Added once however many stacks there are: the data's bonus, or 1.0 without one.
    owner->crit_multiplier += data->child("crit_multiplier_bonus").get_number_or(1.0);
}

void NextAttackSpecialCrit::OnDealtDamageReport(Character*, const DamageReport& report) {
    if (removed || !owner || !report.damage || !report.damage->crit) return;
    const double luck = data->child("luck_increase").get_number_or(0.0);
    if (luck != 0.0) {
        // The fraction is cut off: an increase of 0.5 with 3 stacks gives 1. Each crit reported
        // grants it again until the status goes.
        const int amount = static_cast<int>(luck * stacks);
        apply_status("LuckUp", owner, amount, nullptr, owner, nullptr, false, true);
    }
}

void NextMoveRangeIncrease::OnRefreshAbility(Ability* ability) {
    if (!removed && is_owners_basic_move(*this, ability)) hold_add(ability->target_info.max_range, stacks);
}

void NextMoveTramples::OnRefreshAbility(Ability* ability) {
    if (removed || !is_owners_basic_move(*this, ability)) return;
    DamageInstance::StatusApplication trample;
    trample.name = "Trample";
    trample.stacks = stacks;
    trample.chance = 1.0;
    // A pointer to the shared null stays valid after this call, as a pointer to a local object
    // would not.
    trample.data = &RukObject::shared_null;
    ability->temporary_statuses.push_back(trample);
}

void NextAbilityHeals::OnRefreshAbility(Ability* ability) {
    if (removed || !ability) return;
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage, &ability->self_damage})
        if (d->amount > 0) {
            d->amount = -d->amount;
            d->is_damage = false;
            d->is_heal = true;
        }
}

void ReplaceNextBasicMove::OverrideBasicAbilities(std::string& basic_move, std::string&) {
    if (!removed) basic_move = data->child("move").get_string_or(basic_move);
}

void NextSpellHealEqualToMana::OnCastAbility(Ability* ability) {
    // Free casts neither heal nor spend a stack. The stack goes at the cast itself, so each costly
    // cast of a chain spends its own.
    if (removed || !owner || !ability || ability->cost_info.mana < 1) return;
    owner->GainHealth(ability->cost_info.mana, nullptr, false, true, false, false);
    if (stacks > 0) {
        stacks -= 1;
        OnStacksRemoved(1);
    }
    if (stacks == 0) Remove();
}

// --- The next hit.

void NextDamageReduceAndPushback::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (removed || damage.amount <= 0 || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    const double multiplier = number_or_percent(data->child("multiplier"), 0.75);
    // At the default 0.75 a hit of 8 becomes 6. The floor of 1 keeps the amount above 0, so a
    // softened hit is still a damaging one.
    damage.amount = held_from_double(std::max(damage.amount * multiplier, 1.0));
}

void NextDamageReduceAndPushback::OnAppliedStatuses(DamageInstance& damage) {
    if (removed) return;
    const bool contact_type = damage.type == damage_type::knockblock || damage.type == damage_type::trample ||
                              (damage.type == damage_type::physical && !damage.ranged);
    // A hit without damage can spend a stack too, if contact is forced or it is a contact type not
    // marked no_contact. A ranged physical hit for 0 with nothing forced does not.
    const bool counts = damage.amount > 0 || damage.forced_contact || damage.force_adjacent_and_diagonal_contact ||
                        (!damage.no_contact && contact_type);
    if (!counts) return;
    if (stacks > 0) {
        stacks -= 1;
        OnStacksRemoved(1);
    }
    if (stacks == 0) Remove();
}

void NextDamageReduceAndPushback::ModifyDerivedStats() {
    if (removed || !owner) return;
    // Adds 2 whatever the number of stacks.
    owner->contact_damage.knockback += 2;
    owner->contact_damage.from_data = true;
}

void NextDamageReduceAndHealAllies::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (removed || damage.amount <= 0 || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    // Halved with the fraction cut off: 9 becomes 4, and 1 stays 1.
    damage.amount = static_cast<int32_t>(std::max(damage.amount * 0.5, 1.0));
}

void NextDamageReduceAndHealAllies::OnAppliedStatuses(DamageInstance& damage) {
    if (removed || !owner || damage.amount <= 0) return;
    const TacticsObject* spare = nullptr;
    // Only an enemy that struck the owner is left out of the heal; a hit from an ally or without a
    // source character spares nobody.
    if (damage.source && damage.source->character && owner->IsEnemy(damage.source->character, false)) spare = damage.source;
    heal_neighbours(*this, damage.amount, spare);
    if (stacks > 0) {
        stacks -= 1;
        OnStacksRemoved(1);
    }
    if (stacks == 0) Remove();
}

void NextDamageReduceThisTurn::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (removed || damage.amount <= 0 || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    // Unlike the other two this can bring a hit to 0: with 3 stacks, 5 becomes 2 and 2 becomes 0.
    // The first real hit ends the status with all its stacks, while estimates leave it in place.
    damage.amount = std::max(damage.amount - stacks, 0);
    if (!speculative) Remove();
}

void ReviveNextRound::OnInit() {
    // Both flags are needed: the status has to survive its owner's death and still hear the round
    // end afterwards.
    active_while_dead = true;
    removed_on_death = false;
}

void ReviveNextRound::OnRoundEnd() {
    if (removed) return;
    // Counts down whether the owner is dead or alive. Two stacks pass one round end and act at the
    // second; an owner alive by then just loses the status.
    if (stacks > 0) {
        stacks -= 1;
        OnStacksRemoved(1);
    }
    if (stacks > 0) return;
    // The owner and the data are still read below, so this relies on Remove leaving the object in
    // place.
    Remove();
    if (!owner || !owner->dead) return;
    owner->Revive(0);
    const RukObject& wanted = data->child("revive_health");
    int64_t target = owner->max_health;
    if (wanted.is_percent()) {
        const double h = round_up(owner->max_health * wanted.get_percent());
        // 50% of 25 is 12.5, rounded up to 13. A result outside the int range becomes INT_MIN,
        // which leaves nothing missing and so gives no heal.
        target = (h < INT_MIN || h > INT_MAX) ? INT_MIN : static_cast<int64_t>(h);
    } else if (wanted.type == RukObject::Type::Number) {
        target = wanted.get_int();
    }
    // Worked out in 64 bits, since INT_MIN less the health would overflow an int.
    const int64_t missing = target - owner->health;
    if (missing > 0) owner->GainHealth(static_cast<int>(std::min<int64_t>(missing, INT_MAX)), nullptr, false, false, false, false);
    // Without a "statuses" entry the whole data is read as the status list, so the status's own
    // settings must be skipped.
    const std::vector<std::string> skipped{"stacks", "revive_health"};
    const RukObject* list = data->contains("statuses") ? &data->child("statuses") : data;
    ApplyStatusList(list, owner, &skipped, 1, owner, 0);
}

// --- Cells walked.

void TilesMovedToCritChance::ModifyDerivedStats() {
    // `moved` grows by the stacks at each move, so three moves with 2 stacks make 6, worth 30 crit
    // chance.
    if (!removed && owner) owner->crit_chance += 5 * moved;
}

void TilesMovedToStrength::ModifyBaseStats() {
    if (!removed && owner) owner->stats[Character::kStr] += moved;
}

// Not virtual: TilesMovedStatus::OnTurnEnd reaches it through a cast to the derived class. Under
// another name the empty PayOut of the base would run instead, without an error.
void TilesMovedToMana::PayOut() {
    if (owner) owner->GainMana(moved, true);
}

void TilesMovedToNeighborHeal::PayOut() { heal_neighbours(*this, moved, nullptr); }

// Replaces the counting, so `moved` stays 0 and the inherited turn end only removes the status.
void TilesMovedToHealth::OnMove() {
    if (!removed && owner && stacks != 0) owner->GainHealth(stacks, nullptr, false, false, false, false);
}

// --- Kills.

void KillsToManaThisTurn::OnKill(Character*) {
    if (removed || !owner) return;
    const RukObject& mana = data->child("mana");
    // The reward does not grow with the stacks, which only say how many turn ends the status
    // lasts.
    owner->GainMana(mana.type == RukObject::Type::Number ? mana.get_int() : 4, true);
    const double all = data->child("allstats_increase").get_number_or(0.0);
    if (all != 0.0) apply_status("AllStatsUp", owner, static_cast<int>(all), nullptr, owner, nullptr, false, true);
}

template <class Derived, int32_t Id> void KillsThisTurn<Derived, Id>::OnTurnEnd() {
    if (this->removed) return;
    if (this->stacks > 0) {
        this->stacks -= 1;
        this->OnStacksRemoved(1);
    }
    if (this->stacks == 0) this->Remove();
}
// The template's body is in this source file, so a further class built on KillsThisTurn needs its
// own line here to link.
template class KillsThisTurn<KillsToManaThisTurn, class_id::KillsToManaThisTurn>;
template class KillsThisTurn<KillsToMeatAndHealthThisTurn, class_id::KillsToMeatAndHealthThisTurn>;

void KillsToMeatAndHealthThisTurn::OnKill(Character* victim) {
    if (removed || !owner || !victim || !victim->grid_object) return;
    // Read before the corpse is told to go, so the food has the victim's cells to land on.
    const std::vector<iVec2D> cells = victim->grid_object->occupied_tiles();
    if (victim->dead && !victim->indestructible_corpse) victim->pop_corpse_now = true;
    const int32_t constitution = owner->stats[Character::kCon];
    if (constitution != 0) owner->GainHealth(constitution, nullptr, false, false, false, false);
    const RukObject& count = data->child("count");
    int32_t n = count.type == RukObject::Type::Number ? count.get_int() : 1;
    // A count of 3 leaves three pieces for a one-cell victim, but is cut to 2 for a larger one:
    // four cells then get eight.
    if (cells.size() > 1 && n > 2) n = 2;
    TacticsGrid* grid = owner->grid();
    Scene* own_scene = owner->owning_scene();
    for (int32_t i = 0; i < repetitions(n); ++i)
        for (iVec2D p : cells) {
            // A fresh name for each piece, since the hook below may change it and that must not
            // carry over to the next.
            std::string food = "Food";
            owner->OnPreSpawnCharacter(food);
            Character* made = SpawnCharacter(food, own_scene);
            if (!made) continue;
            // Takes the closest open tile, so pieces meant for the same cell spread out. The spawn
            // hook comes after the move and finds the piece in place.
            if (made->grid_object && grid) made->grid_object->Move(grid->closest_open_tile({p}, made->grid_object, false), false, false);
            owner->OnSpawnCharacter(made, nullptr);
        }
}

bool ReduceManaCostExcludeBrainstorm::Reduces(const Ability* a) const {
    // A trailing number is dropped before comparing, so numbered variants of the name are excluded
    // as well.
    return a && split_trailing_number(a->definition_name(), 0).name != "Brainstorm";
}

}  // namespace brennic::passives
