/*
 * Moves the small decorations of a battle: flying insects, cockroaches, debris drifting on liquid
 * and debris floating in the air. Each init finds or adds the components it needs and picks a
 * random start, and each update advances the motion by the scaled time step and writes it to the
 * Transform, whose position is the one that counts. The random draws come from the thread's visual
 * generator. Cockroaches and drifting debris read the grid and its characters but change neither.
 * The vector helpers at the top serve the flying critters, whose shared step works on plain state.
 */
#include "game/view/battlefield/Critters.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/Tilesets.h"
#include "game/view/battlefield/BattleEffects.h"
#include "util/core/Random.h"
#include "util/geometry/VecMath.h"

namespace brennic::battlefield {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Side of the square, in cells, that flying critters and cockroaches are turned back into,
// whatever the grid's real size; debris takes its starting range from the grid.
constexpr double kBoard = 10.0;

// Prefers the drawn position, so a character in mid-step is tested where it is seen; the rules'
// position serves when there is no Transform.
Vec3D ground_of(Character& c) {
    if (Transform* t = c.entity ? c.entity->GetComponent<Transform>() : nullptr) return t->position;
    return character_ground_position(c);
}

// Art needs the loaded movies: a headless scene (tests, tools) moves its critters undrawn.
RendererIso* art(Component& c, const char* clip) {
    // An existing renderer is returned as it is, without loading the clip. Callers must also cope
    // with null.
    if (RendererIso* r = c.GetComponent<RendererIso>()) return r;
    if (!c.director || !c.director->context.shell) return nullptr;
    RendererIso* r = c.AddComponent<RendererIso>();
    if (r) r->init(clip);
    return r;
}

// The current tileset's "debris" entry; without one the key itself names the clip.
std::string tileset_debris_clip(const Component& c) {
    return c.director ? content::TilesetEntry(c.director->context, "debris", "auto") : std::string("debris");
}

// The first character on the characters (or any) layer of the cell.
Character* character_in(const TacticsGrid* grid, iVec2D cell) {
    // The bounds test comes first because critters may stray slightly off the board; such a cell
    // simply holds nobody.
    return grid && grid->in_bounds(cell) ? grid->character_at(cell, TacticsLayer::Characters) : nullptr;
}

}  // namespace

// Approximate angle of (x, y) in degrees, from -180 to 180. A ratio r between -1 and 1 corrects a
// base of 45 or 135 degrees by a cubic: x = y > 0 gives r = 0 and 45 degrees, while (0, 1) gives r
// = -1 and 90.
double fast_atan2_degrees(double x, double y) {
    // The tiny addend prevents 0/0 for a zero vector, which comes out as 90 degrees.
    const float a = float(std::abs(y)) + 1e-10f;
    float r, angle;
    if (x >= 0.0) {
        r = (float(x) - a) / (float(x) + a);
        angle = float(kPi / 4.0);
    } else {
        r = (float(x) + a) / (a - float(x));
        angle = float(3.0 * kPi / 4.0);
    }
    angle += (0.1963f * r * r - 0.9817f) * r;
    return (y < 0.0 ? -angle : angle) * 57.29577951308232;
}

// Returns the length from before scaling. A zero vector is left as it is, avoiding a division by
// zero.
double vec3_normalise(Vec3D& v) {
    const double length = std::sqrt(dot(v, v));
    if (length > 0.0) v = v * (1.0 / length);
    return length;
}

// Turns the direction and blends the length separately, so a critter swings round in an arc
// instead of slowing through the middle. From (2, 0, 0) toward (0, 0, 1) with f = 0.5 it turns 45
// of the 90 degrees and has length 1.5.
Vec3D steer_toward(Vec3D current, Vec3D target, double f) {
    Vec3D a = current, b = target;
    const double la = vec3_normalise(a), lb = vec3_normalise(b);
    Vec3D axis = cross(a, b);
    vec3_normalise(axis);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    double angle = std::acos(std::clamp(dot(a, b), -1.0, 1.0)) * 57.29577951308232;
    if (!std::isfinite(angle)) angle = 0.0;
    Vec3D turned = rotate_about_axis(a, angle * f, axis);
    return turned * ((1.0 - f) * la + f * lb);
}

// Maps x from the range a to b onto c to d and holds the ends: remap_clamped(0, 10, 2, 4, 5) is 3,
// and x = 20 gives 4. An empty range gives c.
double remap_clamped(double a, double b, int c, int d, double x) {
    const double t = b == a ? 0.0 : std::clamp((x - a) / (b - a), 0.0, 1.0);
    return (1.0 - t) * c + t * d;
}

// t is not clamped, so a value above 1 goes past b.
Vec3D vec3_lerp(Vec3D a, Vec3D b, double t) { return a * (1.0 - t) + b * t; }

bool is_current_tile(const TacticsTile* tile) { return tile && tile->has_type(class_id::WaterTile_Current); }

// The firefly alone uses rule 0, a fading drift, while the other two steer toward their target.
// Only the butterfly mirrors in x and tilts; the others rotate to their heading.
const FlyingCritterKind Firefly::kKind{"Critter_FireFly", "Critter_FlyShadow", 0.5, 0.0, 0.5, 2.5, 0, 0.0, false};
const FlyingCritterKind Fly::kKind{"Critter_Fly", "Critter_FlyShadow", 2.0, 0.0, 0.1, 0.2, 1, 5.0, false};
const FlyingCritterKind Butterfly::kKind{"Critter_Butterfly", "Critter_ButterflyShadow", 0.25, 1.75, 0.25, 0.75, 1, 2.0, true};

// One step of flight: choose a target velocity when due, bend the velocity toward it, move, then
// derive the facing. It touches nothing but its arguments, so the same state and generator give
// the same flight.
void step_flying_critter(FlyingCritterState& s, const FlyingCritterKind& kind, double dt, Random& random) {
    s.timer -= dt;
    // Below 0.25 a new target is drawn on every step without waiting for the timer, and the height
    // rule below makes each of them point upward.
    if (s.timer <= 0.0 || s.position.y < 0.25) {
        const double m = kind.m0 + kind.m1 * random_unit(random);
        s.target_velocity = random_unit_vector(random) * m;
        s.timer = kind.t0 + kind.t1 * random_unit(random);
        // Back toward the box over the board, between half a unit and two units up.
        Vec3D& t = s.target_velocity;
        // These steer the target and do not clamp the position: at x = 10.3 a target x of 0.4
        // becomes -0.4. A critter may therefore drift outside until its next target is drawn.
        if (s.position.y < 0.5) t.y = std::abs(t.y);
        if (s.position.y > 2.0) t.y = -std::abs(t.y);
        if (s.position.x < 0.0) t.x = std::abs(t.x);
        if (s.position.x > kBoard) t.x = -std::abs(t.x);
        if (s.position.z < 0.0) t.z = std::abs(t.z);
        if (s.position.z > kBoard) t.z = -std::abs(t.z);
    }
    if (kind.rule == 0) {
        // The target shrinks by 1% per call, so a firefly slows down between two choices.
        s.target_velocity = s.target_velocity * 0.99;
        s.velocity = vec3_lerp(s.velocity, s.target_velocity, 5.0 * dt);
    } else {
        // A zero velocity has no direction to rotate, so steer_toward alone could not get a
        // resting critter moving; the blend gives it a first push.
        if (std::abs(s.velocity.x) < 0.001 && std::abs(s.velocity.y) < 0.001 && std::abs(s.velocity.z) < 0.001)
            s.velocity = vec3_lerp(s.velocity, s.target_velocity, 5.0 * dt);
        s.velocity = steer_toward(s.velocity, s.target_velocity, kind.steer * dt);
    }
    s.position = s.position + s.velocity * dt;
    const Vec2D screen = battlefield_to_screen(s.velocity);
    s.mirror = screen.x >= 0.0 ? 1.0 : -1.0;
    if (kind.mirror_x) {
        // Tilts with vertical speed: -1.5 gives -45 degrees, 0 gives level and 1.5 gives 45. The
        // sign turns over when heading left, to suit the mirrored art.
        const double k = std::clamp((s.velocity.y + 1.5) / 3.0, 0.0, 1.0);
        s.rotation = 90.0 * k - 45.0;
        if (screen.x < 0.0) s.rotation = -s.rotation;
    } else {
        // The art is turned to its full heading on screen. Heading left would leave it upside
        // down, which is why update puts the mirror into flip.y for these kinds.
        s.rotation = fast_atan2_degrees(screen.x, screen.y);
    }
}

template <class Self, int32_t Id> void FlyingCritter<Self, Id>::init() {
    renderer = art(*this, Self::kKind.clip);
    // Without art (headless) nothing has given the entity its Transform yet; the shadow follows it.
    transform = this->template GetOrAddComponent<Transform>();
    this->template AddComponent<Shadow>(std::string(Self::kKind.shadow_clip));
    Random& r = thread_visual_random;
    state.position = {10.0 * random_unit(r), 0.5 + 1.5 * random_unit(r), 10.0 * random_unit(r)};
    // A timer of 0 makes the first update choose a target at once.
    state.timer = 0.0;
    if (transform) transform->position = state.position;
}

template <class Self, int32_t Id> void FlyingCritter<Self, Id>::update() {
    // Read back first, so a move made by other code is kept instead of being overwritten by the
    // old state.
    if (transform) state.position = transform->position;
    step_flying_critter(state, Self::kKind, this->scaled_dt(), thread_visual_random);
    if (!transform) return;
    transform->position = state.position;
    transform->rotation = state.rotation;
    if (Self::kKind.mirror_x)
        transform->flip.x = state.mirror;
    else
        transform->flip.y = state.mirror;
    if (!renderer) return;
    if constexpr (std::is_same_v<Self, Firefly>) {
        // A blinking firefly glows: it is not dimmed by the lighting while its clip plays.
        swf::MovieClip* clip = renderer->get_movieclip();
        // The chance is per update, not per second: at 60 updates a second it comes up about every
        // 3 seconds on average.
        if (random_chance(1.0 / 180.0, thread_visual_random)) renderer->play();
        const bool glowing = clip && clip->playing();
        // Changes the lowest bit alone and leaves the other tag bits as they were.
        renderer->tag = glowing ? (renderer->tag | 1) : (renderer->tag & ~1);
    }
    // The clip plays at the speed of flight, but no slower than a quarter, so the wings keep
    // moving when the butterfly nearly stops.
    if constexpr (std::is_same_v<Self, Butterfly>) renderer->time_scale = std::max(std::sqrt(dot(state.velocity, state.velocity)), 0.25);
}

// The member templates are defined in this source file, so each kind needs its instantiation here
// to link; a new critter kind needs a line too.
template class FlyingCritter<Firefly, 913>;
template class FlyingCritter<Fly, 943>;
template class FlyingCritter<Butterfly, 427>;

// --- Cockroach.

void Cockroach::init() {
    renderer = art(*this, "Critter_Cockroach");
    if (renderer) renderer->set_layer(19);
    transform = GetOrAddComponent<Transform>();
    animator = GetOrAddComponent<Animator>();
    if (animator) {
        // States 0 and 1 are the ones update selects, for running and for being crushed.
        if (!animator->use_state_table(kTypeId) && animator->state_table) {
            animator->state_table->set_state_animation(0, "idle");
            animator->state_table->set_state_animation(1, "splat");
        }
        animator->default_state = "F";
    }
    Random& r = thread_visual_random;
    if (transform) transform->position = {10.0 * random_unit(r), 0.0, 10.0 * random_unit(r)};
    const double a = 2.0 * kPi * random_unit(r);
    // A unit vector on the ground, whose y component runs along the world's z axis here and in
    // update.
    direction = {std::cos(a), std::sin(a)};
    timer = random_unit(r);
}

// Decides whether a character in the cockroach's cell crushes it. One that was already in the cell
// at the last update does so only while walking, so a roach can run about under someone standing
// still. Fliers and static characters are ruled out.
bool Cockroach::squashed_by(Character* c) const {
    if (!c || !c->grid_object || !transform) return false;
    const Animator* walker = c->entity ? c->entity->GetComponent<Animator>() : nullptr;
    const bool walking = walker && walker->current.state == 1;
    if (c == occupant.get() && !walking) return false;
    if (c->grid_object->flying || c->is_static) return false;
    const Vec3D at = ground_of(*c);
    const Shadow* shadow = c->entity ? c->entity->GetComponent<Shadow>() : nullptr;
    // Half the shadow's size serves as the foot's radius: a shadow of 1.6 reaches 0.8, and a
    // character without a shadow reaches 0.5.
    const double reach = 0.5 * (shadow ? shadow->size : 1.0);
    return std::hypot(at.x - transform->position.x, at.z - transform->position.z) < reach;
}

void Cockroach::update() {
    if (squished || !transform) return;
    TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    // floor and not a plain cast: -0.3 must become cell -1, off the board, where a cast would give
    // cell 0.
    const iVec2D cell{int(std::floor(transform->position.x)), int(std::floor(transform->position.z))};
    if (squashed_by(character_in(grid, cell))) {
        if (AudioSource* sound = GetOrAddComponent<AudioSource>()) sound->play_sound_event("Cockroach_Squish");
        squished = 1;
    }
    // Reached with the flag set just once, in the update of the crushing, because later updates
    // return at the top. The splat state and lower layer are therefore set one time.
    if (squished) {
        if (animator) animator->set_state(1, "");
        if (renderer) renderer->set_layer(11);
        return;
    }
    const double dt = scaled_dt();
    Random& r = thread_visual_random;
    timer -= dt;
    // Every second at most, an even chance to stop or to run at 1 unit a second while curving 90
    // to 540 degrees a second either way.
    if (timer < 0.0) {
        timer = random_unit(r);
        if (random_chance(0.5, r)) {
            speed = 0.0;
            turn_rate = 0.0;
        } else {
            speed = 1.0;
            turn_rate = (90.0 + 450.0 * random_unit(r)) * random_sign(r);
        }
    }
    const double turn = turn_rate * dt * kPi / 180.0;
    direction = {direction.x * std::cos(turn) - direction.y * std::sin(turn), direction.x * std::sin(turn) + direction.y * std::cos(turn)};
    const double length = std::hypot(direction.x, direction.y);
    // Repeated rotation lets rounding creep into the length, which would slowly change the running
    // speed.
    if (length > 0.0) direction = direction * (1.0 / length);
    Vec3D& p = transform->position;
    // Turns the roach back inward without moving it; flipping a sign keeps the direction's length
    // at 1.
    if (p.x < 0.0) direction.x = std::abs(direction.x);
    if (p.x > kBoard) direction.x = -std::abs(direction.x);
    if (p.z < 0.0) direction.y = std::abs(direction.y);
    if (p.z > kBoard) direction.y = -std::abs(direction.y);
    p.x += speed * direction.x * dt;
    p.z += speed * direction.y * dt;

    // Both tables are indexed by eighths of a turn from +x toward +z. A flip of 0 marks straight
    // up or down, where the last flip is kept.
    static constexpr const char* kNames[8] = {"UF", "U", "UF", "F", "DF", "D", "DF", "F"};
    static constexpr int kFlips[8] = {1, 0, -1, -1, -1, 0, 1, 1};
    // The double remainder makes negative angles usable as an index: -135 degrees rounds to -3 and
    // becomes 5, the "D" entry.
    const int octant = ((int(std::lround(std::atan2(direction.y, direction.x) * 4.0 / kPi)) % 8) + 8) % 8;
    if (kFlips[octant] != 0) transform->flip.x = kFlips[octant];
    if (animator) {
        animator->default_state = kNames[octant];
        animator->set_state(0, "_DEFAULT");
    }
    // Recorded after the move, so the next squashed_by can tell a character who was already here
    // from one who has just stepped in.
    occupant = PooledHandle<Character>(character_in(grid, {int(std::floor(p.x)), int(std::floor(p.z))}));
}

// --- Debris.

void Debris::init() {
    renderer = art(*this, tileset_debris_clip(*this).c_str());
    transform = GetOrAddComponent<Transform>();
    grid = FindSceneComponent<TacticsGrid>();
    Random& r = thread_visual_random;
    const double w = grid ? grid->width : 10.0, h = grid ? grid->height : 10.0;
    if (transform) {
        transform->position.x = random_unit(r) * w;
        transform->position.z = random_unit(r) * h;
    }
    if (renderer) {
        renderer->set_layer(13);
        renderer->extra_layers.push_back(21);
    }
}

void Debris::update() {
    if (!transform || !grid) return;
    const double dt = scaled_dt();
    Vec3D& p = transform->position;
    const iVec2D cell{int(std::floor(p.x)), int(std::floor(p.z))};
    TacticsTile* tile = grid->tile_at(cell, TacticsLayer::Tiles);
    if (!tile) {
        velocity = {0, 0};
        return;
    }
    // A piece whose random start fell on dry ground stays where it is.
    if (!tile->liquid) return;
    // Kept so that a step that would end off the liquid can be undone below.
    const Vec3D was = p;
    p.x += velocity.x * dt;
    p.z += velocity.y * dt;
    velocity = velocity + drift * dt;
    // A current adds half a unit per second of speed each second along the tile's direction.
    if (is_current_tile(tile)) velocity = velocity + Vec2D{double(tile->direction.x), double(tile->direction.y)} * (0.5 * dt);
    Random& r = thread_visual_random;
    if (random_chance(0.01, r)) drift = random_in_disc(r) * 0.25;

    const iVec2D now{int(std::floor(p.x)), int(std::floor(p.z))};
    Character* c = character_in(grid, now);
    // A character not flying pushes the piece away from the centre of its cell. In cell (3, 4) a
    // piece at (3.8, 4.5) is pushed along (1, 0); one exactly at the centre gets no push.
    if (c && c->grid_object && !c->grid_object->flying) {
        Vec2D away{p.x - (now.x + 0.5), p.z - (now.y + 0.5)};
        const double length = std::hypot(away.x, away.y);
        if (length > 0.0) away = away * (1.0 / length);
        velocity = velocity + away * (3.0 * dt);
    } else if (std::hypot(velocity.x, velocity.y) > 0.1) {
        velocity = velocity * 0.97;
    }
    TacticsTile* under = grid->tile_at(now, TacticsLayer::Tiles);
    // Covers the edge of the board and the shore alike. p refers to the Transform's own position,
    // so assigning it moves the piece back.
    if (!under || !under->liquid) {
        // Debris never leaves the water: back where it was, with a fresh drift.
        p = was;
        drift = random_in_disc(r) * 0.25;
        velocity = {0, 0};
    }
}

void FloatingDebris::init() {
    renderer = art(*this, tileset_debris_clip(*this).c_str());
    if (renderer) {
        renderer->set_layer(25);
        renderer->extra_layers.push_back(21);
        // Started now, for the scale its clip is drawn at: the piece spins about its position, so
        // the art's centre, not its registration point, must stand there.
        renderer->start();
        if (swf::MovieClip* clip = renderer->get_movieclip()) {
            // Measured with the offset cleared, so an earlier one cannot distort the result.
            // Bounds from 10 to 50 in x give an offset of -30, and the second sync applies it.
            renderer->display_offset = {0.0, 0.0};
            renderer->sync_display_object();
            const swf::Rect b = clip->getBounds();
            renderer->display_offset = {-0.5 * (double(b.xmin) + double(b.xmax)), -0.5 * (double(b.ymin) + double(b.ymax))};
            renderer->sync_display_object();
        }
    }
    transform = GetOrAddComponent<Transform>();
    const TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    Random& r = thread_visual_random;
    const double w = grid ? grid->width : 10.0, h = grid ? grid->height : 10.0;
    if (transform) {
        transform->position = {random_unit(r) * w, 0.5 + 1.5 * random_unit(r), random_unit(r) * h};
        // The bobbing is computed from this fixed height each time, so it cannot drift up or down.
        base_height = transform->position.y;
    }
    shadow = AddComponent<Shadow>(std::string("Critter_ButterflyShadow"));
    if (shadow) shadow->size = 2.0;
    spin = (10.0 + 20.0 * random_unit(r)) * random_sign(r);
    // A random phase keeps several pieces from bobbing in step.
    bob_phase = 2.0 * kPi * random_unit(r);
}

void FloatingDebris::update() {
    if (!transform) return;
    const double dt = scaled_dt();
    transform->rotation += spin * dt;
    bob_phase += dt;
    // One bob takes 2 * pi, about 6.3 seconds, and stays within 0.25 of the base, so heights run
    // from 0.25 to 2.25.
    transform->position.y = base_height + 0.25 * std::sin(bob_phase);
    // The shadow shrinks as the piece rises: about 1.89 at height 0.25 and 1.0 at 2.25.
    if (shadow) shadow->size = 2.0 - transform->position.y * 4.0 / 9.0;
}

}  // namespace brennic::battlefield
