// Registration, per-class caches, destruction, pending starts, clean-up and teardown of a scene.
#include "engine/ComponentSystem/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Entity.h"

namespace brennic {

thread_local Scene* current_scene = nullptr;
thread_local int32_t current_pass = 0;

namespace {

constexpr PhaseList::Op kPhaseOps[kPhaseCount] = {
    &Component::pre_update,          &Component::early_update,
    &Component::update,              &Component::late_update,
    &Component::always_update,       &Component::post_update,
    &Component::pre_unlocked_update, &Component::early_unlocked_update,
    &Component::unlocked_update,     &Component::late_unlocked_update,
    &Component::post_unlocked_update, &Component::prerender,
    &Component::render,              &Component::debug_render,
    &Component::postrender,
};

// Calls f(id) for each valid id of c's chain; ids outside the tables are a programming error.
template <class F> void for_each_chain_id(const Component* c, F&& f) {
    const TypeIdChain* chain = c->type_id_chain();
    const uint64_t n = std::min<uint64_t>(chain->count, 16);
    for (uint64_t i = 0; i < n; ++i) {
        const int32_t id = chain->ids[i];
        assert(id >= 0 && id < kComponentClassIdCount);
        if (id >= 0 && id < kComponentClassIdCount) f(id);
    }
}

}  // namespace

Scene::Scene()
    : components_by_type(kComponentClassIdCount),
      type_lists(kComponentClassIdCount),
      destroyed_types(kComponentClassIdCount, 0) {}

Scene::~Scene() {
    // Workers may still be running work that captured this scene's components: no component
    // is ended or freed until every worker has been joined.
    task_pool.shutdown();

    current_scene = this;
    shutting_down = true;
    ComponentArray& all = components_by_type[0];
    for (uint32_t i = all.size(); i-- > 0;) {
        Component* c = all[i];
        if (!c || c->destroyed) continue;
        // Flag first: an end() that destroys its own component or entity must not end it again.
        c->destroyed = true;
        c->end();
    }
    for (uint32_t i = all.size(); i-- > 0;) {
        Component* c = all[i];
        all[i] = nullptr;
        delete c;
    }
    for (Entity* e : entities) delete e;
    entities.count = 0;
    for (TypeListEntry& t : type_lists)
        if (t.list) t.list->release();
    current_scene = nullptr;
}

Entity* Scene::create_entity() {
    if (shutting_down) return nullptr;
    Entity* e = new Entity(this);
    entities.push_back(e);
    return e;
}

void Scene::register_component(Component* c) {
    for_each_chain_id(c, [&](int32_t id) {
        components_by_type[id].push_back(c);
        type_lists[id].dirty = true;
    });
    pending_starts.push_back(c);
}

void Scene::mark_types_dirty(const Component* c) {
    for_each_chain_id(c, [&](int32_t id) { type_lists[id].dirty = true; });
}

void Scene::mark_entity_types_dirty(Entity* e) {
    for (Component* c : e->components)
        if (c) mark_types_dirty(c);
}

void Scene::refresh_type_cache(int32_t type_id) {
    if (type_id < 0 || type_id >= kComponentClassIdCount) return;
    TypeListEntry& entry = type_lists[type_id];
    if (!entry.dirty) return;
    entry.dirty = false;
    if (entry.list && entry.list->refcount >= 2) {
        // Someone still iterates the old snapshot: it becomes theirs alone.
        entry.list->release();
        entry.list = nullptr;
    }
    if (!entry.list) entry.list = new ComponentTypeList();
    entry.list->items.count = 0;
    for (Component* c : components_by_type[type_id])
        if (c && c->is_live()) entry.list->items.push_back(c);
}

ComponentTypeList* Scene::type_list(int32_t type_id) {
    if (type_id < 0 || type_id >= kComponentClassIdCount) return nullptr;
    refresh_type_cache(type_id);
    return type_lists[type_id].list;
}

Component* Scene::first_of_type(int32_t type_id) {
    ComponentTypeList* l = type_list(type_id);
    return l && !l->items.empty() ? l->items[0] : nullptr;
}

void Scene::destroy_component(Component* c, bool remove_from_entity) {
    if (!c || c->destroyed) return;
    c->destroyed = true;
    c->enabled = false;
    ++destroyed_count;
    for_each_chain_id(c, [&](int32_t id) {
        type_lists[id].dirty = true;
        destroyed_types[id] = 1;
    });
    c->end();
    ComponentPool::advance_generation(c);
    if (remove_from_entity && c->entity) c->entity->remove_component(c);
}

void Scene::start_pending() {
    while (!pending_starts.empty()) {
        Component* c = pending_starts.front();
        pending_starts.pop_front();
        if (c && !c->destroyed && !c->started) {
            c->start();
            c->started = true;
        }
    }
}

void Scene::cleanup() {
    if (destroyed_types[0]) {
        std::erase_if(pending_starts, [](Component* c) { return !c || c->destroyed || c->started; });
        for (int32_t id = 1; id < kComponentClassIdCount; ++id) {
            if (!destroyed_types[id]) continue;
            remove_if_keep_order(components_by_type[id], [](Component* c) { return c && c->destroyed; });
            destroyed_types[id] = 0;
        }
        const bool sweep = destroyed_count > kTargetedRemovalLimit;
        if (sweep)
            for (PhaseList& p : phases) p.sweep_destroyed();
        ComponentArray& all = components_by_type[0];
        uint32_t kept = 0;
        for (uint32_t i = 0; i < all.size(); ++i) {
            Component* c = all[i];
            if (c && c->destroyed) {
                if (!sweep)
                    for (int p = 0; p < kPhaseCount; ++p)
                        if (c->phase_bits & (1u << p)) phases[p].remove(c);
                delete c;
                continue;
            }
            all[kept++] = c;
        }
        all.count = kept;
        destroyed_types[0] = 0;
        destroyed_count = 0;
    }
    if (entities_dirty) {
        remove_if_keep_order(entities, [](Entity* e) {
            if (!e->being_destroyed) return false;
            delete e;
            return true;
        });
        entities_dirty = false;
    }
}

void Scene::run_phase(int phase) { phases[phase].run(kPhaseOps[phase], phase == kAlwaysUpdate); }

void Scene::run_fixed_phases() {
    run_phase(kEarlyUpdate);
    run_phase(kUpdate);
    run_phase(kLateUpdate);
}

void Scene::run_unlocked_phases() {
    run_phase(kEarlyUnlockedUpdate);
    run_phase(kUnlockedUpdate);
    run_phase(kLateUnlockedUpdate);
}

void Scene::run_render_phases() {
    run_phase(kPrerender);
    run_phase(kRender);
    run_phase(kPostrender);
}

}  // namespace brennic
