// The house's cat drawer: one house cat at a time, its name, class, age and stats and the cats it
// loves and hates, with buttons to step to the cat before or after it in the house. Clicking a
// cat in the house shows it here, and opens the drawer when no other drawer is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/house/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class MenuPanel;
class Renderer;
}  // namespace brennic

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

class CatStatsDrawer : public DeriveComponentWithBoilerplate<CatStatsDrawer, Component, 467> {
public:
    static constexpr int32_t kStatsLayer = 38;

    void init();
    void update() override;

    void SelectCat(HouseCat* cat);
    void ShowCat(HouseCat* cat);
    HouseCat* GetNeighbourCat(int32_t step);
    void RebuildCatList();
    HouseCat* shown() const { return current.get(); }

    HouseDrawerPanel* panel = nullptr;
    Renderer* stats = nullptr;
    MenuPanel* stats_buttons = nullptr;
    bool refresh = false;
    PooledHandle<HouseCat> current;
    PooledHandle<HouseCat> next;
    CatPlacementArea* list_area = nullptr;
    std::vector<PooledHandle<HouseCat>> cat_list;
    // The lines the drawer shows, for the tests to read.
    std::vector<std::u16string> lines;
};

}  // namespace brennic::house
