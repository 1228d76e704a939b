// Instant statuses that set one part of the character they land on: its mana, shields and health,
// its coins, its facing, its faction, the knockback settings of the push under way, its weapon's
// marks and aux value, and its statuses' counts. Each is a row of one table, in byte order of the names.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/battlefield/Faction.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace character_state {

using characters::character_detail::saturate;
using items::Equipment;

// The bit an item's flags carry while it loses no durability.
constexpr int32_t kNoWear = 1 << 11;

// A heal carried by a hit that may raise the dead reaches a corpse too.
bool reviving_heal(const DamageInstance* damage) { return damage && damage->can_revive && damage->amount < 0; }

bool pushes(const DamageInstance* damage) { return damage && damage->knockback != 0; }

// The step the character's animation queue is playing turns it to its own facing unless that is
// cleared; a turn made here must not be undone by it.
void keep_turn(Character* c) {
    if (c->combat_animation_queue) c->combat_animation_queue->current.face_direction = {0, 0};
}

void mana_gain(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->GainMana(amount, true);
}

void empty_mana(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    target->GainMana(saturate(-static_cast<int64_t>(target->mana)), true);
}

void fill_mana(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    target->GainMana(std::max(0, saturate(static_cast<int64_t>(target->max_mana) - target->mana)), true);
}

// The amount only switches it on.
void full_heal(DamageInstance*, Character* target, Character* source, int amount, const RukObject&) {
    if (amount == 0) return;
    target->GainHealth(std::max(0, saturate(static_cast<int64_t>(target->max_health) - target->health)), source, false,
                       false, false, false);
}

// Raised to the amount, never lowered.
void non_stacking_shield(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (amount > target->shield)
        target->GainShield(saturate(static_cast<int64_t>(amount) - target->shield), reviving_heal(damage));
}

void non_stacking_divine_shield(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (amount > target->divine_shield)
        target->GainDivineShield(saturate(static_cast<int64_t>(amount) - target->divine_shield), reviving_heal(damage));
}

// The applier takes the coins; the target loses none.
void coins_to_source(DamageInstance*, Character*, Character* source, int amount, const RukObject&) {
    if (source && amount != 0) source->GainCoins(amount);
}

void cancel_primed_abilities(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    target->CancelPrimed();
}

// The data itself names the faction; every faction number takes it, so later recomputations keep it.
void change_faction(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const auto faction = static_cast<int16_t>(Faction::StrToFaction(data.get_string_or("")));
    target->faction = target->native_faction = target->base_faction = faction;
}

// The target joins the side its converter acts for.
void faction_conversion(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (!source || source == target) return;
    target->faction = target->native_faction = target->base_faction = source->faction;
    target->inherit_faction = false;
}

void clear_starving(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (target->cat) target->cat->flags &= ~cats::cat_flags::kStarving;
}

void make_weapon_unbreakable(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    Equipment& weapon = target->cat->equipment[Equipment::kWeapon];
    if (weapon.empty()) return;
    weapon.flags = (weapon.flags & ~Equipment::kTemporary) | kNoWear;
}

// The weapon's aux value, which its texts show; taking it away stops at 0.
void add_weapon_aux(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (amount == 0 || !target->cat) return;
    Equipment& weapon = target->cat->equipment[Equipment::kWeapon];
    if (weapon.empty()) return;
    weapon.aux = saturate(static_cast<int64_t>(weapon.aux) + amount);
    if (amount < 0 && weapon.aux < 0) weapon.aux = 0;
}

// Scaled by the data's number, truncated toward zero.
void weapon_aux_multiplier(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    Equipment& weapon = target->cat->equipment[Equipment::kWeapon];
    if (weapon.empty()) return;
    const double scaled = static_cast<double>(weapon.aux) * data.get_number();
    weapon.aux = static_cast<int32_t>(std::clamp(scaled, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Turns along the hit's travel, away from where it came from; what cannot be backstabbed has no back
// to show.
void face_away(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    if (!damage || !target->can_be_backstabbed || target->inanimate) return;
    target->Face(damage->direction, false, false);
    keep_turn(target);
}

// Only the two facings turned from the camera are turned towards it.
void face_camera(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (target->facing == iVec2D{1, 0}) target->Face({0, -1}, false, false);
    if (target->facing == iVec2D{0, 1}) target->Face({-1, 0}, false, false);
    keep_turn(target);
}

template <int Turn> void turn(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (target->is_static) return;
    const iVec2D f = target->facing;
    if constexpr (Turn == 0) target->Face({-f.x, -f.y}, false, false);
    if constexpr (Turn == 1) target->Face({-f.y, f.x}, false, false);
    if constexpr (Turn == 2) target->Face({f.y, -f.x}, false, false);
}

// The knockback settings below act on the push the carrying hit makes; a hit that pushes nothing
// leaves them.
void bonus_knockback_damage(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (pushes(damage)) target->knockback.bonus_damage = saturate(static_cast<int64_t>(target->knockback.bonus_damage) + amount);
}

void fast_knockback(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (pushes(damage)) target->knockback.speed = amount;
}

void override_knockback_damage(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (pushes(damage)) target->knockback.damage_override = std::max(target->knockback.damage_override, amount);
}

// An amount of 0 chains the hit's own knockback.
void override_chain_knockback(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (pushes(damage)) target->knockback.chain_knockback = amount != 0 ? amount : damage->knockback;
}

// An amount of 0 chains the damage the push itself deals.
void override_chain_knockback_damage(DamageInstance* damage, Character* target, Character*, int amount,
                                     const RukObject&) {
    if (!pushes(damage)) return;
    const KnockbackState& k = target->knockback;
    target->knockback.chain_damage_override =
        amount != 0 ? amount : saturate(static_cast<int64_t>(k.damage_override == -1 ? 1 : k.damage_override) + k.bonus_damage);
}

// Every status of the class the data names (or of a class derived from it) loses one stack,
// whatever the amount.
void tick_down_status(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string name = data.get_string_or("");
    if (name.empty()) return;
    // Every passive not yet removed counts, enabled or not; the walk keeps the list from being
    // rebuilt under it while stacks run out.
    const std::vector<Passive*>& list = target->get_passives();
    ++target->passive_iteration;
    for (size_t i = 0; i < list.size(); ++i) {
        Passive* p = list[i];
        if (!p->removed && p->IsA("Status") && p->IsA(name)) static_cast<Status*>(p)->RemoveStacks(1);
    }
    --target->passive_iteration;
}

constexpr InstantEffect kCharacterStateEffects[] = {
    {"AddWeaponAux", &add_weapon_aux},
    {"BonusKnockbackDamage", &bonus_knockback_damage},
    {"BurgleCoin", &coins_to_source},
    {"CancelPrimedAbilities", &cancel_primed_abilities},
    {"ChangeFaction", &change_faction},
    {"ClearStarving", &clear_starving},
    {"CoinSteal", &coins_to_source},
    {"EmptyMana", &empty_mana},
    {"FaceAway", &face_away},
    {"FaceCamera", &face_camera},
    {"FactionConversion", &faction_conversion},
    {"FastKnockback", &fast_knockback},
    {"FillMana", &fill_mana},
    {"FullHeal", &full_heal},
    {"MakeWeaponUnbreakable", &make_weapon_unbreakable},
    {"ManaGain", &mana_gain},
    {"NonStackingDivineShield", &non_stacking_divine_shield},
    {"NonStackingShield", &non_stacking_shield},
    {"OverrideChainKnockback", &override_chain_knockback},
    {"OverrideChainKnockbackDamage", &override_chain_knockback_damage},
    {"OverrideKnockbackDamage", &override_knockback_damage},
    {"TickDownStatus", &tick_down_status},
    {"TurnAround", &turn<0>},
    {"TurnLeft", &turn<1>},
    {"TurnRight", &turn<2>},
    {"WeaponAuxMultiplier", &weapon_aux_multiplier},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kCharacterStateEffects); ++i) {
        if (i > 0 && !(kCharacterStateEffects[i - 1].name < kCharacterStateEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kCharacterStateEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace character_state

std::span<const InstantEffect> character_state_effects() { return character_state::kCharacterStateEffects; }

}  // namespace brennic::passives
