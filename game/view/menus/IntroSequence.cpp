/*
 * Plays the campaign's opening, in which the player wakes up in the lab, picks two of three new
 * cats and is sent to the tutorial with them. The dialogue script leads: update watches the event
 * the script waits for, offers a choice or plays the rejection accordingly, and completes the wait
 * so that the script goes on. Cats, animators and cat parts are parallel lists that share one
 * index, which also names the places in the clip, so their order must stay fixed after init. The
 * waking-up blur and glare run beside this in unlocked_update. Once the script has no current
 * sequence, the scene closes through a transition that starts the tutorial.
 */
#include "game/view/menus/IntroSequence.h"

#include <cmath>
#include <numbers>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/cats/CatParts.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/Menus.h"
#include "game/view/music/QuilsicController.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::menus {

namespace {

constexpr int32_t kIntroRenderLayers = 48;
constexpr int32_t kDefaultLayer = 30;
// One below the exposure pass, which sits at kIntroRenderLayers - 1 = 47, so the two effects have
// a layer each.
constexpr int32_t kBlurLayer = 46;
constexpr uint8_t kReplace = 16;
// Serves both as the number of cats and as the end of the gender codes, which run from 0 to 2.
constexpr int32_t kCatCount = 3;

// Places count from 0 here, "cat0" to "cat2", unlike the night cards, whose places start at
// "cat1".
std::string place_name(size_t index) { return "cat" + std::to_string(index); }

// Looks in the component's own scene first and in the shared scene second. Null means that neither
// has a grid; update then makes one in its own scene if a choice is open.
app::VirtualNavGrid* find_nav_grid(Component& c) {
    if (Scene* own = c.owning_scene())
        if (Component* grid = own->first_of_type(app::VirtualNavGrid::kTypeId)) return static_cast<app::VirtualNavGrid*>(grid);
    if (Scene* shared = c.director != nullptr ? c.director->shared_scene : nullptr)
        if (Component* grid = shared->first_of_type(app::VirtualNavGrid::kTypeId)) return static_cast<app::VirtualNavGrid*>(grid);
    return nullptr;
}

}  // namespace

// Gives a sequence's scene its render core, a camera over 1280 by 720 units and, unless the run is
// headless, sound. Returns the camera, which may be null, so that the caller can hang its
// post-processing on it.
Camera* set_up_sequence_scene(Component& sequence, Scene& scene) {
    if (auto* core = scene.AddComponent<RenderCore>(scene.create_entity(), kIntroRenderLayers)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = kDefaultLayer;
    }
    Camera* camera = scene.AddComponent<Camera>(scene.create_entity());
    if (camera != nullptr) camera->set_screen_space({1280.0, 720.0});
    // Nobody hears a headless run: it opens no audio device.
    if (sequence.director != nullptr && !sequence.director->context.headless) {
        sequence.FindOrCreateSharedComponent<AudioCore>();
        // Positions play no part in what this listener hears.
        if (auto* listener = scene.AddComponent<AudioListener>(scene.create_entity())) listener->spatial = false;
    }
    return camera;
}

// A cosine ease, so the blur changes slowly at both ends. At a width of 1280 a fade of 1 gives
// 0.046875 * 1280 = 60, a fade of 0.5 gives 30 and a fade of 0 gives none.
double wake_blur_radius(double wake_fade, double width) {
    return (0.0234375 - 0.0234375 * std::cos(std::numbers::pi * wake_fade)) * width;
}

// Brightens red most and blue least, which gives the glare a warm tint: a fade of 1 yields 1.5,
// 1.25 and 1.125, and a fade of 0 leaves the picture unchanged at 1 for all three.
std::array<double, 3> wake_exposure(double wake_fade) {
    return {1.0 + 0.5 * wake_fade, 1.0 + 0.25 * wake_fade, 1.0 + 0.125 * wake_fade};
}

// Sets up the scene in the order its parts depend on each other: the camera before the effects,
// and the dialogue before the cats, since the cats are placed in the dialogue's clip. Missing
// shaders, services or clip places leave out their part of the show.
void BeaniesIntroSequence::init() {
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr || director == nullptr) return;
    Camera* camera = set_up_sequence_scene(*this, *own_scene);
    dialogue = own_scene->AddComponent<dialogue::NPCDialogController>(own_scene->create_entity());
    if (dialogue != nullptr) {
        dialogue->init(kScript);
        dialogue->StartSequence("intro", nullptr, false);
    }
    // The waking-up look; a build without the shaders wakes up with a clear picture.
    Shell* shell = director->context.shell;
    if (shell != nullptr && camera != nullptr) {
        Material* blur_x = shell->material("pp_blur_x", "variable_piecewise_blur.shader");
        Material* blur_y = shell->material("pp_blur_y", "variable_piecewise_blur.shader");
        if (blur_x != nullptr && blur_y != nullptr) {
            // The blur is split into a horizontal and a vertical pass with the same radius. The
            // radius starts at 0, and unlocked_update sets the real one.
            for (auto [m, x, y] : {std::tuple{blur_x, 1.0f, 0.0f}, std::tuple{blur_y, 0.0f, 1.0f}}) {
                m->set_vec2f("axis", x, y);
                m->set_float("radius", 0.0f);
                m->set_int("framebuf", 4);
            }
            if ((blur_effect = camera->add_post_process_passes({blur_x, blur_y}, kBlurLayer))) {
                // Stays off until unlocked_update finds the fade above zero.
                blur_effect->enabled = false;
                blur_effect->blend_mode = kReplace;
            }
        }
        // The fade holds at 1.0, fully blurred, until wake_fading is set by the transition's
        // callback below.
        wake_fade = 1.0;
        if (Material* exposure = shell->material("overexpose", "overexpose.shader")) {
            // A starting value: the first unlocked_update with the fade running replaces it with
            // the result of wake_exposure.
            const float full[3] = {3.0f, 3.0f, 3.0f};
            exposure->set_uniform_bytes("exposure", full, sizeof full);
            exposure->set_int("framebuf", 4);
            overexpose_effect = camera->add_post_process(exposure, kIntroRenderLayers - 1);
        }
    }
    // A transition left over from the previous scene is brought to its end before this scene
    // starts its own.
    if (Scene* layer = director->GetLiveScene("Transition"))
        if (auto* ts = static_cast<TransitionScene*>(layer->first_of_type(TransitionScene::kTypeId))) ts->finish_transition();
    const PooledHandle<BeaniesIntroSequence> self(this);
    if (Entity* e = own_scene->create_entity())
        if (auto* wake = own_scene->AddComponent<Transition>(e))
            wake->begin("WakeUpTransition_Out", [self] {
                BeaniesIntroSequence* intro = self.get();
                if (intro == nullptr) return;
                intro->wake_fading = true;
                intro->start_music();
            }, true, true, 0.0);
    play_sound("Intro_WakingUp", 0.0, 0.0);
    play_sound("Intro_WakingUp", 1.0, 0.5);
    // Three new cats, one of each gender code, in shuffled places.
    director::QuilDirector* campaign = director::QuilDirector::live(*director);
    cats::CatDatabase* database = campaign != nullptr ? campaign->cat_database : nullptr;
    // A cat that could not be created is left out, so the list may hold fewer than three, and
    // without a database it stays empty.
    for (int32_t gender = 0; gender < kCatCount && database != nullptr; ++gender)
        if (cats::CatData* cat = database->CreateCat(gender)) this->cats.push_back(cat);
    // An even shuffle from the back. With three cats, the last place swaps with one of places 0 to
    // 2, then the middle one with place 0 or 1. It relies on random_unit staying below 1,
    // otherwise j could equal i and point past the part being shuffled.
    for (size_t i = this->cats.size(); i > 1;) {
        const size_t j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i));
        --i;
        std::swap(this->cats[i], this->cats[j]);
    }
    Renderer* clip_renderer = dialogue != nullptr ? dialogue->renderer : nullptr;
    Entity* clip_entity = clip_renderer != nullptr ? clip_renderer->entity : nullptr;
    if (clip_entity == nullptr || clip_entity->being_destroyed) return;
    for (size_t i = 0; i < this->cats.size(); ++i) {
        cats::CatData* cat = this->cats[i];
        const std::string place = place_name(i);
        // A missing place is reported, but the loop carries on, so the lists below still get their
        // entry for this cat.
        if (clip_renderer->find_child(place) == nullptr)
            Logger::warning(dialogue->script_path() + ": the clip has no place \"" + place + "\" for a cat: it is not shown",
                            "BeaniesIntroSequence");
        Animator* animator = own_scene->AddComponent<Animator>(clip_entity);
        if (animator != nullptr) {
            animator->set_target(clip_renderer->get_movieclip(), place);
            // When the named state table cannot be used, the three states this class sets are
            // mapped to their animations by hand.
            if (!animator->use_state_table(kStateTable) && animator->state_table) {
                animator->state_table->set_state_animation(kIdle, "idle");
                animator->state_table->set_state_animation(kHovered, "hovered");
                animator->state_table->set_state_animation(kEmpty, "empty");
            }
            animator->set_state(kIdle, "_DEFAULT");
            // Starts each idle loop at a random frame so that the cats do not move in step: with
            // 40 frames and a draw of 0.5 it is frame 20. The draw comes from the visual
            // generator, which leaves the sequence used for the shuffle untouched.
            if (swf::MovieClip* ani = animator->get_ani_clip(); ani != nullptr && ani->playing())
                ani->gotoAndPlay(static_cast<int32_t>(std::floor(random_unit(thread_visual_random) * ani->frameCount())));
        }
        // Stored even when null, and so are the cat parts below, because the index has to match
        // the cat's place. Users of both lists test the entry first.
        animators.push_back(animator);
        auto* parts = own_scene->AddComponent<cats::CatParts>(clip_entity, cat, place, false);
        if (parts != nullptr) parts->size_scale = cat->GetSizeScale(false);
        cat_parts.push_back(parts);
        if (auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(clip_renderer->find_child(place)))
            if (auto* name = dynamic_cast<swf::TextBoxLayout*>(holder->findChild("name"))) name->set_text(cat->GetDisplayName(), true, true);
    }
}

// Compares pointers, not contents, so two cats that look alike remain distinct.
bool BeaniesIntroSequence::chosen(const cats::CatData* cat) const {
    for (const cats::CatData* c : chosen_cats)
        if (c == cat) return true;
    return false;
}

// An index out of range, such as the -1 that stands for no hovered cat, and a place without parts
// are both passed over in silence.
void BeaniesIntroSequence::say(int32_t index, const std::string& voice, bool force) {
    if (index < 0 || static_cast<size_t>(index) >= cat_parts.size()) return;
    if (cats::CatParts* parts = cat_parts[static_cast<size_t>(index)]) parts->play_voice(voice, force, 1.0, 1.0);
}

void BeaniesIntroSequence::play_sound(const std::string& event, double volume, double delay) {
    if (auto* source = GetOrAddComponent<AudioSource>()) source->play_sound_event(event, volume, 1.0, delay, false);
}

void BeaniesIntroSequence::start_music() {
    auto* music = FindOrCreateSharedComponent<music::QuilsicController>();
    if (music == nullptr) return;
    music->layer = 0;
    music->PlayMusic("lab", 999999.0, false);
}

// Each frame first puts the cats back to idle, then handles an open choice, then the rejection,
// and last the end of the script. A step further down can therefore react in the same frame to
// what a pick has changed.
void BeaniesIntroSequence::update() {
    if (director == nullptr) return;
    // Hovering has to be asserted again every frame, as this clears it. A cat set to kEmpty is
    // exempt: it has been chosen or rejected, and must not return to idle.
    for (Animator* a : animators)
        if (a != nullptr && a->requested.state != kEmpty) a->set_state(kIdle);
    // The conditional yields a string of its own, not a reference into the dialogue, so it keeps
    // its value when a pick below moves the script on.
    const std::string& awaited = dialogue != nullptr ? dialogue->awaited_event : std::string();
    // The count is tested along with the event, because the second pick completes its wait through
    // an animation callback. Until that arrives the script still awaits "choose_cat2", but with
    // two cats chosen no third one can be taken.
    const bool choosing = (awaited == "choose_cat1" && chosen_cats.empty()) || (awaited == "choose_cat2" && chosen_cats.size() == 1);
    if (!choosing) {
        hovered_index = -1;
        if (app::VirtualNavGrid* grid = find_nav_grid(*this)) grid->destroy_entity();
    } else {
        Camera* camera = static_cast<Camera*>(owning_scene()->first_of_type(Camera::kTypeId));
        // Without a camera the pointer is put far outside every hit area, so nothing is hovered.
        const Vec2D pointer = camera != nullptr ? camera->mouse_position() : Vec2D{-1e9, -1e9};
        Renderer* clip_renderer = dialogue->renderer;
        app::VirtualNavGrid* grid = find_nav_grid(*this);
        if (grid == nullptr) grid = owning_scene()->AddComponent<app::VirtualNavGrid>(owning_scene()->create_entity());
        // The points are rebuilt each frame, which drops the place of a cat that has just been
        // chosen.
        if (grid != nullptr) grid->points.clear();
        int32_t hovered = -1;
        for (size_t j = 0; j < cats.size(); ++j) {
            if (chosen(cats[j])) continue;
            const std::string bounds_name = "bounds" + std::to_string(j);
            // A clip without the place's hit area offers no way to pick its cat.
            if (clip_renderer == nullptr || clip_renderer->find_child(bounds_name) == nullptr) continue;
            const AABB b = clip_renderer->get_world_bounds_of_child(bounds_name);
            if (grid != nullptr) {
                Vec2D centre{(b.min_x + b.max_x) / 2.0, (b.min_y + b.max_y) / 2.0};
                // Shifts just the navigation point of the place with index 1. The hit test below
                // still uses the unshifted bounds.
                if (j == 1) centre.y -= 100.0;
                grid->add_point(centre);
            }
            // The edges count as inside, and where two areas overlap the later place wins.
            if (pointer.x >= b.min_x && pointer.x <= b.max_x && pointer.y >= b.min_y && pointer.y <= b.max_y)
                hovered = static_cast<int32_t>(j);
        }
        if (grid != nullptr)
            for (size_t k = 0; k < grid->points.size(); ++k) {
                // Links the points in a row by their index in the grid, not by the cat's, so a
                // chosen cat leaves no gap. Three points get left neighbours -1, 0, 1 and right
                // neighbours 1, 2, -1, where -1 means there is none.
                grid->points[k].left = k == 0 ? -1 : static_cast<int32_t>(k) - 1;
                grid->points[k].right = k + 1 < grid->points.size() ? static_cast<int32_t>(k) + 1 : -1;
            }
        if (hovered != -1) {
            if (Animator* a = animators[static_cast<size_t>(hovered)]) a->set_state(kHovered);
            request_cursor("btn_over", 1);
            // The voice plays as the pointer comes onto a cat, not on each frame it stays there.
            // This needs last frame's index, which is why hovered_index is updated after it.
            if (hovered != hovered_index) say(hovered, "Normal", false);
            auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
            if (controls != nullptr && controls->select.just_pressed()) pick(hovered);
        }
        hovered_index = hovered;
    }
    // The script may go on awaiting the rejection for many frames while the animation plays;
    // rejection_done keeps it from being started again. An empty list of cats has nobody to
    // reject.
    if (dialogue != nullptr && dialogue->awaited_event == "reject_cat" && !rejection_done && !cats.empty()) {
        const PooledHandle<BeaniesIntroSequence> self(this);
        for (size_t j = 0; j < cats.size(); ++j) {
            if (chosen(cats[j])) continue;
            rejection_done = true;
            // The dialogue is told which cat is meant before its wait is completed.
            dialogue->current_cat = cats[j];
            say(static_cast<int32_t>(j), "Hit", true);
            if (Animator* a = animators[j]) {
                // The script is held until the animation calls back, and the last voice is played
                // then. The index is captured by value, since the loop is long over at that point.
                a->play("rejected", [self, j] {
                    BeaniesIntroSequence* intro = self.get();
                    if (intro == nullptr) return;
                    if (intro->dialogue != nullptr) intro->dialogue->TryCompleteWait("reject_cat");
                    intro->say(static_cast<int32_t>(j), "Death", false);
                });
                a->set_state(kEmpty);
            } else if (dialogue != nullptr) {
                // Without an animator no callback would come, so the wait is completed at once and
                // the script is not left hanging.
                dialogue->TryCompleteWait("reject_cat");
            }
        }
    }
    // No current sequence means that the script has run out. While another screen transition is
    // busy, the test below puts the closing off to a later frame.
    if (dialogue == nullptr || dialogue->current_sequence != nullptr || closing) return;
    if (screen_transition_busy(*director)) return;
    close_to_tutorial();
}

// Records the choice and lets the script continue: at once for the first cat, and after the
// "chosen" animation for the second. Expects a cat not chosen yet, which update ensures by
// skipping chosen ones in its hit test.
void BeaniesIntroSequence::pick(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= cats.size() || dialogue == nullptr) return;
    const size_t h = static_cast<size_t>(index);
    chosen_cats.push_back(cats[h]);
    Animator* a = animators[h];
    if (chosen_cats.size() == 1) {
        dialogue->TryCompleteWait("choose_cat1");
        if (a != nullptr) a->play("chosen");
    } else {
        const PooledHandle<BeaniesIntroSequence> self(this);
        auto second_picked = [self] {
            if (BeaniesIntroSequence* intro = self.get(); intro != nullptr && intro->dialogue != nullptr)
                intro->dialogue->TryCompleteWait("choose_cat2");
        };
        if (a == nullptr || !a->play("chosen", second_picked)) {
            // A refused animation has run its callback already.
            if (a == nullptr) second_picked();
        }
    }
    say(index, "Happy", false);
    play_sound("Intro_CatSelected", 1.0, 0.0);
    // With two of three taken, the cat left over becomes the dialogue's current one, ready for the
    // lines about it.
    if (chosen_cats.size() == 2)
        for (cats::CatData* cat : cats)
            if (!chosen(cat)) dialogue->current_cat = cat;
    // Requested after the "chosen" animation, and it marks the cat as taken for the idle reset in
    // update.
    if (a != nullptr) a->set_state(kEmpty);
}

// Collects the ids now and captures them by value, so the tutorial can start even if the intro has
// been destroyed by the time the transition calls back.
void BeaniesIntroSequence::close_to_tutorial() {
    std::vector<int64_t> ids;
    for (const cats::CatData* cat : chosen_cats) ids.push_back(cat->id);
    const PooledHandle<BeaniesIntroSequence> self(this);
    Director& d = *director;
    // Keeps the answer of the request: as long as it is false, update comes back here on later
    // frames and tries again.
    closing = begin_screen_transition(d, "IntroToTutorialTransition", [self, ids, &d] {
        if (BeaniesIntroSequence* intro = self.get())
            if (Scene* own = intro->owning_scene()) own->destroy_requested = true;
        if (director::QuilDirector* campaign = director::QuilDirector::live(d)) campaign->StartTutorialAdventure(ids);
    }, 0.0);
}

// Drives the waking-up effects and touches neither the cats nor the dialogue.
void BeaniesIntroSequence::unlocked_update() {
    // The fade loses two thirds per second of scaled time, so going from 1 to 0 takes 1.5 seconds.
    if (wake_fading) wake_fade -= scaled_dt() * 2.0 / 3.0;
    const bool on = wake_fade > 0.0;
    if (blur_effect != nullptr) blur_effect->enabled = on;
    if (overexpose_effect != nullptr) overexpose_effect->enabled = on;
    // The effects have just been switched off, so the last values may stay in their materials.
    if (!on) return;
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // The radius grows with the picture, which keeps the blur looking equally strong at any size:
    // at full fade it is 60 for a width of 1280 and 90 for 1920.
    const double width = shell != nullptr ? shell->render_width() : 1280.0;
    const float radius = static_cast<float>(wake_blur_radius(wake_fade, width));
    if (blur_effect != nullptr)
        for (PostProcessEffect::Pass& pass : blur_effect->passes)
            if (pass.material != nullptr) pass.material->set_float("radius", radius);
    const std::array<double, 3> exposure = wake_exposure(wake_fade);
    if (overexpose_effect != nullptr)
        for (PostProcessEffect::Pass& pass : overexpose_effect->passes)
            if (pass.material != nullptr) {
                const float values[3] = {static_cast<float>(exposure[0]), static_cast<float>(exposure[1]),
                                         static_cast<float>(exposure[2])};
                pass.material->set_uniform_bytes("exposure", values, sizeof values);
            }
}

}  // namespace brennic::menus
