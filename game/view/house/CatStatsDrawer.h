// The house's cat drawer: one house cat at a time, with its portrait and the portraits of the
// cats it loves and hates, the cat info panel (its traits shown as the save unlocks them), a tag
// icon chosen from a selector, buttons that send it to the pipe or the adventure box, its family
// tree, and buttons that step to the cat before or after it in the house. Clicking a cat in the house shows it here, and opens the drawer when no other
// drawer is open.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/house/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class MenuPanel;
class Renderer;
}  // namespace brennic
namespace brennic::cats {
class CatData;
class CatParts;
}  // namespace brennic::cats

namespace brennic::house {

class CatPlacementArea;
class HouseCat;
class HouseDrawerPanel;

// The order of the drawer's cat list: by the creation order of the cat's area (no area first),
// then the latest born first, then the highest id first.
struct CatListKey {
    int32_t area_order = -1;
    int64_t birth_day = 0;
    int64_t cat_id = 0;
};
bool cat_listed_before(const CatListKey& a, const CatListKey& b);

// The portrait's frame: 0, but for a retired cat one of its retirement hats (from the two bytes
// the record keeps beside its retired flag), 16 more when one of its class stars is below 9.
int32_t portrait_frame_of(const cats::CatData& cat);

// The tag icons a cat may carry, the first one none.
inline constexpr std::array<const char*, 20> kCatTagIcons = {
    "",    "star2", "circle", "triangle", "square", "sword", "shield2",     "poop",    "str",    "dex",
    "con", "spd",   "int",    "cha",      "lck",    "stimulation", "comfort", "appeal", "health", "evolution"};

class CatStatsDrawer : public DeriveComponentWithBoilerplate<CatStatsDrawer, Component, 467> {
public:
    static constexpr int32_t kStatsLayer = 38;
    static constexpr int32_t kIconRadioGroup = 10;

    void init();
    void update() override;

    void SelectCat(HouseCat* cat);
    void ShowCat(HouseCat* cat);
    HouseCat* GetNeighbourCat(int32_t step);
    void RebuildCatList();
    void ShowFamilyTree();
    HouseCat* shown() const { return current.get(); }
    bool unlocked(const char* property) const;

    HouseDrawerPanel* panel = nullptr;
    Renderer* stats = nullptr;
    MenuPanel* stats_buttons = nullptr;
    MenuPanel* icon_panel = nullptr;
    cats::CatParts* portrait = nullptr;
    cats::CatParts* lover_portrait = nullptr;
    cats::CatParts* hater_portrait = nullptr;
    bool refresh = false;
    bool icon_selector_open = false;
    PooledHandle<HouseCat> current;
    PooledHandle<HouseCat> next;
    CatPlacementArea* list_area = nullptr;
    std::vector<PooledHandle<HouseCat>> cat_list;
    std::vector<PooledHandle<Button>> icon_buttons;
    std::vector<PooledHandle<Button>> hidden_buttons;

private:
    Button* add_button(MenuPanel* on, const std::string& name, std::u16string label, std::function<void()> click);
    void register_stats_buttons();
    void register_icon_buttons();
    void on_opened();
    void on_closed();
    void choose_icon(size_t index);
    void open_icon_selector();
    void close_icon_selector(bool move_cursor);
    void give_dwarfism(HouseCat& cat);
    void hide_stats_buttons();
    // The "npcs" clip: a face for each NPC that would take this cat now.
    void show_npcs_of(const cats::CatData& record);
    void update_icon_selector();
};

}  // namespace brennic::house
