// A director with a menu scene, one screen-space camera whose mouse position the test sets, the
// engine's menu controls fed by injected input events, and sound events recorded by name.
// Menus come from SWF files built here with the SWF writer, or from the demo's own art.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/LoaderHooks.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineShape.h"
#include "common/FakeInputDevices.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/InputCore.h"
#include "engine/CoreComponents/MenuControls.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "engine/input/InputWorld.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

namespace brennic::widget_test {

using namespace swftest;
using input_test::key;
using input_test::motion;
using input_test::mouse_button;
using input_test::pad_button;

// Scancodes and buttons of the menu controls' defaults.
inline constexpr int32_t kRight = 79, kLeft = 80, kDown = 81, kUp = 82, kSpace = 44;
inline constexpr int32_t kPadSouth = 0, kPadRight = 14, kPadDown = 12;

using disptest::placed;

// Shape 1: a 100 x 100 pixel square from the origin.
// Sprite 5: a button, one frame per state label, its hit area a "bounds" child.
// Sprite 6: a clip of three frames without labels. Sprite 7: a toggle with off_* and on_* labels.
// Sprite 10, the menu: buttons btn_a, btn_b, btn_c in a row 200 pixels apart, the highlight
// marker _Hbtn_a 10 pixels above btn_a and tinted, the plain clip 300 pixels down, the toggle
// "music", and the selector arrows difficulty_left and difficulty_right.
inline std::vector<uint8_t> menu_tags() {
    std::vector<uint8_t> tags = disptest::square(1, 2000);
    auto add = [&](const std::vector<uint8_t>& t) { tags.insert(tags.end(), t.begin(), t.end()); };
    std::vector<std::vector<uint8_t>> button_frames;
    for (const char* label : {"up", "over", "down", "selected", "disabled", "enable"}) {
        std::vector<uint8_t> f = frame_label(label);
        if (button_frames.empty()) {
            const auto b = place2(disptest::place(1, 1, "bounds"));
            f.insert(f.begin(), b.begin(), b.end());
        }
        button_frames.push_back(f);
    }
    add(disptest::sprite(5, button_frames));
    add(disptest::sprite(6, {place2(disptest::place(1, 1, "bounds")), {}, {}}));
    std::vector<std::vector<uint8_t>> toggle_frames;
    for (const char* label : {"off_up", "off_over", "off_down", "off_disabled", "off_enable", "on_up", "on_over",
                              "on_down", "on_disabled", "on_enable"}) {
        std::vector<uint8_t> f = frame_label(label);
        if (toggle_frames.empty()) {
            const auto b = place2(disptest::place(1, 1, "bounds"));
            f.insert(f.begin(), b.begin(), b.end());
        }
        toggle_frames.push_back(f);
    }
    add(disptest::sprite(7, toggle_frames));
    Place2 marker = placed(4, 5, "_Hbtn_a", 0, -10);
    marker.has_color = true;
    marker.add[0] = 51;
    std::vector<uint8_t> menu;
    for (const Place2& p : {placed(1, 5, "btn_a", 0, 0), placed(2, 5, "btn_b", 200, 0), placed(3, 5, "btn_c", 400, 0),
                            marker, placed(5, 6, "plain", 0, 300), placed(6, 7, "music", 0, 600),
                            placed(7, 5, "difficulty_left", 200, 600), placed(8, 5, "difficulty_right", 400, 600)}) {
        const auto t = place2(p);
        menu.insert(menu.end(), t.begin(), t.end());
    }
    add(disptest::sprite(10, {menu}));
    return tags;
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demo's interface file as the art kit made it.
inline std::unique_ptr<swf::SWF> load_demo_ui() {
    disptest::setup();
    auto bytes = read_bytes(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "swfs" / "ui.swf");
    auto s = std::make_unique<swf::SWF>();
    s->options.data_faults_fatal = false;
    s->load_from_memory("swfs/ui.swf", std::move(bytes), false, 1.0);
    return s;
}

inline swf::DisplayObject* instantiate_symbol(swf::SWF& file, const std::string& name) {
    auto found = file.dictionary.symbol_classes.find(name);
    if (found == file.dictionary.symbol_classes.end())
        return nullptr;
    return file.dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate();
}

// Shapes show as display objects with the shape's bounds: hit areas need nothing more, and the
// tessellated kind needs a GL context.
inline void shapes_with_bounds() {
    disptest::setup();
    swf::loader_hooks().make_sprite = [](swf::DefineShape& shape) -> swf::DisplayObject* {
        auto* o = new swf::DisplayObject();
        o->bounds = shape.bounds;
        return o;
    };
}

struct WidgetWorld {
    WidgetWorld() {
        shapes_with_bounds();
        InputCore::reset_program_state();
        shared = director.shared_scene;
        scene = director.CreateScene("Menu");
        // Renderers take the camera's scale: the world is the art's pixels, y downwards, as in
        // screen space. Nothing is drawn, so no GL context is needed.
        core = scene->AddComponent<RenderCore>(scene->create_entity(), 1);
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        camera = scene->AddComponent<Camera>(scene->create_entity());
        camera->render_mode = 1;
        WidgetHooks& h = widget_hooks();
        h.find_cameras_for_layer = [this](Component*, int32_t) { return cameras; };
        h.mouse_position = [this](Component*) { return mouse; };
        h.zoom = [this](Component*) { return zoom; };
        h.y_sign = [this](Component*) { return y_sign; };
        h.play_sound_event = [this](Component*, const std::string& e) { sounds.push_back(e); };
        cameras = {camera};
    }
    ~WidgetWorld() { director.destroy_all(); }

    // A renderer on a new entity of the menu scene showing a new instance of the sprite.
    Renderer* show(swf::DisplayObject* object) {
        Renderer* r = scene->AddComponent<Renderer>(scene->create_entity());
        r->set_display_object(object);
        return r;
    }
    Renderer* show_menu() {
        if (!file)
            file = disptest::load_file(menu_tags());
        return show(disptest::instantiate(*file, 10));
    }
    Button* button_on(Renderer* r, const std::string& name, std::function<void()> click = {}) {
        Button* b = scene->AddComponent<Button>(scene->create_entity());
        b->init_with_clip(r->find_child(name), std::move(click), u"", r);
        return b;
    }
    ButtonManager* manager() { return static_cast<ButtonManager*>(scene->first_of_type(ButtonManager::kTypeId)); }
    MenuControls* controls() { return static_cast<MenuControls*>(shared->first_of_type(MenuControls::kTypeId)); }

    void send(PlatformEvent e) { director.DispatchEvent(events::OnSystemEvent, e); }
    // The mouse goes to a world point (a motion event tells the controls it moved).
    void move_mouse(double x, double y) {
        mouse = {x, y};
        send(motion(1, 1));
    }
    void press(PlatformEvent down) { send(down); }
    // One fixed step, one frame and its render pass.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            director.update();
            director.unlocked_update(1.0 / 60.0);
            director.render(1.0 / 60.0, 1.0);
        }
    }
    // Presses and releases a key or button over two steps.
    void tap(PlatformEvent down, PlatformEvent up) {
        send(down);
        step();
        send(up);
        step();
    }

    FakeInputDevices devices;
    Director director;
    Scene* shared = nullptr;
    Scene* scene = nullptr;
    RenderCore* core = nullptr;
    Camera* camera = nullptr;
    std::vector<Component*> cameras;
    Vec2D mouse{-1000, -1000};
    double zoom = 1.0;
    int32_t y_sign = 1;
    std::vector<std::string> sounds;
    std::unique_ptr<swf::SWF> file;
};

} // namespace brennic::widget_test
