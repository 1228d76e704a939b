// Scene management and the three passes of the director.
#include "engine/ComponentSystem/Director.h"

#include <algorithm>
#include <limits>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/EventRegistry.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "util/diagnostics/Logger.h"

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

// Runs body as one step of the pass on every scene that admit lets through, in the sorted order.
// The size is read again on every turn: a scene created during the pass is reached by this loop
// and by the loops of the pass still to run.
template <class Admit, class Body>
void step_scenes(const std::vector<Scene*>& scenes, int32_t pass, Admit admit, Body body) {
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        if (!admit(s)) continue;
        SceneStep step(s, pass);
        body(s);
    }
}

bool scene_live(const Scene* s) { return !s->inactive && !s->destroy_requested; }
bool scene_runs(const Scene* s) { return scene_live(s) && !s->paused; }
bool scene_shown(const Scene* s) { return scene_live(s) && !s->render_hidden; }
bool scene_animates_in_fixed_steps(const Scene* s) { return scene_runs(s) && s->unlocked_in_fixed_steps; }
bool scene_animates_in_frames(const Scene* s) { return scene_runs(s) && !s->unlocked_in_fixed_steps; }

// Results of finished tasks are handed back and components made since the last step start
// before a scene's phases run.
void prepare_scene_step(Scene* s) {
    s->task_pool.run_completions();
    s->start_pending();
}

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
    DirectorWorkScope work(random, visual_random, &context);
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
    DirectorWorkScope work(random, visual_random, &context);
    dt = 1.0 / 60.0;
    interpolation = 1.0;
    sort_scenes();
    step_scenes(scenes, 1, scene_live, [](Scene* s) {
        prepare_scene_step(s);
        s->run_phase(kAlwaysUpdate);
        s->cleanup();
        ++s->tick_count;
        // An always-update component may have paused its scene.
        if (!s->paused) {
            prepare_scene_step(s);
            s->run_phase(kPreUpdate);
        }
    });
    step_scenes(scenes, 1, scene_runs, [](Scene* s) {
        prepare_scene_step(s);
        s->run_fixed_phases();
    });
    step_scenes(scenes, 1, scene_runs, [](Scene* s) {
        prepare_scene_step(s);
        s->run_phase(kPostUpdate);
    });
    // The unlocked phases of a scene that plays them in fixed steps, in the order of an unlocked
    // update, before any scene is torn down.
    step_scenes(scenes, 2, scene_animates_in_fixed_steps, [](Scene* s) {
        s->start_pending();
        s->run_phase(kPreUnlockedUpdate);
        s->start_pending();
        s->run_unlocked_phases();
        s->start_pending();
        s->run_phase(kPostUnlockedUpdate);
    });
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
    DirectorWorkScope work(random, visual_random, &context);
    dt = step_seconds;
    interpolation = 1.0;
    sort_scenes();
    // Unlocked steps leave the results of finished tasks to the next update or render.
    step_scenes(scenes, 2, scene_animates_in_frames, [](Scene* s) {
        s->start_pending();
        s->run_phase(kPreUnlockedUpdate);
    });
    step_scenes(scenes, 2, scene_animates_in_frames, [](Scene* s) {
        s->start_pending();
        s->run_unlocked_phases();
    });
    step_scenes(scenes, 2, scene_animates_in_frames, [](Scene* s) {
        s->start_pending();
        s->run_phase(kPostUnlockedUpdate);
    });
}

void Director::render(double step_seconds, double interpolation_fraction) {
    DirectorWorkScope work(random, visual_random, &context);
    dt = step_seconds;
    interpolation = interpolation_fraction;
    sort_scenes();
    step_scenes(scenes, 2, scene_shown, [](Scene* s) {
        prepare_scene_step(s);
        s->run_render_phases();
    });
    step_scenes(scenes, 2, [this](const Scene* s) { return debug_draw_switch && *debug_draw_switch && scene_shown(s); },
                [](Scene* s) { s->run_phase(kDebugRender); });
}

}  // namespace brennic
