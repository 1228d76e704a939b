// The game's control set: every action of the game (menu confirm and cancel, the battle hot
// keys, camera and zoom, menu navigation, cutscene skip, the inventory, pipe, box and flip
// shortcuts) with keyboard, mouse and gamepad defaults, the player's stored bindings, and the
// answer to whether prompts should show gamepad glyphs now. One lives in the shared scene;
// game code reads its controls by member.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CoreComponents/ControlSet.h"
#include "game/view/app/Uses.h"

namespace brennic::app {

class VirtualMouse;

// The left stick that moves the mouse pointer for gamepad play. It is never locked: menus that
// silence every other set still need the pointer.
class QuilControls_VMouse : public DeriveComponentWithBoilerplate<QuilControls_VMouse, ControlSet, 1285> {
public:
    BindingGroup mleft;
    BindingGroup mright;
    BindingGroup mup;
    BindingGroup mdown;
    Stick vmouse_stick;
};

class QuilControls : public DeriveComponentWithBoilerplate<QuilControls, ControlSet, 1284> {
public:
    // Called by Scene::AddComponent right after construction: defaults, stored bindings, the
    // pointer stick's set and the menu mapping.
    void init();
    void update() override;

    // Prompts show gamepad glyphs after gamepad input, for five seconds of real time after the
    // last one, and always on a Steam Deck.
    bool IsGamepadMode() const;
    // The first frame of the active pad's family in the gamepad glyph sheet: 0 by default, 50 on
    // a Steam Deck, 100 for PlayStation pads, 150 for Nintendo Switch pads. Unchanged while no
    // pad is open.
    int32_t refresh_gamepad_glyph_offset();

    // Texts that tell the player which input performs an action, for the device in use: a
    // glyph of the "GamepadButton" or "MouseButton" sheet as inline-image markup, or a key's
    // (localised) name. Computed afresh on every call from the current bindings.
    std::u16string binding_markup(const Binding& binding, bool specific);
    std::u16string control_text_keyboard(const Control& control);
    std::u16string control_text(const Control& control);
    std::u16string stick_text_keyboard(const Stick& stick, bool fall_back);
    std::u16string stick_text_gamepad(const Stick& stick, bool fall_back);
    // "SkipCutscene", "ToPipe", "ToBox", "Inventory", "PaneLeft", "PaneRight"; "???" for others.
    std::u16string action_text(const std::string& name);
    // The "{binding:...}" tokens of localised texts; init registers them, and they are taken
    // back when this set goes.
    void SetLocalizationReplacements();
    ~QuilControls() override;

    Control select, cancel;
    Control arrow_left, arrow_right, arrow_up, arrow_down;
    Control tacticalview, examine;
    Control hbasicattack, hbasicmove, hspell0, hspell1, hspell2, hspell3, hspell4, hweapon, htrinket, hendturn;
    Control pause, skip, any_input, inventory, flip;

    BindingGroup select_group, cancel_group, tacticalview_group, examine_group;
    BindingGroup hbasicattack_group, hbasicmove_group;
    BindingGroup hspell0_group, hspell1_group, hspell2_group, hspell3_group, hspell4_group;
    BindingGroup hweapon_group, htrinket_group, hendturn_group, pause_group, skip_group;
    BindingGroup any_input_group;
    BindingGroup zoom_x_group;  // always empty: the zoom stick has no x
    BindingGroup inventory_group, pipe_group, box_group, flip_group;
    BindingGroup cleft_group, cright_group, cup_group, cdown_group;
    BindingGroup zoomin_group, zoomout_group, nbackward_group, nforward_group;

    Control zoomin, zoomout;
    Stick zoom_stick;
    Control nbackward, nforward;
    Stick camera_stick;
    Control pipe, box;

    BindingGroup nleft_group, nright_group, nup_group, ndown_group;
    Control nleft, nright, nup, ndown;
    Stick navigation_stick;

    BindingGroup arrow_left_group, arrow_right_group, arrow_up_group, arrow_down_group;
    Stick arrow_stick;

    // The 36 groups that are stored, loaded and offered for rebinding.
    std::vector<BindingGroup*> rebindable_groups;
    QuilControls_VMouse* vmouse_controls = nullptr;
    // The pointer that the stick and menu navigation move, made by init next to this set.
    VirtualMouse* virtual_mouse = nullptr;
    // Set during a step to ask for the pointer to hide while the mouse rests; consumed by update.
    bool hide_cursor_request = false;
    int32_t gamepad_glyph_offset = 0;
    double gamepad_grace_timer = 0.0;
};

}  // namespace brennic::app
