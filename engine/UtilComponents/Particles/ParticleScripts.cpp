// The five engine particle scripts. All arithmetic on particles is single precision, one linear
// pass over the system's buffer per hook.
#include "engine/UtilComponents/Particles/ParticleScripts.h"

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

using Type = RukObject::Type;

// Callers read string_value once this passes, so a number or bool counts as text too, while a list
// does not.
bool is_text_value(const RukObject& node) {
    return node.type == Type::String || node.type == Type::Number || node.type == Type::Bool;
}

float& coordinate(Particle& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }
float& velocity(Particle& p, int axis) { return axis == 0 ? p.vx : (axis == 1 ? p.vy : p.vz); }

// A number that is not finite also becomes 0, so it cannot spread into the particles' positions
// and velocities.
double element_or_zero(const RukObject& node) {
    return node.type == Type::Number && std::isfinite(node.number_value) ? node.number_value : 0.0;
}

// A range is a number v (v to v) or [min, max] (a missing max is min, a missing min 0).
ParticleRange script_range(const RukObject& node) {
    if (node.type == Type::Number) {
        const double v = element_or_zero(node);
        return {v, v};
    }
    if (node.is_container()) {
        const double lo = element_or_zero(node.item(0));
        const RukObject& hi = node.item(1);
        // [2, 5] gives 2 to 5 and [2] gives 2 to 2. A max that is a number but not finite becomes
        // 0 rather than lo.
        return {lo, hi.type == Type::Number ? element_or_zero(hi) : lo};
    }
    return {0.0, 0.0};
}

// One range per axis from a list of three, or one range for all three axes.
void script_axis_ranges(const RukObject& node, ParticleRange out[3]) {
    // A list is split by axis: [-1, 1] means x -1, y 1 and z 0, not a range from -1 to 1. A random
    // x alone is written [[-1, 1], 0, 0].
    if (node.is_container()) {
        for (int i = 0; i < 3; ++i) out[i] = script_range(node.item(i));
    } else {
        out[0] = out[1] = out[2] = script_range(node);
    }
}

}  // namespace

double script_number(const RukObject& node, const char* key, double fallback) {
    const RukObject& v = node.child(key);
    return v.type == Type::Number && std::isfinite(v.number_value) ? v.number_value : fallback;
}

Vec3D script_vector(const RukObject& node, const char* key, Vec3D fallback) {
    const RukObject& v = node.child(key);
    // A list does not use the fallback; an element that is not a finite number becomes 0.
    if (v.is_container()) return {element_or_zero(v.item(0)), element_or_zero(v.item(1)), element_or_zero(v.item(2))};
    if (v.type == Type::Number && std::isfinite(v.number_value))
        return {v.number_value, v.number_value, v.number_value};
    return fallback;
}

int32_t script_space(const RukObject& node) {
    const RukObject& v = node.child("simulation_space");
    return is_text_value(v) && v.string_value == "global" ? kParticleGlobal : kParticleLocal;
}

ParticleScriptBase::ParticleScriptBase(const RukObject& node) : name(node.name) {}

ParticleBouncePlane::ParticleBouncePlane(const RukObject& node) : ParticleScriptBase(node) {
    const RukObject& p = node.child("plane");
    if (is_text_value(p)) {
        static const char* const kPlanes[] = {"right", "bottom", "left", "top", "front", "back"};
        // The names must stay in the order of the Plane enum, since the index is stored and later
        // looks up kAxis and kUpper. An unknown name leaves the default, kBottom.
        for (int32_t i = 0; i < 6; ++i)
            if (p.string_value == kPlanes[i]) plane = i;
    }
    position = script_number(node, "position", 0.0);
    dampening = script_number(node, "dampening", 0.0);
    friction = script_number(node, "friction", 0.0);
    rotation_dampening = script_number(node, "rotation_dampening", 0.0);
}

void ParticleBouncePlane::post_update(ParticleSystem* system, double) {
    // Both tables are indexed by plane: kAxis picks the coordinate the plane cuts, and kUpper says
    // whether the plane is the largest value allowed (right, top, back) or the smallest (bottom,
    // left, front).
    static const int kAxis[] = {0, 1, 0, 1, 2, 2};
    static const bool kUpper[] = {true, false, false, true, false, true};
    const int axis = kAxis[plane];
    const bool upper = kUpper[plane];
    const float at = static_cast<float>(position);
    // A negative factor reverses and slows in one multiplication: dampening 0.25 gives -0.75, so a
    // speed of 8 into the plane comes back as -6. Friction and rotation_dampening are shares lost,
    // so 0.1 keeps 0.9.
    const float bounce = static_cast<float>(dampening) - 1.0f;
    const float keep = 1.0f - static_cast<float>(friction);
    const float spin = 1.0f - static_cast<float>(rotation_dampening);
    Particle* slots = system->slots();
    for (uint32_t i = 0, n = system->slot_count(); i < n; ++i) {
        Particle& p = slots[i];
        if (!p.live()) continue;
        float& c = coordinate(p, axis);
        if (!(upper ? c > at : c < at)) continue;
        c = at;
        float& v = velocity(p, axis);
        // A particle past the plane but already heading back is set on the plane and keeps its
        // velocity; reversing it would send it out again.
        if (!(upper ? v > 0.0f : v < 0.0f)) continue;
        v *= bounce;
        // The other two axes run along the plane and lose speed once per bounce, not over time.
        // When the speed curve has an end, Particle::step sets the velocity's length anew, so
        // dampening and friction then change just its direction.
        velocity(p, (axis + 1) % 3) *= keep;
        velocity(p, (axis + 2) % 3) *= keep;
        // Start and delta are scaled together, which scales the whole rotation speed curve.
        p.rotation_speed[0] *= spin;
        p.rotation_speed[1] *= spin;
    }
}

ParticleAttractor::ParticleAttractor(const RukObject& node) : ParticleScriptBase(node) {
    simulation_space = script_space(node);
    towards = script_vector(node, "towards", {0, 0, 0});
    // Each value falls back to the one before: force 5 alone stays 5, force 5 with force_end 0
    // fades from 5 to 0, and force_start 3 alone stays 3.
    const double force = script_number(node, "force", 0.0);
    force_start = script_number(node, "force_start", force);
    force_end = script_number(node, "force_end", force_start);
}

// Runs after the particles have moved, so the pull first shifts their positions in the next step.
// A local target is measured from the entity's present position and follows it as it moves.
void ParticleAttractor::post_update(ParticleSystem* system, double dt) {
    Vec3D target = towards;
    if (simulation_space == kParticleLocal) target = target + system->entity_position();
    const float tx = static_cast<float>(target.x), ty = static_cast<float>(target.y), tz = static_cast<float>(target.z);
    const float fs = static_cast<float>(force_start), fe = static_cast<float>(force_end);
    const float step = static_cast<float>(dt);
    Particle* slots = system->slots();
    for (uint32_t i = 0, n = system->slot_count(); i < n; ++i) {
        Particle& p = slots[i];
        if (!p.live()) continue;
        const float t = life_fraction(p.age, p.lifetime);
        // A linear blend over the life: from 10 to 0, a quarter of the way through, s is 7.5.
        const float s = (1.0f - t) * fs + t * fe;
        float v[3] = {tx - p.x, ty - p.y, tz - p.z};
        // With the length divided out, distance does not change the pull; a particle exactly on
        // the target gets none.
        normalize_vec3f(v);
        p.vx += v[0] * s * step;
        p.vy += v[1] * s * step;
        p.vz += v[2] * s * step;
    }
}

ParticleRandomForce::ParticleRandomForce(const RukObject& node) : ParticleScriptBase(node) {
    ParticleRange begin[3], end[3];
    script_axis_ranges(node.child("begin"), begin);
    script_axis_ranges(node.child("end"), end);
    const bool has_end = node.child("end").exists();
    for (int i = 0; i < 3; ++i) axes[i] = {begin[i], end[i], has_end};
}

void ParticleRandomForce::post_update(ParticleSystem* system, double dt) {
    const uint32_t n = system->slot_count();
    // Slots may have been added since the last step. Their new entries are zero, so was_live is 0
    // and the first live particle there draws its curves.
    Entry* e = entries.fit(n);
    const float step = static_cast<float>(dt);
    Particle* slots = system->slots();
    for (uint32_t i = 0; i < n; ++i) {
        Particle& p = slots[i];
        const bool live = p.live();
        if (live) {
            if (!e[i].was_live) sample_curves3(axes, e[i].start, e[i].delta);
            // The force follows age in seconds, not the share of life: start 2 and delta 3 push
            // with 5 at age 1 and with 8 at age 2.
            p.vx += (e[i].start[0] + e[i].delta[0] * p.age) * step;
            p.vy += (e[i].start[1] + e[i].delta[1] * p.age) * step;
            p.vz += (e[i].start[2] + e[i].delta[2] * p.age) * step;
        }
        // Written for empty slots too, so that the next particle to start there draws its own
        // force.
        e[i].was_live = live ? 1 : 0;
    }
}

ParticleTornadoForce::ParticleTornadoForce(const RukObject& node) : ParticleScriptBase(node) {
    simulation_space = script_space(node);
    point = script_vector(node, "point", {0, 0, 0});
    axis = script_vector(node, "axis", {0, 0, 0});
    force = script_number(node, "force", 1.0);
}

// Takes back the swirl velocity that post_update added last time, before the particles move.
// Otherwise the swirl would pile up from step to step.
void ParticleTornadoForce::pre_update(ParticleSystem* system, double) {
    const uint32_t n = system->slot_count();
    Entry* e = entries.fit(n);
    Particle* slots = system->slots();
    for (uint32_t i = 0; i < n; ++i) {
        Particle& p = slots[i];
        if (p.live()) {
            p.vx -= e[i].v[0];
            p.vy -= e[i].v[1];
            p.vz -= e[i].v[2];
        }
        e[i].v[0] = e[i].v[1] = e[i].v[2] = 0.0f;
    }
}

void ParticleTornadoForce::post_update(ParticleSystem* system, double dt) {
    const uint32_t n = system->slot_count();
    Entry* e = entries.fit(n);
    Vec3D c = point;
    if (simulation_space == kParticleLocal) c = c + system->entity_position();
    const float ax = static_cast<float>(axis.x), ay = static_cast<float>(axis.y), az = static_cast<float>(axis.z);
    const float cx = static_cast<float>(c.x), cy = static_cast<float>(c.y), cz = static_cast<float>(c.z);
    const float f = static_cast<float>(force);
    const float step = static_cast<float>(dt);
    Particle* slots = system->slots();
    for (uint32_t i = 0; i < n; ++i) {
        Particle& p = slots[i];
        if (!p.live()) {
            e[i].v[0] = e[i].v[1] = e[i].v[2] = 0.0f;
            continue;
        }
        const float rx = p.x - cx, ry = p.y - cy, rz = p.z - cz;
        // The cross product of axis and offset points around the axis: axis (0, 0, 1) and offset
        // (1, 0, 0) give (0, 1, 0). Once normalized, the swirl speed is force at any distance; on
        // the axis, or with a zero axis, it is 0.
        float w[3] = {ay * rz - az * ry, az * rx - ax * rz, ax * ry - ay * rx};
        normalize_vec3f(w);
        for (int k = 0; k < 3; ++k) w[k] *= f;
        // The swirl moves the position here, because pre_update takes it out of the velocity again
        // before the next step could use it.
        p.x += w[0] * step;
        p.y += w[1] * step;
        p.z += w[2] * step;
        p.vx += w[0];
        p.vy += w[1];
        p.vz += w[2];
        e[i].v[0] = w[0];
        e[i].v[1] = w[1];
        e[i].v[2] = w[2];
    }
}

ParticleGlobalForce::ParticleGlobalForce(const RukObject& node) : ParticleScriptBase(node) {
    const RukObject& v = node.child("id");
    if (is_text_value(v))
        id = v.string_value;
    else
        Logger::warning("ParticleGlobalForce needs an \"id\" naming a global force", "Particles");
    amount = script_number(node, "amount", 1.0);
}

void ParticleGlobalForce::post_update(ParticleSystem* system, double dt) {
    ParticleCore* core = system->FindSceneComponent<ParticleCore>();
    if (!core) return;
    const Vec3D g = core->global_forces[id];
    // The push is the same for all particles, so it is worked out once: amount 2, a force of 3 and
    // dt 0.5 add 3 to the velocity.
    const float f[3] = {static_cast<float>(amount * g.x * dt), static_cast<float>(amount * g.y * dt),
                        static_cast<float>(amount * g.z * dt)};
    if (f[0] == 0.0f && f[1] == 0.0f && f[2] == 0.0f) return;
    Particle* slots = system->slots();
    for (uint32_t i = 0, n = system->slot_count(); i < n; ++i) {
        Particle& p = slots[i];
        if (!p.live()) continue;
        p.vx += f[0];
        p.vy += f[1];
        p.vz += f[2];
    }
}

}  // namespace brennic
