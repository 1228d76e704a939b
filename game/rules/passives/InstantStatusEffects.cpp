// What the status names without a status class do when they land, where it is built: (damage
// instance, target, source, amount after the redirect step, data; never null here). The names
// whose effect is still to come only run the redirect step (StatusRegistryTest lists them).
#include <algorithm>
#include <cstdint>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/StatusApply.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {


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
    {"Shield", &shield},
};

}  // namespace

std::span<const InstantEffect> instant_effects() { return kInstantEffects; }

}  // namespace brennic::passives
