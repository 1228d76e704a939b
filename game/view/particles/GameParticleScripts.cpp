// Character pushes and line collisions for particles, and the game's script factory.
#include "game/view/particles/GameParticleScripts.h"

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"

namespace brennic::particles {
namespace {

// The cell range [lo, hi] of a span on one axis, cut to the grid; false when it misses the grid
// (or is not a number). Worked out in double so that a far-off value never overflows an int.
bool cell_span(double from, double to, uint32_t cells, int32_t& lo, int32_t& hi) {
    // The not-a-number case rests on the argument order: std::max and std::min return their first
    // argument when the comparison fails, so a NaN stays in a or b. With the arguments swapped the
    // bound would replace it.
    const double a = std::max(std::floor(from), 0.0);
    // The cast comes before the subtraction so that zero cells give -1 and a miss, not a wrapped
    // unsigned value. A span of 2.3 to 4.7 on 4 cells gives 2 to 3.
    const double b = std::min(std::floor(to), static_cast<double>(cells) - 1.0);
    if (!(a <= b)) return false;
    lo = static_cast<int32_t>(a);
    hi = static_cast<int32_t>(b);
    return true;
}

}  // namespace

void init_custom_particle_scripts() { particle_script_factory() = create_game_particle_script; }

// Names other than these two go on to the engine's factory, so its own scripts still work once
// this one is installed.
void create_game_particle_script(ParticleSystem* system, const RukObject& child) {
    if (child.name == "ParticleCharacterCollision")
        system->scripts.push_back(new ParticleCharacterCollision(child));
    else if (child.name == "ParticleLineCollisions")
        system->scripts.push_back(new ParticleLineCollisions(child));
    else
        create_engine_particle_script(system, child);
}

ParticleCharacterCollision::ParticleCharacterCollision(const RukObject& node) : ParticleScriptBase(node) {
    character_sphere_offset = script_number(node, "character_sphere_offset", 1.0);
    push_force = script_number(node, "pushforce", 1.0);
    inherit_velocity = script_number(node, "inherit_velocity", 1.0);
}

// Works in two passes: each character's sphere is copied into the buckets of the cells it covers,
// then each particle is tested only against the bucket of its own cell.
void ParticleCharacterCollision::post_update(ParticleSystem* system, double dt) {
    TacticsGrid* grid = system->FindSceneComponent<TacticsGrid>();
    if (!grid) return;
    // Buckets are kept between updates and rebuilt only when the grid changes size, since their
    // index depends on the width.
    if (grid->width != grid_width || grid->height != grid_height) {
        grid_width = grid->width;
        grid_height = grid->height;
        buckets.clear();
        buckets.resize(static_cast<size_t>(grid_width) * grid_height);
    }
    // Last update's spheres must go first, or characters would keep pushing from where they used
    // to stand.
    for (Bucket& b : buckets) b.count = 0;
    if (buckets.empty()) return;

    ComponentListRef<Character> characters = grid->GetSceneComponents<Character>();
    for (uint32_t i = 0; i < characters.size(); ++i) {
        const Character* c = characters[i];
        const TacticsObject* o = c->grid_object;
        const Transform* t = c->transform;
        if (!o || !t || (o->layer != TacticsLayer::Characters && o->layer != TacticsLayer::Any)) continue;
        const double r = o->size * 0.5;
        CharacterSphere s{};
        s.x = static_cast<float>(t->position.x);
        // An offset of 1 rests the sphere on the character's position: size 2 at height 0 gives
        // centre height 1 and radius 1.
        s.y = static_cast<float>(t->position.y + r * character_sphere_offset);
        s.z = static_cast<float>(t->position.z);
        s.radius_squared = static_cast<float>(o->size * o->size * 0.25);
        // A character whose time stands still has no velocity to hand on (and no step to
        // divide by).
        const double step = c->scaled_dt();
        if (step > 0.0 && std::isfinite(step)) {
            s.vx = static_cast<float>((t->position.x - t->previous_position.x) / step);
            s.vy = static_cast<float>((t->position.y - t->previous_position.y) / step);
            s.vz = static_cast<float>((t->position.z - t->previous_position.z) / step);
        }
        // The small cut keeps a character that just touches a cell border out of the next cell:
        // size 1 at x 2.5 spans 2.01 to 2.99, cell 2 only, where the full 0.5 would reach cell 3
        // as well.
        const double reach = r - 0.01;
        int32_t i0, i1, j0, j1;
        if (!cell_span(t->position.x - reach, t->position.x + reach, grid_width, i0, i1)) continue;
        if (!cell_span(t->position.z - reach, t->position.z + reach, grid_height, j0, j1)) continue;
        for (int32_t j = j0; j <= j1; ++j)
            for (int32_t k = i0; k <= i1; ++k)
                buckets[static_cast<size_t>(k) + static_cast<size_t>(j) * grid_width].push_back(s);
    }

    const float step = static_cast<float>(dt);
    const float push = static_cast<float>(push_force), inherit = static_cast<float>(inherit_velocity);
    Particle* slots = system->slots();
    for (uint32_t n = 0, count = system->slot_count(); n < count; ++n) {
        Particle& p = slots[n];
        if (!p.live()) continue;
        int32_t ci, ci1, cj, cj1;
        // A span of no width yields the one cell under the particle; particles off the grid are
        // skipped. Height plays no part until the sphere test.
        if (!cell_span(p.x, p.x, grid_width, ci, ci1) || !cell_span(p.z, p.z, grid_height, cj, cj1)) continue;
        const Bucket& bucket = buckets[static_cast<size_t>(ci) + static_cast<size_t>(cj) * grid_width];
        for (const CharacterSphere& s : bucket) {
            float d[3] = {p.x - s.x, p.y - s.y, p.z - s.z};
            if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] >= s.radius_squared) continue;
            normalize_vec3f(d);
            // Both parts are scaled by the time step, and overlapping characters add up. With step
            // 0.1, direction x 1, push 1, character speed 3 and inherit 1, the particle gains 0.1
            // * (1 + 3) = 0.4.
            p.vx += step * (d[0] * push + s.vx * inherit);
            p.vy += step * (d[1] * push + s.vy * inherit);
            p.vz += step * (d[2] * push + s.vz * inherit);
        }
    }
}

ParticleLineCollisions::ParticleLineCollisions(const RukObject& node) : ParticleScriptBase(node) {
    dampening = static_cast<float>(script_number(node, "dampening", 0.0));
    friction = static_cast<float>(script_number(node, "friction", 0.0));
    rotation_dampening = static_cast<float>(script_number(node, "rotation_dampening", 0.0));
    resolution_epsilon = static_cast<float>(script_number(node, "resolution_epsilon", 0.01));
    end_on_collision = node.child("end_on_collision").get_bool_or(false);
}

// Keeps where each particle stood before it moved; post_update takes this as the start of the path
// it tests against the lines.
void ParticleLineCollisions::pre_update(ParticleSystem* system, double) {
    const uint32_t n = system->slot_count();
    Previous* prev = previous.fit(n);
    const Particle* slots = system->slots();
    for (uint32_t i = 0; i < n; ++i) prev[i] = {slots[i].x, slots[i].y, slots[i].z, uint8_t(slots[i].live() ? 1 : 0)};
}

void ParticleLineCollisions::post_update(ParticleSystem* system, double) {
    const ParticleLineColliders* colliders = system->FindSceneComponent<ParticleLineColliders>();
    if (!colliders) return;
    const uint32_t n = system->slot_count();
    Previous* prev = previous.fit(n);
    Particle* slots = system->slots();
    for (uint32_t j = 0; j < n; ++j) {
        Particle& p = slots[j];
        // A particle that was not live at the snapshot has no valid start point, so it is first
        // tested on the next update.
        if (!p.live() || !prev[j].was_live) continue;
        const double px = prev[j].x, py = prev[j].y, qx = p.x, qy = p.y;
        const double path_x = qx - px, path_y = qy - py;
        const double path_sq = path_x * path_x + path_y * path_y;
        for (const ParticleLine& l : colliders->lines) {
            const double d = (l.y0 - l.y1) * (px - qx) - (l.x0 - l.x1) * (py - qy);
            // Lines are one-sided: d is positive only for movement against the normal. For a line
            // from (0, 0) to (1, 0), falling from (0.5, 1) to (0.5, -1) gives 2, and rising gives
            // -2 and passes through. Parallel paths give 0 and are dropped before the division.
            if (!(d > 0.0)) continue;
            const double a = px * qy - py * qx;
            const double b = l.x0 * l.y1 - l.y0 * l.x1;
            const double ix = (a * (l.x0 - l.x1) - b * (px - qx)) / d;
            const double iy = (a * (l.y0 - l.y1) - b * (py - qy)) / d;
            const double along = (ix - px) * path_x + (iy - py) * path_y;
            // The crossing is of two endless lines, so it must also lie within this update's path,
            // and below within the segment, ends included. Comparing dot products with squared
            // lengths needs no root.
            if (!(along >= 0.0 && along <= path_sq)) continue;
            const double sx = l.x1 - l.x0, sy = l.y1 - l.y0;
            const double on = (ix - l.x0) * sx + (iy - l.y0) * sy;
            if (!(on >= 0.0 && on <= sx * sx + sy * sy)) continue;
            if (end_on_collision) {
                p.x = static_cast<float>(ix);
                p.y = static_cast<float>(iy);
                p.z = 0.0f;
                p.kill(system->definition, *system);
                break;
            }
            const float nx = static_cast<float>(l.normal_x), ny = static_cast<float>(l.normal_y);
            // Set slightly to the normal's side, so that rounding does not leave the particle
            // behind the line, where its next movement would no longer cross it.
            p.x = static_cast<float>(ix + resolution_epsilon * l.normal_x);
            p.y = static_cast<float>(iy + resolution_epsilon * l.normal_y);
            p.z = 0.0f;
            // Taken before vx changes, as both components need the old value. Friction slows the
            // part along the line and dampening the reversed part: velocity (2, -4), normal (0,
            // 1), friction 0.25 and dampening 0.5 give k = -4 and a result of (1.5, 2).
            const float k = p.vx * nx + p.vy * ny;
            const float keep = 1.0f - friction, bounce = 1.0f - dampening;
            p.vx = (p.vx - k * nx) * keep - bounce * k * nx;
            p.vy = (p.vy - k * ny) * keep - bounce * k * ny;
            p.vz *= keep;
            p.rotation_speed[0] *= 1.0f - rotation_dampening;
            p.rotation_speed[1] *= 1.0f - rotation_dampening;
            // At most one line acts on a particle per update, the first in list order that it
            // hits.
            break;
        }
    }
}

// The order of the ends picks the side that collides: (0, 0) to (1, 0) has normal (0, 1) and stops
// particles coming from above; swapping the ends turns it round.
void ParticleLineColliders::add_line(Vec2D a, Vec2D b) {
    const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    ParticleLine l{a.x, a.y, b.x, b.y, 0.0, 0.0};
    // A point is still listed, but its d in the collision test is 0, so nothing hits it.
    if (length != 0.0) {
        l.normal_x = (a.y - b.y) / length;
        l.normal_y = (b.x - a.x) / length;
    }
    lines.push_back(l);
}

}  // namespace brennic::particles
