// Entity membership, activation and per-entity class queries.
#include "engine/ComponentSystem/Entity.h"

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/Scene.h"

namespace brennic {

// Keeps an entity's component list and passes its on/off state down. A switch returns early when
// nothing changes; otherwise it marks the entity's types dirty in its scene, then writes each
// component's entity_active before calling the hook of an enabled one. Loops that call hooks go by
// index and read the size again each turn, so a component appended by a hook is reached too.
void Entity::remove_component(Component* c) {
    remove_first_keep_order(components, c);
    remove_first_keep_order(other_components, c);
}

void Entity::activate() {
    if (active) return;
    active = true;
    if (scene) scene->mark_entity_types_dirty(this);
    for (uint32_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!c) continue;
        c->entity_active = true;
        if (c->enabled) c->on_enable();
    }
}

void Entity::deactivate() {
    if (!active) return;
    active = false;
    if (scene) scene->mark_entity_types_dirty(this);
    for (uint32_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!c) continue;
        c->entity_active = false;
        if (c->enabled) c->on_disable();
    }
}

void Entity::start_components() {
    for (uint32_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c && !c->started) {
            c->start();
            // Set only once start() has returned, so a later call passes over this component and
            // starts just those added since.
            c->started = true;
        }
    }
}

ComponentArray Entity::get_components_by_type(int32_t type_id) const {
    ComponentArray out;
    for (Component* c : components)
        if (c && c->is_live() && c->has_type(type_id)) out.push_back(c);
    return out;
}

}  // namespace brennic
