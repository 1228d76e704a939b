// One independent world: its entities, per-class tables, phase lists, pending starts and task
// pool. Scenes live in the scene pool and are created and torn down by the Director.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentArray.h"

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "engine/ComponentSystem/TaskPool.h"

namespace brennic {

class Director;
class Entity;

// Up to this many destroyed components are removed from the phase lists one by one; more
// than this and the clean-up sweeps every list instead.
inline constexpr int32_t kTargetedRemovalLimit = 30;

class Scene {
public:
    QUILL_POOLED_CLASS(Scene)

    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Entity* create_entity();
    void register_component(Component* c);
    // The same with the chain known at the call (creation knows the class).
    void register_component(Component* c, const TypeIdChain* chain);
    // The same for a component of class T. Defined in ComponentLookup.h.
    template <class T> void register_component(Component* c);
    void refresh_type_cache(int32_t type_id);
    void mark_entity_types_dirty(Entity* e);
    void mark_types_dirty(const Component* c);
    void destroy_component(Component* c, bool remove_from_entity);
    void start_pending();
    void cleanup();

    void run_phase(int phase);
    void run_fixed_phases();     // early, normal and late update
    void run_unlocked_phases();  // early, normal and late unlocked update
    void run_render_phases();    // prerender, render, postrender

    // The scene's current snapshot of live components of a class id, or null.
    ComponentTypeList* type_list(int32_t type_id);
    // First live component of a class id after a refresh, or null.
    Component* first_of_type(int32_t type_id);
    // Number of registered components (destroyed ones included until clean-up).
    size_t component_count() const { return components_by_type[0].size(); }

    // Defined in ComponentLookup.h.
    template <class T, class... Args> T* AddComponent(Entity* e, Args&&... args);

    struct TypeListEntry {
        ComponentTypeList* list = nullptr;
        bool dirty = true;
    };

    Director* director = nullptr;
    EntityArray entities;
    std::vector<ComponentArray> components_by_type;
    std::vector<TypeListEntry> type_lists;
    std::array<PhaseList, kPhaseCount> phases;
    double priority = 0.0;
    bool entities_dirty = false;
    std::vector<uint8_t> destroyed_types;
    int32_t destroyed_count = 0;
    ComponentQueue pending_starts;
    bool shutting_down = false;
    std::string name;
    bool paused = false;
    bool render_hidden = false;
    bool inactive = false;
    bool destroy_requested = false;
    bool input_locked = false;
    // The scene's unlocked phases (its animation) run inside each fixed update, one fixed step
    // long, instead of with the frame's time: what its clips raise decides what happens (a
    // battle's hits land at their castpoints), so the frame rate must not change when.
    bool unlocked_in_fixed_steps = false;
    TaskPool task_pool;
    // 1 for the first scene its director made, then 2, 3 ...
    uint64_t serial = 0;
    uint64_t tick_count = 0;

    // What the next clean-up has to take out, so that it visits only that instead of every
    // component, class id and entity of the scene: the components destroyed since the last
    // clean-up, in the order of their destruction, and the entities marked for deletion.
    ComponentArray destroyed_components;
    EntityArray destroyed_entities;
    // Serial of the next entity (entities stay in serial order in `entities`).
    uint32_t next_entity_serial = 0;

private:
    // Takes the doomed components out of components_by_type (keeping the order of the rest) and
    // clears their destroyed_types entries; `in_order` receives them in registration order.
    void unlist_doomed(const ComponentArray& doomed, ComponentArray& in_order);
    // Takes the entities marked for deletion out of `entities` (keeping the order of the rest)
    // and deletes them.
    void delete_destroyed_entities(const EntityArray& doomed);

    // Scratch of the clean-up, kept so that it allocates nothing once warm.
    std::vector<std::pair<uint32_t, Component*>> cleanup_order_;
    ComponentArray cleanup_doomed_;
    ComponentArray cleanup_in_order_;
    EntityArray cleanup_entities_;
};

// The scene whose phases or teardown are running on this thread (null between scene steps), and
// the pass: 1 during a fixed-pass scene step, 2 during an unlocked or render scene step, else 0.
// Per thread, so directors stepped on two threads each see their own.
extern thread_local Scene* current_scene;
extern thread_local int32_t current_pass;

}  // namespace brennic
