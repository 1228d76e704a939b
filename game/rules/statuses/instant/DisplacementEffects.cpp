// Instant statuses that move characters across the board besides the hit's own push: settle the
// target onto a free cell, send it where the carrying cast was aimed or began, jump it a random or
// a set distance, bring it beside the hit's source, fling it like a twister, throw it up to land
// further along the hit or onto its attacker (hurting whoever it lands on), pull the attacker to
// the struck cell, or push harder on a critical hit. The flights go through the scene's
// DisplacementManager, the pulls through its KnockbackManager. Each is a row of one table, in byte
// order of the names.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace displacement_rows {

using characters::DisplacementManager;

DisplacementManager* manager_of(const Character* c) {
    return c->entity ? c->entity->FindSceneComponent<DisplacementManager>() : nullptr;
}

// A whole number of the data's key, the default for anything that is not a number.
int int_of(const RukObject& data, const char* key, int fallback) {
    const RukObject& v = data.type == RukObject::Type::Object ? data.child(key) : RukObject::shared_null;
    return v.type == RukObject::Type::Number ? v.get_int_or(fallback) : fallback;
}
bool bool_of(const RukObject& data, const char* key, bool fallback) {
    const RukObject& v = data.type == RukObject::Type::Object ? data.child(key) : RukObject::shared_null;
    return v.exists() ? v.get_bool_or(fallback) : fallback;
}

// The flight every displacement here takes: no distance limits, the manager's own arc cap and speed.
void fly(DisplacementManager* m, Character* who, iVec2D to, DisplacementManager::BlockedBehavior blocked, double height,
         std::function<void()> on_done = {}) {
    m->DisplaceCharacterTo(who, to, blocked, height, std::move(on_done), 0, 999, -1.0, 1.0, true);
}

// The direction a line from a to b mostly runs: an axis for a nearly straight line, a diagonal
// for a nearly diagonal one.
iVec2D dominant_direction(iVec2D a, iVec2D b) {
    const iVec2D v = b - a;
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    return {std::abs(v.y) >= 2 * std::abs(v.x) ? 0 : sign(v.x), std::abs(v.x) >= 2 * std::abs(v.y) ? 0 : sign(v.y)};
}

// Settled onto a valid cell from where it stands; the forced form settles even where it would
// otherwise stay.
template <bool Force> void settle(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!Force && target->knockback_immune) return;
    if (DisplacementManager* m = manager_of(target)) m->SettleCharacter(target, Force);
}

// To the cell the carrying cast was aimed at, or back to where its caster stood when it began.
template <bool Origin> void displace_to_cast(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    if (target->knockback_immune || !damage || !damage->ability) return;
    DisplacementManager* m = manager_of(target);
    if (!m) return;
    const Ability* a = damage->ability;
    fly(m, target, Origin ? a->cast_origin : a->current_action.plain.target, DisplacementManager::NearestToStart, 0.0);
}

// The cells around the target's cell, both offsets within `reach`, whose distance the test admits.
template <class F> std::vector<iVec2D> cells_around(const TacticsGrid& grid, iVec2D at, int reach, F&& admits) {
    std::vector<iVec2D> found;
    for (int i = -reach; i <= reach; ++i)
        for (int j = -reach; j <= reach; ++j) {
            const iVec2D c{at.x + i, at.y + j};
            if (grid.in_bounds(c) && admits(std::abs(i) + std::abs(j))) found.push_back(c);
        }
    return found;
}

iVec2D any_of(const std::vector<iVec2D>& cells) {
    return cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
}

// A jump to a random cell from "min_dist" to the amount away (the low gravity's boost on both);
// twenty or more reach anywhere on the board at least "min_dist" away. The set form lands exactly
// the amount away.
template <bool Exact> void distance_displace(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    DisplacementManager* m = manager_of(target);
    TacticsGrid* grid = target->grid();
    if (!m || !grid || !target->grid_object || m->IsBeingDisplaced(target) || target->knockback_immune) return;
    const int boost = grid->range_bonus;
    const iVec2D at = target->grid_object->cell;
    std::vector<iVec2D> cells;
    if (Exact) {
        cells = cells_around(*grid, at, amount, [&](int d) { return d == amount + boost; });
    } else {
        const int lo = int_of(data, "min_dist", 0) + boost;
        if (amount < 20) {
            cells = cells_around(*grid, at, amount, [&](int d) { return lo <= d && d <= amount + boost; });
        } else {
            for (int x = 0; x <= 9; ++x)
                for (int y = 0; y <= 9; ++y)
                    if (grid->in_bounds({x, y}) && std::abs(x - at.x) + std::abs(y - at.y) >= lo) cells.push_back({x, y});
        }
    }
    if (cells.empty()) return;
    fly(m, target, any_of(cells), DisplacementManager::Nearest, 0.0);
}

// Beside the hit's source: of the cells nearest the source where the target fits, one nearest the
// target. Where no cell fits, it stays.
void displace_towards_source(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    if (target->knockback_immune || !damage || !damage->source || !target->grid_object) return;
    DisplacementManager* m = manager_of(target);
    TacticsGrid* grid = target->grid();
    const TacticsObject* from = damage->source;
    if (!m || !grid || !from->is_on_grid() || !grid->in_bounds(from->cell)) return;
    const TacticsObject* object = target->grid_object;
    const iVec2D at = object->cell;
    const iVec2D cell = grid->closest_condition_weighted(
        from->occupied_tiles(), [&](iVec2D c) { return grid->footprint_fits(object, c, false); },
        [&](iVec2D c) { return -std::hypot(static_cast<double>(c.x - at.x), static_cast<double>(c.y - at.y)); });
    if (!grid->in_bounds(cell)) return;
    fly(m, target, cell, DisplacementManager::NearestToStart, 0.0);
}

// The hit a thrown character deals where it lands: knockblock of the status's amount, aimed from
// the target's cell to the landing, without contact, shaped by the source's passives.
DamageInstance knock_up_hit(const DamageInstance* damage, Character* target, Character* source, int amount, iVec2D landing) {
    DamageInstance hit;
    hit.type = characters::damage_type::knockblock;
    hit.ability = damage ? damage->ability : nullptr;
    hit.source = damage ? damage->source : (source ? source->grid_object : nullptr);
    hit.target_cell = landing;
    hit.direction = dominant_direction(target->grid_object->cell, landing);
    hit.amount = amount;
    hit.no_contact = true;
    if (source) source->OnConstructDamage(hit);
    return hit;
}

// Where the thrown character lands on someone, the hit strikes everyone in the cell (the thrown
// one too, unless spared) and they touch both ways; on an empty cell nobody is hurt.
void land_on(PooledHandle<Character> thrown, DamageInstance hit, iVec2D landing, bool self_damage) {
    Character* t = thrown.get();
    if (!t || !t->grid_object || hit.amount == 0) return;
    TacticsGrid* grid = t->grid();
    if (!grid) return;
    hit.id = DamageInstance::NextID();
    std::vector<Character*> others;
    for (Character* c : grid->characters_at(landing, TacticsLayer::Characters))
        if (c != t) others.push_back(c);
    if (others.empty()) return;
    // A thrown character spared its own landing is marked as struck already, so the cell's hit
    // passes it over.
    if (self_damage)
        t->grid_object->ReceiveDamage(hit, false);
    else
        t->grid_object->received_damage_ids.push_back(hit.id);
    const TacticsGrid::CellOccupants occupants = grid->occupants(landing);
    for (TacticsObject* o : occupants) o->ReceiveDamage(hit, false);
    for (Character* c : others) {
        t->MadeContact(c);
        c->MadeContact(t);
    }
}

// Thrown up and away along the hit's direction, "distance" cells (plus the boost), scattered by
// "circular_variance", kept on the board.
void knock_up_and_away(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data) {
    if (target->knockback_immune || !target->grid_object) return;
    DisplacementManager* m = manager_of(target);
    TacticsGrid* grid = target->grid();
    if (!m || !grid) return;
    const iVec2D direction = damage ? damage->direction : iVec2D{0, 0};
    // In 64 bits: a mod's distance or scatter at the int's end lands on the board's edge, as a
    // far one does, instead of wrapping.
    const int64_t reach = int64_t{int_of(data, "distance", 3)} + grid->range_bonus;
    int64_t x = target->grid_object->cell.x + direction.x * reach, y = target->grid_object->cell.y + direction.y * reach;
    const int spread = int_of(data, "circular_variance", 0);
    if (spread > 0) {
        int64_t ox, oy;
        do {
            ox = random_int_inclusive(-spread, spread, thread_random);
            oy = random_int_inclusive(-spread, spread, thread_random);
        } while (std::abs(ox) + std::abs(oy) > spread);
        x += ox;
        y += oy;
    }
    const iVec2D landing{static_cast<int>(std::clamp<int64_t>(x, 0, int64_t{grid->cells.width} - 1)),
                         static_cast<int>(std::clamp<int64_t>(y, 0, int64_t{grid->cells.height} - 1))};
    DamageInstance hit = knock_up_hit(damage, target, source, amount, landing);
    const bool self_damage = bool_of(data, "self_damage", true);
    fly(m, target, landing,
        bool_of(data, "displace", false) ? DisplacementManager::ForceUnlessHardBlocked : DisplacementManager::BounceNearby,
        int_of(data, "height", 3),
        [who = PooledHandle<Character>(target), hit, landing, self_damage] { land_on(who, hit, landing, self_damage); });
}

// Thrown onto the source: a cell of the source's footprint nearest the target.
void knock_up_towards_and_collide(DamageInstance* damage, Character* target, Character* source, int amount,
                                  const RukObject& data) {
    if (target->knockback_immune || !target->grid_object || !source || !source->grid_object) return;
    DisplacementManager* m = manager_of(target);
    TacticsGrid* grid = target->grid();
    if (!m || !grid) return;
    const iVec2D at = target->grid_object->cell;
    std::vector<iVec2D> nearest;
    double best = 1e300;
    for (iVec2D c : source->grid_object->occupied_tiles()) {
        const double d = std::pow(c.x - at.x, 2.0) + std::pow(c.y - at.y, 2.0);
        if (d < best - 0.0001) {
            best = d;
            nearest.clear();
        }
        if (std::abs(d - best) <= 0.0001) nearest.push_back(c);
    }
    if (nearest.empty()) return;
    const iVec2D landing = any_of(nearest);
    if (!grid->in_bounds(landing)) return;
    DamageInstance hit = knock_up_hit(damage, target, source, amount, landing);
    fly(m, target, landing,
        bool_of(data, "displace", false) ? DisplacementManager::ForceUnlessHardBlocked : DisplacementManager::BounceNearby,
        int_of(data, "height", 3), [who = PooledHandle<Character>(target), hit, landing] { land_on(who, hit, landing, true); });
}

// The attacker slides toward the struck cell and stops beside it; the guarded form only pulls
// toward a target that no push moves.
template <bool OnlyToImmovable>
void pull_source_to_target(DamageInstance* damage, Character* target, Character* source, int, const RukObject&) {
    if (OnlyToImmovable && !target->knockback_immune) return;
    if (!damage || !source || !source->grid_object) return;
    TacticsObject* pulled = source->grid_object;
    const iVec2D hit_cell = damage->target_cell;
    iVec2D nearest = pulled->cell;
    int best = INT32_MAX;
    for (iVec2D c : pulled->occupied_tiles()) {
        const int d = std::abs(hit_cell.x - c.x) + std::abs(hit_cell.y - c.y);
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    const iVec2D v = hit_cell - nearest;
    const int n = std::max(std::max(std::abs(v.x), std::abs(v.y)) - 1, 0);
    const iVec2D d = dominant_direction({0, 0}, v);
    pulled->knockback = {d.x * n, d.y * n};
    if (auto* knockbacks = source->FindSceneComponent<battlefield::KnockbackManager>()) knockbacks->QueueKnockback(pulled);
}

// A critical hit pushes the data's "knockback" further, and the push's damage and chain grow to
// what the data asks where it asks more.
void knockback_if_crit(DamageInstance* damage, Character* target, Character*, int, const RukObject& data) {
    if (!damage || !damage->crit) return;
    damage->knockback = characters::character_detail::saturate(static_cast<int64_t>(damage->knockback) +
                                                               int_of(data, "knockback", 0));
    const auto raise = [&](const char* key, int32_t& field) {
        if (data.type == RukObject::Type::Object && data.child(key).exists())
            field = std::max(field, int_of(data, key, field));
    };
    raise("override_knockback_damage", target->knockback.damage_override);
    raise("override_chain_knockback", target->knockback.chain_knockback);
    raise("override_chain_knockback_damage", target->knockback.chain_damage_override);
}

// Flung to a random cell from "min_dist" to "max_dist" away; the landing deals "damage" (1), or
// the carrying hit's own damage with "inherit", which the carrying hit then no longer deals.
void twister_displace_with_damage(DamageInstance* damage, Character* target, Character* source, int,
                                  const RukObject& data) {
    DisplacementManager* m = manager_of(target);
    TacticsGrid* grid = target->grid();
    if (!m || !grid || !target->grid_object || m->IsBeingDisplaced(target) || target->grid_object->large ||
        target->knockback_immune)
        return;
    if (data.type == RukObject::Type::Object && data.child("exclude_prefix").exists() && target->definition &&
        target->definition->name.starts_with(data.child("exclude_prefix").get_string_or("")))
        return;
    const int boost = grid->range_bonus;
    const int lo = int_of(data, "min_dist", 0) + boost, hi = int_of(data, "max_dist", 5) + boost;
    const std::vector<iVec2D> cells =
        cells_around(*grid, target->grid_object->cell, hi, [&](int d) { return lo <= d && d <= hi; });
    if (cells.empty()) return;
    const iVec2D landing = any_of(cells);
    DamageInstance hit = damage ? *damage : DamageInstance();
    hit.type = characters::damage_type::knockblock;
    hit.target_cell = landing;
    hit.direction = dominant_direction(target->grid_object->cell, landing);
    hit.RemoveEffect("TwisterDisplaceWithDamage");
    hit.no_contact = true;
    const RukObject& amount = data.type == RukObject::Type::Object ? data.child("damage") : RukObject::shared_null;
    if (amount.get_string_or("") == "inherit") {
        if (damage) damage->amount = 0;
    } else {
        hit.elements = {};
        hit.effects.resize(0);
        hit.amount = amount.type == RukObject::Type::Number ? amount.get_int_or(1) : 1;
        if (source) source->OnConstructDamage(hit);
    }
    fly(m, target, landing, DisplacementManager::BounceNearby, 2.0, [who = PooledHandle<Character>(target), hit, landing] {
        Character* t = who.get();
        if (!t || !t->grid_object || hit.amount == 0) return;
        DamageInstance landed = hit;
        landed.id = DamageInstance::NextID();
        t->grid_object->ReceiveDamage(landed, false);
        if (TacticsGrid* g = t->grid()) {
            g->damage_tile(landed, landing);
            for (Character* c : g->characters_at(landing, TacticsLayer::Characters))
                if (c != t) {
                    t->MadeContact(c);
                    c->MadeContact(t);
                }
        }
    });
}

constexpr InstantEffect kDisplacementEffects[] = {
    {"Displace", &settle<false>},
    {"DisplaceToAbilityTarget", &displace_to_cast<false>},
    {"DisplaceToOriginalPosition", &displace_to_cast<true>},
    {"DisplaceTowardsSource", &displace_towards_source},
    {"ForceDisplace", &settle<true>},
    {"KnockUpAndAway", &knock_up_and_away},
    {"KnockUpTowardsAndCollide", &knock_up_towards_and_collide},
    {"KnockbackIfCrit", &knockback_if_crit},
    {"PullSourceToKnockbackImmuneTarget", &pull_source_to_target<true>},
    {"PullSourceToTarget", &pull_source_to_target<false>},
    {"RandomDistanceDisplace", &distance_displace<false>},
    {"SetDistanceDisplace", &distance_displace<true>},
    {"TwisterDisplaceWithDamage", &twister_displace_with_damage},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kDisplacementEffects); ++i) {
        if (i > 0 && !(kDisplacementEffects[i - 1].name < kDisplacementEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kDisplacementEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace displacement_rows

std::span<const InstantEffect> displacement_effects() { return displacement_rows::kDisplacementEffects; }

}  // namespace brennic::passives
