/*
 * Applies each passive's effect by editing a DamageInstance in place as it moves through the
 * construct, deal, receive and after-landing hooks, with heals carried as negative amounts. Two
 * later hooks answer projectiles and elements that reach the owner. Strength comes from the
 * passive's data or from its stacks. The shared helpers sort damage kinds, decode data statuses,
 * lower accuracy for dodges and test for backstabs. Where a hook reads the speculative flag, it
 * uses it to hold back rolls, animations or statuses, or to narrow which hits count.
 */
#include "game/rules/passives/damage/DamageModifiers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "util/core/Random.h"
#include "util/core/RoundUp.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace damage_detail {

// Tests two closed ranges of damage_type, so the answer depends on the numeric order of those
// constants. A kind inserted inside either range becomes an attack here without any edit to this
// line.
bool attack_kind(int32_t t) {
    return (t >= damage_type::physical && t <= damage_type::physical_spell) ||
           (t >= damage_type::trap && t <= damage_type::trample);
}

// Shares the first range with attack_kind but does not take the trap to trample range as a whole;
// generic_physical is admitted by name.
bool dodgeable_kind(int32_t t) {
    return (t >= damage_type::physical && t <= damage_type::physical_spell) || t == damage_type::generic_physical;
}

bool plain_kind(int32_t t) {
    return t == damage_type::none || t == damage_type::heal || t == damage_type::regeneration ||
           t == damage_type::spell_cost || t == damage_type::spawn;
}

// Data may be a container, where each child is one status, or a single value, which is itself the
// status. Absent data adds nothing.
void add_data_statuses(const Passive* p, DamageInstance& damage, const char* excluded) {
    auto add = [&](const RukObject& entry) {
        if (excluded && entry.name == excluded) return;
        damage.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, {}, {}));
    };
    if (p->data->is_container())
        for (const RukObject& entry : p->data->children) add(entry);
    else if (p->data->exists())
        add(*p->data);
}

// A real hit passes at the first test whoever sent it, and so does a speculative one without the
// collateral flag. A speculative collateral hit fails when its source character or the owner is
// missing.
bool ally_check_passes(const Passive* p, const DamageInstance& damage, bool speculative) {
    if (!speculative || !damage.collateral) return true;
    const Character* from = apply_detail::character_of(damage.source);
    return from && p && p->owner && from->IsAlly(p->owner, false);
}

}  // namespace damage_detail

namespace {

using namespace damage_detail;

// Grows a heal (a negative amount) and keeps it a heal of at least 1.
void grow_heal(DamageInstance& damage, int new_amount) { damage.amount = new_amount >= 0 ? -1 : new_amount; }

}  // namespace

namespace damage_detail {

// No roll happens here: the passive only lowers the accuracy that the hit carries.
void dodge(const Passive* p, DamageInstance& damage, bool speculative) {
    if (!ally_check_passes(p, damage, speculative) || damage.cant_miss || !damage.source || !dodgeable_kind(damage.type))
        return;
    const Character* from = damage.GetSourceCharacter();
    // An ally's heal or zero hit keeps its accuracy, while an ally's harmful hit can still be
    // dodged.
    if (from && p->owner && p->owner->IsAlly(from) && damage.amount <= 0) return;
    const double c = p->data->child("chance").get_percent_or(0.0);
    // Multiplying lets several dodge passives combine without reaching certainty: accuracy 1.0
    // under two chances of 0.5 falls to 0.5, then 0.25. The clamp keeps an odd chance, such as one
    // above 1, from pushing accuracy out of 0 to 1.
    damage.accuracy = std::clamp(damage.accuracy * (1.0 - c), 0.0, 1.0);
}

}  // namespace damage_detail

namespace {

bool backstab_on_owner(const Passive* p, const DamageInstance& damage) {
    if (!p->owner) return false;
    // A hit without a direction of its own is judged by its fallback direction.
    iVec2D blow = damage.direction == iVec2D{0, 0} ? damage.fallback_direction : damage.direction;
    // Flip mode reverses the blow before the test, so (1, 0) is judged as (-1, 0).
    if (damage.backstab_mode == BackstabMode::flip) blow = iVec2D{0, 0} - blow;
    return p->owner->IsBackstab(blow, damage.target_cell);
}

}  // namespace

void AddStatusToAllDamage::OnConstructDamage(DamageInstance& damage) {
    if (!plain_kind(damage.type)) add_data_statuses(this, damage);
}

// Heals and zero hits stay as they are, so a hit that only carries statuses does not begin to
// hurt.
void AddDamageToAllDamage::OnConstructDamage(DamageInstance& damage) {
    if (!plain_kind(damage.type) && damage.amount > 0) hold_add(damage.amount, stacks);
}

void AddStatusToMeleeDamage::OnConstructDamage(DamageInstance& damage) {
    // Both physical kinds count as melee unless the hit is marked ranged.
    if ((damage.type != damage_type::physical && damage.type != damage_type::physical_spell) || damage.ranged) return;
    DamageInstance::IntEval int_eval;
    DamageInstance::DoubleEval double_eval;
    // The evaluators hold the owner as a plain pointer. With no owner both stay empty and the
    // entries are decoded without stats.
    if (Character* o = owner) {
        int_eval = [o](const RukObject& v, int d, bool quiet) { return o->deval_int(v, static_cast<double>(d), 1, 0, 0, 0, quiet); };
        double_eval = [o](const RukObject& v, double d, bool quiet) { return o->deval(v, d, 1, 0, 0, 0, quiet); };
    }
    auto add = [&](const RukObject& entry) {
        damage.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, int_eval, double_eval));
    };
    if (data->is_container())
        for (const RukObject& entry : data->children) add(entry);
    else if (data->exists())
        add(*data);
}

void AddStatusToElementDamage::OnConstructDamage(DamageInstance& damage) {
    // The "element" key chooses which hits qualify, so it is excluded; otherwise it would be
    // decoded as a status.
    if (refresh_detail::hit_has_element(damage, element)) add_data_statuses(this, damage, "element");
}

void AddDamageToElementDamage::OnConstructDamage(DamageInstance& damage) {
    // Zero passes this test, unlike in AddDamageToAllDamage: with "damage" 3 a hit of 0 becomes 3,
    // while a heal of -4 stays -4.
    if (refresh_detail::hit_has_element(damage, element) && damage.amount >= 0)
        damage.amount += data->child("damage").get_int_or(0);
}

void BasicAttackChanceForMultiEffect::OnConstructDamage(DamageInstance& damage) {
    if (!owner || !damage.ability || !damage.ability->IsBasicAttack(false)) return;
    const RukObject& chance = data->child("chance");
    // Only a number is read as the chance. A string or a missing entry counts as 1.0.
    const double p = chance.type == RukObject::Type::Number ? chance.get_number_or(1.0) : 1.0;
    // One roll decides for the whole set, so the effects and elements arrive together or not at
    // all.
    if (!random_chance_luck(p, owner->luck_bonus, thread_random)) return;
    for (const RukObject& entry : data->child("effects")) {
        const DamageInstance::StatusApplication e = DamageInstance::DecodeStatusApplication(entry, nullptr, {}, {});
        damage.AddEffect(e.name, e.stacks, e.chance, true);
    }
    // A name that maps to Element::none is skipped and the rest are still added.
    for (const RukObject& name : data->child("elements"))
        if (const Element e = str_to_element(name.get_string_or("")); e != Element::none) damage.AddElement(e);
}

// Chances from several passives sum: 0.1 and 0.15 raise the hit's crit chance by 0.25. Nothing
// here caps the total.
void AbilityCritChance::OnConstructDamage(DamageInstance& damage) {
    if (damage.ability && attack_kind(damage.type)) damage.crit_chance += data->get_percent_or(0.0);
}

// Subtracting the stacks makes the heal larger: -5 with 3 stacks becomes -8.
void BoostHeals::OnDealDamage(DamageInstance& damage, Character*, bool) {
    if (damage.amount < 0) grow_heal(damage, damage.amount - stacks);
}

void ZeroKnockbackDamage::OnDealDamageLate(DamageInstance& damage, Character*, bool) {
    if (damage.type == damage_type::knockblock) damage.amount = 0;
}

void ZeroKnockbackDamage::OnReceiveDamage(DamageInstance& damage, bool) {
    if (damage.type == damage_type::knockblock) damage.amount = 0;
}

void FlatHealWhenDealDamage::OnDealtDamageReport(Character* target, const DamageReport& report) {
    if (!owner || !target || target->kind == characters::CharacterKind::object) return;
    // Damage soaked by a shield or divine shield counts as hurting the target, even when no health
    // was lost.
    if (report.health_damage <= 0 && report.shield_damage <= 0 && report.divine_shield_damage <= 0) return;
    if (target == owner || stacks == 0) return;
    owner->GainHealth(stacks, nullptr, false, false, false, false);
}

void CapReceivedDamage::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // With 5 stacks a hit of 9 becomes 5 and a hit of 3 stays 3. The test for a positive amount
    // keeps heals out, and 0 stacks reduce a hit to 0.
    if (ally_check_passes(this, damage, speculative) && damage.amount >= stacks && damage.amount > 0) damage.amount = stacks;
}

void TakeExtraDamage::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!ally_check_passes(this, damage, speculative) || damage.amount <= 0) return;
    const std::string text = data->type == RukObject::Type::String ? data->get_string_or("") : "";
    // Only a string ending in '%' scales the hit, and the result replaces the amount: "150%" turns
    // 5 into 7.5, rounded up to 8. A plain number or other text falls through to the stacks.
    if (!text.empty() && text.back() == '%')
        damage.amount = static_cast<int32_t>(round_up(damage.amount * data->get_percent_or(1.0)));
    else
        hold_add(damage.amount, stacks);
}

void SoftKnockbackImmune::OnReceivedDamage(DamageInstance& damage, bool) {
    damage.knockback = 0;
    damage.hint_dont_lowgravboost = true;
}

// One above MultiplyReceivedHealing, so the flat bonus is added after the multiplication: a heal
// of -4 with 3 multiplying and 2 boosting stacks goes to -12, then -14.
void BoostReceivedHealing::OnInit() { priority = 10000; }

void BoostReceivedHealing::OnReceivedDamage(DamageInstance& damage, bool) {
    if (damage.amount < 0) grow_heal(damage, damage.amount - stacks);
}

void MultiplyReceivedHealing::OnInit() { priority = 9999; }

void MultiplyReceivedHealing::OnReceivedDamage(DamageInstance& damage, bool) {
    // With 0 stacks the product is 0, which grow_heal turns into -1, so the heal is reduced but
    // not cancelled.
    if (damage.amount < 0) grow_heal(damage, damage.amount * stacks);
}

void DodgeChanceWithBlindSpot::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!backstab_on_owner(this, damage)) dodge(this, damage, speculative);
}

void AbilityDodgeChance::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!damage.ability || !damage.ability->IsSpell()) return;
    const Character* from = damage.GetSourceCharacter();
    // Any spell from an ally leaves here, harmful ones included, which is stricter than the ally
    // test inside dodge.
    if (from && owner && owner->IsAlly(from)) return;
    dodge(this, damage, speculative);
}

namespace {

// A character without a director gets the headless view, so callers can use the result without a
// null check.
CharacterView& pictures_of(const Character& c) {
    return c.director ? characters::character_view(*c.director) : characters::character_view_headless();
}

// Plays a one-off of the owner's art when the art has it.
bool play_if_drawn(Character& c, const char* animation) {
    CharacterView& pictures = pictures_of(c);
    // The result tells the caller whether an animation really started; ReflectProjectiles uses it
    // to decide about the hit animation.
    if (!pictures.has_animation(c, animation)) return false;
    pictures.play(c, animation, {});
    return true;
}

// A fraction, or "N%"; anything else gives the default.
double chance_of(const RukObject& data, double fallback) { return data.child("chance").get_percent_or(fallback); }

bool from_own_object(const Passive* p, const DamageInstance& damage) {
    // The source is tested for null first, so a hit without a source does not match an owner that
    // has no grid object.
    return p->owner && damage.source && damage.source == p->owner->grid_object;
}

}  // namespace

template <class Self, int32_t Id, bool (*Takes)(const DamageInstance&)>
void ReceivedStatusAdder<Self, Id, Takes>::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!Takes(damage)) return;
    // The order matters: the pending list is emptied and deferral switched on before the statuses
    // are added, so the flush at the end deals with those of this passive.
    damage.pending_effects.count = 0;
    damage.defer_effects = true;
    add_data_statuses(this, damage);
    damage.FlushPendingEffects(this->owner, speculative);
}

// The template's method is defined in this source file, so each class built on it needs an
// explicit instantiation here or linking fails.
template class ReceivedStatusAdder<AddStatusToReceivedDamage, class_id::AddStatusToReceivedDamage, any_hit>;
template class ReceivedStatusAdder<AddStatusToReceivedAbilityDamage, class_id::AddStatusToReceivedAbilityDamage,
                                   ability_attack>;
template class ReceivedStatusAdder<AddStatusToReceivedDamage_ExcludeStatuses,
                                   class_id::AddStatusToReceivedDamage_ExcludeStatuses, attack>;

void CantDodgeBackstabs::OnReceiveDamage(DamageInstance& damage, bool) {
    // This hook runs before OnReceivedDamage, where dodge gives up on a hit that has cant_miss
    // set.
    if (backstab_on_owner(this, damage)) damage.cant_miss = true;
}

void ChanceToBlock::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Speculative hits leave before the roll, so a preview neither uses up random numbers nor
    // shows a block that may not happen.
    if (speculative || !owner || damage.amount <= 0 || !attack_kind(damage.type)) return;
    if (!damage.source || !damage.source->character || from_own_object(this, damage)) return;
    if (!random_chance_luck(chance_of(*data, 0.15), owner->luck_bonus, thread_random)) return;
    // The amount is left unchanged; the blocked flag carries the outcome onward.
    damage.blocked = true;
    damage.knockback = 0;
}

void DamageFromBehindOnly::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    const bool brought = (damage.source && damage.source->tile) || damage.elements.has(Element::conducted);
    const int32_t t = damage.type;
    // Kinds outside this list, heals among them, land from any side, provided no tile or conducted
    // element brought them.
    const bool blow = t == damage_type::physical || t == damage_type::physical_spell || t == damage_type::trap ||
                      t == damage_type::knockblock || t == damage_type::generic_physical || t == damage_type::trample;
    const bool lands = !brought && (!blow || backstab_on_owner(this, damage));
    if (lands) return;
    damage.amount = 0;
    damage.blocked = true;
    // A preview zeroes and blocks the hit in the same way but plays no animation.
    if (!speculative && owner) play_if_drawn(*owner, "hitCan");
}

void DamageReflection::OnAppliedStatuses(DamageInstance& damage) {
    // Hits from the owner's own grid object are left out, so the owner does not strike itself
    // back.
    if (!owner || !damage.MakesContact() || !damage.source || from_own_object(this, damage)) return;
    const double share = data->type == RukObject::Type::String || data->type == RukObject::Type::Number
                             ? data->get_percent_or(1.0)
                             : 1.0;
    // A share of 0.5 on a hit of 5 gives 2.5, which is sent back as 3.
    DamageInstance back = MakeDamageInstance(held_from_double(round_up(damage.amount * share)), nullptr, false);
    damage.source->ReceiveDamage(back, false);
}

void DiesToPiercingAndSpikes::OnAppliedStatuses(DamageInstance& damage) {
    // A piercing hit must have landed, done damage and be allowed to kill. The spikes element
    // below is enough without these conditions.
    const bool pierced = !damage.missed && !damage.blocked && damage.piercing && damage.amount > 0 && !damage.non_lethal;
    if (!owner || !(damage.elements.has(Element::spikes) || pierced)) return;
    if (data->child("deferred").get_bool_or(false)) {
        // The death waits for the delay's first update, out of the hit that is still running.
        schedule_callback(owner->scene, 0.0, [who = PooledHandle<Character>(owner)] {
            // The owner may be gone by the time the callback runs, so it is looked up through the
            // handle and tested; a captured raw pointer could dangle.
            if (Character* c = who.get()) c->Die(false, nullptr, false);
        });
        return;
    }
    owner->Die(false, nullptr, false);
}

void DiesToElement::OnInit() {
    // Emptied first so that a repeated init does not pile up elements. A data element of 0 leaves
    // the list empty, and then nothing is deadly.
    deadly_elements.clear();
    if (const int32_t e = refresh_detail::data_element(this)) deadly_elements.add(static_cast<Element>(e));
}

void DiesToElement::OnElementInfluence(const ElementList& elements) {
    if (!owner || !elements.shares(deadly_elements)) return;
    if (deadly_elements.has(Element::fire))
        battlefield::SpawnSpellParticleAtPoint(owner->scene, "FireBlastMushroom", owner->display_position, iVec2D{0, 0}, {},
                                               0.0, 0);
    owner->Die(false, nullptr, false);
    if (!data->child("instant").get_bool_or(false)) return;
    owner->CancelQueuedMovement(true);
    // The dead flag is read after Die, so the corpse is popped only if the death took hold and the
    // corpse can be destroyed.
    if (owner->dead && !owner->indestructible_corpse) owner->pop_corpse_now = true;
}

void ReflectProjectiles::OnHitByProjectile(Projectile* projectile) {
    if (!projectile || !owner) return;
    const iVec2D span = projectile->target_cell - projectile->start_cell;
    // Reduces the flight to a unit step along its longer axis: a span of (3, -1) gives (1, -1),
    // then (1, 0). Equal lengths keep the diagonal, so (2, 2) gives (1, 1).
    iVec2D facing{(span.x > 0) - (span.x < 0), (span.y > 0) - (span.y < 0)};
    if (std::abs(span.x) < std::abs(span.y)) facing.x = 0;
    else if (std::abs(span.y) < std::abs(span.x)) facing.y = 0;
    // A roll below the chance succeeds, which is why the owner's luck goes in negated.
    if (!(random_luck_roll(-owner->luck_bonus, thread_random) < chance_of(*data, 1.0))) return;
    // The source is read before the projectile turns: a reflection makes the owner its source.
    TacticsObject* shooter = projectile->source;
    // The ability's owner comes first as the one behind the shot; the source's character is the
    // fallback.
    Character* by = projectile->ability && projectile->ability->owner ? projectile->ability->owner
                                                                       : (shooter ? shooter->character : nullptr);
    // A refused reflection ends everything here, so the owner takes no self damage from it.
    if (!projectile->Reflect(owner->grid_object)) return;
    const int self_damage = data->child("self_damage").get_int_or(0);
    if (self_damage == 0) {
        play_if_drawn(*owner, "reflect_projectile");
        return;
    }
    DamageInstance hit = MakeDamageInstance(self_damage, nullptr, false);
    hit.type = damage_type::physical;
    hit.ranged = true;
    hit.source = shooter;
    hit.direction = facing;
    // The reflection animation is already running, so the hit is told not to play its own over it.
    if (play_if_drawn(*owner, "reflect_projectile")) hit.force_no_hit_animation = true;
    // The shooter's construct hooks run after type, ranged and source are set because they read
    // those fields; ranged, for one, keeps AddStatusToMeleeDamage out.
    if (by) by->OnConstructDamage(hit);
    owner->ReceiveDamage(hit);
}

void ChanceToBlockProjectiles::OnHitByProjectile(Projectile* projectile) {
    if (!projectile || !owner) return;
    // The owner's own projectiles pass without a roll.
    if (projectile->source && projectile->source == owner->grid_object) return;
    // Cancel is called only after a winning roll, and sound and popup follow only if it succeeds.
    if (!(random_luck_roll(-owner->luck_bonus, thread_random) < chance_of(*data, 0.15)) || !projectile->Cancel()) return;
    if (director) director->presentation().play_sound_event("DamageBlocked", this);
    // Half a cell off the owner's picture on each axis, where the projectile met it.
    const Vec3D p = owner->display_position;
    characters::PopupKeyAt(*owner, {p.x + 0.5, p.y + 0.5, p.z + 0.5}, "COMBAT_POPUP_BLOCKED", "blocked");
}

}  // namespace brennic::passives
