// How a hit lands on a character: the round of passives that may change it, the miss, block and
// crit rolls, statuses, shields, health and death, the report to the passives, contact damage and
// knockback, and what the view is told. Every roll draws from the rules stream in a fixed order;
// speculation (CharacterSpeculation.cpp) runs the same round without drawing.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/core/RoundUp.h"
#include "util/core/HeldInt.h"

namespace brennic::characters {

using namespace character_detail;

namespace {

Character* character_of(const TacticsObject* o) { return o ? o->character : nullptr; }

bool list_has(const KillerList& list, const Character* c) { return std::find(list.begin(), list.end(), c) != list.end(); }

// The cells of two footprints at their cells nearest to each other; the second minus the first.
iVec2D footprint_offset(const TacticsObject* a, const TacticsObject* b) {
    // With equal distances the first pair found stays, since only a strictly smaller distance
    // replaces it. If either footprint has no cells the offset stays zero, which a caller reads as
    // the same cell.
    iVec2D best{0, 0};
    int best_distance = INT_MAX;
    for (iVec2D ca : a->occupied_tiles(a->cell))
        for (iVec2D cb : b->occupied_tiles(b->cell)) {
            const int d = std::abs(cb.x - ca.x) + std::abs(cb.y - ca.y);
            if (d < best_distance) {
                best_distance = d;
                best = cb - ca;
            }
        }
    return best;
}

// The nearest pair is picked by steps along the axes but measured by the longer axis, so a
// diagonal neighbour counts as adjacent: offset (1,1) gives 1, offset (2,1) gives 2.
int footprint_distance(const TacticsObject* a, const TacticsObject* b) {
    const iVec2D o = footprint_offset(a, b);
    return std::max(std::abs(o.x), std::abs(o.y));
}

// An object whose push is waiting in `starting` or `deferred` always counts; one already sliding
// counts only with `moving_too`. Without a manager nothing is in knockback.
bool in_knockback(const KnockbackManager* m, const TacticsObject* o, bool moving_too) {
    if (!m) return false;
    auto has = [o](const std::vector<KnockbackEntry>& list) {
        return std::any_of(list.begin(), list.end(), [o](const KnockbackEntry& e) { return e.object == o; });
    };
    return has(m->starting) || has(m->deferred) || (moving_too && has(m->moving));
}

}  // namespace

// --- The round of passives ------------------------------------------------------------------

void Character::ApplyBackstabBonus(DamageInstance& dmg, Character* attacker) const {
    // A hit without an attacking character uses a multiplier of 1.25 and no flat bonus. The
    // target's vulnerability is added to the multiplier, not multiplied with it: 1.25 and 0.25
    // turn 10 into 15.
    double m = attacker ? attacker->backstab_bonus : 1.25;
    const int32_t a = attacker ? attacker->backstab_bonus_add : 0;
    m += backstab_vulnerability;
    // Scaling works on the magnitude and the sign is put back afterwards, so a heal is rounded
    // like damage of the same size. The cap at 2e9 keeps the cast in range, and the flat bonus
    // comes after the multiplier, so it is not scaled.
    const double scaled = round_up(std::abs(static_cast<double>(dmg.amount)) * m);
    dmg.amount = saturate(static_cast<int64_t>(sign_of(dmg.amount)) * static_cast<int64_t>(std::min(scaled, 2e9)) + a);
    dmg.backstabbed = true;
}

// Changes the hit in place: first the reactions to the elements around the target, then the
// statuses the hit carries, then the passives' own hooks. With `speculative` set the chance rolls
// are skipped, and each carried status that is not removed gets its callback whatever its chance.
void Character::receive_damage_passives(DamageInstance& dmg, KillerList* killers, bool speculative) {
    Character* attacker = character_of(dmg.source);
    // Water meeting ice freezes, whichever of the two the hit brings. Heat on either side prevents
    // it, and a hit with heat does not even ask for the surrounding elements.
    if (!dmg.elements.has(Element::heat)) {
        const ElementList around = get_affecting_elements();
        const bool heated = around.has(Element::heat);
        if (dmg.elements.has(Element::water) && around.has(Element::ice) && !heated) dmg.AddEffect("Freeze", 1, 1.0, false);
        if (dmg.elements.has(Element::ice) && around.has(Element::water) && !heated) dmg.AddEffect("Freeze", 1, 1.0, false);
    }
    if (grid_object && grid_object->flying && dmg.elements.has(Element::gravity)) dmg.AddEffect("Immobile", 1, 1.0, false);

    // Statuses that a carried status adds go to the pending list and get their own roll after
    // the entries that were there first.
    dmg.pending_effects.count = 0;
    dmg.defer_effects = true;
    // The loop goes by index, reads the size anew each time and copies the entry, because the
    // callback gets the whole hit and may change its list; a reference or iterator could dangle.
    for (uint32_t i = 0; i < dmg.effects.size(); ++i) {
        const DamageInstance::StatusApplication e = dmg.effects[i];
        if (e.removed()) continue;
        if (!speculative) {
            const double chance_luck = DamageInstance::StatusApplication::ChanceLuck(e, attacker, this);
            // The luck goes in negated because a low roll is the success here: the status takes
            // part when the roll falls below its chance.
            if (!(random_luck_roll(-chance_luck, thread_random) < e.chance)) continue;
        }
        OnStatusAppliedToDamageInstance(e.name, dmg, this, e.stacks, e.data, speculative);
    }
    dmg.defer_effects = true;
    dmg.FlushPendingEffects(this, speculative);

    DamageHookContext hit;
    // The source is read from the hit again instead of reusing `attacker`, since the status
    // callbacks above had the hit by reference and could replace it.
    hit.source = character_of(dmg.source);
    hit.target = this;
    if (killers) hit.extra_sources = *killers;
    hit.speculative = speculative;
    passives::receive_damage_passives(dmg, hit);
}

// --- Reception -------------------------------------------------------------------------------

void Character::apply_hit_status(const DamageInstance::StatusApplication& e, Character* attacker, DamageInstance& w) {
    apply_status(e.name, this, e.stacks, e.data, attacker, &w, false, true);
}

void Character::die_from_hit(KillerList* killers) { Die(false, killers, false); }

// Works on a copy, `w`, so the caller's hit stays as it was. The passives change the copy first;
// then come miss, block and crit, the statuses, shields and health, the reports and the death, and
// last contact, knockback and pictures. The rolls share one random stream, so moving a step that
// draws changes the results of all later rolls.
void Character::ReceiveDamage(const DamageInstance& dmg) {
    last_damage_source = PooledHandle<TacticsObject>(dmg.source);
    // The amount before any passive touched it, kept for hits that must not be reduced.
    const int32_t a0 = dmg.amount;
    DamageInstance w = dmg;
    Character* attacker = character_of(w.source);

    KillerList killers;
    // Others share a kill when the hit is a knockback collision, or when the source stands on a
    // tile and this character was being knocked back.
    const bool credit = w.type == damage_type::knockblock || (w.source && w.source->tile && knocked_back_by.valid());
    if (credit) {
        // The attacker goes in first as a placeholder so that `add` rejects it as a duplicate. The
        // erase below then takes it out, leaving only the others who had a part: whoever pushed
        // this character, the hit's visual character and whoever pushed the attacker.
        killers.push_back(attacker);
        auto add = [&](Character* k) {
            if (k && !list_has(killers, k)) killers.push_back(k);
        };
        if (knocked_back_by.valid()) add(knocked_back_by.get());
        add(character_of(w.hit_visual));
        if (attacker && attacker->knocked_back_by.valid()) add(attacker->knocked_back_by.get());
        killers.erase(killers.begin());
    }
    // Once the collision has been counted, a further one deals no damage of its own but still goes
    // through the rest of the hit.
    if (w.type == damage_type::knockblock && knock_hit_counted) w.amount = 0;

    receive_damage_passives(w, credit ? &killers : nullptr, false);
    // The passives may have redirected the hit, so the attacker is taken again from the copy.
    // `dead` is also read only now, so a death or revival during that round counts as the state
    // before the hit.
    attacker = character_of(w.source);
    const bool was_dead = dead;
    w.hit_corpse = was_dead;

    const bool heal = w.amount < 0;
    // The target's luck works against damage and for heals, while the attacker's luck is added to
    // both. With target luck 2 and attacker luck 3, damage gets 1 and a heal gets 5. On itself a
    // character's luck counts once for heals and not at all for damage.
    double luck_term;
    if (attacker == this)
        luck_term = heal ? luck_bonus : 0.0;
    else
        luck_term = (heal ? 1.0 : -1.0) * luck_bonus + (attacker ? attacker->luck_bonus : 0.0);

    // The accuracy roll is made even for a hit that cannot miss, and the flag overrules it
    // afterwards. Testing the flag first would change the calls on the random stream and so the
    // later rolls.
    if (!random_chance_luck(w.accuracy, luck_term, thread_random)) w.missed = true;
    if (w.cant_miss) w.missed = false;

    last_hit = HitOutcome{};
    last_hit.was_dead = was_dead;
    // A miss ends here: no statuses, damage, contact or knockback follow, and `present_hit` is not
    // reached. `last_hit` therefore keeps zero losses and just the current health.
    if (w.missed) {
        sound(*this, "DamageMiss");
        popup_key(*this, "COMBAT_POPUP_MISS", "miss");
        if (!was_dead) view_of(*this).queue_animation(this, "dodge");
        for_each_passive([&](Passive* p) { p->OnDodgedDamage(w); });
        last_hit.health_before = health;
        return;
    }
    // Unlike a miss, a blocked hit goes on with amount 0, so statuses with flag 32, contact and
    // knockback can still take effect.
    if (w.blocked) {
        sound(*this, "DamageBlocked");
        popup_key(*this, "COMBAT_POPUP_BLOCKED", "blocked");
        if (!was_dead) view_of(*this).queue_animation(this, "blocked");
        for_each_passive([&](Passive* p) { p->OnBlockedDamage(w); });
        w.amount = 0;
        // Blocked statuses are marked with the tombstone name instead of being erased, so the list
        // keeps its length and order and later loops skip them through `removed()`.
        for (DamageInstance::StatusApplication& e : w.effects)
            if (!e.removed() && !(get_status_flags(e.name) & 32)) e.name = kStatusTombstone;
    } else if (w.negated && w.type != damage_type::tile) {
        // Only the popup happens here; the amount is left as the passives set it.
        popup_key(*this, "COMBAT_POPUP_IMMUNE", "blocked");
    }
    // A zero amount makes no crit roll, and neither does a hit that a passive has already made a
    // crit, so both leave the random stream where it was.
    if (w.amount != 0 && (w.crit || random_chance_luck(w.crit_chance, luck_term, thread_random))) {
        w.crit = true;
        // Stacked multipliers may overflow an int: the result saturates.
        const double product = std::trunc(static_cast<double>(w.amount) * w.crit_multiplier);
        // The truncation goes toward zero for damage and heals alike: 7 at a multiplier of 1.5
        // becomes 10, and -7 becomes -10.
        w.amount = saturate(static_cast<int64_t>(std::clamp(product, -2e9, 2e9)));
    }
    OnElementInfluence(w.elements);

    int32_t shield_absorbed = 0, divine_used = 0, health_loss = 0;
    const int32_t health_before = health;
    // Each call draws afresh. One status entry is rolled separately when it is applied, when the
    // damage is reported and when the target dies, so at a chance of 0.5 it may succeed at one and
    // fail at another.
    auto roll = [&](const DamageInstance::StatusApplication& e) {
        const double l = DamageInstance::StatusApplication::ChanceLuck(e, attacker, this);
        return random_luck_roll(-l, thread_random) < e.chance;
    };

    // An inanimate target takes statuses and passes on its elements, but this branch never touches
    // its health or shields, so the losses stay 0.
    if (inanimate) {
        for (uint32_t i = 0; i < w.effects.size(); ++i) {
            const DamageInstance::StatusApplication e = w.effects[i];
            if (e.removed()) continue;
            const unsigned status_flags = get_status_flags(e.name);
            // Flag 1 admits a status to an inanimate target, but a static one also needs flag 64.
            // A name on the whitelist gets in regardless of flags. A status that is not admitted
            // is not rolled.
            const bool may = ((status_flags & 1) && (!is_static || (status_flags & 64))) ||
                             std::find(inanimate_status_whitelist.begin(), inanimate_status_whitelist.end(), e.name) !=
                                 inanimate_status_whitelist.end();
            if (may && roll(e)) apply_hit_status(e, attacker, w);
        }
        const ElementList mine = get_elements();
        for (TacticsTile* t : standing_tiles()) t->ApplyElements(mine);
        for_each_passive([&](Passive* p) { p->OnAppliedStatuses(w); });
    } else {
        // Set before the statuses and the corpse check below, where it lets the amount through to
        // a corpse that is otherwise indestructible.
        if (w.can_revive) revivable_hit = true;
        // Statuses land before the damage, so a shield or a change of health that one of them
        // brings is already in place when the amount is taken.
        for (uint32_t i = 0; i < w.effects.size(); ++i) {
            const DamageInstance::StatusApplication e = w.effects[i];
            if (!e.removed() && roll(e)) apply_hit_status(e, attacker, w);
        }
        // For a character that lives on its shields, status damage loses its piercing and so must
        // go through the shields first.
        if (shields_keep_alive && w.type == damage_type::status) w.piercing = false;
        // Restores the amount from before the passives if it has shrunk or changed sign. From 10,
        // both 4 and -3 go back to 10, while 15 stays. An amount that a block set to 0 is restored
        // as well.
        if (w.do_not_reduce_damage && (std::abs(static_cast<int64_t>(w.amount)) < std::abs(static_cast<int64_t>(a0)) ||
                                       sign_of(w.amount) != sign_of(a0)))
            w.amount = a0;
        // Replaces the source noted on entry with the one the passives left, but only when the hit
        // does damage.
        if (w.amount > 0) last_damage_source = PooledHandle<TacticsObject>(w.source);
        if (!revivable_hit && dead && indestructible_corpse) w.amount = 0;

        int32_t remaining = w.amount;
        if (w.amount > 0) {
            // One charge of divine shield swallows the whole hit, however large, and leaves the
            // ordinary shield untouched. Piercing damage passes both.
            if (divine_shield > 0 && !w.piercing) {
                remaining = 0;
                divine_shield -= 1;
                divine_used = 1;
            } else if (!w.piercing) {
                const int32_t old_shield = std::max(shield, 0);
                // Shield 5 against a hit of 8 leaves -3: the shield drops to 0, absorbs 5, and 3
                // goes on to health. Against a hit of 3 it leaves 2, and nothing goes on.
                const int64_t left = static_cast<int64_t>(old_shield) - w.amount;
                if (left < 0) {
                    remaining = saturate(-left);
                    shield = 0;
                } else {
                    remaining = 0;
                    shield = static_cast<int32_t>(left);
                }
                shield_absorbed = old_shield - shield;
            }
        }
        // A shield-only hit has already drained the shield above and now costs no health. A heal
        // arrives as a negative loss, so the subtraction below raises health.
        health_loss = w.damage_shield_only ? 0 : remaining;
        // The sum is made in 64 bits and then held between 0 and the maximum, unless overheal is
        // allowed. Health 18 of 20 with a heal of 5 gives 23, which is cut to 20.
        int64_t h = static_cast<int64_t>(health) - health_loss;
        if (h > max_health && !overheal_allowed) h = max_health;
        if (h < 0) h = 0;
        health = saturate(h);

        // A non-lethal hit leaves one point: of shield for a character that lives on its shields
        // and has no divine shield left, otherwise of health.
        if (!dead && w.non_lethal && health == 0) {
            if (shields_keep_alive && divine_shield <= 0)
                shield = std::max(shield, 1);
            else
                health = 1;
        } else if (health == 0 && !dead && !(shields_keep_alive && (shield != 0 || divine_shield != 0))) {
            // Health is tested again before the death below, so a passive that raises it here
            // still saves the character.
            for_each_passive([&](Passive* p) { p->OnWillDieFromDamage(w); });
        }
        // A corpse healed back above 0 comes back through the revival, which also clears its
        // corpse count and plays its rise, not by dropping the flag alone.
        if (dead && health > 0) Revive(0);

        // The report separates what was really lost from what was too much. Health 4 with a loss
        // of 10 reports 4 health damage and 6 overkill; health 18 of 20 with a heal of 5 reports 2
        // healing and 3 overheal.
        if (attacker) {
            DamageReport report;
            report.target = this;
            report.damage = &w;
            report.health_damage = std::max(health_before - health, 0);
            report.shield_damage = std::max(shield_absorbed, 0);
            report.divine_shield_damage = std::max(divine_used, 0);
            report.healing = std::max(held(int64_t{health} - health_before), 0);
            report.overkill = health_loss > 0 ? std::max(health_loss - report.health_damage, 0) : 0;
            if (health_loss < 0) {
                report.overheal = std::max(held(-(int64_t{health_loss} + report.healing)), 0);
                // When overheal was kept, the excess is counted from the higher of the maximum and
                // the health before, so points above the maximum from an earlier heal are not
                // reported again.
                if (health > max_health) report.overheal = std::max(health - std::max(max_health, health_before), 0);
            }
            report.crit = w.crit;
            report.backstab = w.backstabbed;
            // A forecast: the listeners are told before `Die` runs, so `dead` is not yet set and
            // the test has to repeat the shield rule.
            report.killed = health <= 0 && !dead && !(shields_keep_alive && (shield != 0 || divine_shield != 0));
            attacker->for_each_passive([&](Passive* p) { p->OnDealtDamageReport(this, report); });
            for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraReceivedDamageReport(this, report); });
            for (uint32_t i = 0; i < w.effects.size(); ++i) {
                const DamageInstance::StatusApplication e = w.effects[i];
                if (!e.removed() && roll(e)) OnStatusDamageReport(e.name, attacker, this, report, e.stacks, e.data);
            }
            for_each_passive([&](Passive* p) { p->OnReceivedDamageReport(report); });
        }
        if (shield_absorbed > 0) for_each_passive([&](Passive* p) { p->OnLoseShield(shield_absorbed); });
        if (divine_used > 0) for_each_passive([&](Passive* p) { p->OnLoseDivineShield(divine_used); });
        if (health_loss > 0) {
            // This keeps the full loss including overkill, so it can exceed the health the
            // character had left.
            last_damage_taken = health_loss;
            if (attacker) attacker->last_damage_dealt = health_loss;
        }
        // Health is read anew because the report and shield hooks above may have changed it.
        if (health <= 0) {
            health = 0;
            const bool held_by_shields = (shield > 0 || divine_shield > 0) && shields_keep_alive;
            // Remaining shields hold off the death of a character that lives on them, except when
            // a piercing hit took health.
            if (!held_by_shields || (health_loss > 0 && w.piercing)) {
                if (w.kill_credit) killers.push_back(w.kill_credit);
                die_from_hit(&killers);
            }
        }
        // `Die` may leave the character alive, so the outcome is tested, not assumed.
        if (dead && !was_dead) {
            died_from_damage = true;
            w.killed_target = true;
            // A corpse bursts when the damage beyond the remaining health reaches a full maximum:
            // with health 10 of 30, a loss of 40 is enough. The flag only asks for it;
            // `present_hit` carries it out after the hit animation.
            if (static_cast<int64_t>(health_loss) - health_before >= max_health && can_be_overkilled && w.can_instapop)
                pop_corpse_now = true;
            // Kill effects get their own roll, and objects and characters that fade away do not
            // trigger them.
            if (kind != CharacterKind::object && !fades_instead_of_dying)
                for (uint32_t i = 0; i < w.effects.size(); ++i) {
                    const DamageInstance::StatusApplication e = w.effects[i];
                    if (!e.removed() && roll(e)) OnStatusKilledCharacter(e.name, w, this, e.stacks, e.data, false);
                }
        }
        const ElementList mine = get_elements();
        for (TacticsTile* t : standing_tiles()) t->ApplyElements(mine);
        for_each_passive([&](Passive* p) { p->OnAppliedStatuses(w); });
    }

    last_hit.health_before = health_before;
    last_hit.health_loss = health_loss;
    last_hit.shield_absorbed = shield_absorbed;
    last_hit.divine_used = divine_used;
    const int32_t health_after_hit = health;
    // Reached by blocked hits and by hits on corpses too; only a miss has returned earlier.
    receive_contact_and_knockback(w, attacker);
    // Told last, once the killing blow's push is queued, so a successor can take it over.
    if (dead && !was_dead) for_each_passive([](Passive* p) { p->OnDeathTransform(); });
    // The presentation shows only what the hit itself did, not the thorns' back-and-forth.
    last_hit.health_before += health - health_after_hit;
    present_hit(w);
}

// --- Contact and knockback -------------------------------------------------------------------

bool Character::RegisterContact(Character* other) {
    // A pair touches once per decided action of the battle, not per drawn frame: the hits of one
    // cast land within one frame headless but over several when castpoints time them, and the
    // strike-backs (and the rules-stream draws of their rolls) must not depend on which. Without a
    // turn controller (a bare board) the scene's frame is the window.
    const TurnControl* control = FindSceneComponent<TurnControl>();
    const auto window = control ? control->decision_count : static_cast<int64_t>(scene ? scene->tick_count : 0);
    // The partner list is valid for one window only and is emptied at the first contact in a new
    // one.
    if (contact_partners_frame != window) {
        contact_partners.clear();
        contact_partners_frame = window;
    }
    if (list_has(contact_partners, other)) return false;
    contact_partners.push_back(other);
    return true;
}

namespace {

// The retaliation a character sends: its active contact damage merged into a fresh hit.
DamageInstance contact_hit(Character& c, bool first, bool second, const TacticsObject* toward) {
    DamageInstance n;
    n.source = c.grid_object;
    n.type = damage_type::reflected;
    n.amount = 0;
    n.id = DamageInstance::NextID();
    // Noting the new id on the sender's own object marks the hit as one it has already received.
    if (c.grid_object) c.grid_object->received_damage_ids.push_back(n.id);
    if (first) {
        n.Merge(c.contact_damage);
        if (c.contact_damage.amount > 0) n.hit_tag = "damagesource_thorns";
    }
    if (second) n.Merge(c.contact_damage_second);
    if (toward) {
        n.target_cell = toward->cell;
        // The direction points from the sender to the target. A sender off the grid leaves it
        // zero, and a hit without direction pushes nobody.
        n.direction = c.grid_object && c.grid_object->is_on_grid() ? dominant_direction(footprint_offset(c.grid_object, toward))
                                                                   : iVec2D{0, 0};
    }
    return n;
}

// Takes the hit by value, so what `OnConstructDamage` changes stays within this one strike. After
// the main target, the objects on the tiles the struck character stands on are hit as well.
void strike_back(Character& c, DamageInstance n, TacticsObject* at) {
    c.OnConstructDamage(n);
    at->ReceiveDamage(n, false);
    if (Character* hit = at->character)
        for (TacticsTile* t : hit->standing_tiles())
            if (t->object) {
                // Each object gets its own copy, so changes made while one receives the hit do not
                // carry over to the next.
                DamageInstance copy = n;
                t->object->ReceiveDamage(copy, false);
            }
}

}  // namespace

void Character::MadeContact(Character* other) {
    // Null and self are turned away before `RegisterContact`, which has a side effect: it uses up
    // the pair for the window, even if it turns out below that there is no contact damage to send.
    if (!other || other == this || !RegisterContact(other)) return;
    const bool first = contact_damage.from_data, second = contact_damage_second.from_data;
    if (!first && !second) return;
    if (!other->grid_object) return;
    strike_back(*this, contact_hit(*this, first, second, other->grid_object), other->grid_object);
}

// Three steps in order: strike back at the source, make a changed life state known, then queue the
// push. The later returns skip only the knockback.
void Character::receive_contact_and_knockback(DamageInstance& w, Character* attacker) {
    TacticsObject* s = w.source;
    bool contact = false;
    if (s) {
        contact = w.MakesContact();
        // Beyond one cell, an unranged physical hit that requires adjacency no longer counts as
        // contact, nor does any hit that forces the rule. A diagonal neighbour is at distance 1
        // and still counts.
        if (grid_object && s->grid && footprint_distance(grid_object, s) > 1) {
            const bool adjacent_rule = (w.type == damage_type::physical || w.type == damage_type::physical_spell) &&
                                       !w.ranged && w.contact_requires_adjacency;
            if (adjacent_rule || w.force_adjacent_and_diagonal_contact) contact = false;
        }
        Character* sc = s->character;
        // The first contact damage answers a touch even at amount 0, such as a blocked hit, but
        // not a heal. The second needs a character's attack that does damage, and no touch.
        const bool first = contact_damage.from_data && contact && w.amount >= 0;
        const bool second = contact_damage_second.from_data && w.IsCharacterAttack() && w.amount > 0;
        // `RegisterContact` stands last so that the pair is used up only when a strike really goes
        // out. A dead attacker is not struck.
        if ((first || second) && s != grid_object && !(sc && sc->dead) && RegisterContact(sc))
            strike_back(*this, contact_hit(*this, first, second, s), s);
        // Both sides touch each other here. If the strike above has already registered the pair,
        // `MadeContact` returns at once, so this character does not answer twice.
        if (contact && w.two_way_contact && sc && sc != this) {
            MadeContact(sc);
            sc->MadeContact(this);
        }
    }
    // A cast that keeps its caster's state leaves a death for the character's update to publish.
    if (dead != dead_state_applied && !(casting && casting->super_armor_active)) {
        // `dead_state_applied` remembers the state last made known, so each change is handled
        // once, a revival as well as a death.
        mark_passives_dirty();
        dead_state_applied = dead;
        if (TacticsGrid* g = grid()) ++g->aura_stamp;
        if (dead)
            for_each_passive_all([](Passive* p) {
                // Only statuses hear of the owner's death here, and those already removed are
                // passed over.
                if (p->IsStatus() && !p->removed) p->OnOwnerDeath();
            });
    }

    if (knockback_immune || (casting && casting->temp_knockback_immune) || knockback_budget <= 0) return;
    if (!grid_object || w.knockback == 0 || w.direction == iVec2D{0, 0} || w.force_no_knockback) return;
    KnockbackManager* manager = FindSceneComponent<KnockbackManager>();
    // An object already sliding takes no new push. One that is still waiting may have its
    // knockback replaced below.
    if (in_knockback(manager, grid_object, true) && manager &&
        std::any_of(manager->moving.begin(), manager->moving.end(),
                    [&](const KnockbackEntry& e) { return e.object == grid_object; }))
        return;
    const iVec2D v{held_product(w.knockback, w.direction.x), held_product(w.knockback, w.direction.y)};
    grid_object->knockback = grid_object->direction_for_cell(v, grid_object->cell, w.target_cell);
    // The hit's visual character, if there is one, takes the credit from the attacker.
    // `ReceiveDamage` later reads this handle to share out kills from collisions.
    knocked_back_by = PooledHandle<Character>(attacker);
    if (Character* second = character_of(w.hit_visual)) knocked_back_by = PooledHandle<Character>(second);
    // Asked before queueing, since afterwards the object would already be on the list. A further
    // push on one still waiting costs no budget.
    if (!in_knockback(manager, grid_object, false)) knockback_budget -= 1;
    // When the push is not queued, neither side's knockback hooks run.
    if (!manager || !manager->QueueKnockback(grid_object)) return;
    // Copies: the hooks may outlive this hit's working copy through what they queue.
    const DamageInstance copy = w;
    Character* knocker = knocked_back_by.get();
    if (knocker && !knocker->dead) knocker->for_each_passive([&](Passive* p) { p->OnKnockedBackOther(copy, this); });
    for_each_passive([&](Passive* p) { p->OnKnockedBack(copy); });
}

// --- What the view is told -------------------------------------------------------------------

void Character::present_hit(const DamageInstance& w) {
    CharacterView& pictures = director ? character_view(*director) : character_view_headless();
    const HitOutcome& o = last_hit;
    // Every number of one hit carries the same extra styles.
    std::vector<std::string> popup_tags = HitPopupTags(w.type, w.crit, w.amount, w.hit_tag ? w.hit_tag : "");
    if (w.amount == 0 && w.show_damage_on_0 && !w.blocked && !inanimate) popup(*this, "health_damage", 0, popup_tags);
    // Paying a spell's cost shows its numbers but plays no hit animation.
    const bool animate = !w.force_no_hit_animation && w.type != damage_type::spell_cost;
    if (!inanimate && w.amount != 0) {
        const int32_t diff = held(int64_t{health} - o.health_before);
        if (diff > 0) {
            sound(*this, "Heal");
            popup(*this, "health_gain", diff, popup_tags);
        } else {
            // The numbers of what a hit took are sized by how much it took.
            popup_tags.push_back("damagescale");
            // By default the number includes overkill. A character living on its shields shows at
            // most the health it had, and a non-lethal hit shows the real loss: from 4 down to 1
            // shows 3, even if the hit was for 10.
            int32_t shown = o.health_loss;
            if (shields_keep_alive && !w.piercing) shown = std::min(o.health_loss, o.health_before);
            if (w.non_lethal) shown = o.health_before - health;
            if (o.divine_used > 0) {
                sound(*this, "DamageDivineShield");
                popup(*this, "divineshield_damage", -o.divine_used, popup_tags);
            }
            if (o.shield_absorbed > 0) {
                sound(*this, "DamageShield");
                popup(*this, "shield_damage", -o.shield_absorbed, popup_tags);
            }
            if (shown > 0) {
                // Low goes by the health lost, but Med and High by the whole amount: a hit of 12
                // with 6 absorbed by the shield loses 6 health and still sounds High.
                const char* size = shown < 5 ? "Low" : w.amount < 10 ? "Med" : "High";
                sound(*this, std::string("DamageHealth") + size + (w.crit ? "Crit" : ""));
                if (!dead) PlayVoice("Hit");
                popup(*this, "health_damage", -shown, popup_tags);
            }
            // A crit that the shield absorbed entirely still gets its effects, though without
            // blood.
            if (shown > 0 || (w.crit && o.shield_absorbed > 0)) pictures.show_hit(*this, hit_effects(w, shown, o));
        }
    }
    // Heals play no hit animation unless the hit forces one or the target is inanimate.
    if (animate && (w.amount > 0 || w.force_play_hit_animation || inanimate)) play_hit_animation(w, o.was_dead);
    // A corpse overkilled by this hit bursts at once, with its effects even where its data spares
    // it the splatter of an ordinary pop.
    if (pop_corpse_now && dead) {
        const bool kept_no_splatter = no_splatter;
        no_splatter = false;
        PopCorpse(false);
        no_splatter = kept_no_splatter;
    }
    // Cleared even when nothing burst, so the request cannot carry over to a later hit.
    pop_corpse_now = false;
}

bool Character::SkipsHitAnimation() const {
    if (casting && casting->super_armor_active) return true;
    // Without a director there is no current animation to ask for, so the dying and spawn-in
    // checks are skipped.
    const std::string shown = director ? character_view(*director).current_animation(*this) : std::string();
    if (!shown.empty()) {
        if (shown == "dying") return true;
        std::string spawn_in = definition ? definition->child("graphics").child("spawnin_animation").get_string_or("spawnin")
                                          : std::string("spawnin");
        // The character's own override wins over the name from its definition, which in turn wins
        // over the default.
        if (!spawnin_animation_override.empty()) spawn_in = spawnin_animation_override;
        if (shown == spawn_in) return true;
    }
    return first_component<CharacterLookup::Consumed>(entity) != nullptr;
}

HitEffects Character::hit_effects(const DamageInstance& w, int32_t shown, const HitOutcome& o) const {
    HitEffects e;
    if (shown > 0) {
        // Two drops per point lost, limited to twice the maximum health and to 1000. A loss of 30
        // with maximum 20 asks for 60 and gets 40; its scale of 3.0 is cut to 2.0.
        const int64_t most = std::min<int64_t>(1000, 2 * static_cast<int64_t>(std::max(max_health, 0)));
        e.blood_count = static_cast<int32_t>(std::min<int64_t>(2 * static_cast<int64_t>(shown), most));
        e.blood_scale = std::clamp(0.1 * shown, 0.5, 2.0);
        e.blood_to_source = w.extra_flag_g && w.source && w.source->is_on_grid();
    }
    e.crit = w.crit;
    e.crit_overlay = w.crit && (shown > 0 || o.shield_absorbed > 0);
    e.hit_cell_x = w.target_cell.x;
    e.hit_cell_y = w.target_cell.y;
    e.direction_x = w.direction.x;
    e.direction_y = w.direction.y;
    return e;
}

void Character::play_hit_animation(const DamageInstance& w, bool was_dead) {
    CharacterView& pictures = director ? character_view(*director) : character_view_headless();
    constexpr double kFlashSeconds = 0.15;
    // Busy means the current animation must not be interrupted. Most characters then flash, while
    // inanimate ones show nothing.
    const bool busy = SkipsHitAnimation() || pictures.uninterruptible(*this);
    // A played animation holds the queue until it ends; an inanimate character that cannot play
    // one shows nothing, any other flashes white instead.
    const auto play = [&](const std::string& animation, bool flash_instead) {
        const bool accepted = pictures.play(*this, animation, nullptr);
        // A view whose animation is already over (a headless run) leaves nothing to wait for.
        if (accepted && combat_animation_queue && pictures.animating(*this))
            combat_animation_queue->QueueWaitForAnimationFront({});
        else if (!accepted && flash_instead)
            pictures.flash(*this, kFlashSeconds);
    };
    // Decided by the state before the hit, so the killing blow still plays the ordinary hit
    // animation and only later hits use the corpse's.
    if (was_dead) {
        if (inanimate) {
            if (!busy && pictures.has_animation(*this, "deadhit")) play("deadhit", false);
        } else if (busy) {
            pictures.flash(*this, kFlashSeconds);
        } else {
            play("deadhit", true);
        }
        // The corpse sound plays even when the animation gave way to a flash; only a busy
        // inanimate target stays silent.
        if (!inanimate || !busy) sound(*this, IsPlayerCatWithData() ? "DamageCatCorpse" : "DamageCorpse");
        return;
    }
    if (busy) {
        if (!inanimate) pictures.flash(*this, kFlashSeconds);
        return;
    }
    std::string animation = "hit";
    if (w.hit_animation_alt && pictures.has_animation(*this, w.hit_animation_alt)) animation = w.hit_animation_alt;
    // Comes after the hit's own alternative and so overrides it while the character is priming.
    // Either name is used only if the view has that animation.
    if (Priming() && pictures.has_animation(*this, "hitPrimed")) animation = "hitPrimed";
    if (inanimate) {
        if (pictures.has_animation(*this, animation)) play(animation, false);
        return;
    }
    play(animation, true);
}

}  // namespace brennic::characters
