// The trample and pierce dashes: runs through characters to the full range. The trample dash
// pushes what it passes aside (its damage comes from trampling) and bonks on large or
// knockback-immune occupants; the pierce dash hits the cells under its footprint at every step.
#include <algorithm>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/DashAttackAbility.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DisplacementManager.h"

namespace brennic::abilities {

// Runs a character in a straight line until its range ends, the board ends or a blocker stands in
// the way. The area listings and both OnTrigger methods rest on how far get_dash_endpoint says the
// run gets. A trigger puts reservations, step animations, the settling of overlaps and the cast's
// end on the owner's queue, in that order. `bonked` is shared state that each endpoint search
// rewrites, so it describes only the latest one.
StraightRunAbility::StraightRunAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    is_dash = true;
}

// Tests the whole footprint step by step and returns the last cell where it fits, or S when the
// first step fails or R is below 1. Only a blocker sets `bonked`; the board's edge does not, and
// skip_aoe_restrictions lifts only the blocker test. A one-cell owner at (2,3) heading (1,0) with
// R 4 and a blocker on (5,3) gets (4,3) back, with `bonked` set.
iVec2D StraightRunAbility::get_dash_endpoint(iVec2D S, iVec2D D, int32_t R) {
    bonked = false;
    const TacticsObject* self = owner ? owner->grid_object : nullptr;
    iVec2D E = S;
    for (int32_t n = 1; n <= R; ++n) {
        const iVec2D C{S.x + D.x * n, S.y + D.y * n};
        for (iVec2D f : owner_cells_at(C)) {
            if (!inside(f)) return E;
            if (grid && !skip_aoe_restrictions && motion::cell_has_trample_blocker(*grid, f, self)) {
                bonked = true;
                return E;
            }
        }
        E = C;
    }
    return E;
}

// Lists the run with its starting cell first, so a dash blocked at once gives a path of one cell.
// The refresh has to come before max_range is read, and a negative range gives an empty path.
std::vector<iVec2D> StraightRunAbility::MovementPath(iVec2D from, iVec2D, iVec2D facing) {
    RefreshIfStale();
    std::vector<iVec2D> path;
    const int32_t R = target_info.max_range;
    if (R < 0) return path;
    const iVec2D E = get_dash_endpoint(from, facing, R);
    for (int32_t i = 0; i <= R; ++i) {
        const iVec2D c{from.x + facing.x * i, from.y + facing.y * i};
        path.push_back(c);
        if (c == E) break;
    }
    return path;
}

std::vector<iVec2D> StraightRunAbility::DisplayTargetTiles(iVec2D cell) { return DirectionalAreaTiles(cell); }

// --- Trample -------------------------------------------------------------------------------------

std::vector<iVec2D> TrampleDashAbility::AOETiles(iVec2D target, iVec2D facing) {
    std::vector<iVec2D> out;
    for (iVec2D p : MovementPath(owner_cell(), target, facing)) {
        const std::vector<iVec2D> feet = owner_cells_at(p);
        out.insert(out.end(), feet.begin(), feet.end());
    }
    sort_unique_without(out, owner_cells_at(owner_cell()));
    return out;
}

void TrampleDashAbility::OnTrigger() {
    override_trample_damage = true;
    bonked = false;
    const iVec2D facing = current_action.plain.facing;
    // Working out this path is also what sets `bonked` for the cast. The clearing above matters
    // when max_range is negative, as no endpoint search runs then.
    const motion::DashRun run =
        motion::begin_dash_run(*this, MovementPath(owner_cell(), current_action.plain.target, facing), facing, true);
    const std::vector<iVec2D>& P = run.cells;
    const size_t n = P.size();
    const RukObject& g = *run.graphics;
    for (size_t i = 0; i < n; ++i) {
        // The cell being left stays reserved until the next step has begun.
        const std::vector<iVec2D> ahead(P.begin() + static_cast<std::ptrdiff_t>(i == 0 ? 0 : i - 1), P.end());
        // `ahead` is captured by value because the callback can run after P is gone. With four
        // cells the first two steps reserve all four, the third starts from the second cell and
        // the last from the third.
        motion::queue_step_callback(owner, [this, ahead] { motion::reserve_run(owner, ahead); });
        enqueue_owner_animation(owner, motion::run_step(P[i], run.speed, run.animation));
    }
    QueueDisableTempKnockbackImmune();
    const bool stopped_short = static_cast<int32_t>(n) < target_info.max_range;
    motion::queue_step_callback(owner, [this, stopped_short, facing] {
        owner->EndMove(true);
        settle_characters_off(owner);
        if (!stopped_short) return;
        for (Character* other : motion::characters_under(owner, owner_cell() + facing)) motion::touch(other, owner);
    });
    // The bonk ending needs both a blocker and its animation key; without the key a blocked dash
    // ends like a free one and takes no bonk_damage. The callback holds its own copy of the
    // result.
    const bool bonk = bonked && g.contains("dash_bonk_animation");
    const std::string end = bonk ? motion::key_text(g.child("dash_bonk_animation"), "hit") : motion::key_text(g.child("dash_end_animation"), "dashend");
    enqueue_owner_animation(owner, CombatAnimationQueue::ConstructAnimation(end, [this, bonk] {
                        Castpoint(true, bonk);
                        if (bonk) ApplyDamageFromKeyToSelf("bonk_damage");
                    }));
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

// --- Pierce --------------------------------------------------------------------------------------

std::vector<iVec2D> PierceDashAbility::AOETiles(iVec2D target, iVec2D facing) {
    RefreshIfStale();
    const iVec2D at = owner_cell();
    const int32_t R = target_info.max_range;
    const iVec2D E = get_dash_endpoint(at, facing, R);
    std::vector<iVec2D> out;
    // The line ahead up to the cell the dash would bump into.
    for (int32_t i = 0; i <= R; ++i) {
        const iVec2D c{at.x + facing.x * i, at.y + facing.y * i};
        if (!inside(c)) break;
        out.push_back(c);
        // E + facing is the cell that stopped the run, so it is listed too. A dash of range 4 from
        // (2,3) heading (1,0) and blocked at (5,3) lists (3,3), (4,3) and (5,3); unblocked, it
        // ends at (6,3), because the loop stops at R.
        if (c == E + facing) break;
    }
    (void)target;
    sort_unique_without(out, owner_cells_at(at));
    return out;
}

void PierceDashAbility::OnTrigger() {
    const iVec2D facing = current_action.plain.facing;
    const iVec2D target = current_action.plain.target;
    const motion::DashRun run = motion::begin_dash_run(*this, MovementPath(owner_cell(), target, facing), facing);
    const std::vector<iVec2D>& P = run.cells;
    // The dasher never takes its own pierce.
    if (owner && owner->grid_object) owner->grid_object->received_damage_ids.push_back(cast_serial);
    for (size_t i = 0; i < P.size(); ++i) {
        const std::vector<iVec2D> ahead(P.begin() + static_cast<std::ptrdiff_t>(i), P.end());
        motion::queue_step_callback(owner, [this, ahead] { motion::reserve_run(owner, ahead); });
        const iVec2D cell = P[i];
        enqueue_owner_animation(owner, motion::run_step(cell, run.speed, run.animation, [this, cell, target] {
                            // Something may have moved the owner off the path before this step
                            // strikes; a step that does not find it on its cell hits nothing.
                            if (!(owner_cell() == cell)) return;
                            for (iVec2D c : owner_cells_at(cell)) HitCellFrom(cell, target, c, owner_facing(), -1, 255);
                        }));
    }
    QueueDisableTempKnockbackImmune();
    const bool stopped_short = static_cast<int32_t>(P.size()) < target_info.max_range;
    motion::queue_step_callback(owner, [this, stopped_short] { FinishPierce(stopped_short); });
    motion::queue_dash_end(owner, run);
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

void PierceDashAbility::FinishPierce(bool stopped_short) {
    if (!owner || !owner->grid_object) return;
    owner->EndMove(false);
    const std::vector<Character*> under = motion::characters_under(owner, owner_cell());
    const bool hard = std::any_of(under.begin(), under.end(),
                                  [&](Character* c) { return motion::is_trample_blocker(c->grid_object, owner->grid_object); });
    if (hard) {
        // The dasher cannot push a large or immovable occupant off: it is the one that moves.
        DisplacementManager* d = displacement_manager_of(owner);
        if (d && !d->IsBeingDisplaced(owner))
            d->DisplaceCharacterTo(owner, owner_cell(), DisplacementManager::Nearest, 0.0, nullptr, 0, 999, -1.0, 1.0, true);
    } else {
        settle_characters_off(owner);
    }
    if (!stopped_short) return;
    const iVec2D at = owner_cell();
    // The run stopped before entering these cells, so no step has struck the new ones yet. The
    // next footprint of a large owner overlaps its present one, which is why the owner is left out
    // of the touching.
    for (iVec2D c : owner_cells_at(at + current_action.plain.facing)) {
        if (grid && inside(c))
            for (Character* other : grid->characters_at(c, owner->grid_object->layer))
                if (other != owner) motion::touch(other, owner);
        HitCellFrom(at, current_action.plain.target, c, owner_facing(), -1, 255);
    }
}

}  // namespace brennic::abilities
