// The house keeps its menus in drawers: panels that slide in from the screen's edge when their tab
// is pressed and back when it is pressed again. At most one top-level drawer is open; a child
// drawer (the trash under the storage) opens and closes with its parent. The scene's one
// `HouseDrawerUI` knows which drawer is open, lets only that drawer's buttons react, links the
// tabs for a gamepad and shows the shop shortcuts. Drawers sit on the interface screen, whose
// units are its pixels (x to the right, y down); a drawer's positions are its x there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/UtilComponents/Animation/Tween.h"
#include "game/view/house/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class MenuPanel;
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::house {

class HouseCat;
class HouseDrawerUI;

class HouseDrawerPanel : public DeriveComponentWithBoilerplate<HouseDrawerPanel, Component, 1094> {
public:
    static constexpr int32_t kRestLayer = 36;
    static constexpr int32_t kMovingLayer = 37;
    static constexpr double kSlideSeconds = 0.25;

    // A drawer of a clip with a tab showing the icon's frame ("null": no tab), under a parent
    // drawer or at the top (null).
    void init(const std::string& clip, const std::string& tab_icon, HouseDrawerPanel* parent_drawer);
    void late_update() override;

    // The drawer's top-level drawer is the open one.
    bool IsOpen() const;
    bool IsClosedAtRest() const;
    void OnOpened();
    void OnClosed();
    void CloseIfOpen();
    // The object rides along with the drawer at its present offset; an unpinned one keeps any
    // movement of its own.
    void AttachObject(Transform* object, bool pinned);
    HouseDrawerUI* coordinator() const;
    Button* tab() const;
    // The group of buttons left clickable while the drawer is open.
    int32_t effective_button_group() const;

    TweenManager tweens;
    MenuPanel* buttons = nullptr;
    Renderer* renderer = nullptr;
    Transform* transform = nullptr;
    HouseDrawerPanel* parent = nullptr;
    struct Attached {
        PooledHandle<Transform> object;
        double offset_x = 0.0;
        double offset_y = 0.0;
        bool pinned = false;
    };
    std::vector<Attached> attached;
    std::string icon;
    std::string sound_suffix;
    bool cats_locked = false;
    bool house_picking_off = false;
    bool furniture_only = false;
    bool muffle_music = true;
    bool disabled = false;
    std::function<void()> on_open;
    std::function<void()> on_close;
    double open_position = 300.0;
    double closed_position = 0.0;
    // World cells the house's camera moves over while the drawer is open.
    double camera_shift = 10.0;
    int32_t button_group = -1;

private:
    void on_tab();
    void play_sound(const std::string& event);
};

class HouseDrawerUI : public DeriveComponentWithBoilerplate<HouseDrawerUI, Component, 1095> {
public:
    void early_update() override;
    void update() override;

    // The shop shortcuts (built once, by the build menu's set-up).
    void InitAux();
    void CloseOpenDrawer();
    // Opens a drawer from code (a cat selected, the pipe): no other drawer may be open.
    void Open(HouseDrawerPanel* drawer);
    void RefreshNavigation();
    HouseDrawerPanel* open() const { return open_drawer.get(); }

    // Opens the house shop of an NPC (its number): set by the drawer that lists the NPCs, which
    // knows how their shops open.
    std::function<void(int32_t npc)> open_house_shop;

    std::vector<PooledHandle<HouseDrawerPanel>> drawers;
    // The NPC map's side of the pipe: a cat came down it (false: the map cannot take it), and
    // whether the map is shut, after which the pipe throws its cat back out.
    std::function<bool(HouseCat*)> on_pipe_cat;
    std::function<bool()> pipe_map_shut;
    MenuPanel* shortcuts = nullptr;
    bool navigation_built = false;
    PooledHandle<HouseDrawerPanel> open_drawer;

private:
    void show_shop_shortcuts();
};

// The scene's drawer coordinator, made when it has none (null while the scene shuts down).
HouseDrawerUI* find_or_create_drawer_ui(Component& any);

}  // namespace brennic::house
