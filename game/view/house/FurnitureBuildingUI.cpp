// The house's build menu, its listed pieces and the hand that picks placed pieces up.
#include "game/view/house/FurnitureBuildingUI.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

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
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/FurniturePiece.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/StorageDrawers.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseDrawers.h"
#include "game/rules/director/NPCFavor.h"
#include "game/view/npcs/NPCMapDrawer.h"
#include "game/view/house/HouseScene.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/StringsDatabase.h"

namespace brennic::house {

namespace {

// Indexed by sort key minus 5, so the order here must match sort_stat_of and kSortStatLabels.
// These strings are also the child names furniture_sort_record reads from the furniture effects
// data.
constexpr const char* kSortStatNames[] = {"Comfort", "Stimulation", "Appeal", "Health", "Evolution"};
constexpr const char* kSortStatLabels[] = {"[img:comfort]", "[img:stimulation]", "[img:appeal]", "[img:health]",
                                       "[img:evolution]"};

// Keys 5 to 9 each sort by one stat. They have no negative twin: the stat button steps through the
// stats instead of turning the order round.
bool is_stat_sort_key(int32_t k) { return k >= 5 && k <= 9; }

// Expects a key that passed is_stat_sort_key; whatever is not 5 to 8 falls through to evolution.
double sort_stat_of(const FurnitureSortRecord& r, int32_t key) {
    switch (key) {
        case 5: return r.comfort;
        case 6: return r.stimulation;
        case 7: return r.appeal;
        case 8: return r.health;
        default: return r.evolution;
    }
}

// -1 a before b, 1 b before a, 0 tied, under one key.
int32_t sort_order_by(int32_t key, const FurniturePieceEntry& a, const FurniturePieceEntry& b) {
    // Uses nothing but <, so the same lambda serves ids, names and doubles.
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Key 1 lists the highest id first, so the arguments are swapped; -1 lists the lowest first.
    if (key == 1) return cmp(b.id, a.id);
    if (key == -1) return cmp(a.id, b.id);
    // Leaves before the records are looked up, so an unknown key counts as a tie and adds nothing
    // to the cache.
    if (!(std::abs(key) == 2 || std::abs(key) == 3 || is_stat_sort_key(key))) return 0;
    // The second lookup may insert into the cache while ra is still in use. That is fine with an
    // unordered_map, whose references to elements survive a rehash; another container might not
    // keep that promise.
    const auto& ra = furniture_sort_record(a.name, (a.flags & kFurnitureRare) != 0);
    const auto& rb = furniture_sort_record(b.name, (b.flags & kFurnitureRare) != 0);
    switch (key) {
        case 2: return cmp(ra.display_name, rb.display_name);
        case -2: return cmp(rb.display_name, ra.display_name);
        // Positive 3 puts the dearest piece first, while positive 2 above runs the names upwards.
        case 3: return cmp(rb.value, ra.value);
        case -3: return cmp(ra.value, rb.value);
        default:
            // Swapped arguments again: the piece with more of the stat comes first.
            if (is_stat_sort_key(key)) return cmp(sort_stat_of(rb, key), sort_stat_of(ra, key));
            return 0;
    }
}


bool art_has_clip(const Component& c, const std::string& clip) {
    Shell* shell = c.director != nullptr ? c.director->context.shell : nullptr;
    return shell != nullptr && shell->has_symbol(clip);
}

// A null parent or one that is no container gives null, as does a child that is not a movie clip,
// so callers need a single test.
swf::MovieClip* named_child_clip(swf::DisplayObject* parent, const char* name) {
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(parent);
    return container != nullptr ? dynamic_cast<swf::MovieClip*>(container->getChildByName(name)) : nullptr;
}

// The bounds of a renderer's child against the mouse of the first camera of its layer.
bool mouse_over_child(Renderer* r, const char* child) {
    if (r == nullptr || r->find_child(child) == nullptr) return false;
    return r->mouse_in_bounds_of_child(child);
}

// Data that is a list, an object or absent gives an empty text rather than a lookup of something
// meaningless.
std::u16string keyword_text(const RukObject& v) {
    if (v.type != RukObject::Type::String && v.type != RukObject::Type::Number && v.type != RukObject::Type::Bool) return u"";
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup(v.get_string_or(""), true));
}

}  // namespace

// Records are built on first use and kept for the life of the program, so a change to the content
// data after that does not show in the sorting. The rare and the plain record of a kind are
// separate entries.
const FurnitureSortRecord& furniture_sort_record(const std::string& kind, bool rare) {
    static std::unordered_map<std::string, FurnitureSortRecord> cache;
    const std::string key = rare ? "rare|" + kind : kind;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const RukObject& data = content::spawn_content().furniture_effects.child(kind);
    // One miss fills both variants. Price and name are asked for per variant, while the stats are
    // doubled here: a kind with comfort 3 gets 3 in its plain record and 6 in its rare one. A stat
    // the data lacks counts as 0.
    for (bool r : {false, true}) {
        FurnitureSortRecord rec;
        rec.value = double(content::SpawnDatabase::FurniturePrice(kind, r));
        rec.display_name = content::SpawnDatabase::FurnitureName(kind, r);
        double* stats[] = {&rec.comfort, &rec.stimulation, &rec.appeal, &rec.health, &rec.evolution};
        for (size_t i = 0; i < 5; ++i) *stats[i] = data.child(kSortStatNames[i]).get_number_or(0.0) * (r ? 2.0 : 1.0);
        cache[r ? "rare|" + kind : kind] = rec;
    }
    return cache[key];
}

// Reads the keys from the back, so the last one pressed decides and the earlier ones break its
// ties. With keys {1, 3} the dearest piece comes first, and of two at the same price the one with
// the higher id. Two entries tied on all keys give false both ways, as a sort's comparison must.
bool furniture_listed_before(const std::vector<int32_t>& keys, const FurniturePieceEntry& a, const FurniturePieceEntry& b) {
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        const int32_t o = sort_order_by(*it, a, b);
        if (o != 0) return o < 0;
    }
    return false;
}

// Moves the pressed family's key to the back, where it is strongest, and keeps one key per family.
// Starting from {1}: pressing 2 gives {1, 2}, pressing 2 again gives {1, -2}, and pressing 1 then
// gives {-2, 1}. The top key has to be read before the erasing below.
void press_sort_key(std::vector<int32_t>& keys, int32_t family) {
    const int32_t top = keys.empty() ? 0 : keys.back();
    if (family == 5) {
        // With a stat already on top, a press goes on to the next one, and from 9 back round to 5.
        if (is_stat_sort_key(top)) {
            std::erase_if(keys, is_stat_sort_key);
            keys.push_back(top == 9 ? 5 : top + 1);
            return;
        }
        // With another key on top, the press brings back the stat used last instead of advancing:
        // {1, 6, 3} becomes {1, 3, 6}, and one more press makes it {1, 3, 7}. The first press ever
        // starts at 5.
        int32_t last = 5;
        for (int32_t k : keys)
            if (is_stat_sort_key(k)) last = k;
        std::erase_if(keys, is_stat_sort_key);
        keys.push_back(last);
        return;
    }
    std::erase_if(keys, [family](int32_t k) { return k == family || k == -family; });
    // The direction flips when the family was on top in its positive form. A key that had sunk
    // below others returns positive, even if it was negative before.
    keys.push_back(top == family ? -family : family);
}

// Null outside a campaign, so callers must be ready to work without an inventory.
HouseInventory* scene_inventory(const Component& any) {
    QuilDirector* d = campaign_of(any);
    return d != nullptr ? d->house_inventory : nullptr;
}

// The build menu.

void FurnitureBuildingUI::init() {
    // Set ahead of the early return, so there is a sort key even when the rest of the setup is
    // skipped.
    sort_keys = {1};
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down || entity == nullptr) return;
    click_handler = s->AddComponent<FurnitureClickHandler>(entity);
    if (Entity* e = s->create_entity()) build_panel = s->AddComponent<HouseDrawerPanel>(e);
    if (build_panel != nullptr) {
        build_panel->init("BuildMenu", "build", nullptr);
        // The callbacks are kept by other components, so they hold a handle and look it up at each
        // call instead of capturing this.
        const PooledHandle<FurnitureBuildingUI> self(this);
        build_panel->on_close = [self] {
            if (FurnitureBuildingUI* ui = self.get()) ui->on_close();
        };
        build_panel->on_open = [self] {
            if (FurnitureBuildingUI* ui = self.get()) ui->on_open();
        };
        // The panel's own button menu; paging, sort arrows, the mouse test and the click block all
        // go through it and check it for null.
        build_menu = build_panel->buttons;
        build_panel->cats_locked = true;
        build_panel->furniture_only = true;
        build_panel->sound_suffix = "Furniture";
    }
    // In the drawers' own order, which their tabs' chain on the gamepad follows.
    if (Entity* e = s->create_entity()) s->AddComponent<CatStatsDrawer>(e);
    if (Entity* e = s->create_entity()) s->AddComponent<InventoryTrashDrawers>(e);
    npcs::NPCMapDrawer* npc_map = nullptr;
    if (Entity* e = s->create_entity()) npc_map = s->AddComponent<npcs::NPCMapDrawer>(e);
    if (HouseDrawerUI* ui = find_or_create_drawer_ui(*this)) {
        // The shops' shortcuts beside the drawers go in as the town map's own shop doors do.
        const PooledHandle<npcs::NPCMapDrawer> map(npc_map);
        ui->open_house_shop = [map](int32_t npc) {
            npcs::NPCMapDrawer* m = map.get();
            if (m == nullptr) return;
            if (npc == director::NPC::Jack) m->jackshop_shortcut();
            else if (npc == director::NPC::Tracy) m->tracyshop_shortcut();
        };
        ui->InitAux();
    }
    if (build_menu != nullptr) {
        auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
        const PooledHandle<FurnitureBuildingUI> self(this);
        // The lower end is held at page 0 here. The upper end is handled in update, which disables
        // page_right on the last page.
        auto page_by = [self](int32_t step) {
            FurnitureBuildingUI* ui = self.get();
            if (ui == nullptr || ui->build_panel == nullptr || !ui->build_panel->IsOpen()) return;
            ui->page = std::max(0, ui->page + step);
            ui->show_page(ui->page);
        };
        if (Button* b = build_menu->register_button("page_left", u"", [page_by] { page_by(-1); }); b != nullptr && controls != nullptr)
            b->hotkey = &controls->nbackward;
        if (Button* b = build_menu->register_button("page_right", u"", [page_by] { page_by(1); }); b != nullptr && controls != nullptr)
            b->hotkey = &controls->nforward;
        // The numbers are the families press_sort_key takes; 5 stands for the whole group of stat
        // keys 5 to 9.
        const std::pair<const char*, int32_t> sorts[] = {{"sort_123", 1}, {"sort_abc", 2}, {"sort_value", 3}, {"sort_stat", 5}};
        for (const auto& [name, family] : sorts) {
            const int32_t f = family;
            build_menu->register_button(name, f == 5 ? u"[img:comfort]" : u"", [self, f] {
                if (FurnitureBuildingUI* ui = self.get()) ui->on_sort(f);
            });
        }
    }
    refresh_sort_buttons();
    show_page(page);
    refresh_disabled();
    // show_page has just cleared this flag, before update has collected the pieces standing in the
    // house. Raising it again makes the first update list everything anew with those ids known.
    dirty = true;
}

void FurnitureBuildingUI::refresh_disabled() {
    // Outside a campaign (the developers' scenes) there is nothing to wait for.
    const QuilDirector* d = campaign_of(*this);
    // Worked out afresh on each update, so the drawer opens up as soon as the progression flag
    // changes, without anyone having to notify it.
    if (build_panel != nullptr) build_panel->disabled = d != nullptr && d->progression != nullptr && !d->progression->furniture_unlocked;
}

// The page number stays as it was, so the player sees the same page of the newly ordered list.
void FurnitureBuildingUI::on_sort(int32_t family) {
    press_sort_key(sort_keys, family);
    refresh_listing();
    // refresh_listing sorts when it rebuilds and returns early otherwise, so the new key order has
    // to be applied here. The presses replace a family's key but do not drop it, so the id key
    // from init remains to settle the last ties.
    std::stable_sort(listed.begin(), listed.end(),
                     [this](const FurniturePieceEntry* a, const FurniturePieceEntry* b) { return furniture_listed_before(sort_keys, *a, *b); });
    show_page(page);
    refresh_sort_buttons();
}

// Rebuilds the list when someone raised dirty or the inventory's revision moved, and otherwise
// costs next to nothing, so it can be called before each use of the list.
void FurnitureBuildingUI::refresh_listing() {
    HouseInventory* inventory = scene_inventory(*this);
    if (inventory != nullptr && inventory->pieces_revision != seen_revision) {
        seen_revision = inventory->pieces_revision;
        dirty = true;
    }
    if (!dirty) return;
    dirty = false;
    listed.clear();
    // The list is emptied before this test, so without an inventory no old entries are left
    // behind.
    if (inventory == nullptr) return;
    for (const auto& piece : inventory->pieces()) {
        // These two kinds stay out of the build menu even when the inventory holds them.
        if (piece->name == "poop" || piece->name == "autofeeder") continue;
        if (is_placed(piece->id)) continue;
        // The list borrows the entries and the inventory owns them. A change to the inventory's
        // pieces must therefore move pieces_revision, and the list must be refreshed before it is
        // read, or these pointers could outlive what they point to.
        listed.push_back(piece.get());
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [this](const FurniturePieceEntry* a, const FurniturePieceEntry* b) { return furniture_listed_before(sort_keys, *a, *b); });
}

// Slots fill row by row: with three columns, slot 4 is the second column of the second row. The
// result is relative to the panel.
Vec2D FurnitureBuildingUI::slot_offset(int32_t slot) {
    return {kSlotX0 + (slot % kColumns) * kSlotStep, kSlotY0 + (slot / kColumns) * kRowStep};
}

Transform* FurnitureBuildingUI::panel_transform() const { return build_panel != nullptr ? build_panel->transform : nullptr; }

// Matches the buttons in the scene to the pieces of one page: buttons whose piece is still on the
// page are kept, absent ones are created, and the rest are destroyed. It does not store the number
// in page; that is up to the caller.
void FurnitureBuildingUI::show_page(int32_t page_number) {
    refresh_listing();
    std::map<uint64_t, FurnitureMenuButton*> existing;
    ComponentListRef<FurnitureMenuButton> buttons = GetSceneComponents<FurnitureMenuButton>();
    for (uint32_t i = 0; i < buttons.size(); ++i)
        if (FurnitureMenuButton* b = buttons[i]) existing[b->furniture_id] = b;
    Scene* s = owning_scene();
    Transform* panel = panel_transform();
    for (int32_t n = 0; n < kPerPage; ++n) {
        // With 21 slots a page, page 2 covers entries 42 to 62. Computed in 64 bits, and indexes
        // outside the list are skipped, so a page past the end is simply empty.
        const int64_t k = int64_t(page_number) * kPerPage + n;
        if (k < 0 || k >= int64_t(listed.size())) continue;
        const uint64_t listed_id = uint64_t(listed[size_t(k)]->id);
        FurnitureMenuButton* b = nullptr;
        if (auto it = existing.find(listed_id); it != existing.end()) {
            b = it->second;
            // Taken out of the map to mark it as kept; what remains after the loop is destroyed.
            existing.erase(it);
        }
        const Vec2D offset = slot_offset(n);
        const bool fresh = b == nullptr;
        if (fresh && s != nullptr && !s->shutting_down) {
            if (Entity* e = s->create_entity()) {
                // The transform goes on first, so the button's init finds it already standing at
                // its slot instead of adding one of its own.
                if (Transform* t = s->AddComponent<Transform>(e); t != nullptr && panel != nullptr)
                    t->position = {panel->position.x + offset.x, panel->position.y + offset.y, 0.0};
                b = s->AddComponent<FurnitureMenuButton>(e, listed_id);
            }
        }
        if (b == nullptr) continue;
        if (b->button != nullptr && build_menu != nullptr) b->button->group = build_menu->group;
        // A kept button is given its new slot but not moved; its late_update slides it there.
        b->slot_x = offset.x;
        b->slot_y = offset.y;
        // The button's init runs its late_update before the slot was set, which may have drawn it
        // off its place. It is put back, and the previous position is set to match so that no
        // movement is left over from its creation.
        if (fresh && panel != nullptr && b->transform != nullptr) {
            b->transform->position = {panel->position.x + offset.x, panel->position.y + offset.y, 0.0};
            b->transform->previous_position = b->transform->position;
        }
    }
    for (auto& [left_id, b] : existing) b->destroy_entity();
}

// The mouse as seen by the camera that draws the menu, which need not be the main camera used for
// the room. Without a renderer or camera it is the origin.
Vec2D FurnitureBuildingUI::interface_mouse() const {
    Renderer* r = build_menu != nullptr ? build_menu->live_renderer() : nullptr;
    Camera* camera = r != nullptr ? r->find_camera() : nullptr;
    return camera != nullptr ? camera->mouse_position() : Vec2D{};
}

// Puts pieces into the list at the slot nearest the mouse. The place lasts until the next rebuild:
// show_page refreshes first, and if the list is dirty or the inventory's revision has moved, the
// entries are sorted in with the others instead.
void FurnitureBuildingUI::insert_at_cursor(const std::vector<FurniturePieceEntry*>& entries) {
    Transform* panel = panel_transform();
    const Vec2D mouse = interface_mouse();
    const double px = panel != nullptr ? panel->position.x : 0.0, py = panel != nullptr ? panel->position.y : 0.0;
    // Adding half a step before the floor rounds to the nearest slot centre instead of the one to
    // the left.
    const int32_t col = std::clamp(int32_t(std::floor((mouse.x - px - kSlotX0 + kSlotStep / 2) / kSlotStep)), 0, kColumns - 1);
    // Unlike the column, the row may go one past the last, which lands at the start of the next
    // page.
    const int32_t row = std::clamp(int32_t(std::floor((mouse.y - py - kSlotY0 + kRowStep / 2) / kRowStep)), 0, kRows);
    // With seven rows of three, page 1, row 2 and column 1 give (7 + 2) * 3 + 1 = 28. The clamp
    // turns a spot beyond the last piece into an append.
    const int64_t index = std::clamp<int64_t>((int64_t(page) * kRows + row) * kColumns + col, 0, int64_t(listed.size()));
    listed.insert(listed.begin() + index, entries.begin(), entries.end());
    show_page(page);
}

void FurnitureBuildingUI::refresh_sort_buttons() {
    if (build_menu == nullptr) return;
    Renderer* r = build_menu->live_renderer();
    if (r == nullptr) return;
    // All four arrows are hidden first, so at the end just the button of the strongest key shows
    // one.
    for (const char* name : {"sort_123", "sort_abc", "sort_value", "sort_stat"})
        if (swf::MovieClip* dir = named_child_clip(r->find_child(name), "dir")) {
            dir->display_flags &= uint8_t(~swf::kVisible);
            dir->gotoAndStop(0);
        }
    const int32_t top = sort_keys.empty() ? 0 : sort_keys.back();
    // Stays null for a stat key, which has a branch of its own below, and for an empty key list.
    const char* shown = std::abs(top) == 1 ? "sort_123" : std::abs(top) == 2 ? "sort_abc" : std::abs(top) == 3 ? "sort_value" : nullptr;
    if (shown != nullptr) {
        if (swf::MovieClip* dir = named_child_clip(r->find_child(shown), "dir")) {
            dir->display_flags |= swf::kVisible;
            // The first frame stands for the positive key, the second for the reversed one.
            dir->gotoAndStop(top > 0 ? 0 : 1);
        }
    } else if (is_stat_sort_key(top)) {
        if (swf::MovieClip* dir = named_child_clip(r->find_child("sort_stat"), "dir")) {
            dir->display_flags |= swf::kVisible;
            dir->gotoAndStop(0);
        }
        if (Button* b = build_menu->get_button("sort_stat", false)) {
            // Key 7 gives index 2, the appeal picture. The label is left alone while another sort
            // is on top, so the button goes on showing the stat its next press brings back.
            const std::string label = kSortStatLabels[top - 5];
            b->label = utf8_to_wide(label);
            b->refresh_label();
        }
    }
}

// A disabled drawer blocks nothing, so the pieces behind it can still be reached.
bool FurnitureBuildingUI::mouse_in_clickblock() const {
    return build_menu != nullptr && build_panel != nullptr && !build_panel->disabled && mouse_over_child(build_menu->live_renderer(), "clickblock");
}

void FurnitureBuildingUI::set_page_button(const char* name, bool disabled) {
    Button* b = build_menu != nullptr ? build_menu->get_button(name, false) : nullptr;
    if (b == nullptr) return;
    if (disabled)
        b->state = kButtonDisabled;
    else
        b->enable(true);
}

void FurnitureBuildingUI::update() {
    refresh_disabled();
    // Collected anew from the scene each time, and before refresh_listing, which leaves the placed
    // pieces out of the list.
    placed_ids.clear();
    ComponentListRef<FurniturePiece> pieces = GetSceneComponents<FurniturePiece>();
    for (uint32_t i = 0; i < pieces.size(); ++i)
        if (FurniturePiece* p = pieces[i]) placed_ids.insert(uint64_t(p->furniture_id));
    set_page_button("page_left", page <= 0);
    refresh_listing();
    // Rounds up: 43 pieces at 21 a page give (43 + 20) / 21 - 1 = 2, the third page. An empty list
    // gives -1, so page_right is disabled on page 0 as well.
    const int32_t last = (int32_t(listed.size()) + kPerPage - 1) / kPerPage - 1;
    set_page_button("page_right", page >= last);
    if (auto* host = FindSceneComponent<HouseTest>()) host->SetBlueprintMode(menu_open);
}

void FurnitureBuildingUI::play_sound(const std::string& event) {
    // The event is also noted on the house, whether or not there is an audio source to play it.
    if (auto* house = FindSceneComponent<House>()) house->played_sounds.push_back(event);
    if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event(event);
}

// Settles the frame's two flags together: however many times screw_in was raised, one sound plays,
// and a screw_out in the same frame silences it. Both are then cleared for the next frame.
void FurnitureBuildingUI::late_update() {
    if (screw_in && !screw_out) play_sound("ScrewSatisfied");
    screw_in = false;
    screw_out = false;
}

void FurnitureBuildingUI::on_open() {
    menu_open = true;
    refresh_listing();
    // A pad walks the slots of the drawer once it has slid out: three columns of seven rows.
    Scene* s = owning_scene();
    app::VirtualNavGrid* nav = s != nullptr ? static_cast<app::VirtualNavGrid*>(s->first_of_type(app::VirtualNavGrid::kTypeId)) : nullptr;
    // An existing grid is used again, so opening the drawer does not pile up grids.
    if (nav == nullptr && s != nullptr && !s->shutting_down)
        if (Entity* e = s->create_entity()) nav = s->AddComponent<app::VirtualNavGrid>(e);
    if (nav != nullptr) {
        // Drops the points from an earlier opening, since the grid below is added to what is
        // there.
        nav->points.clear();
        Renderer* r = build_menu != nullptr ? build_menu->live_renderer() : nullptr;
        if (Camera* camera = r != nullptr ? r->find_camera() : nullptr) nav->camera = ComponentHandle(camera);
        const double y = build_panel != nullptr && build_panel->transform != nullptr ? build_panel->transform->position.y : 0.0;
        // The drawer may still be sliding, so the grid uses the x it will have when open rather
        // than its present one.
        const double x = build_panel != nullptr ? build_panel->open_position : 0.0;
        app::add_navigation_grid(*nav, {x + kSlotX0, y + kSlotY0}, {kSlotStep, kRowStep}, kColumns, kRows, -1, -1);
    }
    show_page(page);
    if (director != nullptr) director->DispatchEvent(dialogue::events::TutorialNotify, "open_furniture");
}

void FurnitureBuildingUI::on_close() {
    menu_open = false;
    ComponentListRef<FurniturePiece> pieces = GetSceneComponents<FurniturePiece>();
    // Gathered first and destroyed afterwards, so the scene's list is not walked while its pieces
    // are being destroyed.
    std::vector<FurniturePiece*> loose;
    for (uint32_t i = 0; i < pieces.size(); ++i)
        if (FurniturePiece* p = pieces[i]; p != nullptr && p->room == nullptr) loose.push_back(p);
    for (FurniturePiece* p : loose) p->destroy_entity();
    // Saved after the loose pieces were told to go, so that closing the drawer settles the room
    // before it is written; the campaign's own save follows.
    if (House* house = FindSceneComponent<House>()) house->Save();
    if (QuilDirector* d = campaign_of(*this)) d->SaveAtHouse();
    if (Scene* s = owning_scene())
        if (Component* nav = s->first_of_type(app::VirtualNavGrid::kTypeId)) nav->destroy_entity();
}

// One listed piece.

void FurnitureMenuButton::init(uint64_t piece_id) {
    // show_page has normally added the transform already; this covers a button made in some other
    // way.
    transform = GetOrAddComponent<Transform>();
    Scene* s = owning_scene();
    if (s == nullptr || entity == nullptr) return;
    furniture_id = piece_id;
    // Without the clip in the loaded art there is no button, and the component stays as a bare
    // holder of its piece id.
    if (art_has_clip(*this, "FurnitureButton")) button = s->AddComponent<Button>(entity);
    if (button == nullptr) return;
    button->init("FurnitureButton", nullptr, u"");
    if (Renderer* r = button->live_renderer()) r->set_layer(FurnitureBuildingUI::kMenuLayer);
    const PooledHandle<FurnitureMenuButton> self(this);
    button->on_press = [self] {
        if (FurnitureMenuButton* b = self.get()) b->on_press();
    };
    HouseInventory* inventory = scene_inventory(*this);
    const FurniturePieceEntry* entry = inventory != nullptr ? inventory->FindPiece(int64_t(piece_id)) : nullptr;
    // An id the inventory does not know leaves a button without picture, label or tooltip.
    if (entry == nullptr) return;
    const bool rare = (entry->flags & kFurnitureRare) != 0;
    Renderer* r = button->live_renderer();
    // The picture fills a 60 pixel square, its middle where the placeholder stood.
    cats::BuildFurnitureIcon(entry->name, rare, 60.0f, false, r != nullptr ? r->find_child("furn_replacer") : nullptr);
    button->description = content::SpawnDatabase::FurnitureTooltip(entry->name, rare);
    button->label = content::SpawnDatabase::FurnitureName(entry->name, rare);
    // The tooltip callback gets its own copy of the name, because the entry belongs to the
    // inventory and may be gone by the time the mouse comes over.
    const std::string kind = entry->name;
    button->tooltip_callback = [self, kind] {
        if (FurnitureMenuButton* b = self.get()) add_furniture_stat_tooltips(*b, kind);
    };
    // Run once now so that the enabled state is right before the first regular late_update.
    late_update();
}

void FurnitureMenuButton::late_update() {
    auto* ui = FindSceneComponent<FurnitureBuildingUI>();
    Transform* panel = ui != nullptr ? ui->panel_transform() : nullptr;
    if (transform != nullptr && panel != nullptr) {
        // Covers a share of the remaining way each frame: a third at 60 frames a second, all of it
        // from 0.05 seconds up. The cap at 1 keeps a long frame from overshooting the slot. The
        // target moves with the panel, so the buttons follow the drawer as it slides.
        const double k = std::min(1.0, scaled_dt() * 20.0);
        const double tx = panel->position.x + slot_x, ty = panel->position.y + slot_y;
        transform->position = {tx * k + transform->position.x * (1 - k), ty * k + transform->position.y * (1 - k), 0.0};
    }
    if (button != nullptr && ui != nullptr) {
        // Decided anew each frame, so a button disabled by a press comes back by itself once its
        // piece is no longer placed.
        if (ui->is_placed(int64_t(furniture_id)))
            button->state = kButtonDisabled;
        else
            button->enable(true);
    }
}

void FurnitureMenuButton::on_press() {
    ComponentListRef<FurniturePiece> pieces = GetSceneComponents<FurniturePiece>();
    // One piece in the hand at a time.
    for (uint32_t i = 0; i < pieces.size(); ++i)
        if (pieces[i] != nullptr && pieces[i]->held) return;
    auto* ui = FindSceneComponent<FurnitureBuildingUI>();
    if (ui == nullptr || ui->is_placed(int64_t(furniture_id))) return;
    if (button != nullptr) button->state = kButtonDisabled;
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    Entity* e = s->create_entity();
    FurniturePiece* piece = e != nullptr ? s->AddComponent<FurniturePiece>(e, int64_t(furniture_id)) : nullptr;
    // Adding the component may end with its entity already marked for destruction; such a piece
    // must not be put in the hand.
    if (piece == nullptr || piece->entity == nullptr || piece->entity->being_destroyed) return;
    piece->held = true;
    // The negated middle of the bounds, so the piece hangs by its centre: bounds from 0 to 4
    // across give -2.
    piece->grab_offset = {-(piece->bounds.min_x + piece->bounds.max_x) / 2.0, -(piece->bounds.min_y + piece->bounds.max_y) / 2.0};
    piece->depth += FurniturePiece::kRaise;
    // Entered at once instead of waiting for update to find the new piece. The dirty flag is
    // needed too, since taking a piece out does not change the inventory's revision here, and
    // without it show_page would keep the old list.
    ui->placed_ids.insert(furniture_id);
    ui->dirty = true;
    ui->show_page(ui->page);
    if (auto* house = FindSceneComponent<House>()) house->played_sounds.push_back("FurniturePiece_PickedUpFromDrawer");
    if (auto* audio = piece->GetOrAddComponent<AudioSource>()) audio->play_sound_event("FurniturePiece_PickedUpFromDrawer");
}

// The hand over the placed pieces.

std::vector<FurniturePiece*> FurnitureClickHandler::all_pieces() const {
    std::vector<FurniturePiece*> out;
    ComponentListRef<FurniturePiece> pieces = GetSceneComponents<FurniturePiece>();
    for (uint32_t i = 0; i < pieces.size(); ++i)
        if (FurniturePiece* p = pieces[i]) out.push_back(p);
    return out;
}

// Finds the piece that fits the point best. Ranks, best first: 1 on a tile of kind 1, 2 or 5; 2 on
// a tile of kind 4; 3 inside the bounds; 4 within one unit of them; 5 not hit. With cells_only
// just the tile ranks count.
FurniturePiece* FurnitureClickHandler::piece_under_point(Vec2D point, bool cells_only) const {
    auto* ui = FindSceneComponent<FurnitureBuildingUI>();
    auto* manager = FindSceneComponent<ButtonManager>();
    // Asks about the mouse, not the point passed in: it is blocked over either drawer, over a
    // button, or while a button is selected.
    bool blocked = (ui != nullptr && ui->mouse_in_clickblock()) ||
                   (manager != nullptr && (manager->selected_button() != nullptr || manager->button_under_mouse(false, false) != nullptr));
    if (!blocked)
        if (auto* cats = FindSceneComponent<CatStatsDrawer>(); cats != nullptr && cats->panel != nullptr && cats->panel->buttons != nullptr)
            blocked = mouse_over_child(cats->panel->buttons->live_renderer(), "clickblock");
    std::vector<FurniturePiece*> pieces = all_pieces();
    // Front to back: higher layer first, then greater depth. As a later piece must have a strictly
    // better rank to win, equal ranks go to the one in front.
    std::stable_sort(pieces.begin(), pieces.end(), [](const FurniturePiece* a, const FurniturePiece* b) {
        const int32_t la = a->renderer != nullptr ? a->renderer->layer : 0, lb = b->renderer != nullptr ? b->renderer->layer : 0;
        if (la != lb) return la > lb;
        return a->depth > b->depth;
    });
    FurniturePiece* best = nullptr;
    int32_t best_rank = 5;
    for (FurniturePiece* p : pieces) {
        // Under the interface, pieces standing in a room are out of reach, but one without a room
        // can still be found.
        if (blocked && p->room != nullptr) continue;
        // Through the whole transform: a loose piece swings, and its tiles turn with it.
        const Vec2D local = p->transform != nullptr ? p->transform->world_to_local(point) : point;
        const double lx = local.x, ly = local.y;
        // The tile grid is centred on the piece's origin, so the offset turns local coordinates
        // into indexes from 0. Floor, not a plain cast, keeps points just left of or above the
        // grid negative and so outside it.
        const int32_t col = int32_t(std::floor(lx + kFootprintCentre)), row = int32_t(std::floor(ly + kFootprintCentre));
        int32_t rank = 5;
        if (col >= 0 && col < kFootprintSide && row >= 0 && row < kFootprintSide) {
            const uint8_t t = p->tile(col, row);
            if (t == 1 || t == 2 || t == 5) rank = 1;
            if (t == 4) rank = 2;
        }
        if (rank == 5 && !cells_only && p->bounds.any) {
            const PieceBounds& b = p->bounds;
            if (lx >= b.min_x && lx <= b.max_x && ly >= b.min_y && ly <= b.max_y)
                rank = 3;
            else if (lx >= b.min_x - 1 && lx <= b.max_x + 1 && ly >= b.min_y - 1 && ly <= b.max_y + 1)
                rank = 4;
        }
        // Rank outweighs depth: a piece hit on its tile beats one in front of it that is merely
        // hit within its bounds.
        if (rank < best_rank) {
            best_rank = rank;
            best = p;
        }
    }
    return best;
}

// Shared by the menu's buttons and the hand over placed pieces. Each field of the kind's data that
// has a keyword tooltip gets a secondary tooltip under a name of its own; other fields are
// skipped.
void add_furniture_stat_tooltips(Component& any, const std::string& kind) {
    battleui::ToolTip* tip = any.director != nullptr ? battleui::ToolTip::of(*any.director) : nullptr;
    if (tip == nullptr) return;
    const content::SpawnContent& content = content::spawn_content();
    const RukObject& data = content.furniture_effects.child(kind);
    for (const RukObject& field : data.children) {
        if (!content.keyword_tooltips.contains(field.name)) continue;
        const RukObject& keyword = content.keyword_tooltips.child(field.name);
        battleui::TooltipRequest shown;
        shown.clip = "InventoryTooltip";
        shown.texts["itemname"] = keyword_text(keyword.child("name"));
        shown.texts["desc"] = keyword_text(keyword.child("tooltip"));
        tip->ShowSecondary("furnstat_tooltip_" + field.name, std::move(shown));
    }
}

void FurnitureClickHandler::update() {
    auto* ui = FindSceneComponent<FurnitureBuildingUI>();
    // Placed pieces answer to the mouse just while the build drawer is open.
    if (ui == nullptr || !ui->menu_open) return;
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    Camera* camera = Camera::find_main(owning_scene());
    if (controls == nullptr || camera == nullptr) return;
    const Vec2D mouse = camera->mouse_position();
    FurniturePiece* piece = piece_under_point(mouse, false);
    if (controls->select.just_pressed()) {
        if (piece == nullptr) return;
        piece->PickUp(mouse);
    } else if (piece == nullptr) {
        return;
    }
    // Also reached right after PickUp, so a piece just taken into the hand shows no tooltip.
    for (FurniturePiece* p : all_pieces())
        if (p->held) return;
    battleui::ToolTip* tip = director != nullptr ? battleui::ToolTip::of(*director) : nullptr;
    if (tip == nullptr || piece->entry == nullptr) return;
    const bool rare = (piece->entry->flags & kFurnitureRare) != 0;
    battleui::TooltipRequest shown;
    shown.clip = "InventoryTooltip";
    shown.texts["desc"] = content::SpawnDatabase::FurnitureTooltip(piece->entry->name, rare);
    shown.texts["itemname"] = content::SpawnDatabase::FurnitureName(piece->entry->name, rare);
    shown.show_delay = 0.5;
    shown.reset_time = 1.0;
    // The piece's id is part of the name, so each placed piece has a tooltip of its own, even two
    // of the same kind.
    tip->Show("fp" + std::to_string(piece->id), std::move(shown));
    add_furniture_stat_tooltips(*this, piece->entry->name);
}

}  // namespace brennic::house
