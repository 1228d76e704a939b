// A director with a shared scene, fake devices and events injected as the application would
// dispatch them; fixed steps and frames run the real phases. Queries made outside a step read
// the fixed loop, as game code outside the phases does; `in_unlocked_loop` reads the other.
#pragma once
#include <functional>

#include "common/FakeInputDevices.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/InputCore.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "util/core/AppServices.h"
#include "util/diagnostics/Logger.h"

namespace brennic::input_test {

inline PlatformEvent key(int32_t scancode, bool down) {
    PlatformEvent e;
    e.type = down ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
    e.scancode = scancode;
    return e;
}
inline PlatformEvent mouse_button(int32_t button, bool down) {
    PlatformEvent e;
    e.type = down ? PlatformEventType::MouseButtonDown : PlatformEventType::MouseButtonUp;
    e.button = button;
    return e;
}
inline PlatformEvent motion(int32_t dx, int32_t dy) {
    PlatformEvent e;
    e.type = PlatformEventType::MouseMotion;
    e.data1 = dx;
    e.data2 = dy;
    return e;
}
inline PlatformEvent wheel(float x, float y, bool flipped = false) {
    PlatformEvent e;
    e.type = PlatformEventType::MouseWheel;
    e.x = x;
    e.y = y;
    e.flipped = flipped;
    return e;
}
inline PlatformEvent pad_button(int32_t device, int32_t button, bool down) {
    PlatformEvent e;
    e.type = down ? PlatformEventType::GamepadButtonDown : PlatformEventType::GamepadButtonUp;
    e.device = device;
    e.button = button;
    return e;
}
inline PlatformEvent pad_axis(int32_t device, int32_t axis, int32_t value) {
    PlatformEvent e;
    e.type = PlatformEventType::GamepadAxis;
    e.device = device;
    e.axis = axis;
    e.axis_value = value;
    return e;
}
inline PlatformEvent pad_device(PlatformEventType type, int32_t device) {
    PlatformEvent e;
    e.type = type;
    e.device = device;
    return e;
}

struct InputWorld {
    InputWorld() {
        InputCore::reset_program_state();
        shared = director.shared_scene;
    }
    ~InputWorld() { director.destroy_all(); }

    template <class T> T* add() { return shared->AddComponent<T>(shared->create_entity()); }

    void send(PlatformEvent e) { director.DispatchEvent(events::OnSystemEvent, e); }
    void fixed() { director.update(); }
    void frame(double seconds = 1.0 / 60.0) { director.unlocked_update(seconds); }
    // A fixed step and a frame, as the main loop runs them at 60 Hz.
    void tick() {
        fixed();
        frame();
    }

    FakeInputDevices devices;
    Director director;
    Scene* shared = nullptr;
};

// Reads queries as the unlocked loop (a frame's phases or the render pass) would.
inline void in_unlocked_loop(const std::function<void()>& body) {
    current_pass = 2;
    body();
    current_pass = 0;
}

// Reads queries as the components of a scene that blocks input would.
inline void in_scene(Scene* s, const std::function<void()>& body) {
    Scene* before = current_scene;
    current_scene = s;
    body();
    current_scene = before;
}

}  // namespace brennic::input_test
