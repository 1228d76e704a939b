// What the interface widgets use of cameras, of the renderer's placement in the world, of text
// boxes and of sound. Cameras and sound belong to other parts of the engine: they fill the hooks
// below when they exist, and tests fill them with fakes, so the widgets run headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "util/geometry/Vec.h"

namespace brennic {

namespace swf {
class DisplayObject;
}
class Component;
class Renderer;

struct WidgetHooks {
    // The cameras of `asker`'s scene whose layer mask holds `layer`, in scene order.
    std::function<std::vector<Component*>(Component* asker, int32_t layer)> find_cameras_for_layer;
    // The mouse in the camera's world coordinates.
    std::function<Vec2D(Component* camera)> mouse_position;
    std::function<double(Component* camera)> zoom;
    // +1 or -1: which way the camera's y axis points on screen.
    std::function<int32_t(Component* camera)> y_sign;
    // Plays a named sound event on the entity of `source` (volume 1, pitch 1, no delay, not forced).
    std::function<void(Component* source, const std::string& event)> play_sound_event;
    // A world point of the camera in virtual-screen pixels (the camera's view matrix).
    std::function<Vec2D(Component* camera, Vec2D world)> world_to_screen;
    std::function<double(Component* camera)> pixels_per_unit;
    // The scene's main camera, or null.
    std::function<Component*(Component* asker)> main_camera;
    // A new display object of a symbol found by class name across the loaded files, or null.
    std::function<swf::DisplayObject*(const std::string& symbol)> instantiate_symbol;
};

WidgetHooks& widget_hooks();

// Fills the hooks with the engine's own services: the scene's cameras, sound events through an
// audio source on the asking entity, and symbols of the application's loaded files.
void install_widget_services();

std::vector<Component*> find_cameras_for_layer(Component* asker, int32_t layer);
Vec2D camera_mouse_position(Component* camera);
double camera_zoom(Component* camera);
int32_t camera_y_sign(Component* camera);
// Without a camera (or a camera service) world and screen coincide.
Vec2D camera_world_to_screen(Component* camera, Vec2D world);
double camera_pixels_per_unit(Component* camera);
Component* main_camera(Component* asker);
void play_sound_event(Component* source, const std::string& event);
// Adds a renderer to the entity of `on` that shows the symbol (empty when the symbol is unknown).
Renderer* add_renderer_for_symbol(Component* on, const std::string& symbol);

// Writes a text into a display object when it is a text box; false when it is not.
bool set_display_text(swf::DisplayObject* object, const std::u16string& text, bool force, bool allow_markup);
bool set_display_text_from_key(swf::DisplayObject* object, const std::string& key, bool allow_markup);

} // namespace brennic
