// Input devices without SDL: focus, window size and mouse are plain fields, the cursor's
// visibility and every warp are recorded, and gamepads are a list the test edits. Installs
// itself for its lifetime.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/InputDevices.h"

namespace brennic {

class FakeInputDevices : public InputDevices {
public:
    struct Pad {
        int32_t device = 0;
        std::string name;
        GamepadKind kind = GamepadKind::Standard;
        bool is_gamepad = true;
    };

    FakeInputDevices() { set_input_devices(this); }
    ~FakeInputDevices() override { set_input_devices(nullptr); }
    FakeInputDevices(const FakeInputDevices&) = delete;
    FakeInputDevices& operator=(const FakeInputDevices&) = delete;

    bool has_input_focus(WindowHandle) override { return focus; }
    void window_pixel_size(WindowHandle, int& w, int& h) override {
        note_window_query();
        w = width;
        h = height;
    }
    void window_position(WindowHandle, int& x, int& y) override {
        note_window_query();
        x = window_x;
        y = window_y;
    }
    void mouse_position(float& x, float& y) override {
        x = mouse_x;
        y = mouse_y;
    }
    // Like the system: the mouse is where it was put.
    void warp_mouse(WindowHandle, float x, float y) override {
        warps.emplace_back(x, y);
        mouse_x = x;
        mouse_y = y;
    }
    void set_cursor_visible(bool visible) override { cursor_visible = visible ? 1 : 0; }
    void pump_events() override { ++pumps; }
    void update_gamepads() override {}

    std::vector<int32_t> connected_joysticks() override {
        std::vector<int32_t> out;
        for (const Pad& p : pads)
            out.push_back(p.device);
        return out;
    }
    GamepadHandle open_gamepad(int32_t device) override {
        for (const Pad& p : pads) {
            if (p.device != device)
                continue;
            if (!p.is_gamepad)
                return nullptr;
            ++open_count[device];
            return handle_of(device);
        }
        return nullptr;
    }
    void close_gamepad(GamepadHandle pad) override { --open_count[device_of(pad)]; }
    std::string gamepad_name(GamepadHandle pad) override {
        const Pad* p = find(device_of(pad));
        return p ? p->name : "";
    }
    GamepadKind gamepad_kind(GamepadHandle pad) override {
        const Pad* p = find(device_of(pad));
        return p ? p->kind : GamepadKind::Unknown;
    }

    // As SDL does for one pad: the same handle however often it is opened.
    static GamepadHandle handle_of(int32_t device) {
        return reinterpret_cast<GamepadHandle>(static_cast<intptr_t>(device) * 16);
    }
    static int32_t device_of(GamepadHandle pad) {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(pad) / 16);
    }
    const Pad* find(int32_t device) const {
        for (const Pad& p : pads)
            if (p.device == device)
                return &p;
        return nullptr;
    }

    // Window queries belong on the thread that owns the window.
    void note_window_query() {
        if (std::this_thread::get_id() != main_thread)
            window_queries_off_main_thread.fetch_add(1);
    }

    bool focus = true;
    int width = 1280;
    int height = 720;
    int window_x = 0;
    int window_y = 0;
    std::thread::id main_thread = std::this_thread::get_id();
    std::atomic<int> window_queries_off_main_thread{0};
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
    std::vector<std::pair<float, float>> warps;
    int cursor_visible = -1;  // -1: never set
    int pumps = 0;
    std::vector<Pad> pads;
    std::map<int32_t, int> open_count;
};

}  // namespace brennic
