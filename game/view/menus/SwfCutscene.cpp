#include "game/view/menus/SwfCutscene.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/view/app/QuilControls.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::menus {

namespace {

TransitionScene* transition_layer(Director& director) {
    Scene* s = director.GetLiveScene("Transition");
    return s != nullptr ? static_cast<TransitionScene*>(s->first_of_type(TransitionScene::kTypeId)) : nullptr;
}

Transition* running_transition(Director& director) {
    Scene* s = director.GetLiveScene("Transition");
    return s != nullptr ? static_cast<Transition*>(s->first_of_type(Transition::kTypeId)) : nullptr;
}

// Starts a transition of the layer; false while another runs (or without a layer).
bool begin_on_layer(Director& director, const char* clip, std::function<void()> cue) {
    TransitionScene* layer = transition_layer(director);
    if (layer == nullptr || layer->busy || layer->owning_scene() == nullptr || layer->owning_scene()->shutting_down)
        return false;
    Scene* s = layer->owning_scene();
    Entity* e = s->create_entity();
    auto* t = e != nullptr ? s->AddComponent<Transition>(e) : nullptr;
    if (t == nullptr) return false;
    t->begin(clip, std::move(cue), true, true, 0.0);
    return true;
}

void start_now(Director& director, const std::string& name, const std::function<void()>& on_end,
               const std::function<void(SwfCutscene*)>& on_created, bool keep_music) {
    if (TransitionScene* layer = transition_layer(director)) layer->finish_transition();
    Scene* s = director.CreateScene("Cutscene");
    if (s == nullptr || s->shutting_down) return;
    auto* cutscene = s->AddComponent<SwfCutscene>(s->create_entity(), name, on_end, keep_music);
    if (cutscene != nullptr && on_created) on_created(cutscene);
}

QuilsicController* shared_music(Director& director) {
    return director.shared_scene != nullptr
               ? static_cast<QuilsicController*>(director.shared_scene->first_of_type(QuilsicController::kTypeId))
               : nullptr;
}

void set_black(swf::DisplayObject* object, double t) {
    if (object == nullptr) return;
    const float keep = static_cast<float>(1.0 - std::clamp(t, 0.0, 1.0));
    for (int i = 0; i < 3; ++i) {
        object->color_transform.mult[i] = keep;
        object->color_transform.add[i] = 0.0f;
    }
}

}  // namespace

void SwfCutscene::PlayCutscene(Director& director, std::string cutscene_name, std::function<void()> end_callback,
                               std::function<void(SwfCutscene*)> on_created, bool use_transition, bool keep_music) {
    Transition* running = running_transition(director);
    if ((running != nullptr && running->in_callback) || !use_transition) {
        start_now(director, cutscene_name, end_callback, on_created, keep_music);
        return;
    }
    if (!keep_music)
        if (QuilsicController* music = shared_music(director)) {
            music->StopMusic(2.0);
            music->SetAmbience("none", 2.0);
        }
    Director* d = &director;
    // Dropped while another transition runs: its callbacks never run.
    begin_on_layer(director, "FadeToBlack", [d, cutscene_name, end_callback, on_created, keep_music] {
        start_now(*d, cutscene_name, end_callback, on_created, keep_music);
    });
}

void SwfCutscene::init(std::string cutscene_name, std::function<void()> end_callback, bool keep_music) {
    on_end = std::move(end_callback);
    name = std::move(cutscene_name);
    stop_music_at_end = !keep_music;
    Scene* own = owning_scene();
    if (own == nullptr || director == nullptr) return;
    own->priority = kScenePriority;
    for (Scene* s : director->scenes)
        if (s != own && s != director->shared_scene && !s->inactive && !s->destroy_requested && s->priority < kScenePriority) {
            s->inactive = true;
            frozen_scenes.push_back(s);
        }
    if (auto* core = own->AddComponent<RenderCore>(own->create_entity(), 1)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 0;
    }
    if (auto* camera = own->AddComponent<Camera>(own->create_entity())) camera->set_screen_space({1280.0, 720.0});

    ProgramServices* program = program_services(*director);
    movie_path = "cutscenes/" + name + ".swf";
    swf::DisplayObject* shown = nullptr;
    // A movie the data lacks is said in the log and ends at once: the game goes on behind it.
    if (program == nullptr)
        Logger::warning("the cutscene \"" + name + "\" cannot play here: nothing loads its movie", "SwfCutscene");
    else if (!resource_file_exists("swfs/" + movie_path))
        Logger::warning("the cutscene \"" + name + "\" has no movie \"swfs/" + movie_path + "\": it is left out",
                        "SwfCutscene");
    else {
        program->reset_atlas_placements();
        shown = program->load_movie(movie_path, 6.0);
    }
    if (Entity* e = own->create_entity()) {
        movie_renderer = own->AddComponent<Renderer>(e, std::string("none"));
        if (movie_renderer != nullptr && shown != nullptr) {
            movie_renderer->set_display_object(shown);
            movie_renderer->owns_display = true;
        } else if (shown != nullptr) {
            swf::DisplayObject::release(shown);
        }
    }
    // The movie plays once: it rests on its last frame, and its stop there ends the cutscene.
    if (swf::MovieClip* clip = movie()) {
        const PooledHandle<SwfCutscene> self(this);
        swf::MovieClip::setHook(clip->endHooks(), [self] {
            if (SwfCutscene* c = self.get())
                if (swf::MovieClip* m = c->movie()) m->setPlaying(false);
        }, kTypeId);
    }
    if (Entity* e = own->create_entity()) {
        banner_renderer = own->AddComponent<Renderer>(e, std::string("CutsceneSkipBanner"));
        if (banner_renderer != nullptr) {
            banner_renderer->alpha = 0.0;
            if (swf::MovieClip* b = banner()) {
                b->setPlaying(false);
                b->blend_mode = 2;
            }
        }
    }
}

swf::MovieClip* SwfCutscene::movie() const { return movie_renderer != nullptr ? movie_renderer->get_movieclip() : nullptr; }
swf::MovieClip* SwfCutscene::banner() const { return banner_renderer != nullptr ? banner_renderer->get_movieclip() : nullptr; }

void SwfCutscene::unlocked_update() {
    const double dt = scaled_dt();
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    if (controls != nullptr && controls->any_input.just_pressed()) {
        banner_shown = true;
        banner_idle_time = 0.0;
    }
    if (controls != nullptr && controls->skip.is_down()) {
        banner_shown = true;
        banner_idle_time = 0.0;
        skip_hold += 1.5 * dt;
    } else if (!skipping) {
        skip_hold = std::max(0.0, skip_hold - 4.0 * dt);
        banner_idle_time += dt;
        if (banner_idle_time > 1.0) banner_shown = false;
    }
    if (swf::MovieClip* b = banner()) {
        b->gotoFrame(std::clamp(static_cast<int32_t>(skip_hold * 1000.0), 0, 1000));
        b->setPlaying(false);
    }
    if (banner_renderer != nullptr)
        banner_renderer->alpha = std::clamp(banner_renderer->alpha + (banner_shown ? 4.0 * dt : -dt), 0.0, 1.0);
    if (skipping) {
        skip_fade += dt;
        set_black(movie(), skip_fade);
        set_black(banner(), skip_fade);
    }
}

void SwfCutscene::update() {
    if (director == nullptr) return;
    if (skip_hold >= 1.0 && !skipping) {
        skipping = true;
        if (QuilsicController* music = shared_music(*director)) {
            if (stop_music_at_end) music->StopMusic(1.0);
            music->SetAmbience("none", 1.0);
        }
    }
    swf::MovieClip* clip = movie();
    if (clip != nullptr && clip->playing() && skip_fade <= 1.0) {
        if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) controls->hide_cursor_request = true;
        return;
    }
    if (movie_renderer != nullptr) movie_renderer->time_scale = 1.0;
    // The closing fade is under way; should it go without reaching its switch, it starts again.
    if (TransitionScene* layer = transition_layer(*director); closing && layer != nullptr && layer->busy) return;
    const PooledHandle<SwfCutscene> self(this);
    auto close = [self] {
        SwfCutscene* c = self.get();
        if (c == nullptr) return;
        std::function<void()> then = c->on_end;
        c->destroy_entity();
        if (then) then();
    };
    if (transition_layer(*director) == nullptr) {
        closing = true;
        close();
        return;
    }
    closing = begin_on_layer(*director, "FadeFromBlack", close);
}

void SwfCutscene::end() {
    // The movie's objects go before its file does.
    if (movie_renderer != nullptr) {
        if (movie_renderer->owns_display && movie_renderer->display != nullptr) swf::DisplayObject::release(movie_renderer->display);
        movie_renderer->display = nullptr;
        if (movie_renderer->entity != nullptr) movie_renderer->destroy_entity();
    }
    movie_renderer = nullptr;
    if (director != nullptr)
        if (ProgramServices* program = program_services(*director)) {
            program->reset_atlas_placements();
            if (!movie_path.empty()) program->unload_movie(movie_path);
        }
    if (director != nullptr)
        for (Scene* s : frozen_scenes)
            if (std::find(director->scenes.begin(), director->scenes.end(), s) != director->scenes.end()) s->inactive = false;
    frozen_scenes.clear();
    if (Scene* own = owning_scene()) own->destroy_requested = true;
}

}  // namespace brennic::menus
