/*
 * Turns battle events and the state of the scene into changes to the ability that granted each
 * passive. Event handlers such as the damage, kill, mana and cast callbacks either reload that
 * ability at once or update a small counter or flag; late_update handlers recompute such state by
 * scanning characters, statuses or equipment. The stored state reaches the ability by two roads:
 * ModifyDerivedStats writes the number X, and OnRefreshAbility edits costs, the cant_cast flag or
 * damage while the ability is being refreshed. Because a refresh is where those edits land,
 * passives whose state alters other cached data bump the owner's refresh counter.
 */
#include "game/rules/passives/abilities/AbilityBoundPassives.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {

// An index past the end yields the shared null object, so callers can test the type or take a
// fallback without checking the length first.
const RukObject& nth(const RukObject& v, size_t i) { return i < v.children.size() ? v.children[i] : RukObject::shared_null; }

// Losses absorbed by either kind of shield count as damage; a report with only healing, or with
// nothing lost, does not.
bool did_damage(const DamageReport& r) { return r.health_damage > 0 || r.shield_damage > 0 || r.divine_shield_damage > 0; }

bool is_a_cat(const Character* c) { return c && c->has_cat_data && c->cat; }

// Whether any passive or status on the character is of the named class or derives from it.
bool has_passive_named(const Character* c, const std::string& name) {
    if (!c || !c->entity) return false;
    for (Component* comp : c->entity->components) {
        // The IsA("Passive") test has to come before the cast below, since the entity's list holds
        // components of other kinds as well.
        if (!comp || comp->destroyed || !comp->IsA("Passive")) continue;
        // A passive can be marked removed while it still sits in the component list; it must not
        // count as present.
        if (static_cast<Passive*>(comp)->removed) continue;
        if (comp->IsA(name)) return true;
    }
    return false;
}

// Every live character of the scene, in the scene's order.
template <class F> void for_each_character(Scene* scene, F&& fn) {
    if (!scene) return;
    ComponentTypeList* list = scene->type_list(Character::kTypeId);
    if (!list) return;
    // Held for the walk, so that a character joining meanwhile leaves this snapshot alone.
    ++list->refcount;
    ComponentListRef<Character> characters(list);
    // The destroyed flag is read just before each call, so a character destroyed by an earlier
    // callback in the same walk is skipped.
    for (uint32_t i = 0; i < characters.size(); ++i)
        if (!characters[i]->destroyed) fn(characters[i]);
}

// A threshold from the data: a number as it stands, "N%" of the owner's maximum health now.
int32_t health_threshold(const RukObject& v, const Character* owner) {
    // The product is cut down, not rounded: 30% of a maximum of 45 is 13.5 and gives 13. Without
    // an owner the result is 0.
    if (v.is_percent()) return static_cast<int32_t>(v.get_percent() * (owner ? owner->max_health : 0));
    if (v.type == RukObject::Type::Number) return v.get_int();
    return 0;
}

// Sets cant_cast on the granting ability when the condition fails; both ways also clears it.
template <class P> void enable_when(P& p, Ability* a, bool castable, bool both_ways) {
    if (!p.granted(a)) return;
    // The one-way form only ever sets the flag, so several conditions on one ability add up and a
    // veto by another passive survives. The two-way form also clears a veto set earlier in the
    // same refresh, so there the order of the passives matters.
    if (!castable) a->cost_info.cant_cast = true;
    else if (both_ways) a->cost_info.cant_cast = false;
}

}  // namespace

void reload_ability(Ability* ability) {
    if (ability) ability->Reload();
}

void set_passive_x(Ability* ability, int32_t x) {
    if (ability) ability->x_set_by_passive = x;
}

// --- Reloading.

void ReloadOnAnyDamage::OnReceivedDamageReport(const DamageReport& report) {
    // Damage the owner takes while it is casting the granting ability does not reload that same
    // ability.
    if (did_damage(report) && owner && owner->casting != granting_ability) reload();
}

void ReloadOnBackstab::OnDealtDamageReport(Character*, const DamageReport& report) {
    if (did_damage(report) && report.backstab) reload();
}

void ReloadOnKillEnemy::OnKill(Character* victim) {
    if (owner && victim && owner->IsEnemy(victim, false)) reload();
}

void ReloadOnKillUnitWithStatus::OnKill(Character* victim) {
    // The victim's passives are read during the kill callback, so a status already removed by then
    // does not count.
    if (has_passive_named(victim, data->child("status").get_string_or(""))) reload();
}

void ReloadOnKillTagged::OnKillAny(Character* victim) {
    const RukObject& key = data->child("tag");
    const std::string tag = key.type == RukObject::Type::String ? key.get_string() : std::string();
    if (victim && victim->has_tag(tag)) reload();
}

void ReloadOnAllyDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (owner && dead && owner->IsAlly(dead, false)) reload();
}

void ReloadOnAllyCatDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (owner && dead && is_a_cat(owner) && owner->IsAlly(dead, false)) reload();
}

void ReloadOnGainCoins::OnGainCoins(int amount) {
    if (amount != 0) reload();
}

void ReloadOnGainDivineShield::OnGainDivineShield(int& amount) {
    if (amount > 0) reload();
}

void ReloadOnSpendMana::OnSpendMana(Ability*, int& cost) {
    if (cost > 0) reload();
}

void ReloadOnUseAbilityWithManaCost::OnSpendMana(Ability*, int& cost) {
    const RukObject& mana = data->child("mana");
    // The cost must match exactly: with "mana" at 3, spending 3 reloads and spending 4 does not. A
    // value that is not a number stands for 1.
    if (cost == (mana.type == RukObject::Type::Number ? mana.get_int() : 1)) reload();
}

void ReloadOnTotalDamageReceived::OnReceivedDamageReport(const DamageReport& report) {
    // Each part is added only when positive, so a negative entry in the report cannot lower the
    // running total.
    for (int32_t lost : {report.health_damage, report.shield_damage, report.divine_shield_damage})
        if (lost > 0) total += lost;
    // The surplus is dropped, not carried over: with 10 stacks, losses of 4, 3 and 5 reach 12,
    // reload once and start again from 0. Without a granting ability the total simply keeps
    // growing.
    if (total >= stacks && granting_ability) {
        reload();
        total = 0;
    }
}

void ReloadOnElementalDamageReceived::start() {
    const RukObject& v = data->child("elements");
    // Only the first entry of a list is used, while a plain value is taken as it is, so at most
    // one element is ever watched.
    const RukObject& first = v.type == RukObject::Type::Array || v.type == RukObject::Type::Object ? nth(v, 0) : v;
    const std::string name = first.get_string_or("");
    if (!name.empty()) elements.add(battlefield::passive_element(name, type_name()));
}

void ReloadOnElementalDamageReceived::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Speculative damage is ignored, so a hit that is only being worked out reloads nothing. The
    // test looks at the elements of the incoming damage, not at how much was lost.
    if (!speculative && damage.elements.shares(elements)) reload();
}

// --- X.

void XIsMultipliedPercentHealth::OnInit() {
    // A single number makes both ends equal and so X constant. Otherwise the first two entries are
    // the ends, with 0 and 1 standing in for entries that are not numbers.
    if (data->type == RukObject::Type::Number) {
        low = high = data->get_int();
    } else {
        const RukObject& a = nth(*data, 0);
        const RukObject& b = nth(*data, 1);
        low = a.type == RukObject::Type::Number ? a.get_int() : 0;
        high = b.type == RukObject::Type::Number ? b.get_int() : 1;
    }
}

// Runs in a straight line from low at no health to high at full health. With low 0, high 10 and 13
// of 40 health, the share is 0.325, the raw value 3.25 and X is 3. Without an owner, or with no
// maximum health, the share is 0 and X is low.
int32_t XIsMultipliedPercentHealth::current() const {
    const double h = owner && owner->max_health > 0 ? static_cast<double>(owner->health) / owner->max_health : 0.0;
    const double x = std::round((1.0 - h) * low + h * high);
    // Health above the maximum or below zero would run past the ends, so the result is held
    // between them. The bounds are sorted first because low may be the larger one, and std::clamp
    // has undefined behaviour when its lower bound exceeds its upper.
    return static_cast<int32_t>(std::clamp(x, static_cast<double>(std::min(low, high)), static_cast<double>(std::max(low, high))));
}

void XIsIncreaseEachTurn::OnTurnEnd() { hold_add(total, stacks); }

void XIsTimesDamageTaken::OnReceivedDamageReport(const DamageReport& report) {
    // Adds the stacks once per damaging report, whatever the size of the loss: three such reports
    // with 2 stacks give 6.
    if (did_damage(report)) hold_add(total, stacks);
}

void XIsOtherHealsThisTurn::OnDealtDamageReport(Character* target, const DamageReport& report) {
    // Healing the owner gives itself is left out. The total is cleared at turn begin, not at turn
    // end, so heals given between two of the owner's turns still count until the next one starts.
    if (target && target != owner && report.healing > 0) total += report.healing;
}

void XIsLivingCharactersWithTag::late_update() {
    const std::string tag = data->get_string_or("");
    int32_t n = 0;
    for_each_character(owning_scene(), [&](Character* c) {
        // A character whose grid object has been removed is left out even if it is not dead; one
        // without a grid object still counts.
        if (!c->dead && !(c->grid_object && c->grid_object->removed) && c->has_tag(tag)) ++n;
    });
    count = n;
}

void XIsLivingAlliesWithTag::late_update() {
    const std::string tag = data->get_string_or("");
    int32_t n = 0;
    for_each_character(owning_scene(), [&](Character* c) {
        if (!c->dead && !(c->grid_object && c->grid_object->removed) && c->has_tag(tag) && owner && owner->IsAlly(c, false)) ++n;
    });
    count = n;
}

// Adds up stacks rather than counting statuses, so matching passives with 2 and 3 stacks give 5.
// Derived classes match too, and X becomes 0 when nothing matches.
void XIsCountStatusStacks::ModifyDerivedStats() {
    if (!owner || !owner->entity) return;
    const std::string name = data->get_string_or("");
    int32_t sum = 0;
    for (Component* comp : owner->entity->components)
        if (comp && !comp->destroyed && comp->IsA("Passive") && !static_cast<Passive*>(comp)->removed && comp->IsA(name))
            sum += static_cast<Passive*>(comp)->stacks;
    write_x(sum);
}

void XIsFreeArmorSlots::ModifyDerivedStats() {
    if (!owner || !owner->cat) return;
    int32_t n = 0;
    // Weightless equipment in a slot counts as a free slot, so X lies between 0 and 3. An owner
    // without a cat leaves X untouched.
    for (int slot : {items::Equipment::kHead, items::Equipment::kFace, items::Equipment::kNeck})
        if (owner->cat->equipment[slot].IsWeightless()) ++n;
    write_x(n);
}

void XIsArmorSetCount::ModifyDerivedStats() {
    if (!owner || !owner->cat) return;
    const std::string wanted = data->child("set").get_string_or("");
    int32_t n = 0;
    for (const items::Equipment* e : cats::list_equipped_items(owner->cat->equipment)) {
        bool counts = false;
        // Matching entries only raise a flag, so with "iron" wanted, pieces listing iron and "*",
        // "*" alone, and "stone" give 2, not 3.
        for (const RukObject& entry : cats::item_definition(e->name).child("set")) {
            const std::string text = entry.get_string_or("");
            counts = counts || text == wanted || text == "*";
        }
        if (counts) ++n;
    }
    write_x(n);
}

void XIsConsumedCharacterMaxHP::ModifyDerivedStats() {
    const std::vector<Character*> held = abilities::swallowed_by(owner);
    if (!held.empty() && held.front()) write_x(held.front()->max_health);
}

void XIsRecycleCostReduction::OnCastAbility(Ability* ability) {
    // A sub-ability is judged by its parent, one level up. The bump makes the owner's abilities
    // read their data again, so that costs built on X follow the cast.
    const Ability* root = ability && ability->parent_ability ? ability->parent_ability : ability;
    if (root && root->IsWeaponAbility() && owner) abilities::bump_refresh_counter(owner);
}

void XIsRecycleCostReduction::ModifyDerivedStats() {
    // X has just two values, 1 before any counted weapon cast and the stacks afterwards; further
    // casts do not raise it.
    if (owner) write_x(owner->ability_state.weapon_ability_casts > 0 ? stacks : 1);
}

template <class Derived, int32_t Id> void RampAndReset<Derived, Id>::OnCastAbility(Ability* ability) {
    // Casting the granting ability only marks the reset, so the ramped X stays in force while that
    // cast runs. The drop itself comes when an ability completes or at idle upkeep.
    if (this->granted(ability)) {
        reset_pending = true;
        return;
    }
    // Only the spell-storm form ramps here; the other form ramps at turn end. Extra casts are not
    // counted.
    if constexpr (std::is_same_v<Derived, XIsSpellStormRampAndReset>)
        if (ability && ability->IsSpell() && !ability->current_action.plain.extra) ++count;
}

template <class Derived, int32_t Id> void RampAndReset<Derived, Id>::OnAbilityComplete(Ability*, int repeat_pending) {
    // A pending repeat puts the reset off, so the repeated run still uses the ramped X. Which
    // ability finished is not checked, as reset() does nothing unless a reset is pending.
    if (!repeat_pending) reset();
}

template <class Derived, int32_t Id> void RampAndReset<Derived, Id>::reset() {
    if (!reset_pending) return;
    // Keeps a share of the ramp and cuts off the fraction: a count of 5 at 50% leaves 2. Without a
    // percentage the count falls to 0; the stacks are added separately and are never reduced.
    count = static_cast<int32_t>(count * this->data->child("reset_percent").get_percent_or(0.0));
    reset_pending = false;
}

void XIsRampAndReset::OnTurnEnd() {
    ++count;
    // X is written at once instead of waiting for the next ModifyDerivedStats. The sum is formed
    // in 64 bits, so it cannot overflow before it is narrowed.
    write_x(held(int64_t{stacks} + count));
}

// The member bodies live in this source file, so both forms are instantiated here, after the
// definitions; without these lines code elsewhere that needs them would not link. A further form
// of the ramp needs its own line.
template class RampAndReset<XIsRampAndReset, class_id::XIsRampAndReset>;
template class RampAndReset<XIsSpellStormRampAndReset, class_id::XIsSpellStormRampAndReset>;

// --- Free casts and mana.

void FreeFirstCast::OnRefreshAbility(Ability* ability) {
    if (granted(ability) && ability->casts_this_turn == 0) ability->cost_info.mana = 0;
}

void FreeFirstCastEachMatch::OnRefreshAbility(Ability* ability) {
    if (granted(ability) && ability->uses_this_fight == 0) ability->cost_info.mana = 0;
}

void FreeFirstCastAndAfterSpendMana::OnCastAbility(Ability* ability) {
    // Here paid means that the free cast has been used up; an extra cast does not use it up.
    if (granted(ability) && !ability->current_action.plain.extra) paid = true;
}

void FreeFirstCastAndAfterSpendMana::OnSpendMana(Ability* ability, int& cost) {
    // A free cast spends 0 and uses up the free cast; spending on any other ability earns it back.
    // Mana paid for the granting ability itself changes nothing: after a free cast it has its
    // price again until, say, 2 mana goes into another spell.
    if (granted(ability)) {
        if (cost == 0) paid = true;
    } else if (cost > 0) {
        paid = false;
    }
}

void FreeFirstCastAndAfterSpendMana::OnRefreshAbility(Ability* ability) {
    if (granted(ability) && !paid) ability->cost_info.mana = 0;
}

void AbsorbManaFromOtherSpells::OnSpendMana(Ability* ability, int& cost) {
    // The other ability's cost is only read, not changed; the same amount is credited to the
    // granting ability as mana paid.
    if (granting_ability && ability != granting_ability && cost > 0) granting_ability->mana_paid += cost;
}

// --- Enabling.

void AbilityEnabledPercentEachTurn::roll() {
    const double chance = data->get_percent_or(0.0);
    enabled = random_chance_luck(chance, owner ? owner->luck_bonus : 0.0, thread_random);
    // A failed roll blocks the ability right away instead of waiting for a refresh. The result is
    // kept until the next roll, so refreshes within a turn cannot change the outcome.
    if (!enabled && granting_ability) granting_ability->cost_info.cant_cast = true;
}

void AbilityEnabledPercentEachTurn::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, enabled, false); }

void AbilityEnabledIfBasicAttackUsedThisTurn::OnCastAbility(Ability* ability) {
    if (ability && ability->IsBasicAttack(false)) enabled = true;
}

void AbilityEnabledIfBasicAttackUsedThisTurn::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, enabled, false); }

void AbilityEnabledOncePerRound::OnCastAbility(Ability* ability) {
    if (granted(ability)) enabled = false;
}

void AbilityEnabledOncePerRound::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, enabled, false); }

// The threshold is worked out once, so later changes of maximum health do not move it: 50% of 40
// stays 20, and the ability is castable at 20 health or less.
void AbilityEnabledAtHealthThreshold::OnInit() { threshold = health_threshold(*data, owner); }

void AbilityEnabledAtHealthThreshold::OnRefreshAbility(Ability* ability) {
    enable_when(*this, ability, owner && owner->health <= threshold, false);
}

void AbilityEnabledOncePerFightAtHealthThreshold::OnInit() { threshold = health_threshold(*data, owner); }

void AbilityEnabledOncePerFightAtHealthThreshold::OnAbilityComplete(Ability* ability, int) {
    // Marked on completion, not on cast, and even when a repeat is pending. Nothing in this class
    // clears the mark again.
    if (granted(ability)) used = true;
}

void AbilityEnabledOncePerFightAtHealthThreshold::OnRefreshAbility(Ability* ability) {
    enable_when(*this, ability, !used && owner && owner->health <= threshold, false);
}

void AbilityEnabledIfHasStatus::late_update() { enabled = has_passive_named(owner, data->get_string_or("")); }

void AbilityEnabledIfHasStatus::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, enabled, false); }

// The flag starts out false, so despite the negated condition the ability stays blocked until the
// first late_update has run.
void AbilityEnabledIfNotHasStatus::late_update() { enabled = !has_passive_named(owner, data->get_string_or("")); }

void AbilityEnabledIfNotHasStatus::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, enabled, false); }

void AbilityEnabledIfSpecificItemEquipped::late_update() {
    enabled = false;
    if (!owner || !owner->cat) return;
    for (const items::Equipment* e : cats::list_equipped_items(owner->cat->equipment))
        for (const RukObject& name : *data)
            if (name.get_string_or("") == e->name) enabled = true;
}

void AbilityEnabledIfSpecificItemEquipped::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, enabled, false); }

void CaveWomanBirthControl::late_update() {
    int32_t babies = 0;
    for_each_character(owning_scene(), [&](Character* c) {
        if (!owner || c->dead || c->spawner.get() != owner || !owner->IsAlly(c, false) || !c->entity) return;
        for (Component* comp : c->entity->components)
            if (comp && !comp->destroyed && comp->has_type(FormChanger::kTypeId) && !static_cast<Passive*>(comp)->removed &&
                static_cast<FormChanger*>(comp)->current_form == "CaveBaby")
                ++babies;
    });
    // With 2 stacks, one living baby still allows the cast and a second forbids it; once one dies,
    // the next update allows it again.
    enabled = babies < stacks;
}

void CaveWomanBirthControl::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, enabled, false); }

void AbilityEnableIfConsumedCharacterHasTag::OnRefreshAbility(Ability* ability) {
    const std::vector<Character*> held = abilities::swallowed_by(owner);
    const std::string tag = data->get_string_or("");
    const bool castable = !held.empty() && held.front() && held.front()->has_tag(tag);
    enable_when(*this, ability, castable, true);
}

void MoonHeadFinisherEnabler::late_update() {
    // The old value is kept so that the owner's abilities are refreshed only on a change, not at
    // every update.
    const bool was = enabled;
    if (stacks == 0) {
        enabled = true;
    } else {
        const Character* cat = nullptr;
        for_each_character(owning_scene(), [&](Character* c) {
            if (!cat && is_a_cat(c) && !c->dead && !(c->grid_object && c->grid_object->removed)) cat = c;
        });
        // Held by a moonboss: some living eater tagged so holds the cat swallowed.
        bool held = false;
        if (cat)
            for_each_character(owning_scene(), [&](Character* eater) {
                if (held || !eater->has_tag("moonboss")) return;
                const std::vector<Character*> inside = abilities::swallowed_by(eater);
                held = std::find(inside.begin(), inside.end(), cat) != inside.end();
            });
        // With no living cat on the board free is false, which enables the ability for positive
        // stacks and disables it for negative ones.
        const bool free = cat && !held;
        enabled = stacks > 0 ? !free : free;
    }
    if (enabled != was && owner) abilities::bump_refresh_counter(owner);
}

void MoonHeadFinisherEnabler::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, enabled, true); }

void AbilityEnabledIfMovementTrapped::late_update() {
    if (!owner || !owner->basic_move) {
        trapped = false;
        return;
    }
    const iVec2D at = owner->position();
    const std::vector<iVec2D> cells = owner->basic_move->TargetTilesFrom(at);
    // The test also holds for an empty list, so a move without any destination counts as trapped,
    // just like one that offers only the owner's own tile. An owner without a basic move was ruled
    // out above and is not trapped.
    trapped = std::all_of(cells.begin(), cells.end(), [&](iVec2D c) { return c == at; });
}

void AbilityEnabledIfMovementTrapped::OnRefreshAbility(Ability* ability) { enable_when(*this, ability, trapped, false); }

void AbilityEnabledIfNoAggroTarget::OnRefreshAbility(Ability* ability) {
    const Character* target = owner ? owner->aggro_target.get() : nullptr;
    // A target whose grid object has been removed counts as no target, so a stale reference does
    // not block the ability.
    enable_when(*this, ability, !target || (target->grid_object && target->grid_object->removed), true);
}

void InterchangeDisabler::OnRefreshAbility(Ability* ability) {
    const int64_t moves = owner ? owner->move_points : 0, acts = owner ? owner->act_points : 0;
    // Castable when exactly one of the two pools is empty: 3 and 0 passes, while 2 and 1 or 0 and
    // 0 do not. The values are widened to 64 bits so that the product cannot overflow.
    enable_when(*this, ability, moves * acts == 0 && !(moves == 0 && acts == 0), true);
}

void AbilityDisableIfLivingCrow::OnRefreshAbility(Ability* ability) {
    bool crow = false;
    for_each_character(owning_scene(), [&](Character* c) {
        if (c->spawner.get() == owner && owner && !c->dead && c->has_tag("crow")) crow = true;
    });
    enable_when(*this, ability, !crow, false);
}

void TossTargetIsAggroTarget::ModifyThrowTarget(Ability* throw_ability, Character* candidate, int& score) {
    if (!granted(throw_ability) || !owner) return;
    const Character* target = owner->aggro_target.get();
    if (!candidate && !target) return;
    // A score of -1 rules the candidate out. With no aggro target every actual candidate is ruled
    // out, while an empty candidate keeps its score.
    if (candidate != target) score = -1;
}

void TossTargetIsBuddy::ModifyThrowTarget(Ability* throw_ability, Character* candidate, int& score) {
    if (!granted(throw_ability)) return;
    const Buddy* buddy = nullptr;
    if (entity)
        for (Component* c : entity->components)
            if (c && !c->destroyed && c->has_type(Buddy::kTypeId)) {
                buddy = static_cast<const Buddy*>(c);
                break;
            }
    // Without a Buddy, or when its partner is gone, the partner is null and every actual candidate
    // is turned down.
    const Character* partner = buddy ? buddy->buddy.get() : nullptr;
    if (candidate != partner) score = -1;
}

void TossTargetIsNotInWater::ModifyThrowTarget(Ability* throw_ability, Character* candidate, int& score) {
    if (!granted(throw_ability) || !candidate || !candidate->grid_object || !owner) return;
    const TacticsGrid* g = owner->grid();
    if (!g) return;
    for (iVec2D c : candidate->grid_object->occupied_tiles()) {
        const TacticsTile* t = g->tile_at(c, TacticsLayer::Tiles);
        if (t && t->liquid) score = -1;
    }
}

// --- Rewriting.

void WeaponCountsAsBasicAttack::OnRefreshAbility(Ability* ability) {
    // There is no check for the granting ability here: the rule covers whichever of the owner's
    // abilities is being refreshed.
    if (!ability || !owner) return;
    // A sub-ability follows its parent; an ability of its own comes from the weapon slot's item or
    // is marked a weapon.
    const bool weapon = ability->parent_ability
                            ? ability->parent_ability->IsWeaponAbility()
                            : (ability->source_item_id != -1 && ability->source_item_id == abilities::owner_weapon_item_id(owner)) ||
                                  ability->is_weapon;
    if (weapon) ability->counts_as_basic_attack = true;
}

void ModifyAbility::OnRefreshAbility(Ability* ability) {
    if (!granted(ability)) return;
    const RukObject& meta = data->child("meta");
    auto flag = [&](const char* key, bool& field) {
        // Only a key present in the data overwrites the flag; a key holding something other than a
        // boolean sets it to false.
        if (meta.contains(key)) field = meta.child(key).get_bool_or(false);
    };
    flag("is_basic_attack", ability->is_basic_attack);
    flag("is_weapon", ability->is_weapon);
    flag("is_trinket", ability->is_trinket);
    const RukObject& cost = data->child("cost");
    auto number = [&](const char* key, int32_t& field, int32_t fallback) {
        // The fallback matters only when the key is present; an absent key leaves the ability's
        // own cost alone.
        if (cost.contains(key)) field = ability->eval(cost.child(key), fallback, true);
    };
    number("move_points", ability->cost_info.move_points, 0);
    number("act_points", ability->cost_info.act_points, 1);
    number("mana", ability->cost_info.mana, 0);
    number("charge", ability->cost_info.charge, 0);
    number("durability", ability->cost_info.durability, linked_item_id >= 0 ? 1 : 0);
    number("uses_per_fight", ability->cost_info.uses_per_fight, 0);
}

void CopyBasicAttackEffects::OnRefreshAbility(Ability* ability) {
    if (!granted(ability) || !owner) return;
    Ability* basic = owner->basic_attack;
    // Copying the basic attack into itself would add to the effect list while walking it and
    // double the knockback.
    if (!basic || basic == ability) return;
    // The basic attack is brought up to date first, so that the copy does not take over old
    // effects, elements or knockback.
    basic->RefreshIfStale();
    for (const DamageInstance::StatusApplication& e : basic->damage_instance.effects) ability->damage_instance.AddEffect(e);
    ability->damage_instance.elements |= basic->damage_instance.elements;
    // Knockback adds up, so 1 on the ability and 2 on the basic attack give 3, while the elements
    // are united.
    ability->damage_instance.knockback += basic->damage_instance.knockback;
}

void NukeQuestFinalBossModifications::OnInit() {
    active_while_dead = true;
    late_update();
}

void NukeQuestFinalBossModifications::start() {
    // Decoding needs the granting ability's evaluators, so without one the three extra instances
    // keep their default state. Refreshes later merge these stored instances without decoding the
    // data again.
    if (Ability* a = granting_ability) {
        const auto ints = a->eval_lambda();
        const auto doubles = a->deval_lambda();
        TacticsObject* from = owner ? owner->grid_object : nullptr;
        damage.Decode(data->child("damage_instance"), from, ints, doubles);
        self_damage.Decode(data->child("self_damage"), from, ints, doubles);
        splash_damage.Decode(data->child("splash_damage"), from, ints, doubles);
    }
    late_update();
}

void NukeQuestFinalBossModifications::late_update() {
    // Once set, active stays set and the scan stops, so the change outlasts the character that
    // caused it.
    if (active) return;
    for_each_character(owning_scene(), [&](Character* c) { active = active || c->name == "TheChild"; });
}

void NukeQuestFinalBossModifications::OnRefreshAbility(Ability* ability) {
    if (!active || !granted(ability)) return;
    auto join = [&](DamageInstance& into, const DamageInstance& extra, const char* key) {
        into.Merge(extra);
        // The merge happens in any case, but the result is marked as coming from data only when
        // the passive's data has that key.
        if (data->contains(key)) into.from_data = true;
    };
    join(ability->damage_instance, damage, "damage_instance");
    join(ability->splash_damage, splash_damage, "splash_damage");
    join(ability->self_damage, self_damage, "self_damage");
}

}  // namespace brennic::passives
