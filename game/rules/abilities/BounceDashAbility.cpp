// The bounce dash: runs straight, and where the next cell is blocked it bumps into it, hits what
// it bumped, reflects and runs on. The path is worked out one segment at a time when the last
// segment has run, so what the first bumps pushed aside is seen by the next segment.
#include <algorithm>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/DashAttackAbility.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "util/diagnostics/Logger.h"

namespace brennic::abilities {

namespace {

// Length of the pause that separates two bumps when no step was run between them; see
// QueueNextPathSegment.
constexpr double kBounceTurnPause = 0.075;

bool bounce_contains(const std::vector<iVec2D>& cells, iVec2D c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); }

}  // namespace

BounceDashAbility::BounceDashAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    is_dash = true;
}

// Upper bound on the steps of one dash, so that a huge range or bounce count still ends. An 8 by 8
// grid gives 4 * 64 = 256; without a grid the count falls back to 100 cells, which gives 400. The
// inner max keeps the bound at 4 or more on an empty grid.
int32_t BounceDashAbility::path_step_cap() const {
    const int32_t cells = grid ? static_cast<int32_t>(grid->cells.width * grid->cells.height) : 100;
    return 4 * std::max(cells, 1);
}

// Turns the -1 that stands for unlimited into a finite number, in place, and returns false when
// both are unlimited. The caller must then use neither value.
bool BounceDashAbility::normalise(int32_t& R, int32_t& B) const {
    if (R == -1) {
        if (B == -1) {
            // Unlimited range and bounces would never end: refused, and the dasher stays put.
            Logger::warning("bounce dash " + name + " has unlimited range AND bounces; it does not move", "auto");
            return false;
        }
        // Unlimited range is bounded by the bounces: 3 bounces allow 30 steps.
        R = 10 * B;
    } else if (B == -1) {
        // One more bounce than there are steps. A bump uses up a step in get_ability_bonkpath, so
        // a range of 5 with 6 bounces runs out of range first.
        B = R + 1;
    }
    const int32_t cap = path_step_cap();
    if (R > cap || B > cap) {
        Logger::warning("bounce dash " + name + ": range " + std::to_string(R) + " and bounces " + std::to_string(B) +
                            " are capped to " + std::to_string(cap) + " steps",
                        "auto");
        R = std::min(R, cap);
        B = std::min(B, cap);
    }
    return true;
}

// True when the owner, standing with its whole footprint on the cell, would leave the grid or
// overlap an object on its layer that stops it. Members of its own team group do not stop it, and
// a trampling owner is stopped just by trample blockers. Without a grid the inside test alone
// decides.
bool BounceDashAbility::is_bonk_cell(iVec2D cell) {
    const TacticsObject* self = owner ? owner->grid_object : nullptr;
    const TacticsLayer layer = self ? self->layer : TacticsLayer::Characters;
    const bool trample = owner && owner->HasTrample();
    for (iVec2D f : owner_cells_at(cell)) {
        if (!inside(f)) return true;
        if (!grid) continue;
        for (const TacticsObject* o : grid->occupants(f)) {
            // The dasher's own object is skipped because a footprint larger than one cell overlaps
            // itself one step further on.
            if (o == self || o->removed || !o->is_on_grid() || !layers_match(o->layer, layer)) continue;
            if (self && motion::same_team_group(o, self)) continue;
            if (!trample || motion::is_trample_blocker(o, self)) return true;
        }
    }
    return false;
}

// Simulates the run from S in direction D without moving anything. The first entry is the start
// cell, also when normalise refuses, and callers rely on that. A move entry holds the cell
// entered. A bump entry holds the cell bumped, the direction into it and the direction after it,
// while C stays where it was, so the next step starts in front of the obstacle. Every entry after
// the first costs one step of R, and a bump also costs one of B. With no bounces left the path
// ends.
std::vector<BounceDashAbility::bonkpt> BounceDashAbility::get_ability_bonkpath(iVec2D S, iVec2D D, int32_t R, int32_t B) {
    std::vector<bonkpt> out{{S, D, D, false}};
    if (!normalise(R, B)) return out;
    const bool A = def("target").child("allow_diagonal_passthrough").get_bool_or(false);
    iVec2D C = S;
    for (int32_t step = 0; step < R; ++step) {
        if (B < 1) break;
        // N is the next cell; H and V are the cells beside the step, reached by its x part or its
        // y part alone. For a straight step one of them is N and the other is C.
        const iVec2D N = C + D, H{C.x + D.x, C.y}, V{C.x, C.y + D.y};
        const bool a = is_bonk_cell(N), h = is_bonk_cell(H), v = is_bonk_cell(V);
        // A diagonal step needs both side cells free as well, or it would cut a corner;
        // allow_diagonal_passthrough drops that demand and leaves N as the sole test.
        if (!a && ((!h && !v) || A)) {
            out.push_back({N, D, D, false});
            C = N;
            continue;
        }
        if (D.x == 0 || D.y == 0) {
            out.push_back({N, D, {-D.x, -D.y}, true});
            D = {-D.x, -D.y};
        } else if (h && v) {
            // Both sides blocked is an inner corner, so the run goes back the way it came.
            out.push_back({N, D, {-D.x, -D.y}, true});
            D = {-D.x, -D.y};
        } else if (h) {
            // Blocked on the x side alone: the obstacle is H, struck straight on, and just x
            // flips. Moving {1,1} this records in {1,0} and goes on with {-1,1}. The branch for V
            // mirrors it.
            out.push_back({H, {D.x, 0}, {-D.x, D.y}, true});
            D = {-D.x, D.y};
        } else if (v) {
            out.push_back({V, {0, D.y}, {D.x, -D.y}, true});
            D = {D.x, -D.y};
        } else {
            // Neither side is blocked, so the obstacle sits exactly on the diagonal cell and the
            // run turns back.
            out.push_back({N, D, {-D.x, -D.y}, true});
            D = {-D.x, -D.y};
        }
        --B;
    }
    return out;
}

// Every footprint cell of the simulated run plus the cells struck at bumps, worked out from the
// grid as it stands now. The aimed cell is ignored; the facing alone decides the path.
std::vector<iVec2D> BounceDashAbility::AOETiles(iVec2D, iVec2D facing) {
    RefreshIfStale();
    const iVec2D at = owner_cell();
    std::vector<iVec2D> out;
    auto add_feet = [&](iVec2D cell) {
        for (iVec2D f : owner_cells_at(cell))
            if (inside(f)) out.push_back(f);
    };
    iVec2D last_move = at;
    const int32_t bounces = motion::key_int(def("target").child("max_bounces"), -1);
    for (const bonkpt& p : get_ability_bonkpath(at, facing, target_info.max_range, bounces)) {
        add_feet(p.cell);
        if (!p.bonk) {
            last_move = p.cell;
            continue;
        }
        // A diagonal bump also strikes both side cells, as BonkHit does: from {3,3} with in {1,1}
        // that adds {4,3} and {3,4} beside the bumped {4,4}. For a straight bump these two are the
        // bumped cell and the last cell again, and sort_unique drops the repeats.
        add_feet({last_move.x + p.in.x, last_move.y});
        add_feet({last_move.x, last_move.y + p.in.y});
    }
    sort_unique(out);
    const std::vector<iVec2D> own = owner_cells_at(at);
    // The path begins on the owner's own cells and may bounce back over them, so they are taken
    // out at the end.
    std::erase_if(out, [&](iVec2D c) { return bounce_contains(own, c); });
    return out;
}

std::vector<iVec2D> BounceDashAbility::AreaTiles(iVec2D target, iVec2D facing) { return AOETiles(target, facing); }

// The cells entered, start cell first; bumps are left out because the owner does not enter them.
std::vector<iVec2D> BounceDashAbility::MovementPath(iVec2D from, iVec2D, iVec2D facing) {
    RefreshIfStale();
    std::vector<iVec2D> out;
    const int32_t bounces = motion::key_int(def("target").child("max_bounces"), -1);
    for (const bonkpt& p : get_ability_bonkpath(from, facing, target_info.max_range, bounces))
        if (!p.bonk) out.push_back(p.cell);
    return out;
}

std::vector<iVec2D> BounceDashAbility::DisplayTargetTiles(iVec2D cell) { return DirectionalAreaTiles(cell); }

// Queues the frame of the dash: start animation, first segment, end of move, end animation, end of
// cast. The segments in between are not known yet. QueueNextPathSegment puts them ahead of the
// closing steps while the queue runs.
void BounceDashAbility::OnTrigger() {
    override_trample_damage = true;
    const iVec2D facing = current_action.plain.facing;
    const RukObject& g = def("graphics");
    QueueEnableTempKnockbackImmune();
    CombatAnimation start = CombatAnimationQueue::ConstructAnimation(motion::key_text(g.child("dash_start_animation"), "dashstart"),
                                                                     [this] { Castpoint(true, false); });
    start.face_direction = facing;
    enqueue_owner_animation(owner, start);
    dash_direction = facing;
    remaining_range = target_info.max_range;
    remaining_bounces = motion::key_int(def("target").child("max_bounces"), -1);
    // With both values at -1 this gives range -10 and then bounces -9. The path loop makes no step
    // for a negative range, so the dasher stays where it is and the closing steps still run.
    if (remaining_range == -1) remaining_range = 10 * remaining_bounces;
    if (remaining_bounces == -1) remaining_bounces = remaining_range + 1;
    remaining_range = std::min(remaining_range, path_step_cap());
    remaining_bounces = std::min(remaining_bounces, path_step_cap());
    bounce_pending = false;
    motion::queue_step_callback(owner, [this, facing] { QueueNextPathSegment(facing); });
    QueueDisableTempKnockbackImmune();
    motion::queue_step_callback(owner, [this] {
        owner->EndMove(true);
        settle_characters_off(owner);
    });
    enqueue_owner_animation(owner, CombatAnimationQueue::ConstructAnimation(motion::key_text(g.child("dash_end_animation"), "dashend"), nullptr));
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

// Plans from the owner's current cell and queues the moves up to and including the first bump.
// Whatever the path holds after that bump is dropped, because the last queued step calls this
// method again with the reflected direction.
void BounceDashAbility::QueueNextPathSegment(iVec2D D) {
    if (remaining_range == 0 || !owner) return;
    std::vector<bonkpt> L = get_ability_bonkpath(owner_cell(), D, remaining_range, remaining_bounces);
    // The first entry is the cell the owner already stands on.
    L.erase(L.begin());
    if (L.empty()) return;
    const RukObject& g = def("graphics");
    const int32_t k = motion::key_int(g.child("decelerate"), -1);
    const double t = motion::key_number(g.child("decelerate_to"), 0.0);
    const bool lock = g.child("lock_orientation_during_dash").get_bool_or(false);
    const double speed = motion::key_number(g.child("speed"), 1.0);
    const std::string run = motion::key_text(g.child("dash_animation"), "run");
    const std::string slow = motion::key_text(g.child("dash_decelerating_animation"), run);
    // The speed factor of a step queued with `left` cells of range to run.
    auto slowing = [k, t](int32_t left) {
        // Without a decelerate key k is -1 and every step keeps full speed. With k = 4 and t =
        // 0.5, a step queued with 4 cells left gets 1.0, with 2 left 0.75 and with 1 left 0.625.
        if (left >= k) return 1.0;
        if (k == 0) return t;
        return t + (1.0 - t) * std::clamp(std::max(left, 1) / static_cast<double>(k), 0.0, 1.0);
    };
    std::vector<CombatAnimation> steps;
    for (size_t j = 0; j < L.size(); ++j) {
        const bonkpt p = L[j];
        if (!p.bonk) {
            std::vector<iVec2D> ahead;
            // From the second step on, the list begins one entry back, with the cell the step
            // starts from, so that cell stays in the run until the owner has left it.
            for (size_t i = j == 0 ? 0 : j - 1; i < L.size(); ++i)
                if (!L[i].bonk) ahead.push_back(L[i].cell);
            steps.push_back(CombatAnimationQueue::ConstructCallback([this, ahead] { motion::reserve_run(owner, ahead); }, true));
            const double f = slowing(remaining_range);
            CombatAnimation move = motion::run_step(p.cell, speed * f, remaining_range < k ? slow : run);
            if (lock) move.face_direction = dash_direction;
            steps.push_back(move);
            bounce_pending = false;
            // The range falls when a step is queued, not when it plays. That is sound because the
            // next segment is planned after these steps have run.
            --remaining_range;
            continue;
        }
        // Still set when the previous bump was not followed by a move, which clears it. The owner
        // then turns to the bounce direction and pauses, so two bumps in a row can be told apart.
        if (bounce_pending) {
            const iVec2D turn = bounce_direction;
            steps.push_back(CombatAnimationQueue::ConstructCallback([this, turn] { owner->Face(turn, false, false); }, true));
            CombatAnimation pause = CombatAnimationQueue::ConstructDelay(kBounceTurnPause, nullptr);
            pause.name = remaining_range < k ? slow : run;
            pause.animator_state = animator_state::kLoopName;
            steps.push_back(pause);
        }
        steps.push_back(CombatAnimationQueue::ConstructCallback([this, p] { BonkHit(p); }, true));
        if (remaining_bounces >= 0) {
            bounce_pending = true;
            bounce_direction = p.out;
            --remaining_bounces;
            const iVec2D next = p.out;
            // Also queued after the last bump: with the bounces down to 0 the new path holds
            // nothing but its start, and the call returns without adding steps.
            steps.push_back(CombatAnimationQueue::ConstructCallback([this, next] { QueueNextPathSegment(next); }, true));
        }
        break;
    }
    CombatAnimationQueue* q = owner->combat_animation_queue;
    if (!q) return;
    // Put at the front in reverse order, so the steps play in the order built and before the
    // closing steps that OnTrigger has already queued.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) q->Enqueue(*it, true);
}

// Strikes what one bump touched, under a cast serial of its own. A diagonal bump from {3,3} with
// in {1,1} hits {4,3} facing {1,0}, then {3,4} facing {0,1}, then {4,4} facing {1,1}.
void BounceDashAbility::BonkHit(const bonkpt& p) {
    cast_serial = NextCastSerial();
    const iVec2D at = owner_cell();
    const std::vector<iVec2D> F = owner_cells_at(at);
    std::vector<iVec2D> done;
    auto hit_all = [&](const std::vector<iVec2D>& cells, iVec2D facing) {
        current_action.plain.facing = facing;
        for (iVec2D c : cells) {
            // The owner's own cells are skipped, and so are cells already struck in this bump,
            // since the footprints of a large owner overlap at neighbouring cells.
            if (bounce_contains(F, c) || bounce_contains(done, c)) continue;
            HitCell(c, -1, 1);
            done.push_back(c);
        }
    };
    if (p.in.x != 0 && p.in.y != 0) {
        hit_all(owner_cells_at({at.x + p.in.x, at.y}), {p.in.x, 0});
        hit_all(owner_cells_at({at.x, at.y + p.in.y}), {0, p.in.y});
    }
    hit_all(owner_cells_at(p.cell), p.in);
    current_action.plain.facing = p.in;
}

}  // namespace brennic::abilities
