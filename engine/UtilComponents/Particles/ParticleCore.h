// The per-scene registry of particle effects. A scene that shows particles adds one ParticleCore
// and calls init with a definitions file; game code then spawns effects by name and gets weak
// references to the systems that belong to the name (one system per definition and owning
// collection, shared by every user). The core also holds the hooks through which a scene adapts
// particle drawing: renderer factories, a default projection, render-layer names, global forces.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/UtilComponents/Particles/ParticleData.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {

class Entity;
class ParticleCore;
class ParticleSystem;
class RukObject;

class ParticleSystemCollection : public DeriveComponentWithBoilerplate<ParticleSystemCollection, Component, 61> {
public:
    // The live system of the name on this collection's entity, made from the core's definition
    // when missing (the scene's core when none is given); null when none can be made.
    ParticleSystem* get_or_create(const std::string& name, ParticleCore* core = nullptr);

    std::map<std::string, ComponentHandle> systems;
};

class ParticleCore : public DeriveComponentWithBoilerplate<ParticleCore, Component, 60> {
public:
    using SystemRendererFactory = std::function<Renderer*(Entity* entity, const ParticleSystemData&)>;
    using EmitterOffsetFunction = std::function<Vec3D(Entity* entity)>;

    void init(std::string definitions_path);
    // Reads the file again past every cache and rebuilds the scene's systems; emitters are
    // attached to the new ones.
    void reload();
    // The systems of a definition or combo name (a combo gives its names' systems in order);
    // empty for an unknown name or while disabled.
    std::vector<ComponentHandle> spawn(const std::string& name, Component* owner);

    std::unordered_map<std::string, Vec3D> global_forces;
    ParticleSystemCollection* collection = nullptr;
    std::map<std::string, ParticleSystemData> definitions;
    std::map<std::string, std::vector<std::string>> combos;
    std::map<std::string, int32_t> render_layers;
    std::string path;
    ParticleSystemData::RendererFactory particle_renderer_factory;
    SystemRendererFactory system_renderer_factory;
    EmitterOffsetFunction emitter_offset_function;
    float default_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool disabled = false;

private:
    void register_entries(const std::shared_ptr<const RukObject>& file);
    void warn_combo_cycles() const;
    void attach_collection();
    void spawn_into(const std::string& name, Component* owner, std::vector<ComponentHandle>& out,
                    std::vector<const std::string*>& open_combos);
    void install_default_factories();
    int32_t default_render_layer() const;
};

// Makes a renderer without a clip of its own hold the container its system's particles go in,
// at its render core's scale.
void init_particle_container_renderer(Renderer& r);

// The processed definitions file (variants expanded), from the director's files unless reload
// (a null director keeps nothing); an empty object when the file is missing. Entries whose
// "variant_of" names a missing entry or closes a cycle are left out with a warning.
std::shared_ptr<const RukObject> load_particle_definitions(Director* director, const std::string& path, bool reload);

// Builds the script named by the child's key and appends it to the system's scripts; the game
// replaces it by its own factory that knows more scripts. A process hook (util/core/ProcessHooks.h)
// whose default is create_engine_particle_script.
using ParticleScriptFactory = std::function<void(ParticleSystem* system, const RukObject& child)>;
ParticleScriptFactory& particle_script_factory();
void create_engine_particle_script(ParticleSystem* system, const RukObject& child);

}  // namespace brennic
