// What particles show each frame: the pure part (position, rotation, scale, alpha and the clip
// matrix from a particle) and the hooks that make, hide, rewind and place the displays.
#include <cmath>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/ParticleCore.h"
#include "engine/UtilComponents/ParticleSystem.h"
#include "engine/UtilComponents/Transform.h"

namespace brennic {

// Works out how a particle looks at its current age and binds the script functions of a clip to
// the particle hooks. particle_display_state takes age, velocity and the system's data and returns
// scale, alpha, rotation and a 2D matrix; fast_angle_degrees, a cubic approximation of atan2,
// gives it the heading when particles face their motion. The ParticleSystem display hooks create
// no display objects. bind_hooks puts named functions on the clip's container that reach the
// component through a handle.
float fast_angle_degrees(float x, float y) {
    // The tiny addend keeps the quotient from becoming 0/0 at the origin; x = y = 0 then gives r =
    // -1 and about 90 degrees.
    const float a = std::fabs(y) + 1e-10f;
    float r, base;
    if (x >= 0.0f) {
        r = (x - a) / (x + a);
        base = 0.78539816f;
    } else {
        r = (x + a) / (a - x);
        base = 2.35619449f;
    }
    // r runs from -1 to 1 and is 0 on the diagonal, where base alone is the answer (45 or 135
    // degrees). For (1, 0) r is 1, and 0.7854 + 0.1963 - 0.9817 comes to about 0.
    float angle = base + (0.1963f * r * r - 0.9817f) * r;
    // The angle was computed from |y| for the upper half and is mirrored here: (0, -1) gives about
    // -90 degrees.
    if (y < 0.0f) angle = -angle;
    return static_cast<float>(angle * 57.29577951308232);
}

// Changes the particle when face_moving_direction is set: the heading is written into
// p.rotation[0].
ParticleDisplayState particle_display_state(Particle& p, const ParticleSystemData& d) {
    const float t = life_fraction(p.age, p.lifetime);
    const float* m = d.direction_matrix;
    float speed;
    // In 3D only the x and y of the velocity after direction_matrix count, so a particle whose
    // motion maps to neither is not stretched.
    if (d.is_3D) {
        const float px = p.vx * m[0] + p.vy * m[4] + p.vz * m[8];
        const float py = p.vx * m[1] + p.vy * m[5] + p.vz * m[9];
        speed = std::sqrt(px * px + py * py);
    } else {
        speed = std::sqrt(p.vx * p.vx + p.vy * p.vy + p.vz * p.vz);
    }
    const float stretch = curve_value(p.speed_scale[0], p.speed_scale[1], t) * speed;
    // Has to come before the rotation curve below, which reads rotation[0].
    if (d.face_moving_direction) {
        if (d.has_projection)
            p.rotation[0] = fast_angle_degrees(p.vx * m[0] + p.vy * m[4] + p.vz * m[8],
                                               p.vx * m[1] + p.vy * m[5] + p.vz * m[9]);
        else
            p.rotation[0] = fast_angle_degrees(p.vx, p.vy);
    }
    ParticleDisplayState s;
    const float size = envelope_value(p.size, t);
    s.alpha = envelope_value(p.alpha, t);
    s.rotation = curve_value(p.rotation[0], p.rotation[1], t);
    // Speed lengthens the x axis only. A speed scale of 0.5 at speed 3 gives a stretch of 1.5 and
    // so 2.5 times size; at rest both scales equal size.
    s.scale_x = (stretch + 1.0f) * size;
    s.scale_y = size;
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
    // s.x, s.y and s.z stay unprojected; only the matrix translation uses the projected point.
    // There is no division by a fourth coordinate, so depth can shift a particle but does not
    // shrink it.
    float sx = p.x, sy = p.y;
    if (d.has_projection) {
        const float* q = d.projection_matrix;
        sx = p.x * q[0] + p.y * q[4] + p.z * q[8] + q[12];
        sy = p.x * q[1] + p.y * q[5] + p.z * q[9] + q[13];
    }
    // Degrees become radians with the sign reversed, so a rotation of 90 gives c = 0 and sn = -1.
    const double theta = -static_cast<double>(s.rotation) * 3.141592653589793 / 180.0;
    const float c = static_cast<float>(std::cos(theta)), sn = static_cast<float>(std::sin(theta));
    // The diagonal pair comes first, then the off-diagonal pair. Rotation 90 with scale_x 2 and
    // scale_y 1 gives about 0, 0, -2, 1.
    s.matrix[0] = s.scale_x * c;
    s.matrix[1] = s.scale_y * c;
    s.matrix[2] = s.scale_x * sn;
    s.matrix[3] = -s.scale_y * sn;
    s.matrix[4] = static_cast<float>(sx * d.pixels_per_unit);
    s.matrix[5] = static_cast<float>(sy * d.pixels_per_unit * d.y_sign);
    return s;
}

// Particles are simulated headless; the slots get no display until particles are drawn through
// renderers.
void ParticleSystem::init_display(ParticleCore*) {}
void ParticleSystem::make_display(Particle& p) { p.display = nullptr; }
void ParticleSystem::hide_display(Particle&) {}
void ParticleSystem::reset_display(Particle&) {}
void ParticleSystem::sync_display(Particle& p) {
    if (!p.live() || p.lifetime < 0.0f || !p.display) return;
}
void ParticleSystem::advance_displays(double) {}
void ParticleSystem::end_display() {}

void ParticleCore::install_default_factories() {}
int32_t ParticleCore::default_render_layer() const { return 0; }

void ParticleActionscriptHooks::bind_hooks() {
    // core and transform are set before the container checks, so a renderer that shows no
    // container still leaves both bound and only the script functions are missing.
    core = FindSceneComponent<ParticleCore>();
    Renderer* renderer = GetComponent<Renderer>();
    if (renderer == nullptr) return;
    transform = renderer->transform != nullptr ? renderer->transform : GetComponent<Transform>();
    const swf::DisplayObject* shown = renderer->display;
    if (shown == nullptr || (shown->kind() != 1 && shown->kind() != 2)) return;
    swf::DisplayObjectContainer* container = renderer->get_container();
    if (container == nullptr) return;
    // The clip may outlive this component: each call checks that the component is still there.
    const PooledHandle<ParticleActionscriptHooks> self(this);
    swf::ScriptBindings& b = container->ensureBindings();
    // Handle and member pointer are captured by value, because the bound function is called after
    // bind_hooks has returned.
    const auto by_name = [self](void (ParticleActionscriptHooks::*member)(std::string)) {
        return [self, member](std::string name) {
            if (ParticleActionscriptHooks* h = self.get()) (h->*member)(std::move(name));
        };
    };
    const auto by_name_and_number = [self](void (ParticleActionscriptHooks::*member)(std::string, double)) {
        return [self, member](std::string name, double value) {
            if (ParticleActionscriptHooks* h = self.get()) (h->*member)(std::move(name), value);
        };
    };
    b.bind_function("particle_burst", by_name(&ParticleActionscriptHooks::burst));
    b.bind_function("particle_begin", by_name(&ParticleActionscriptHooks::begin));
    // end is overloaded; the cast picks the version that takes a name.
    b.bind_function("particle_end", by_name(static_cast<void (ParticleActionscriptHooks::*)(std::string)>(
                                        &ParticleActionscriptHooks::end)));
    b.bind_function("particle_emitfor", by_name_and_number(&ParticleActionscriptHooks::emit_for));
    b.bind_function("particle_setrate", by_name_and_number(&ParticleActionscriptHooks::set_rate));
}

}  // namespace brennic
