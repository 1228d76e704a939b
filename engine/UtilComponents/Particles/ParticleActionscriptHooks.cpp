// The particle functions of clip frame scripts and the timing of emissions they start.
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/CoreComponents/Transform.h"

namespace brennic {

Vec3D ParticleActionscriptHooks::emitter_offset() const {
    // A missing core, or a core without this function, gives a zero offset. The function is asked
    // on each call, so an emitter fetched again picks up an offset that has changed meanwhile.
    if (core && core->emitter_offset_function) return core->emitter_offset_function(entity);
    return {0, 0, 0};
}

ParticleEmitter* ParticleActionscriptHooks::get_emitter(std::string name) {
    const Vec3D offset = emitter_offset();
    if (!entity) return nullptr;
    for (ParticleEmitter* e : entity->GetComponents<ParticleEmitter>()) {
        if (e->name == name) {
            e->offset = offset;
            return e;
        }
    }
    // An emitter that already exists is still returned while the entity is being destroyed, so it
    // can be switched off; what stops here is the making of a new one.
    if (entity->being_destroyed) return nullptr;
    ParticleEmitter* e = entity->scene->AddComponent<ParticleEmitter>(entity, std::move(name));
    if (e) e->offset = offset;
    return e;
}

void ParticleActionscriptHooks::burst(std::string name) {
    if (!core) return;
    const std::vector<ComponentHandle> systems = core->spawn(name, this);
    const Vec3D position = (transform ? transform->position : Vec3D{}) + emitter_offset();
    // spawn can hand back null handles, so each one is tested. The particles inherit the velocity
    // measured by the last update.
    for (const ComponentHandle& h : systems)
        if (ParticleSystem* s = h.get_as<ParticleSystem>()) s->emit(position, velocity, -1, 0.0f, {0, 0, 0}, {1, 1, 1});
}

void ParticleActionscriptHooks::begin(std::string name) {
    if (ParticleEmitter* e = get_emitter(std::move(name))) e->enable();
}

void ParticleActionscriptHooks::end(std::string name) {
    if (ParticleEmitter* e = get_emitter(std::move(name))) e->disable();
}

void ParticleActionscriptHooks::emit_for(std::string name, double seconds) {
    if (ParticleEmitter* e = get_emitter(name)) e->enable();
    bool found = false;
    // A name that is already timed has its time replaced, not extended: with 0.5 left, a call for
    // 2 leaves 2.
    for (TimedEmission& t : timed_emissions) {
        if (t.name == name) {
            t.time_left = seconds;
            found = true;
        }
    }
    if (!found) timed_emissions.push_back({std::move(name), seconds});
}

void ParticleActionscriptHooks::set_rate(std::string name, double rate) {
    if (ParticleEmitter* e = get_emitter(std::move(name))) e->rate_multiplier = rate;
}

void ParticleActionscriptHooks::start() {
    // Without this the first update would measure the movement from the origin and give a false
    // velocity.
    if (transform) previous_position = transform->position;
}

void ParticleActionscriptHooks::update() {
    // Velocity is movement over time: a step without time (a time scale of 0) has none to give,
    // and no emission time passes in it either.
    const double step = scaled_dt();
    if (!(step > 0.0) || !std::isfinite(step)) return;
    const Vec3D position = transform ? transform->position : Vec3D{};
    // A move of 3 units in a step of 0.5 gives a velocity of 6.
    velocity = (position - previous_position) * (1.0 / step);
    previous_position = position;
    for (TimedEmission& t : timed_emissions) {
        // An emission ends below zero, not at it: a time of 1.0 with steps of 0.5 goes to 0.5, 0.0
        // and -0.5, and is switched off in the third step.
        t.time_left -= step;
        ParticleEmitter* e = get_emitter(t.name);
        if (t.time_left < 0.0 && e) e->disable();
    }
    std::erase_if(timed_emissions, [](const TimedEmission& t) { return t.time_left < 0.0; });
}

}  // namespace brennic
