/*
 * Lets collars be tried on the party's cats as previews and gives the classes for good only when
 * the screen closes. ClassChooser::init copies the cats' records into snapshots, makes a
 * ClassTagBox for each collar, worn ones included, and lays them out. A click changes a box's
 * `wearer`, previews on or restores the shown cat, and calls layout(), which sets the targets
 * late_update glides toward. The `wearer` fields are the whole state of the choice: close() puts
 * the snapshots back and applies the collars from them. The free functions build the board, its
 * grid and its gamepad points.
 */
#include "game/view/menus/ClassChooser.h"

#include <algorithm>
#include <array>
#include <cmath>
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
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/Menus.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

// The layer count must stay above every layer number used on this screen, of which the free
// collars' 31 is the highest.
constexpr int32_t kRenderLayers = 48;
// The free collars, on layer 31, come over both panels and the grid cells; a worn one on layer 0
// lies behind the top panel.
constexpr int32_t kTopLayer = 30, kBottomLayer = 0, kGridLayer = 30;
constexpr const char* kColorless = "Colorless";

std::u16string text_of(const std::string& key) {
    return strings_database().do_replacements(strings_database().lookup(key, true));
}

}  // namespace

MenuPanel* inventory_board_panel(Scene& scene, const char* label, int32_t layer, bool keep_after_split, const char* screen) {
    Entity* e = scene.create_entity();
    if (e == nullptr) return nullptr;
    Shell* shell = scene.director != nullptr ? scene.director->context.shell : nullptr;
    // The symbol is looked up first, so that missing art ends in the warning below and a panel
    // without a renderer, not in a renderer of an unknown clip.
    Renderer* r = shell != nullptr && shell->has_symbol("PlaceholderInventoryScreen")
                      ? scene.AddComponent<Renderer>(e, std::string("PlaceholderInventoryScreen"))
                      : nullptr;
    if (r == nullptr)
        Logger::warning(std::string("the art has no clip \"PlaceholderInventoryScreen\": the ") + screen + " has no board", screen);
    MenuPanel* panel = scene.AddComponent<MenuPanel>(e);
    if (r == nullptr) return panel;
    // The frame is chosen before the split is applied, since the children to switch off are those
    // that the labelled frame has placed.
    r->gotoAndStopLabel(label);
    r->set_layer(layer);
    // The board's children on the other side of "split" are neither drawn nor advanced here; the
    // other panel shows them.
    if (swf::DisplayObjectContainer* root = r->get_container()) {
        if (keep_after_split)
            root->disableChildrenBefore("split");
        else
            root->disableChildrenAfter("split");
    }
    return panel;
}

// Starts from the columns the grid has now, so the result never drops when boxes leave. With 3
// columns 9 boxes fit; a tenth gives 4, since 3 x 3 < 10 and 4 x 4 is enough. At `most` the search
// stops even if the square is still too small.
int32_t grid_columns(int32_t columns, int32_t count, int32_t least, int32_t most) {
    columns = std::max(columns, least);
    while (columns * columns < count && columns < most) ++columns;
    return columns;
}

// The cells together always take 480 units across, whatever the number of columns, and the gaps
// share the rest of the area's width. In the default area, 520 wide, 4 columns give cells of 120
// with gaps of 40 / 3, and 5 columns give cells of 96 with gaps of 10. `columns` must be at least
// 2, because the gap is divided by columns - 1.
BoardGrid board_grid(MenuPanel* top_panel, int32_t columns) {
    std::array<double, 4> area = {690.0, 1210.0, 120.0, 640.0};
    if (top_panel != nullptr && top_panel->has_child("inventory")) area = top_panel->child_world_bounds("inventory");
    BoardGrid g;
    g.scale = 4.0 / columns;
    g.size = 120.0 * g.scale;
    g.gap = (area[1] - area[0] - columns * g.size) / (columns - 1);
    g.left = area[0];
    g.top = area[2];
    return g;
}

// The cells are only background art: boxes find their places from the grid's numbers, so the board
// works without the clip too. `cells` then ends up empty, and it holds fewer than columns x
// columns entries when a renderer can't be made.
void lay_grid_cells(Scene& scene, const char* symbol, int32_t columns, const BoardGrid& grid, int32_t layer,
                    std::vector<Renderer*>& cells) {
    // The old cells have entities of their own, so clearing the vector alone would leave them
    // drawn under the new ones.
    for (Renderer* r : cells)
        if (r != nullptr) r->destroy_entity();
    cells.clear();
    Shell* shell = scene.director != nullptr ? scene.director->context.shell : nullptr;
    const bool cell_art = shell != nullptr && shell->has_symbol(symbol);
    for (int32_t row = 0; row < columns && cell_art; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            Entity* e = scene.create_entity();
            Renderer* r = e != nullptr ? scene.AddComponent<Renderer>(e, std::string(symbol)) : nullptr;
            if (r == nullptr) continue;
            r->set_layer(layer);
            // A transform that the entity already has is reused, so that the cell doesn't get a
            // second one.
            if (Transform* t = r->GetComponent<Transform>() ? r->GetComponent<Transform>() : scene.AddComponent<Transform>(e)) {
                const auto c = grid.centre(column, row);
                t->position = {c[0], c[1], 0.0};
                t->scale = {grid.scale, grid.scale};
            }
            cells.push_back(r);
        }
}

// Emptying the points makes every index kept from an earlier layout invalid; the caller has to add
// all its points and links anew.
app::VirtualNavGrid* fresh_nav_grid(Scene& scene) {
    auto* grid = static_cast<app::VirtualNavGrid*>(scene.first_of_type(app::VirtualNavGrid::kTypeId));
    if (grid == nullptr) grid = scene.AddComponent<app::VirtualNavGrid>(scene.create_entity());
    if (grid != nullptr) grid->points.clear();
    return grid;
}

// Call it after all the grid's points are added: a link of -1 marks a point with nothing below it,
// and points added later would get no way to the button. Links already set are kept. Each linked
// point overwrites the button's `up`, so from "close" the way up leads to the linked point with
// the highest index.
void link_close_point(app::VirtualNavGrid& grid, MenuPanel* top_panel, int32_t first) {
    std::array<double, 2> close = {0.0, 0.0};
    if (top_panel != nullptr && top_panel->has_child("close")) {
        const auto b = top_panel->child_world_bounds("close");
        close = {(b[0] + b[1]) / 2.0, (b[2] + b[3]) / 2.0};
    }
    const int32_t close_point = grid.add_point({close[0], close[1]});
    for (int32_t i = first; i < close_point; ++i)
        if (grid.points[static_cast<size_t>(i)].down == -1) {
            grid.points[static_cast<size_t>(i)].down = close_point;
            grid.points[static_cast<size_t>(close_point)].up = i;
        }
}

// `click` is used only when the button is made here; a button the entity already has keeps its own
// action. Nothing is added to an entity that is being destroyed, so callers must be ready for null
// parts.
BoardBoxParts make_board_box(Component& box, std::function<void()> click, MenuPanel* top_panel, int32_t layer) {
    BoardBoxParts parts;
    parts.button = box.GetComponent<Button>();
    const bool alive = box.entity != nullptr && !box.entity->being_destroyed;
    if (parts.button == nullptr && alive) {
        parts.button = box.AddComponent<Button>();
        if (parts.button != nullptr) parts.button->init("ItemBG", std::move(click), u"");
    }
    if (parts.button != nullptr) {
        parts.button->click_on_press = 1;
        parts.renderer = parts.button->live_renderer();
        if (top_panel != nullptr) parts.button->group = top_panel->group;
    }
    if (parts.renderer != nullptr) parts.renderer->set_layer(layer);
    parts.transform = box.GetComponent<Transform>();
    if (parts.transform == nullptr && alive) parts.transform = box.AddComponent<Transform>();
    return parts;
}

// Moves by a share of what is left, so steps get shorter near the target. With k = 1/3, a box at x
// = 100 bound for 400 goes to 200 and then to about 266.7; k = 1 lands on the target at once.
void glide_box(Transform& t, double k, double x, double y, double scale) {
    t.position = {(1 - k) * t.position.x + k * x, (1 - k) * t.position.y + k * y, 0.0};
    t.scale = {(1 - k) * t.scale.x + k * scale, (1 - k) * t.scale.y + k * scale};
}

double ease_in_out_back(double t) {
    if (t < 0.5) return (2.0 * t) * (2.0 * t) * (3.5949095 * t - 1.29745475);
    const double u = 2.0 * t - 2.0;
    return u * u * (1.79745475 * u + 1.29745475) + 1.0;
}

cats::CatData* ClassChooser::cat_of(int64_t cat_id) const {
    director::QuilDirector* campaign = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    return campaign != nullptr && campaign->cat_database != nullptr ? campaign->cat_database->GetCat(cat_id) : nullptr;
}

// Entry i of `party` and entry i of `snapshots` belong to the same cat. The pointer leads into the
// vector and stays good because `snapshots` is filled in init and not resized afterwards.
const cats::CatData* ClassChooser::snapshot_of(int64_t cat_id) const {
    for (size_t i = 0; i < party.size() && i < snapshots.size(); ++i)
        if (party[i] == cat_id) return &snapshots[i];
    return nullptr;
}

// The order matters here: the snapshots come before any preview, the boxes before the first
// layout, and the layout before the boxes are put in their places.
void ClassChooser::init(std::vector<std::string> collars, std::function<void()> done) {
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr || director == nullptr) return;
    RenderCore* core = own_scene->AddComponent<RenderCore>(own_scene->create_entity(), kRenderLayers);
    if (core != nullptr) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 0;
        // The carousel's shadows go front to back; the cats stand in front of one another by
        // their depth.
        core->get_layer(10)->mode = 1;
        core->get_layer(25)->sort_by_transform_depth();
    }
    if (auto* camera = own_scene->AddComponent<Camera>(own_scene->create_entity())) camera->set_screen_space({1280.0, 720.0});
    // Kept until close() has written the final classes to the cats.
    on_done = std::move(done);
    director::QuilDirector* campaign = director::QuilDirector::live(*director);
    top_panel = inventory_board_panel(*own_scene, "collars", kTopLayer, true, "ClassChooser");
    bottom_panel = inventory_board_panel(*own_scene, "collars", kBottomLayer, false, "ClassChooser");
    if (top_panel != nullptr) {
        top_panel->set_wtext("title", text_of("COLLARS_TITLE"));
        top_panel->set_wtext("hint", text_of("COLLARS_HINT"));
    }
    if (campaign != nullptr) party = campaign->party;
    // Copied before PreviewClass touches a record, so that a snapshot never contains a preview.
    // Lost cats are skipped here and erased from `party` below; both lists keep their order, so
    // their indices still match.
    for (int64_t cat_id : party)
        if (cats::CatData* cat = cat_of(cat_id)) snapshots.push_back(*cat);
    // A cat the database has lost is no party cat of this screen.
    std::erase_if(party, [this](int64_t cat_id) { return cat_of(cat_id) == nullptr; });
    // The erase above leaves only cats the database has, which is why the record is used without a
    // null test. A cat that came with a class gets a box that is worn from the start; a
    // "Colorless" one gets none.
    for (int64_t cat_id : party) {
        cats::CatData* cat = cat_of(cat_id);
        if (cat->level == 0 && cat->class_name == kColorless) cat->PreviewClass(kColorless);
        if (cat->class_name == kColorless) continue;
        if (auto* box = own_scene->AddComponent<ClassTagBox>(own_scene->create_entity(), this)) {
            box->set_collar(cat->class_name);
            box->wearer = cat_id;
            collar_boxes.push_back(box);
        }
    }
    if (top_panel != nullptr) {
        // The button's action holds a handle, not `this`, so a press after the chooser is gone
        // does nothing.
        const PooledHandle<ClassChooser> self(this);
        if (Button* b = top_panel->register_button("close", text_of("COLLARS_GO"), [self] {
                if (ClassChooser* c = self.get()) c->try_close();
            }))
            b->style = "CloseButton";
        for (int i = 0; i < 4; ++i) top_panel->register_button("spell" + std::to_string(i), u"", {});
        // The selector shares the top panel's entity, since it shows its cats and their details on
        // that panel.
        if (top_panel->entity != nullptr) selector = own_scene->AddComponent<CatSelector>(top_panel->entity, int64_t{-1});
    }
    // These boxes keep the default `wearer` of -1 and so start out free in the grid.
    for (const std::string& collar : collars)
        if (auto* box = own_scene->AddComponent<ClassTagBox>(own_scene->create_entity(), this)) {
            box->set_collar(collar);
            collar_boxes.push_back(box);
        }
    // Takes over the selector's cat first: layout() selects `current_cat`, which would otherwise
    // still be 0.
    update();
    layout();
    // Puts the boxes straight on their targets, so that they don't glide in from wherever their
    // transforms began.
    for (ClassTagBox* box : collar_boxes)
        if (box->transform != nullptr) {
            box->transform->position = {box->target_x, box->target_y, 0.0};
            box->transform->scale = {box->target_scale, box->target_scale};
        }
    // One tooltip serves all scenes, so one is made here only if none exists yet.
    if (battleui::AbilityTooltip* tip = FindComponentInAnyScene<battleui::AbilityTooltip>(); tip == nullptr)
        own_scene->AddComponent<battleui::AbilityTooltip>(own_scene->create_entity());
}

// The selector decides which cat is shown; `current_cat` is a copy taken on each update, and
// clicks and the boxes' visibility go by it. The equipment slots are hidden anew each time, on
// both panels.
void ClassChooser::update() {
    if (selector != nullptr) current_cat = selector->cat_id;
    for (MenuPanel* panel : {top_panel, bottom_panel})
        if (panel != nullptr)
            for (const char* slot : {"lock_weapon", "lock_face", "lock_head", "lock_neck", "lock_trinket"}) panel->hide_button(slot);
}

// Uses the geometry that layout() stored last, so it is right only after those fields are set. In
// the default area with 3 columns, cells are 160 wide with gaps of 20, and column 1, row 0 has its
// centre at 690 + 80 + 180 = 950 across and 120 + 80 = 200 down.
std::array<double, 2> ClassChooser::cell_centre(int32_t column, int32_t row) const {
    return {grid_left + cell_size / 2.0 + column * (cell_size + cell_gap), grid_top + cell_size / 2.0 + row * (cell_size + cell_gap)};
}

// The slot "lock_neck" serves only as a marker for where a worn collar goes; without it the place
// is 0, 0.
std::array<double, 2> ClassChooser::neck_position() const {
    if (top_panel == nullptr || !top_panel->has_child("lock_neck")) return {0.0, 0.0};
    const std::array<double, 4> b = top_panel->child_world_bounds("lock_neck");
    return {(b[0] + b[1]) / 2.0, (b[2] + b[3]) / 2.0};
}

// Run it after every change of a `wearer`. It sets targets and moves no box itself; late_update
// does that.
void ClassChooser::layout() {
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr) return;
    // A collar that came back from a cat takes the grid place of the one just put on, or goes
    // to the end of the grid.
    const int32_t free_count = settle_worn_boxes(collar_boxes, [](const ClassTagBox& box) { return box.wearer != -1; });
    // `columns` starts at 0 and grid_columns gives at least 3, so the first pass always sees a
    // change and builds the cells and navigation points. Later passes rebuild them only when the
    // grid grows.
    const int32_t columns_before = columns;
    columns = grid_columns(columns, free_count, kMinColumns, kMaxColumns);
    const BoardGrid g = board_grid(top_panel, columns);
    cell_scale = g.scale;
    cell_size = g.size;
    cell_gap = g.gap;
    grid_left = g.left;
    grid_top = g.top;
    if (columns != columns_before) {
        lay_grid_cells(*own_scene, "InventoryGridClassBGBox", columns, g, kGridLayer, grid_boxes);
        if (app::VirtualNavGrid* grid = fresh_nav_grid(*own_scene)) {
            const auto neck = neck_position();
            const int32_t neck_point = grid->add_point({neck[0], neck[1]});
            // Points to the first cell before that cell exists: add_navigation_grid has to add its
            // points directly after the neck point.
            grid->points[static_cast<size_t>(neck_point)].right = neck_point + 1;
            const auto origin = cell_centre(0, 0);
            app::add_navigation_grid(*grid, {origin[0], origin[1]}, {cell_size + cell_gap, cell_size + cell_gap}, columns,
                                     columns, 1, neck_point);
            link_close_point(*grid, top_panel, neck_point + 1);
        }
    }
    int32_t column = 0, row = 0;
    const auto neck = neck_position();
    // Worn boxes take no cell, so the free ones close up row by row in the order of
    // `collar_boxes`. All worn boxes share the neck as their target; late_update shows only the
    // one of the current cat.
    for (ClassTagBox* box : collar_boxes) {
        if (box->wearer == -1) {
            const auto c = cell_centre(column, row);
            box->target_x = c[0];
            box->target_y = c[1];
            box->target_scale = cell_scale;
            if (++column == columns) column = 0, ++row;
        } else {
            box->target_x = neck[0];
            box->target_y = neck[1];
            box->target_scale = 1.0;
        }
    }
    // The cats' classes may have changed with the collars, so the figures are rebuilt, and the cat
    // that was shown is selected again.
    if (selector != nullptr) {
        selector->RefreshCats();
        selector->SelectCat(current_cat);
    }
}

// Copying the whole record drops everything a preview changed. The opening snapshot of a level 0
// "Colorless" cat is taken before its own preview, so that preview has to be made again
// afterwards.
void ClassChooser::restore_cat(int64_t cat_id, bool preview_colorless) {
    for (size_t i = 0; i < party.size() && i < snapshots.size(); ++i) {
        if (party[i] != cat_id) continue;
        cats::CatData* cat = cat_of(cat_id);
        if (cat == nullptr) return;
        *cat = snapshots[i];
        if (preview_colorless && cat->level == 0 && cat->class_name == kColorless) cat->PreviewClass(kColorless);
    }
}

// Looks at the records as they are now, previews included, so a "Colorless" cat that is trying on
// a collar no longer counts as one.
void ClassChooser::try_close() {
    bool colorless = false;
    for (int64_t cat_id : party)
        if (const cats::CatData* cat = cat_of(cat_id)) colorless = colorless || cat->class_name == kColorless;
    if (!colorless) {
        close();
        return;
    }
    const PooledHandle<ClassChooser> self(this);
    ShowYesNoPrompt(*director, "POPUP_TRY_EMBARK_COLORLESS", [self] {
        if (ClassChooser* c = self.get()) c->close();
    }, {});
}

// `closing` and the busy test keep a second press from starting another transition. The cats are
// changed only in the transition's callback, so the previews stay on screen until then.
void ClassChooser::close() {
    if (director == nullptr || closing || screen_transition_busy(*director)) return;
    const PooledHandle<ClassChooser> self(this);
    closing = begin_screen_transition(*director, "QuickSwipeTransition", [self] {
        ClassChooser* c = self.get();
        if (c == nullptr) return;
        // Only a request: the chooser is still used below to write the classes and run the
        // continuation.
        if (Scene* own = c->owning_scene()) own->destroy_requested = true;
        if (auto* controls = c->FindOrCreateSharedComponent<app::QuilControls>()) controls->store_previous_values();
        // Nothing of a preview stays on a cat.
        for (size_t i = 0; i < c->party.size() && i < c->snapshots.size(); ++i)
            if (cats::CatData* cat = c->cat_of(c->party[i])) *cat = c->snapshots[i];
        // Has to follow the restoring of the snapshots, which would otherwise overwrite the
        // classes given here.
        for (ClassTagBox* box : c->collar_boxes)
            if (box->wearer != -1)
                if (cats::CatData* cat = c->cat_of(box->wearer)) cat->set_class(box->collar, true);
        // Comes last, so that it reaches only the level 0 cats that are still "Colorless" after
        // the collars have been applied.
        for (int64_t cat_id : c->party)
            if (cats::CatData* cat = c->cat_of(cat_id); cat != nullptr && cat->level == 0 && cat->class_name == kColorless)
                cat->set_class(kColorless, true);
        if (c->on_done) {
            // A copy is called, so the function stays alive even if the continuation destroys the
            // chooser that holds the member.
            std::function<void()> done = c->on_done;
            done();
        }
    }, 0.0);
}

// The collar boxes.

void ClassTagBox::init(ClassChooser* owner) {
    chooser = owner;
    const PooledHandle<ClassTagBox> self(this);
    const BoardBoxParts parts = make_board_box(*this, [self] {
        if (ClassTagBox* box = self.get()) box->click();
    }, chooser != nullptr ? chooser->top_panel : nullptr, kFreeLayer);
    button = parts.button;
    renderer = parts.renderer;
    transform = parts.transform;
}

// The name is kept even without art, since clicks, tooltips and close() go by `collar`.
void ClassTagBox::set_collar(std::string class_name) {
    collar = std::move(class_name);
    if (renderer == nullptr) return;
    auto* root = dynamic_cast<swf::DisplayObjectContainer*>(renderer->display);
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (root != nullptr && shell != nullptr)
        if (swf::DisplayObject* item = root->findChild("item"))
            if (swf::DisplayObject* shown = shell->instantiate("ClassCollar")) {
                if (auto* clip = dynamic_cast<swf::MovieClip*>(shown)) clip->gotoAndStopLabel(collar);
                // The new clip takes over the name "item", so that a later call finds it and
                // replaces it in turn.
                shown->name = "item";
                root->replaceChild(item, shown);
            }
    if (root != nullptr)
        if (swf::DisplayObject* mark = root->findChild("newitem")) mark->display_flags &= static_cast<uint8_t>(~swf::kVisible);
    if (button != nullptr) button->label = utf8_to_wide(collar);
}

// Only a cat that came "Colorless" can change collars. A free box goes on the shown cat, the box
// it wears comes off, and a box worn by another cat changes nothing; layout() runs in each case.
void ClassTagBox::click() {
    if (chooser == nullptr) return;
    const int64_t shown = chooser->current_cat;
    const cats::CatData* snapshot = chooser->snapshot_of(shown);
    const std::string opening_class = snapshot != nullptr ? snapshot->class_name : "Colorless";
    CatSelector* selector = chooser->selector;
    Animator* animator = selector != nullptr ? selector->GetShownAnimator() : nullptr;
    auto* parts = animator != nullptr ? animator->GetComponent<cats::CatParts>() : nullptr;
    director::QuilDirector* campaign = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    cats::CatData* cat = campaign != nullptr && campaign->cat_database != nullptr ? campaign->cat_database->GetCat(shown) : nullptr;
    if (opening_class == kColorless && cat != nullptr && snapshot != nullptr) {
        auto* source = GetOrAddComponent<AudioSource>();
        if (wearer == -1) {
            // Frees the collar the cat wore before, so a cat has one at most. layout() then finds
            // one box returned and one taken and swaps them: with the old collar at index 2 and
            // the new one at 5, the old one ends at 5, in the clicked box's place.
            for (ClassTagBox* other : chooser->collar_boxes)
                if (other->wearer == shown) other->wearer = -1;
            wearer = shown;
            if (animator != nullptr) {
                animator->restart(true);
                animator->start_animation("idleF", "_DEFAULT");
                const PooledHandle<Animator> held(animator);
                // "dummy" stands in for a missing animation, so that the chain still reaches
                // "equipArmor" through its callback. The callbacks hold a handle because the
                // animator may be gone by the time they run.
                auto to_neutral = animator->has_animation("ClassToNeutral", "_DEFAULT", false) ? "ClassToNeutral" : "dummy";
                animator->play(to_neutral, [held] {
                    Animator* a = held.get();
                    if (a == nullptr) return;
                    a->play("equipArmor", [held] {
                        Animator* b = held.get();
                        if (b == nullptr) return;
                        b->play(b->has_animation("ClassFromNeutral", "_DEFAULT", false) ? "ClassFromNeutral" : "dummy");
                    });
                });
            }
            if (parts != nullptr) parts->set_face("default");
            if (source != nullptr) source->play_sound_event("SuccessfulEquipItem_Collar", 1.0, 1.0, 0.0, false);
            *cat = *snapshot;
            cat->PreviewClass(collar);
            if (selector != nullptr) selector->RefreshCats();
        } else if (wearer == shown) {
            if (parts != nullptr) {
                parts->play_voice("Sad", false, 1.0, 1.0);
                parts->set_face("worried");
            }
            if (animator != nullptr) {
                animator->restart(true);
                animator->start_animation("idleF", "_DEFAULT");
                animator->play(animator->has_animation("ClassToNeutral", "_DEFAULT", false) ? "ClassToNeutral" : "dummy");
            }
            if (source != nullptr) source->play_sound_event("SuccessfulUnequipItem_Collar", 1.0, 1.0, 0.0, false);
            // The record goes back to its snapshot before the figures are rebuilt, or they would
            // still show the collar's class.
            chooser->restore_cat(shown, true);
            if (selector != nullptr) selector->RefreshCats();
            wearer = -1;
        }
    }
    chooser->layout();
}

void ClassTagBox::start() {
    if (transform == nullptr) return;
    transform->position = {target_x, target_y, 0.0};
    transform->scale = {target_scale, target_scale};
}

// Runs after layout() has set the targets and moves the box a step toward them, then matches its
// visibility, button and layer to `wearer` and the cat now shown.
void ClassTagBox::late_update() {
    if (transform == nullptr || chooser == nullptr) return;
    glide_box(*transform, scaled_dt() * 20.0, target_x, target_y, target_scale);
    // Only the free collars and the shown cat's are there to click.
    const bool shown = wearer == -1 || wearer == chooser->current_cat;
    if (renderer != nullptr) renderer->visible = shown;
    if (button != nullptr) {
        if (shown) {
            // Only a disabled button is enabled again; setting the state each time would wipe out
            // the hover that the tooltip test below relies on.
            if (button->state == kButtonDisabled) button->state = kButtonEnable;
            if (swf::MovieClip* clip = button->live_movieclip())
                if (auto* bg = dynamic_cast<swf::MovieClip*>(clip->findChild("bg"))) bg->gotoAndStop(0);
            button->style = wearer != -1 ? "EquippedButton_Collar" : "InventoryButton_Collar";
        } else {
            button->state = kButtonDisabled;
        }
        if (shown && button->state == kButtonOver && director != nullptr)
            if (battleui::ToolTip* tip = battleui::ToolTip::of(*director)) battleui::ShowCatClassTooltip(*tip, collar);
    }
    if (renderer != nullptr) {
        const double dx = transform->position.x - target_x, dy = transform->position.y - target_y;
        // A collar put on stays in front until it is less than 10 units from the neck, and then
        // drops behind the top panel. At 6 across and 8 down the sum is exactly 100 and it is
        // still in front; at 6 and 7 it is 85 and the box changes layer. A collar taken off comes
        // to the front at once.
        renderer->set_layer(wearer != -1 && dx * dx + dy * dy < 100.0 ? ClassTagBox::kWornLayer : ClassTagBox::kFreeLayer);
    }
}

}  // namespace brennic::menus
