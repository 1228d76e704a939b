// The storage and trash drawers of the house.
#include "game/view/house/StorageDrawers.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseZoomer.h"
#include "game/view/menus/Menus.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/StringsDatabase.h"

namespace brennic::house {

namespace {

// The order is the sort mode minus 2: init and refresh_sort_buttons both read entry k - 2 for
// modes 2 to 5, and trash_box_before gives those modes their meaning. Reordering the names would
// tie buttons to the wrong sort.
constexpr const char* kDrawerSortButtons[] = {"sort_abc", "sort_type", "sort_rarity", "sort_time"};

QuilDirector* drawers_campaign(const Component& c) { return c.director != nullptr ? QuilDirector::live(*c.director) : nullptr; }

// Null when the component has no director, the director has no campaign, or the campaign has no
// inventory, so callers check before use.
items::Inventory* drawers_inventory(const Component& c) {
    QuilDirector* d = drawers_campaign(c);
    return d != nullptr && d->inventory != nullptr ? &d->inventory->items : nullptr;
}

std::u16string drawers_text(const char* key) { return strings_database().do_replacements(strings_database().lookup(key, true)); }

// World bounds of the panel's "ref_grid" child, read here as left x, right x, then lowest y in
// slot 2. Without such a child the result is four zeros, which puts anything laid from it around
// the world origin. The bounds follow the panel as it slides, so they hold only for the moment of
// the call.
std::array<double, 4> drawers_ref_grid(const HouseDrawerPanel* panel) {
    if (panel == nullptr || panel->buttons == nullptr || !panel->buttons->has_child("ref_grid")) return {0.0, 0.0, 0.0, 0.0};
    return panel->buttons->child_world_bounds("ref_grid");
}

swf::DisplayObject* drawers_child(Renderer* r, const char* name) {
    auto* root = r != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(r->display) : nullptr;
    return root != nullptr ? root->findChild(name) : nullptr;
}

// Removes each record the panel keeps for this object. It runs before an object is destroyed or
// handed to another panel, so the old panel's list does not go on naming it.
void drawers_detach(HouseDrawerPanel* panel, Transform* object) {
    if (panel == nullptr || object == nullptr) return;
    std::erase_if(panel->attached, [object](const HouseDrawerPanel::Attached& a) { return a.object.get() == object; });
}

app::VirtualNavGrid* nav_grid_of(Scene* s) {
    return s != nullptr ? static_cast<app::VirtualNavGrid*>(s->first_of_type(app::VirtualNavGrid::kTypeId)) : nullptr;
}

// refresh_item_locations lays points only when the scene has no grid, so removing the grid is what
// lets a later layout make a new one.
void drop_nav_grid(Scene* s) {
    if (app::VirtualNavGrid* grid = nav_grid_of(s)) grid->destroy_entity();
}

// The last column of one grid leads to the first of the other, row for row as far as their
// sizes allow.
void link_nav_grids(app::VirtualNavGrid& grid) {
    // Indices of the points still without a neighbour on the facing side: storage points with
    // nothing to the right, trash points with nothing to the left. Both lists keep the order of
    // grid.points.
    std::vector<int32_t> right_edge, left_edge;
    for (size_t i = 0; i < grid.points.size(); ++i) {
        const app::NavPoint& p = grid.points[i];
        if (p.value == InventoryTrashDrawers::kInStorage && p.right == -1) right_edge.push_back(int32_t(i));
        if (p.value == InventoryTrashDrawers::kInTrash && p.left == -1) left_edge.push_back(int32_t(i));
    }
    // Also guards spread below, where an empty target list would make the unsigned to - 1 wrap
    // around.
    if (right_edge.empty() || left_edge.empty()) return;
    // Scales a row number from one edge to the other, first to first and last to last. From 5 rows
    // to 4, rows 0, 1, 2, 3, 4 lead to 0, 1, 2, 2, 3. A single row leads to row 0, which also
    // avoids dividing by zero.
    auto spread = [](size_t i, size_t from, size_t to) {
        return from <= 1 ? size_t(0) : size_t(std::lround(double(i) * double(to - 1) / double(from - 1)));
    };
    for (size_t j = 0; j < right_edge.size(); ++j)
        grid.points[size_t(right_edge[j])].right = left_edge[spread(j, right_edge.size(), left_edge.size())];
    // The way back is computed separately, so with unequal sides going right and then left need
    // not end on the starting row.
    for (size_t i = 0; i < left_edge.size(); ++i)
        grid.points[size_t(left_edge[i])].left = right_edge[spread(i, left_edge.size(), right_edge.size())];
}

// Quest items the story still needs stay in storage.
bool kept_in_storage(const items::Equipment& item) {
    // A legacy quest item is held whatever its flags; another quest item only while bit 13 is set.
    // move_to_trash refuses both.
    return item.IsLegacyQuest() || (item.IsQuestItem() && (item.flags & (1 << 13)) != 0);
}

}  // namespace

// --- Geometry and order ---------------------------------------------------------------------------

std::array<double, 2> DrawerGrid::offset(int32_t column, int32_t row) const {
    // The half cell makes this the centre of the cell, relative to the grid's corner. Rows use the
    // same pitch as columns, so the grid is square and the height of the area plays no part.
    const double half = kCellWidth / 2.0 * scale;
    return {half + column * pitch, half + row * pitch};
}

// Fits side by side cells into the width of the area. Since scale is 4 / side, a row of cells
// takes the width of four full-size cells whatever the side; what is left is split among the side
// - 1 gaps. With side 8 the cells are half size and there are 7 gaps. Side 1 gives scale 4 and no
// gap.
DrawerGrid drawer_grid(const std::array<double, 4>& area, int32_t side) {
    DrawerGrid g;
    g.side = std::max(side, 1);
    g.min_x = area[0];
    g.min_y = area[2];
    g.scale = 4.0 / g.side;
    const double cells = 4.0 * DrawerGrid::kCellWidth;
    g.gap = g.side > 1 ? (area[1] - area[0] - cells) / (g.side - 1) : 0.0;
    g.pitch = DrawerGrid::kCellWidth * g.scale + g.gap;
    return g;
}

// Finds the smallest sides that hold the contents, up to kMaxSide. A storage target of 30 gives
// side 6, as 5 * 5 is too few. The trash counts one cell more than its items, so 16 items need 17
// cells and side 5. Sides only grow from the values passed in, except that a mode change starts
// storage again from 2.
DrawerSides grow_drawer_sides(DrawerSides s, bool mode_changed, int32_t storage_target, int32_t trash_count) {
    if (s.trash < 4) s.trash = 4;
    if (s.storage < 2 || mode_changed) s.storage = 2;
    while (s.storage * s.storage < storage_target && s.storage < DrawerGrid::kMaxSide) ++s.storage;
    while (s.trash * s.trash < trash_count + 1 && s.trash < DrawerGrid::kMaxSide) ++s.trash;
    return s;
}

// Strict order for sorting boxes. The group comes first and is not reversed by a negative mode;
// only the chosen key is. For kind and rarity, positive means highest first: mode 4 puts rarity 3
// before rarity 1, and mode -4 the other way round. Equal keys, and modes outside 2 to 5, fall
// back to the present index.
bool trash_box_before(const TrashBoxKey& a, const TrashBoxKey& b, int32_t sort_mode) {
    if (a.group != b.group) return a.group < b.group;
    const bool up = sort_mode > 0;
    switch (std::abs(sort_mode)) {
        case 2:
            if (a.name != b.name) return up ? a.name < b.name : a.name > b.name;
            break;
        case 3:
            if (a.kind != b.kind) return up ? a.kind > b.kind : a.kind < b.kind;
            break;
        case 4:
            if (a.rarity != b.rarity) return up ? a.rarity > b.rarity : a.rarity < b.rarity;
            break;
        case 5:
            if (a.item_id != b.item_id) return up ? a.item_id < b.item_id : a.item_id > b.item_id;
            break;
        default: break;
    }
    return a.index < b.index;
}

// --- The drawers ----------------------------------------------------------------------------------

void InventoryTrashDrawers::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    // The storage panel comes first because the trash panel's init takes it. Without it init gives
    // up, while a missing trash panel is tolerated here and in the layout code.
    if (Entity* e = s->create_entity()) storage_panel = s->AddComponent<HouseDrawerPanel>(e);
    if (storage_panel == nullptr) return;
    storage_panel->init("StorageMenu", "items", nullptr);
    if (Entity* e = s->create_entity()) trash_panel = s->AddComponent<HouseDrawerPanel>(e);
    if (trash_panel != nullptr) {
        trash_panel->init("TrashMenu", "null", storage_panel);
        trash_panel->closed_position = kTrashClosed;
        trash_panel->open_position = kTrashOpen;
        trash_panel->camera_shift = 0.0;
        // The line above for closed_position only sets where the panel rests when shut; this puts
        // it there now.
        if (trash_panel->transform != nullptr) trash_panel->transform->position.x = kTrashClosed;
    }
    storage_panel->open_position = kStorageOpen;
    storage_panel->camera_shift = 0.0;
    storage_panel->sound_suffix = "Storage";
    set_storage_title("HOUSE_STORAGE_NAME");
    // The callbacks hold a handle instead of a raw this, and each checks it, so one that runs
    // after the drawers are gone does nothing.
    const PooledHandle<InventoryTrashDrawers> self(this);
    if (MenuPanel* menu = storage_panel->buttons; menu != nullptr && menu->has_child("questitems"))
        menu->register_button("questitems", u"", [self] {
            if (InventoryTrashDrawers* d = self.get()) d->set_quest_mode(d->quest_mode == 0 ? 1 : 0);
        });
    storage_panel->cats_locked = true;
    storage_panel->house_picking_off = true;
    // Each opening begins in the ordinary view. Leaving the quest view rebuilds the boxes through
    // set_quest_mode; otherwise a new layout is enough. start() then puts the boxes straight on
    // their cells, so it has to follow the layout that sets their offsets.
    storage_panel->on_open = [self] {
        InventoryTrashDrawers* d = self.get();
        if (d == nullptr) return;
        if (d->quest_mode != 0)
            d->set_quest_mode(0);
        else
            d->refresh_item_locations();
        for (TrashScreenItemBox2* box : d->boxes) box->start();
    };
    // The display order goes into the inventory before the save, so that the save can include it.
    storage_panel->on_close = [self] {
        InventoryTrashDrawers* d = self.get();
        if (d == nullptr) return;
        d->store_display_order();
        d->save();
        // The next layout with the drawers open lays fresh points.
        drop_nav_grid(d->owning_scene());
    };
    for (HouseDrawerPanel* p : {trash_panel, storage_panel})
        if (p != nullptr && p->renderer != nullptr) p->renderer->start();
    refresh_items();
    drop_nav_grid(s);
    if (MenuPanel* menu = storage_panel->buttons)
        for (int32_t k = 2; k <= 5; ++k)
            if (menu->has_child(kDrawerSortButtons[k - 2]))
                menu->register_button(kDrawerSortButtons[k - 2], u"", [self, k] {
                    InventoryTrashDrawers* d = self.get();
                    if (d == nullptr) return;
                    // Pressing the active button reverses it, and pressing another starts that one
                    // forward: from mode 2, "sort_type" gives 3, then -3, then 3 again.
                    d->sort_mode = std::abs(d->sort_mode) == k ? -d->sort_mode : k;
                    d->refresh_sort_buttons();
                    d->sort_boxes();
                });
    refresh_sort_buttons();
}

void InventoryTrashDrawers::save() {
    if (QuilDirector* d = drawers_campaign(*this)) d->SaveAtHouse();
}

void InventoryTrashDrawers::set_storage_title(const char* key) {
    if (storage_panel != nullptr && storage_panel->buttons != nullptr && storage_panel->buttons->has_child("storagename"))
        storage_panel->buttons->set_wtext("storagename", drawers_text(key));
}

// Rebuilds the boxes even when the mode stays the same; only the icon and title wait for a real
// change. The mode must be set before refresh_items, whose filter reads it. The icon names the
// view the button leads to, not the one on show.
void InventoryTrashDrawers::set_quest_mode(int32_t mode) {
    const int32_t before = quest_mode;
    quest_mode = mode;
    if (mode != before) {
        if (storage_panel != nullptr && storage_panel->buttons != nullptr) {
            if (Button* b = storage_panel->buttons->get_button("questitems", false))
                if (swf::MovieClip* clip = b->live_movieclip())
                    if (auto* icon = dynamic_cast<swf::MovieClip*>(clip->findChild("icon")))
                    icon->gotoAndStopLabel(mode != 0 ? "storage" : "questitems");
        }
        set_storage_title(mode != 0 ? "HOUSE_QUEST_STORAGE_NAME" : "HOUSE_STORAGE_NAME");
    }
    refresh_items();
}

// Number of cells the upgrades allow, with zero upgrades assumed when there is no campaign or
// house inventory. It serves both the size of the storage grid and the room check in
// move_to_storage.
int32_t InventoryTrashDrawers::storage_capacity() const {
    QuilDirector* d = drawers_campaign(*this);
    const int32_t upgrades = d != nullptr && d->house_inventory != nullptr ? d->house_inventory->storage_upgrades : 0;
    // The progression grants no extra cells in this build.
    return items::Inventory::storage_capacity_for(upgrades, 0);
}

// Answers from the last snapshot, not from the live inventory, and gives 0 for an item it does not
// hold. Call snapshot_locations first if the inventory may have changed.
int32_t InventoryTrashDrawers::location_of(int64_t item_id) const {
    auto it = locations.find(item_id);
    return it == locations.end() ? 0 : it->second;
}

void InventoryTrashDrawers::snapshot_locations() {
    locations.clear();
    items::Inventory* inventory = drawers_inventory(*this);
    if (inventory == nullptr) return;
    for (const auto& [item_id, item] : inventory->storage) locations[item_id] = kInStorage;
    for (const auto& [item_id, item] : inventory->trash) locations[item_id] = kInTrash;
}

void InventoryTrashDrawers::store_display_order() {
    items::Inventory* inventory = drawers_inventory(*this);
    if (inventory == nullptr) return;
    // Decided by the boxes themselves and not by quest_mode: set_quest_mode changes the mode
    // before refresh_items gets here, while the boxes still belong to the previous view. One quest
    // item in either drawer is enough.
    const bool any_quest = std::any_of(boxes.begin(), boxes.end(), [](const TrashScreenItemBox2* b) { return b->quest; });
    std::vector<int64_t> ids;
    ids.reserve(boxes.size());
    for (const TrashScreenItemBox2* box : boxes) ids.push_back(box->item_id);
    inventory->set_order(ids, any_quest ? 0 : 1000);
}

// Brings the boxes in line with the inventory: a box whose item is still listed is kept, new items
// get new boxes, and leftover boxes are destroyed. Use it when items appear or vanish; for a mere
// move between drawers refresh_item_locations is enough.
void InventoryTrashDrawers::refresh_items() {
    // Has to come before boxes is cleared, since the order is read from it.
    store_display_order();
    std::unordered_map<int64_t, TrashScreenItemBox2*> old;
    for (TrashScreenItemBox2* box : boxes) old[box->item_id] = box;
    boxes.clear();
    Scene* s = owning_scene();
    items::Inventory* inventory = drawers_inventory(*this);
    auto pass = [&](int32_t location, bool filtered) {
        if (inventory == nullptr) return;
        const bool want_quest = quest_mode == 1;
        auto filter = [filtered, want_quest](const items::Equipment& item) { return !filtered || item.IsQuestItem() == want_quest; };
        for (const items::Equipment* item : inventory->get_items(location, filter, true)) {
            // Taking the kept box out of old leaves there only boxes whose item is no longer
            // shown. A kept box is not given its item again, so its icon and sort keys stay as
            // they were.
            if (auto it = old.find(item->id); it != old.end()) {
                boxes.push_back(it->second);
                old.erase(it);
                continue;
            }
            if (s == nullptr || s->shutting_down) continue;
            Entity* e = s->create_entity();
            auto* box = e != nullptr ? s->AddComponent<TrashScreenItemBox2>(e, this) : nullptr;
            if (box == nullptr) continue;
            box->set_item(*item);
            boxes.push_back(box);
        }
    };
    // Storage shows either quest items or the others, according to the mode; the trash shows both
    // kinds in either mode.
    pass(items::Inventory::kStorage, true);
    pass(items::Inventory::kTrash, false);
    for (auto& [item_id, box] : old) {
        // This uses attached_panel, not panel: place_boxes may have assigned a new panel that
        // late_update has not yet attached the box to.
        drawers_detach(box->attached_panel, box->transform);
        box->destroy_entity();
    }
    refresh_item_locations();
    // Runs after the layout, which sets panel, offset and scale. Kept boxes jump to their cells
    // too, so nothing glides after a rebuild.
    for (TrashScreenItemBox2* box : boxes) box->start();
}

// Replaces the background cells of one drawer with a fresh side by side set. The old cells go
// first, even if no new ones can be made. A negative locked_after means no cell is marked as
// locked.
void InventoryTrashDrawers::lay_cells(HouseDrawerPanel* panel, const DrawerGrid& grid, int32_t locked_after,
                                      std::vector<Renderer*>& cells) {
    for (Renderer* cell : cells) {
        // The transform has to be fetched and detached while the cell's entity still exists.
        drawers_detach(panel, cell->GetComponent<Transform>());
        cell->destroy_entity();
    }
    cells.clear();
    Scene* s = owning_scene();
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (s == nullptr || s->shutting_down || shell == nullptr || !shell->has_symbol("InventoryGridBGBox")) return;
    int32_t made = 0;
    for (int32_t r = 0; r < grid.side; ++r)
        for (int32_t c = 0; c < grid.side; ++c) {
            Entity* e = s->create_entity();
            Renderer* cell = e != nullptr ? s->AddComponent<Renderer>(e, std::string("InventoryGridBGBox")) : nullptr;
            if (cell == nullptr) continue;
            cell->set_layer(kCellLayer);
            if (Transform* t = cell->GetOrAddComponent<Transform>()) {
                const auto at = grid.offset(c, r);
                t->position = {grid.min_x + at[0], grid.min_y + at[1], 0.0};
                t->scale = {grid.scale, grid.scale};
                if (panel != nullptr) panel->AttachObject(t, true);
            }
            // Cells count from 1, row by row, so with 30 allowed in a grid of side 6 the cells 31
            // to 36 stop on frame 1.
            if (++made > locked_after && locked_after >= 0) {
                cell->gotoAndStop(1);
                cell->stop();
            }
            cells.push_back(cell);
        }
}

// Gives the boxes of one drawer their cells, row by row in the order of boxes; with side 4 the
// seventh box (k = 6) lands in column 2, row 1. Only the target is set here: late_update glides
// the box there and start() jumps. Boxes elsewhere keep their previous panel and offsets.
void InventoryTrashDrawers::place_boxes(HouseDrawerPanel* panel, const DrawerGrid& grid, int32_t location) {
    int32_t k = 0;
    for (TrashScreenItemBox2* box : boxes) {
        if (location_of(box->item_id) != location) continue;
        const auto at = grid.offset(k % grid.side, k / grid.side);
        box->offset_x = at[0];
        box->offset_y = at[1];
        box->scale = grid.scale;
        box->panel = panel;
        ++k;
    }
}

// Lays out both drawers for the existing boxes without making or removing any. The snapshot must
// come first, because place_boxes asks location_of which drawer each box belongs to.
void InventoryTrashDrawers::refresh_item_locations() {
    snapshot_locations();
    items::Inventory* inventory = drawers_inventory(*this);
    const std::array<double, 4> a = drawers_ref_grid(storage_panel), b = drawers_ref_grid(trash_panel);
    // The cells of a drawer are rebuilt only when its side differs from these values.
    const int32_t storage_before = storage_side, trash_before = trash_side;
    int32_t target = storage_capacity();
    // The quest view is sized by the quest items in storage, not by capacity: 5 of them need a
    // grid of side 3.
    if (quest_mode != 0) {
        target = 0;
        if (inventory != nullptr)
            for (const auto& [item_id, item] : inventory->storage) target += item.IsQuestItem() ? 1 : 0;
    }
    // shown_mode is the mode of the last layout. The difference lets storage shrink, for example
    // from side 6 for 30 cells to side 3 for 5 quest items; without it the side could only grow.
    const DrawerSides sides = grow_drawer_sides({storage_side, trash_side}, quest_mode != shown_mode, target,
                                                inventory != nullptr ? static_cast<int32_t>(inventory->trash.size()) : 0);
    shown_mode = quest_mode;
    storage_side = sides.storage;
    trash_side = sides.trash;
    // The index carries the display order between layouts. Renumbering from 0 closes the gaps left
    // by removed boxes and parts equal indices, which the stable sort keeps in list order.
    std::stable_sort(boxes.begin(), boxes.end(), [](const TrashScreenItemBox2* x, const TrashScreenItemBox2* y) { return x->index < y->index; });
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->index = static_cast<int32_t>(i);
    // Points for a gamepad only while the drawers are open, laid once per opening.
    app::VirtualNavGrid* nav = nullptr;
    Scene* s = owning_scene();
    HouseDrawerUI* ui = storage_panel != nullptr ? storage_panel->coordinator() : nullptr;
    if (s != nullptr && !s->shutting_down && nav_grid_of(s) == nullptr && ui != nullptr && ui->open() == storage_panel)
        if (Entity* e = s->create_entity()) nav = s->AddComponent<app::VirtualNavGrid>(e);
    if (nav != nullptr) {
        nav->points.clear();
        if (House* house = FindSceneComponent<House>(); house != nullptr && house->ui_camera != nullptr)
            nav->camera = ComponentHandle(house->ui_camera);
    }
    const DrawerGrid storage_grid = drawer_grid(a, storage_side);
    // Only the ordinary view marks locked cells, as only there is target the capacity.
    if (storage_side != storage_before) lay_cells(storage_panel, storage_grid, quest_mode == 0 ? target : -1, storage_cells);
    place_boxes(storage_panel, storage_grid, kInStorage);
    // The points are where the cells are once the drawers have slid out, wherever they are now.
    auto add_points = [nav](const DrawerGrid& g, const HouseDrawerPanel* panel, int32_t value) {
        if (nav == nullptr || panel == nullptr || panel->transform == nullptr) return;
        const auto first = g.offset(0, 0);
        // The grid's corner was measured at the panel's present place. If the panel is at x -400
        // and opens to 0, the points are moved 400 to the right.
        const double shift = panel->open_position - panel->transform->position.x;
        app::add_navigation_grid(*nav, {g.min_x + first[0] + shift, g.min_y + first[1]}, {g.pitch, g.pitch}, g.side, g.side, value, -1);
    };
    add_points(storage_grid, storage_panel, kInStorage);
    const DrawerGrid trash_grid = drawer_grid(b, trash_side);
    if (trash_side != trash_before) lay_cells(trash_panel, trash_grid, -1, trash_cells);
    place_boxes(trash_panel, trash_grid, kInTrash);
    add_points(trash_grid, trash_panel, kInTrash);
    // Needs the points of both drawers, so it comes after both add_points calls.
    if (nav != nullptr) link_nav_grids(*nav);
}

// Sorts the boxes of both drawers as one list; place_boxes then picks out each drawer's own in
// that order. The new indices must be written before refresh_item_locations, which sorts by index
// and would otherwise bring back the old order.
void InventoryTrashDrawers::sort_boxes() {
    const int32_t mode = sort_mode;
    std::stable_sort(boxes.begin(), boxes.end(), [mode](const TrashScreenItemBox2* x, const TrashScreenItemBox2* y) {
        return trash_box_before(x->key(), y->key(), mode);
    });
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->index = static_cast<int32_t>(i);
    refresh_item_locations();
}

void InventoryTrashDrawers::refresh_sort_buttons() {
    if (storage_panel == nullptr || storage_panel->buttons == nullptr) return;
    for (int32_t k = 2; k <= 5; ++k) {
        Button* b = storage_panel->buttons->get_button(kDrawerSortButtons[k - 2], false);
        swf::MovieClip* clip = b != nullptr ? b->live_movieclip() : nullptr;
        auto* dir = clip != nullptr ? dynamic_cast<swf::MovieClip*>(clip->findChild("dir")) : nullptr;
        if (dir == nullptr) continue;
        const bool active = std::abs(sort_mode) == k;
        swf::set_visible(dir, active);
        // The arrow shows only on the active button, with frame 1 for the reversed order and frame
        // 0 for the forward one.
        dir->gotoAndStop(active && sort_mode < 0 ? 1 : 0);
    }
}

// Returns true only if the item moved. It must be in storage and not held there by
// kept_in_storage. The box survives the move: the new layout gives it a cell in the trash and
// late_update slides it over.
bool InventoryTrashDrawers::move_to_trash(int64_t item_id) {
    items::Inventory* inventory = drawers_inventory(*this);
    items::Equipment* item = inventory != nullptr ? inventory->find_item(item_id) : nullptr;
    if (item == nullptr || inventory->storage.count(item_id) == 0 || kept_in_storage(*item)) return false;
    if (inventory->move_item(item_id, items::Inventory::kTrash) == nullptr) return false;
    save();
    refresh_item_locations();
    return true;
}

bool InventoryTrashDrawers::move_to_storage(int64_t item_id) {
    items::Inventory* inventory = drawers_inventory(*this);
    items::Equipment* item = inventory != nullptr ? inventory->find_item(item_id) : nullptr;
    if (item == nullptr || inventory->storage.count(item_id) != 0) return false;
    // A broken item would be thrown back at once: the house keeps none in its storage. An item
    // that has only used up its uses is not broken and may come back.
    if (item->storage_state == content::SpawnDatabase::kBrokenState) return false;
    if (!inventory->has_room(items::Inventory::kStorage, *item, storage_capacity())) {
        // Refused before the item leaves the trash.
        if (director != nullptr) menus::show_notice(*director, drawers_text("POPUP_STORAGE_FULL"), {});
        return false;
    }
    // Both are read before the move, because move_item may do away with the item and leave the
    // pointer dangling. The copy is what the flying icon is built from.
    const bool quest = item->IsQuestItem();
    const items::Equipment before = *item;
    // Converted into gold or furniture on the way in, an item leaves the drawers for good: its
    // icon flies to the counter that took it.
    inventory->move_item(item_id, items::Inventory::kStorage);
    save();
    if (inventory->find_item(item_id) == nullptr)
        if (Scene* s = owning_scene(); s != nullptr && !s->shutting_down)
            if (Entity* e = s->create_entity()) s->AddComponent<HouseZoomer>(e, std::string("FastItemZoomer"), before, 0.0);
    // An item of the other kind switches the storage to the view that shows it, and that rebuild
    // also drops the box of a converted item. In the same view a converted item still needs the
    // rebuild, while an item that stayed needs only a new layout.
    if ((quest ? 1 : 0) != quest_mode)
        set_quest_mode(quest ? 1 : 0);
    else if (inventory->find_item(item_id) == nullptr)
        refresh_items();
    else
        refresh_item_locations();
    return true;
}

// --- The item boxes -------------------------------------------------------------------------------

void TrashScreenItemBox2::init(InventoryTrashDrawers* owner) {
    drawers = owner;
    button = GetComponent<Button>();
    // No component is added to an entity that is already being destroyed, so button and transform
    // can stay null; the other methods check for that.
    const bool alive = entity != nullptr && !entity->being_destroyed;
    const PooledHandle<TrashScreenItemBox2> self(this);
    if (button == nullptr && alive) {
        button = AddComponent<Button>();
        if (button != nullptr) button->init("ItemBG", [self] {
            if (TrashScreenItemBox2* box = self.get()) box->click();
        }, u"");
    }
    if (button != nullptr && drawers != nullptr && drawers->storage_panel != nullptr && drawers->storage_panel->buttons != nullptr)
        button->group = drawers->storage_panel->buttons->group;
    renderer = button != nullptr ? button->live_renderer() : nullptr;
    if (renderer != nullptr) renderer->set_layer(InventoryTrashDrawers::kBoxLayer);
    transform = GetComponent<Transform>();
    if (transform == nullptr && alive) transform = AddComponent<Transform>();
}

void TrashScreenItemBox2::set_item(const items::Equipment& item) {
    // The same id means the icon and sort keys are already in place. Nothing is refreshed in that
    // case, even if the item's flags have changed.
    if (item.id == item_id) return;
    item_id = item.id;
    quest = item.IsQuestItem();
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell != nullptr)
        if (swf::DisplayObject* placeholder = drawers_child(renderer, "item")) cats::BuildItemIcon(*shell, item.name, &item, placeholder);
    swf::set_visible(drawers_child(renderer, "newitem"), (item.flags & items::Equipment::kDefaultBit1) != 0);
    swf::set_visible(drawers_child(renderer, "sloticon"), true);
    swf::set_visible(drawers_child(renderer, "rarity"), true);
    name = content::SpawnDatabase::ItemName(&item);
    // 0 for ordinary items, 1 if one of the two tests holds, 2 if both do. Lower groups sort
    // first, so quest items come after ordinary ones in each sort mode.
    group = (item.IsQuestItem() ? 1 : 0) + (item.IsLegacyQuest() ? 1 : 0);
    rarity = item.GetRarityRank();
    kind = item.GetKind();
}

// Jumps to the target cell with no glide. Panel, offsets and scale must have been set by
// place_boxes before.
void TrashScreenItemBox2::start() {
    if (transform == nullptr) return;
    const std::array<double, 4> b = drawers_ref_grid(panel);
    transform->position = {b[0] + offset_x, b[2] + offset_y, 0.0};
    transform->scale = {scale, scale};
}

void TrashScreenItemBox2::late_update() {
    if (transform == nullptr) return;
    const std::array<double, 4> b = drawers_ref_grid(panel);
    // place_boxes only changes panel; the attachment follows here on the next update. The box
    // leaves the old panel's list before it joins the new one, so the two do not both hold it.
    if (attached_panel != panel) {
        drawers_detach(attached_panel, transform);
        if (panel != nullptr) panel->AttachObject(transform, false);
        attached_panel = panel;
    }
    // Share of the remaining way covered in this frame. At 60 frames a second it is a third: a box
    // 90 units away has 60 left, then 40. The target is worked out anew each frame, so the box
    // also follows a sliding panel.
    const double f = scaled_dt() * 20.0;
    const double x = b[0] + offset_x, y = b[2] + offset_y;
    transform->position = {x * f + transform->position.x * (1 - f), y * f + transform->position.y * (1 - f), 0.0};
    transform->scale = {scale * f + transform->scale.x * (1 - f), scale * f + transform->scale.y * (1 - f)};
    if (button != nullptr && button->state == kButtonOver) {
        items::Inventory* inventory = drawers_inventory(*this);
        // The box keeps only the item's id and looks the item up each time, as the item may have
        // left the inventory. Hovering clears the new mark on the inventory's own item, so a box
        // built later for it does not show the mark again.
        if (items::Equipment* item = inventory != nullptr ? inventory->find_item(item_id) : nullptr) {
            item->flags &= ~items::Equipment::kDefaultBit1;
            swf::set_visible(drawers_child(renderer, "newitem"), false);
            if (director != nullptr)
                if (battleui::ToolTip* tip = battleui::ToolTip::of(*director)) battleui::ShowItemTooltips(*tip, item, {});
        }
    }
}

void TrashScreenItemBox2::click() {
    if (drawers == nullptr) return;
    // The locations may be older than the last inventory change, and the direction of the move
    // depends on them.
    drawers->snapshot_locations();
    const bool in_storage = drawers->location_of(item_id) == InventoryTrashDrawers::kInStorage;
    // The move may take this box away (an item turned into gold on the way in): the drawers play.
    InventoryTrashDrawers* owner = drawers;
    const bool moved = in_storage ? owner->move_to_trash(item_id) : owner->move_to_storage(item_id);
    if (!moved) return;
    if (auto* audio = owner->GetOrAddComponent<AudioSource>())
        audio->play_sound_event(in_storage ? "DrawerMoveTo_Trash" : "DrawerMoveTo_Storage", 1.0, 1.0, 0.0, false);
}

}  // namespace brennic::house
