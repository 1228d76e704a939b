// Rebinding slots, the stick toggles, the two control panels and their resets.
#include "game/view/pause/ControlRebinding.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/app/QuilControls.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/pause/PauseMenu.h"
#include "platform/PlatformEvent.h"
#include "util/text/StringsDatabase.h"

namespace brennic::pause {

namespace {

bool is_gamepad_kind(int32_t type) { return type == kInputGamepadAxis || type == kInputGamepadButton; }

// -1..1: positive values over 32767, negative over 32768.
double scaled_axis(int32_t value) { return value >= 0 ? value / 32767.0 : value / 32768.0; }

// The first binding of kind 0, 2 or 3 of the group, appended empty when there is none.
Binding& first_pad_binding(BindingGroup& g) {
    // An empty binding counts as usable, so it is filled before a new one is appended. The
    // returned reference points into the vector and lasts only until something is added to or
    // removed from the group.
    for (Binding& b : g.bindings)
        if (b.type == 0 || is_gamepad_kind(b.type))
            return b;
    g.bindings.push_back(Binding{});
    return g.bindings.back();
}

void show_frame(swf::DisplayObject* object, int32_t frame) {
    // The kind is tested before the static cast, which checks nothing itself. Frames below zero
    // are raised to 0, so callers may pass number_after() - 1 even when no number was found.
    if (object != nullptr && object->kind() == 2) {
        auto* clip = static_cast<swf::MovieClip*>(object);
        clip->gotoFrame(std::max(frame, 0));
        clip->setPlaying(false);
    }
}

// The whole number after `prefix` up to the next ']', or -1.
int32_t number_after(const std::string& text, const std::string& prefix) {
    // For text containing "[GamepadButton:7]" and the prefix "GamepadButton:" the digits between
    // prefix and bracket give 7. A missing prefix, a missing bracket, nothing between them or
    // trailing characters such as "7x" give -1.
    const size_t at = text.find(prefix);
    if (at == std::string::npos)
        return -1;
    const size_t start = at + prefix.size();
    const size_t end = text.find(']', start);
    if (end == std::string::npos || end == start)
        return -1;
    char* stop = nullptr;
    const std::string digits = text.substr(start, end - start);
    const long n = std::strtol(digits.c_str(), &stop, 10);
    return stop != nullptr && *stop == '\0' ? static_cast<int32_t>(n) : -1;
}

// Collects into a separate vector the components that are still live. The cast relies on the
// scene's list for T::kTypeId holding components of type T.
template <class T> std::vector<T*> scene_list(Component& c) {
    std::vector<T*> out;
    if (Scene* s = c.owning_scene())
        if (ComponentTypeList* list = s->type_list(T::kTypeId))
            for (Component* x : *list)
                if (x != nullptr && x->is_live())
                    out.push_back(static_cast<T*>(x));
    return out;
}

}  // namespace

// An empty binding belongs to both devices. It therefore takes up a place when slots are counted
// for the keyboard as well as for the gamepad.
bool binding_on_device(const Binding& b, bool gamepad) {
    if (b.type == 0)
        return true;
    return gamepad == is_gamepad_kind(b.type);
}

// Keeps the gamepad bindings and replaces the rest with the defaults for keyboard and mouse; empty
// bindings are dropped. Gamepad entries end up in front, which does not disturb the slots, since
// those are counted per device.
void reset_keyboard_bindings(BindingGroup& group) {
    std::vector<Binding> out;
    for (const Binding& b : group.bindings)
        if (is_gamepad_kind(b.type))
            out.push_back(b);
    for (const Binding& b : group.default_bindings)
        if (b.type != 0 && !is_gamepad_kind(b.type))
            out.push_back(b);
    group.bindings = std::move(out);
}

// The mirror image of the keyboard reset: keyboard and mouse bindings stay in their order,
// followed by the gamepad defaults, and empties are dropped.
void reset_gamepad_bindings(BindingGroup& group) {
    std::vector<Binding> out;
    for (const Binding& b : group.bindings)
        if (b.type != 0 && !is_gamepad_kind(b.type))
            out.push_back(b);
    for (const Binding& b : group.default_bindings)
        if (is_gamepad_kind(b.type))
            out.push_back(b);
    group.bindings = std::move(out);
}

// ---------------------------------------------------------------------------------------------
// ControlRebindingButton

ControlRebindingButton::ControlRebindingButton()
    : listener_(std::make_unique<EventListener>(brennic::events::OnSystemEvent, this,
                                                [this](PlatformEvent& e) { OnSystemEvent(e); })) {}
ControlRebindingButton::~ControlRebindingButton() = default;

// Looked up in the scene on each call and may be null, so callers test it.
PauseMenu* ControlRebindingButton::menu() const { return FindSceneComponent<PauseMenu>(); }

void ControlRebindingButton::start() {
    // For these two actions Escape is a key worth binding. In the other keyboard slots it clears
    // the slot instead, as OnSystemEvent() decides from this flag.
    may_take_escape = control != nullptr && (control->name == "pause" || control->name == "cancel");
    if (Button* b = button.get())
        b->style = "Button_Controls_Rebind";
}

// Gives the input lock back if the button goes away in the middle of a wait; otherwise the lock
// taken by start_waiting_for_input() would remain with nobody to release it.
void ControlRebindingButton::end() {
    if (waiting) {
        waiting = false;
        unlock_input(this);
    }
}

// Finds the slot-th binding of this button's device. With bindings [key, pad, key] and slot 1, a
// keyboard button gets the third entry. If there are too few, empties are appended until the slot
// exists: with one key and slot 1, one is added. Needs a non-null control, and an append can
// invalidate references obtained earlier.
Binding& ControlRebindingButton::SlotBinding() {
    int32_t seen = 0;
    for (Binding& b : control->bindings)
        if (binding_on_device(b, gamepad) && seen++ == slot)
            return b;
    while (seen <= slot) {
        control->bindings.push_back(Binding{});
        ++seen;
    }
    return control->bindings.back();
}

bool ControlRebindingButton::takes_input() const {
    const Button* b = button.get();
    return b != nullptr && b->interactive();
}

namespace {

// The wait for the next input to bind, for either kind of button: the marks of the last change
// and of its conflicts go from every button of the menu first.
void start_waiting_for_input(Component& button, bool& waiting) {
    // A second click during the wait must not take the lock again, since the end of the wait
    // releases it once.
    if (waiting)
        return;
    if (PauseMenu* m = button.FindSceneComponent<PauseMenu>())
        for (ControlRebindingButton* other : m->binding_buttons) {
            other->conflicted = false;
            other->just_changed = false;
        }
    for (AnalogToggleButton* t : scene_list<AnalogToggleButton>(button))
        t->just_changed = false;
    waiting = true;
    lock_input(&button);
}

}  // namespace

void ControlRebindingButton::StartRebinding() { start_waiting_for_input(*this, waiting); }

// Listens to raw system events, because the normal controls are locked during the wait. Input from
// the wrong device ends the wait too, but binds nothing.
void ControlRebindingButton::OnSystemEvent(PlatformEvent& e) {
    if (!waiting || control == nullptr)
        return;
    switch (e.type) {
    case PlatformEventType::GamepadButtonDown:
        end_waiting();
        if (gamepad)
            TryBinding({kInputGamepadButton, 0, e.button});
        break;
    case PlatformEventType::GamepadAxis: {
        // An axis reports many small values on the way, so the pull has to pass half. 16384 /
        // 32767 is just above 0.5 and counts; 16383 is just below and does not.
        const double v = scaled_axis(e.axis_value);
        // A trigger pulled less than half way keeps the slot waiting.
        if (std::abs(v) <= 0.5)
            break;
        end_waiting();
        // Axes 0 to 3 are the sticks, which AnalogToggleButton handles as a whole, so pushing one
        // here ends the wait without a binding. From axis 4 on, the sign of the value becomes the
        // binding's direction.
        if (gamepad && e.axis >= 4)
            TryBinding({kInputGamepadAxis, v > 0 ? 1 : -1, e.axis});
        break;
    }
    case PlatformEventType::KeyDown:
        // A held key keeps sending repeats. Without this test, the key that started the wait could
        // be taken as the answer to it.
        if (e.repeat)
            break;
        end_waiting();
        // A gamepad slot accepts no keys, but Escape still empties it; another key simply ends the
        // wait.
        if (gamepad) {
            if (e.scancode == kEscape)
                ClearBinding();
        } else if (e.scancode == kEscape && !may_take_escape) {
            ClearBinding();
        } else {
            TryBinding({kInputKey, 0, e.scancode});
        }
        break;
    case PlatformEventType::MouseButtonDown:
        end_waiting();
        if (!gamepad)
            TryBinding({kInputMouseButton, 0, e.button});
        break;
    case PlatformEventType::MouseWheel: {
        end_waiting();
        if (gamepad)
            break;
        // Some systems report the wheel reversed and say so in the event; the sign undoes that, so
        // that the same physical turn gives the same binding.
        const double sign = e.flipped ? -1.0 : 1.0;
        const double vertical = sign * e.y;
        const double horizontal = sign * e.x;
        // One wheel event can carry both directions, and the vertical one wins. An event with both
        // at zero has ended the wait but binds nothing.
        if (vertical > 0)
            TryBinding({kInputMouseAxis, 1, kMouseWheelY});
        else if (vertical < 0)
            TryBinding({kInputMouseAxis, -1, kMouseWheelY});
        else if (horizontal > 0)
            TryBinding({kInputMouseAxis, 1, kMouseWheelX});
        else if (horizontal < 0)
            TryBinding({kInputMouseAxis, -1, kMouseWheelX});
        break;
    }
    default: break;
    }
}

void ControlRebindingButton::TryBinding(Binding binding) {
    // Choosing the input the slot already has is no change, so it leaves the bindings and the
    // marks alone and plays no sound.
    if (SlotBinding() == binding)
        return;
    PauseMenu* m = menu();
    // A snapshot of the slots on the menu, taken before the first change. AssignBinding() may pass
    // bindings along a chain of buttons and copies these back if the chain cannot be completed.
    if (m != nullptr)
        for (ControlRebindingButton* b : m->binding_buttons)
            b->saved_binding = b->SlotBinding();
    if (AssignBinding(binding, true))
        play_sound_event(this, "ControlRebind_Success");
    else
        ClearBinding();
    just_changed = false;
}

// Puts a binding into this slot by swapping with whoever holds it. If this slot has Q and another
// has E, assigning E gives Q to the other button through a nested call with top_level false. That
// call may in turn move a third button. Nested calls report failure by returning false, and the
// top one does the restoring.
bool ControlRebindingButton::AssignBinding(Binding binding, bool top_level) {
    if (!takes_input())
        return false;
    // Reached in a swap when the first slot was empty: the other button then has to give up its
    // binding, which fails if it is not removable.
    if (binding.type == 0)
        return ClearBinding();
    // One action may not hold the same input twice, so a duplicate in another of its slots is
    // refused before a swap begins.
    if (std::find(control->bindings.begin(), control->bindings.end(), binding) != control->bindings.end())
        return false;
    PauseMenu* m = menu();
    bool failed = false;
    if (m != nullptr)
        for (ControlRebindingButton* other : m->binding_buttons) {
            if (other == this || MayShareWith(*other) || !(other->SlotBinding() == binding))
                continue;
            // Copied by value and then emptied in the slot. The nested call searches for holders
            // of the old binding, and it would otherwise find this button and try to swap back
            // with it.
            const Binding old = SlotBinding();
            SlotBinding() = Binding{};
            if (!other->AssignBinding(old, false))
                failed = true;
        }
    if (failed) {
        if (!top_level)
            return false;
        // m cannot be null here, as failed is set only inside the loop over its buttons. The
        // values come from the snapshot made in TryBinding(), so the top-level call depends on
        // that having run.
        for (ControlRebindingButton* b : m->binding_buttons) {
            b->SlotBinding() = b->saved_binding;
            b->just_changed = false;
        }
        // Done after the restore, since the slots must hold their former bindings again for the
        // comparison to find the ones in the way.
        for (ControlRebindingButton* b : m->binding_buttons)
            if (b != this && !MayShareWith(*b) && b->SlotBinding() == binding)
                b->conflicted = true;
        play_sound_event(this, "ControlRebind_Failed");
        return false;
    }
    SlotBinding() = binding;
    just_changed = true;
    return true;
}

// Refuses for a slot that must keep a binding or that takes no input at the moment. The false
// matters to AssignBinding(), where it makes the swap fail.
bool ControlRebindingButton::ClearBinding() {
    if (not_removable || !takes_input())
        return false;
    play_sound_event(this, "ControlRebind_RemovedBinding");
    just_changed = true;
    SlotBinding() = Binding{};
    return true;
}

bool ControlRebindingButton::MayShareWith(const ControlRebindingButton& other) const {
    if (control == nullptr || other.control == nullptr)
        return true;
    // On the keyboard "pause" and "cancel" may have the same key whatever their masks say. On the
    // gamepad they are compared like other actions.
    if (!gamepad) {
        const std::string& a = control->name;
        const std::string& b = other.control->name;
        if ((a == "pause" && b == "cancel") || (a == "cancel" && b == "pause"))
            return true;
    }
    // Actions conflict when their masks have a bit in common: 1 and 2 may share an input, 3 and 2
    // may not, because both contain bit 2.
    return (control->conflict_mask & other.control->conflict_mask) == 0;
}

void ControlRebindingButton::update() {
    if (Button* b = button.get()) {
        if (waiting) {
            // The same label goes into the up, over and down states, so the button looks pending
            // wherever the mouse is during the wait.
            for (int32_t s : {kButtonUp, kButtonOver, kButtonDown})
                b->state_labels[static_cast<size_t>(s)] = "pending";
        } else {
            // A fresh change is shown in preference to a conflict. Over and down are written as
            // well, because they would otherwise keep "pending" from the wait.
            b->state_labels[kButtonUp] = just_changed ? "just_changed" : conflicted ? "conflicted" : "";
            b->state_labels[kButtonOver] = "";
            b->state_labels[kButtonDown] = "";
            b->state_labels[kButtonDisabled] = conflicted ? "disabled_conflicted" : "";
        }
    }
    // The lock is released from update() and not from the event that ended the wait, so it still
    // holds while that input is being handled.
    if (unlock_countdown > 0 && --unlock_countdown == 0)
        unlock_input(this);
}

// Rebuilds the picture from the current binding before each drawing. Swaps, clears and resets
// therefore need to change only the bindings, with no call to refresh the buttons.
void ControlRebindingButton::prerender() {
    Button* b = button.get();
    swf::MovieClip* clip = b != nullptr ? b->live_movieclip() : nullptr;
    if (clip == nullptr || control == nullptr)
        return;
    swf::DisplayObject* child = clip->findChild("control");
    if (child == nullptr || child->kind() != 2)
        return;
    auto* shown = static_cast<swf::MovieClip*>(child);
    auto* controls = FindOrCreateSharedComponent<QuilControls>();
    const Binding binding = SlotBinding();
    // Empty when the slot is empty or there are no controls to ask; both lead to the "none"
    // picture below.
    const std::string text =
        binding.type == 0 || controls == nullptr ? std::string() : wide_to_utf8(controls->binding_markup(binding, true));
    if (text.find("GamepadButton") != std::string::npos) {
        shown->gotoAndStopLabel("gamepad");
        // The markup counts buttons from 1 and the clip's frames count from 0. The label is set
        // first, since the first child wanted is the one belonging to that label's frame.
        show_frame(shown->first_child(), number_after(text, "GamepadButton:") - 1);
    } else if (text.find("MouseButton") != std::string::npos) {
        shown->gotoAndStopLabel("mouse");
        show_frame(shown->first_child(), number_after(text, "MouseButton:") - 1);
    } else if (!text.empty()) {
        // Markup that names neither kind of button is shown as text in the box.
        shown->gotoAndStopLabel("fallback");
        if (swf::DisplayObject* box = shown->findChild("box"))
            set_display_text(box, utf8_to_wide(text), false, false);
    } else {
        shown->gotoAndStopLabel("none");
    }
}

// ---------------------------------------------------------------------------------------------
// AnalogToggleButton

AnalogToggleButton::AnalogToggleButton()
    : listener_(std::make_unique<EventListener>(brennic::events::OnSystemEvent, this,
                                                [this](PlatformEvent& e) { OnSystemEvent(e); })) {}
AnalogToggleButton::~AnalogToggleButton() = default;

// The first control stands for the whole group: an axis binding on 0 or 1 means the left stick,
// and everything else counts as the right. Reading it may append an empty binding to that control.
void AnalogToggleButton::start() {
    if (controls[0] != nullptr) {
        const Binding& b = first_pad_binding(*controls[0]);
        left_stick = b.type == kInputGamepadAxis && (b.id == 0 || b.id == 1);
    }
    if (Button* b = button.get())
        b->style = "Button_Controls_Rebind";
}

// As with the slot buttons, a wait cut short by removal has to give its lock back.
void AnalogToggleButton::end() {
    if (waiting) {
        waiting = false;
        unlock_input(this);
    }
}

void AnalogToggleButton::StartRebinding() { start_waiting_for_input(*this, waiting); }

void AnalogToggleButton::OnSystemEvent(PlatformEvent& e) {
    if (!waiting)
        return;
    switch (e.type) {
    case PlatformEventType::GamepadAxis: {
        // The same half-way threshold as for triggers, so a stick resting slightly off centre does
        // not answer the question.
        if (std::abs(scaled_axis(e.axis_value)) <= 0.5)
            break;
        // The wait ends at once, but the lock goes in the next update(), after the countdown
        // reaches zero.
        waiting = false;
        unlock_countdown = 1;
        const bool left_axis = e.axis == 0 || e.axis == 1;
        const bool right_axis = e.axis == 2 || e.axis == 3;
        // Pushing the stick already in use confirms it and changes nothing. Axes beyond 3 belong
        // to neither stick and only end the wait.
        if ((left_axis && !left_stick) || (right_axis && left_stick))
            SwapSticks();
        break;
    }
    case PlatformEventType::GamepadButtonDown:
    case PlatformEventType::KeyDown:
    case PlatformEventType::MouseButtonDown:
    case PlatformEventType::MouseWheel:
        waiting = false;
        unlock_countdown = 1;
        break;
    default: break;
    }
}

// The controls and both tables share one order, left, right, up, down, so the index pairs an
// action with its direction. Null controls are skipped, and the first gamepad or empty binding of
// a control is replaced.
void AnalogToggleButton::rewrite() {
    const std::array<AxisDirection, 4>& table = left_stick ? left_table : right_table;
    for (size_t i = 0; i < 4; ++i)
        if (controls[i] != nullptr)
            first_pad_binding(*controls[i]) = Binding{kInputGamepadAxis, table[i].direction, table[i].axis};
}

void AnalogToggleButton::SwapSticks() {
    if (PauseMenu* m = FindSceneComponent<PauseMenu>())
        for (ControlRebindingButton* other : m->binding_buttons) {
            other->conflicted = false;
            other->just_changed = false;
        }
    for (AnalogToggleButton* t : scene_list<AnalogToggleButton>(*this))
        t->just_changed = false;
    // Flipped before the bindings are written, since rewrite() chooses its table by this flag.
    left_stick = !left_stick;
    rewrite();
    if (partner != nullptr) {
        // The partner gets the opposite of the new value, so the two never use the same stick. If
        // the mouse had the left and the camera the right, the mouse now has the right and the
        // camera the left.
        partner->left_stick = !left_stick;
        partner->rewrite();
        partner->just_changed = true;
    }
    play_sound_event(this, "ControlRebind_Success");
}

void AnalogToggleButton::update() {
    if (Button* b = button.get())
        b->state_labels[kButtonUp] = just_changed ? "just_changed" : "";
    if (unlock_countdown > 0 && --unlock_countdown == 0)
        unlock_input(this);
}

void AnalogToggleButton::prerender() {
    Button* b = button.get();
    swf::MovieClip* clip = b != nullptr ? b->live_movieclip() : nullptr;
    swf::DisplayObject* child = clip != nullptr ? clip->findChild("control") : nullptr;
    if (child == nullptr || child->kind() != 2)
        return;
    auto* shown = static_cast<swf::MovieClip*>(child);
    shown->gotoAndStopLabel("gamepad");
    // Two neighbouring frames show the two sticks, the left at icon_base and the right one after
    // it.
    show_frame(shown->first_child(), icon_base + (left_stick ? 0 : 1));
}

// ---------------------------------------------------------------------------------------------
// The two panels

namespace {

void disable_button(Button* b) {
    if (b != nullptr)
        b->state = kButtonDisabled;
}

// Links in one direction only, so a way back needs its own call. Buttons missing from the panel
// are passed over, which lets callers name them without testing.
void link_one(Button* from, int32_t direction, Button* to) {
    if (from != nullptr && to != nullptr)
        from->set_neighbor(direction, to, false);
}

void tabs(PauseMenu& m, bool keyboard_panel) {
    PauseHost* host = m.director != nullptr ? pause_host(*m.director) : nullptr;
    MenuPanel& panel = *m.panel;
    // Hides both tabs on this device, so the panels cannot be switched from here.
    if (host != nullptr && host->steam_deck()) {
        panel.hide_button("keyboard");
        panel.hide_button("gamepad");
        return;
    }
    // The click handlers may run after this function has returned, so they hold a handle to the
    // menu and test it when clicked. The names passed to go are string literals and outlive the
    // handlers.
    const PooledHandle<PauseMenu> self(&m);
    auto go = [self](const char* name) {
        return [self, name] {
            if (PauseMenu* menu = self.get())
                menu->SwitchPanel(name);
        };
    };
    if (!panel.has_child("keyboard") || !panel.has_child("gamepad"))
        return;
    Button* k = panel.register_button("keyboard", u"", go("settings_kcontrols"));
    Button* g = panel.register_button("gamepad", u"", go("settings_gcontrols"));
    // The tab of the panel being shown is disabled and the other one gets its style, so one can
    // only switch to the other panel.
    if (keyboard_panel) {
        disable_button(k);
        if (g != nullptr)
            g->style = "Button_Controls_Gamepad";
    } else {
        disable_button(g);
        if (k != nullptr)
            k->style = "Button_Controls_Keyboard";
    }
}

ControlRebindingButton* add_slot(PauseMenu& m, BindingGroup* group, int32_t slot, bool gamepad) {
    // The art's button names combine action and slot: slot 1 of "skip" is "skip_1". Without such a
    // button no slot is made and the action cannot be rebound on this panel.
    Button* b = m.panel->get_button(group->name + "_" + std::to_string(slot), true);
    if (b == nullptr || b->entity == nullptr || b->entity->being_destroyed)
        return nullptr;
    auto* r = b->entity->AddComponent<ControlRebindingButton>();
    if (r == nullptr)
        return nullptr;
    // Joining this list makes the slot visible to the conflict search, the snapshot, the clearing
    // of marks and the linking of the buttons.
    m.binding_buttons.push_back(r);
    r->button = PooledHandle<Button>(b);
    r->control = group;
    r->slot = slot;
    r->gamepad = gamepad;
    const PooledHandle<ControlRebindingButton> handle(r);
    b->on_click = [handle] {
        if (ControlRebindingButton* x = handle.get())
            x->StartRebinding();
    };
    // Starting the wait locks the input, and this lets the button keep its focus meanwhile.
    b->focusable_when_locked = 1;
    return r;
}

Button* add_reset(PauseMenu& m, QuilControls* controls, bool gamepad) {
    if (!m.panel->has_child("reset"))
        return nullptr;
    Button* reset = m.panel->register_button_key("reset", "SETTINGS_CONTROLS_RESET", [controls, gamepad] {
        if (controls == nullptr)
            return;
        // Resets the rebindable groups for one device and leaves the other device's bindings as
        // they are. The slots read their bindings again when drawn, so they follow without being
        // told.
        for (BindingGroup* g : controls->rebindable_groups)
            gamepad ? reset_gamepad_bindings(*g) : reset_keyboard_bindings(*g);
    });
    if (reset != nullptr)
        reset->style = "Button_Controls_ResetDefault";
    return reset;
}

// Must run after the automatic and the hand-made links: it sends left to the side button only
// where a slot still has no left neighbour, and would otherwise claim directions meant for other
// slots.
void finish_panel(PauseMenu& m, Button* reset) {
    m.first_focus = PooledHandle<Button>(reset);
    Button* side = m.panel->get_button("pb_controlsettings", true);
    link_one(reset, kNavLeft, side);
    for (ControlRebindingButton* r : m.binding_buttons)
        if (Button* b = r->button.get(); b != nullptr && b->neighbor(kNavLeft) == nullptr)
            link_one(b, kNavLeft, side);
}

// Gives auto_link() the buttons that still exist, in the order in which their slots were added.
std::vector<Button*> slot_buttons(PauseMenu& m) {
    std::vector<Button*> out;
    for (ControlRebindingButton* r : m.binding_buttons)
        if (Button* b = r->button.get())
            out.push_back(b);
    return out;
}

}  // namespace

// Two slots per action, unlike the single one on the gamepad panel. The first slots of "select"
// and "pause" are disabled, while their second slots are left open for another input.
void PauseMenu::SetupKeyboardControls() {
    tabs(*this, true);
    QuilControls* controls = FindOrCreateSharedComponent<QuilControls>();
    if (controls != nullptr)
        for (BindingGroup* g : controls->rebindable_groups)
            for (int32_t slot = 0; slot < 2; ++slot)
                if (ControlRebindingButton* r = add_slot(*this, g, slot, false))
                    if (slot == 0 && (g->name == "select" || g->name == "pause"))
                        disable_button(r->button.get());
    Button* reset = add_reset(*this, controls, false);
    if (auto* manager = FindSceneComponent<ButtonManager>())
        manager->auto_link(slot_buttons(*this));
    auto named = [this](const char* name) { return panel->get_button(name, false); };
    // The reset button is not among the slots given to auto_link(), so the ways down to it are
    // made by hand, and the single way back up leads to "hendturn_0".
    for (const char* above : {"skip_0", "skip_1", "hendturn_0", "hendturn_1"})
        link_one(named(above), kNavDown, reset);
    link_one(reset, kNavUp, named("hendturn_0"));
    link_one(named("hendturn_0"), kNavLeft, named("skip_1"));
    finish_panel(*this, reset);
}

void PauseMenu::SetupGamepadControls() {
    tabs(*this, false);
    QuilControls* controls = FindOrCreateSharedComponent<QuilControls>();
    if (controls != nullptr)
        for (BindingGroup* g : controls->rebindable_groups)
            if (ControlRebindingButton* r = add_slot(*this, g, 0, true)) {
                if (g->name == "pause")
                    disable_button(r->button.get());
                // "select" may be exchanged for another button but not emptied, so ClearBinding()
                // refuses it and a swap that would leave it empty fails.
                if (g->name == "select")
                    r->not_removable = true;
            }
    // Starts with the slots and is extended by the stick toggles below, so that auto_link() places
    // both kinds together. It therefore has to run after the toggles are made.
    std::vector<Button*> linked = slot_buttons(*this);
    if (controls != nullptr) {
        QuilControls_VMouse* vm = controls->vmouse_controls;
        const GamepadLayout& pad = controls->gamepad_layout;
        // The order left, right, up, down must match the groups passed to toggle() below, as
        // rewrite() pairs them by index.
        const std::array<AxisDirection, 4> left{pad.lstick_left, pad.lstick_right, pad.lstick_up, pad.lstick_down};
        const std::array<AxisDirection, 4> right{pad.rstick_left, pad.rstick_right, pad.rstick_up, pad.rstick_down};
        // Makes one stick toggle and adds its button to the linked list, or returns null if the
        // panel lacks the button or its entity is on the way out.
        auto toggle = [&](const char* name, std::array<BindingGroup*, 4> groups) -> AnalogToggleButton* {
            Button* b = panel->get_button(name, true);
            if (b == nullptr || b->entity == nullptr || b->entity->being_destroyed)
                return nullptr;
            auto* t = b->entity->AddComponent<AnalogToggleButton>();
            if (t == nullptr)
                return nullptr;
            t->button = PooledHandle<Button>(b);
            t->controls = groups;
            t->left_table = left;
            t->right_table = right;
            t->icon_base = controls->refresh_gamepad_glyph_offset();
            const PooledHandle<AnalogToggleButton> handle(t);
            b->on_click = [handle] {
                if (AnalogToggleButton* x = handle.get())
                    x->StartRebinding();
            };
            linked.push_back(b);
            return t;
        };
        AnalogToggleButton* mouse =
            vm != nullptr ? toggle("virtual_mouse", {&vm->mleft, &vm->mright, &vm->mup, &vm->mdown}) : nullptr;
        AnalogToggleButton* camera = toggle("camera", {&controls->cleft_group, &controls->cright_group,
                                                       &controls->cup_group, &controls->cdown_group});
        // The link goes both ways, so a swap started on either toggle moves the other. If one is
        // missing, the remaining toggle changes sticks alone.
        if (mouse != nullptr && camera != nullptr) {
            mouse->partner = camera;
            camera->partner = mouse;
        }
    }
    Button* reset = add_reset(*this, controls, true);
    if (auto* manager = FindSceneComponent<ButtonManager>())
        manager->auto_link(linked);
    auto named = [this](const char* name) { return panel->get_button(name, false); };
    // Set after auto_link(), so these links to the reset button are not replaced by automatic
    // ones.
    link_one(named("nbackward_0"), kNavDown, reset);
    link_one(named("skip_0"), kNavDown, reset);
    link_one(reset, kNavUp, named("nbackward_0"));
    finish_panel(*this, reset);
}

}  // namespace brennic::pause
