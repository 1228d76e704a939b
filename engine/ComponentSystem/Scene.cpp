// Registration, per-class caches, destruction, pending starts, clean-up and teardown of a scene.
#include "engine/ComponentSystem/Scene.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Entity.h"

namespace brennic {

thread_local Scene* current_scene = nullptr;
thread_local int32_t current_pass = 0;

namespace {

// Calls f(id) for each valid id of a chain; ids outside the tables are a programming error.
template <class F> void for_each_chain_id(const TypeIdChain* chain, F&& f) {
    const uint64_t n = std::min<uint64_t>(chain->count, 16);
    for (uint64_t i = 0; i < n; ++i) {
        const int32_t id = chain->ids[i];
        assert(id >= 0 && id < kComponentClassIdCount);
        if (id >= 0 && id < kComponentClassIdCount) f(id);
    }
}

// The chain of a registered component, from the class id it was filed with: a table look-up in
// place of a virtual call (the class table's chains are the classes' own, the boilerplate checks).
const TypeIdChain* filed_chain(const Component* c) {
    const TypeIdChain* chain = class_chain_of(c->filed_type_id);
    return chain ? chain : c->type_id_chain();
}

template <class F> void for_each_chain_id(const Component* c, F&& f) { for_each_chain_id(filed_chain(c), f); }

// Where c stands in v, or -1. The arrays are in registration order, which is serial order unless
// a component was made inside another's constructor: a bisection by serial finds it, and a
// plain search covers the rest.
template <class T, class Serial>
int64_t position_of(const CustomVectorInterface<T*, PodBufferOpenFront<8>>& v, const T* c, Serial serial) {
    T* const* first = v.begin();
    T* const* last = v.end();
    if (first != last && last[-1] == c) return last - first - 1;  // the newest goes first, often
    const uint64_t key = serial(c);
    T* const* at = std::lower_bound(first, last, key, [serial](const T* e, uint64_t k) { return serial(e) < k; });
    if (at != last && *at == c) return at - first;
    at = std::find(first, last, c);
    return at != last ? at - first : -1;
}

template <class T, class Serial>
[[gnu::noinline]] bool remove_found_by_search(CustomVectorInterface<T*, PodBufferOpenFront<8>>& v, const T* c, Serial serial) {
    const int64_t i = position_of(v, c, serial);
    if (i < 0) return false;
    erase_keeping_order(v, static_cast<uint32_t>(i));
    return true;
}

// Takes c out of v keeping the order of the rest; false when it is not there. The newest
// member, the usual one, is taken off the end without a search.
template <class T, class Serial>
[[gnu::always_inline]] inline bool remove_keeping_order(CustomVectorInterface<T*, PodBufferOpenFront<8>>& v, const T* c,
                                                        Serial serial) {
    if (v.count != 0 && v[v.count - 1] == c) {
        --v.count;
        return true;
    }
    return remove_found_by_search(v, c, serial);
}

constexpr auto component_serial = [](const Component* c) -> uint64_t { return c->id; };
constexpr auto entity_serial = [](const Entity* e) -> uint64_t { return e->serial; };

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
    e->serial = next_entity_serial++;
    entities.push_back(e);
    return e;
}

void Scene::register_component(Component* c) { register_component(c, c->type_id_chain()); }

void Scene::register_component(Component* c, const TypeIdChain* chain) {
    for_each_chain_id(chain, [&](int32_t id) {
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
    destroyed_components.push_back(c);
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

// Up to this many destroyed components (or entities) are found one by one, by bisection; more
// than this and each array is swept once instead.
constexpr size_t kTargetedUnlistLimit = kTargetedRemovalLimit;

void Scene::unlist_doomed(const ComponentArray& doomed, ComponentArray& in_order) {
    ComponentArray& all = components_by_type[0];
    if (doomed.size() <= kTargetedUnlistLimit) {
        // Where each stands in the array of all: that is the order of deletion, and all of them
        // leave that array in one pass, each stretch between two moving once.
        std::vector<std::pair<uint32_t, Component*>>& at = cleanup_order_;
        at.clear();
        bool ascending = true;
        for (Component* c : doomed) {
            const int64_t i = position_of(all, c, component_serial);
            if (i < 0) continue;
            if (!at.empty() && at.back().first > i) ascending = false;
            at.emplace_back(static_cast<uint32_t>(i), c);
        }
        if (!ascending) std::sort(at.begin(), at.end());
        if (!at.empty()) {
            Component** v = all.data();
            uint32_t write = at[0].first;
            for (size_t j = 0; j < at.size(); ++j) {
                in_order.push_back(at[j].second);
                const uint32_t from = at[j].first + 1;
                const uint32_t to = j + 1 < at.size() ? at[j + 1].first : all.size();
                std::copy(v + from, v + to, v + write);
                write += to - from;
            }
            all.count = write;
        }
        destroyed_types[0] = 0;
        for (Component* c : doomed)
            for_each_chain_id(c, [&](int32_t id) {
                if (id == 0) return;
                remove_keeping_order(components_by_type[id], c, component_serial);
                destroyed_types[id] = 0;
            });
        return;
    }
    for (Component* c : all)
        if (c && c->destroyed) in_order.push_back(c);
    for (Component* c : doomed)
        for_each_chain_id(c, [&](int32_t id) {
            if (!destroyed_types[id]) return;
            remove_if_keep_order(components_by_type[id], [](Component* e) { return e && e->destroyed; });
            destroyed_types[id] = 0;
        });
}

void Scene::delete_destroyed_entities(const EntityArray& doomed) {
    if (doomed.size() <= kTargetedUnlistLimit) {
        for (Entity* e : doomed)
            if (remove_keeping_order(entities, e, entity_serial)) delete e;
        return;
    }
    // An entity's deletion frees only the entity and touches nothing of the scene, so it can
    // go as the sweep passes it.
    remove_if_keep_order(entities, [](Entity* e) {
        if (!e->being_destroyed) return false;
        delete e;
        return true;
    });
}

// Visits only what was destroyed since the last clean-up (the scene keeps lists of it) instead
// of every component, class id and entity of the scene: the pending starts, the class arrays of
// the destroyed components' chains, the phase lists (one by one up to 30, else swept), then the
// deletions in the order of the array of all components, then the entities.
void Scene::cleanup() {
    if (destroyed_types[0] && destroyed_components.size() == 1) {
        // The usual clean-up: one component, most often the newest of every array it is in.
        // Taken out first, like a longer list below.
        Component* c = destroyed_components[0];
        destroyed_components.count = 0;
        destroyed_count = 0;
        if (!pending_starts.empty())
            pending_starts.remove_if([](Component* p) { return !p || p->destroyed || p->started; });
        bool listed = false;
        for_each_chain_id(c, [&](int32_t id) {
            const bool removed = remove_keeping_order(components_by_type[id], c, component_serial);
            if (id == 0) listed = removed;
            destroyed_types[id] = 0;
        });
        if (listed) {
            for (uint32_t bits = c->phase_bits; bits; bits &= bits - 1) phases[std::countr_zero(bits)].remove(c);
            delete c;
        }
    } else if (destroyed_types[0]) {
        // Taken out first: anything destroyed while this runs starts the list of the next one.
        // The list trades buffers with a scratch member, so a clean-up allocates nothing.
        ComponentArray& doomed = cleanup_doomed_;
        swap_arrays(doomed, destroyed_components);
        const bool sweep = destroyed_count > kTargetedRemovalLimit;
        destroyed_count = 0;

        if (!pending_starts.empty())
            pending_starts.remove_if([](Component* c) { return !c || c->destroyed || c->started; });
        ComponentArray& in_order = cleanup_in_order_;
        unlist_doomed(doomed, in_order);
        if (sweep)
            for (PhaseList& p : phases) p.sweep_destroyed();
        for (Component* c : in_order) {
            if (!sweep)
                for (uint32_t bits = c->phase_bits; bits; bits &= bits - 1)  // lowest list first
                    phases[std::countr_zero(bits)].remove(c);
            delete c;
        }
        in_order.count = 0;
        doomed.count = 0;
    }
    if (entities_dirty && destroyed_entities.size() == 1) {
        entities_dirty = false;
        Entity* e = destroyed_entities[0];
        destroyed_entities.count = 0;
        if (remove_keeping_order(entities, e, entity_serial)) delete e;
    } else if (entities_dirty) {
        entities_dirty = false;
        EntityArray& doomed = cleanup_entities_;
        swap_arrays(doomed, destroyed_entities);
        delete_destroyed_entities(doomed);
        doomed.count = 0;
    }
}

void Scene::run_phase(int phase) {
    // One instance per list, each with its operation fixed: a direct virtual call per member.
    switch (phase) {
#define QUILL_RUN_PHASE(index, op) \
    case index: phases[index].run_fixed<&Component::op, index == kAlwaysUpdate>(); break;
        QUILL_RUN_PHASE(kPreUpdate, pre_update)
        QUILL_RUN_PHASE(kEarlyUpdate, early_update)
        QUILL_RUN_PHASE(kUpdate, update)
        QUILL_RUN_PHASE(kLateUpdate, late_update)
        QUILL_RUN_PHASE(kAlwaysUpdate, always_update)
        QUILL_RUN_PHASE(kPostUpdate, post_update)
        QUILL_RUN_PHASE(kPreUnlockedUpdate, pre_unlocked_update)
        QUILL_RUN_PHASE(kEarlyUnlockedUpdate, early_unlocked_update)
        QUILL_RUN_PHASE(kUnlockedUpdate, unlocked_update)
        QUILL_RUN_PHASE(kLateUnlockedUpdate, late_unlocked_update)
        QUILL_RUN_PHASE(kPostUnlockedUpdate, post_unlocked_update)
        QUILL_RUN_PHASE(kPrerender, prerender)
        QUILL_RUN_PHASE(kRender, render)
        QUILL_RUN_PHASE(kDebugRender, debug_render)
        QUILL_RUN_PHASE(kPostrender, postrender)
#undef QUILL_RUN_PHASE
    default: break;
    }
}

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
