/*
 * Changes the owner's health, mana, regeneration and hit numbers through the hooks a battle calls.
 * Adders put their amount on again in ModifyDerivedStats, which works as long as each
 * recomputation starts from numbers without it, while the regeneration blockers overwrite with 0
 * there. The starting-mana statuses act in OnSpawnIn and then remove themselves, with or without
 * an owner.
 */
#include "game/rules/passives/stats/StatAdders.h"

#include <algorithm>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

void AddUnfilledMaxHealth::ModifyDerivedStats() {
    if (owner && owner->started) hold_add(owner->max_health, stacks);
}

// Raises both numbers at once, so an owner at 20 of 30 with 5 stacks stands at 25 of 35. Stacks
// gained later raise the maximum alone, through ModifyDerivedStats.
void AddFilledMaxHealth::OnInit() {
    if (!owner) return;
    hold_add(owner->max_health, stacks);
    hold_add(owner->health, stacks);
}

void AddFilledMaxHealth::ModifyDerivedStats() {
    if (owner) hold_add(owner->max_health, stacks);
}

void AddBackstabBonus::ModifyDerivedStats() {
    if (owner) owner->backstab_bonus += stacks * 0.01;
}

void AddCritMultiplier::ModifyDerivedStats() {
    if (owner) owner->crit_multiplier += data->get_percent_or(0.0);
}

void ChangeTileUnderCharacterAtStart::OnBattleStart() {
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || !g) return;
    const RukObject& named = data->type == RukObject::Type::Object && data->contains("tile") ? data->child("tile") : *data;
    const std::string tile_name = named.get_string_or("");
    // A node that names no tile changes nothing: it is reported, and the battle goes on.
    if (tile_name.empty()) {
        Logger::warning("ChangeTileUnderCharacterAtStart names no tile", "content");
        return;
    }
    for (iVec2D cell : owner->grid_object->occupied_tiles(owner->grid_object->cell)) {
        if (!g->in_bounds(cell)) continue;
        // tile_at takes the tile layer and the layer that matches every other.
        if (TacticsTile* t = g->tile_at(cell, TacticsLayer::Tiles)) t->ReplaceWith(tile_name, false);
    }
}

void NoHealthRegen::OnInit() {
    priority = -99999;
    active_while_dead = true;
}

void NoHealthRegen::ModifyDerivedStats() {
    if (!owner) return;
    owner->health_regen = 0;
    owner->victory_heal = 0;
}

void NoManaRegen::OnInit() {
    priority = 99999;
    active_while_dead = true;
}

// Overwrites rather than subtracts, so regeneration added after this call in the same pass would
// survive; the high priority guards against that.
void NoManaRegen::ModifyDerivedStats() {
    if (owner) owner->mana_regen = 0;
}

void TempNoManaRegen::OnInit() { priority = 999999; }

void TempNoManaRegen::ModifyDerivedStats() {
    if (owner) owner->mana_regen = 0;
}

void TempNoManaRegen::OnTurnEnd() { turn_ended = true; }

// The flag defers the loss of a stack from the turn-end hook to here. It is cleared first, so one
// turn end costs one stack, and several before the same update also cost one.
void TempNoManaRegen::late_update() {
    if (!turn_ended || removed) return;
    turn_ended = false;
    RemoveStacks(1);
}

void NoStartingMana::OnSpawnIn() {
    if (owner) owner->mana = 0;
    Remove();
}

// The sum is capped: 3 mana and 5 stacks under a maximum of 6 give 6. A negative maximum counts as
// 0.
void AddStartingMana::OnSpawnIn() {
    if (owner) owner->mana = std::min(owner->mana + stacks, std::max(owner->max_mana, 0));
    Remove();
}

void MaxStartingMana::OnSpawnIn() {
    if (owner) owner->mana = std::max(owner->max_mana, 0);
    Remove();
}

void MadnessChanceOnTurnBegin::OnTurnBegin() {
    if (!owner) return;
    const double roll = random_luck_roll(owner->luck_bonus, thread_random);
    // The stacks are a percentage, so 25 succeed when the roll is below 0.25.
    if (stacks * 0.01 > roll) apply_status("Madness", owner, 1, nullptr, owner, nullptr, false, true);
}

}  // namespace brennic::passives
