// Owns every scene, finds them by name and drives the three passes (fixed update, unlocked
// update, render) in priority order. Also the entry point of named events (Events.h).
//
// Everything a battle changes as it runs belongs to its director, not to the process: the serials
// of components and scenes, the event listeners, the random streams, and (per thread) the running
// scene and pass. Two directors can therefore run side by side on two threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/Context.h"
#include "util/core/Random.h"

namespace brennic {

class Component;
class Scene;
class EventListenerList;
class Presentation;
template <class... Args> struct EventType;

// What a director installs on the thread that works for it: its two random streams and its
// context (Context.h, running_context()).
class DirectorWorkScope {
public:
    DirectorWorkScope(Random& rules, Random& visual, const Context* context)
        : streams_(rules, visual), context_(context) {}

private:
    ScopedRandomStreams streams_;
    ScopedRunningContext context_;
};

class Director {
public:
    // Creates the scene "Shared", which runs first in every pass.
    Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();

    Scene* CreateScene(std::string name);
    Scene* GetScene(const std::string& name) const;
    Scene* GetLiveScene(const std::string& name) const;
    void PauseScene(const std::string& name);
    void DeactivateScene(const std::string& name);
    void ActivateScene(const std::string& name);
    // Marks scenes for teardown at the end of the next update; "Shared" is refused (fatal).
    void DestroyScene(const std::string& name);
    void destroy_all();

    void update();
    void unlocked_update(double step);
    void render(double step, double interpolation_fraction);

    // Calls every live listener of this director's scenes that registered for the event, in
    // registration order. Defined in Events.h.
    template <class... Args>
    void DispatchEvent(const EventType<Args...>& event, std::type_identity_t<Args>... args);

    // The listeners of an event name in this director, in registration order (created empty).
    EventListenerList& event_listeners_for(std::string_view name);

    // Sum of the registered components of all scenes.
    int64_t component_count() const;

    // Both random streams from one seed; the visual stream starts 2^128 steps further on.
    void seed_random(uint64_t seed);
    // Installs this director's streams and context on the thread until the returned guard ends:
    // scene set-up outside a pass (start-up, tests) draws from them and reads this director's
    // content like the passes do.
    [[nodiscard]] DirectorWorkScope use_streams() { return DirectorWorkScope(random, visual_random, &context); }

    // What this director's components read instead of the application (Context.h).
    Context context;

    std::vector<Scene*> scenes;
    Scene* shared_scene = nullptr;
    bool atlas_mark_on_scene_change = false;
    double dt = 1.0 / 60.0;
    double interpolation = 1.0;

    // The rules and visual streams, lent to the thread as its thread_random and
    // thread_visual_random around every pass (ScopedRandomStreams): a pass draws from these two
    // themselves, so they are the live states at every moment. Seeded from entropy until
    // seed_random or a save says otherwise.
    Random random;
    Random visual_random;
    // Serial of the next component made in this director's scenes (ties of the phase order).
    uint32_t next_component_id = 0;
    // Serial of the last scene this director made.
    uint64_t scene_serial = 0;

    // Set by the application: its debug-draw switch, the bitmap-fill atlas mark run on scene
    // changes, and the profiler's "Component Count" sample of every update.
    const bool* debug_draw_switch = nullptr;
    std::function<void()> mark_atlas_reusable;
    std::function<void(int64_t)> record_component_count;

    // The view that draws this director's scenes, or null (headless). Not owned; whoever sets
    // it clears it before the view goes away.
    void set_presentation(Presentation* view) { context.presentation = view; }
    // The view set, or the shared do-nothing default when none is.
    Presentation& presentation() const;

    // The listeners of every event name; defined with the events (Events.cpp).
    struct EventRegistry;

private:
    void sort_scenes();
    void teardown(Scene* s);

    std::unique_ptr<EventRegistry> events_;
};

// The settings of the director a component belongs to; null before it is added, and in headless
// runs that have none.
Settings* settings_of(const Component& c);

// While a scene creates a component: the creating director (component_detail in Component.h),
// its streams and its context are the thread's, and the outer ones come back at the end. With
// no director only the creating director changes: the thread keeps the streams and context it
// holds.
class CreatingDirectorScope {
public:
    explicit CreatingDirectorScope(Director* d)
        : outer_(component_detail::t_creating_director),
          streams_(d != nullptr ? &d->random : random_detail::t_rules,
                   d != nullptr ? &d->visual_random : random_detail::t_visual),
          context_(d != nullptr ? &d->context : context_detail::t_running_context) {
        component_detail::t_creating_director = d;
    }
    ~CreatingDirectorScope() { component_detail::t_creating_director = outer_; }
    CreatingDirectorScope(const CreatingDirectorScope&) = delete;
    CreatingDirectorScope& operator=(const CreatingDirectorScope&) = delete;

private:
    Director* outer_;
    ScopedRandomStreams streams_;
    ScopedRunningContext context_;
};

}  // namespace brennic
