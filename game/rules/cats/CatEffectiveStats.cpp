// A cat's effective stats, health and shields, recomputed from its base stats and every effect
// source on each call. Stat arithmetic is signed addition held to the int range (a mod's bonus may
// sit at its ends): nothing else is clamped, so stats may reach 0 or go below it.
#include <algorithm>
#include <array>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/items/EquipmentRules.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

CatStats zero_stats() { return CatStats::all(0); }
CatStats stat_block(const RukObject& node) { return CatStats::load(node, zero_stats()); }

void add_all(CatStats& stats, int32_t amount) {
    for (int i = 0; i < CatStats::kCount; ++i) hold_add(stats[i], amount);
}

int32_t number_or_zero(const RukObject& value) { return value.get_int_or(0); }

// The cat's own disorder slots that hold something.
int filled_disorder_slots(const CatData& cat) {
    int filled = 0;
    for (int slot : {CatAbilitySlots::kDisorder0, CatAbilitySlots::kDisorder1})
        filled += cat.abilities.passive_slots[static_cast<size_t>(slot)].name != "None" ? 1 : 0;
    return filled;
}

// Levels the seven stats around their mean: the highest (ties in the order lck, con, int, spd,
// cha, str, dex) get one point more than the rest, and the sum stays the same.
void balance_stats(CatStats& stats) {
    // Stat indices in the tie order.
    std::array<int, CatStats::kCount> order = {6, 2, 3, 4, 5, 0, 1};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return stats[a] > stats[b]; });
    const int64_t total = stats.sum();
    // Floor, also for a negative total.
    const int64_t base = total >= 0 ? total / 7 : -((-total + 6) / 7);
    const int64_t extra = total - 7 * base;
    for (int k = 0; k < CatStats::kCount; ++k) stats[order[static_cast<size_t>(k)]] = static_cast<int32_t>(base + (k < extra ? 1 : 0));
}

}  // namespace

CatStats CatData::ComputeStatBonuses(equipment_bonus m, bool ignore_kitten) const {
    CatStats bonus = stat_block(class_definition(class_name).child("stat_mods"));
    if (m.unset()) m = GetEquipmentBonus();
    for (const CatPassiveSlot& slot : abilities.passive_slots) {
        const RukObject& definition = passive_definition(slot.name);
        if (!definition.exists()) continue;
        bonus.Add(stat_block(passive_level_value(definition, slot.level, "stats")));
        const RukObject& per_disorder = passive_level_value(definition, slot.level, "schadenfreude_scaled_stats");
        if (per_disorder.exists()) bonus.Add(stat_block(per_disorder).Scaled(CountDisorders(this)));
        const RukObject& per_empty = passive_level_value(definition, slot.level, "empty_armor_scaled_stats");
        if (per_empty.exists()) {
            for (int kind : {Equipment::kHead, Equipment::kFace, Equipment::kNeck})
                if (equipment.GetSlot(kind)->IsWeightless()) bonus.Add(stat_block(per_empty));
        }
    }
    for (const Equipment* item : list_equipped_items(equipment)) {
        const RukObject& definition = item_definition(item->name);
        const bool copies_passive = definition.child("str_aux_is_copy_passive").get_bool_or(false);
        for (int i = 0, n = m.of_kind(item->GetKind()); i < n; ++i) {
            bonus.Add(ItemStats(*item));
            if (copies_passive) bonus.Add(stat_block(passive_level_value(passive_definition(item->str_aux), 1, "stats")));
        }
    }
    for (const std::string& set : list_active_item_sets(equipment, m.set_bonus))
        for (int i = 0; i < m.sets; ++i) bonus.Add(stat_block(item_set_definition(set)));
    bonus.Add(permanent_stats);
    bonus.Add(injury_stats);
    for (const RukObject* mutation : GetMutations()) bonus.Add(stat_block(*mutation));
    if (IsKitten() && !ignore_kitten) add_all(bonus, -2);
    if (flags & cat_flags::kStarving) add_all(bonus, -1);
    return bonus;
}

CatStats CatData::GetStats(equipment_bonus m, bool apply_stat_passives, bool ignore_kitten) const {
    CatStats stats = ComputeStatBonuses(m, ignore_kitten);
    stats.Add(base_stats);
    if (!apply_stat_passives) return stats;

    const int disorders = filled_disorder_slots(*this);
    for (const RukObject* entry : collect_effect_entries("AllStatsUpPerDisorder"))
        add_all(stats, held_product(number_or_zero(*entry), disorders));

    const std::vector<const RukObject*> minimums = collect_effect_entries("StatMinimum");
    if (!minimums.empty()) {
        int32_t floor_value = number_or_zero(*minimums.front());
        for (const RukObject* entry : minimums) floor_value = std::max(floor_value, number_or_zero(*entry));
        for (int i = 0; i < CatStats::kCount; ++i) stats[i] = std::max(stats[i], floor_value);
    }

    if (HasEffect("CharismaIsMaxStat", false))
        stats.cha = std::max({stats.str, stats.dex, stats.con, stats.int_, stats.spd, stats.lck});

    if (!collect_effect_entries("BalanceStats").empty()) balance_stats(stats);
    return stats;
}

double CatData::GetLuckBonus() const { return (GetStats({}, true, false).lck - 5.0) * 0.1; }

bool CatData::HasFlag(int32_t mask) const { return (flags & static_cast<uint64_t>(static_cast<int64_t>(mask))) != 0; }

// --- Health and shields ------------------------------------------------------------------------

int32_t CatData::GetExtraMaxHealth(equipment_bonus m) const {
    if (m.unset()) m = GetEquipmentBonus();
    int32_t extra = 0;
    for (const CatPassiveSlot& slot : abilities.passive_slots) {
        const RukObject& definition = passive_definition(slot.name);
        if (definition.exists()) hold_add(extra, number_or_zero(passive_level_value(definition, slot.level, "max_health")));
    }
    for (const Equipment* item : list_equipped_items(equipment))
        hold_add(extra, held_product(number_or_zero(item_definition(item->name).child("max_health")), m.of_kind(item->GetKind())));
    for (const std::string& set : list_active_item_sets(equipment, m.set_bonus))
        hold_add(extra, held_product(number_or_zero(item_set_definition(set).child("max_health")), m.sets));
    for (const RukObject* mutation : GetMutations()) hold_add(extra, number_or_zero(mutation->child("max_health")));
    return extra;
}

int32_t CatData::GetMaxHealth(equipment_bonus m) const {
    const int32_t con = GetStats(m, true, false).con;
    return held(std::max<int64_t>(1, int64_t{4} * con + GetExtraMaxHealth({})));
}

namespace {

// The shield of the passive slots and the mutations under one key; items, sets, copy passives
// and the class give none.
int32_t starting_shield(const CatData& cat, std::string_view key) {
    int32_t total = 0;
    for (const CatPassiveSlot& slot : cat.abilities.passive_slots) {
        const RukObject& definition = passive_definition(slot.name);
        if (definition.exists()) hold_add(total, number_or_zero(passive_level_value(definition, slot.level, key)));
    }
    for (const RukObject* mutation : cat.GetMutations()) hold_add(total, number_or_zero(mutation->child(key)));
    return total;
}

}  // namespace

int32_t CatData::GetShield() const { return starting_shield(*this, "shield"); }
int32_t CatData::GetDivineShield() const { return starting_shield(*this, "divine_shield"); }

int32_t CatData::AddHealth(int32_t delta) {
    if (delta > 0 && HasEffect("HPGainBlock", false)) return 0;
    const int32_t old_health = carried_state.health;
    const int32_t max_health = GetMaxHealth({});
    // A full-health record holds a sentinel far above any maximum: the change is measured from
    // the health the cat actually had, or a full cat losing 5 would report a loss of about a
    // billion.
    const int32_t before = std::min(old_health, max_health);
    int32_t health = static_cast<int32_t>(std::clamp<int64_t>(int64_t{delta} + before, INT32_MIN, INT32_MAX));
    if (health <= 0) health = 1;
    if (health > max_health) health = max_health;
    if (carried_state.dead) health = 0;
    carried_state.health = health;
    return health - before;
}

void CatData::ClampHealth() {
    int32_t health = std::min(carried_state.health, GetMaxHealth({}));
    if (health <= 0) health = 1;
    if (carried_state.dead) health = 0;
    carried_state.health = health;
}

int32_t CatData::AdjustHealthForConstitution(int32_t old_con) {
    const int32_t new_con = GetStats({}, true, false).con;
    return AddHealth(held(std::max<int64_t>(1, int64_t{4} * new_con) - std::max<int64_t>(1, int64_t{4} * old_con)));
}

int32_t CatData::AddPermanentConstitution(int32_t delta) {
    const int32_t old_con = GetStats({}, true, false).con;
    hold_add(permanent_stats.con, delta);
    return AdjustHealthForConstitution(old_con);
}

int32_t CatData::AddPermanentStats(const CatStats& delta) {
    const int32_t old_con = GetStats({}, true, false).con;
    permanent_stats.Add(delta);
    return AdjustHealthForConstitution(old_con);
}

}  // namespace brennic::cats
