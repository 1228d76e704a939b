// Particle effects placed in the SWF art itself: frame scripts of an entity's clip call
// "particle_burst", "particle_begin", "particle_end", "particle_emitfor" and "particle_setrate"
// with an effect's name. This component binds those functions on the clip's script bindings,
// follows the entity's movement so particles inherit it, and starts, stops, times and throttles
// the entity's emitters by definition name.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/geometry/Vec.h"

namespace brennic {

class ParticleCore;
class ParticleEmitter;
class Transform;

class ParticleActionscriptHooks : public DeriveComponentWithBoilerplate<ParticleActionscriptHooks, Component, 64> {
public:
    struct TimedEmission {
        std::string name;
        double time_left = 0.0;
    };

    // Run by Scene::AddComponent right after the component is attached.
    void init() { bind_hooks(); }
    void bind_hooks();

    // The entity's emitter of that definition name, made when missing (null while the entity is
    // being destroyed); its offset is brought up to date.
    ParticleEmitter* get_emitter(std::string name);

    void burst(std::string name);
    void begin(std::string name);
    using Component::end;
    void end(std::string name);
    void emit_for(std::string name, double seconds);
    void set_rate(std::string name, double rate);

    void start() override;
    void update() override;

    ParticleCore* core = nullptr;
    std::vector<TimedEmission> timed_emissions;
    Transform* transform = nullptr;
    Vec3D previous_position{};
    Vec3D velocity{};

private:
    Vec3D emitter_offset() const;
};

}  // namespace brennic
