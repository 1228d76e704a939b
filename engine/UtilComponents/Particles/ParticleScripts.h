// Particle scripts: small objects on one particle system that change its particles every step
// (bounce them off a plane, pull them to a point, push them with random, swirling or named global
// forces). A definition lists them under "scripts"; each child there is handed to
// particle_script_factory(), which builds the script whose class name is the child's key.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/UtilComponents/Particles/ParticleData.h"
#include "util/memory/ReservedArray.h"

namespace brennic {

class ParticleSystem;
class RukObject;
struct Particle;

class ParticleScriptBase {
public:
    explicit ParticleScriptBase(const RukObject& node);
    ParticleScriptBase(const ParticleScriptBase&) = delete;
    ParticleScriptBase& operator=(const ParticleScriptBase&) = delete;
    virtual ~ParticleScriptBase() = default;

    // Before the system steps its particles, after it, and after one particle has started.
    virtual void pre_update(ParticleSystem* /*system*/, double /*dt*/) {}
    virtual void post_update(ParticleSystem* /*system*/, double /*dt*/) {}
    virtual void on_emit(ParticleSystem* /*system*/, Particle* /*particle*/) {}

    std::string name;
    bool enabled = true;
};

// Data a script keeps per particle slot, indexed like the system's buffer. Entries never move;
// fit() brings the count to the system's slot count (new entries zero) and gives everything back
// when the system has no slots.
template <class T> class ParticleSideArray {
public:
    ParticleSideArray() : entries_(static_cast<uint32_t>(kMaxParticleSlots)) {}
    T* fit(uint32_t slot_count) {
        entries_.resize(slot_count);
        return entries_.data();
    }
    uint32_t count() const { return entries_.count(); }
    uint32_t capacity() const { return entries_.capacity(); }

private:
    ReservedArray<T> entries_;
};

// Field readers shared by every script: defaults for missing or ill-typed values.
double script_number(const RukObject& node, const char* key, double fallback);
// [x, y, z] with missing elements 0; a single number v stands for (v, v, v).
Vec3D script_vector(const RukObject& node, const char* key, Vec3D fallback);
// "simulation_space": "global" 0; "local" and anything else 1.
int32_t script_space(const RukObject& node);

// Divides by the length and returns 1 / length; a zero vector stays zero and gives 0. Inline:
// particles with a speed curve call it once per step each.
inline double normalize_vec3f(float v[3]) {
    const double length = std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1] + double{v[2]} * v[2]);
    if (length == 0.0) {
        v[0] = v[1] = v[2] = 0.0f;
        return 0.0;
    }
    const double inverse = 1.0 / length;
    for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(v[i] * inverse);
    return inverse;
}

class ParticleBouncePlane : public ParticleScriptBase {
public:
    enum Plane : int32_t { kRight, kBottom, kLeft, kTop, kFront, kBack };
    explicit ParticleBouncePlane(const RukObject& node);
    void post_update(ParticleSystem* system, double dt) override;

    int32_t plane = kBottom;
    double position = 0.0;
    double dampening = 0.0;
    double friction = 0.0;
    double rotation_dampening = 0.0;
};

class ParticleAttractor : public ParticleScriptBase {
public:
    explicit ParticleAttractor(const RukObject& node);
    void post_update(ParticleSystem* system, double dt) override;

    int32_t simulation_space = kParticleLocal;
    Vec3D towards{};
    double force_start = 0.0;
    double force_end = 0.0;
};

class ParticleRandomForce : public ParticleScriptBase {
public:
    explicit ParticleRandomForce(const RukObject& node);
    void post_update(ParticleSystem* system, double dt) override;

    struct Entry {
        uint8_t was_live;
        float start[3];
        float delta[3];
    };
    ParticleCurve axes[3];
    ParticleSideArray<Entry> entries;
};

class ParticleTornadoForce : public ParticleScriptBase {
public:
    explicit ParticleTornadoForce(const RukObject& node);
    void pre_update(ParticleSystem* system, double dt) override;
    void post_update(ParticleSystem* system, double dt) override;

    struct Entry {
        float v[3];
    };
    int32_t simulation_space = kParticleLocal;
    Vec3D point{};
    Vec3D axis{};
    double force = 1.0;
    ParticleSideArray<Entry> entries;
};

class ParticleGlobalForce : public ParticleScriptBase {
public:
    explicit ParticleGlobalForce(const RukObject& node);
    void post_update(ParticleSystem* system, double dt) override;

    std::string id;
    double amount = 1.0;
};

}  // namespace brennic
