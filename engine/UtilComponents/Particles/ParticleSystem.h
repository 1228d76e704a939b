// Particle systems and emitters. A ParticleSystem simulates and shows the particles of one
// definition for one owner entity: particles enter it through emit (game code, chains and spurts
// of other systems, or a ParticleEmitter, which emits at the definition's rate from its entity);
// it steps them in the fixed update ("locked") or once per frame ("unlocked") and before each
// frame writes their position, rotation, scale and alpha into their displays.
//
// The simulation (emit, step, kill) is plain arithmetic on the particle buffer and runs headless;
// only the display hooks at the end of ParticleSystemDisplay.cpp talk to clips and renderers.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/UtilComponents/Particles/ParticleData.h"
#include "util/memory/ComponentHandle.h"
#include "util/memory/ReservedArray.h"
#include "util/geometry/Vec.h"

namespace brennic {

class ParticleCore;
class ParticleScriptBase;
class ParticleSystem;
class Renderer;
class Transform;
namespace swf {
class DisplayObject;
class DisplayObjectContainer_DynamicBatched;
}  // namespace swf

struct Particle {
    static constexpr float kFree = -INFINITY;

    float age;       // seconds since the start; kFree marks a free slot
    float lifetime;  // a negative value is a start delay still running
    float x, y, z;
    float vx, vy, vz;
    float speed[2];           // start, delta
    float rotation[2];        // degrees
    float rotation_speed[2];  // degrees per second
    float size[5];            // f0, f4, f8, f12, scale
    float alpha[5];
    float speed_scale[2];
    // The particle's MovieClip (default render mode) or its Renderer (separate mode), made with
    // the slot and kept for the slot's life.
    void* display;

    bool live() const { return age != kFree; }

    void init(Vec3D position, Vec3D inherit_velocity, Vec3D direction, const ParticleSystemData& definition,
              ParticleSystem& system, Vec3D scale);
    // One step of dt seconds; false when the particle is (or just became) dead.
    bool step(float dt, const ParticleSystemData& definition, ParticleSystem& system);
    // Ends the particle now: its chain fires (subject to the chance) and its display hides.
    void kill(const ParticleSystemData& definition, ParticleSystem& system);
};

// What a particle's display shows this frame, worked out from the particle alone.
struct ParticleDisplayState {
    float x, y, z;         // world position (separate mode)
    float rotation;        // degrees
    float scale_x, scale_y;
    float alpha;
    float matrix[6];       // SWF order, in art pixels (default mode)
};
// With face_moving_direction the particle's rotation start turns to its motion first.
ParticleDisplayState particle_display_state(Particle& p, const ParticleSystemData& definition);

// The angle of (x, y) in degrees by the fast approximation particles face their motion with.
float fast_angle_degrees(float x, float y);

class ParticleSystem : public DeriveComponentWithBoilerplate<ParticleSystem, Component, 62> {
public:
    ~ParticleSystem() override;

    // Run by Scene::AddComponent<ParticleSystem>(entity, data); the core is the scene's.
    void init(const ParticleSystemData& data);
    // The same for a given core (the one that spawned the system).
    void init(const ParticleSystemData& data, ParticleCore* core);

    void end() override;
    void update() override;
    void unlocked_update() override;
    void prerender() override;

    // count -1 draws the count from the emit amount; 0 or less emits nothing. A direction of
    // (0, 0, 0) uses the definition's own.
    void emit(Vec3D position, Vec3D inherit_velocity, int32_t count, float time_offset, Vec3D direction,
              Vec3D scale);
    void emit_one(Vec3D position, Vec3D inherit_velocity, float time_offset, Vec3D direction, Vec3D scale);
    void step(float dt);

    uint32_t slot_count() const { return particles.count(); }
    Particle* slots() const { return particles.data(); }
    // The world position of the system's entity (its Transform), for local-space scripts.
    Vec3D entity_position() const;
    // Advances the particles' clips by that much time (prewarming does; frames advance by the
    // renderer otherwise).
    void advance_displays(double seconds);

    ParticleSystemData definition;
    std::vector<ComponentHandle> chain_systems;
    std::vector<ComponentHandle> spurt_systems;
    ReservedArray<Particle> particles{static_cast<uint32_t>(kMaxParticleSlots)};
    Renderer* renderer = nullptr;
    swf::DisplayObjectContainer_DynamicBatched* container = nullptr;
    std::vector<ParticleScriptBase*> scripts;
    int32_t live_count = 0;
    int32_t cursor = 0;
    bool emitted = false;
    bool animated = false;
    // Set once a spurt of this system was dropped for nesting too deep, so it warns once.
    bool spurt_warned = false;
    // The system's renderer while it lives: destroyed by others, it takes the clips with it.
    PooledHandle<Renderer> renderer_handle;
    // Set once the clip could not be made, so it warns once.
    bool clip_warned = false;

private:
    Particle* grow_one();
    void make_display(Particle& p);
    void delete_scripts();

    friend struct Particle;
    // Display side (ParticleSystemDisplay.cpp).
    void init_display(ParticleCore* core);
    swf::DisplayObject* instantiate_clip();
    void hide_display(Particle& p);
    void reset_display(Particle& p);
    void sync_display(Particle& p);
    // Every slot's display, and the batch when the container draws one.
    void sync_displays();
    // False (with the default mode's displays forgotten) once the system's renderer is gone.
    bool displays_alive();
    void end_display();
};

// emit with time offset 0 on every live system of the list; dead handles are skipped.
void emit_on_systems(const std::vector<ComponentHandle>& systems, Vec3D position, Vec3D inherit_velocity,
                     int32_t count, Vec3D scale, Vec3D direction);

class ParticleEmitter : public DeriveComponentWithBoilerplate<ParticleEmitter, Component, 63> {
public:
    // Emission events one system may take in one step; beyond it the backlog is dropped, so a
    // huge rate costs bounded work.
    static constexpr int32_t kMaxEmissionsPerStep = 1024;

    // Run by Scene::AddComponent<ParticleEmitter>(entity, name).
    void init(std::string particle_name) { set_particle(std::move(particle_name)); }

    void set_particle(std::string particle_name);
    void start() override;
    void on_enable() override;
    void early_update() override;
    // One emission step of dt seconds (early_update passes the component's scaled step).
    void update_emitter(double dt);
    void prewarm(double span, int32_t max_steps);

    std::vector<ComponentHandle> systems;
    Transform* transform = nullptr;
    std::vector<double> timers;
    std::string name;
    Vec3D direction{0, 0, 0};
    Vec3D scale{1, 1, 1};
    double rate_multiplier = 1.0;
    Vec3D last_position{};
    Vec3D last_velocity{};
    Vec3D added_velocity{};
    Vec3D offset{};
    double previous_rate_multiplier = 1.0;

private:
    Vec3D position_now() const;
};

}  // namespace brennic
