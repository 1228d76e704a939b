/*
 * Steps one flickering vignette strength per frame and feeds it to two materials:
 * noise_and_vignette, drawn by the film look's own camera, and vignette_only, drawn under a
 * camera's interface or inside a clip. A vignette user that comes first calls update_for_vignette,
 * which runs prerender early and raises updated_this_frame; the component's own prerender then
 * lowers the flag without stepping the flicker again. This relies on vignette users running ahead
 * of that prerender within a frame. Links between components and cameras are pooled handles,
 * tested on use, since either side may go first.
 */
#include "game/view/effects/FilmLook.h"

#include <GL/glew.h>

#include <cmath>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/ComponentSystem/Director.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "rendering/Texture.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic::effects {

namespace {

constexpr double kScenePriority = 9999990.0;
// The two units must differ, because both textures are bound for the same material at once.
constexpr int32_t kNoiseUnit = 6;
constexpr int32_t kDustUnit = 7;
// The vignette is multiplied into the picture under it.
constexpr uint8_t kMultiplyBlend = 3;

// Without a director or settings the answer is "normal", which means full grain and an unscaled
// flicker.
std::string setting(const Component& c, const char* key) {
    Settings* settings = c.director != nullptr ? c.director->context.settings : nullptr;
    return settings != nullptr ? settings->get_string(key, "normal", true) : std::string("normal");
}

// True while the film look's camera is switched on.
std::function<bool()> while_on(PooledHandle<Camera> camera) {
    // The handle is captured by value, so the condition may outlive the camera and then simply
    // reads as off.
    return [camera] {
        const Camera* c = camera.get();
        return c != nullptr && c->enabled;
    };
}

Texture2D* linear_texture(Shell& shell, const std::string& path) {
    Texture2D* t = shell.texture(path);
    t->bind_for_editing();
    t->set_filter(true);
    return t;
}

}  // namespace

// Defined here and not in the header, where PostProcessEffect is only forward declared: the
// unique_ptr member needs the complete type to delete it.
TopLevelPostProcessEffects::TopLevelPostProcessEffects() = default;
TopLevelPostProcessEffects::~TopLevelPostProcessEffects() = default;

TopLevelPostProcessEffects* TopLevelPostProcessEffects::find(Director* director) {
    if (director == nullptr)
        return nullptr;
    for (Scene* s : director->scenes) {
        if (s->destroy_requested)
            continue;
        // Asking by this class's own type id is what makes the static_cast below valid.
        ComponentTypeList* list = s->type_list(kTypeId);
        if (list == nullptr)
            continue;
        for (Component* c : *list)
            if (c->is_live())
                return static_cast<TopLevelPostProcessEffects*>(c);
    }
    return nullptr;
}

void TopLevelPostProcessEffects::init() {
    Scene* own = owning_scene();
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // Leaving here keeps both materials null, and the rest copes with that: prerender returns at
    // once, filter_on is false and UnderUIVignette::attach finds nothing to take.
    if (own == nullptr || shell == nullptr) {
        Logger::warning("TopLevelPostProcessEffects: no scene or application to draw in; the film look is off");
        return;
    }
    own->AddComponent<RenderCore>(own->create_entity(), 1);
    camera = PooledHandle<Camera>(own->AddComponent<Camera>(own->create_entity()));
    own->priority = kScenePriority;

    noise_and_vignette = shell->material("noise_and_vignette", "noise_and_vignette.shader");
    vignette_only = shell->material("vignette_only", "vignette_only.shader");
    Texture2D* noise = linear_texture(*shell, "color_noise_large.png");
    Texture2D* dust = linear_texture(*shell, "filmdust.png");
    noise_and_vignette->set_texture("noise", noise, kNoiseUnit);
    noise_and_vignette->set_texture("dust", dust, kDustUnit);
    // These values stay in force when the setting names no row of kGrain, since
    // apply_grain_setting then writes nothing.
    for (const char* toggle : {"hair_toggle", "dust_toggle", "noise_toggle"})
        noise_and_vignette->set_float(toggle, 1.0f);

    if (Camera* c = camera.get())
        c->add_post_process(noise_and_vignette, 0);

    // The commands go to the first console found and the loop stops there; a console created after
    // this init does not get them.
    for (Scene* s : director->scenes) {
        auto* console = static_cast<DebugConsole*>(s->first_of_type(DebugConsole::kTypeId));
        if (console == nullptr)
            continue;
        const PooledHandle<TopLevelPostProcessEffects> self(this);
        for (const char* name : {"nofilter", "toggle_filter"})
            console->register_command(this, name, 0, [self](std::vector<std::string>) {
                if (TopLevelPostProcessEffects* top = self.get())
                    top->toggle_filter();
            });
        break;
    }

    // This effect is not hung on a camera: the callback made in set_vignette_layer runs it by
    // hand.
    vignette_effect = std::make_unique<PostProcessEffect>();
    vignette_effect->passes.push_back({vignette_only, 1});
    vignette_effect->needs_source = false;
    vignette_effect->blend_mode = kMultiplyBlend;
    vignette_effect->condition = while_on(camera);

    // Clips of every scene reach the one film look; a later one takes the name over.
    const PooledHandle<TopLevelPostProcessEffects> self(this);
    swf::ScriptBindings::global().bind_function("SetVignetteLayer", [self](swf::MovieClip* clip) {
        if (TopLevelPostProcessEffects* top = self.get())
            top->set_vignette_layer(clip);
    });
}

bool TopLevelPostProcessEffects::filter_on() const {
    const Camera* c = camera.get();
    return c != nullptr && c->enabled;
}

void TopLevelPostProcessEffects::toggle_filter() {
    if (Camera* c = camera.get()) {
        if (c->enabled)
            c->disable();
        else
            c->enable();
    }
}

void TopLevelPostProcessEffects::set_vignette_layer(swf::MovieClip* clip) {
    if (clip == nullptr)
        return;
    // Clearing first means that a second call for the same clip replaces the callback instead of
    // drawing the vignette twice.
    clip->removeAllChildren();
    auto* hook = new swf::CallbackOnRender();
    const PooledHandle<TopLevelPostProcessEffects> self(this);
    hook->callback = [self] {
        TopLevelPostProcessEffects* top = self.get();
        if (top == nullptr || !top->vignette_effect)
            return;
        // The strength has to be this frame's before the draw, and the film look's own prerender
        // may not have run yet.
        top->update_for_vignette();
        // Put back afterwards so that the clip drawing that follows continues with the material it
        // had.
        Material* before = current_material;
        top->vignette_effect->process();
        set_current_material(before);
    };
    clip->addChildInFreeSlot(hook, true);
}

void TopLevelPostProcessEffects::update_for_vignette() {
    if (updated_this_frame)
        return;
    // The flag goes up only after this call. Raised before it, prerender would take its short
    // branch and the strength would not move.
    prerender();
    updated_this_frame = 1;
}

void TopLevelPostProcessEffects::apply_grain_setting() {
    struct Grain {
        const char* name;
        float hair, dust, noise;
    };
    static constexpr Grain kGrain[] = {
        {"normal", 1, 1, 1}, {"medium", 0, 1, 1}, {"low", 0, 0, 1}, {"none", 0, 0, 0}};
    const std::string value = setting(*this, "noise_and_grain");
    for (const Grain& g : kGrain) {
        if (value != g.name)
            continue;
        noise_and_vignette->set_float("hair_toggle", g.hair);
        noise_and_vignette->set_float("dust_toggle", g.dust);
        noise_and_vignette->set_float("noise_toggle", g.noise);
    }
}

void TopLevelPostProcessEffects::prerender() {
    if (noise_and_vignette == nullptr || vignette_only == nullptr)
        return;
    const std::string flicker_setting = setting(*this, "vignette_flicker");
    apply_grain_setting();
    // An early update has already stepped the clock and the flicker and set the timer. Only the
    // film pass changes here: it gets a fixed 1.0, while vignette_only keeps the flickering
    // strength.
    if (updated_this_frame) {
        noise_and_vignette->set_float("vignette_strength_relative", 1.0f);
        updated_this_frame = 0;
        return;
    }
    // The film runs at the speed of the screen, not of the game: slow motion leaves it alone.
    const double frame_scale = director != nullptr ? director->context.frame_time_scale : 1.0;
    // A frame scale of 0.5 gives s = 2, so a dt of 1/120 becomes a step of 1/60 at entity scale 1.
    // Zero or less falls back to 1 and avoids the division.
    const double s = frame_scale > 0.0 ? 1.0 / frame_scale : 1.0;
    time_scale = s;
    const double e = entity != nullptr ? entity->time_scale : 1.0;
    const double dt = director != nullptr ? director->dt : 1.0 / 60.0;
    const double step = s * e * dt;

    frames += 1.0f;
    elapsed += static_cast<float>(step);
    // At a step of 1/60 the countdown loses 0.5 a frame: 0 goes to -0.5, draws a target and
    // becomes 0.5, then 0, then -0.5 again, so a target comes every second frame. Adding 1 instead
    // of resetting carries the remainder over.
    countdown -= static_cast<float>(step * kTargetsPerSecond);
    if (countdown < 0.0f) {
        // Rolled even when the setting is "none", which then discards it for a steady 0.125; "low"
        // turns a roll of 0.5 into 0.15.
        double target = random_luck_roll(-2.0, thread_visual_random);
        if (flicker_setting == "low")
            target *= 0.3;
        else if (flicker_setting == "none")
            target = 0.125;
        target_strength = static_cast<float>(target);
        countdown += 1.0f;
    }
    // The share of the old distance that remains. A step of 1/60 keeps 2^-0.25, about 0.84, and
    // four of them keep one half, the same as a single step of 1/15, so the frame rate does not
    // change the pace.
    const double c = std::pow(2.0, step * -kFollowRate);
    strength = static_cast<float>(strength * c + target_strength * (1.0 - c));
    noise_and_vignette->set_vec2f("timer", elapsed, frames);
    noise_and_vignette->set_float("vignette_strength_relative", strength);
    vignette_only->set_float("vignette_strength_relative", strength);
}

void UnderUIVignette::init(Camera* on_camera, int32_t layer) {
    camera_ = PooledHandle<Camera>(on_camera);
    layer_ = layer;
    attach();
}

bool UnderUIVignette::attach() {
    Camera* on_camera = camera_.get();
    TopLevelPostProcessEffects* found = TopLevelPostProcessEffects::find(director);
    // A film look whose init gave up has no vignette_only and counts as absent, so the caller can
    // try again later.
    if (found == nullptr || found->vignette_only == nullptr || on_camera == nullptr) return false;
    top = PooledHandle<TopLevelPostProcessEffects>(found);
    PostProcessEffect* effect = on_camera->add_post_process(found->vignette_only, layer_);
    effect->needs_source = false;
    effect->blend_mode = kMultiplyBlend;
    // Follows the film look's camera, not the one the pass hangs on, so toggle_filter reaches this
    // vignette too.
    effect->condition = while_on(found->camera);
    attached_ = true;
    return true;
}

void UnderUIVignette::prerender() {
    // The order of the tests matters: attach is retried each frame until it succeeds, and is not
    // called after that, so the pass is added once. warned_ limits the message to one.
    if (!attached_ && !attach() && !warned_) {
        warned_ = true;
        Logger::warning("UnderUIVignette: no film look to take the vignette from; no vignette is drawn");
    }
    // Several vignettes may call this in one frame; the flag lets only the first step the flicker.
    if (TopLevelPostProcessEffects* t = top.get())
        t->update_for_vignette();
}

}  // namespace brennic::effects
