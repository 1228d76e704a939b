// Owns every scene, finds them by name and drives the three passes (fixed update, unlocked
// update, render) in priority order. Also the entry point of named events (Events.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace brennic {

class Scene;
template <class... Args> struct EventType;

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

    // Sum of the registered components of all scenes.
    int64_t component_count() const;

    std::vector<Scene*> scenes;
    Scene* shared_scene = nullptr;
    bool atlas_mark_on_scene_change = false;
    double dt = 1.0 / 60.0;
    double interpolation = 1.0;

    // Set by the application: its debug-draw switch, the bitmap-fill atlas mark run on scene
    // changes, and the profiler's "Component Count" sample of every update.
    const bool* debug_draw_switch = nullptr;
    std::function<void()> mark_atlas_reusable;
    std::function<void(int64_t)> record_component_count;

private:
    void sort_scenes();
    void teardown(Scene* s);
};

}  // namespace brennic
