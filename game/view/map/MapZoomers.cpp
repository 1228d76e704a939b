// What the party gained while away from the map flies into the map's HUD once the map shows
// again: coins and food a step of the counter each, every new item to the backpack button, every
// furniture box to its counter. The icons are the zoomers of the house's files; their map path
// (from the party's marker to the HUD) is drawn here, where the map screen's parts are known.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Inventory.h"
#include "game/view/house/HouseZoomer.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::house {

namespace {

// Indexed by the zoomer's kind, so the order must match the kinds' numbers. A kind outside 0 to 3
// flies to the coin counter.
constexpr const char* kMapTargets[] = {"coin", "food", "backpack", "furniture"};
// Used both to show the clip and to find the camera that sees it; the two must agree or the start
// point is carried into the wrong view.
constexpr int32_t kMapZoomerLayer = 43;

}  // namespace

void InventoryZoomer::Begin() {
    if (!show_clip(kMapZoomerLayer)) return;
    map::MapScreen* screen = FindSceneComponent<map::MapScreen>();
    if (screen == nullptr) return;
    if (const map::MapMarker* marker = screen->marker; marker != nullptr && marker->transform != nullptr) {
        start_x = marker->transform->position.x;
        start_y = marker->transform->position.y;
        // The marker and the icon may be seen by different cameras, so the marker's position has
        // to be converted from the first camera's view to the second's. If either layer has no
        // camera, the marker's own coordinates are kept.
        const std::vector<Camera*> seeing_marker =
            find_cameras_for_layer(static_cast<const Component*>(this), marker->renderer != nullptr ? marker->renderer->layer : 0);
        const std::vector<Camera*> seeing_icon = find_cameras_for_layer(static_cast<const Component*>(this), kMapZoomerLayer);
        if (!seeing_marker.empty() && !seeing_icon.empty()) {
            const auto at = carried_point(*seeing_marker.front(), *seeing_icon.front(), start_x, start_y);
            start_x = at[0];
            start_y = at[1];
        }
    }
    end_x = start_x;
    end_y = start_y;
    // The random number is stretched from 0..1 to -1..1, so 0.25 becomes -0.5, and icons that
    // leave the same point can take different paths.
    set_path({start_x, start_y}, screen->hud, kMapTargets[kind >= 0 && kind < 4 ? kind : 0],
             random_unit(thread_visual_random) * 2.0 - 1.0);
}

}  // namespace brennic::house

namespace brennic::map {

// Does nothing when the panel, the button, its clip or the mark is missing. Only the visibility
// bit changes; the mark's other display flags are kept.
void show_new_item_mark(MenuPanel* panel, bool shown) {
    Button* backpack = panel != nullptr ? panel->get_button("backpack", false) : nullptr;
    auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(backpack != nullptr ? backpack->live_clip() : nullptr);
    swf::DisplayObject* mark = clip != nullptr ? clip->getChildByName("newitem") : nullptr;
    if (mark == nullptr) return;
    if (shown)
        mark->display_flags |= swf::kVisible;
    else
        mark->display_flags &= static_cast<uint8_t>(~swf::kVisible);
}

namespace {

// The counter's value as the i-th of n icons lands: from the old value to the new one.
int32_t counted(int32_t now, int32_t old, int32_t i, int32_t n) {
    // At i = n the weight is exactly 1, so the last icon shows the true total. From 10 to 14 with
    // four icons the values are 11, 12, 13 and 14; from 100 to 340 with 120 icons the 60th shows
    // 220. Fractions are cut off.
    const double t = double(i) / double(n);
    return int32_t(double(now) * t + double(old) * (1.0 - t));
}

}  // namespace

bool MapScreen::icons_flying() const {
    const Scene* own = owning_scene();
    Scene* shared = director != nullptr ? director->shared_scene : nullptr;
    // Both the map's own scene and the director's shared scene are searched. An icon counts from
    // its creation, so one still waiting out its delay is already found.
    for (Scene* s : {const_cast<Scene*>(own), shared})
        if (s != nullptr && s->first_of_type(house::InventoryZoomer::kTypeId) != nullptr) return true;
    return false;
}

void MapScreen::process_newinventory_items() {
    director::QuilDirector* d = campaign();
    Scene* s = owning_scene();
    // Leaving here keeps the shown counts and the items' flags as they were, so a later call still
    // finds the same gains.
    if (d == nullptr || d->inventory == nullptr || hud_panel == nullptr || s == nullptr || s->shutting_down) return;
    auto& inventory = *d->inventory;
    // A loss shows at once while a gain waits for its icons: with 50 shown, owning 30 writes 30,
    // but owning 80 leaves 50 until the first coin lands.
    hud_panel->set_text("coins", std::to_string(std::min(shown_coins, inventory.coins)));
    hud_panel->set_text("foods", std::to_string(std::min(shown_food, inventory.food)));
    hud_panel->set_text("boxes", std::to_string(std::min(shown_boxes, inventory.furniture_boxes)));

    // The arrivals run long after this function has returned, when the screen may be gone. They
    // therefore capture this handle by value and test it, never the raw pointer.
    const PooledHandle<MapScreen> self(this);
    // One running delay is shared by coins, food, items and boxes, so each group sets out after
    // the one before it.
    double delay = 0.25;
    auto fly = [&](const std::string& clip, const items::Equipment* item, std::function<void()> arrival) {
        Entity* e = s->create_entity();
        auto* zoomer = e != nullptr ? s->AddComponent<house::InventoryZoomer>(e) : nullptr;
        if (zoomer == nullptr) return;
        if (item != nullptr)
            zoomer->init(clip, *item, delay);
        else
            zoomer->init(clip, delay);
        zoomer->on_arrival = std::move(arrival);
    };
    // Coins and food: one icon a step of the counter, at most 120, the last showing the sum.
    auto count_in = [&](int32_t& shown, int32_t now, const char* clip, const char* text, const char* hud_clip) {
        const int32_t old = shown;
        // The new count is stored before any icon lands, so a second call does not fly the same
        // gain again.
        shown = now;
        const int32_t gain = now - old;
        if (gain < 1) return;
        const int32_t n = std::min(gain, 120);
        // The whole group leaves within about two seconds. Ten coins go 0.1 seconds apart and take
        // one second; a hundred go 0.02 apart and take two; 500 coins become 120 icons, each worth
        // about four.
        const double step = std::min(2.0 / double(n), 0.1);
        for (int32_t i = 1; i <= n; ++i) {
            const int32_t value = counted(now, old, i, n);
            fly(clip, nullptr, [self, text, hud_clip, value] {
                MapScreen* m = self.get();
                if (m == nullptr || m->hud_panel == nullptr) return;
                m->hud_panel->set_text(text, std::to_string(value));
                house::pulse_counter(m->hud, hud_clip);
            });
            delay += step;
        }
    };
    count_in(shown_coins, inventory.coins, "CoinZoomer", "coins", "coin");
    count_in(shown_food, inventory.food, "FoodZoomer", "foods", "food");

    // New items, the cats' first, a second apart.
    bool any_new = false;
    auto fly_new = [&](items::Equipment& item) {
        if (item.empty() || (item.flags & items::Equipment::kDefaultBit2) == 0) return;
        // The bit marks an item not yet flown. It is cleared on the item itself, which is why the
        // loops below must pass references and not copies.
        item.flags &= ~items::Equipment::kDefaultBit2;
        any_new = true;
        fly("ItemZoomer", &item, [self] {
            MapScreen* m = self.get();
            if (m == nullptr) return;
            house::pulse_counter(m->hud, "backpack");
            show_new_item_mark(m->hud_panel, true);
        });
        delay += 1.0;
    };
    if (d->cat_database != nullptr)
        for (int64_t cat_id : d->party)
            if (cats::CatData* cat = d->cat_database->GetCat(cat_id))
                for (items::Equipment& item : cat->equipment.slots) fly_new(item);
    for (auto& [item_id, item] : inventory.items.backpack) fly_new(item);

    // Furniture boxes, a second apart, however many.
    const int32_t old_boxes = shown_boxes, boxes = inventory.furniture_boxes;
    shown_boxes = boxes;
    const int32_t box_gain = boxes - old_boxes;
    // With one icon a box, each landing raises the counter by one. A drop in the number of boxes
    // leaves the gain negative and the loop does not run.
    for (int32_t i = 1; i <= box_gain; ++i) {
        const int32_t value = counted(boxes, old_boxes, i, box_gain);
        fly("FurnitureZoomer", nullptr, [self, value] {
            MapScreen* m = self.get();
            if (m == nullptr || m->hud_panel == nullptr) return;
            house::pulse_counter(m->hud, "furniture");
            m->hud_panel->set_text("boxes", std::to_string(value));
            // The furniture part of the HUD is brought into view by the landing box itself, and
            // each later box simply repeats this.
            m->hud_panel->gotoAndStop("hudbg", 1);
            m->hud_panel->set_button_visible("furniture", true);
            m->hud_panel->set_button_visible("furniture_text", true);
            m->hud_panel->set_button_visible("boxes", true);
        });
        delay += 1.0;
    }

    // With new items in flight the mark is left to their arrival, so it does not appear before the
    // first one lands. Otherwise it is set right away from the campaign's state.
    if (!any_new) show_new_item_mark(hud_panel, d->HasNewAdventureItem());
}

}  // namespace brennic::map
