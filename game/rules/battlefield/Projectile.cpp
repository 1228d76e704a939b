/*
 * Flies a projectile from cell to cell and settles what it meets. init fixes the leg's ends,
 * length and arc; update advances travelled, derives the position from the fraction covered, and
 * hands crossed cells to pass_cell and the end of the leg to arrive. Both run passive hooks that
 * may call back into Reflect, Cancel or Bounce, so destroyed is tested after them and
 * reflect_pending tells whether the leg was turned. A landed shot stays in state 1 until its
 * animation ends, while a ProjectileChain follows the shot and then pulls itself in.
 */
#include "game/rules/battlefield/Projectile.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/ViewGeometry.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/core/ProcessHooks.h"
#include "util/core/Random.h"
#include "util/geometry/VecMath.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Floor rather than a plain cast, which would truncate toward zero and put -0.5 in cell 0 instead
// of cell -1.
iVec2D floor_cell(double x, double y) { return {int32_t(std::floor(x)), int32_t(std::floor(y))}; }

Vec3D lerp3(Vec3D a, Vec3D b, double t) { return a * (1.0 - t) + b * t; }

// A number or [min, max] of a swirl setting; a missing value counts as 0.
std::pair<double, double> number_range(const RukObject& o) {
    if (o.type == RukObject::Type::Array && o.child_count() >= 2) return {o.item(0).get_number_or(0.0), o.item(1).get_number_or(0.0)};
    const double v = o.get_number_or(0.0);
    return {v, v};
}

// An equal pair returns without a draw, so a fixed setting leaves the random stream where it was.
double uniform(std::pair<double, double> range) {
    return range.first == range.second ? range.first : random_double(range.first, range.second, thread_random);
}

}  // namespace

ProjectileAbilityHooks& projectile_ability_hooks() {
    static ProcessHook<ProjectileAbilityHooks> hook("projectile abilities");
    return hook.get();
}

Vec2D battlefield_to_screen(Vec3D p) {
    // The projection's float axes, x to (0.8944272, 0.4472136) and z to (-0.8944272, 0.4472136).
    constexpr double kX = double(iso_matrix()[0][0]);
    constexpr double kY = double(iso_matrix()[0][1]);
    return {kX * (p.x - p.z), kY * (p.x + p.z) + p.y};
}

iVec2D hit_direction(Vec2D origin, iVec2D hit) {
    // std::round sends halves away from zero, as the doubled origin needs.
    const int64_t dx = 2 * int64_t(hit.x) - int64_t(std::round(2.0 * origin.x));
    const int64_t dy = 2 * int64_t(hit.y) - int64_t(std::round(2.0 * origin.y));
    const auto sign = [](int64_t v) { return int32_t((v > 0) - (v < 0)); };
    const int64_t ax = dx < 0 ? -dx : dx;
    const int64_t ay = dy < 0 ? -dy : dy;
    // With dx 6 and dy 3 the axes stand exactly two to one and the result is (1, 0); dx 5 and dy 3
    // give (1, 1). When both are zero this test holds and sign yields (0, 0).
    if (ax >= 2 * ay) return {sign(dx), 0};
    if (ay >= 2 * ax) return {0, sign(dy)};
    return {sign(dx), sign(dy)};
}

Vec3D character_ground_position(const Character& c) {
    const TacticsObject* o = c.grid_object;
    if (!o) return {0, 0, 0};
    // While the object has no cell, its last board cell stands in.
    const iVec2D at = o->cell == kNoCell ? o->last_board_cell : o->cell;
    return {at.x + o->display_offset.x, o->display_offset.y, at.y + o->display_offset.z};
}

TacticsGrid* Projectile::grid() const {
    if (source && source->grid) return source->grid;
    return FindSceneComponent<TacticsGrid>();
}

void Projectile::play(const std::string& event) { director->presentation().play_sound_event(event, this); }

bool Projectile::cell_has_character(iVec2D cell) const {
    const TacticsGrid* g = grid();
    return g && g->has_character_at(cell, TacticsLayer::Characters);
}

// Each step builds on the ones before: names, start, target and miss, then the lengths, then
// rotation and chain. Set source beforehand, since grid() asks it first. params is kept by address
// and Bounce reads it again, so the caller's object must outlive the projectile.
void Projectile::init(Ability* ab, std::string projectile_name, Vec2D start_point, iVec2D target_at,
                      const RukObject& p, Vec3D offset, HitCallback done) {
    params = &p;
    name = std::move(projectile_name);
    TacticsGrid* g = grid();
    Character* caster = ab ? ab->owner : nullptr;

    art_name = name;
    if (name == "source_weapon" || name == "source_trinket") {
        caster_art = caster && caster->has_cat_data;
        if (!caster_art) art_name = "Projectile";
    }
    // The offset goes into each rotation computed below and in update, so it is settled first.
    if (caster_art) rotation_offset = -90.0;

    target_cell = target_at;
    ability = ab;
    sound_name = strip_facing_suffix(art_name);
    const ProjectileAbilityHooks& hooks = projectile_ability_hooks();
    // pass_cell hands this id to each hit it makes on the leg; reverse_leg draws a new one for the
    // way back.
    if (ab && hooks.can_multihit && hooks.can_multihit(ab)) damage_id = DamageInstance::NextID();

    play("ProjectileSpawn_" + sound_name);
    on_complete = std::move(done);

    // Three numbers replace the caller's offset altogether instead of adding to it; a shorter
    // array or another type leaves it as it was.
    const RukObject& spawn_offset = p.child("spawn_offset");
    if (spawn_offset.type == RukObject::Type::Array && spawn_offset.child_count() >= 3)
        offset = {spawn_offset.item(0).get_number(), spawn_offset.item(1).get_number(), spawn_offset.item(2).get_number()};

    start_cell = floor_cell(start_point.x, start_point.y);
    // A start outside the grid moves to the caster's last board cell, or to (0, 0) without one.
    // The point is re-centred along with it so that cell and point agree.
    if (!g || !g->in_bounds(start_cell)) {
        const TacticsObject* caster_object = caster ? caster->grid_object : nullptr;
        start_cell = caster_object && caster_object->last_board_cell != kNoCell ? caster_object->last_board_cell : iVec2D{0, 0};
        start_point = {start_cell.x + 0.5, start_cell.y + 0.5};
    }
    entered_cell = start_cell;

    start = {start_point.x + offset.x, offset.y, start_point.y + offset.z};
    target = {target_cell.x + 0.5, 0.0, target_cell.y + 0.5};

    // The aim height is half the largest occupant's size, but at least 0.5: size 3 gives 1.5 and
    // size 0.6 gives 0.5. An empty cell keeps height 0 and makes the shot a miss.
    if (g && g->has_character_at(target_cell, TacticsLayer::Any)) {
        double largest = 0.0;
        for (Character* c : g->characters_at(target_cell, TacticsLayer::Any))
            if (c->grid_object) largest = std::max(largest, c->grid_object->size);
        target.y = std::max(0.5 * largest, 0.5);
        missed = 0;
    } else {
        missed = 1;
    }

    travelled = 0.0;
    lob_height = p.child("lob_height").get_number_or(-1.0);
    const double dx = target.x - start.x;
    const double dz = target.z - start.z;
    // The straight distance, or the sum of both axes when circular is off: dx 3 and dz 4 give 5 or
    // 7.
    const double d = p.child("circular").get_bool_or(true) ? std::sqrt(dx * dx + dz * dz) : std::abs(dx) + std::abs(dz);
    // A flat shot at an empty cell keeps its height until one unit before the target and then
    // drops; with d = 4 the fall starts at 3.
    if (missed && lob_height == 0.0) {
        drop_start = std::max(d - 1.0, 0.0);
        overshoot = 0.0;
    }
    // A missing or negative height gets a default that grows with distance up to 3: d = 4 gives
    // 1.5, and from d = 8.5 on it stays at 3.
    if (lob_height < 0.0) lob_height = std::min(d / 3.0 + 1.0 / 6.0, 3.0);
    // The length sets the flight time, so a high, short lob is slowed by its doubled height: lob
    // 1.5 and d 2 give 3, or 5 with force_stagger_speeds. The floor of 1 keeps update's divisions
    // by it defined.
    path_length = p.child("force_stagger_speeds").get_bool_or(false) ? std::max(2.0 * lob_height + d, 1.0)
                                                                       : std::max({2.0 * lob_height, d, 1.0});
    speed = p.child("speed").get_number_or(10.0);

    // The swirl moves the cells a piercing shot passes, so its draws are the rules stream's.
    const RukObject& swirl = p.child("rocket_swirl");
    if (swirl.exists()) {
        rocket_swirl = 1;
        // Sign, speed, radius and phase are drawn in this order; swapping them changes the flight
        // that the same stream state produces.
        const double sign = random_sign(thread_random);
        swirl_speed = sign * uniform(number_range(swirl.child("speed")));
        swirl_radius = uniform(number_range(swirl.child("radius")));
        swirl_phase = random_double(0.0, 360.0, thread_random);
    }

    easing = p.child("easing").get_int_or(0);
    position = start;

    use_rotation = p.child("use_rotation").get_bool_or(true) ? 1 : 0;
    // Nothing has moved yet, so the first rotation is measured from a point 0.5 above the ground
    // to the offset spawn position.
    previous_position = {start_point.x, 0.5, start_point.y};
    if (use_rotation) {
        const Vec2D delta = battlefield_to_screen(position) - battlefield_to_screen(previous_position);
        rotation = signed_angle_degrees({1.0, 0.0}, delta) + rotation_offset;
    }
    // Aims along the ground from cell centre to cell centre. With use_rotation on, update soon
    // replaces this angle by the one of the actual movement.
    if (p.child("use_rotation_once").get_bool_or(false)) {
        const Vec3D from{start_cell.x + 0.5, 0.0, start_cell.y + 0.5};
        const Vec3D to{target_cell.x + 0.5, 0.0, target_cell.y + 0.5};
        rotation = signed_angle_degrees({1.0, 0.0}, battlefield_to_screen(to) - battlefield_to_screen(from)) + rotation_offset;
    }

    const RukObject& chain_clip = p.child("chain_movieclip");
    if (chain_clip.exists()) {
        chain = AddComponent<ProjectileChain>();
        if (chain) {
            chain->init(chain_clip.get_string(), p.child("chain_distance").get_number_or(0.25), caster);
            // The Characters layer is asked first and the other layers only when it has nobody. If
            // both are empty the handle stays empty, and the chain later retracts without waiting
            // for a target.
            Character* hooked = g ? g->character_at(target_cell, TacticsLayer::Characters) : nullptr;
            if (!hooked && g) hooked = g->character_at(target_cell, TacticsLayer::Any);
            chain->target = PooledHandle<Character>(hooked);
            chain->head = position;
        }
    }
    // Last, so the view finds the flight, the chain and the art name all set.
    director->presentation().effect_started(this);
}

void Projectile::update() {
    if (state == 1) {
        // Landed: the view's hit or miss animation decides when it goes (at once headless).
        if (!director->presentation().is_busy(this)) remove_self();
        return;
    }
    const double dt = scaled_dt();
    // A boomerang slows towards its turning point, whatever easing the params gave.
    if (boomerang) {
        target.y = 0.5;
        easing = -1;
    }
    // The fraction at which the flight ends, above 1 only with an overshoot: length 4 and
    // overshoot 1 give 1.25.
    const double e = (path_length + overshoot) / path_length;
    const double f_prev = std::clamp(travelled / path_length, 0.0, e);
    travelled += speed * dt;
    double f = std::clamp(travelled / path_length, 0.0, e);
    // At f = 0.5, easing -1 gives 0.75, a fast start that slows down, and easing 1 gives 0.25, a
    // slow start that speeds up. Both leave 0 and 1 in place.
    if (easing == -1)
        f = 1.0 - (1.0 - f) * (1.0 - f);
    else if (easing == 1)
        f = f * f;

    // The factor is 0 at both ends and 1 at f = 0.5, so lob_height is the height added at
    // mid-flight.
    const double arc = 4.0 * f - 4.0 * f * f;
    Vec3D pos = lerp3(start, target, f);
    pos.y += arc * lob_height;

    if (rocket_swirl) {
        // Both points carry the same arc height, so it cancels out of dir and the swirl turns
        // about the straight line from start to target.
        Vec3D before = lerp3(start, target, f_prev);
        before.y += arc * lob_height;
        Vec3D dir = pos - before;
        const double length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        // Without movement dir stays zero, both cross products vanish and no swirl is added, where
        // normalising would divide by zero.
        dir = length > 0.0 ? dir * (1.0 / length) : Vec3D{0, 0, 0};
        const Vec3D side = cross(dir, {0.0, 1.0, 0.0});
        swirl_phase += swirl_speed * 2.0 * kPi * dt;
        // The radius shrinks with the arc, so the swirl closes at f = 0 and f = 1 and the shot
        // still meets both ends of its path.
        pos = pos + (side * std::cos(swirl_phase) + cross(dir, side) * std::sin(swirl_phase)) * (swirl_radius * arc);
    }

    // Up to a the shot stays level; after it s runs from 0 to 1, squared so that the fall begins
    // gently. With length 4 and drop_start 3, a is 0.75, and at f = 0.875 s is 0.5, so a quarter
    // of the way down is done.
    if (lob_height <= 0.0 && missed && !boomerang) {
        const double a = drop_start / path_length;
        const double b = e - a;
        const double s = b == 0.0 ? 0.0 : std::clamp((f - a) / b, 0.0, 1.0);
        pos.y = (1.0 - s * s) * start.y + s * s * target.y;
    }
    if (pos.y < 0.0) pos.y = 0.0;
    position = pos;

    if (use_rotation && (!chain || !chain->retracting)) {
        const Vec2D delta = battlefield_to_screen(position) - battlefield_to_screen(previous_position);
        // A shot flying left on screen is mirrored, and the offset changes sign with it to suit
        // the mirrored art.
        const double sign = delta.x < 0.0 ? -1.0 : 1.0;
        rotation = signed_angle_degrees({1.0, 0.0}, delta) + sign * rotation_offset;
        mirror_y = sign;
    }

    if (piercing && ability) {
        const iVec2D cell = floor_cell(position.x, position.z);
        // The target cell is normally left to arrive, which lands the hit. A boomerang turns there
        // instead of landing, so its hit on that cell is made in passing.
        if (cell != entered_cell && (cell != target_cell || boomerang)) {
            pass_cell(cell);
            if (destroyed) return;
            // After a reflection the new leg begins inside this cell; recording it keeps the shot
            // from entering it again at once.
            entered_cell = cell;
        }
    }

    // Whole steps of speed x dt add up with rounding: a shot due to land this step must not
    // wait for the next because the sum fell short in the last bit.
    if (travelled >= path_length + overshoot - 1e-9) {
        arrive();
        if (destroyed) return;
    }
    previous_position = position;
}

// The shooter's passives answer first, and only for the Characters layer; then the occupants' own
// passives on any layer. A hook can destroy the projectile, so callers must test destroyed on
// return.
void Projectile::run_cell_hooks(iVec2D cell) {
    TacticsGrid* g = grid();
    if (!g) return;
    if (source && source->character) {
        if (Character* hit = g->character_at(cell, TacticsLayer::Characters))
            source->character->for_each_passive([&](Passive* p) { p->OnHitOtherWithProjectile(hit, this); });
    }
    for (Character* c : g->characters_at(cell, TacticsLayer::Any))
        c->for_each_passive([&](Passive* p) { p->OnHitByProjectile(this); });
}

void Projectile::pass_cell(iVec2D cell) {
    // At the cap the flag is set beforehand, which makes Reflect refuse. Below the cap it starts
    // clear, so finding it set after the hooks means that one of them turned the shot.
    reflect_pending = reflect_count >= kMaxReflections ? 1 : 0;
    hit_cell = cell;
    run_cell_hooks(cell);
    if (destroyed) return;
    if (!reflect_pending || reflect_count >= kMaxReflections) {
        const ProjectileAbilityHooks& hooks = projectile_ability_hooks();
        // This hit is built and run on the spot; on_complete is kept for the landing.
        if (hooks.hit_callback)
            if (HitCallback hit = hooks.hit_callback(ability, start_cell, cell, hit_facing)) hit(damage_id);
        if (!destroyed && cell_has_character(cell)) play("ProjectileHitCharacter_" + sound_name);
    } else {
        play("ProjectileReflected_" + sound_name);
        ++reflect_count;
    }
}

void Projectile::arrive() {
    // With its reflections used up the shot can neither be reflected nor turn as a boomerang, so
    // this arrival becomes a landing.
    if (reflect_count >= kMaxReflections) {
        reflect_pending = 1;
        boomerang = 0;
    } else {
        reflect_pending = 0;
    }
    // Set before the hooks run, because Bounce starts its copy from hit_cell.
    entered_cell = hit_cell = target_cell;
    run_cell_hooks(target_cell);
    if (destroyed) return;

    // The flag is cleared first, so the way back ends in a landing. Without an ability or a
    // factory nothing can build a hit for a return, and the shot lands here. Otherwise
    // reflect_pending skips the landing below, and the turn counts as a reflection.
    if (!reflect_pending && boomerang) {
        boomerang = 0;
        if (!ability && !hit_factory) {
            easing = 1;
        } else {
            reflect_pending = 1;
            const Character* shooter = source ? source->character : nullptr;
            reverse_leg(shooter ? shooter->facing : iVec2D{0, 0}, 1);
        }
    }
    if (destroyed) return;
    if (!reflect_pending || reflect_count >= kMaxReflections) {
        land();
    } else {
        play("ProjectileReflected_" + sound_name);
        ++reflect_count;
    }
}

void Projectile::land() {
    finish();
    if (destroyed) return;
    // From here update no longer flies the shot. If no animation is running it is removed at the
    // end of this call, otherwise update waits for it.
    state = 1;
    play((missed ? "ProjectileHitNothing_" : "ProjectileHitCharacter_") + sound_name);
    director->presentation().queue_animation(this, missed ? "miss" : "hit");
    // The chain outlives this component and goes away only by retracting, so it must be told
    // before remove_self.
    if (chain) chain->retracting = 1;
    if (use_rotation && missed && !chain) rotation = -90.0;
    if (!director->presentation().is_busy(this)) remove_self();
}

void Projectile::remove_self() {
    // With a chain the component goes alone, so the chain lives on to retract.
    if (chain)
        destroy();
    else
        destroy_entity();
}

// Sends the shot from its present position back to the start cell. Speed, path_length and
// lob_height stay as they were and travelled restarts at 0, so a shot turned half way still takes
// a full leg's time to return.
void Projectile::reverse_leg(iVec2D facing, int32_t new_easing) {
    hit_facing = facing;
    const ProjectileAbilityHooks& hooks = projectile_ability_hooks();
    // Built before the cells are swapped, hence the old target as the from cell. The caller's
    // factory outranks the ability's hook; with neither, the way back carries no hit.
    if (hit_factory)
        on_complete = hit_factory(target_cell, start_cell, hit_facing);
    else if (hooks.hit_callback)
        on_complete = hooks.hit_callback(ability, target_cell, start_cell, hit_facing);
    else
        on_complete = nullptr;
    if (ability && hooks.reflected) hooks.reflected(ability, this);
    if (ability && hooks.can_multihit && hooks.can_multihit(ability)) damage_id = DamageInstance::NextID();

    start = position;
    target = {start_cell.x + 0.5, 0.0, start_cell.y + 0.5};
    // The target point above reads start_cell as the old start, so the swap has to come after it.
    std::swap(start_cell, target_cell);
    TacticsGrid* g = grid();
    // Miss or hit is judged afresh, since the old start cell may have been left or entered during
    // the flight.
    if (!g || !g->in_bounds(target_cell) || !g->has_character_at(target_cell, TacticsLayer::Any)) {
        missed = 1;
    } else {
        target.y = 0.5;
        missed = 0;
    }
    travelled = 0.0;
    easing = new_easing;
}

bool Projectile::Reflect(TacticsObject* reflector) {
    // A pending turn refuses a second one, so two reflectors in one cell turn the shot once. The
    // count is raised by pass_cell or arrive after the hooks, not here.
    if ((!ability && !hit_factory) || reflect_pending) return false;
    reflect_pending = 1;
    const Character* c = reflector ? reflector->character : nullptr;
    reverse_leg(c ? c->facing : iVec2D{0, 0}, 0);
    return true;
}

bool Projectile::Cancel() {
    if (destroyed) return false;
    if (chain) chain->retracting = 1;
    // Dropped before the removal, because end still calls finish while the scene is live.
    on_complete = nullptr;
    remove_self();
    return true;
}

Projectile* Projectile::Bounce(iVec2D new_target) {
    // A shot with a count of 32 would make a copy with 33 and gets null instead. On success this
    // projectile flies on; ending it is left to the caller.
    if (bounce_count + 1 > kMaxBounces) return nullptr;
    Scene* s = owning_scene();
    if (!s || s->shutting_down) return nullptr;
    Entity* e = s->create_entity();
    Projectile* copy = s->AddComponent<Projectile>(e);
    if (!copy) return nullptr;
    copy->source = source;
    copy->init(ability, name, {double(hit_cell.x), double(hit_cell.y)}, new_target, params ? *params : RukObject::shared_null,
               {0.0, position.y, 0.0}, on_complete);
    copy->hit_factory = hit_factory;
    // Replaces any id that init drew, so the copy's hits share this shot's id.
    copy->damage_id = damage_id;
    const ProjectileAbilityHooks& hooks = projectile_ability_hooks();
    // Rebuilt for the new pair of cells; the callback given to init stands only when neither
    // builder is there.
    if (hit_factory)
        copy->on_complete = hit_factory(hit_cell, new_target, copy->hit_facing);
    else if (ability && hooks.hit_callback)
        copy->on_complete = hooks.hit_callback(ability, hit_cell, new_target, copy->hit_facing);
    copy->bounce_count = bounce_count + 1;
    // Reflections count across a chain of bounces, so reflectors between bouncers stop too.
    copy->reflect_count = reflect_count;
    // init hung the chain from the ability's owner. It now hangs from the character in the cell
    // just hit or, when there is none, from the fixed point where the copy starts.
    if (copy->chain) {
        TacticsGrid* g = grid();
        Character* at = g ? g->character_at(hit_cell, TacticsLayer::Characters) : nullptr;
        copy->chain->caster = PooledHandle<Character>(at);
        copy->chain->anchor = copy->position;
    }
    return copy;
}

void Projectile::end() {
    // While a scene is being torn down the completion is skipped.
    if (Scene* s = owning_scene(); s && !s->shutting_down) finish();
}

void ProjectileChain::init(std::string clip, double link_spacing, Character* thrower) {
    link_clip = std::move(clip);
    spacing = link_spacing;
    caster = PooledHandle<Character>(thrower);
    if (!thrower) return;
    // The chain hangs from where the thrower's shots leave, not from its feet.
    origin_offset = thrower->GetProjectileOrigin();
    anchor = character_ground_position(*thrower) + origin_offset;
    const TacticsObject* o = thrower->grid_object;
    if (o && (!o->grid || !o->grid->in_bounds(o->cell)))
        anchor = {o->last_board_cell.x + o->display_offset.x, o->display_offset.y, o->last_board_cell.y + o->display_offset.z};
}

namespace {

// Entries in any of the three knockback lists count, the deferred ones too, so a pull that has not
// begun yet already holds the chain.
bool being_moved(const Character& c, Component& asker) {
    if (const KnockbackManager* k = asker.FindSceneComponent<KnockbackManager>()) {
        const auto holds = [&](const std::vector<KnockbackEntry>& list) {
            return std::any_of(list.begin(), list.end(), [&](const KnockbackEntry& e) { return e.object == c.grid_object; });
        };
        if (holds(k->starting) || holds(k->moving) || holds(k->deferred)) return true;
    }
    return battle_services(*asker.director).busy_moving(c);
}

bool alive_on_board(const Character* c) { return c && c->grid_object && !c->grid_object->removed; }

}  // namespace

// In flight the end follows the projectile. Once retracting it stays with the hooked character
// while that one is moved, then runs to the anchor, where the chain destroys its entity.
void ProjectileChain::late_update() {
    const double dt = scaled_dt();
    Character* thrower = caster.get();
    Character* hooked = target.get();
    if (retracting && alive_on_board(hooked)) {
        end_point = character_ground_position(*hooked) + Vec3D{0.0, 0.5, 0.0};
    } else if (!retracting) {
        if (const Projectile* p = GetLiveComponent<Projectile>()) end_point = p->position;
    }
    if (alive_on_board(thrower)) anchor = character_ground_position(*thrower) + origin_offset;

    if (retracting) {
        const bool moving = thrower && being_moved(*thrower, *this);
        // The hooked character is let go as soon as it rests, but the chain holds still until the
        // thrower rests too. holding is never set again, so the pull-in, once begun, goes on to
        // its end.
        if (!hooked || !being_moved(*hooked, *this)) {
            target = {};
            if (!moving) holding = 0;
        }
        if (!holding) {
            const Vec3D to_anchor = anchor - end_point;
            const double distance = std::sqrt(to_anchor.x * to_anchor.x + to_anchor.y * to_anchor.y + to_anchor.z * to_anchor.z);
            const double step = kRetractSpeed * dt;
            // The last step snaps to the anchor instead of running past it: with dt 0.1 a step is
            // 0.75, so a remaining 0.5 closes at once.
            end_point = distance < step ? anchor : end_point + to_anchor * (step / distance);
            if (std::abs(end_point.x - anchor.x) < 0.001 && std::abs(end_point.y - anchor.y) < 0.001 &&
                std::abs(end_point.z - anchor.z) < 0.001) {
                destroy_entity();
                return;
            }
        }
        head = end_point;
    } else {
        head = end_point;
    }
    const Vec2D delta = battlefield_to_screen(end_point) - battlefield_to_screen(anchor);
    head_rotation = signed_angle_degrees({1.0, 0.0}, delta);
    head_mirror_y = delta.x >= 0.0 ? 1.0 : -1.0;
}

int32_t ProjectileChain::link_count() const {
    // Written as a negation so that NaN is turned away too, which spacing <= 0 would let through.
    if (!(spacing > 0.0)) return 0;
    const Vec3D d = anchor - end_point;
    // Rounded up so that the links cover the whole span: at spacing 0.25 a distance of 1 needs 4
    // links and 1.1 needs 5.
    return int32_t(std::ceil(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / spacing));
}

Projectile* SpawnProjectile(Scene* scene, TacticsObject* source, std::string name, iVec2D target, Vec3D start,
                            HitCallback on_complete, HitFactory hit_factory, const RukObject& params) {
    if (!scene || scene->shutting_down) return nullptr;
    Vec2D from{start.x, start.z};
    const Vec3D offset{0.0, start.y, 0.0};
    // A start with x and z both below -1000 asks for the source's own place, or (5, 5) without a
    // source. The height in start.y is kept either way.
    if (start.x < -1000.0 && start.z < -1000.0) {
        from = source ? Vec2D{source->last_board_cell.x + source->display_offset.x, source->last_board_cell.y + source->display_offset.z}
                      : Vec2D{5.0, 5.0};
    }
    Projectile* p = scene->AddComponent<Projectile>(scene->create_entity());
    if (!p) return nullptr;
    // The source is known before set-up, so the projectile finds the grid through it.
    p->source = source;
    // With no ability the hit comes from the callback alone; the factory, stored after set-up,
    // builds the hits of reflections and bounces.
    p->init(nullptr, std::move(name), from, target, params, offset, std::move(on_complete));
    p->hit_factory = std::move(hit_factory);
    return p;
}

namespace {

void damage_copy_at(TacticsGrid* grid, const DamageInstance& damage, Vec2D origin, iVec2D at) {
    if (!grid) return;
    // Direction and cell are written to a copy, so the damage held by the callback stays unchanged
    // for further hits.
    DamageInstance copy = damage;
    copy.direction = hit_direction(origin, at);
    copy.target_cell = at;
    grid->damage_tile(copy, at);
}

}  // namespace

Projectile* SpawnProjectileSimple(Scene* scene, std::string name, iVec2D target, Vec3D start, const DamageInstance& damage,
                                  const RukObject& params) {
    if (!scene) return nullptr;
    TacticsGrid* grid = nullptr;
    if (Component* c = scene->first_of_type(TacticsGrid::kTypeId)) grid = static_cast<TacticsGrid*>(c);
    const Vec2D origin{start.x, start.z};
    // The callbacks own a copy of the damage but hold the grid as a bare pointer, so the grid must
    // outlive the shot and its bounced copies.
    HitCallback on_complete = [grid, damage, origin, target](int64_t) { damage_copy_at(grid, damage, origin, target); };
    HitFactory factory = [grid, damage](iVec2D from, iVec2D to, iVec2D) -> HitCallback {
        // A new leg deals its damage from the cell it leaves, so the hit's direction follows the
        // return or bounce and not the first throw.
        const Vec2D centre{from.x + 0.5, from.y + 0.5};
        return [grid, damage, centre, to](int64_t) { damage_copy_at(grid, damage, centre, to); };
    };
    return SpawnProjectile(scene, damage.source, std::move(name), target, start, std::move(on_complete), std::move(factory), params);
}

}  // namespace brennic::battlefield
