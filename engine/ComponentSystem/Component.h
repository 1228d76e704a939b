// Base class of everything attached to an Entity. The order of the virtual operations below is
// fixed (identity first, then priority, destructor, start/end, the phase operations, hooks):
// code elsewhere relies on it, so add new virtuals only at the end.
//
// Classes derive through DeriveComponentWithBoilerplate<Class, Base, id>, which overrides the
// four identity operations and must also place QUILL_POOLED_CLASS(Class) in its body, so that
// deleting a component hands its block back to the pool of its own class.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "util/memory/ComponentPool.h"
#include "engine/ComponentSystem/Context.h"
#include "util/core/Random.h"

namespace brennic {

class Entity;
class Scene;
class Director;
class ComponentTypeList;
template <class T> class ComponentListRef;

// Class ids from Component (0) down to the class itself; entries past count are 0.
struct TypeIdChain {
    int32_t ids[16] = {};
    uint64_t count = 0;
};

// While a scene creates a component on this thread, the director of that scene: the Component
// constructor takes its serial from it, and listeners built in the constructor, before the
// component is attached, register with it. Scopes nest (a component made inside another's
// initialisation) and restore the outer director. The director's random streams are the thread's
// meanwhile, so a scene set up outside a pass (at start-up, say) draws from its own director's
// streams and not from whatever the thread held. The scope (`CreatingDirectorScope`) is in
// Director.h, inline: every component's creation opens one.
namespace component_detail {
extern constinit thread_local Director* t_creating_director;
}  // namespace component_detail
// The innermost creating director of this thread, or null.
inline Director* creating_director() { return component_detail::t_creating_director; }

// Ids 0..2225; every scene sizes its per-class tables with this.
inline constexpr int32_t kComponentClassIdCount = 2226;
inline constexpr int kPhaseCount = 15;

class Component {
public:
    QUILL_POOLED_CLASS(Component)

    // The record Component's own chain answers with; derived chains extend their base's.
    static constexpr int32_t kTypeId = 0;
    static constexpr TypeIdChain kTypeIdChain = {{0}, 1};
    static constexpr const char* kTypeName = "Component";

    Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // 1-4: class identity.
    virtual std::string type_name() const;
    virtual int32_t type_id() const;
    virtual bool IsA(std::string name) const;
    virtual const TypeIdChain* type_id_chain() const;
    // 5: lower runs earlier in every phase list.
    virtual int32_t update_priority() const;
    // 6: frees only the class's own members; the pool gets the block via operator delete.
    virtual ~Component();
    // 7-8
    virtual void start() {}
    virtual void end() {}
    // 9-14: fixed update (post_update is list 5, always_update list 4).
    virtual void pre_update() {}
    virtual void early_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void post_update() {}
    virtual void always_update() {}
    // 15-19: unlocked update.
    virtual void pre_unlocked_update() {}
    virtual void early_unlocked_update() {}
    virtual void unlocked_update() {}
    virtual void late_unlocked_update() {}
    virtual void post_unlocked_update() {}
    // 20-25: render; draw_to_camera and debug_draw are called by rendering code, not by lists.
    virtual void prerender() {}
    virtual void draw_to_camera() {}
    virtual void debug_draw() {}
    virtual void render() {}
    virtual void debug_render() {}
    virtual void postrender() {}
    // 26-28
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void reattach() {}

    void enable();
    void disable();
    void destroy_entity();
    void destroy();
    double scaled_dt() const;

    // True when class id `type` is on this component's chain (it is a `type` or derives from it).
    bool has_type(int32_t type) const;
    // Enabled, not destroyed, on an active entity; start need not have run.
    bool is_live() const { return enabled && !destroyed && entity_active; }
    // The phase lists' tests: enabled, not destroyed, on an active entity and started; and for
    // always_update, started and not destroyed. The four flags lie side by side and are read as
    // one word, one load per member and phase instead of four.
    bool takes_part() const { return flag_word() == 0x01010001u; }
    bool takes_part_always() const { return (flag_word() & 0xFF00FF00u) == 0x01000000u; }
    // The scene of the component's entity (the creating scene when it has none).
    Scene* owning_scene() const;

    // Creation and lookup; defined in ComponentLookup.h (include it where they are used).
    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T, class... Args> T* CreateSceneComponent(Args&&... args);
    template <class T> T* GetOrAddComponent();
    template <class T> T* FindOrCreateSharedComponent();
    template <class T> T* FindOrCreateSceneComponent();
    template <class T> T* GetComponent() const;
    template <class T> T* GetLiveComponent() const;
    template <class T> T* FindSceneComponent() const;
    template <class T> ComponentListRef<T> GetSceneComponents() const;
    template <class T> T* FindComponentInAnyScene() const;

    uint32_t id = 0;
    uint16_t phase_bits = 0;
    // Keep these four together and in this order: flag_word reads them as one.
    bool entity_active = false;
    bool destroyed = false;
    bool enabled = true;
    bool started = false;
    // The class id and update_priority() as they were when the component was filed in its phase
    // lists. The lists sort and bisect on these stored values: no virtual call per comparison,
    // and a class whose priority changes later cannot make a removal miss and leave a freed
    // block listed. They fill what would be padding, so the base stays 56 bytes.
    int16_t filed_type_id = 0;
    int32_t phase_priority = 0;
    Entity* entity = nullptr;
    Scene* scene = nullptr;
    Director* director = nullptr;
    double time_scale = 1.0;

private:
    // entity_active, destroyed, enabled and started as the bytes of one little-endian word,
    // read with one load (the object representation of the four adjacent members).
    uint32_t flag_word() const {
        uint32_t word;
        std::memcpy(&word, &entity_active, sizeof word);
        return word;
    }
};

static_assert(kComponentClassIdCount <= 32767, "filed_type_id holds every class id");

}  // namespace brennic
