// Transition steps and cutting a transition short.
#include "engine/UtilComponents/Widgets/Transition.h"

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"

namespace brennic {

namespace {
// Carries a transition through several steps. begin sets up the clip and binds "DoTransition";
// that call freezes the clip and sets reached; a following pre_update lets it play again and runs
// the callback, after which release unlocks input and clears busy. The flags callback_done and
// finished let the callback and the release happen once, so finish_transition can step in at any
// stage.
swf::MovieClip* root_clip(const PooledHandle<Renderer>& r) {
    Renderer* live = r.get();
    return live != nullptr ? live->get_movieclip() : nullptr;
}
} // namespace

// The transition's own scene is asked before the director's shared one, and null means there is no
// busy flag to keep.
TransitionScene* Transition::find_transition_scene() const {
    Scene* own = entity != nullptr ? entity->scene : scene;
    if (own != nullptr)
        if (Component* c = own->first_of_type(TransitionScene::kTypeId))
            return static_cast<TransitionScene*>(c);
    Scene* shared = director != nullptr ? director->shared_scene : nullptr;
    if (shared != nullptr && shared != own)
        if (Component* c = shared->first_of_type(TransitionScene::kTypeId))
            return static_cast<TransitionScene*>(c);
    return nullptr;
}

void Transition::begin(const std::string& transition_name, std::function<void()> run, bool lock, bool unlock,
                       double delay_seconds) {
    // Leaves before input is locked or busy is set, so this path needs no release.
    if (transition_name == "None") {
        if (run)
            run();
        destroy_entity();
        return;
    }
    name = transition_name;
    Renderer* r = GetComponent<Renderer>();
    if (r == nullptr && entity != nullptr && !entity->being_destroyed)
        r = add_renderer_for_symbol(this, name);
    renderer = PooledHandle<Renderer>(r);
    play_sound_event(this, "TransitionEnter_" + name);
    callback = std::move(run);
    // A root that is not a movie clip has no frame script to call back: the transition then
    // waits for finish_transition or for its entity to go.
    if (swf::MovieClip* clip = root_clip(renderer)) {
        const PooledHandle<Transition> self(this);
        clip->ensureBindings().bind_function("DoTransition", [self] {
            if (Transition* t = self.get())
                t->do_transition();
        });
    }
    if (entity != nullptr && !entity->being_destroyed)
        AddComponent<AnimationDeleter>();
    // Locking and unlocking are chosen separately, so one transition can lock input and leave it
    // locked for a later one to unlock.
    unlock_at_end = unlock ? 1 : 0;
    if (lock)
        lock_input(this);
    if (TransitionScene* ts = find_transition_scene())
        ts->busy = 1;
    delay = delay_seconds;
    // A delayed clip is hidden and paused until pre_update has counted the delay down. With 0.5
    // seconds and steps of 0.2 it appears on the third step.
    if (delay > 0.0 && r != nullptr) {
        r->visible = false;
        r->paused = true;
    }
}

void Transition::pre_update() {
    if (delay > 0.0) {
        delay -= scaled_dt();
        if (!(delay > 0.0))
            if (Renderer* r = renderer.get()) {
                r->paused = false;
                r->visible = true;
            }
    }
    // reached stays set, so later steps set the play flags again, while callback_done keeps the
    // callback from running twice.
    if (reached) {
        if (swf::MovieClip* clip = root_clip(renderer)) {
            clip->clip_flags |= swf::kPlaying | swf::kInterpolate;
            clip->clip_flags &= static_cast<uint8_t>(~swf::kFrozen);
        }
        run_callback();
    }
}

// Only marks and freezes. The callback waits for pre_update, so it does not run inside the clip's
// frame script.
void Transition::do_transition() {
    reached = 1;
    if (swf::MovieClip* clip = root_clip(renderer)) {
        clip->clip_flags &= static_cast<uint8_t>(~(swf::kPlaying | swf::kInterpolate));
        clip->clip_flags |= swf::kFrozen;
    }
}

// Reached from run_callback and from finish_transition; the finished flag keeps input from being
// unlocked twice.
void Transition::release() {
    if (finished)
        return;
    finished = 1;
    if (unlock_at_end)
        unlock_input(this);
    if (TransitionScene* ts = find_transition_scene())
        ts->busy = 0;
}

void Transition::run_callback() {
    if (callback_done)
        return;
    // Set before the callback runs, so a callback that calls finish_transition does not start
    // itself again.
    callback_done = 1;
    in_callback = 1;
    if (callback) {
        // The callback may end this transition; the component stays valid until clean-up.
        std::function<void()> run = callback;
        run();
    }
    in_callback = 0;
    if (!cut_short)
        play_sound_event(this, "TransitionExit_" + name);
    release();
}

// Only a missing scene or TransitionScene gives null; the render core and camera are set up if
// they could be added.
TransitionScene* TransitionScene::create_layer(Director& director) {
    Scene* s = director.CreateScene("Transition");
    if (s == nullptr || s->shutting_down)
        return nullptr;
    auto* layer = s->AddComponent<TransitionScene>(s->create_entity());
    if (layer == nullptr)
        return nullptr;
    layer->busy = 0;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 2)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (auto* camera = s->AddComponent<Camera>(s->create_entity()))
        camera->set_screen_space({1280.0, 720.0});
    s->priority = kScenePriority;
    return layer;
}

void TransitionScene::finish_transition() {
    Transition* t = FindSceneComponent<Transition>();
    if (t == nullptr)
        return;
    t->cut_short = 1;
    // True when the callback itself cuts the transition short: input and busy are let go now and
    // the entity is destroyed. Back in run_callback, cut_short suppresses the exit sound and the
    // second release does nothing.
    if (!t->finished && t->in_callback)
        t->release();
    if (!t->callback_done)
        t->run_callback();
    t->destroy_entity();
}

} // namespace brennic
