// Base of the developer scenes with tool windows. It connects the immediate-mode interface to the
// engine: one interface context for the whole program, the window's events fed to it, one
// interface frame per fixed step in which the subclass builds its windows, the game's input
// locked while the interface wants the mouse or the keyboard, and the interface's output drawn
// inside the render pass.
#pragma once

#include <memory>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/CoreComponents/Renderer.h"
#include "platform/PlatformEvent.h"

namespace brennic {

class EventListener;

class IMGUISceneBase : public DeriveComponentWithBoilerplate<IMGUISceneBase, RendererBase, 42> {
public:
    // The interface's fixed virtual screen, whatever the window's size.
    static constexpr double kDisplayWidth = 1280.0;
    static constexpr double kDisplayHeight = 720.0;

    IMGUISceneBase();
    ~IMGUISceneBase() override;

    void update() override;
    // The renderer's drawing, from the render pass: records the drawing of the interface's last
    // frame in the frame's draw list.
    void draw_content() override;
    // The subclass's windows and widgets, inside the frame.
    virtual void build_gui() {}

    // Each subclass calls it once from its own init, after the render core it draws with exists
    // in its scene. It takes the renderer's place on the core; the first call of the program makes
    // the context and starts both back ends; every call keeps the interface from reading or
    // writing an ini file and from changing the mouse cursor.
    void init_imgui();
    void run_imgui_frame();
    void on_system_event(PlatformEvent& event);

    // The framebuffer scale the interface gets for a render target of this size.
    static double framebuffer_scale(int render_width, int render_height);
    // Whether the program's interface context exists yet.
    static bool context_exists();
    // The application shell of this component's director, or null (headless).
    Shell* shell() const;

    std::unique_ptr<EventListener> listener;
    bool wants_mouse = false;
    bool wants_keyboard = false;
    bool input_locked = false;
    bool run_frame_in_update = true;
};

}  // namespace brennic
