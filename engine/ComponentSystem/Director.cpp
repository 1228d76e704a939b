// Scene management and the three passes of the director.
#include "engine/ComponentSystem/Director.h"

#include <algorithm>
#include <limits>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/EventRegistry.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "util/Logger.h"

namespace brennic {
namespace {

constexpr const char* kSharedName = "Shared";

// Sets the running scene and pass for one scene step and clears them afterwards.
class SceneStep {
public:
    SceneStep(Scene* s, int32_t pass) {
        current_scene = s;
        current_pass = pass;
    }
    ~SceneStep() {
        current_scene = nullptr;
        current_pass = 0;
    }
};

}  // namespace

Director::Director() : events_(std::make_unique<EventRegistry>()) {
    shared_scene = CreateScene(kSharedName);
    shared_scene->priority = -std::numeric_limits<double>::infinity();
}

Director::~Director() { destroy_all(); }

NoPresentation& NoPresentation::instance() {
    static NoPresentation none;
    return none;
}

Settings* settings_of(const Component& c) { return c.director != nullptr ? c.director->context.settings : nullptr; }

Presentation& Director::presentation() const {
    return context.presentation ? *context.presentation : NoPresentation::instance();
}

Scene* Director::CreateScene(std::string name) {
    Scene* s = construct_in_class_pool<Scene>();
    s->director = this;
    s->serial = ++scene_serial;
    s->name = std::move(name);
    s->paused = false;
    s->render_hidden = false;
    s->destroy_requested = false;
    scenes.push_back(s);
    if (atlas_mark_on_scene_change && mark_atlas_reusable) mark_atlas_reusable();
    return s;
}

Scene* Director::GetScene(const std::string& name) const {
    for (Scene* s : scenes)
        if (s->name == name) return s;
    return nullptr;
}

Scene* Director::GetLiveScene(const std::string& name) const {
    for (Scene* s : scenes)
        if (s->name == name && !s->destroy_requested) return s;
    return nullptr;
}

void Director::PauseScene(const std::string& name) {
    for (Scene* s : scenes)
        if (s->name == name) s->paused = true;
}

void Director::DeactivateScene(const std::string& name) {
    for (Scene* s : scenes)
        if (s->name == name) s->inactive = true;
}

void Director::ActivateScene(const std::string& name) {
    for (Scene* s : scenes)
        if (s->name == name) s->inactive = false;
}

void Director::DestroyScene(const std::string& name) {
    if (name == kSharedName)
        Logger::raise_error("DON'T DELETE THE SHARED SCENE IDIOT");
    for (Scene* s : scenes)
        if (s->name == name) s->destroy_requested = true;
    if (atlas_mark_on_scene_change && mark_atlas_reusable) mark_atlas_reusable();
}

void Director::teardown(Scene* s) {
    // Scene's operator delete hands the block back to the scene pool.
    delete s;
}

void Director::seed_random(uint64_t seed) {
    random_seed(random, seed);
    visual_random = random_jump(random, 1);
}

void Director::destroy_all() {
    // end() hooks draw from this director's streams like its passes do.
    ScopedRandomStreams streams(random, visual_random);
    // Re-scan after every teardown: an end() hook may have created or marked scenes.
    for (bool shared_pass : {false, true}) {
        for (;;) {
            auto it = std::find_if(scenes.begin(), scenes.end(),
                                   [&](Scene* s) { return shared_pass || s->name != kSharedName; });
            if (it == scenes.end()) break;
            Scene* s = *it;
            scenes.erase(it);
            teardown(s);
        }
    }
    shared_scene = nullptr;
}

void Director::sort_scenes() {
    std::stable_sort(scenes.begin(), scenes.end(),
                     [](const Scene* a, const Scene* b) { return a->priority < b->priority; });
}

int64_t Director::component_count() const {
    int64_t n = 0;
    for (const Scene* s : scenes) n += static_cast<int64_t>(s->component_count());
    return n;
}

void Director::update() {
    ScopedRandomStreams streams(random, visual_random);
    dt = 1.0 / 60.0;
    interpolation = 1.0;
    sort_scenes();
    // Every loop re-reads the size: a scene created during the pass is reached by the loops
    // still to run.
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (s->inactive || s->destroy_requested) continue;
        {
            SceneStep step(s, 1);
            s->task_pool.run_completions();
            s->start_pending();
            s->run_phase(kAlwaysUpdate);
            s->cleanup();
            ++s->tick_count;
        }
        if (!s->paused) {
            SceneStep step(s, 1);
            s->task_pool.run_completions();
            s->start_pending();
            s->run_phase(kPreUpdate);
        }
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (s->inactive || s->destroy_requested || s->paused) continue;
        SceneStep step(s, 1);
        s->task_pool.run_completions();
        s->start_pending();
        s->run_fixed_phases();
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (s->inactive || s->destroy_requested || s->paused) continue;
        SceneStep step(s, 1);
        s->task_pool.run_completions();
        s->start_pending();
        s->run_phase(kPostUpdate);
    }
    for (size_t i = 0; i < scenes.size();) {
        Scene* s = scenes[i];
        if (!s->destroy_requested) {
            ++i;
            continue;
        }
        scenes.erase(scenes.begin() + static_cast<std::ptrdiff_t>(i));
        if (s == shared_scene) shared_scene = nullptr;
        teardown(s);
    }
    if (record_component_count) record_component_count(component_count());
}

void Director::unlocked_update(double step_seconds) {
    ScopedRandomStreams streams(random, visual_random);
    dt = step_seconds;
    interpolation = 1.0;
    sort_scenes();
    auto runs = [](const Scene* s) { return !s->inactive && !s->destroy_requested && !s->paused; };
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (!runs(s)) continue;
        SceneStep step(s, 2);
        s->start_pending();
        s->run_phase(kPreUnlockedUpdate);
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (!runs(s)) continue;
        SceneStep step(s, 2);
        s->start_pending();
        s->run_unlocked_phases();
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (!runs(s)) continue;
        SceneStep step(s, 2);
        s->start_pending();
        s->run_phase(kPostUnlockedUpdate);
    }
}

void Director::render(double step_seconds, double interpolation_fraction) {
    ScopedRandomStreams streams(random, visual_random);
    dt = step_seconds;
    interpolation = interpolation_fraction;
    sort_scenes();
    auto shown = [](const Scene* s) { return !s->destroy_requested && !s->render_hidden && !s->inactive; };
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (!shown(s)) continue;
        SceneStep step(s, 2);
        s->task_pool.run_completions();
        s->start_pending();
        s->run_render_phases();
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (!debug_draw_switch || !*debug_draw_switch || !shown(s)) continue;
        SceneStep step(s, 2);
        s->run_phase(kDebugRender);
    }
}

}  // namespace brennic
