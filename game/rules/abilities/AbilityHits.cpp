// What a cast hits: the ordered hit cells, the push direction of each hit, the damage each cell
// receives, the cast point, and the hits of cells, characters and the caster itself.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/core/RandomShuffle.h"

namespace brennic::abilities {

namespace {

// Turns one cast into the hits it lands. HitTiles picks and orders the cells, Castpoint stores
// them in hit_cells, and land_hits walks that list through HitCell. A hit on a cell or a character
// goes through ConstructDamage, which chooses main or splash damage, stamps the cast's data on it,
// sets the push and lets the owner adjust it last. Hits on the caster itself are built apart, from
// self_damage or from a named key of the definition. Target and facing come from current_action,
// so they must be set before Castpoint or HitCell runs.
int32_t sign(int32_t v) { return (v > 0) - (v < 0); }

// The sign of each axis, the smaller axis zeroed; equal magnitudes keep both.
iVec2D dom(iVec2D v) { return dominant_direction(v); }

// Within about 26.6 degrees of an axis: that axis; otherwise the diagonal.
iVec2D snap_to_eight_directions(iVec2D v) {
    // Exact 2:1 slopes go to the axis: (2,1) gives (1,0), while (3,2) gives (1,1). A zero vector
    // stays zero.
    const int32_t ax = std::abs(v.x), ay = std::abs(v.y);
    return {ay >= 2 * ax ? 0 : sign(v.x), ax < 2 * ay ? sign(v.y) : 0};
}

iVec2D neg(iVec2D v) { return {-v.x, -v.y}; }

}  // namespace

std::vector<iVec2D> Ability::HitTiles(iVec2D target, iVec2D facing) {
    std::vector<iVec2D> cells = AOETiles(target, facing);
    const TargetInfo& t = target_info;
    const double luck = owner ? owner->luck_bonus : 0.0;
    // With neither a chance below 1 nor a target cap, no random number is drawn and the area stays
    // whole. A cap alone still draws one roll per cell.
    if (t.aoe_chance < 1.0 || t.max_targets >= 0) {
        std::vector<iVec2D> kept;
        // A low roll keeps the cell here, while a high roll raises the target count below, so luck
        // is passed with opposite signs.
        for (iVec2D c : cells)
            if (random_luck_roll(-luck, thread_random) < t.aoe_chance) kept.push_back(c);
        int32_t n = static_cast<int32_t>(kept.size());
        if (t.max_targets >= 0) {
            n = t.max_targets;
            // The count is drawn between min_targets and max_targets: with 2 and 4 the expression
            // is 3 * roll + 2, so a roll of 0.5 gives 3.5 before conversion. The span is taken in
            // 64 bits so that extreme limits cannot overflow.
            if (t.min_targets >= 0)
                n = held_from_double(double(int64_t{t.max_targets} - t.min_targets + 1) * random_luck_roll(luck, thread_random) +
                                     t.min_targets);
        }
        if (t.can_hit_targets_multiple_times) {
            std::vector<iVec2D> picks;
            // Cells are drawn with replacement, so one cell can appear several times in the
            // result. An empty list is left out because there is no index to draw from it.
            if (!kept.empty())
                for (int32_t i = 0; i < repetitions(n); ++i) picks.push_back(kept[static_cast<size_t>(random_index(static_cast<int>(kept.size()), thread_random))]);
            cells = std::move(picks);
        } else {
            // The shuffle happens only when cells must be dropped; a list that already fits keeps
            // its area order and uses no random numbers.
            if (static_cast<int32_t>(kept.size()) > n) {
                random_shuffle(kept, thread_random);
                // A negative count is raised to 0 first, since cast to size_t it would ask for an
                // enormous list.
                kept.resize(static_cast<size_t>(std::max(n, 0)));
            }
            cells = std::move(kept);
        }
    }
    const RukObject& sort_key = def("target").child("distance_sort_targets");
    const double k = sort_key.type == RukObject::Type::Number ? sort_key.number_value : 0.0;
    if (k != 0.0) {
        const iVec2D at = owner_cell();
        // The factor's sign sets the order: with k = -1, distances 1 and 3 compare as -1 and -3,
        // so the farther cell comes first. Distance is measured from the caster, not the target,
        // and the stable sort leaves ties as they were.
        std::stable_sort(cells.begin(), cells.end(), [&](iVec2D a, iVec2D b) {
            return distance_to_footprint(a, at) * k < distance_to_footprint(b, at) * k;
        });
    } else if (splash_from_data) {
        // Without a sort key, a cast with splash damage lands from the target outwards. A large
        // caster with the size setting measures from the whole footprint placed at the target
        // instead of from one cell.
        const bool by_size = owner && owner->grid_object && owner->grid_object->large && t.aoe_considers_character_size;
        auto d = [&](iVec2D c) { return by_size ? distance_to_footprint(c, target) : manhattan(c, target); };
        std::stable_sort(cells.begin(), cells.end(), [&](iVec2D a, iVec2D b) { return d(a) < d(b); });
    }
    return cells;
}

iVec2D Ability::KnockbackDirection(iVec2D S, iVec2D T, iVec2D P, iVec2D F) {
    // A caster that is off the board pushes from the last board cell it stood on; its present cell
    // would give a meaningless direction.
    if (owner && owner->grid_object && !inside(S) && S == owner_cell()) S = owner->grid_object->last_board_cell;
    const iVec2D C = doubled_center();
    const bool sized = target_info.aoe_considers_character_size;
    // Twice the offset from the point b + C/2 to a; doubling keeps half-cell centres in integers.
    // With C = (1,1), a = (3,0) and b = (0,0) it gives (5,-1), which snaps to (1,0).
    auto dbl = [&](iVec2D a, iVec2D b) { return iVec2D{2 * (a.x - b.x) - C.x, 2 * (a.y - b.y) - C.y}; };
    switch (target_info.knockback_mode) {
        case KnockbackMode::orientation: return dom(F);
        case KnockbackMode::back_orientation: return neg(dom(F));
        // A quarter turn of the facing: (1,0) becomes (0,1) here and (0,-1) in the right-hand
        // case.
        case KnockbackMode::left_orientation: { const iVec2D d = dom(F); return {-d.y, d.x}; }
        case KnockbackMode::right_orientation: { const iVec2D d = dom(F); return {d.y, -d.x}; }
        case KnockbackMode::character_to_target:
            return sized ? dom(snap_to_eight_directions(T - S)) : dom(snap_to_eight_directions(dbl(T, S)));
        // With the size setting this mode pushes the same way as character_to_target, without the
        // negation the other branch has. Kept as the rules give it: data may rely on it.
        case KnockbackMode::target_to_character:
            return sized ? dom(snap_to_eight_directions(T - S)) : neg(dom(snap_to_eight_directions(dbl(T, S))));
        case KnockbackMode::character_to_tile: return dom(snap_to_eight_directions(dbl(P, S)));
        // The pull modes share this direction towards the caster; how far they pull is set in
        // ConstructDamage.
        case KnockbackMode::tile_to_character:
        case KnockbackMode::pull_to_character:
        case KnockbackMode::pull_to_character_plus1: return neg(dom(snap_to_eight_directions(dbl(P, S))));
        // The size setting works the other way round from character_to_target: here it adds the
        // shift by half of C, and without it the plain cell difference is used.
        case KnockbackMode::target_to_tile:
            return sized ? dom(snap_to_eight_directions(dbl(P, T))) : dom(snap_to_eight_directions(P - T));
        // As target_to_character: the same as target_to_tile with the size setting.
        case KnockbackMode::tile_to_target:
        case KnockbackMode::pull_to_target:
            return sized ? dom(snap_to_eight_directions(dbl(P, T))) : neg(dom(snap_to_eight_directions(P - T)));
        // Twice the offset from P to the point (4.5, 4.5). P = (2,7) gives (5,-5), so the push is
        // (1,-1).
        case KnockbackMode::to_map_center: return snap_to_eight_directions({9 - 2 * P.x, 9 - 2 * P.y});
        case KnockbackMode::perp_towards_facing:
        case KnockbackMode::perp_towards_facing_middle_pull: {
            const iVec2D w{2 * S.x + C.x - 2 * P.x, 2 * S.y + C.y - 2 * P.y};
            // The sign of this cross product tells on which side of the line through the caster
            // along F the cell lies, and the push goes square to F towards that line. With F =
            // (1,0), S and C zero and P = (2,1), w is (-4,-2) and k is 2, giving (0,-1). On the
            // line itself k is 0, and the mode decides between no push and a push against F.
            const int32_t k = w.x * F.y - w.y * F.x;
            if (k < 0) return {-F.y, F.x};
            if (k > 0) return {F.y, -F.x};
            return target_info.knockback_mode == KnockbackMode::perp_towards_facing ? iVec2D{0, 0} : neg(F);
        }
        // Without the eight-way snap the larger axis wins: an offset of (6,4) gives an axis here,
        // where the snapping modes give a diagonal. Equal axes still keep both.
        case KnockbackMode::tile_to_character_4snap: return neg(dom(dbl(P, S)));
        case KnockbackMode::character_to_tile_4snap: return dom(dbl(P, S));
        // Every call draws again, so two hits of one cast can be pushed different ways.
        case KnockbackMode::random: return kNeighbourOrder[random_index(4, thread_random)];
        default: return {0, 0};
    }
}

// The modifier turns whatever the mode gave: (1,0) becomes (0,1), (0,-1) or (-1,0). A zero
// direction stays zero under each of them.
iVec2D Ability::ModifiedKnockbackDirection(iVec2D S, iVec2D T, iVec2D P, iVec2D F) {
    const iVec2D d = KnockbackDirection(S, T, P, F);
    switch (target_info.knockback_modifier) {
        case KnockbackModifier::rotate_ccw: return {-d.y, d.x};
        case KnockbackModifier::rotate_cw: return {d.y, -d.x};
        case KnockbackModifier::flip: return neg(d);
        default: return d;
    }
}

// Builds one complete hit in out and returns that same object. A splash_mode of 0 forces main
// damage and 1 forces splash; other values, such as the 255 passed by land_hits, let the cell's
// position decide. Cells without a splash definition receive main damage whatever the mode.
DamageInstance& Ability::ConstructDamage(DamageInstance& out, iVec2D S, iVec2D T, iVec2D P, iVec2D F, bool trample_hit,
                                         int64_t hit_id, uint8_t splash_mode) {
    // The refresh has to come before the copies below, or the hit would carry outdated numbers.
    RefreshIfStale();
    out = damage_instance;
    if (splash_from_data) {
        bool splash = false;
        if (splash_mode == 1) {
            splash = true;
        } else if (splash_mode != 0) {
            const bool by_size = owner && owner->grid_object && owner->grid_object->large && target_info.aoe_considers_character_size;
            // With this setting distance plays no part: a trampling hit takes splash damage and
            // any other takes main damage.
            if (splash_override_trample_damage) {
                splash = trample_hit;
            } else if (target_info.splash_damage_aoe_begin == 1) {
                if (by_size) {
                    // The cells a large caster would cover standing at T all count as the centre
                    // and take main damage.
                    const std::vector<iVec2D> f = owner_cells_at(T);
                    splash = std::find(f.begin(), f.end(), P) == f.end();
                } else {
                    splash = !(P == T);
                }
            } else {
                const int32_t d = by_size ? distance_to_footprint(P, T) : manhattan(P, T);
                // With a beginning of 2, cells at distance 0 and 1 take main damage and those from
                // 2 on take splash.
                splash = d >= target_info.splash_damage_aoe_begin;
            }
        }
        // Splash replaces the whole instance, not just the amount, so everything stamped on the
        // hit must be set after this line.
        if (splash) out = splash_damage;
    }
    out.source = owner ? owner->grid_object : nullptr;
    out.ability = this;
    // Hits of one cast share its serial unless can_multihit is set, and an explicit hit_id
    // overrides both.
    out.id = target_info.can_multihit ? -1 : cast_serial;
    if (hit_id != -1) out.id = hit_id;
    out.direction = ModifiedKnockbackDirection(S, T, P, F);
    out.target_cell = P;
    out.source_cell = S;
    // The counter starts from zero: with a hit_count of 3 the flag is set at counter 2.
    set_last_hit_flag(out, hit_counter == hit_count - 1);
    const KnockbackMode km = target_info.knockback_mode;
    if (km == KnockbackMode::pull_to_character || km == KnockbackMode::pull_to_character_plus1) {
        iVec2D nearest = S;
        int32_t best = INT32_MAX;
        // The pull is measured from the caster cell closest to P, so a large caster does not pull
        // a victim through its own body.
        for (iVec2D c : owner_cells_at(S))
            if (manhattan(c, P) < best) {
                best = manhattan(c, P);
                nearest = c;
            }
        const int32_t m = std::max(std::abs(P.x - nearest.x), std::abs(P.y - nearest.y));
        // The count uses the longer axis, as diagonal steps cover both. From 4 cells away
        // pull_to_character moves 3 and stops beside the caster, while the plus1 mode moves 4;
        // from an adjacent cell they move 0 and 1.
        out.knockback = km == KnockbackMode::pull_to_character ? (m >= 2 ? m - 1 : 0) : (m >= 2 ? m : 1);
    } else if (km == KnockbackMode::pull_to_target) {
        out.knockback = std::max(0, std::max(std::abs(T.x - P.x), std::abs(T.y - P.y)));
    }
    if (bonus_damage_based_on_range != 0) {
        const int64_t b = bonus_damage_based_on_range;
        const int64_t a = out.amount;
        // A hit of no amount stays one: the bonus must not turn it into damage or healing.
        if (a != 0) {
            // The distance runs from the target to the caster, not to the hit cell, so every cell
            // of an area gets the same bonus.
            int64_t v = a + distance_to_footprint(T, owner_cell()) * b;
            // A bonus may not flip the sign: amount 5 with -2 per cell at distance 4 gives -3 and
            // is held at 1, and healing stays at least -1 in the same way.
            if (a > 0 && b < 0) v = std::max<int64_t>(v, 1);
            if (a < 0 && b > 0) v = std::min<int64_t>(v, -1);
            out.amount = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        }
    }
    // The owner comes last so that it adjusts the finished hit, with its direction, knockback and
    // range bonus in place.
    if (owner) owner_construct_damage(owner, out);
    return out;
}

const RukObject& Ability::GetGraphics() {
    if (graphics_override) {
        // A pending override is merged once onto a fresh copy of the definition and then dropped,
        // so overrides do not pile up. Later calls return the stored merge until another override
        // arrives.
        merged_graphics = def("graphics");
        merged_graphics.deep_merge(*graphics_override, [](const RukObject&, const RukObject&) { return RukObject::MergeMode::Merge; });
        graphics_override = nullptr;
    }
    return merged_graphics.exists() ? merged_graphics : def("graphics");
}

// --- Cast point ---------------------------------------------------------------------------------

// The moment has two names among the hooks (OnAttackTrigger and OnAbilityHit): a passive written
// against either hears every hitting kind, melee, ranged and area spells alike.
bool Ability::HearHitHooks() {
    if (owner)
        owner->for_each_passive([this](Passive* p) {
            p->OnAttackTrigger(this);
            p->OnAbilityHit(this);
        });
    // The hooks have run by now, so a passive can set skip_next_hit from either one and cancel
    // this very hit. The flag is cleared on use and costs one hit.
    if (!skip_next_hit) return true;
    skip_next_hit = false;
    return false;
}

// Settles everything the hits depend on, in order: passives, a new random target, the cells, their
// order, reservations, then the caster's own damage. A caller that passes false for
// recompute_hit_cells must have filled hit_cells already.
void Ability::Castpoint(bool recompute_hit_cells, bool skip_self_damage) {
    if (owner) owner->for_each_passive([&](Passive* p) { p->OnAbilityCastpoint(this); });
    castpoint_reached = true;
    if (def("target").child("recalc_target_on_castpoint").get_bool_or(false)) {
        const TargetMode m = target_info.target_mode;
        if (m == TargetMode::random_tile || m == TargetMode::random_closest_tile || m == TargetMode::random_farthest_tile) {
            current_action.plain.target = pick_random_target(m);
            // Facing follows the new target, and both must be in place before HitTiles reads them.
            current_action.plain.facing = owner_facing_towards(owner, current_action.plain.target);
        }
    }
    if (recompute_hit_cells) hit_cells = HitTiles(current_action.plain.target, current_action.plain.facing);
    // This overrides any distance order that HitTiles gave the list.
    if (def("target").child("shuffle_tile_order").get_bool_or(false)) random_shuffle(hit_cells, thread_random);
    if (damage_instance.HasEffect("Displace")) reserve_displaced_cells(owner, hit_cells);
    if (self_from_data && !skip_self_damage && owner && owner->grid_object) {
        DamageInstance hit;
        MakeSelfDamageInstance(hit);
        owner->grid_object->ReceiveDamage(hit, true);
    }
    PlaySoundEvent("oncastpoint");
}

// Passes the caster's cell as source, target and hit cell. Modes based on positions therefore see
// no distance between them, while those based on orientation still push along the facing.
DamageInstance& Ability::MakeSelfDamageInstance(DamageInstance& out) {
    RefreshIfStale();
    out = self_damage;
    out.source = owner ? owner->grid_object : nullptr;
    out.ability = this;
    out.id = -1;
    out.direction = ModifiedKnockbackDirection(owner_cell(), owner_cell(), owner_cell(), owner_facing());
    out.target_cell = owner_cell();
    set_last_hit_flag(out, hit_counter == hit_count - 1);
    if (owner) owner_construct_damage(owner, out);
    return out;
}

// Serves the land_hits path that does not call Castpoint itself; Castpoint deals the same hit
// unless told to skip it.
void Ability::ApplySelfDamage() {
    if (!self_from_data || !owner || !owner->grid_object) return;
    DamageInstance hit;
    MakeSelfDamageInstance(hit);
    owner->grid_object->ReceiveDamage(hit, true);
}

void Ability::land_hits(iVec2D target) {
    if (def("graphics").child("aoe_spell_on_land").get_bool_or(false)) {
        ApplySelfDamage();
        do_aoe_spell_effect(owner_cell(), target, current_action.plain.facing);
        return;
    }
    Castpoint(true, false);
    // The loop walks a copy, so it stays valid even if the effects of a hit change hit_cells.
    const std::vector<iVec2D> cells = hit_cells;
    for (iVec2D c : cells) HitCell(c, -1, 255);
    // The caster's own cells are struck as well, after the area.
    for (iVec2D c : owner_cells_at(owner_cell())) HitCell(c, -1, 255);
}

// Decodes the damage from the definition on every call, so any key holding a damage description
// can be used. A missing key or a caster without a grid object makes this a no-op.
void Ability::ApplyDamageFromKeyToSelf(std::string key) {
    const RukObject& value = def(key);
    if (!value.exists() || !owner || !owner->grid_object) return;
    DamageInstance hit;
    DecodeDamageInstance(hit, value);
    hit.cant_miss = true;
    hit.source = owner->grid_object;
    hit.ability = this;
    hit.id = -1;
    hit.direction = ModifiedKnockbackDirection(owner_cell(), owner_cell(), owner_cell(), owner_facing());
    hit.target_cell = owner_cell();
    set_last_hit_flag(hit, hit_counter == hit_count - 1);
    owner_construct_damage(owner, hit);
    owner->grid_object->ReceiveDamage(hit, true);
}

void Ability::HitCell(iVec2D cell, int64_t hit_id, uint8_t splash) {
    HitCellFrom(owner_cell(), current_action.plain.target, cell, current_action.plain.facing, hit_id, splash);
}

void Ability::HitCellFrom(iVec2D origin, iVec2D target, iVec2D cell, iVec2D facing, int64_t hit_id, uint8_t splash) {
    DamageInstance hit;
    ConstructDamage(hit, origin, target, cell, facing, false, hit_id, splash);
    // Without a grid the hit is still built, including the owner's adjustments, but lands nowhere.
    if (grid) grid->damage_tile(hit, cell);
}

// Delivers the hit straight to the victim instead of through the tile, so others on that cell are
// not touched by this call. The victim's position serves as the hit cell for splash and push.
void Ability::HitCharacter(Character* victim, uint8_t splash) {
    if (!victim || !victim->grid_object) return;
    DamageInstance hit;
    ConstructDamage(hit, owner_cell(), current_action.plain.target, victim->position(), current_action.plain.facing, false, -1, splash);
    victim->grid_object->ReceiveDamage(hit, false);
}

}  // namespace brennic::abilities

namespace brennic::abilities {

// The base ability has no projectile callback. The returned function is empty, and calling it
// would throw, so callers must test it first.
std::function<void(int64_t)> Ability::construct_on_projectile_hit_callback(iVec2D, iVec2D, iVec2D) { return {}; }

}  // namespace brennic::abilities
