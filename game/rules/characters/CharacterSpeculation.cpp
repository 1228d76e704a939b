// What a hit would do, for the AI's scoring of its candidate moves: the passive round in
// speculative mode on a copy, the expected values weighted by the chance to hit, and the
// knockback followed cell by cell with the collisions it would cause. Nothing is drawn from any
// random stream and nothing on the battlefield changes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/statuses/StatusRegistry.h"

namespace brennic::characters {

using namespace character_detail;

namespace {

// An occupant of the cell that stops the mover: another object on its layer that blocks and is
// not of the mover's own group (a group of 0 is none).
bool stops(const TacticsObject* mover, const TacticsObject* occupant) {
    const bool same_group = mover->pickup_type != 0 && occupant->pickup_type == mover->pickup_type;
    return occupant != mover && !occupant->removed && occupant->solid && !same_group &&
           layers_match(occupant->layer, mover->layer);
}

}  // namespace

std::vector<SpeculatedHit> Character::SpeculateDamage(const DamageInstance& dmg, bool with_knockback, bool raw) {
    std::vector<SpeculatedHit> out;
    DamageInstance s = dmg;
    s.extra_flag_c = true;
    const int32_t a0 = s.amount;
    if (!raw) {
        receive_damage_passives(s, nullptr, true);
        if (s.missed) return out;
    }
    if (s.extra_flag_f) return out;
    double m = s.accuracy;
    if (s.cant_miss) {
        m = 1.0;
        s.accuracy = 1.0;
    }
    if (s.do_not_reduce_damage && (std::abs(static_cast<int64_t>(s.amount)) < std::abs(static_cast<int64_t>(a0)) ||
                                   sign_of(s.amount) != sign_of(a0)))
        s.amount = a0;
    const double a = s.amount;
    const iVec2D kb{s.direction.x * s.knockback, s.direction.y * s.knockback};

    if (!speculative_inanimate) {
        SpeculatedHit h;
        h.target = this;
        if (raw) {
            h.health_change = -a;
            h.amount = -a;
            h.kill = a >= static_cast<double>(health) + shield;
        } else {
            // What reaches the health is what the real hit leaves of the blow after the shields
            // (ReceiveDamage): a divine shield takes a whole blow, a shield what it holds, and a
            // piercing blow passes both. Predicting the blow itself made a shielded target look
            // as hurt as a bare one.
            const bool piercing = s.piercing && !(shields_keep_alive && s.type == damage_type::status);
            double landing = a;
            if (a > 0 && !piercing) landing = divine_shield > 0 ? 0.0 : std::max(0.0, a - std::max(shield, 0));
            const double loss = s.damage_shield_only ? 0.0 : landing;
            const double expected = health - loss * m;
            const double next = overheal_allowed ? expected : std::clamp(expected, 0.0, static_cast<double>(max_health));
            h.health_change = next < 1.0 ? -static_cast<double>(health) : next - health;
            if (s.damage_shield_only) h.health_change = std::min(h.health_change, static_cast<double>(shield + divine_shield));
            // The foreseen kill weighs the blow itself against health and shield together, whatever
            // shield kind stands in the way or pierces: the AI scores a kill by how much of the
            // target the blow could take, not by the landing worked out above.
            h.kill = a * m >= static_cast<double>(health) + shield;
            h.amount = a >= 0 ? -a * m : h.health_change;
            for (const DamageInstance::StatusApplication& e : s.effects) {
                if (e.removed()) continue;
                // Stacks saturate at the int range's ends; INT32_MIN has no int negation.
                const double v = std::abs(static_cast<double>(e.stacks)) * get_status_value(e.name) * e.chance * m;
                if (DamageInstance::StatusApplication::is_buff(e)) h.buff_value += v;
                if (DamageInstance::StatusApplication::is_debuff(e)) h.debuff_value += v;
            }
            if (h.kill && kind != CharacterKind::object)
                for (uint32_t i = 0; i < s.effects.size(); ++i) {
                    const DamageInstance::StatusApplication e = s.effects[i];
                    if (!e.removed()) OnStatusKilledCharacter(e.name, s, this, e.stacks, e.data, true);
                }
        }
        h.knockback_x = kb.x;
        h.knockback_y = kb.y;
        h.additive_value = s.additive_value;
        h.multiplier = s.aux_scale;
        out.push_back(h);
    }

    TacticsGrid* g = grid_object ? grid_object->grid : nullptr;
    if (!with_knockback || knockback_immune || kb == iVec2D{0, 0} || s.force_no_knockback || !g) return out;
    const int n = std::max(std::abs(kb.x), std::abs(kb.y));
    const iVec2D d = grid_object->direction_for_cell(dominant_direction(kb), grid_object->cell, s.target_cell);
    const bool trample_through = HasTrample();
    for (int i = 1; i <= n; ++i) {
        bool stopped = false;
        const iVec2D at{grid_object->cell.x + i * d.x, grid_object->cell.y + i * d.y};
        for (iVec2D x : grid_object->occupied_tiles(at)) {
            const bool outside = !g->in_bounds(x);
            bool blocked = outside;
            bool hard = outside;
            if (!outside)
                for (const TacticsObject* o : g->occupants(x))
                    if (stops(grid_object, o)) {
                        blocked = true;
                        if (o->large || (o->character && o->character->knockback_immune)) hard = true;
                    }
            if (!blocked) continue;
            knockblock_speculation(s, d, x, m, with_knockback, raw, out);
            if (!trample_through || hard) stopped = true;
        }
        if (stopped) break;
    }
    return out;
}

void Character::knockblock_speculation(const DamageInstance& s, iVec2D d, iVec2D x, double weight, bool with_knockback,
                                       bool raw, std::vector<SpeculatedHit>& out) {
    TacticsGrid* g = grid_object->grid;
    const int32_t k = knockback.bonus_damage + (knockback.damage_override >= 0 ? knockback.damage_override : 1);
    DamageInstance hit;
    Character* obstacle = g->in_bounds(x) ? g->character_at(x, grid_object->layer) : nullptr;
    hit.source = obstacle ? obstacle->grid_object : grid_object;
    hit.amount = static_cast<int32_t>(k * weight);
    hit.direction = d;
    hit.knockback = 0;
    hit.type = damage_type::knockblock;
    hit.layer = static_cast<uint8_t>(grid_object->layer);
    hit.target_cell = x;
    hit.can_backstab = false;
    hit.force_no_knockback = true;
    hit.extra_flag_c = true;
    // A crash the preview foresees counts the defender's guards only when the one it crashes into
    // counts the defender as an ally: the AI expects its push into a foe to hurt.
    hit.collateral = true;
    (void)s;
    // What this character's thorns add to the obstacle's share.
    const int32_t own_thorns = contact_damage.from_data && contact_damage.amount > 0 ? contact_damage.amount : 0;
    if (g->in_bounds(x)) {
        hit.amount += own_thorns;
        const TacticsGrid::CellOccupants occupants = g->occupants(x);
        for (TacticsObject* o : occupants)
            if (o != grid_object && o->character && layers_match(o->layer, grid_object->layer)) {
                std::vector<SpeculatedHit> r = o->character->SpeculateDamage(hit, with_knockback, raw);
                out.insert(out.end(), r.begin(), r.end());
            }
        hit.amount -= own_thorns;
        for (Character* other : g->characters_at(x, grid_object->layer))
            if (other != this && other->contact_damage.from_data && other->contact_damage.amount > 0)
                hit.amount += other->contact_damage.amount;
    }
    hit.direction = {0, 0};
    hit.knockback = 0;
    hit.target_cell = {x.x - d.x, x.y - d.y};
    std::vector<SpeculatedHit> mine = SpeculateDamage(hit, with_knockback, raw);
    out.insert(out.end(), mine.begin(), mine.end());
}

}  // namespace brennic::characters
