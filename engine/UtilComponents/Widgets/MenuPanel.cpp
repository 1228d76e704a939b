// MenuPanel registration and child conveniences, ToggleButton and SelectorWidget.
#include "engine/UtilComponents/Widgets/MenuPanel.h"

#include <algorithm>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic {

// Binds a panel to the renderer on its entity, finds named child clips through it, and gives each
// registered name a component on an entity of its own. Toggles and selectors get their buttons
// from get_button, which registers a missing one, and then replace its click. The maps keep
// handles, not pointers, so a lookup can give null and the code checks for it. An init has to run
// before anything is registered: child lookups go through the renderer handle, and buttons copy
// the panel's group.
void MenuPanel::init() {
    Renderer* r = GetComponent<Renderer>();
    if (r == nullptr)
        Logger::raise_error("Attached a buttonpanel to an object with no renderer");
    renderer = PooledHandle<Renderer>(r);
    ComponentTypeList* panels = owning_scene() != nullptr ? owning_scene()->type_list(kTypeId) : nullptr;
    const int32_t count = panels != nullptr ? static_cast<int32_t>(panels->size()) : 0;
    // The panel counts itself; a list taken before its registration shows up may miss it.
    bool listed = false;
    if (panels != nullptr)
        for (Component* c : *panels)
            listed = listed || c == this;
    // Both cases give the same number. As the second panel, this one is either in a list of two
    // (1000 + 2 + 0) or missing from a list of one (1000 + 1 + 1), and its group is 1002 each
    // time.
    group = 1000 + count + (listed ? 0 : 1);
    // The panels of a scene share one ButtonManager, which the first of them creates.
    if (FindSceneComponent<ButtonManager>() == nullptr)
        CreateSceneComponent<ButtonManager>();
}

// An entity that already has a renderer keeps it, and clip_name is then not used. The renderer has
// to exist before init runs, because init raises an error without one.
void MenuPanel::init_with_renderer(const std::string& clip_name) {
    if (GetComponent<Renderer>() == nullptr && entity != nullptr && !entity->being_destroyed)
        add_renderer_for_symbol(this, clip_name);
    init();
}

// Null when the renderer is gone as well as when no child has that name, so callers test the
// result instead of the renderer.
swf::DisplayObject* MenuPanel::child(const std::string& name) const {
    Renderer* r = renderer.get();
    return r != nullptr ? r->find_child(name) : nullptr;
}

bool MenuPanel::has_child(const std::string& name) const { return child(name) != nullptr; }

// Shared body of both register functions; make runs the matching Button init on the new component
// and its clip. A name already in the map, or one without a child clip, is raised as an error
// before any entity is created.
template <class Make> Button* MenuPanel::add_button(const std::string& name, Make make) {
    if (buttons.count(name))
        Logger::raise_error("button panel already has a button named " + name);
    swf::DisplayObject* c = child(name);
    if (c == nullptr)
        Logger::raise_error("button panel couldn't find button named " + name);
    Scene* s = owning_scene();
    Button* b = nullptr;
    // No entity is made in a scene that is shutting down. The result is then null, so callers of
    // the register functions have to expect that.
    if (s != nullptr && !s->shutting_down) {
        b = s->AddComponent<Button>(s->create_entity());
        if (b != nullptr) {
            make(b, c);
            // Written after make, so the panel's group stands whatever the button's init left
            // there.
            b->group = group;
        }
    }
    // Stored even when b is null: the name then counts as taken, and get_button returns null for
    // it without trying again.
    buttons[name] = PooledHandle<Button>(b);
    return b;
}

Button* MenuPanel::register_button(const std::string& name, std::u16string label, std::function<void()> click) {
    // Capturing by reference and moving out of the arguments works because add_button calls make
    // at most once and before it returns.
    return add_button(name, [&](Button* b, swf::DisplayObject* c) {
        b->init_with_clip(c, std::move(click), std::move(label), renderer.get());
    });
}

Button* MenuPanel::register_button_key(const std::string& name, const std::string& key, std::function<void()> click) {
    return add_button(name, [&](Button* b, swf::DisplayObject* c) {
        b->init_with_key(c, std::move(click), key, renderer.get());
    });
}

// A name in the map is answered from the map, even if its handle is empty by now. Otherwise the
// has_child test makes an unknown name return null, where add_button would raise an error.
Button* MenuPanel::get_button(const std::string& name, bool register_if_missing) {
    auto found = buttons.find(name);
    if (found != buttons.end())
        return found->second.get();
    if (!register_if_missing || !has_child(name))
        return nullptr;
    // Registered without a click handler; a toggle or selector that asked for the button puts in
    // its own, and other callers can set on_click later.
    return register_button_key(name, "", {});
}

// The toggle and its button share one name, in two separate maps. A button registered earlier
// under this name is reused, but ToggleButton::init replaces its on_click, so that button's own
// click no longer runs.
ToggleButton* MenuPanel::register_toggle(const std::string& name, bool on, std::function<void(bool)> callback) {
    if (toggles.count(name))
        Logger::raise_error("button panel already has a toggle named " + name);
    Button* b = get_button(name, true);
    Scene* s = owning_scene();
    ToggleButton* t = nullptr;
    if (s != nullptr && !s->shutting_down) {
        t = s->AddComponent<ToggleButton>(s->create_entity());
        if (t != nullptr)
            t->init(b, on, std::move(callback));
    }
    toggles[name] = PooledHandle<ToggleButton>(t);
    return t;
}

SelectorWidget* MenuPanel::register_selector(const std::string& name, const std::string& initial_id,
                                             std::vector<SelectorOption> options, bool wrap,
                                             std::function<void(const std::string&)> callback) {
    if (selectors.count(name))
        Logger::raise_error("button panel already has a selector named " + name);
    // A selector named "music" uses the child clips "music_left" and "music_right" as arrows and
    // "music" itself as the text box. A missing one arrives as null, and the selector works
    // without it.
    Button* l = get_button(name + "_left", true);
    Button* r = get_button(name + "_right", true);
    swf::DisplayObject* text = child(name);
    Scene* s = owning_scene();
    SelectorWidget* w = nullptr;
    if (s != nullptr && !s->shutting_down) {
        w = s->AddComponent<SelectorWidget>(s->create_entity());
        if (w != nullptr)
            w->init(l, r, text, initial_id, std::move(options), wrap, std::move(callback));
    }
    selectors[name] = PooledHandle<SelectorWidget>(w);
    return w;
}

// Null for a name that was never registered and also for a selector that no longer lives.
SelectorWidget* MenuPanel::get_selector(const std::string& name) const {
    auto found = selectors.find(name);
    return found != selectors.end() ? found->second.get() : nullptr;
}

// The text argument is used as a string key; set_wtext is the one that takes text ready to show.
void MenuPanel::set_text(const std::string& name, const std::string& text) {
    if (swf::DisplayObject* c = child(name))
        set_display_text_from_key(c, text, true);
}

void MenuPanel::set_wtext(const std::string& name, const std::u16string& text) {
    if (swf::DisplayObject* c = child(name))
        set_display_text(c, text, false, true);
}

void MenuPanel::set_markup_text_from_key(const std::string& name, const std::string& key) {
    swf::DisplayObject* c = child(name);
    // Markup is switched on and the old content cleared before the keyed text goes in. While
    // markup stays on, later calls skip this and only set the text.
    if (auto* box = dynamic_cast<swf::TextBoxLayout*>(c); box != nullptr && !box->markup) {
        box->markup = true;
        box->set_text(u"", true, true);
    }
    set_text(name, key);
}

void MenuPanel::gotoAndStopLabel(const std::string& name, const std::string& label) {
    swf::DisplayObject* c = child(name);
    // The kind test guards the static_cast: a child of another kind is left alone.
    if (c != nullptr && c->kind() == 2)
        static_cast<swf::MovieClip*>(c)->gotoAndStopLabel(label);
}

void MenuPanel::gotoAndStop(const std::string& name, int32_t frame) {
    swf::DisplayObject* c = child(name);
    if (c != nullptr && c->kind() == 2) {
        auto* mc = static_cast<swf::MovieClip*>(c);
        mc->gotoFrame(frame);
        mc->setPlaying(false);
    }
}

// Works on plain child clips too: the button lookup does not register a missing one, and the
// clip's visible flag is cleared either way.
void MenuPanel::hide_button(const std::string& name) {
    if (Button* b = get_button(name, false))
        b->state = kButtonDisabled;
    if (swf::DisplayObject* c = child(name))
        c->display_flags &= static_cast<uint8_t>(~swf::kVisible);
}

void MenuPanel::show_button(const std::string& name) {
    // Only a disabled button changes state, so showing one that is already in use does not reset
    // it. Whatever disabled the button, this enables it again.
    if (Button* b = get_button(name, false); b != nullptr && b->state == kButtonDisabled)
        b->state = kButtonEnable;
    if (swf::DisplayObject* c = child(name))
        c->display_flags |= swf::kVisible;
}

void MenuPanel::set_button_visible(const std::string& name, bool visible) {
    if (visible)
        show_button(name);
    else
        hide_button(name);
}

// Returns xmin, xmax, ymin, ymax in that order, or four zeros when the child or the renderer is
// missing. Without a transform the bounds stay in the renderer's own space.
std::array<double, 4> MenuPanel::child_world_bounds(const std::string& name) const {
    swf::DisplayObject* c = child(name);
    Renderer* r = renderer.get();
    if (c == nullptr || r == nullptr)
        return {0, 0, 0, 0};
    c->onParentFrame();
    swf::Rect b = c->localBounds();
    swf::rect_transform_2d(b, c->concatenatedMatrix());
    const Transform* t = r->transform != nullptr ? r->transform : GetComponent<Transform>();
    if (t == nullptr)
        return {b.xmin, b.xmax, b.ymin, b.ymax};
    const Matrix4 m = t->matrix(1.0);
    auto lo = [](double p, double q) { return std::min(p, q); };
    auto hi = [](double p, double q) { return std::max(p, q); };
    // Taking the smaller and larger product per term keeps min below max under mirroring and
    // rotation. With m[0] = -2, m[4] = 0, m[12] = 10 and x from 1 to 3, the products are -2 and
    // -6, so the world range is 4 to 8.
    return {m[12] + lo(m[0] * b.xmin, m[0] * b.xmax) + lo(m[4] * b.ymin, m[4] * b.ymax),
            m[12] + hi(m[0] * b.xmin, m[0] * b.xmax) + hi(m[4] * b.ymin, m[4] * b.ymax),
            m[13] + lo(m[1] * b.xmin, m[1] * b.xmax) + lo(m[5] * b.ymin, m[5] * b.ymax),
            m[13] + hi(m[1] * b.xmin, m[1] * b.xmax) + hi(m[5] * b.ymin, m[5] * b.ymax)};
}

// Mind the order: the description comes before the label. A child clip not yet registered becomes
// a button here.
void MenuPanel::set_button_label(const std::string& name, std::u16string description, std::u16string label) {
    if (Button* b = get_button(name, true)) {
        b->label = std::move(label);
        b->description = std::move(description);
    }
}

// The buttons behind toggles and selectors are in the buttons map as well, so the first loop
// covers them. With the maps emptied, a second call does nothing and the names can be registered
// again.
void MenuPanel::clear() {
    for (auto& [name, b] : buttons)
        if (Button* x = b.get())
            x->destroy_entity();
    for (auto& [name, t] : toggles)
        if (ToggleButton* x = t.get())
            x->destroy_entity();
    for (auto& [name, s] : selectors)
        if (SelectorWidget* x = s.get())
            x->destroy_entity();
    buttons.clear();
    toggles.clear();
    selectors.clear();
}

void ToggleButton::init(Button* target, bool on_value, std::function<void(bool)> callback) {
    button = PooledHandle<Button>(target);
    on_toggle = std::move(callback);
    if (target != nullptr) {
        // The click holds a handle to the toggle because the button sits on another entity and may
        // outlive it.
        const PooledHandle<ToggleButton> self(this);
        target->on_click = [self] {
            ToggleButton* t = self.get();
            if (t == nullptr)
                return;
            // The state flips before the callback runs, so on_toggle receives the new value: a
            // click on a toggle that is on passes false. Calling set_state directly, as init does,
            // does not run on_toggle.
            t->set_state(!t->on);
            if (t->on_toggle)
                t->on_toggle(t->on != 0);
        };
    }
    set_state(on_value);
}

void ToggleButton::set_state(bool on_value) {
    on = on_value ? 1 : 0;
    Button* b = button.get();
    if (b == nullptr)
        return;
    const char* prefix = on_value ? "on_" : "off_";
    // The index is the button's state number, so with on_value true slot 1 becomes "on_over". The
    // null slot leaves that label as it was.
    static const char* const kStates[6] = {"up", "over", "down", nullptr, "disabled", "enable"};
    for (size_t i = 0; i < 6; ++i)
        if (kStates[i] != nullptr)
            b->state_labels[i] = std::string(prefix) + kStates[i];
    // The sound names what a click will do.
    b->style = on_value ? "ToggleButton_Off" : "ToggleButton_On";
    // Shows the new label at once for the state the button is in. A state outside 0 to 5, or one
    // with an empty label, uses the label of state 0.
    if (swf::MovieClip* mc = b->live_movieclip()) {
        const int32_t s = b->state;
        const std::string& l = s >= 0 && s < 6 && !b->state_labels[static_cast<size_t>(s)].empty()
                                   ? b->state_labels[static_cast<size_t>(s)]
                                   : b->state_labels[0];
        mc->gotoAndStopLabel(l);
    }
}

// The key is resolved here, so the option keeps the text as it was when the option was made.
SelectorOption SelectorOption::from_key(std::string option_id, const std::string& key) {
    return SelectorOption(std::move(option_id), strings_database().get_text(key));
}

void SelectorWidget::init(Button* left_button, Button* right_button, swf::DisplayObject* text_box,
                          const std::string& initial_id, std::vector<Option> choices, bool wrap_around,
                          std::function<void(const std::string&)> callback) {
    left = PooledHandle<Button>(left_button);
    right = PooledHandle<Button>(right_button);
    text = swf::DisplayObjectHandle(text_box);
    options = std::move(choices);
    wrap = wrap_around ? 1 : 0;
    on_change = std::move(callback);
    const PooledHandle<SelectorWidget> self(this);
    if (left_button != nullptr) {
        left_button->style = "SelectorWidget_Button_Left";
        left_button->on_click = [self] {
            if (SelectorWidget* w = self.get())
                w->previous();
        };
    }
    if (right_button != nullptr) {
        right_button->style = "SelectorWidget_Button_Right";
        right_button->on_click = [self] {
            if (SelectorWidget* w = self.get())
                w->next();
        };
    }
    // Comes last because select searches options and may call on_change. On a fresh widget current
    // is empty, so a non-empty initial id counts as a change and runs the callback during init.
    select(initial_id, u"");
}

void SelectorWidget::select(const std::string& option_id, std::u16string shown) {
    if (shown.empty()) {
        // An id that matches no option shows the question marks but still becomes current. If
        // several options share the id, the last one's text is shown.
        shown = u"???";
        for (const Option& o : options)
            if (o.id == option_id)
                shown = o.text;
    }
    const bool changed = current != option_id;
    // Stored before the callback, which therefore sees the new value in current. Selecting the
    // current id again refreshes the text but does not call on_change.
    current = option_id;
    if (swf::DisplayObject* box = text.get())
        set_display_text(box, shown, false, true);
    if (changed && on_change)
        on_change(option_id);
}

void SelectorWidget::next() {
    // Stepping an empty list has nowhere to go.
    if (options.empty())
        return;
    const int64_t n = static_cast<int64_t>(options.size());
    // Starting at -1 makes the first option the next one when current matches none.
    int64_t i = -1;
    for (int64_t k = 0; k < n; ++k)
        if (options[static_cast<size_t>(k)].id == current)
            i = k;
    ++i;
    // With three options and the last one current, i becomes 3: wrapping goes to 0, otherwise it
    // stays at 2 and select reports no change.
    if (i >= n)
        i = wrap ? 0 : n - 1;
    const Option& o = options[static_cast<size_t>(i)];
    select(o.id, o.text);
}

void SelectorWidget::previous() {
    if (options.empty())
        return;
    const int64_t n = static_cast<int64_t>(options.size());
    // Mirror of next: an unmatched current starts at n, so the step back lands on the last option.
    int64_t i = n;
    for (int64_t k = 0; k < n; ++k)
        if (options[static_cast<size_t>(k)].id == current)
            i = k;
    --i;
    if (i < 0)
        i = wrap ? n - 1 : 0;
    const Option& o = options[static_cast<size_t>(i)];
    select(o.id, o.text);
}

} // namespace brennic
