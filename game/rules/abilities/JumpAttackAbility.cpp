/*
 * Runs a leap as steps on the caster's animation queue, all set up by OnTrigger. A full jump is a
 * single animated move that ends in LandFullJump. Otherwise an arc ends in LandArcJump, which hits
 * whoever is under the caster and may queue one bounce, and a separate attack step then calls
 * ApplyJumpAttackHit. The steps share current_action and hit_cells, so a bounce rewrites both to
 * make the attack strike around the new cell. The "do_damage_immediately" setting moves the area
 * hit from the attack step to the landing.
 */
#include "game/rules/abilities/JumpAttackAbility.h"

#include <algorithm>
#include <cmath>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/passives/Passive.h"

namespace brennic::abilities {

namespace {

double jump_distance(iVec2D a, iVec2D b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A character without a knockback manager is skipped.
void resolve_jump_knockbacks(Character* c) {
    if (KnockbackManager* k = motion::knockback_of(c)) k->ResolveKnockbacks();
}

}  // namespace

// The path is split at a: before it the flight covers the share b of the distance while climbing,
// after it the rest. Height stays at 1 for the hang time g while the horizontal motion goes on.
// With a = b = 0.5 and g = 0.2, p = 0.6 gives horizontal 0.6 and height 1, and p = 0.85 gives w =
// 0.5, t = 0.75 and height 0.75. a + g must stay below 1 for the height to be back at 0 when p
// reaches 1.
LobCurveResult lob_curve(double a, double b, double g, double p) {
    LobCurveResult r;
    double t = 0.5;
    if (p < a) {
        const double u = a == 0.0 ? 0.0 : p / a;
        r.horizontal = u * b;
        t = u * 0.5;
    } else {
        const double e = a == 1.0 ? 0.0 : (p - a) / (1.0 - a);
        r.horizontal = (1.0 - e) * b + e;
        const double f = a + g;
        if (p >= f) {
            const double w = f == 1.0 ? 0.0 : (p - f) / (1.0 - f);
            t = (1.0 - w) * 0.5 + w;
        }
    }
    // A parabola over t: 0 at both ends and 1 at t = 0.5, which is why t rests at 0.5 during the
    // hang.
    r.height = 4.0 * t - 4.0 * t * t;
    r.rising = p < a;
    return r;
}

// A flight of 4 cells gets height 3 and rate 8 / 7; one of 10 cells gets height 5 and rate 8 / 15,
// so longer jumps progress more slowly.
double JumpAttackAbility::arc_height(double d) { return std::clamp(d * 0.5, 3.0, 6.0); }
double JumpAttackAbility::arc_rate(double height, double d) { return 8.0 / (height + d); }

JumpAttackAbility::JumpAttackAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    is_jump = true;
    low_gravity_boostable = def("target").child("low_gravity_boostable").get_bool_or(true);
}

// A bounce is not foreseen here: it is decided on landing, from who stands there then.
iVec2D JumpAttackAbility::CastEndCell(iVec2D target, iVec2D) { return target; }

void JumpAttackAbility::OnTrigger() {
    // Passives hear of the jump twice: here at the trigger, and in the takeoff animation's
    // callback.
    if (owner) owner->for_each_passive([](Passive* p) { p->OnJumpAttack(); });
    const iVec2D facing = current_action.plain.facing;
    const iVec2D target = current_action.plain.target;
    const RukObject& g = def("graphics");
    const bool dont_orient = g.child("dont_orient").get_bool_or(false);
    const bool remain_off_map = def("target").child("remain_off_map").get_bool_or(false);
    CombatAnimation takeoff = CombatAnimationQueue::ConstructAnimation(motion::key_text(g.child("jump_start_animation"), "jump"), [this] {
        if (owner) owner->for_each_passive([this](Passive* p) { p->OnJumpAttackTakeoff(this); });
    });
    takeoff.face_direction = facing;
    if (damage_instance.amount != 0) override_trample_damage = true;
    enqueue_owner_animation(owner, takeoff);
    const Vec3D from = owner ? owner->display_position : Vec3D{};
    const std::string full = motion::key_text(g.child("full_jump_animation"), "");
    if (!full.empty()) {
        CombatAnimation jump;
        jump.kind = CombatAnimation::AnimatedMove;
        jump.target_cell = target;
        jump.start_position = from;
        jump.name = full;
        // Progress per second: 30 sync frames give a rate of 2, half a second of flight. The lower
        // bound of 1 prevents a division by zero.
        jump.rate = 60.0 / std::max(1, motion::key_int(g.child("full_jump_sync_frames"), 60));
        // Starting below zero delays the flight by the windup: 15 frames at rate 2 start at -0.5,
        // a quarter of a second before progress 0.
        jump.progress = -(motion::key_int(g.child("full_jump_windup_frames"), 0) / 60.0) * jump.rate;
        jump.leave_board = remain_off_map;
        jump.face_direction = dont_orient ? owner_facing() : facing;
        jump.callback = [this] { LandFullJump(); };
        enqueue_owner_animation(owner, jump);
    } else {
        const bool immediate = g.child("do_damage_immediately").get_bool_or(false);
        const double d = jump_distance(owner_cell(), target);
        CombatAnimation arc;
        arc.kind = CombatAnimation::Arc;
        arc.target_cell = target;
        arc.start_position = from;
        arc.name = motion::key_text(g.child("air_animation"), "");
        arc.leave_board = remain_off_map;
        // LandArcJump ends the move itself, once it knows that no bounce follows.
        arc.skip_end_move = true;
        if (g.contains("apex_distance") || g.contains("apex_time") || g.contains("hang_time")) {
            const double b = motion::key_number(g.child("apex_distance"), 0.5);
            const double a = motion::key_number(g.child("apex_time"), 0.5);
            const double hang = motion::key_number(g.child("hang_time"), 0.0);
            // The values are captured by copy because the curve is evaluated after OnTrigger has
            // returned.
            arc.arc = [a, b, hang](double p) {
                const LobCurveResult r = lob_curve(a, b, hang, p);
                return ArcShape{r.horizontal, r.height, r.rising};
            };
        }
        double h = arc_height(d) * motion::key_number(g.child("jump_height_multiplier"), 1.0);
        // The rate is taken from the multiplied height, so "jump_height_multiplier" also slows the
        // jump: at d = 4 a multiplier of 2 gives height 6 and rate 0.8 instead of 8 / 7. A fixed
        // height is set afterwards and leaves the rate alone.
        double rate = arc_rate(h, d) * motion::key_number(g.child("jump_speed_multiplier"), 1.0);
        if (g.child("fixed_jump_height").type == RukObject::Type::Number) h = g.child("fixed_jump_height").number_value;
        if (g.child("fixed_jump_speed").type == RukObject::Type::Number) rate = g.child("fixed_jump_speed").number_value;
        arc.magnitude = h;
        arc.rate = rate;
        arc.callback = [this, immediate] { LandArcJump(immediate); };
        enqueue_owner_animation(owner, arc);
        const std::string attack = motion::key_text(g.child("jump_attack_animation"), "attack");
        const std::string land = motion::key_text(g.child("land_animation"), "land");
        // No separate landing animation when the attack is itself "land", which would play it
        // twice, or when the data says "none".
        if (attack != "land" && land != "none") enqueue_owner_animation(owner, CombatAnimationQueue::ConstructAnimation(land, nullptr));
        CombatAnimation hit = CombatAnimationQueue::ConstructAnimation(attack, [this, immediate] { ApplyJumpAttackHit(immediate); });
        hit.face_direction = dont_orient ? owner_facing() : facing;
        enqueue_owner_animation(owner, hit);
    }
    if (remain_off_map)
        motion::queue_step_callback(owner, [this] {
            if (!owner || !owner->grid_object) return;
            // Off the board nothing is shown; the picture must not slide back from where it was.
            motion::snap_display(owner);
        });
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

// Knockbacks are resolved first, so that those still under the caster and not already being
// displaced are the ones pushed to a nearby cell.
void JumpAttackAbility::LandFullJump() {
    land_hits(current_action.plain.target);
    resolve_jump_knockbacks(owner);
    DisplacementManager* d = displacement_manager_of(owner);
    if (!d) return;
    for (Character* other : motion::characters_under(owner, owner_cell()))
        if (!d->IsBeingDisplaced(other))
            d->DisplaceCharacterTo(other, other->position(), DisplacementManager::Nearest, 0.0, nullptr, 0, 999, -1.0, 1.0, true);
}

// The order matters: landing hits, touches, the area hit if immediate, then knockbacks, and only
// then the choice of a bounce cell, which thus sees the board as the hits left it.
void JumpAttackAbility::LandArcJump(bool immediate) {
    if (!owner || !owner->grid_object) return;
    const iVec2D facing = current_action.plain.facing;
    const iVec2D target = current_action.plain.target;
    Castpoint(true, false);
    const bool always = def("target").child("always_bounce").get_bool_or(false);
    bool bounce = false;
    std::vector<Character*> touched;
    for (iVec2D c : owner_cells_at(owner_cell())) {
        if (!grid || !inside(c)) continue;
        for (Character* x : grid->characters_at(c, owner->grid_object->layer)) {
            if (x == owner || !x->grid_object) continue;
            if (always || motion::is_trample_blocker(x->grid_object, owner->grid_object)) bounce = true;
            DamageInstance hit;
            ConstructDamage(hit, owner_cell(), target, c, facing, false, -1, 255);
            x->grid_object->ReceiveDamage(hit, false);
            // A large character can lie under several of the caster's cells; the list makes sure
            // it is touched once.
            if (std::find(touched.begin(), touched.end(), x) == touched.end()) touched.push_back(x);
        }
    }
    for (Character* x : touched) motion::touch(owner, x);
    if (immediate) {
        if (def("graphics").child("aoe_spell_on_land").get_bool_or(false)) {
            do_aoe_spell_effect(owner_cell(), target, facing);
        } else {
            // Loops over a copy, since a hit may lead to a change of hit_cells.
            const std::vector<iVec2D> cells = hit_cells;
            for (iVec2D c : cells) HitCell(c, -1, 255);
        }
    }
    resolve_jump_knockbacks(owner);
    DisplacementManager* d = displacement_manager_of(owner);
    iVec2D N = kNotFound;
    if (bounce && d)
        N = d->choose_displacement(owner, target, owner->grid_object->layer, owner_team_group(owner->grid_object), 0, 999, false);
    // With nowhere to bounce to (a full board, or no displacement manager) the jumper stays where
    // it landed and pushes off whom it can.
    if (!bounce || !inside(N)) {
        if (d)
            for (Character* x : motion::characters_under(owner, owner_cell())) d->SettleCharacter(x, false);
        owner->EndMove(true);
        return;
    }
    // Later steps read the target from current_action, so it must name the cell of the bounce.
    current_action.plain.target = N;
    const double dn = jump_distance(owner_cell(), N);
    CombatAnimation arc;
    arc.kind = CombatAnimation::Arc;
    arc.target_cell = N;
    arc.start_position = owner->display_position;
    arc.magnitude = arc_height(dn);
    arc.rate = arc_rate(arc.magnitude, dn);
    // The second arc refreshes the hit cells and does not call LandArcJump again, which limits the
    // jump to one bounce.
    arc.callback = [this] { hit_cells = HitTiles(current_action.plain.target, current_action.plain.facing); };
    if (owner->combat_animation_queue) owner->combat_animation_queue->Enqueue(arc, true);
}

// With immediate set, the area was already struck on landing; the attack animation still plays,
// without a second hit.
void JumpAttackAbility::ApplyJumpAttackHit(bool immediate) {
    if (immediate) return;
    if (def("graphics").child("aoe_spell_on_land").get_bool_or(false)) {
        do_aoe_spell_effect(owner_cell(), current_action.plain.target, current_action.plain.facing);
        return;
    }
    const std::vector<iVec2D> cells = hit_cells;
    for (iVec2D c : cells) HitCell(c, -1, 255);
}

}  // namespace brennic::abilities
