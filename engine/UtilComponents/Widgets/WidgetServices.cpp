// The widget hooks.
#include "engine/UtilComponents/Widgets/WidgetServices.h"

#include "engine/CoreComponents/RenderCore.h"

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "util/core/ProcessHooks.h"

namespace brennic {

// Gives widgets plain functions for cameras, sounds and symbols, which forward to a shared table
// of hooks. install_widget_services fills the table with calls into Camera and PlaySound but does
// not set instantiate_symbol. Until a hook is set, its wrapper gives a neutral answer, so widgets
// run without the services. The two text setters at the end bypass the table and work on the text
// box directly.
WidgetHooks& widget_hooks() {
    // Built at the first call, so callers do not depend on the order in which static objects are
    // constructed.
    static ProcessHook<WidgetHooks> hook("widget services");
    return hook.get();
}

std::vector<Component*> find_cameras_for_layer(Component* asker, int32_t layer) {
    const auto& h = widget_hooks();
    return h.find_cameras_for_layer ? h.find_cameras_for_layer(asker, layer) : std::vector<Component*>{};
}

Vec2D camera_mouse_position(Component* camera) {
    const auto& h = widget_hooks();
    return camera && h.mouse_position ? h.mouse_position(camera) : Vec2D{};
}

// The fallback of 1.0 leaves sizes multiplied or divided by the zoom unchanged.
double camera_zoom(Component* camera) {
    const auto& h = widget_hooks();
    return camera && h.zoom ? h.zoom(camera) : 1.0;
}

int32_t camera_y_sign(Component* camera) {
    const auto& h = widget_hooks();
    return camera && h.y_sign ? h.y_sign(camera) : 1;
}

// Without a camera or hook the world position comes back as it is.
Vec2D camera_world_to_screen(Component* camera, Vec2D world) {
    const auto& h = widget_hooks();
    return camera && h.world_to_screen ? h.world_to_screen(camera, world) : world;
}

double camera_pixels_per_unit(Component* camera) {
    const auto& h = widget_hooks();
    return camera && h.pixels_per_unit ? h.pixels_per_unit(camera) : 1.0;
}

// The asker is passed on unchecked; the installed hook handles null itself.
Component* main_camera(Component* asker) {
    const auto& h = widget_hooks();
    return h.main_camera ? h.main_camera(asker) : nullptr;
}

void play_sound_event(Component* source, const std::string& event) {
    const auto& h = widget_hooks();
    if (h.play_sound_event)
        h.play_sound_event(source, event);
}

Renderer* add_renderer_for_symbol(Component* on, const std::string& symbol) {
    // Where the scene draws, the renderer is set up for its render core (its layer and scale);
    // one made bare would never be drawn.
    Renderer* r = on->FindSceneComponent<RenderCore>() != nullptr ? on->AddComponent<Renderer>(std::string("none"))
                                                                   : on->AddComponent<Renderer>();
    if (r == nullptr)
        return nullptr;
    // The name is recorded even if no clip can be made. Without the hook, or when it returns null,
    // the caller still gets a renderer, but no display object is set here.
    r->clip_name = symbol;
    const auto& h = widget_hooks();
    if (h.instantiate_symbol)
        if (swf::DisplayObject* shown = h.instantiate_symbol(symbol))
            r->set_display_object(shown);
    return r;
}

namespace {

// Only cameras come back from the lookups below, but a caller may hand in any component.
Camera* as_camera(Component* c) { return c != nullptr && c->has_type(Camera::kTypeId) ? static_cast<Camera*>(c) : nullptr; }

} // namespace

// Overwrites the hooks it sets, so a replacement for one of them has to be put in afterwards.
// Calling it again installs the same behaviour.
void install_widget_services() {
    WidgetHooks& h = widget_hooks();
    h.find_cameras_for_layer = [](Component* asker, int32_t layer) {
        // The cast to const selects the overload that returns cameras; without it the wrapper
        // above, taking a plain pointer, would be the closer match.
        const std::vector<Camera*> found = find_cameras_for_layer(static_cast<const Component*>(asker), layer);
        // Vectors of different pointer types do not convert, so the pointers are copied one by
        // one.
        return std::vector<Component*>(found.begin(), found.end());
    };
    // The wrapper has ruled out null, but the component may be of another type; as_camera then
    // gives null and the wrapper's own fallback value is returned. The other camera hooks follow
    // the same pattern.
    h.mouse_position = [](Component* c) {
        const Camera* camera = as_camera(c);
        return camera != nullptr ? camera->mouse_position() : Vec2D{};
    };
    h.zoom = [](Component* c) {
        const Camera* camera = as_camera(c);
        return camera != nullptr ? camera->zoom() : 1.0;
    };
    h.y_sign = [](Component* c) {
        const Camera* camera = as_camera(c);
        return camera != nullptr ? camera->y_sign : 1;
    };
    h.world_to_screen = [](Component* c, Vec2D world) {
        const Camera* camera = as_camera(c);
        return camera != nullptr ? camera->world_to_screen(world) : world;
    };
    h.pixels_per_unit = [](Component* c) {
        const Camera* camera = as_camera(c);
        return camera != nullptr ? camera->pixels_per_unit : 1.0;
    };
    // The return type is spelled out because the two returns would otherwise deduce different
    // types.
    h.main_camera = [](Component* asker) -> Component* {
        if (asker == nullptr)
            return nullptr;
        // The entity's scene comes first; a component without an entity uses the scene it holds
        // itself.
        return Camera::find_main(asker->entity != nullptr ? asker->entity->scene : asker->scene);
    };
    h.play_sound_event = [](Component* source, const std::string& event) {
        // PlaySound takes a reference, so an event without a source is dropped here.
        if (source != nullptr)
            PlaySound(*source, event);
    };
}

// Returns whether the object was a text box. A null object gives false too, since dynamic_cast of
// null is null.
bool set_display_text(swf::DisplayObject* object, const std::u16string& text, bool force, bool allow_markup) {
    auto* box = dynamic_cast<swf::TextBoxLayout*>(object);
    if (box == nullptr)
        return false;
    box->set_text(text, force, allow_markup);
    return true;
}

bool set_display_text_from_key(swf::DisplayObject* object, const std::string& key, bool allow_markup) {
    auto* box = dynamic_cast<swf::TextBoxLayout*>(object);
    if (box == nullptr)
        return false;
    // Force is fixed to true here, while set_display_text leaves it to the caller.
    box->set_text_from_key(key, true, allow_markup);
    return true;
}

} // namespace brennic
