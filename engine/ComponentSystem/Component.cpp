// Component's own identity answers, its serial numbers and the small operations of the base.
#include "engine/ComponentSystem/Component.h"

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"

namespace brennic {
constinit thread_local Director* component_detail::t_creating_director = nullptr;

namespace {
// Serials of components made outside any scene (none are in a phase list, so none is compared).
thread_local uint32_t t_unattached_component_id = 0;

uint32_t take_component_id() {
    if (Director* d = component_detail::t_creating_director) return d->next_component_id++;
    return t_unattached_component_id++;
}
}  // namespace

// Each director counts its own serials, so the phase order of a battle does not depend on what
// other directors in the process have made.
Component::Component() : id(take_component_id()) {}

Component::~Component() = default;

std::string Component::type_name() const { return kTypeName; }
int32_t Component::type_id() const { return kTypeId; }
bool Component::IsA(std::string name) const { return name == kTypeName; }
const TypeIdChain* Component::type_id_chain() const { return &kTypeIdChain; }
int32_t Component::update_priority() const { return 0; }

bool Component::has_type(int32_t type) const {
    const TypeIdChain* chain = type_id_chain();
    for (uint64_t i = 0; i < chain->count && i < 16; ++i)
        if (chain->ids[i] == type) return true;
    return false;
}

Scene* Component::owning_scene() const { return entity ? entity->scene : scene; }

void Component::enable() {
    // A destroyed component takes part in nothing again, so it gets no hook either.
    if (enabled || destroyed) return;
    enabled = true;
    if (Scene* s = owning_scene()) s->mark_types_dirty(this);
    on_enable();
}

void Component::disable() {
    if (!enabled) return;
    enabled = false;
    if (Scene* s = owning_scene()) s->mark_types_dirty(this);
    on_disable();
}

void Component::destroy_entity() {
    Entity* e = entity;
    if (!e || e->being_destroyed) return;
    e->being_destroyed = true;
    e->active = false;
    Scene* s = e->scene;
    s->entities_dirty = true;
    s->destroyed_entities.push_back(e);
    // Index loops: an end() hook may remove entries from these lists.
    for (uint32_t i = e->components.size(); i-- > 0;)
        if (i < e->components.size() && e->components[i]) s->destroy_component(e->components[i], false);
    for (uint32_t i = e->other_components.size(); i-- > 0;)
        if (i < e->other_components.size() && e->other_components[i])
            s->destroy_component(e->other_components[i], false);
}

void Component::destroy() {
    if (Scene* s = owning_scene()) s->destroy_component(this, true);
}

double Component::scaled_dt() const {
    const double entity_scale = entity ? entity->time_scale : 1.0;
    const double step = director ? director->dt : 1.0 / 60.0;
    return (entity_scale * time_scale) * step;
}

}  // namespace brennic
