// What the status names without a status class do when they land, where it is built: (damage
// instance, target, source, amount after the redirect step, data; never null here). The names
// whose effect is still to come only run the redirect step (StatusRegistryTest lists them).
#include <algorithm>
#include <cmath>
#include <string>
#include <cstdint>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/Status.h"
#include "game/rules/passives/StatusApply.h"
#include "game/rules/passives/StatusRegistry.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

using characters::character_detail::saturate;


void shield(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    // A reviving heal's shield reaches a dead target too.
    const bool reviving = damage && damage->can_revive && damage->amount < 0;
    target->GainShield(amount, reviving);
}

void divine_shield(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->GainDivineShield(amount, false);
}

void shield_to_applier_by_max_health(DamageInstance*, Character* target, Character* source, int amount,
                                     const RukObject&) {
    if (!source) return;
    const int64_t gained = static_cast<int64_t>(amount) * std::max(0, target->max_health);
    source->GainShield(static_cast<int>(std::clamp<int64_t>(gained, INT32_MIN, INT32_MAX)), false);
}

void apply_passives(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // One passive per element of an object or array; a single value names one passive itself.
    if (data.type == RukObject::Type::Object || data.type == RukObject::Type::Array) {
        for (const RukObject& element : data.children) attach_passive(element.name, target, element, false);
    } else if (data.type != RukObject::Type::Null) {
        attach_passive(data.get_string_or(""), target, data, false);
    }
}

void gain_coins(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->GainCoins(amount);
}

void health_gain(DamageInstance*, Character* target, Character* source, int amount, const RukObject&) {
    target->GainHealth(amount, source, false, false, false, false);
}

void heal_and_overheal_to_shield(DamageInstance*, Character* target, Character* source, int amount, const RukObject&) {
    target->GainHealth(amount, source, false, false, true, false);
}

// Heals up to a level, never down: the amount, or a share of the maximum health written as "50%".
void heal_to(DamageInstance*, Character* target, Character* source, int amount, const RukObject& data) {
    int64_t goal = amount;
    if (data.is_percent()) goal = static_cast<int64_t>(static_cast<double>(target->max_health) * data.get_percent());
    if (target->health < goal) target->GainHealth(static_cast<int>(goal - target->health), source, false, false, false, false);
}

// Rewrites the hit that carries it into a killing blow; a boss only takes a larger blow than the hit's.
void instakill(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (!damage) return;
    if (target->IsBoss()) {
        if (amount <= damage->amount) return;
        damage->crit_multiplier = 1.0;
        damage->amount = amount;
    } else {
        damage->amount = 999;
    }
    damage->piercing = true;
    damage->crit = true;
}

// The seven permanent stat gains: the character's current stat, and a cat's permanent bonus.
template <int Stat> void permanent_stat(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->stats[Stat] = saturate(static_cast<int64_t>(target->stats[Stat]) + amount);
    if (target->cat) {
        int32_t& bonus = target->cat->permanent_stats[Stat];
        bonus = saturate(static_cast<int64_t>(bonus) + amount);
    }
}

// Removes the passives of the owner's list that pass the test, in list order; answers how many.
template <class F> int remove_passives(Character* target, F&& test) {
    int removed = 0;
    target->for_each_passive([&](Passive* p) {
        if (test(p)) {
            p->Remove();
            ++removed;
        }
    });
    return removed;
}

// Purges the target's buffs; each one purged adds the amount to the hit that carries it.
void purge(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    const int count = remove_passives(target, [](Passive* p) { return IsBuffStatus(p) && IsPurgeableStatus(p); });
    if (amount > 0 && count > 0 && damage)
        damage->amount = saturate(static_cast<int64_t>(damage->amount) + static_cast<int64_t>(amount) * count);
}

void purge_all(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    remove_passives(target, [](Passive* p) { return IsPurgeableStatus(p); });
}

// Removes every passive that is, or derives from, the class the data names.
void remove_status(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string name = data.get_string_or("");
    if (name.empty()) return;
    remove_passives(target, [&](Passive* p) { return p->IsA(name); });
}

// Brings a corpse still on the grid back with the amount of health, or a share of its maximum
// written as "50%", rounded up.
void revive(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    if (!target->dead || !target->grid_object || target->grid_object->removed) return;
    int64_t health = amount;
    if (data.is_percent()) health = static_cast<int64_t>(std::ceil(static_cast<double>(target->max_health) * data.get_percent()));
    target->Revive(saturate(health));
}

// Dies as slain by the source; a cat that dies so takes no injury.
void safe_die(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    target->last_damage_source = PooledHandle<TacticsObject>(source ? source->grid_object : nullptr);
    target->Die(true, nullptr, false);
}

void self_mana_gain(DamageInstance*, Character*, Character* source, int amount, const RukObject&) {
    if (source) source->GainMana(amount, true);
}

// The applier stuns itself.
void self_stun(DamageInstance* damage, Character*, Character* source, int amount, const RukObject& data) {
    if (source) apply_status("Stun", source, amount, &data, source, damage, false, true);
}

void set_faction(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const auto faction = static_cast<int16_t>(Faction::StrToFaction(data.get_string_or("")));
    target->faction = target->native_faction = target->base_faction = faction;
    target->inherit_faction = false;
}

// Sets health outright: the amount, or a share of the maximum written as "50%", rounded toward
// zero. Nothing else follows, not even death at 0.
void set_health(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    target->health = data.is_percent() ? static_cast<int32_t>(static_cast<double>(target->max_health) * data.get_percent())
                                       : amount;
}

// In byte order of the names.
constexpr InstantEffect kInstantEffects[] = {
    {"ApplyPassives", &apply_passives},
    {"ApplyShieldToApplierBasedOnMaxHealth", &shield_to_applier_by_max_health},
    {"DivineShield", &divine_shield},
    {"GainCoins", &gain_coins},
    {"HealAndOverhealToShield", &heal_and_overheal_to_shield},
    {"HealTo", &heal_to},
    {"HealthGain", &health_gain},
    {"Instakill", &instakill},
    {"PermanentCharisma", &permanent_stat<5>},
    {"PermanentConstitution", &permanent_stat<2>},
    {"PermanentDexterity", &permanent_stat<1>},
    {"PermanentIntelligence", &permanent_stat<3>},
    {"PermanentLuck", &permanent_stat<6>},
    {"PermanentSpeed", &permanent_stat<4>},
    {"PermanentStrength", &permanent_stat<0>},
    {"Purge", &purge},
    {"PurgeAll", &purge_all},
    {"RemoveStatus", &remove_status},
    {"Revive", &revive},
    {"SafeDie", &safe_die},
    {"SelfManaGain", &self_mana_gain},
    {"SelfStun", &self_stun},
    {"SetFaction", &set_faction},
    {"SetHealth", &set_health},
    {"Shield", &shield},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kInstantEffects); ++i) {
        if (i > 0 && !(kInstantEffects[i - 1].name < kInstantEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kInstantEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each instant effect names a status without a class, once, in byte order");

}  // namespace

std::span<const InstantEffect> instant_effects() { return kInstantEffects; }

}  // namespace brennic::passives
