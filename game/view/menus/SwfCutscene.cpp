/*
 * Plays a movie as a cutscene in a scene of its own, from the opening fade to the teardown and the
 * caller's callback. PlayCutscene reaches start_now either directly or at a fade's switch, and the
 * component added there loads the movie, freezes the scenes below and starts the audio in init().
 * From then on unlocked_update() turns the skip control into skip_hold and skip_fade, and update()
 * reads both to decide when the movie is over and the closing fade may start. end() undoes what
 * init() set up, so a change to one usually needs its counterpart in the other. CutsceneCatArt
 * needs a cutscene already set up on its entity, because it attaches its cats to that cutscene's
 * movie renderer.
 */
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
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "audio/SoundStream/SoundStream.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/menus/Prompts.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/pause/PauseMenuScene.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/ruk/RukObject.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

// Looked up afresh on each call instead of being stored, so no pointer to the layer outlives its
// scene here. Null when no "Transition" scene is live, and the callers treat that as a game
// without fades.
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
    // A busy layer refuses the request, so two transitions never overlap through this path. The
    // caller learns it from the result: update() tries again on a later step, while PlayCutscene
    // lets the request go.
    if (layer == nullptr || layer->busy || layer->owning_scene() == nullptr || layer->owning_scene()->shutting_down)
        return false;
    Scene* s = layer->owning_scene();
    Entity* e = s->create_entity();
    auto* t = e != nullptr ? s->AddComponent<Transition>(e) : nullptr;
    if (t == nullptr) return false;
    // The cue is moved into the transition and runs later, so whatever it captures must still be
    // valid then. Callers capture copies or a PooledHandle for that reason.
    t->begin(clip, std::move(cue), true, true, 0.0);
    return true;
}

// Creates the scene and its cutscene without a fade. PlayCutscene calls it directly, or from the
// cue of "FadeToBlack" once the screen is covered.
void start_now(Director& director, const std::string& name, const std::function<void()>& on_end,
               const std::function<void(SwfCutscene*)>& on_created, bool keep_music) {
    // A transition still on the layer is finished first, so that the layer is not left occupied by
    // the fade that led here.
    if (TransitionScene* layer = transition_layer(director)) layer->finish_transition();
    Scene* s = director.CreateScene("Cutscene");
    if (s == nullptr || s->shutting_down) return;
    auto* cutscene = s->AddComponent<SwfCutscene>(s->create_entity(), name, on_end, keep_music);
    // Runs after the component has been added, so the callback can rely on movie_renderer. That
    // makes it the place to add a CutsceneCatArt, which looks for the cutscene on the same entity.
    if (cutscene != nullptr && on_created) on_created(cutscene);
}

// Finds the shared music controller but does not create one, unlike FindOrCreateSharedComponent.
// Callers that merely want to silence music have nothing to do when it is null.
QuilsicController* shared_music(Director& director) {
    return director.shared_scene != nullptr
               ? static_cast<QuilsicController*>(director.shared_scene->first_of_type(QuilsicController::kTypeId))
               : nullptr;
}

// Darkens an object by t, from 0 (unchanged) to 1 (black): at t = 0.25 the three multipliers
// become 0.75. Values past 1 stay black, so a fade timer may run on, and a null object is accepted
// because the movie or the banner may be missing.
void set_black(swf::DisplayObject* object, double t) {
    if (object == nullptr) return;
    const float keep = static_cast<float>(1.0 - std::clamp(t, 0.0, 1.0));
    for (int i = 0; i < 3; ++i) {
        object->color_transform.mult[i] = keep;
        object->color_transform.add[i] = 0.0f;
    }
}

// The movie's own display object, where its script functions are bound.
swf::DisplayObjectContainer* movie_object(Renderer* renderer) {
    return renderer != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(renderer->display) : nullptr;
}

// The cutscene's own soundtrack as the music plays it: the first music layer that sounds, when
// that is the soundtrack and a voice plays it. Null while other music plays (a cutscene that
// kept the music and brought only a sound-effects track), or where nothing can play it (no audio
// device): a position that never moves is no time to keep in step with.
SoundStream* playing_soundtrack(QuilsicController* music, const std::string& file) {
    // The stream counts as the soundtrack when its first chunk comes from the given file. The
    // checks for a rate of zero and for an empty chunk list come before the division and the
    // front() calls that soundtrack_pace and this function make.
    SoundStream* stream = music != nullptr && music->music_player != nullptr ? music->music_player->first_stream() : nullptr;
    if (file.empty() || stream == nullptr || stream->voice == nullptr || stream->rate == 0 || stream->chunks.empty() ||
        stream->chunks.front()->path != file)
        return nullptr;
    return stream;
}

}  // namespace

double soundtrack_speed(double audio_seconds, double movie_seconds) {
    // Two to the power of the lag: sound at 10 s with the movie at 9 s gives 2.0, sound at 3 s
    // with the movie at 5 s gives 0.25. The upper limit takes hold at a lag of nearly ten seconds,
    // since 2^10 is already 1024.
    const double speed = std::pow(2.0, audio_seconds - movie_seconds);
    // Checked before the clamp, because comparisons with NaN are false and std::clamp would hand
    // it straight back as the speed.
    if (std::isnan(speed)) return 1.0;
    return std::clamp(speed, 0.0, 1000.0);
}

SwfCutscene::SwfCutscene()
    : pause_listener(std::make_unique<EventListener>(pause::events::PauseGame, this,
                                                     [this] {
                                                         // Without audio of its own the cutscene leaves the
                                                         // music controller alone. After a skip has cleared
                                                         // has_audio, pausing therefore no longer touches the
                                                         // soundtrack that is being stopped.
                                                         if (!has_audio) return;
                                                         if (auto* music = FindOrCreateSharedComponent<QuilsicController>())
                                                             music->PauseCutsceneAudio();
                                                     })),
      unpause_listener(std::make_unique<EventListener>(pause::events::UnpauseGame, this, [this] {
          if (!has_audio) return;
          if (auto* music = FindOrCreateSharedComponent<QuilsicController>()) music->ResumeCutsceneAudio();
      })) {}

// Defined here and not in the header, where EventListener is merely declared: the unique_ptr
// members need the complete type to delete it.
SwfCutscene::~SwfCutscene() = default;

void SwfCutscene::PlayCutscene(Director& director, std::string cutscene_name, std::function<void()> end_callback,
                               std::function<void(SwfCutscene*)> on_created, bool use_transition, bool keep_music) {
    Transition* running = running_transition(director);
    // Inside a transition's callback the screen is already at its switch and the layer may still
    // be busy, so a new fade would be refused. Starting at once lets the end callback of one
    // cutscene start the next.
    if ((running != nullptr && running->in_callback) || !use_transition) {
        start_now(director, cutscene_name, end_callback, on_created, keep_music);
        return;
    }
    if (!keep_music)
        if (QuilsicController* music = shared_music(director)) {
            music->StopMusic(2.0);
            music->SetAmbience("none", 2.0);
        }
    // The cue outlives this call, so it holds the director by pointer and the name and callbacks
    // by value. The director itself has to outlive the transition.
    Director* d = &director;
    // Dropped while another transition runs: its callbacks never run.
    begin_on_layer(director, "FadeToBlack", [d, cutscene_name, end_callback, on_created, keep_music] {
        start_now(*d, cutscene_name, end_callback, on_created, keep_music);
    });
}

// Sets up in a fixed order: scenes frozen, renderer and movie, banner, audio, then the script
// functions. The audio and the bindings need the movie renderer or its object to exist already.
// Without a scene or a director it stops after storing its arguments, and end() then finds nothing
// frozen and no movie path.
void SwfCutscene::init(std::string cutscene_name, std::function<void()> end_callback, bool keep_music) {
    on_end = std::move(end_callback);
    name = std::move(cutscene_name);
    stop_music_at_end = !keep_music;
    Scene* own = owning_scene();
    if (own == nullptr || director == nullptr) return;
    own->priority = kScenePriority;
    // Scenes that were inactive already are not recorded, so end() does not wake something that
    // another part of the game had put to sleep. The shared scene stays active because the
    // controls and the music live there.
    for (Scene* s : director->scenes)
        if (s != own && s != director->shared_scene && !s->inactive && !s->destroy_requested && s->priority < kScenePriority) {
            s->inactive = true;
            frozen_scenes.push_back(s);
        }
    // The scene gets its own render core and a 1280 by 720 screen-space camera. At one pixel per
    // unit the movie's coordinates do not depend on the camera of the game scenes behind it.
    if (auto* core = own->AddComponent<RenderCore>(own->create_entity(), 1)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 0;
    }
    if (auto* camera = own->AddComponent<Camera>(own->create_entity())) camera->set_screen_space({1280.0, 720.0});

    // 8. What the cutscene unlocks is told when it is over.
    if (const auto unlocks = get_ruk_or_leave_out("data/adventure_progression_unlocks.ruk", "content")) {
        // The entry is found by the cutscene's name: a cutscene named "intro" looks up
        // "intro_popup". With no such entry, popup_text stays empty and update() goes straight to
        // the closing fade.
        const RukObject& entry = unlocks->object.child(name + "_popup");
        if (entry.exists()) {
            const RukObject& node = entry.child("popup");
            // "popup" may be an object with a "prompt" or just the text itself. Both forms end up
            // in popup_text.
            popup_text = node.contains("prompt") ? node.child("prompt").get_string_or("") : node.get_string_or("");
            const RukObject& frame = node.child("frame");
            // A frame is taken when it is a plain value. An object, a list or a missing frame
            // falls back to "default".
            const bool scalar = frame.type == RukObject::Type::String || frame.type == RukObject::Type::Number ||
                                frame.type == RukObject::Type::Bool;
            popup_frame = scalar ? frame.get_string_or("default") : std::string("default");
        }
    }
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
        // Reset before the movie is loaded, and again in end() before it is unloaded, so that
        // placements made for other art and those made for this movie do not mix.
        program->reset_atlas_placements();
        shown = program->load_movie(movie_path, 6.0);
    }
    if (Entity* e = own->create_entity()) {
        // CatParts are later added to this same entity, by SetFallbackCatArt and by
        // CutsceneCatArt. Destroying it in end() therefore takes the cats down together with the
        // movie.
        movie_renderer = own->AddComponent<Renderer>(e, std::string("none"));
        if (movie_renderer != nullptr && shown != nullptr) {
            movie_renderer->set_display_object(shown);
            movie_renderer->owns_display = true;
        } else if (shown != nullptr) {
            // No renderer took the object over, so it is released here, as end() releases just
            // what the renderer owns.
            swf::DisplayObject::release(shown);
        }
    }
    // The movie plays once: it rests on its last frame, and its stop there ends the cutscene.
    if (swf::MovieClip* clip = movie()) {
        // The hook holds a handle in place of a raw this and looks the movie up again when it
        // fires. If the cutscene or its renderer has gone by then, nothing happens.
        const PooledHandle<SwfCutscene> self(this);
        swf::MovieClip::setHook(clip->endHooks(), [self] {
            if (SwfCutscene* c = self.get())
                if (swf::MovieClip* m = c->movie()) m->setPlaying(false);
        }, kTypeId);
    }
    if (Entity* e = own->create_entity()) {
        banner_renderer = own->AddComponent<Renderer>(e, std::string("CutsceneSkipBanner"));
        if (banner_renderer != nullptr) {
            // Starts hidden. unlocked_update() fades it in after the first press.
            set_banner_alpha(0.0);
            if (swf::MovieClip* b = banner()) {
                // The banner does not run by itself: its frame is set by hand from skip_hold on
                // each step.
                b->setPlaying(false);
                b->blend_mode = 2;
            }
        }
    }
    // The cutscene's own soundtrack becomes the music at once, so that the movie can follow it;
    // its sound-effects track plays beside it.
    const std::string music_file = "audio/cutscenes/" + name + "_music.ogg";
    const std::string sounds_file = "audio/cutscenes/" + name + "_sfx.ogg";
    // Recorded when the file exists, since soundtrack_pace compares it with the file being played.
    // With a sound-effects track alone it stays empty, has_audio is still true, and the movie runs
    // at its own pace.
    if (resource_file_exists(music_file)) soundtrack_file = music_file;
    if (resource_file_exists(music_file) || resource_file_exists(sounds_file))
        if (auto* music = FindOrCreateSharedComponent<QuilsicController>()) {
            music->PlayOneShot(music_file, sounds_file, keep_music);
            has_audio = true;
        }
    // These functions are called by the movie's own scripts. Those that need the cutscene reach it
    // through a handle, so a call that comes after the teardown does nothing.
    if (swf::DisplayObjectContainer* object = movie_object(movie_renderer)) {
        const PooledHandle<SwfCutscene> self(this);
        swf::ScriptBindings& bindings = object->ensureBindings();
        bindings.bind_function("SetFallbackCatArt", [self](std::string prefix, std::string custom_cat) {
            if (SwfCutscene* c = self.get()) c->SetFallbackCatArt(prefix, custom_cat);
        });
        // Read once at set-up, so changing the setting during the cutscene has no effect on it. A
        // missing setting reads as "off" and leaves the clips visible.
        const bool hide =
            director->context.settings != nullptr && director->context.settings->get_string("pg_interstitials", "off", true) == "on";
        bindings.bind_function("SetInvisibleIfHumpingDisabled", [hide](swf::MovieClip* clip) {
            // Clears the one bit and keeps the other display flags. The cast is there because ~
            // widens its operand to int.
            if (hide && clip != nullptr) clip->display_flags &= static_cast<uint8_t>(~swf::kVisible);
        });
        bindings.bind_function("PlaySound", [self](std::string sound) {
            if (SwfCutscene* c = self.get()) brennic::PlaySound(*c, sound);
        });
    }
    StringsDatabase& texts = strings_database();
    // A new number for each cutscene, cut to a whole number without leading zeros: a draw of 0.25
    // gives "250000", and 0.0042 gives "4200".
    texts.set_static_replacement_utf8("{stacy_number}", std::to_string(static_cast<int64_t>(random_unit(thread_random) * 1000000.0)));
    QuilDirector* campaign = QuilDirector::live(*director);
    const std::string organ = campaign != nullptr && campaign->progression != nullptr ? campaign->progression->organ_name : "";
    // Escaped because the name goes into text that may hold markup, where a character such as "<"
    // would otherwise be read as a tag. Without a campaign the name is empty.
    texts.set_static_replacement_utf8("{organname}", swf::escape_markup(organ));
}

// Called by the movie's scripts to fill a cat slot that nobody supplied. A prefix "cat1" counts as
// taken when the movie's entity has parts named "cat1_", so cats placed earlier by CutsceneCatArt
// take precedence.
void SwfCutscene::SetFallbackCatArt(const std::string& prefix, const std::string& custom_cat) {
    Entity* movie_entity = movie_renderer != nullptr ? movie_renderer->entity : nullptr;
    Scene* own = owning_scene();
    if (movie_entity == nullptr || own == nullptr) return;
    for (CatParts* parts : movie_entity->GetComponents<CatParts>())
        if (parts != nullptr && parts->name == prefix + "_") return;
    // A cat made for the moment: its looks are copied into the art, which then forgets it.
    CatData stand_in;
    // Randomised first and then overlaid with the custom entry's graphics; the other order would
    // overwrite the look that was asked for.
    stand_in.Randomize(3, false);
    stand_in.visuals.Load(cat_content().custom_cats.child(custom_cat).child("graphics"));
    if (auto* parts = own->AddComponent<CatParts>(movie_entity, &stand_in, prefix, true)) {
        parts->size_scale = stand_in.GetSizeScaleModifiers();
        // stand_in is a local that dies when this function returns, so the pointer to it must not
        // stay in the art. The size scale is read beforehand for the same reason.
        parts->cat = nullptr;
    }
}

// Null before init() has made the renderer and again after end(), so callers ask anew each time
// and check the result.
swf::MovieClip* SwfCutscene::movie() const { return movie_renderer != nullptr ? movie_renderer->get_movieclip() : nullptr; }
// Faded out, the banner would still be drawn, as a layer: under the depth test, which makes
// the window's depth-stencil buffer for a picture that nothing shows.
void SwfCutscene::set_banner_alpha(double alpha) {
    if (banner_renderer == nullptr) return;
    banner_renderer->alpha = alpha;
    banner_renderer->visible = alpha > 0.0;
}

swf::MovieClip* SwfCutscene::banner() const { return banner_renderer != nullptr ? banner_renderer->get_movieclip() : nullptr; }

// Handles the skip control, the banner and the fade to black. It takes no decision about ending:
// it just advances skip_hold and skip_fade, which update() tests.
void SwfCutscene::unlocked_update() {
    const double dt = scaled_dt();
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    // Any input brings the banner up and restarts its one-second idle time, so the player learns
    // that skipping is possible before holding the right control.
    if (controls != nullptr && controls->any_input.just_pressed()) {
        banner_shown = true;
        banner_idle_time = 0.0;
    }
    if (controls != nullptr && controls->skip.is_down()) {
        banner_shown = true;
        banner_idle_time = 0.0;
        // Reaches 1.0 after two thirds of a second: at 60 steps a second each step adds 0.025,
        // which makes 40 steps.
        skip_hold += 1.5 * dt;
    } else if (!skipping) {
        // A released hold drains faster than it fills: from 0.5 it is back to zero in an eighth of
        // a second. Once skipping is set this branch is passed over, so letting go neither undoes
        // the skip nor hides the banner.
        skip_hold = std::max(0.0, skip_hold - 4.0 * dt);
        banner_idle_time += dt;
        if (banner_idle_time > 1.0) banner_shown = false;
    }
    if (swf::MovieClip* b = banner()) {
        // The banner's frame shows the progress: a hold of 0.5 shows frame 500. The clamp is
        // needed because skip_hold keeps growing while the control stays down.
        b->gotoFrame(std::clamp(static_cast<int32_t>(skip_hold * 1000.0), 0, 1000));
        b->setPlaying(false);
    }
    // The banner fades in over a quarter of a second and out over a full one, moving from its
    // current alpha so that a change of direction does not jump.
    if (banner_renderer != nullptr)
        set_banner_alpha(std::clamp(banner_renderer->alpha + (banner_shown ? 4.0 * dt : -dt), 0.0, 1.0));
    // Movie and banner darken together over one second. When skip_fade passes 1.0, update() stops
    // waiting for the movie.
    if (skipping) {
        skip_fade += dt;
        set_black(movie(), skip_fade);
        set_black(banner(), skip_fade);
    }
}

// Works as a row of gates, each returning while its stage lasts: the movie plays, the closing fade
// runs, the popup is shown, then the close is requested. A cutscene without a movie has a null
// clip, passes the first gate at once and ends.
void SwfCutscene::update() {
    if (director == nullptr) return;
    swf::MovieClip* clip = movie();
    // The movie's position is its frame plus the part of a frame already elapsed, at 60 frames a
    // second: frame 90 is 1.5 s. After a skip clears has_audio the last pace stays in force until
    // the movie is over.
    if (has_audio && clip != nullptr && movie_renderer != nullptr)
        movie_renderer->time_scale = soundtrack_pace((clip->current_frame + clip->frame_time) / 60.0);
    if (skip_hold >= 1.0) {
        skipping = true;
        if (has_audio) {
            // Cleared so that the audio is told to stop once, and so that end() does not cut short
            // the stop begun here with its own far larger value.
            has_audio = false;
            if (QuilsicController* music = shared_music(*director)) {
                if (stop_music_at_end) music->StopMusic(1.0);
                music->SetAmbience("none", 1.0);
            }
        }
    }
    if (clip != nullptr && clip->playing() && skip_fade <= 1.0) {
        if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) controls->hide_cursor_request = true;
        return;
    }
    if (movie_renderer != nullptr) movie_renderer->time_scale = 1.0;
    // The closing fade is under way; should it go without reaching its switch, it starts again.
    if (TransitionScene* layer = transition_layer(*director); closing && layer != nullptr && layer->busy) return;
    // Over the last picture: what the cutscene unlocked, until the player closes it.
    if (!popup_text.empty()) {
        set_banner_alpha(0.0);
        banner_shown = false;
        // Opened here rather than through the campaign's queue: the queue holds a popup back while
        // another is up, and the cutscene, about to close, would never ask again.
        const bool shown = UnlockMessage::Show(*director, popup_text, popup_frame, "", owning_scene()) != nullptr;
        // Cleared whether or not the popup opened, so it is tried once and the next pass goes on
        // to the closing fade.
        popup_text.clear();
        if (shown) return;
    }
    const PooledHandle<SwfCutscene> self(this);
    auto close = [self] {
        SwfCutscene* c = self.get();
        if (c == nullptr) return;
        // Copied out first, because on_end belongs to the component whose entity is destroyed on
        // the next line. The callback comes last so that it finds the cutscene already told to go.
        std::function<void()> then = c->on_end;
        c->destroy_entity();
        if (then) then();
    };
    if (transition_layer(*director) == nullptr) {
        // Set before close(), after which no member may be touched: the component may be gone.
        closing = true;
        close();
        return;
    }
    // False when the layer is busy with another transition. closing then stays false and the next
    // update asks again.
    closing = begin_on_layer(*director, "FadeFromBlack", close);
}

double SwfCutscene::soundtrack_pace(double movie_seconds) {
    SoundStream* track = playing_soundtrack(FindSceneComponent<QuilsicController>(), soundtrack_file);
    if (track == nullptr) return 1.0;
    const uint64_t played = track->samples_played();
    // Played out before the movie: the silence the music goes on with is no soundtrack.
    if (played >= track->chunk_lengths().front()) return 1.0;
    const double heard = static_cast<double>(played) / static_cast<double>(track->rate);
    // The mixer takes its samples in bursts, and a device may take a few hundred milliseconds to
    // take its first: a position that stands still for a moment still leads the movie, which only
    // slows a little meanwhile. One that stands while the movie plays on for longer has stopped
    // (or never started), and the movie goes on at its own pace until it moves again.
    if (heard != soundtrack_heard || movie_seconds < soundtrack_still_since) {
        // Any movement restarts the wait, and so does a movie time earlier than the recorded one,
        // as after a jump back. Held at 2.0 s, the sound still slows a movie at 2.4 s to about
        // 0.76, while at 2.6 s the movie is let go at 1.0.
        soundtrack_heard = heard;
        soundtrack_still_since = movie_seconds;
    } else if (movie_seconds - soundtrack_still_since > kSoundtrackStallSeconds) {
        return 1.0;
    }
    return soundtrack_speed(heard, movie_seconds);
}

void SwfCutscene::end() {
    // The movie's objects go before its file does.
    if (movie_renderer != nullptr) {
        if (movie_renderer->owns_display && movie_renderer->display != nullptr) swf::DisplayObject::release(movie_renderer->display);
        // Cleared after the release, so that the renderer destroyed next has no pointer left to
        // the freed object.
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
    // Played out, the cutscene's audio stops with it.
    if (has_audio && director != nullptr && director->shared_scene != nullptr)
        if (auto* music = FindOrCreateSharedComponent<QuilsicController>()) {
            if (stop_music_at_end) music->StopMusic(999999.0);
            music->SetAmbience("none", 999999.0);
        }
}

// Attaches the cats to the movie's entity, not to its own, so they are found where
// SetFallbackCatArt looks for them. If the entity holds several cutscenes, the last one found is
// used.
void CutsceneCatArt::init(std::vector<const cats::CatData*> cats) {
    SwfCutscene* cutscene = nullptr;
    if (entity != nullptr)
        for (Component* c : entity->get_components_by_type(SwfCutscene::kTypeId))
            if (c != nullptr) cutscene = static_cast<SwfCutscene*>(c);
    Renderer* movie_renderer = cutscene != nullptr ? cutscene->movie_renderer : nullptr;
    if (movie_renderer == nullptr || movie_renderer->entity == nullptr) {
        Logger::warning("cats for a cutscene that shows no movie are left out", "CutsceneCatArt");
        return;
    }
    Scene* own_scene = movie_renderer->entity->scene;
    for (size_t i = 0; i < cats.size(); ++i) {
        auto* parts = cats[i] != nullptr ? own_scene->AddComponent<CatParts>(movie_renderer->entity, cats[i],
                                                                         "cat" + std::to_string(i + 1), true)
                                         : nullptr;
        if (parts != nullptr) parts->size_scale = cats[i]->GetSizeScaleModifiers();
        // A null cat still takes a place, which keeps the numbering: for {A, null, B} the parts
        // are named "cat1" and "cat3", and number 3 finds B at index 2.
        cat_parts.push_back(parts);
    }
    if (swf::DisplayObjectContainer* object = movie_object(movie_renderer)) {
        const PooledHandle<CutsceneCatArt> self(this);
        object->ensureBindings().bind_function("PlayInterstitialCatVoice", [self](std::string voice, int32_t number) {
            CutsceneCatArt* art = self.get();
            // The movie counts cats from 1. Zero and negative numbers are turned away before the
            // cast to an unsigned index, where subtracting 1 from zero would wrap round.
            if (art == nullptr || number < 1 || static_cast<size_t>(number) > art->cat_parts.size()) return;
            if (CatParts* parts = art->cat_parts[static_cast<size_t>(number) - 1]) parts->play_voice(voice, false, 1.0, 1.0);
        });
    }
}

}  // namespace brennic::menus
