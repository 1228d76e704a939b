/*
 * Runs the item screen for one location, the backpack or the storage: a board of item boxes around
 * the slots of a shown cat, and the moves of items between the two. The hub is the ownership map
 * that refresh_owners fills and the boxes read in late_update to decide whether they show, which
 * style they wear and whether they still exist. A click on a box goes through click, which may ask
 * first, to activate, which changes cat and inventory, saves, and then has layout hand out new
 * targets for the boxes to glide to. The screen leaves through close, which can refuse, and
 * finish_close, which stores the order, wakes the paused scene, saves and runs the callback.
 */
#include "game/view/menus/InventoryScreen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/menus/AbilityChooser.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/ClassChooser.h"
#include "game/view/menus/Menus.h"
#include "game/view/pause/PauseMenuScene.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

constexpr int32_t kRenderLayers = 48;
// The grid cells share the top panel's layer, and the lock overlay has a layer number above both.
// These numbers have to stay below kRenderLayers.
constexpr int32_t kTopLayer = 30, kBottomLayer = 0, kGridLayer = 30, kLockLayer = 32;
// slot_position indexes this list with an item's kind, so the order has to match the values of the
// Equipment kinds.
constexpr const char* kSlotChildren[] = {"lock_head", "lock_face", "lock_neck", "lock_weapon", "lock_trinket"};
// Entry k - 2 belongs to sort mode k, for k from 2 to 5. The buttons, the labels and the cases in
// sort_items have to stay in step.
constexpr const char* kSortButtons[] = {"sort_abc", "sort_type", "sort_rarity", "sort_time"};
constexpr const char* kSortLabels[] = {"INVENTORY_SORT_ABC", "INVENTORY_SORT_TYPE", "INVENTORY_SORT_RARITY", "INVENTORY_SORT_TIME"};

std::u16string text_of(const std::string& key) {
    return strings_database().do_replacements(strings_database().lookup(key, true));
}

director::QuilDirector* campaign_of(Director* d) { return d != nullptr ? director::QuilDirector::live(*d) : nullptr; }

// Null when there is no director, no live campaign or no inventory in it; callers take that as
// nothing to do.
items::Inventory* inventory_of(Director* d) {
    director::QuilDirector* c = campaign_of(d);
    return c != nullptr && c->inventory != nullptr ? &c->inventory->items : nullptr;
}

// The bounds hold two x values and then two y values, so {100, 140, 200, 260} gives the centre
// {120, 230}. A missing panel or child gives {0, 0} rather than an error.
std::array<double, 2> centre_of(MenuPanel* panel, const char* child) {
    if (panel == nullptr || !panel->has_child(child)) return {0.0, 0.0};
    const std::array<double, 4> b = panel->child_world_bounds(child);
    return {(b[0] + b[1]) / 2.0, (b[2] + b[3]) / 2.0};
}

// A null root is allowed, since the cast of a null pointer is null; late_update relies on this
// when a box has no live clip.
swf::DisplayObject* child_named(swf::DisplayObject* root, const char* name) {
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(root);
    return container != nullptr ? container->findChild(name) : nullptr;
}

void set_child_visible(swf::DisplayObject* root, const char* name, bool visible) { swf::set_visible(child_named(root, name), visible); }

}  // namespace

// --- The screen ----------------------------------------------------------------------------------

void InventoryScreen2::init(int32_t where, Scene* resume, std::function<void()> done, bool read_only) {
    // The boxes read locked and top_panel from the screen in their own init, so both have to be
    // set before the first box is added.
    locked = read_only;
    on_done = std::move(done);
    location = where;
    resume_scene = resume;
    Scene* own = owning_scene();
    if (own == nullptr || director == nullptr) return;
    if (RenderCore* core = own->AddComponent<RenderCore>(own->create_entity(), kRenderLayers)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 0;
        // The carousel's shadows go front to back; its cats stand in front of one another by
        // their depth.
        core->get_layer(10)->mode = 1;
        core->get_layer(25)->sort_by_transform_depth();
    }
    if (auto* camera = own->AddComponent<Camera>(own->create_entity())) camera->set_screen_space({1280.0, 720.0});
    // The pause menu stays off over the backpack; quitting over the storage before a due
    // house boss keeps the save from before.
    if (location == items::Inventory::kBackpack) own->AddComponent<pause::PausePreventer>(entity);
    if (const director::QuilDirector* campaign = campaign_of(director);
        location == items::Inventory::kStorage && campaign != nullptr && campaign->progression != nullptr &&
        campaign->progression->house_boss_due())
        own->AddComponent<pause::AutoSaveOnQuitPreventer>(entity);
    const char* label = location == items::Inventory::kBackpack ? "backpack" : "storage";
    top_panel = inventory_board_panel(*own, label, kTopLayer, true, "InventoryScreen2");
    bottom_panel = inventory_board_panel(*own, label, kBottomLayer, false, "InventoryScreen2");
    if (top_panel != nullptr)
        top_panel->set_wtext("title", text_of(location == items::Inventory::kBackpack ? "INVENTORY_BACKPACK_TITLE"
                                                                                        : "INVENTORY_STORAGE_TITLE"));
    // The button callbacks hold a pooled handle instead of the raw pointer, so a press that
    // arrives after the screen has gone finds null and does nothing.
    const PooledHandle<InventoryScreen2> self(this);
    if (top_panel != nullptr) {
        if (Button* b = top_panel->register_button("close", text_of("INVENTORY_CLOSE"), [self] {
                if (InventoryScreen2* s = self.get()) s->close();
            }))
            b->style = "CloseButton";
        for (int i = 0; i < 4; ++i) top_panel->register_button("spell" + std::to_string(i), u"", {});
        // The selector sits on the top panel's entity. It decides which cat is shown: update
        // copies its cat_id into current_cat.
        if (top_panel->entity != nullptr) selector = own->AddComponent<CatSelector>(top_panel->entity, int64_t{-1});
    }
    if (director::QuilDirector* campaign = campaign_of(director))
        for (const items::Equipment* item : campaign->GetAdventureItems(location, true))
            if (auto* box = own->AddComponent<InventoryItemBox>(own->create_entity(), this)) {
                box->set_item(*item);
                // The order in which the campaign lists the items is kept as the last tie-break of
                // sort_items.
                box->order_index = static_cast<int32_t>(boxes.size());
                boxes.push_back(box);
            }
    // update goes first because it takes current_cat from the selector, and layout hands
    // current_cat back to the selector. The other way round, layout would select an id not yet
    // read.
    update();
    layout();
    // Puts the boxes straight on the targets that layout has just set, so that they do not glide
    // in from elsewhere when the screen opens.
    for (InventoryItemBox* box : boxes)
        if (box->transform != nullptr) {
            box->transform->position = {box->target_x, box->target_y, 0.0};
            box->transform->scale = {box->target_scale, box->target_scale};
        }
    // One tooltip serves all scenes, so a new one is made just when none is found.
    if (FindComponentInAnyScene<battleui::AbilityTooltip>() == nullptr)
        own->AddComponent<battleui::AbilityTooltip>(own->create_entity());
    Shell* shell = director->context.shell;
    if (locked && shell != nullptr && shell->has_symbol("InventoryLockOverlay"))
        if (Renderer* overlay = own->AddComponent<Renderer>(own->create_entity(), std::string("InventoryLockOverlay")))
            overlay->set_layer(kLockLayer);
    if (top_panel != nullptr)
        for (int32_t k = 2; k <= 5; ++k)
            top_panel->register_button(kSortButtons[k - 2], text_of(kSortLabels[k - 2]), [self, k] {
                InventoryScreen2* s = self.get();
                if (s == nullptr) return;
                // A press on the active button flips the direction, and a press on another starts
                // that one as positive. From mode 2, pressing sort_type gives 3, pressing it again
                // gives -3, and sort_abc then gives 2.
                s->sort_mode = std::abs(s->sort_mode) == k ? -s->sort_mode : k;
                s->refresh_sort_buttons();
                s->sort_items();
            });
    refresh_sort_buttons();
}

cats::CatData* InventoryScreen2::shown_cat() const {
    director::QuilDirector* campaign = campaign_of(director);
    return campaign != nullptr && campaign->cat_database != nullptr ? campaign->cat_database->GetCat(current_cat) : nullptr;
}

void InventoryScreen2::update() {
    // finish_close has already done its work here. The screen merely stands until the transition
    // over it is no longer busy, then asks for its scene to be destroyed; input, locks and owners
    // are left alone meanwhile.
    if (leaving_under_transition) {
        if (director == nullptr || !screen_transition_busy(*director))
            if (Scene* own = owning_scene()) own->destroy_requested = true;
        return;
    }
    if (selector != nullptr) current_cat = selector->cat_id;
    const cats::CatData* cat = shown_cat();
    static constexpr std::pair<const char*, int32_t> kLocks[] = {
        {"lock_weapon", items::Equipment::kWeapon}, {"lock_face", items::Equipment::kFace},
        {"lock_head", items::Equipment::kHead},     {"lock_neck", items::Equipment::kNeck},
        {"lock_trinket", items::Equipment::kTrinket},
    };
    // With no cat shown, the lock children are hidden on both panels.
    for (MenuPanel* panel : {top_panel, bottom_panel})
        if (panel != nullptr)
            for (const auto& [child, kind] : kLocks) panel->set_button_visible(child, cat != nullptr && cat->IsItemSlotLocked(kind));
    // Rebuilt on each normal update, so that the boxes' late_update sees moves made outside this
    // screen too.
    refresh_owners();
    // The release of the key that opened the screen is not taken for a close.
    if (location == items::Inventory::kBackpack && close_delay <= 0)
        if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>())
            if (controls->cancel.just_released() || controls->inventory.just_released() || controls->pause.just_released())
                close();
    // Goes on below zero, which is harmless because the test above asks for zero or less. The keys
    // close just the backpack; in the storage this count has no effect.
    --close_delay;
}

void InventoryScreen2::refresh_owners() {
    owners.clear();
    director::QuilDirector* campaign = campaign_of(director);
    // Without a campaign the map stays empty, so owner_of answers -2 for each box and late_update
    // removes them.
    if (campaign == nullptr) return;
    for (const cats::CatData* cat : campaign->GetAdventureCats())
        if (cat != nullptr)
            for (const items::Equipment& item : cat->equipment.slots)
                if (!item.empty()) owners[item.id] = cat->id;
    // Written after the worn items, so an id found in both places counts as lying in the location.
    if (items::Inventory* inventory = inventory_of(director))
        for (const items::Equipment* item : inventory->get_items(location)) owners[item->id] = -1;
}

// Three kinds of answer: a cat's id (0 or more) for a worn item, -1 for one lying in this
// location, and -2 for one that is in neither and whose box should go.
int64_t InventoryScreen2::owner_of(int64_t item_id) const {
    auto it = owners.find(item_id);
    return it == owners.end() ? -2 : it->second;
}

items::Equipment* InventoryScreen2::find_item(int64_t item_id) {
    director::QuilDirector* campaign = campaign_of(director);
    if (campaign == nullptr) return nullptr;
    // Hands out the campaign's own item, not a copy, so that late_update can clear its flag in
    // place. The pointer should not be kept across a move of items; activate copies the item for
    // that reason.
    for (const items::Equipment* item : campaign->GetAdventureItems(location))
        if (item->id == item_id) return const_cast<items::Equipment*>(item);
    return nullptr;
}

void InventoryScreen2::remove_box(InventoryItemBox* box) {
    // Taken off the list before the entity is destroyed, so no loop over boxes meets a dead one.
    // The box is often the caller itself, so callers keep the screen in a local variable and touch
    // no member of the box afterwards.
    std::erase(boxes, box);
    if (box != nullptr) box->destroy_entity();
}

// Asks about the backpack of an unlocked screen; the storage and a locked screen answer false. A
// quest item with bit 12 of its flags set does not count as left behind.
bool InventoryScreen2::quest_items_left_behind() {
    if (locked || location != items::Inventory::kBackpack) return false;
    items::Inventory* inventory = inventory_of(director);
    if (inventory == nullptr) return false;
    for (const items::Equipment* item : inventory->get_items(items::Inventory::kBackpack))
        if (item->IsQuestItem() && (item->flags & (1 << 12)) == 0) return true;
    return false;
}

void InventoryScreen2::save_move() {
    // A locked screen just shows items, so it must not write the adventure either, not even when
    // it closes.
    if (locked) return;
    if (director::QuilDirector* campaign = campaign_of(director)) campaign->SaveAdventure();
}

std::array<double, 2> InventoryScreen2::cell_centre(int32_t column, int32_t row) const {
    // The pitch from cell to cell is size plus gap. With grid_left 100, cell_size 80 and cell_gap
    // 10, column 2 has its centre at 100 + 40 + 2 * 90 = 320.
    return {grid_left + cell_size / 2.0 + column * (cell_size + cell_gap), grid_top + cell_size / 2.0 + row * (cell_size + cell_gap)};
}

std::array<double, 2> InventoryScreen2::slot_position(int32_t kind) const {
    if (kind < 0 || kind >= 5) return {0.0, 0.0};
    return centre_of(top_panel, kSlotChildren[kind]);
}

void InventoryScreen2::layout() {
    Scene* own = owning_scene();
    if (own == nullptr) return;
    // The map has to be fresh before the boxes are settled and counted, because activate calls
    // this right after it has moved an item.
    refresh_owners();
    // The item that came off takes the cell of the one put on, or goes to the end.
    const int32_t grid_count =
        settle_worn_boxes(boxes, [this](const InventoryItemBox& box) { return owner_of(box.item_id) >= 0; });
    // The old count is kept so that the background cells and the navigation grid are rebuilt just
    // when the number of columns changes. The targets of the boxes are worked out on each call.
    const int32_t columns_before = columns;
    columns = grid_columns(columns, grid_count, kMinColumns, kMaxColumns);
    const BoardGrid g = board_grid(top_panel, columns);
    // cell_centre reads these members, so they have to be stored before the navigation grid and
    // the boxes ask it for positions.
    cell_scale = g.scale;
    cell_size = g.size;
    cell_gap = g.gap;
    grid_left = g.left;
    grid_top = g.top;
    if (columns != columns_before) {
        lay_grid_cells(*own, "InventoryGridBGBox", columns, g, kGridLayer, grid_boxes);
        if (app::VirtualNavGrid* grid = fresh_nav_grid(*own)) {
            // The slots are added as a chain in this order, with the neighbours by index: point 2
            // gets 1 on its left and 3 on its right. The points for the item cells follow after
            // them.
            for (int32_t kind : {items::Equipment::kWeapon, items::Equipment::kHead, items::Equipment::kNeck,
                                 items::Equipment::kFace, items::Equipment::kTrinket}) {
                const auto at = slot_position(kind);
                const int32_t p = grid->add_point({at[0], at[1]});
                grid->points[static_cast<size_t>(p)].left = p - 1;
                grid->points[static_cast<size_t>(p)].right = p + 1;
            }
            const auto origin = cell_centre(0, 0);
            // Start and step are those of cell_centre, so the navigation points fall on the
            // centres of the cells.
            app::add_navigation_grid(*grid, {origin[0], origin[1]}, {cell_size + cell_gap, cell_size + cell_gap}, columns,
                                     columns, 1, 4);
            if (location == items::Inventory::kStorage) link_close_point(*grid, top_panel, 5);
        }
    }
    // Advances just for boxes that no cat wears, so worn items leave no holes in the grid. With 6
    // columns, the eighth such box lands in column 1 of row 1.
    int32_t column = 0, row = 0;
    for (InventoryItemBox* box : boxes) {
        if (owner_of(box->item_id) < 0) {
            const auto c = cell_centre(column, row);
            box->target_x = c[0];
            box->target_y = c[1];
            box->target_scale = cell_scale;
            if (++column == columns) column = 0, ++row;
        } else if (box->kind >= 0 && box->kind < 5) {
            // Worn items of other cats get the slot position as well; late_update hides them until
            // their wearer is the shown cat. A worn item whose kind has no slot keeps its old
            // target.
            const auto at = slot_position(box->kind);
            box->target_x = at[0];
            box->target_y = at[1];
            box->target_scale = 1.0;
        }
    }
    // The list of cats is refreshed first and the shown cat is then selected again by id, so a
    // move of an item does not switch to another cat.
    if (selector != nullptr) {
        selector->RefreshCats();
        selector->SelectCat(current_cat);
    }
    director::QuilDirector* campaign = campaign_of(director);
    // Sorting needs at least two items on the grid, an act other than 0 and an unlocked screen.
    const bool sortable = grid_count >= 2 && campaign != nullptr && campaign->act != 0 && !locked;
    if (top_panel != nullptr)
        for (const char* b : kSortButtons) top_panel->set_button_visible(b, sortable);
}

void InventoryScreen2::refresh_sort_buttons() {
    if (top_panel == nullptr) return;
    for (int32_t k = 2; k <= 5; ++k) {
        Button* b = top_panel->get_button(kSortButtons[k - 2], true);
        swf::MovieClip* clip = b != nullptr ? b->live_movieclip() : nullptr;
        auto* dir = clip != nullptr ? dynamic_cast<swf::MovieClip*>(clip->findChild("dir")) : nullptr;
        if (dir == nullptr) continue;
        const bool active = std::abs(sort_mode) == k;
        set_child_visible(clip, "dir", active);
        // The sign of sort_mode picks the frame: with -3 the "dir" clip of sort_type stands on
        // frame 1, with 3 on frame 0, and the other buttons hide theirs.
        dir->gotoAndStop(active && sort_mode < 0 ? 1 : 0);
    }
}

void InventoryScreen2::sort_items() {
    const int32_t key = std::abs(sort_mode);
    const bool positive = sort_mode > 0;
    std::stable_sort(boxes.begin(), boxes.end(), [&](const InventoryItemBox* a, const InventoryItemBox* b) {
        // Compared before the key and without regard to the direction, so quest items stay at the
        // end in both directions.
        if (a->quest_rank != b->quest_rank) return a->quest_rank < b->quest_rank;
        switch (key) {
            case 2:
                if (a->name != b->name) return positive ? a->name < b->name : a->name > b->name;
                break;
            case 3:
                // Positive means the higher value first for kind and rarity, but the lower first
                // for name and id.
                if (a->kind != b->kind) return positive ? a->kind > b->kind : a->kind < b->kind;
                break;
            case 4:
                if (a->rarity_rank != b->rarity_rank) return positive ? a->rarity_rank > b->rarity_rank : a->rarity_rank < b->rarity_rank;
                break;
            case 5:
                if (a->item_id != b->item_id) return positive ? a->item_id < b->item_id : a->item_id > b->item_id;
                break;
            default: break;
        }
        // Ties fall back on the order before this sort.
        return a->order_index < b->order_index;
    });
    // The new order becomes the tie-break of the next sort. Sorting by name and then by type
    // therefore leaves the names in order within each type.
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->order_index = static_cast<int32_t>(i);
    layout();
}

void InventoryScreen2::close() {
    // closing keeps a second press from running the way out twice.
    if (director == nullptr || closing) return;
    // The prompt replaces the closing; closing stays false, so the player can equip the items and
    // try again.
    if (quest_items_left_behind()) {
        ShowOkPrompt(*director, "POPUP_UNEQUIPPED_QUEST_ITEMS", {});
        return;
    }
    const PooledHandle<InventoryScreen2> self(this);
    if (!transition.empty()) {
        // A press during another transition is dropped, not queued.
        if (screen_transition_busy(*director)) return;
        // closing takes the result of the start, so if no transition begins the screen can still
        // be closed later.
        closing = begin_screen_transition(*director, transition, [self] {
            if (InventoryScreen2* s = self.get()) s->finish_close();
        }, 0.0);
        return;
    }
    // Set before finish_close runs, so that a callback which calls close again is turned away.
    closing = true;
    finish_close();
}

void InventoryScreen2::finish_close() {
    if (location == items::Inventory::kBackpack)
        if (items::Inventory* inventory = inventory_of(director)) {
            // The ids follow the current order of the boxes, worn items included, since those have
            // boxes too.
            std::vector<int64_t> ids;
            for (const InventoryItemBox* box : boxes) ids.push_back(box->item_id);
            inventory->set_order(ids, 1000);
        }
    if (resume_scene != nullptr) resume_scene->paused = false;
    if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) controls->store_previous_values();
    // Comes after set_order, so the save holds the new order, and before the callback, which may
    // lead away from here.
    save_move();
    // Sampled before the callback, to tell a transition that the callback begins from one that was
    // already covering the screen.
    const bool covered_before = director != nullptr && screen_transition_busy(*director);
    if (on_done) {
        // Run from a local variable, so the function stays whole while it runs even if on_done is
        // given a new value.
        std::function<void()> done = std::move(on_done);
        done();
    }
    // A way out that begins a transition of its own leaves the screen standing under it until the
    // transition covers it, rather than the transition sweeping in over an empty screen.
    if (!covered_before && director != nullptr && screen_transition_busy(*director)) {
        leaving_under_transition = true;
        return;
    }
    if (Scene* own = owning_scene()) own->destroy_requested = true;
}

// Returns null if a "CatStatus" scene is already live or none can be made. resume is paused after
// both tests, so a refusal does not leave it paused; finish_close wakes it.
InventoryScreen2* open_backpack(Director& d, Scene* resume, std::function<void()> on_done, bool locked) {
    if (d.GetLiveScene("CatStatus") != nullptr) return nullptr;
    Scene* scene = d.CreateScene("CatStatus");
    if (scene == nullptr) return nullptr;
    if (resume != nullptr) resume->paused = true;
    return scene->AddComponent<InventoryScreen2>(scene->create_entity(), int32_t{items::Inventory::kBackpack}, resume,
                                                 std::move(on_done), locked);
}

// --- The item boxes -----------------------------------------------------------------------------

void InventoryItemBox::init(InventoryScreen2* owner) {
    screen = owner;
    const PooledHandle<InventoryItemBox> self(this);
    const BoardBoxParts parts = make_board_box(*this, [self] {
        if (InventoryItemBox* box = self.get()) box->click();
    }, screen != nullptr ? screen->top_panel : nullptr, kFreeLayer);
    button = parts.button;
    renderer = parts.renderer;
    transform = parts.transform;
    // Enabled once the box knows its owner; a locked screen's boxes only show.
    if (button != nullptr) {
        button->state = kButtonDisabled;
        // Clearing the callback keeps the box from moving items, while its button can still be
        // enabled and hovered for the tooltip.
        if (screen != nullptr && screen->locked) button->on_click = {};
    }
}

void InventoryItemBox::set_item(const items::Equipment& item) {
    // The id decides whether there is anything to do: a changed item with the same id does not
    // refresh the icon, name or ranks.
    if (item.id == item_id) return;
    item_id = item.id;
    auto* root = renderer != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(renderer->display) : nullptr;
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (root != nullptr && shell != nullptr)
        if (swf::DisplayObject* placeholder = root->findChild("item")) cats::BuildItemIcon(*shell, item.name, &item, placeholder);
    kind = item.GetKind();
    const RukObject& definition = cats::item_definition(item.name);
    kind_name = definition.child("kind").get_string_or("none");
    sets.clear();
    const RukObject& set = definition.child("set");
    // "set" may be a list of names or a single name; both end up in sets. Without the entry sets
    // stays empty, and late_update then skips the search for active sets.
    if (set.is_container()) {
        for (const RukObject& entry : set) sets.push_back(entry.get_string_or(""));
    } else if (set.exists()) {
        sets.push_back(set.get_string_or(""));
    }
    set_child_visible(root, "newitem", (item.flags & items::Equipment::kDefaultBit1) != 0);
    name = content::SpawnDatabase::ItemName(&item);
    // 0 for an ordinary item, 1 when one of the two tests holds, 2 when both do. sort_items puts
    // lower ranks first.
    quest_rank = (item.IsQuestItem() ? 1 : 0) + (item.IsLegacyQuest() ? 1 : 0);
    rarity_rank = item.GetRarityRank();
}

void InventoryItemBox::start() {
    if (transform == nullptr) return;
    transform->position = {target_x, target_y, 0.0};
    transform->scale = {target_scale, target_scale};
}

void InventoryItemBox::late_update() {
    if (transform == nullptr || screen == nullptr) return;
    glide_box(*transform, scaled_dt() * 20.0, target_x, target_y, target_scale);
    const int64_t owner = screen->owner_of(item_id);
    // The item is gone from the location and from the cats, so the box removes itself and layout
    // closes the gap. The screen is copied to a local first, because this box must not be used
    // after remove_box.
    if (owner == -2) {
        InventoryScreen2* s = screen;
        s->remove_box(this);
        s->layout();
        return;
    }
    swf::MovieClip* clip = button != nullptr ? button->live_movieclip() : nullptr;
    // Items in the location show whichever cat is chosen; worn ones show just for their wearer.
    const bool shown = owner == -1 || owner == screen->current_cat;
    if (shown) {
        if (renderer != nullptr) renderer->visible = true;
        // Changes the state just when it is disabled, so a button that is being hovered or pressed
        // is not reset in each frame.
        if (button != nullptr && button->state == kButtonDisabled) button->state = kButtonEnable;
        active_sets.clear();
        // Sets matter for items worn by the shown cat. "*" in an item's sets matches whatever set
        // is active: with sets {"*"} and two active sets, both are stored, and the background goes
        // to frame 1.
        if (owner == screen->current_cat && !sets.empty())
            if (const cats::CatData* cat = screen->shown_cat())
                for (const std::string& active : cats::list_active_item_sets(cat->equipment, cat->GetEquipmentBonus().set_bonus))
                    if (std::find(sets.begin(), sets.end(), active) != sets.end() ||
                        std::find(sets.begin(), sets.end(), "*") != sets.end())
                        active_sets.push_back(active);
        if (clip != nullptr)
            if (auto* bg = dynamic_cast<swf::MovieClip*>(clip->findChild("bg"))) bg->gotoAndStop(active_sets.empty() ? 0 : 1);
        // Joins place and kind into the style name, for example "InventoryButton_weapon" in the
        // grid and "EquippedButton_weapon" on the cat.
        if (button != nullptr && !screen->locked) button->style = (owner == -1 ? "InventoryButton_" : "EquippedButton_") + kind_name;
    } else {
        if (renderer != nullptr) renderer->visible = false;
        if (button != nullptr) button->state = kButtonDisabled;
    }
    set_child_visible(clip, "sloticon", owner == -1);
    // A worn item shows its ring only for a curse or a quest.
    if (auto* rarity = dynamic_cast<swf::MovieClip*>(child_named(clip, "rarity"))) {
        const std::string label = rarity->currentLabel();
        swf::set_visible(rarity, owner == -1 || label.find("cursed") != std::string::npos || label.find("quest") != std::string::npos);
    }
    if (shown && button != nullptr && button->state == kButtonOver) {
        if (items::Equipment* item = screen->find_item(item_id)) {
            // Hovering marks the item as seen. The flag is cleared on the campaign's item, not in
            // the box, so the mark stays off when the screen is opened again.
            item->flags &= ~items::Equipment::kDefaultBit1;
            set_child_visible(clip, "newitem", false);
            if (director != nullptr)
                if (battleui::ToolTip* tip = battleui::ToolTip::of(*director)) battleui::ShowItemTooltips(*tip, item, active_sets);
        }
    }
    if (renderer != nullptr) {
        const double dx = transform->position.x - target_x, dy = transform->position.y - target_y;
        // The squared distance is tested against 10 squared. Offsets of 6 and 7 give 85 and the
        // worn layer; 8 and 7 give 113, so the box is still flying and stays on the free layer.
        renderer->set_layer(owner >= 0 && dx * dx + dy * dy < 100.0 ? kWornLayer : kFreeLayer);
    }
}

void InventoryItemBox::click() {
    if (screen == nullptr || director == nullptr) return;
    // An earlier click in the same frame may have moved items, so the map is rebuilt before it is
    // asked.
    screen->refresh_owners();
    const items::Equipment* item = screen->find_item(item_id);
    cats::CatData* cat = screen->shown_cat();
    if (item == nullptr || cat == nullptr) return;
    // Taking an item off needs no question; the prompts below concern putting one on.
    if (screen->owner_of(item_id) != -1) {
        activate();
        return;
    }
    std::string prompt;
    if (item->IsSticky(cat)) {
        const items::Equipment* worn = cat->equipment.GetSlot(item->GetKind());
        // A worn quest item in the same slot refuses a sticky one without a prompt.
        if (worn != nullptr && !worn->empty() && worn->IsQuestItem()) return;
        // Once other quest items lie in the backpack, a sticky item is refused unless it is a
        // quest item itself.
        if (screen->quest_items_left_behind() && !item->IsQuestItem()) {
            ShowOkPrompt(*director, "POPUP_TRY_EQUIP_PARASITE_QUEST_ITEMS", {});
            return;
        }
        const bool refused_anyway = cat->class_name == "Colorless" &&
                                    cats::item_definition(item->name).child("cant_equip_to_colorless").get_bool_or(false);
        // No warning is shown when the cat's class cannot wear the item; activate is then called
        // at once.
        if (!refused_anyway) prompt = "POPUP_TRY_EQUIP_PARASITE";
    }
    // Set last, so for a modifier this question takes the place of the sticky one.
    if (item->GetKind() == items::Equipment::kModifier) prompt = "POPUP_TRY_EQUIP_MODIFIER";
    if (prompt.empty()) {
        activate();
        return;
    }
    const PooledHandle<InventoryItemBox> self(this);
    // The answer comes later, when the box may be gone, hence the handle. activate looks up item,
    // cat and owner again instead of trusting what was true at the click.
    ShowYesNoPrompt(*director, prompt, [self] {
        if (InventoryItemBox* box = self.get()) box->activate();
    }, {});
}

void InventoryItemBox::activate() {
    if (screen == nullptr) return;
    screen->refresh_owners();
    items::Equipment* found = screen->find_item(item_id);
    cats::CatData* cat = screen->shown_cat();
    if (found == nullptr || cat == nullptr) return;
    // A copy, because equipping, unequipping or consuming changes the containers that found points
    // into, while the name and kind are still needed afterwards.
    const items::Equipment item = *found;
    const int64_t owner = screen->owner_of(item_id);
    CatSelector* selector = screen->selector;
    Animator* animator = selector != nullptr ? selector->GetShownAnimator() : nullptr;
    auto* parts = animator != nullptr ? animator->GetComponent<cats::CatParts>() : nullptr;
    auto* source = GetOrAddComponent<AudioSource>();
    InventoryScreen2* s = screen;
    if (owner == -1) {
        // A. 1.
        const int32_t bonus = cat->GetEquipmentBonus().set_bonus;
        // Counted before the item goes on, to notice a set that it completes. The second count
        // uses the same bonus, so just the equipment differs between the two.
        const size_t sets_before = cats::list_active_item_sets(cat->equipment, bonus).size();
        // Learning items teach while a slot is free, else ask which slot to give up.
        if (item.GetKind() == items::Equipment::kModifier) {
            // Stays -1 for a modifier with another name, which is then neither consumed nor
            // offered a chooser.
            int32_t mode = -1;
            bool learned = false;
            if (item.name == "LearnAbility") {
                mode = AbilityChooser::kAbility;
                learned = cat->AddAbility(item.str_aux, true);
            } else if (item.name == "LearnPassive") {
                mode = AbilityChooser::kPassive;
                learned = cat->AddPassive(item.str_aux, -1, 1);
            } else if (item.name == "LearnDisorder") {
                mode = AbilityChooser::kDisorder;
                learned = cat->AddDisorder(item.str_aux, true, false);
            }
            if (learned) {
                consume_item();
                s->save_move();
            } else if (mode != -1 && director != nullptr) {
                const PooledHandle<InventoryItemBox> self(this);
                // The cat's id is remembered because another cat may be shown by the time of the
                // choice; then nothing is taught and the item stays.
                const int64_t cat_id = cat->id;
                const std::string lesson = item.str_aux;
                open_ability_chooser(*director, owning_scene(), cat, mode, lesson, 1, [self, cat_id, lesson, mode](int32_t choice) {
                    InventoryItemBox* box = self.get();
                    // Fetched before consume_item, which destroys the box; layout and save_move
                    // then go through this pointer.
                    InventoryScreen2* screen_now = box != nullptr ? box->screen : nullptr;
                    cats::CatData* learner = screen_now != nullptr ? screen_now->shown_cat() : nullptr;
                    if (box == nullptr || learner == nullptr || learner->id != cat_id) return;
                    if (choice == -1) {
                        // Backed out: the item stays, and every button group answers again.
                        if (auto* buttons = box->FindSceneComponent<ButtonManager>()) buttons->group_filter = -1;
                        return;
                    }
                    // One number carries both kinds of slot: 0 to 3 is an ability slot, 100 and up
                    // a passive slot, so 102 means slot 2. A choice that fits neither returns
                    // before the item is consumed.
                    if (mode == AbilityChooser::kAbility && choice >= 0 && choice < 4)
                        learner->abilities.spells[static_cast<size_t>(choice)] = lesson;
                    else if (choice >= 100)
                        learner->SetPassiveSlot(lesson, choice - 100, 1);
                    else
                        return;
                    box->consume_item();
                    screen_now->layout();
                    screen_now->save_move();
                });
            }
            s->layout();
            return;
        }
        // The item it displaces goes into the location in the put-on item's place, so the
        // location never holds more than before.
        if (cat->EquipFromInventory(item, s->location, false)) {
            // The map still shows the item in the location until this call, and find_item below
            // checks that the item still exists before sounds and animations are played.
            s->refresh_owners();
            if (s->find_item(item_id) != nullptr) {
                std::string animation = "equipArmor";
                if (kind_name == "weapon") animation = "equipWeapon";
                if (kind_name == "trinket") animation = "equipTrinket";
                const std::string sound = cats::item_definition(item.name).child("equip_sound").get_string_or("");
                if (animator != nullptr) {
                    // The equip animation plays between the two class animations. Where a cat
                    // lacks one, "dummy" is played in its place, so that the chain of callbacks
                    // still runs to its end.
                    const bool to_neutral = animator->has_animation("ClassToNeutral", "_DEFAULT", false);
                    const bool from_neutral = animator->has_animation("ClassFromNeutral", "_DEFAULT", false);
                    animator->restart(true);
                    animator->start_animation("idleF", "_DEFAULT");
                    const PooledHandle<Animator> held(animator);
                    const PooledHandle<AudioSource> voice(source);
                    animator->play(to_neutral ? "ClassToNeutral" : "dummy", [held, voice, sound, animation, from_neutral] {
                        Animator* a = held.get();
                        if (a == nullptr) return;
                        // Played from the callback, so the item's own sound starts together with
                        // the equip animation and not with the change of stance before it.
                        if (AudioSource* v = voice.get(); v != nullptr && !sound.empty()) v->play_sound_event(sound, 1.0, 1.0, 0.0, false);
                        a->play(animation, [held, from_neutral] {
                            if (Animator* b = held.get()) b->play(from_neutral ? "ClassFromNeutral" : "dummy");
                        });
                    });
                }
                if (parts != nullptr) {
                    parts->set_face("default");
                    // A cat pleased with what it wears may soon start to sing.
                    if (auto* singer = parts->GetOrAddComponent<cats::SingingController>()) singer->timer_a_enabled = true;
                }
                if (source != nullptr) source->play_sound_event("SuccessfulEquipItem_" + kind_name, 1.0, 1.0, 0.0, false);
                if (source != nullptr && cats::item_definition(item.name).child("set").exists() &&
                    cats::list_active_item_sets(cat->equipment, bonus).size() > sets_before)
                    source->play_sound_event("CompleteItemSet", 1.0, 1.0, 0.0, false);
            }
            s->save_move();
        }
    } else if (owner >= 0) {
        // B.
        director::QuilDirector* campaign = campaign_of(director);
        // The item is taken from the cat the map names, looked up by id, and not from the cat on
        // display.
        cats::CatData* wearer = campaign != nullptr && campaign->cat_database != nullptr ? campaign->cat_database->GetCat(owner) : nullptr;
        // A quest item in a locked slot cannot be taken off; the click then changes nothing.
        if (wearer != nullptr && !(item.IsQuestItem() && wearer->IsItemSlotLocked(item.GetKind()))) {
            // No room is asked of the storage: the house trims it to its capacity when the
            // player is back among its drawers, where an overflow lands in the trash.
            if (wearer->UnequipItem(item, s->location, false)) {
                if (parts != nullptr) {
                    parts->play_voice("Sad", false, 1.0, 1.0);
                    parts->set_face("worried");
                    if (auto* singer = parts->GetOrAddComponent<cats::SingingController>()) singer->timer_a_enabled = false;
                }
                if (source != nullptr) source->play_sound_event("SuccessfulUnequipItem_" + kind_name, 1.0, 1.0, 0.0, false);
                s->save_move();
            }
        }
    }
    // Reached after a refused move too, which simply gives the boxes their targets again.
    s->layout();
}

void InventoryItemBox::consume_item() {
    if (screen == nullptr) return;
    // Out of the inventory first and then off the board; if the box stayed, the next late_update
    // would find no owner and remove it.
    if (items::Inventory* inventory = inventory_of(director)) inventory->remove(item_id);
    screen->remove_box(this);
}

}  // namespace brennic::menus
