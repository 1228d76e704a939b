// Particle simulation: starting particles, stepping them, ending them, and the emitter that
// feeds systems at their rate. The display side is in ParticleSystemDisplay.cpp.
#include "engine/UtilComponents/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleScripts.h"
#include "engine/CoreComponents/Transform.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

constexpr double kPi = 3.141592653589793;
// Spurts start particles that may spurt again; a definition whose spurts lead back to itself
// would recurse without end. Legitimate effects nest one or two deep.
constexpr int32_t kMaxSpurtDepth = 4;
// Particle::init raises this around the spurts it starts, whose particles run init in turn on the
// same call stack; hence one counter per thread.
thread_local int32_t spurt_depth = 0;

// The emission count of one emit: at most the definition's slots, since more would only
// replace particles of the same emission.
int32_t capped_count(int64_t n, const ParticleSystemData& d) {
    // A max_particles below 0 counts as 0, which also keeps the clamp's bounds in order. With 50
    // slots, a count of 80 becomes 50.
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, std::max<int32_t>(d.max_particles, 0)));
}

// Truncates: 2.9 gives 2 and 0.5 gives 0. The first test also catches a value that is not a
// number, and the last line keeps the cast in range, since converting a larger double is
// undefined.
int32_t drawn_count(const ParticleRange& amount) {
    const double n = draw(amount);
    if (!(n > 0.0)) return 0;
    return n >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(n);
}

// Seconds between emissions at a rate; a rate of 0 or less (or not a number) never emits.
double emission_interval(double rate) { return rate > 0.0 ? 1.0 / rate : INFINITY; }

}  // namespace

// Starts a particle in a slot that is free or taken over from a live one. The order matters: speed
// is sampled before the velocity is built from it, and the velocity is finished before a spurt
// passes it on. Draws come from one shared generator, so moving one changes what later draws
// yield.
void Particle::init(Vec3D position, Vec3D inherit_velocity, Vec3D direction, const ParticleSystemData& d,
                    ParticleSystem& system, Vec3D scale) {
    age = 0.0f;
    lifetime = static_cast<float>(draw(d.particle_lifetime));
    // A time spread replaces the lifetime with a negative delay, which step() counts up to 0
    // before it draws the real lifetime. With a spread of 2 and h at 0.5, flat waits 1 second,
    // ease-in about 1.73 and ease-out about 0.27.
    if (d.emit_timespread != 0.0) {
        double h = random_unit(particle_random());
        if (d.emit_timespread_curve == kTimeSpreadEaseIn)
            h = std::sqrt(1.0 - (1.0 - h) * (1.0 - h));
        else if (d.emit_timespread_curve == kTimeSpreadEaseOut)
            h = 1.0 - std::sqrt(1.0 - h * h);
        const double delay = -h * d.emit_timespread;
        if (delay != 0.0) lifetime = static_cast<float>(delay);
    }
    // A zero direction stands for the definition's own, which is what kill() relies on when it
    // starts a chain.
    if (direction.x == 0.0 && direction.y == 0.0 && direction.z == 0.0) direction = d.emit_direction;
    sample_curve(d.speed, speed[0], speed[1]);
    sample_curve(d.rotation, rotation[0], rotation[1]);
    sample_curve(d.rotation_speed, rotation_speed[0], rotation_speed[1]);
    sample_envelope(d.size, size);
    sample_envelope(d.alpha, alpha);
    sample_curve(d.speed_scale, speed_scale[0], speed_scale[1]);

    const Vec3D shape = d.emitshape_scale;
    Random& r = particle_random();
    if (d.is_3D) {
        x = static_cast<float>(random_double(d.emit_box.min_x, d.emit_box.max_x, r) * shape.x * scale.x + position.x);
        y = static_cast<float>(random_double(d.emit_box.min_y, d.emit_box.max_y, r) * shape.y * scale.y + position.y);
        z = static_cast<float>(random_double(d.emit_box.min_z, d.emit_box.max_z, r) * shape.z * scale.z + position.z);
        if (d.emit_radius != 0.0) {
            const Vec3D b = random_in_ball(r);
            x += static_cast<float>(d.emit_radius * b.x * shape.x * scale.x);
            y += static_cast<float>(d.emit_radius * b.y * shape.y * scale.y);
            z += static_cast<float>(d.emit_radius * b.z * shape.z * scale.z);
        }
        Vec3D dir = random_in_cone(direction, std::clamp(d.emit_spread, 0.0, 180.0), r);
        // No direction means no motion, as in 2D; the cone's draws are still taken.
        if (direction.x == 0.0 && direction.y == 0.0 && direction.z == 0.0) dir = {0, 0, 0};
        // The shape stretches the velocity as well, while scale affects start positions alone:
        // shape.x 2 and speed 3 along x give vx 6.
        const Vec3D sd{shape.x * dir.x, shape.y * dir.y, shape.z * dir.z};
        vx = static_cast<float>(speed[0] * sd.x);
        vy = static_cast<float>(speed[0] * sd.y);
        vz = static_cast<float>(speed[0] * sd.z);
        // Moves the start along the launch direction, so particles flying apart begin on a shell
        // instead of at one point.
        if (d.emit_shell != 0.0) {
            x += static_cast<float>(d.emit_shell * sd.x * scale.x);
            y += static_cast<float>(d.emit_shell * sd.y * scale.y);
            z += static_cast<float>(d.emit_shell * sd.z * scale.z);
        }
    } else {
        x = static_cast<float>(random_double(d.emit_box.min_x, d.emit_box.max_x, r) * shape.x * scale.x + position.x);
        y = static_cast<float>(random_double(d.emit_box.min_y, d.emit_box.max_y, r) * shape.y * scale.y + position.y);
        z = 0.0f;
        if (d.emit_radius != 0.0) {
            const Vec2D p = random_in_disc(r);
            x += static_cast<float>(d.emit_radius * p.x * shape.x * scale.x);
            y += static_cast<float>(d.emit_radius * p.y * shape.y * scale.y);
        }
        const double angle = random_double(-d.emit_spread, d.emit_spread, r) * kPi / 180.0;
        double dx = direction.x, dy = direction.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // A zero direction is left as it is and yields no velocity, where dividing would give
        // values that are not numbers.
        if (length != 0.0) {
            dx /= length;
            dy /= length;
        }
        const double c = std::cos(angle), s = std::sin(angle);
        const double rx = (c * dx - s * dy) * shape.x, ry = (s * dx + c * dy) * shape.y;
        vx = static_cast<float>(speed[0] * rx);
        vy = static_cast<float>(speed[0] * ry);
        vz = 0.0f;
        if (d.emit_shell != 0.0) {
            x += static_cast<float>(d.emit_shell * rx * scale.x);
            y += static_cast<float>(d.emit_shell * ry * scale.y);
        }
    }
    // One draw for all three axes keeps the direction of the inherited velocity: 0.5 of (10, 4, 0)
    // adds (5, 2, 0).
    const double g = draw(d.inherit_speed);
    vx += static_cast<float>(g * inherit_velocity.x);
    vy += static_cast<float>(g * inherit_velocity.y);
    vz += static_cast<float>(g * inherit_velocity.z);

    if (!d.spurt.empty()) {
        // Depths 0 to 3 may spurt, so four levels nest and a fifth is dropped.
        if (spurt_depth < kMaxSpurtDepth) {
            float dir[3] = {vx, vy, vz};
            normalize_vec3f(dir);
            ++spurt_depth;
            // A count of -1 lets each spurt system draw its own amount. A particle at rest passes
            // a zero direction, so the spurt launches along its definition's emit_direction.
            emit_on_systems(system.spurt_systems, {x, y, z}, {vx, vy, vz}, -1, {1, 1, 1}, {dir[0], dir[1], dir[2]});
            --spurt_depth;
        } else if (!system.spurt_warned) {
            system.spurt_warned = true;
            Logger::warning("Particle spurt " + d.spurt + " nests more than " + std::to_string(kMaxSpurtDepth) +
                                " systems deep; deeper spurts are dropped",
                            "Particles");
        }
    }
    system.reset_display(*this);
}

// Returns whether the particle still holds its slot; ParticleSystem::step adds these up as
// live_count. Age advances first, because the curves are read at the new age, then velocity, then
// position, and last come the tests that may end the particle where it has arrived.
bool Particle::step(float dt, const ParticleSystemData& d, ParticleSystem& system) {
    if (age == kFree) return false;
    // A waiting particle has a negative lifetime that climbs: from -0.03 with steps of 0.02 it
    // still waits after one step and starts in the second. It returns true meanwhile, so it counts
    // as live.
    if (lifetime < 0.0f) {
        lifetime += dt;
        if (lifetime < 0.0f) return true;
        lifetime = static_cast<float>(draw(d.particle_lifetime));
    }
    // A negative age, left by emit_one's time_offset, means the particle began partway through
    // this step. c is the time it has lived in it: age -0.004 and dt 0.016 give 0.012.
    const float c = age >= 0.0f ? dt : std::max(age + dt, 0.0f);
    age = std::max(age, 0.0f) + c;
    const float t = life_fraction(age, lifetime);

    rotation[0] += curve_value(rotation_speed[0], rotation_speed[1], t) * c;

    float f[3];
    vector_curve_value(d.force, t, f);
    vx += f[0] * c;
    vy += f[1] * c;
    vz += f[2] * c;

    vector_curve_value(d.friction, t, f);
    if (f[0] != 0.0f || f[1] != 0.0f || f[2] != 0.0f) {
        // Friction is the share lost per sixtieth of a second, so the result does not depend on
        // the step length: 0.1 over a thirtieth of a second keeps 0.9 * 0.9 = 0.81.
        const float frames = c * 60.0f;
        vx *= std::pow(1.0f - f[0], frames);
        vy *= std::pow(1.0f - f[1], frames);
        vz *= std::pow(1.0f - f[2], frames);
    }

    // With an end, the curve dictates the speed, and forces and friction merely turn the
    // direction. A velocity of 0 has no direction and stays 0. Without an end, the sampled speed
    // matters at launch alone.
    if (d.speed.has_end) {
        float v[3] = {vx, vy, vz};
        normalize_vec3f(v);
        const float s = curve_value(speed[0], speed[1], t);
        vx = v[0] * s;
        vy = v[1] * s;
        vz = v[2] * s;
    }

    if (d.flat_movement) {
        const float half = 0.49999997f;
        // dx and dz are opposite, so x + z stays the same: vx 4 and vz 0 move about +2 in x and -2
        // in z per second.
        const float dx = (vx - vz) * half * c, dz = (vz - vx) * half * c;
        x += dx;
        y += vy * c;
        z += dz;
    } else {
        x += vx * c;
        y += vy * c;
        z += vz * c;
    }

    if (age > lifetime) {
        kill(d, system);
        return false;
    }
    // Out of bounds (or not a number): the particle is put on the bound and ends.
    const AABB3D& b = d.live_bounds;
    // Phrased as what must hold, because comparisons with a value that is not a number are false
    // and so count as outside. clamp_axis then puts such a value on the lower bound.
    const bool inside = x >= b.min_x && x <= b.max_x && y >= b.min_y && y <= b.max_y &&
                        (!d.is_3D || (z >= b.min_z && z <= b.max_z));
    if (inside) return true;
    auto clamp_axis = [](float& v, double lo, double hi) {
        if (!(v >= lo && v <= hi)) v = static_cast<float>(v > hi ? hi : lo);
    };
    clamp_axis(x, b.min_x, b.max_x);
    clamp_axis(y, b.min_y, b.max_y);
    if (d.is_3D) clamp_axis(z, b.min_z, b.max_z);
    kill(d, system);
    return false;
}

// The chain starts while the position and velocity are still those of the ending particle. One
// draw against chain_chance decides for all chain systems together, and a handle whose system is
// gone is passed over.
void Particle::kill(const ParticleSystemData& d, ParticleSystem& system) {
    if (!d.chain.empty() && random_unit(particle_random()) < d.chain_chance) {
        for (const ComponentHandle& h : system.chain_systems)
            if (ParticleSystem* s = h.get_as<ParticleSystem>())
                s->emit({x, y, z}, {vx, vy, vz}, -1, 0.0f, {0, 0, 0}, {1, 1, 1});
    }
    age = kFree;
    system.hide_display(*this);
}

ParticleSystem::~ParticleSystem() { delete_scripts(); }

// The system owns its scripts. Clearing the list lets end() and later the destructor both call
// this without deleting twice.
void ParticleSystem::delete_scripts() {
    for (ParticleScriptBase* s : scripts) delete s;
    scripts.clear();
}

void ParticleSystem::init(const ParticleSystemData& data) { init(data, FindSceneComponent<ParticleCore>()); }

void ParticleSystem::init(const ParticleSystemData& data, ParticleCore* core) {
    definition = data;
    if (core) {
        definition.render_layer = core->render_layers[definition.render_layer_name];
        if (core->particle_renderer_factory) definition.particle_renderer_factory = core->particle_renderer_factory;
    } else {
        definition.render_layer = 0;
    }
    // A matrix of zeros means that no projection was set, so the core's default is used if there
    // is a core.
    bool all_zero = true;
    for (float m : definition.projection_matrix) all_zero = all_zero && m == 0.0f;
    if (all_zero && core) std::copy(std::begin(core->default_projection), std::end(core->default_projection),
                                    definition.projection_matrix);
    std::copy(std::begin(definition.projection_matrix), std::end(definition.projection_matrix),
              definition.direction_matrix);
    // The last four elements shift a point; a direction must be turned and scaled but not shifted.
    for (int i = 12; i < 16; ++i) definition.direction_matrix[i] = 0.0f;

    init_display(core);

    // Without adaptive growth the slots are made up front, after init_display since grow_one gives
    // each a display. If one cannot be made, the system goes on with those it has.
    if (!definition.adaptive_growth) {
        for (int32_t i = 0; i < definition.max_particles; ++i)
            if (!grow_one()) break;
    }
    if (definition.source) {
        const RukObject& list = definition.source->child("scripts");
        if (list.is_container())
            for (const RukObject& child : list) particle_script_factory()(this, child);
    }
    if (core) {
        if (!definition.chain.empty()) chain_systems = core->spawn(definition.chain, this);
        if (!definition.spurt.empty()) spurt_systems = core->spawn(definition.spurt, this);
    }
}

// Adds one free slot, or returns null when no more can be had. The capacity asked for grows by
// half, and to at least 2: 0, 2, 3, 4, 6, 9.
Particle* ParticleSystem::grow_one() {
    if (particles.count() == particles.capacity()) {
        const uint32_t grown = std::max<uint32_t>(2, static_cast<uint32_t>(particles.capacity() * 1.5));
        if (!particles.reserve(std::min<uint32_t>(grown, particles.limit()))) return nullptr;
    }
    Particle* p = particles.push_zeroed();
    if (!p) return nullptr;
    // A zeroed record has age 0, the age of a particle just started, so the slot must be marked
    // free.
    p->age = Particle::kFree;
    make_display(*p);
    return p;
}

Vec3D ParticleSystem::entity_position() const {
    const Transform* t = GetComponent<Transform>();
    return t ? t->position : Vec3D{};
}

void ParticleSystem::end() {
    end_display();
    delete_scripts();
}

// update() and unlocked_update() test for different modes, so a system is stepped by one of them
// and not by both.
void ParticleSystem::update() {
    if (definition.update_mode == kParticleUpdateLocked) step(static_cast<float>(scaled_dt()));
}

void ParticleSystem::unlocked_update() {
    if (definition.update_mode == kParticleUpdateUnlocked) step(static_cast<float>(scaled_dt()));
}

void ParticleSystem::prerender() { sync_displays(); }

void ParticleSystem::emit(Vec3D position, Vec3D inherit_velocity, int32_t count, float time_offset, Vec3D direction,
                          Vec3D scale) {
    // A negative count asks for a draw from emit_amount; 0 emits nothing.
    const int32_t n = capped_count(count < 0 ? drawn_count(definition.emit_amount) : count, definition);
    for (int32_t i = 0; i < n; ++i) emit_one(position, inherit_velocity, time_offset, direction, scale);
}

void ParticleSystem::emit_one(Vec3D position, Vec3D inherit_velocity, float time_offset, Vec3D direction,
                              Vec3D scale) {
    const int32_t limit = std::min(definition.max_particles, kMaxParticleSlots);
    int32_t count = static_cast<int32_t>(particles.count());
    // Grows when all slots are taken. The cursor is set just before the new slot so that the
    // search lands on it first: with 8 slots it goes from 6 to 7.
    if (live_count >= count && count < limit && grow_one()) {
        count = static_cast<int32_t>(particles.count());
        cursor = count - 2;
    }
    // A system without slots (max particles 0) emits nothing.
    if (count == 0) return;
    Particle* slot = nullptr;
    // Walks round the buffer from the slot used last. When all are taken, the next in turn is
    // overwritten; its old particle ends without kill() and so starts no chain.
    for (int32_t tries = 0; tries <= count; ++tries) {
        cursor = (cursor + 1) % count;
        if (cursor < 0) cursor += count;
        Particle& p = particles[static_cast<uint32_t>(cursor)];
        if (!p.live() || live_count >= count) {
            slot = &p;
            break;
        }
    }
    if (slot) {
        slot->init(position, inherit_velocity, direction, definition, *this, scale);
        // Must follow init, which sets the age to 0; scripts then see the shifted age in on_emit.
        slot->age -= time_offset;
        for (ParticleScriptBase* s : scripts)
            if (s->enabled) s->on_emit(this, slot);
    }
    // Goes up even when a live particle was replaced, so it can exceed the true number until
    // step() counts again.
    ++live_count;
    emitted = true;
}

// Flattened: the per-particle step and its helpers inline into the loop over the buffer.
[[gnu::flatten]] void ParticleSystem::step(float dt) {
    if (live_count == 0 && !emitted) return;
    // Cleared before the hooks and the loop, so an emission made during them sets it again and the
    // next step runs even if live_count comes out as 0.
    emitted = false;
    for (ParticleScriptBase* s : scripts)
        if (s->enabled) s->pre_update(this, dt);
    int32_t live = 0;
    Particle* p = particles.data();
    for (uint32_t i = 0, n = particles.count(); i < n; ++i) live += p[i].step(dt, definition, *this) ? 1 : 0;
    live_count = live;
    for (ParticleScriptBase* s : scripts)
        if (s->enabled) s->post_update(this, dt);
}

// Takes scale before direction, the reverse of emit(). Both are Vec3D, so a mix-up would still
// compile.
void emit_on_systems(const std::vector<ComponentHandle>& systems, Vec3D position, Vec3D inherit_velocity,
                     int32_t count, Vec3D scale, Vec3D direction) {
    for (const ComponentHandle& h : systems)
        if (ParticleSystem* s = h.get_as<ParticleSystem>()) s->emit(position, inherit_velocity, count, 0.0f, direction, scale);
}

Vec3D ParticleEmitter::position_now() const { return (transform ? transform->position : Vec3D{}) + offset; }

// timers runs parallel to systems. The first emission waits one interval, 0.1 seconds at a rate of
// 10; a system that is gone keeps INFINITY and does not come due.
void ParticleEmitter::set_particle(std::string particle_name) {
    name = std::move(particle_name);
    ParticleCore* core = FindSceneComponent<ParticleCore>();
    systems = core ? core->spawn(name, this) : std::vector<ComponentHandle>{};
    timers.assign(systems.size(), INFINITY);
    for (size_t i = 0; i < systems.size(); ++i)
        if (ParticleSystem* s = systems[i].get_as<ParticleSystem>())
            timers[i] = emission_interval(draw(s->definition.emit_rate));
    transform = GetComponent<Transform>();
    if (!transform && entity && !entity->being_destroyed) transform = entity->scene->AddComponent<Transform>(entity);
}

void ParticleEmitter::start() { last_position = position_now(); }

// Forgets the earlier position, so a move made while disabled is neither filled with particles nor
// turned into velocity.
void ParticleEmitter::on_enable() {
    last_position = position_now();
    last_velocity = {0, 0, 0};
}

void ParticleEmitter::early_update() { update_emitter(scaled_dt()); }

void ParticleEmitter::update_emitter(double dt) {
    // Velocity is movement over time: a step without time (a time scale of 0) has none to give.
    if (!(dt > 0.0) || !std::isfinite(dt)) return;
    const Vec3D p = position_now();
    const Vec3D moved = p - last_position;
    const Vec3D v = moved * (1.0 / dt) + added_velocity;
    const Vec3D dv = v - last_velocity;
    if (timers.size() < systems.size()) timers.resize(systems.size(), INFINITY);
    for (size_t i = 0; i < systems.size(); ++i) {
        ParticleSystem* s = systems[i].get_as<ParticleSystem>();
        if (!s) continue;
        const ParticleSystemData& d = s->definition;
        double& timer = timers[i];
        // A raised multiplier draws a new wait, which wakes a timer parked at INFINITY by a rate
        // of 0; min keeps an emission that is due sooner.
        if (previous_rate_multiplier < rate_multiplier) timer = std::min(timer, emission_interval(draw(d.emit_rate)));
        timer -= dt;
        const bool in_place = d.simulation_space == kParticleLocal && d.ownership == kParticleLocal;
        int32_t emissions = 0;
        while (timer < 0.0) {
            const double next = draw(d.emit_rate) * rate_multiplier;
            if (!(next > 0.0)) {
                timer = INFINITY;
                break;
            }
            // Bounds the work of one step. Starting a whole new interval drops the emissions still
            // owed.
            if (++emissions > kMaxEmissionsPerStep) {
                timer = emission_interval(next);
                break;
            }
            // Spreads emissions along the emitter's path: a timer of -0.004 with dt 0.016 gives f
            // 0.25, a quarter of the way. The particle gets the matching time offset of 0.004, so
            // its first step lasts the remaining 0.012.
            const double f = -timer / dt;
            const double old = timer;
            timer += 1.0 / next;
            const Vec3D velocity = last_velocity + dv * f;
            const Vec3D at = in_place ? Vec3D{} : last_position + moved * f;
            const int32_t n = capped_count(drawn_count(d.emit_amount), d);
            for (int32_t k = 0; k < n; ++k) s->emit_one(at, velocity, static_cast<float>(-old), direction, scale);
        }
    }
    last_position = p;
    last_velocity = v;
    previous_rate_multiplier = rate_multiplier;
}

// Runs the effect ahead by span seconds, in each step the emitter first and then the systems, so
// that new particles are aged in the same step. A span of 0 still starts the systems.
void ParticleEmitter::prewarm(double span, int32_t max_steps) {
    start();
    started = true;
    for (const ComponentHandle& h : systems) {
        ParticleSystem* s = h.get_as<ParticleSystem>();
        if (s && !s->started) {
            s->started = true;
            s->start();
        }
    }
    // Every system reachable through chains and spurts steps too, each once, in address order.
    std::map<ParticleSystem*, ComponentHandle> reached;
    std::vector<ComponentHandle> todo(systems.begin(), systems.end());
    while (!todo.empty()) {
        const ComponentHandle h = todo.back();
        todo.pop_back();
        ParticleSystem* s = h.get_as<ParticleSystem>();
        // emplace refuses a system already reached, which also ends the walk when chains lead back
        // in a circle.
        if (!s || !reached.emplace(s, h).second) continue;
        for (const auto* list : {&s->chain_systems, &s->spurt_systems})
            todo.insert(todo.end(), list->begin(), list->end());
    }
    if (!(span > 0.0) || !std::isfinite(span)) return;
    int64_t n = 1;
    double length = span;
    // Steps last about a sixtieth of a second: a span of 0.5 gives 30. A lower max_steps makes
    // them longer, so 10 steps of 0.05 still cover the span. A span under a sixtieth is a single
    // step.
    if (!(span * 60.0 < 1.0)) {
        n = static_cast<int64_t>(std::min<double>(max_steps, span * 60.0));
        length = n > 0 ? span / static_cast<double>(n) : 0.0;
    }
    for (int64_t i = 0; i < n; ++i) {
        update_emitter(length);
        for (const auto& [pointer, handle] : reached) {
            ParticleSystem* s = handle.get_as<ParticleSystem>();
            if (!s) continue;
            s->step(static_cast<float>(length));
            if (s->live_count > 0) s->advance_displays(length);
        }
    }
}

}  // namespace brennic
