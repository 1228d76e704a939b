// The game's two particle scripts and its script factory, which knows them and the engine's
// five: battle characters push particles away and drag them along, and particles collide with
// the line segments a scene lists in its ParticleLineColliders.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/UtilComponents/Particles/ParticleScripts.h"
#include "game/view/particles/Uses.h"
#include "util/memory/CustomVector.h"
#include "util/geometry/Vec.h"

namespace brennic::particles {

// Replaces the particle script factory by the game's; once at start-up, before any system.
void init_custom_particle_scripts();
void create_game_particle_script(ParticleSystem* system, const RukObject& child);

struct CharacterSphere {
    float x, y, z;
    float radius_squared;
    float vx, vy, vz;
};

class ParticleCharacterCollision : public ParticleScriptBase {
public:
    explicit ParticleCharacterCollision(const RukObject& node);
    void post_update(ParticleSystem* system, double dt) override;

    using Bucket = CustomVectorInterface<CharacterSphere, PodBufferPreallocated<CharacterSphere, 4>>;
    double character_sphere_offset = 1.0;
    double push_force = 1.0;
    double inherit_velocity = 1.0;
    std::vector<Bucket> buckets;
    uint32_t grid_width = 0;
    uint32_t grid_height = 0;
};

class ParticleLineCollisions : public ParticleScriptBase {
public:
    explicit ParticleLineCollisions(const RukObject& node);
    void pre_update(ParticleSystem* system, double dt) override;
    void post_update(ParticleSystem* system, double dt) override;

    struct Previous {
        float x, y, z;
        uint8_t was_live;
    };
    float dampening = 0.0f;
    float friction = 0.0f;
    float rotation_dampening = 0.0f;
    float resolution_epsilon = 0.01f;
    bool end_on_collision = false;
    ParticleSideArray<Previous> previous;
};

struct ParticleLine {
    double x0, y0, x1, y1;
    double normal_x, normal_y;
};

class ParticleLineColliders : public DeriveComponentWithBoilerplate<ParticleLineColliders, Component, 1405> {
public:
    // The normal is the direction a to b turned by +90 degrees, normalised ((0, 0) for a point).
    void add_line(Vec2D a, Vec2D b);

    std::vector<ParticleLine> lines;
};

}  // namespace brennic::particles
