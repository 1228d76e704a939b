// The control panels' rebinding slots: clicking a slot makes it wait for the next key, mouse
// button, wheel turn, gamepad button or trigger, which becomes its binding. Taking a binding
// another control holds moves that control onto the old one (a swap); when the swap cannot be
// made everything is put back and the controls in the way show as conflicted. Two stick toggles
// choose which stick moves the pointer and which the camera.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/CoreComponents/ControlSet.h"
#include "game/view/pause/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class EventListener;
struct PlatformEvent;
}  // namespace brennic

namespace brennic::pause {

class PauseMenu;

// Keyboard slots take kinds 1, 4, 5 and above; gamepad slots kinds 2 and 3; empty ones (0) both.
bool binding_on_device(const Binding& b, bool gamepad);

class ControlRebindingButton : public DeriveComponentWithBoilerplate<ControlRebindingButton, Component, 629> {
public:
    static constexpr int32_t kEscape = 41;

    ControlRebindingButton();
    ~ControlRebindingButton() override;
    void start() override;
    void end() override;
    void update() override;
    void prerender() override;

    void StartRebinding();
    void OnSystemEvent(PlatformEvent& event);
    void TryBinding(Binding binding);
    bool AssignBinding(Binding binding, bool top_level);
    bool ClearBinding();
    bool MayShareWith(const ControlRebindingButton& other) const;
    // The slot's binding, appended (empty) when the control has too few for it.
    Binding& SlotBinding();

    PooledHandle<Button> button;
    BindingGroup* control = nullptr;
    Binding saved_binding;
    int32_t slot = 0;
    bool gamepad = false;
    bool may_take_escape = false;
    bool not_removable = false;
    bool conflicted = false;
    bool just_changed = false;
    bool waiting = false;
    int32_t unlock_countdown = 0;

private:
    PauseMenu* menu() const;
    bool takes_input() const;
    void end_waiting() {
        waiting = false;
        unlock_countdown = 1;
    }
    std::unique_ptr<EventListener> listener_;
};

class AnalogToggleButton : public DeriveComponentWithBoilerplate<AnalogToggleButton, Component, 267> {
public:
    AnalogToggleButton();
    ~AnalogToggleButton() override;
    void start() override;
    void end() override;
    void update() override;
    void prerender() override;

    void StartRebinding();
    void OnSystemEvent(PlatformEvent& event);
    void SwapSticks();

    PooledHandle<Button> button;
    std::array<BindingGroup*, 4> controls{};
    AnalogToggleButton* partner = nullptr;
    // The stick tables the roles take their axes from, left, right, up and down.
    std::array<AxisDirection, 4> left_table{};
    std::array<AxisDirection, 4> right_table{};
    int32_t icon_base = 0;
    bool just_changed = false;
    bool left_stick = false;
    bool waiting = false;
    int32_t unlock_countdown = 0;

private:
    void rewrite();
    std::unique_ptr<EventListener> listener_;
};

// The control panels' resets: the device's bindings back to the defaults, the other device's kept.
void reset_keyboard_bindings(BindingGroup& group);
void reset_gamepad_bindings(BindingGroup& group);

}  // namespace brennic::pause
