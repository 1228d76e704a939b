// The dash attack and its fully animated form: run straight at the aimed cell, stop in front of
// the first character in the way, and strike around the cell where the run ended.
#include "game/rules/abilities/DashAttackAbility.h"

#include <algorithm>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DisplacementManager.h"
#include "util/core/Random.h"

namespace brennic::abilities {

namespace {

TacticsLayer dash_layer_of(const Character* c) {
    return c && c->grid_object ? c->grid_object->layer : TacticsLayer::Characters;
}

}  // namespace

DashAttackAbility::DashAttackAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    is_dash = true;
}

// Walks from S in direction D for at most R cells and returns the last one the owner can stand on,
// or S when the first step is blocked. From {2,2} with D {1,0}, T {6,2} and R 5, a character on
// {5,2} ends the run at {4,2}. On an open row it ends at {6,2}, or at {7,2} when trampling.
iVec2D DashAttackAbility::get_dash_endpoint(iVec2D S, iVec2D D, iVec2D T, int32_t R) {
    const bool trample = def("target").child("consider_trample").get_bool_or(false) && owner && owner->HasTrample();
    const TacticsObject* self = owner ? owner->grid_object : nullptr;
    const TacticsLayer layer = dash_layer_of(owner);
    iVec2D E = S;
    for (int32_t n = 1; n <= R; ++n) {
        const iVec2D C{S.x + D.x * n, S.y + D.y * n};
        const std::vector<iVec2D> feet = owner_cells_at(C);
        // The whole footprint has to fit, so a large owner stops as soon as one of its cells would
        // leave the grid.
        bool blocked = std::any_of(feet.begin(), feet.end(), [&](iVec2D f) { return !inside(f); });
        // With skip_aoe_restrictions set, occupants are ignored and just the edge of the grid
        // stops the run.
        if (!blocked && grid && !skip_aoe_restrictions) {
            for (iVec2D f : feet) {
                if (trample) {
                    blocked = blocked || motion::cell_has_trample_blocker(*grid, f, self);
                    continue;
                }
                for (const TacticsObject* o : grid->occupants(f)) {
                    // The first character found on the owner's layer decides for this cell.
                    // Objects without a character are passed over, and the owner does not block
                    // itself where its footprint overlaps the cells it is leaving.
                    if (!o->character || !layers_match(o->layer, layer)) continue;
                    blocked = blocked || o->character != owner;
                    break;
                }
            }
        }
        if (blocked) return E;
        E = C;
        // Only a trampling run goes past the aimed cell.
        if (!trample && C == T) return E;
    }
    return E;
}

// The cells of the run from the start cell to the end point, both included, so a run blocked at
// once still yields its start. A negative range yields an empty path, which callers must expect.
std::vector<iVec2D> DashAttackAbility::MovementPath(iVec2D from, iVec2D target, iVec2D facing) {
    RefreshIfStale();
    std::vector<iVec2D> path;
    const int32_t R = target_info.max_range;
    if (R < 0) return path;
    const iVec2D E = get_dash_endpoint(from, facing, target, R);
    for (int32_t i = 0; i <= R; ++i) {
        const iVec2D c{from.x + facing.x * i, from.y + facing.y * i};
        path.push_back(c);
        if (c == E) break;
    }
    return path;
}

std::vector<iVec2D> DashAttackAbility::path_footprint(iVec2D target, iVec2D facing) {
    std::vector<iVec2D> out;
    for (iVec2D p : MovementPath(owner_cell(), target, facing)) {
        const std::vector<iVec2D> feet = owner_cells_at(p);
        out.insert(out.end(), feet.begin(), feet.end());
    }
    return out;
}

// The strike area lies around the cell where the run would end, not around the aimed cell. While
// dash_retarget is set the target already is that end cell, and working out a run again from there
// would shift the area.
std::vector<iVec2D> DashAttackAbility::AOETiles(iVec2D target, iVec2D facing) {
    RefreshIfStale();
    if (dash_retarget) return Ability::AOETiles(target, facing);
    const iVec2D E = get_dash_endpoint(owner_cell(), facing, target, target_info.max_range);
    std::vector<iVec2D> out = Ability::AOETiles(E, facing);
    // A trampling run also hits what it runs over, so the path joins the area, less the owner's
    // own cells.
    if (def("target").child("consider_trample").get_bool_or(false) && owner && owner->HasTrample()) {
        const std::vector<iVec2D> feet = path_footprint(target, facing);
        out.insert(out.end(), feet.begin(), feet.end());
        sort_unique_without(out, owner_cells_at(owner_cell()));
    }
    return out;
}

// Unlike AOETiles, this includes the path of a run that does not trample, because it gives the
// ground covered as well as the ground struck.
std::vector<iVec2D> DashAttackAbility::AreaTiles(iVec2D target, iVec2D facing) {
    std::vector<iVec2D> out = AOETiles(target, facing);
    const std::vector<iVec2D> feet = path_footprint(target, facing);
    out.insert(out.end(), feet.begin(), feet.end());
    sort_unique_without(out, owner_cells_at(owner_cell()));
    return out;
}

std::vector<iVec2D> DashAttackAbility::DisplayTargetTiles(iVec2D cell) { return DirectionalAreaTiles(cell); }

iVec2D DashAttackAbility::CastEndCell(iVec2D target, iVec2D facing) {
    if (dash_retarget) return target;
    return get_dash_endpoint(owner_cell(), facing, target, target_info.max_range);
}

// Fixes the path at the moment of the trigger and queues it cell by cell. The move is ended and
// overlapped characters are settled before the attack is played, so the strike is worked out from
// the final cell.
void DashAttackAbility::OnTrigger() {
    const iVec2D facing = current_action.plain.facing;
    const motion::DashRun run = motion::begin_dash_run(*this, MovementPath(owner_cell(), current_action.plain.target, facing), facing);
    const std::vector<iVec2D>& P = run.cells;
    const RukObject& g = *run.graphics;
    const bool trample = (owner && owner->HasTrample()) || target_info.has_trample_effect;
    for (size_t i = 0; i < P.size(); ++i) {
        if (trample) {
            // Each step passes on just the cells still to be entered: for a path of three cells
            // the lists hold 3, 2 and 1.
            const std::vector<iVec2D> ahead(P.begin() + static_cast<std::ptrdiff_t>(i), P.end());
            motion::queue_step_callback(owner, [this, ahead] { motion::reserve_run(owner, ahead); });
        }
        enqueue_owner_animation(owner, motion::run_step(P[i], run.speed, run.animation));
    }
    QueueDisableTempKnockbackImmune();
    motion::queue_step_callback(owner, [this] {
        owner->EndMove(true);
        settle_characters_off(owner);
    });
    motion::queue_dash_end(owner, run);
    const double luck = owner ? owner->luck_bonus : 0.0;
    // Spreads the roll over the whole range, both ends included. With min 2 and max 4, a roll of
    // 0.5 gives 2 + 1 = 3 hits and 0.9 gives 2 + 2 = 4.
    hit_count = target_info.multihit_min +
                static_cast<int32_t>(random_luck_roll(luck, thread_random) * (target_info.multihit_max + 1 - target_info.multihit_min));
    CombatAnimation attack = CombatAnimationQueue::ConstructAnimation(motion::key_text(g.child("dash_attack_animation"), "attack"),
                                                                      [this] { ApplyDashHit(); });
    // The attack calls ApplyDashHit once for each hit, and hit_counter tells those calls apart.
    attack.callback_count = hit_count;
    attack.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : facing;
    enqueue_owner_animation(owner, attack);
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

// One strike of the attack. The first goes through Castpoint with the target moved to where the
// run ended; later ones reuse the cells it found, under a new cast serial. With aoe_spell_on_land
// the landing spell replaces all of this, and the counter stays as it was.
void DashAttackAbility::ApplyDashHit() {
    const iVec2D facing = current_action.plain.facing;
    if (def("graphics").child("aoe_spell_on_land").get_bool_or(false)) {
        ApplySelfDamage();
        do_aoe_spell_effect(owner_cell(), current_action.plain.target, facing);
        return;
    }
    if (hit_counter == 0) {
        dash_retarget = true;
        current_action.plain.target = owner_cell();
        Castpoint(true, false);
        dash_retarget = false;
    } else {
        const TargetMode m = target_info.target_mode;
        const bool aimless = m == TargetMode::direction || m == TargetMode::direction8 || m == TargetMode::random_direction ||
                             m == TargetMode::none;
        // Modes that aim at no particular cell follow the owner: if it has been moved since the
        // last strike, the cells are worked out again around it. With other modes the later
        // strikes keep the cells of the first.
        if (aimless && !(current_action.plain.target == owner_cell()) && owner && owner->grid_object &&
            owner->grid_object->is_on_grid()) {
            current_action.plain.target = owner_cell();
            dash_retarget = true;
            hit_cells = HitTiles(current_action.plain.target, facing);
            dash_retarget = false;
        }
        cast_serial = NextCastSerial();
    }
    // Walks a copy, since what a hit sets off could change hit_cells during the loop.
    const std::vector<iVec2D> cells = hit_cells;
    for (iVec2D c : cells) HitCell(c, -1, 255);
    ++hit_counter;
}

// A single animation carries the owner over the whole distance, so there are no run steps. The
// grid position changes at the castpoint, and the strike happens there too.
void FullyAnimatedDashAttackAbility::OnTrigger() {
    override_trample_damage = true;
    const iVec2D facing = current_action.plain.facing;
    std::vector<iVec2D> P = DashAttackAbility::MovementPath(owner_cell(), current_action.plain.target, facing);
    // The path begins with the cell the owner stands on. Without it, an empty list means the run
    // was blocked at once, and the end cell below becomes the owner's own.
    if (!P.empty()) P.erase(P.begin());
    QueueEnableTempKnockbackImmune();
    const bool trample = (owner && owner->HasTrample()) || target_info.has_trample_effect;
    motion::queue_step_callback(owner, [this, P, trample] {
        if (trample) motion::reserve_run(owner, P);
    });
    const iVec2D E = P.empty() ? owner_cell() : P.back();
    const RukObject& g = def("graphics");
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(motion::key_text(g.child("animation"), "attack"), [this, E] {
        dash_retarget = true;
        current_action.plain.target = E;
        // Moved before Castpoint, so that everything the cast reads from the owner's position
        // already refers to the landing cell.
        if (owner && owner->grid_object) owner->grid_object->Move(E, false, false);
        Castpoint(true, false);
        dash_retarget = false;
        const std::vector<iVec2D> cells = hit_cells;
        for (iVec2D c : cells) HitCell(c, -1, 255);
    });
    step.kind = CombatAnimation::AnimatedWalk;
    step.target_cell = E;
    // A sync_frames of 60 plays at rate 1.0, and 30 at 2.0. The lower bound of 1 keeps a zero or
    // negative value from spoiling the division.
    step.rate = 60.0 / std::max(1, motion::key_int(g.child("sync_frames"), 60));
    step.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : facing;
    enqueue_owner_animation(owner, step);
    QueueDisableTempKnockbackImmune();
    motion::queue_step_callback(owner, [this, trample] {
        // The whole path was reserved in one go before the animation, so it is released in one go
        // here, before the move ends and others are settled.
        if (trample) motion::clear_reservations(owner);
        owner->EndMove(true);
        settle_characters_off(owner);
    });
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

}  // namespace brennic::abilities
