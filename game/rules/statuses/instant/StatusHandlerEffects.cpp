// Instant statuses that work on the statuses, stats, health and items of the character they land
// on: purges that take part of one status, a share of health, stats raised or traded at random,
// counts taken off by class, repairs, health exchanged with the applier, damage over time run at
// once. Each is a row of one table, in byte order of the names.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace status_handlers {

using characters::character_detail::saturate;
using items::Equipment;

// The seven stat statuses, in stat order.
constexpr std::array<const char*, 7> kStatStatuses = {"StrengthUp", "DexterityUp",  "ConstitutionUp", "IntelligenceUp",
                                                      "SpeedUp",    "CharismaUp",   "LuckUp"};

// The statuses of the target that pass the test, in its list's order; the walk keeps the list from
// being rebuilt under it.
template <class F> std::vector<Status*> statuses_where(Character* target, F&& test) {
    std::vector<Status*> found;
    const std::vector<Passive*>& list = target->get_passives();
    ++target->passive_iteration;
    for (Passive* p : list)
        if (!p->removed && p->IsA("Status") && test(p)) found.push_back(static_cast<Status*>(p));
    --target->passive_iteration;
    return found;
}

// One purgeable status of the kind, drawn at random, has its count moved toward 0 by up to the
// amount; it goes when the count gets there.
template <bool (*Kind)(const Passive*)>
void partial_purge(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    const std::vector<Status*> candidates =
        statuses_where(target, [](Passive* p) { return Kind(p) && IsPurgeableStatus(p); });
    if (candidates.empty()) return;
    Status* s = candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
    const int64_t reach = std::abs(static_cast<int64_t>(amount));
    if (s->stacks > 0) {
        const int taken = static_cast<int>(std::min<int64_t>(s->stacks, reach));
        s->stacks -= taken;
        if (taken) s->stacks_removed(taken);
    } else if (s->stacks < 0) {
        const int given = static_cast<int>(std::min<int64_t>(-static_cast<int64_t>(s->stacks), reach));
        s->stacks += given;
        if (given) s->stacks_added(given);
    }
    if (s->stacks == 0) s->Remove();
}

// The amount in percent of the maximum, rounded up, healed as any heal without a healer is.
void percent_heal(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    const double share = static_cast<double>(target->max_health) * amount / 100.0;
    const int heal = saturate(static_cast<int64_t>(std::ceil(share)));
    if (heal != 0) target->GainHealth(heal, nullptr, false, false, false, false);
}

namespace {
// A lasting change: the base stat, which every recompute starts from, and the stat as it stands
// now, so it shows before the next recompute; a cat keeps it beyond the battle.
void add_permanent_stat(Character* target, int stat, int by) {
    target->base_stats[stat] = saturate(static_cast<int64_t>(target->base_stats[stat]) + by);
    target->stats[stat] = saturate(static_cast<int64_t>(target->stats[stat]) + by);
    if (target->cat) target->cat->permanent_stats[stat] = saturate(static_cast<int64_t>(target->cat->permanent_stats[stat]) + by);
}
}  // namespace

// One point of a stat drawn at random, the amount's size times, on the character and for good on
// its cat.
void random_permanent_stat(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    const int step = amount < 0 ? -1 : 1;
    for (int64_t i = 0; i < repetitions(std::abs(static_cast<int64_t>(amount))); ++i)
        add_permanent_stat(target, random_index(7, thread_random), step);
}

// The data's "stats" (up to seven numbers) added for good to the seven stats in a shuffled order,
// each change shown over the target unless "show_text" is false.
void random_permanent_stats_distinct(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const RukObject& stats = data.child("stats");
    if (!stats.is_container()) return;
    static constexpr std::array<const char*, 7> kKeys = {"STR", "DEX", "CON", "INT", "SPD", "CHA", "LCK"};
    std::array<int, 7> order = {0, 1, 2, 3, 4, 5, 6};
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<size_t>(random_index(static_cast<int>(i), thread_random))]);
    const bool show = data.child("show_text").get_bool_or(true);
    size_t j = 0;
    for (const RukObject& entry : stats) {
        if (j >= order.size()) break;
        const int stat = order[j++];
        const int by = saturate(static_cast<int64_t>(entry.get_number_or(0.0)));
        add_permanent_stat(target, stat, by);
        if (show && by != 0)
            characters::PopupKey(*target, std::string("COMBAT_POPUP_") + kKeys[static_cast<size_t>(stat)] + (by > 0 ? "_UP" : "_DOWN"),
                                 "text_popup");
    }
}

// Every fight-wide modifier on the battle grid of a class the data names (a list, or one name).
void remove_global_modifiers(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    TacticsGrid* grid = target->grid();
    if (!grid || !grid->entity) return;
    std::vector<std::string> names;
    if (data.is_container()) {
        for (const RukObject& entry : data) names.push_back(entry.get_string_or(""));
    } else {
        names.push_back(data.get_string_or(""));
    }
    std::vector<Passive*> doomed;
    for (Component* comp : grid->entity->components) {
        if (!comp || comp->destroyed || !comp->IsA("GlobalModifier")) continue;
        auto* p = static_cast<Passive*>(comp);
        if (p->removed) continue;
        for (const std::string& n : names)
            if (!n.empty() && p->IsA(n)) {
                doomed.push_back(p);
                break;
            }
    }
    for (Passive* p : doomed) p->Remove();
}

// One stack of a stat status drawn at random each time, as any applier's status lands.
template <int Step> void random_stat(DamageInstance*, Character* target, Character* source, int amount, const RukObject&) {
    for (int i = 0; i < repetitions(amount); ++i)
        apply_status(kStatStatuses[static_cast<size_t>(random_index(7, thread_random))], target, Step, nullptr, source,
                     nullptr, false, true);
}

// Stacks of the statuses of the class the data's "status" names, taken in list order until the
// amount is used up.
void remove_status_stacks(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    // "Bleed" stands for { status Bleed }.
    const RukObject& named = data.type == RukObject::Type::Object ? data.child("status") : data;
    const std::string name = named.get_string_or("");
    if (name.empty() || amount <= 0) return;
    int left = amount;
    for (Status* s : statuses_where(target, [&](Passive* p) { return p->IsA(name) && p->stacks > 0; })) {
        if (left <= 0) break;
        const int taken = std::min(left, s->stacks);
        s->RemoveStacks(taken);
        left -= taken;
    }
}

// Uses given back to the items of the slots, never taken (an amount below 0 mends nothing more).
template <int Slot> void repair(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (!target->cat) return;
    for (int slot = 0; slot <= Equipment::kTrinket; ++slot) {
        if (Slot >= 0 && slot != Slot) continue;
        Equipment& item = target->cat->equipment[slot];
        if (!item.empty()) item.AddDurability(amount, false);
    }
}

// The lowest stat rises and the highest falls by their difference, through the stat statuses, the
// stats read in a shuffled order so that ties go to a random one.
void swap_highest_and_lowest_stat(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    std::array<int, 7> order = {0, 1, 2, 3, 4, 5, 6};
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<size_t>(random_index(static_cast<int>(i), thread_random))]);
    int low = order[0], high = order[0];
    for (int stat : order) {
        if (target->stats[stat] < target->stats[low]) low = stat;
        if (target->stats[stat] > target->stats[high]) high = stat;
    }
    const int difference = saturate(static_cast<int64_t>(target->stats[high]) - target->stats[low]);
    if (difference == 0) return;
    apply_status(kStatStatuses[static_cast<size_t>(low)], target, difference, nullptr, source, nullptr, false, true);
    apply_status(kStatStatuses[static_cast<size_t>(high)], target, -difference, nullptr, source, nullptr, false, true);
}

// A hit that brings the character to the given health: damage, or a heal as a negative amount,
// dealt as a heal of the builder's that never misses and may raise a corpse.
void bring_to(Character* c, int health, Character* builder) {
    if (c->health == health) return;
    DamageInstance d;
    d.type = characters::damage_type::heal;
    d.amount = saturate(static_cast<int64_t>(c->health) - health);
    d.source = builder->grid_object;
    d.cant_miss = true;
    d.can_revive = true;
    if (c->grid_object) d.target_cell = c->grid_object->cell;
    builder->OnConstructDamage(d);
    c->ReceiveDamage(d);
}

// Left with no health to take over, the character dies by the hand of `by`, and a cat takes no
// injury for it.
void die_by_trade(Character* c, Character* by) {
    c->last_damage_source = PooledHandle<TacticsObject>(by->grid_object);
    c->Die(true, nullptr, false);
}

// The target and its applier exchange their health, the applier first; one left with none dies.
void trade_life(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (!source || source == target) return;
    const int mine = std::max(target->health, 0), theirs = std::max(source->health, 0);
    if (mine == theirs) return;
    if (mine > 0)
        bring_to(source, mine, source);
    else
        die_by_trade(source, source);
    if (theirs > 0)
        bring_to(target, theirs, source);
    else
        die_by_trade(target, source);
}

// The target's bleeding, poison and burning act now, a turn's and a round's worth at once; with an
// amount each of the three it lacks lands with it.
void trigger_dot_statuses(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject&) {
    constexpr std::array<const char*, 3> kKinds = {"Bleed", "Poison", "Burn"};
    std::array<bool, 3> present = {false, false, false};
    for (Status* s : statuses_where(target, [&](Passive* p) {
             return p->IsA(kKinds[0]) || p->IsA(kKinds[1]) || p->IsA(kKinds[2]);
         })) {
        for (size_t k = 0; k < kKinds.size(); ++k)
            if (s->IsA(kKinds[k])) present[k] = true;
        s->BeginTurn();
        if (!s->removed) s->EndTurn();
        if (!s->removed) s->EndRound();
    }
    if (amount <= 0) return;
    for (size_t k = 0; k < kKinds.size(); ++k)
        if (!present[k]) apply_status(kKinds[k], target, amount, nullptr, source, damage, false, true);
}

constexpr InstantEffect kStatusHandlerEffects[] = {
    {"PartialCleanse", &partial_purge<&IsDebuffStatus>},
    {"PartialPurge", &partial_purge<&IsBuffStatus>},
    {"PercentHeal", &percent_heal},
    {"RandomPermanentStat", &random_permanent_stat},
    {"RandomPermanentStatsDistinct", &random_permanent_stats_distinct},
    {"RandomStatDown", &random_stat<-1>},
    {"RandomStatUp", &random_stat<1>},
    {"RemoveGlobalModifiers", &remove_global_modifiers},
    {"RemoveStatusStacks", &remove_status_stacks},
    {"RepairAll", &repair<-1>},
    {"RepairTrinket", &repair<Equipment::kTrinket>},
    {"RepairWeapon", &repair<Equipment::kWeapon>},
    {"SwapHighestAndLowestStat", &swap_highest_and_lowest_stat},
    {"TradeLife", &trade_life},
    {"TriggerDOTStatuses", &trigger_dot_statuses},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kStatusHandlerEffects); ++i) {
        if (i > 0 && !(kStatusHandlerEffects[i - 1].name < kStatusHandlerEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kStatusHandlerEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace status_handlers

std::span<const InstantEffect> status_handler_effects() { return status_handlers::kStatusHandlerEffects; }

}  // namespace brennic::passives
