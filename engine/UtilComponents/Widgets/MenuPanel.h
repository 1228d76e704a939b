// Menus built from one SWF movie clip: a MenuPanel binds to its entity's renderer and registers
// named child clips as buttons, toggles and selectors, each on an entity of its own that the
// panel destroys with itself. ToggleButton makes a registered button an on/off switch by
// swapping its per-state labels and sound style; SelectorWidget steps through options with two
// registered buttons as arrows and shows the current one in a text box.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

namespace swf {
class DisplayObject;
using DisplayObjectHandle = PooledHandle<DisplayObject>;
class TextBoxLayout;
} // namespace swf
class Button;
class Renderer;
class ToggleButton;
class SelectorWidget;

struct SelectorOption {
    SelectorOption(std::string option_id, std::u16string shown) : id(std::move(option_id)), text(std::move(shown)) {}
    // The text is the localised text of the key.
    static SelectorOption from_key(std::string option_id, const std::string& key);
    std::string id;
    std::u16string text;
};

class MenuPanel : public DeriveComponentWithBoilerplate<MenuPanel, Component, 19> {
public:
    // Scene::AddComponent<MenuPanel>(entity) runs init; with a clip name it runs
    // init_with_renderer, for an entity that may have no renderer yet.
    void init();
    void init(const std::string& clip_name) { init_with_renderer(clip_name); }
    void init_with_renderer(const std::string& clip_name);
    void end() override { clear(); }

    Button* register_button(const std::string& name, std::u16string label, std::function<void()> click);
    Button* register_button_key(const std::string& name, const std::string& key, std::function<void()> click);
    Button* get_button(const std::string& name, bool register_if_missing);
    ToggleButton* register_toggle(const std::string& name, bool on, std::function<void(bool)> callback);
    SelectorWidget* register_selector(const std::string& name, const std::string& initial_id,
                                      std::vector<SelectorOption> options, bool wrap,
                                      std::function<void(const std::string&)> callback);
    SelectorWidget* get_selector(const std::string& name) const;
    bool has_child(const std::string& name) const;
    void set_text(const std::string& name, const std::string& text);
    void set_wtext(const std::string& name, const std::u16string& text);
    void set_markup_text_from_key(const std::string& name, const std::string& key);
    void gotoAndStopLabel(const std::string& name, const std::string& label);
    void gotoAndStop(const std::string& name, int32_t frame);
    void hide_button(const std::string& name);
    void show_button(const std::string& name);
    void set_button_visible(const std::string& name, bool visible);
    std::array<double, 4> child_world_bounds(const std::string& name) const;
    void set_button_label(const std::string& name, std::u16string description, std::u16string label);
    void clear();

    Renderer* live_renderer() const { return renderer.get(); }

    PooledHandle<Renderer> renderer;
    std::map<std::string, PooledHandle<Button>> buttons;
    std::map<std::string, PooledHandle<ToggleButton>> toggles;
    std::map<std::string, PooledHandle<SelectorWidget>> selectors;
    int32_t group = 100;

private:
    swf::DisplayObject* child(const std::string& name) const;
    template <class Make> Button* add_button(const std::string& name, Make make);
};

class ToggleButton : public DeriveComponentWithBoilerplate<ToggleButton, Component, 43> {
public:
    void init(Button* target, bool on_value, std::function<void(bool)> callback);
    void set_state(bool on_value);

    PooledHandle<Button> button;
    uint8_t on = 0;
    std::function<void(bool)> on_toggle;
};


class SelectorWidget : public DeriveComponentWithBoilerplate<SelectorWidget, Component, 44> {
public:
    using Option = SelectorOption;

    void init(Button* left_button, Button* right_button, swf::DisplayObject* text_box, const std::string& initial_id,
              std::vector<Option> choices, bool wrap_around, std::function<void(const std::string&)> callback);
    void select(const std::string& option_id, std::u16string shown);
    void next();
    void previous();

    PooledHandle<Button> left;
    PooledHandle<Button> right;
    swf::DisplayObjectHandle text;
    uint8_t wrap = 1;
    std::function<void(const std::string&)> on_change;
    std::vector<Option> options;
    std::string current;
};

} // namespace brennic
