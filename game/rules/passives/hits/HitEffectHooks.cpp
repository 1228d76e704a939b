/*
 * Turns the effects a hit carries into changes of the hit itself, of the ground, or of the
 * characters involved. Most hooks edit the DamageInstance they are handed; they share its amount,
 * direction, flags and effect list, so a hook sees what earlier ones left and their order shows in
 * the result. The report hooks work from a finished DamageReport and pay out health, mana, shield
 * or statuses from what it says was lost, overhealed or critical. The helpers in hit_effect_hooks
 * hold the shared rules: clamping to 32 bits, the backstab test and the chance roll of a listed
 * status. A speculative call is a prediction, for which several hooks skip their draw or settle on
 * a fixed value.
 */
#include "game/rules/passives/hits/HitEffectHooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusEntryLists.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace hit_effect_hooks {

using battlefield::Element;
using battlefield::TacticsObject;

// Callers widen to 64 bits before they add or multiply, so the exact result reaches this clamp
// instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Whether the hit's source counts the target as an ally (or an enemy): its character, else its
// tile; nullopt-like -1 when the source is neither.
int source_counts_as(const DamageInstance& d, Character* target, bool ally) {
    if (Character* s = d.GetSourceCharacter()) return ally ? s->IsAlly(target, false) : s->IsEnemy(target, false);
    if (d.source && d.source->tile) return ally ? d.source->tile->IsAllyOf(target, false) : d.source->tile->IsEnemyOf(target, false);
    // Callers compare with 1, or test for a negative, so an unknown side is never taken for an
    // ally or an enemy.
    return -1;
}

// The statuses of the data that pass their own roll, one by one, read by the hit's ability.
template <class F>
void each_landing_entry(const RukObject* data, const DamageInstance* hit, Character* source, Character* target, F&& fn) {
    // Without data there is nothing to roll, so no random number is drawn.
    if (!data) return;
    const EntryEvaluators by = entry_evaluators(hit, nullptr);
    for (const RukObject& entry : *data) {
        const DamageInstance::StatusApplication e = decode_entry(entry, by);
        const double luck = DamageInstance::StatusApplication::ChanceLuck(e, source, target);
        // A low roll lands the status, hence the negated luck. Each entry draws for itself: one
        // failing does not stop the next. With a chance of 0.3, a roll of 0.2 lands and 0.3 does
        // not.
        if (random_luck_roll(-luck, thread_random) < e.chance) fn(e);
    }
}

// The health a report says its receiver lost.
int32_t health_lost(const DamageReport& r) { return std::max(r.health_damage, 0); }

// Accepts a null character, which lets the remote leeches pass on the result of spawner_of
// unchecked.
void heal(Character* who, int64_t value) {
    if (who && value != 0) who->GainHealth(saturate(value), nullptr, false, false, false, false);
}

// The character that spawned the dealer, when it is still there and not the dealer itself.
Character* spawner_of(Character* dealer) {
    if (!dealer) return nullptr;
    Character* s = dealer->spawner.get();
    // A dealer recorded as its own spawner counts as having none, so a remote leech does not turn
    // into an ordinary one.
    return s == dealer ? nullptr : s;
}

// The data is the element's name itself, not a list. A missing name reads as "none", and a name
// that resolves to Element::none adds nothing either.
void add_element_named(DamageInstance& d, const RukObject* data) {
    if (!data) return;
    const std::string name = data->get_string_or("none");
    if (name == "none") return;
    const Element e = battlefield::str_to_element(name);
    if (e != Element::none) d.AddElement(e);
}

// Removed entries are renamed, not erased, so the effect list keeps its size and positions while
// the hit's effects are being walked. Entries already removed are passed over, and statuses whose
// flags contain 0x20 are spared whatever `pick` says.
void tombstone_where(DamageInstance& d, bool (*pick)(const DamageInstance::StatusApplication&)) {
    for (DamageInstance::StatusApplication& e : d.effects)
        if (!e.removed() && pick(e) && !(get_status_flags(e.name) & 0x20u)) e.name = characters::kStatusTombstone;
}

// The backstab test of the backstab effects: a hit that may backstab, along its direction
// (reversed for "flip"), from the target's blind side at the hit cell.
bool backstab(const DamageInstance& d, const Character* target) {
    // Both the mode and the can_backstab flag must allow it. FlatBackstabDamage clears that flag,
    // so backstab effects that come after it on the same hit find no backstab here.
    if (!target || d.backstab_mode == characters::BackstabMode::none || !d.can_backstab) return false;
    iVec2D dir = d.direction;
    if (d.backstab_mode == characters::BackstabMode::flip) dir = {-dir.x, -dir.y};
    return target->IsBackstab(dir, d.target_cell);
}

// Wipes the whole instance, not just its damage: source, ability, effects, elements and knockback
// all return to their defaults, and what earlier hooks set is lost.
void empty_hit(DamageInstance& d) {
    d = DamageInstance{};
    d.type = characters::damage_type::none;
    d.amount = 0;
}

}  // namespace hit_effect_hooks

namespace h = hit_effect_hooks;

// --- Flags and numbers ----------------------------------------------------------------------

void Piercing::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) { d.piercing = true; }
void NonLethal::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) { d.non_lethal = true; }
// Adds to the push the hit already has, whereas SetKnockback replaces it, so order counts:
// Knockback 2 then SetKnockback 1 leaves 1, the other way round leaves 3.
void Knockback::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject*, bool) {
    d.knockback = h::saturate(int64_t{d.knockback} + stacks);
}
void SetKnockback::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject*, bool) {
    d.knockback = stacks;
}
void RemoveKnockback::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) {
    d.knockback = 0;
}

// The push follows the way the target faces, turned as the data's word says. Facing (1, 0) gives
// (0, 1) for the ccw words, (0, -1) for the cw words and (-1, 0) for "flip"; a missing or unknown
// word keeps the facing itself. Only the direction changes, not the strength of the push.
void KnockbackDirectionIsFacingDirection::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int,
                                                                    const RukObject* data, bool) {
    if (!target) return;
    const int fx = target->facing.x, fy = target->facing.y;
    const std::string turn = data ? data->get_string_or("none") : std::string("none");
    if (turn == "rotate_ccw" || turn == "rotate_left")
        d.direction = {-fy, fx};
    else if (turn == "rotate_cw" || turn == "rotate_right")
        d.direction = {fy, -fx};
    else if (turn == "flip")
        d.direction = {-fx, -fy};
    else
        d.direction = {fx, fy};
}

void RandomKnockbackDirection::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject*,
                                                         bool speculative) {
    // The order matters: the four straight directions come first, so that 4 stacks draw among
    // those alone and 8 stacks among all. A draw of 0.6 with 4 stacks gives index 2, which is (0,
    // 1).
    static constexpr iVec2D kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    // Any other stack count leaves the direction as it was, and so does a prediction, which draws
    // nothing.
    if (speculative || (stacks != 4 && stacks != 8)) return;
    d.direction = kDirections[static_cast<int>(random_unit(thread_random) * stacks)];
}

void RandomKnockback::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject* data,
                                                bool speculative) {
    if (!data) return;
    // Both bounds are required: a missing one is reported and counts as 0.
    const int max = data->child("max").get_int();
    const int min = data->child("min").get_int();
    // A prediction shows the strongest push and uses up no random number.
    if (speculative) {
        d.knockback = max;
        return;
    }
    Character* source = d.GetSourceCharacter();
    const double r = random_luck_roll(source ? source->luck_bonus : 0.0, thread_random);
    // The added 1 makes `max` itself reachable after truncation. With min 1 and max 3, a roll of
    // 0.5 gives 1 + 1 = 2 and a roll of 0.9 gives 1 + 2 = 3.
    d.knockback = h::saturate(int64_t{min} + static_cast<int64_t>(r * (int64_t{max} + 1 - min)));
}

// Adds the stacks to the amount and applies the backstab multiplier at once, which is why the flag
// for the ordinary rule is cleared at the end. A hit that fails one of the tests returns early
// with amount and flag untouched, so the ordinary rule can still judge it.
void FlatBackstabDamage::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks,
                                                   const RukObject*, bool) {
    if (!target || d.backstab_mode == characters::BackstabMode::none || !target->can_be_backstabbed) return;
    // Only a hit on the back (or on any side of one struck from every side) counts: the flank and
    // front rules of an ordinary backstab do not widen this one.
    iVec2D dir = target->grid_object ? target->grid_object->direction_for_cell(d.direction, target->grid_object->cell, d.target_cell)
                                     : d.direction;
    if (d.backstab_mode == characters::BackstabMode::flip) dir = {-dir.x, -dir.y};
    // A blow travelling the same way the target faces comes from behind.
    if (!(dir == target->facing) && !target->backstab_all_sides) return;
    Character* source = d.GetSourceCharacter();
    const int64_t grown = int64_t{d.amount} + stacks;
    // The 0.25 taken off cancels the fraction in the 1.25 used when there is no source character,
    // leaving 1 plus the target's vulnerability. Amount 6 with 2 stacks and a vulnerability of 0.5
    // gives 8 * 1.5 = 12.
    const double m = (source ? source->backstab_bonus : 1.25) + target->backstab_vulnerability - 0.25;
    // The magnitude is rounded and the sign put back afterwards, so a negative amount grows in
    // size just as a positive one does.
    const double scaled = round_up(std::abs(static_cast<double>(grown)) * m);
    const int64_t sign = grown > 0 ? 1 : grown < 0 ? -1 : 0;
    // The source's flat bonus is added after the multiplier and is not scaled by it. The bound of
    // 4e9 keeps the conversion to an integer defined, and saturate then brings the sum into 32
    // bits.
    d.amount = h::saturate((source ? source->backstab_bonus_add : 0) + sign * static_cast<int64_t>(std::min(scaled, 4e9)));
    // The ordinary backstab rule must not raise this hit again.
    d.can_backstab = false;
}

void BackstabsPierce::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int, const RukObject*, bool) {
    if (h::backstab(d, target)) d.piercing = true;
}

void BackstabsBleed::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject*,
                                               bool) {
    // A Bleed the hit already carries is kept as it is; the stacks are not added to it.
    if (h::backstab(d, target) && !d.HasEffect("Bleed")) d.AddEffect("Bleed", stacks, 1.0, false);
}

void BackstabsPoison::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject*,
                                                bool) {
    if (!h::backstab(d, target)) return;
    // Piercing does not depend on the Poison check below: a hit that already carries Poison still
    // pierces.
    d.piercing = true;
    if (!d.HasEffect("Poison")) d.AddEffect("Poison", stacks, 1.0, false);
}

// Replaces the amount with the target's own last damage times the stacks: 7 dealt and 2 stacks
// make 14. A target that has dealt none leaves the hit's amount alone.
void RebukeDamage::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject*, bool) {
    if (target && target->last_damage_dealt > 0) d.amount = h::saturate(int64_t{target->last_damage_dealt} * stacks);
}

void BonusDamage::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject*, bool) {
    d.amount = h::saturate(int64_t{d.amount} + stacks);
}

void BonusCritChance::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject*, bool) {
    // Joins the two chances as independent ones instead of adding them, so bonuses of up to 100
    // stacks never push the result past 1. A chance of 0.5 with 20 stacks becomes 1 - 0.8 * 0.5 =
    // 0.6.
    d.crit_chance = 1.0 - (1.0 - stacks * 0.01) * (1.0 - d.crit_chance);
}

void CapDamage::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject*, bool) {
    // Only ever lowers the amount; a heal, being negative, passes a positive cap unchanged.
    d.amount = std::min(d.amount, stacks);
}

void OverrideDamage::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject*, bool) {
    d.amount = stacks;
    // The flag is cleared along with the old amount, so it does not carry over to the new one.
    d.no_spell_damage_bonus = false;
}

void RandomBonusDamage::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject*, bool) {
    // Drawn in predictions too, as in a real hit.
    d.amount = h::saturate(int64_t{d.amount} + static_cast<int64_t>(stacks * random_unit(thread_random)));
}

// The effect's stacks are the largest damage the cannon can deal; the hit's own damage is replaced.
void RNGCannonRandomDamage::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks,
                                                      const RukObject*, bool speculative) {
    // A prediction shows a fixed 20 whatever the stacks are, and draws nothing.
    if (speculative) {
        d.amount = 20;
        return;
    }
    Character* source = d.GetSourceCharacter();
    double luck = 0.0;
    // A character shooting itself gets no luck either way; otherwise the target's luck works
    // against the source's.
    if (source != target) luck = (source ? source->luck_bonus : 0.0) - (target ? target->luck_bonus : 0.0);
    const double e = random_luck_roll(luck, thread_random);
    const double a = stacks;
    // The top tenth of the rolls runs from 30% to 100% of the stacks, the rest from 0 to 30%, so
    // the two ranges meet at 0.9. With 100 stacks, a roll of 0.5 deals 16 and a roll of 0.95 about
    // 65.
    if (e >= 0.9) {
        const double t = (e - 0.9) * 10.000000000000002;
        d.amount = h::saturate(static_cast<int64_t>(a * 0.3 * (1.0 - t) + a * t));
    } else {
        d.amount = h::saturate(static_cast<int64_t>(a * e * 0.3333333333333333));
    }
}

void HealPercentMaxHP::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject*,
                                                 bool) {
    if (!target) return;
    // A negative amount is a heal. The stacks are percent: 50 of them on a maximum of 30 health
    // give -15, replacing the hit's own amount.
    d.amount = h::saturate(-static_cast<int64_t>(round_up(stacks * 0.01 * target->max_health)));
}

void DamageBasedOnMissingHealth::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks,
                                                           const RukObject*, bool) {
    if (!target) return;
    double share = static_cast<double>(target->health) / static_cast<double>(target->max_health);
    // Zero health over a zero maximum is not a number and counts as full health, which gives no
    // damage; health above the maximum is clamped to the same result. At 10 of 40 health, 20
    // stacks deal 20 * 0.75 = 15.
    share = std::isnan(share) ? 1.0 : std::clamp(share, 0.0, 1.0);
    d.amount = h::saturate(static_cast<int64_t>(stacks * (1.0 - share)));
}

void BonusDamageBasedOnMana::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks,
                                                       const RukObject*, bool) {
    // Targets whose mana does not matter give no bonus, and mana below zero counts as none.
    if (!target || !target->mana_matters) return;
    d.amount = h::saturate(int64_t{d.amount} + int64_t{stacks} * std::max(target->mana, 0));
}

void BonusDamageBasedOnDistance::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks,
                                                           const RukObject*, bool) {
    if (!d.source) return;
    // Measured from all the cells the source occupies, whereas DistanceBonusDamage measures from a
    // single origin cell.
    const int64_t distance = battlefield::min_cell_distance(d.source->occupied_tiles(), d.target_cell);
    const int64_t sum = int64_t{d.amount} + int64_t{stacks} * distance;
    d.amount = sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()
                   ? std::numeric_limits<int32_t>::min()
                   : static_cast<int32_t>(sum);
}

void DistanceBonusDamage::OnAppliedToDamageInstance(DamageInstance& d, Character*, int stacks, const RukObject* data,
                                                    bool) {
    if (!d.source) return;
    // An ability's cast origin goes before the source's present cell, so the bonus still counts
    // from there if the source stands elsewhere by now.
    const iVec2D origin = d.ability ? d.ability->cast_origin : d.source->cell;
    const int min_range = data ? data->child("min_range").get_int_or(0) : 0;
    const int distance =
        std::max(0, std::abs(d.target_cell.x - origin.x) + std::abs(d.target_cell.y - origin.y) - min_range);
    // Steps beyond min_range count, and more than 100 of them give no bonus at all. Five steps
    // with a min_range of 2 and 3 stacks give 9.
    const int64_t bonus = distance > 100 ? 0 : int64_t{distance} * stacks;
    // The bonus strengthens the hit in its own direction: with a bonus of 9, damage of 4 becomes
    // 13 and a heal of -4 becomes -13.
    d.amount = h::saturate(d.amount >= 0 ? int64_t{d.amount} + bonus : int64_t{d.amount} - bonus);
}

void ShadowCrit::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int, const RukObject*, bool) {
    // A certain crit stays certain: BonusCritChance applied afterwards still yields 1.
    if (target && target->get_standing_tile_elements().has(Element::shadow)) d.crit_chance = 1.0;
}

void ContextualHeal::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject*,
                                               bool) {
    // Enemies, neutrals and hits whose source has no side keep the hit as it was.
    if (h::source_counts_as(d, target, true) != 1) return;
    d.type = characters::damage_type::spell;
    d.crit_chance = 0.0;
    // The absolute value makes positive stacks heal whatever the sign was before: 5 or -5 with 2
    // stacks becomes -10.
    d.amount = h::saturate(-int64_t{stacks} * std::abs(int64_t{d.amount}));
}

void DamageOrHealConditionally::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int,
                                                          const RukObject*, bool) {
    const int ally = h::source_counts_as(d, target, true);
    if (ally < 0) return;
    if (ally == 1) d.amount = h::saturate(-std::abs(int64_t{d.amount}));
    // A target that is neither ally nor enemy keeps the sign it came with. This test comes last,
    // so it decides if both hold.
    if (h::source_counts_as(d, target, false) == 1) d.amount = h::saturate(std::abs(int64_t{d.amount}));
}

// --- Elements and effects -------------------------------------------------------------------

void AddElement::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject* data, bool) {
    h::add_element_named(d, data);
}

void AddElementOnConnect::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int, const RukObject* data,
                                                    bool) {
    if (target) h::add_element_named(d, data);
}

void ClearNegativeEffects::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) {
    d.NegateHarmful();
}

void IgnoreBuffs::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) {
    h::tombstone_where(d, &DamageInstance::StatusApplication::is_buff);
}

void IgnoreDebuffs::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) {
    h::tombstone_where(d, &DamageInstance::StatusApplication::is_debuff);
}

void IgnoreSelf::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int, const RukObject*, bool) {
    // The source is checked first so that a hit without one does not match a target without a grid
    // object.
    if (target && d.source && d.source == target->grid_object) h::empty_hit(d);
}

void IgnoreDamage::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) {
    h::empty_hit(d);
}

void XIsTargetHealth::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int, const RukObject* data,
                                                bool) {
    abilities::Ability* ability = d.ability;
    if (!ability || !data || names_only_itself(*data, "XIsTargetHealth")) return;
    const int32_t before = ability->x_value;
    // X stands for the target's health only while the entries are decoded, so an entry with X
    // stacks on a target of 12 health gets 12; without a target X is 0. The old value must be put
    // back afterwards, because the ability is shared and its later readers expect their own X.
    ability->x_value = target ? target->health : 0;
    const auto int_eval = ability->eval_lambda();
    const auto double_eval = ability->deval_lambda();
    for (const RukObject& entry : *data) d.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, int_eval, double_eval));
    ability->x_value = before;
}

void MergeDamageInstance::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject* data,
                                                    bool speculative) {
    // A prediction leaves out everything the merged data would have brought.
    if (speculative || !data) return;
    Character* c = d.GetSourceCharacter();
    DamageInstance::IntEval int_eval;
    DamageInstance::DoubleEval double_eval;
    // At level 0: the merged data belongs to no ability or item whose level it could scale with.
    if (c) {
        int_eval = [c](const RukObject& v, int def, bool quiet) { return c->deval_int(v, def, 0, 0, 0, 0, quiet); };
        double_eval = [c](const RukObject& v, double def, bool quiet) { return c->deval(v, def, 0, 0, 0, 0, quiet); };
    }
    DamageInstance extra;
    extra.Decode(*data, d.source, int_eval, double_eval);
    d.Merge(extra);
}

void FlatLeech::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) {
    // Only marks the hit; the healing itself is done by the report hooks, from the health really
    // lost.
    d.extra_flag_g = true;
}

// --- Ground ---------------------------------------------------------------------------------

void SpawnFlames::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject*) {
    auto* grid = d.source ? d.source->FindSceneComponent<battlefield::TacticsGrid>() : nullptr;
    if (!grid) return;
    // Every layer at the cell is visited, and each tile found gets both elements in one call.
    for (battlefield::TacticsTile* t : grid->tiles_at(cell, battlefield::TacticsLayer::Any))
        if (t) t->ApplyElements(battlefield::ElementList(Element::fire, Element::napalm));
}

// --- Reports --------------------------------------------------------------------------------

void Leech::OnDamageReport(Character* dealer, Character*, const DamageReport& r, int stacks, const RukObject*) {
    // Heals per point of health lost: 3 lost with 2 stacks heal 6. A report without lost health
    // heals nobody.
    if (h::health_lost(r) > 0) h::heal(dealer, int64_t{stacks} * h::health_lost(r));
}

void LeechPercent::OnDamageReport(Character* dealer, Character*, const DamageReport& r, int stacks, const RukObject*) {
    // The stacks are percent here: 50 of them on 10 lost health heal 5.
    if (h::health_lost(r) > 0)
        h::heal(dealer, static_cast<int64_t>(round_up(stacks * static_cast<double>(h::health_lost(r)) * 0.01)));
}

void FlatLeechIfDamaged::OnDamageReport(Character* dealer, Character*, const DamageReport& r, int stacks,
                                        const RukObject*) {
    // The heal is the stacks alone, however much health was lost.
    if (h::health_lost(r) > 0) h::heal(dealer, stacks);
}

void ManaLeech::OnDamageReport(Character* dealer, Character*, const DamageReport& r, int stacks, const RukObject*) {
    if (dealer && h::health_lost(r) > 0) dealer->GainMana(h::saturate(int64_t{stacks} * h::health_lost(r)), true);
}

void RemoteLeech::OnDamageReport(Character* dealer, Character*, const DamageReport& r, int stacks, const RukObject*) {
    // Goes to the character that spawned the dealer, and to nobody when there is none.
    if (h::health_lost(r) > 0) h::heal(h::spawner_of(dealer), int64_t{stacks} * h::health_lost(r));
}

void RemoteFlatLeech::OnDamageReport(Character* dealer, Character*, const DamageReport& r, int stacks,
                                     const RukObject*) {
    if (h::health_lost(r) > 0) h::heal(h::spawner_of(dealer), stacks);
}

void OverHealToShield::OnDamageReport(Character*, Character* receiver, const DamageReport& r, int stacks,
                                      const RukObject*) {
    if (receiver && r.overheal > 0) receiver->GainShield(h::saturate(int64_t{stacks} * r.overheal), false);
}

void OverHealToStatuses::OnDamageReport(Character* dealer, Character* receiver, const DamageReport& r, int,
                                        const RukObject* data) {
    if (!receiver || !data || r.overheal < 1) return;
    // The overflow scales every entry; a scale of 0 must not wipe the entries out, so it counts as 1.
    int64_t m = int64_t{data->child("stack_scale").get_int_or(1)} * r.overheal;
    if (m == 0) m = 1;
    // Scale times overheal, applied to each entry's own stacks: scale 2, overheal 3 and an entry
    // of 2 stacks land 12.
    const int32_t multiplier = h::saturate(m);
    const EntryEvaluators by = entry_evaluators(r.damage, nullptr);
    for (const RukObject& entry : *data) {
        // The scale sits in the same list as the statuses and must not be applied as one.
        if (entry.name == "stack_scale") continue;
        const DamageInstance::StatusApplication e = decode_entry(entry, by);
        const double luck = DamageInstance::StatusApplication::ChanceLuck(e, dealer, receiver);
        if (!(random_luck_roll(-luck, thread_random) < e.chance)) continue;
        // Each status gets a fresh copy, so whatever apply_status changes in it reaches neither
        // the report nor the next entry.
        DamageInstance copy = r.damage ? *r.damage : DamageInstance{};
        apply_status(e.name, receiver, h::saturate(int64_t{multiplier} * e.stacks), e.data, dealer, &copy, false, true);
    }
}

void ApplyStatusIfCrit::OnDamageReport(Character* dealer, Character* receiver, const DamageReport& r, int,
                                       const RukObject* data) {
    // Checked before anything is rolled, so a hit that did not crit uses up no random numbers.
    if (!r.crit || !receiver) return;
    h::each_landing_entry(data, r.damage, dealer, receiver, [&](const DamageInstance::StatusApplication& e) {
        DamageInstance copy = r.damage ? *r.damage : DamageInstance{};
        apply_status(e.name, receiver, e.stacks, e.data, dealer, &copy, false, true);
    });
}

void ApplyToSourceOnKill::OnKilledCharacter(DamageInstance& d, Character* killed, int, const RukObject* data,
                                            bool speculative) {
    Character* source = d.GetSourceCharacter();
    if (speculative || !source) return;
    // The killer is both source and receiver, for the luck of the roll as well as for the status.
    // The hit itself is handed on, not a copy as in ApplyStatusIfCrit, so changes apply_status
    // makes to it stay.
    h::each_landing_entry(data, &d, source, source, [&](const DamageInstance::StatusApplication& e) {
        apply_status(e.name, source, e.stacks, e.data, source, &d, false, true);
    });
    (void)killed;
}

}  // namespace brennic::passives
