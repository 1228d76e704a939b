// The house's cat drawer.
#include "game/view/house/CatStatsDrawer.h"

#include <algorithm>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/MutationTooltips.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/FamilyTree.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/Menus.h"
#include "game/view/pause/PauseHost.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::house {

namespace {

// The key that gives the shown cat a dwarfism, a developer's shortcut.
constexpr int32_t kScancodeMinus = 45;
// The buttons that on_opened links for navigation and that hide_stats_buttons disables when no
// present cat is shown. The icon choices are kept apart, in `icon_buttons`.
constexpr std::array<const char*, 6> kStatsButtons = {"topipe", "tobox", "familytree", "nextcat_left", "nextcat_right", "nametag_button"};


// Null without a campaign or its database, so callers test the result before they read the record.
cats::CatData* cat_record(const Component& c, int64_t id) {
    QuilDirector* d = campaign_of(c);
    return d != nullptr && d->cat_database != nullptr ? d->cat_database->GetCat(id) : nullptr;
}

// Cats outside any area share the area number -1 and so list as one group; a cat without a record
// counts as born on day 0.
CatListKey list_key_of(const HouseCat& cat, const cats::CatData* record) {
    return {cat.area != nullptr ? int32_t(cat.area->id) : -1, record != nullptr ? record->birth_day : 0, cat.cat_id};
}

// This asks only whether the cat is still present in the house. Whether its record counts as dead
// is a separate question, which ShowCat puts to `cat_dead`.
bool alive(const HouseCat* cat) { return cat != nullptr && cat->present; }

// A button that would react now: live, in an open scene, its manager neither held by another
// button nor blocked.
bool could_react(Button* b) {
    if (b == nullptr || !b->scene_open()) return false;
    ButtonManager* m = b->live_manager();
    // A button without a manager has nothing to hold or block it and counts as free. The button
    // that itself holds the manager also passes, unless the manager is blocked.
    return m == nullptr || ((m->exclusive_button() == nullptr || m->exclusive_button() == b) && !m->blocked());
}

}  // namespace

// Areas ascend, but within an area later births come first, and equal days fall back to the higher
// id. For example {2, 12, 3} precedes {2, 10, 5}, because 12 is the later day. Distinct ids never
// tie, so the order does not hang on the order in which the scene hands out its cats.
bool cat_listed_before(const CatListKey& a, const CatListKey& b) {
    if (a.area_order != b.area_order) return a.area_order < b.area_order;
    if (a.birth_day != b.birth_day) return a.birth_day > b.birth_day;
    return a.cat_id > b.cat_id;
}

// Frame 0 stands for a cat that is not retired.
int32_t portrait_frame_of(const cats::CatData& cat) {
    if ((cat.flags & cats::cat_flags::kRetired) == 0) return 0;
    // A chapter below 1 counts as 1. Chapter 2 of act 1 gives 2 + 4 + 1 = 7, and chapter 0 of act
    // 0 gives 1 + 0 + 1 = 2.
    int32_t frame = std::max<int32_t>(cat.best_chapter, 1) + 4 * cat.best_act + 1;
    // A single star value below 9 moves the portrait to the second set of frames, so frame 7
    // becomes 23.
    if (std::any_of(cat.stars.begin(), cat.stars.end(), [](uint8_t s) { return s < 9; })) frame += 16;
    return frame;
}

// A save that failed to open counts as having nothing unlocked, as does a property the save does
// not hold.
bool CatStatsDrawer::unlocked(const char* property) const {
    QuilDirector* d = campaign_of(*this);
    return d != nullptr && d->open_error.empty() && d->save.GetIntProperty(property, 0) != 0;
}

// The steps build on each other: the panel first, then the stats art, then the button panels that
// live on that art's entity, and the registered buttons last. A missing panel or missing art ends
// the setup early, which is why the other methods test these pointers before use.
void CatStatsDrawer::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if (Entity* e = s->create_entity()) panel = s->AddComponent<HouseDrawerPanel>(e);
    if (panel == nullptr) return;
    panel->init("CatMenu", "cats", nullptr);
    panel->sound_suffix = "Stats";
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    stats = GetComponent<Renderer>();
    if (stats == nullptr && entity != nullptr && shell != nullptr && shell->has_symbol("HouseCatStatus"))
        stats = s->AddComponent<Renderer>(entity, std::string("HouseCatStatus"));
    if (stats == nullptr) return;
    stats->set_layer(kStatsLayer);
    stats->visible = false;
    stats_buttons = s->AddComponent<MenuPanel>(entity);
    // The drawer's own buttons and the stats buttons share one group, so they take input together.
    // `icon_panel` keeps a group of its own, which update_icon_selector switches to while the
    // selector is open.
    if (stats_buttons != nullptr && panel->buttons != nullptr) stats_buttons->group = panel->buttons->group;
    icon_panel = s->AddComponent<MenuPanel>(entity);
    panel->AttachObject(GetOrAddComponent<Transform>(), true);
    if (House* house = FindSceneComponent<House>(); house != nullptr && house->end_day_button != nullptr && panel->buttons != nullptr)
        house->end_day_button->group = panel->buttons->group;
    // The cards and stats explain themselves through the house's own tooltip, which reads this
    // scene's buttons.
    if (s->first_of_type(battleui::AbilityTooltip::kTypeId) == nullptr) s->AddComponent<battleui::AbilityTooltip>(s->create_entity());
    panel->muffle_music = false;
    register_stats_buttons();
    // The callbacks hold a pooled handle instead of `this`, so one that runs after the drawer is
    // gone finds null and does nothing.
    const PooledHandle<CatStatsDrawer> self(this);
    panel->on_open = [self] {
        if (CatStatsDrawer* c = self.get()) c->on_opened();
    };
    panel->on_close = [self] {
        if (CatStatsDrawer* c = self.get()) c->on_closed();
    };
    if (stats_buttons != nullptr) stats_buttons->set_button_visible("icon_selecter", false);
    register_icon_buttons();
}

// A button of the drawer's art; art without it (a mod's) simply lacks the button.
Button* CatStatsDrawer::add_button(MenuPanel* on, const std::string& name, std::u16string label, std::function<void()> click) {
    if (on == nullptr || !on->has_child(name)) return nullptr;
    return on->register_button(name, std::move(label), std::move(click));
}

void CatStatsDrawer::register_stats_buttons() {
    if (stats_buttons == nullptr) return;
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    const PooledHandle<CatStatsDrawer> self(this);
    // Shared by the pipe and the box buttons. The drawer and the cat are tested at the click, not
    // at registration, because either may have changed since; the place is looked up again for the
    // same reason.
    auto send_to = [self](bool pipe) {
        CatStatsDrawer* c = self.get();
        if (c == nullptr || c->panel == nullptr || !c->panel->IsOpen() || !alive(c->current.get())) return;
        CatPlacementArea* to = pipe ? static_cast<CatPlacementArea*>(c->FindSceneComponent<HousePipe>())
                                    : static_cast<CatPlacementArea*>(c->FindSceneComponent<ButchBox>());
        if (to != nullptr) to->AddCat(c->current.get());
    };
    if (Button* b = add_button(stats_buttons, "topipe", u"", [send_to] { send_to(true); }); b != nullptr && controls != nullptr)
        b->hotkey = &controls->pipe;
    if (Button* b = add_button(stats_buttons, "tobox", u"", [send_to] { send_to(false); }); b != nullptr && controls != nullptr)
        b->hotkey = &controls->box;
    add_button(stats_buttons, "familytree", u"", [self] {
        if (CatStatsDrawer* c = self.get()) c->ShowFamilyTree();
    });
    // Hidden from the start; update shows it once the save has the inbreeding unlock and a present
    // cat is shown. The name tag button below follows the tags unlock in the same way.
    stats_buttons->hide_button("familytree");
    add_button(stats_buttons, "nametag_button", u"", [self] {
        if (CatStatsDrawer* c = self.get()) c->open_icon_selector();
    });
    stats_buttons->hide_button("nametag_button");
    for (const auto& [name, step] : {std::pair{"nextcat_left", -1}, std::pair{"nextcat_right", 1}}) {
        // A plain copy for the click to capture, since a structured binding cannot be captured by
        // a lambda before C++20.
        const int32_t by = step;
        Button* b = add_button(stats_buttons, name, u"", [self, by] {
            if (CatStatsDrawer* c = self.get()) c->SelectCat(c->GetNeighbourCat(by));
        });
        if (b != nullptr && controls != nullptr) b->hotkey = by < 0 ? &controls->nbackward : &controls->nforward;
    }
    // Without a pipe in the scene there is nowhere to send the cat. This is decided once here,
    // while the box button is decided again in every update, because the box may open or fill
    // later.
    if (FindSceneComponent<HousePipe>() == nullptr) stats_buttons->hide_button("topipe");
    const ButchBox* box = FindSceneComponent<ButchBox>();
    if (box == nullptr || !box->open) stats_buttons->hide_button("tobox");
}

void CatStatsDrawer::register_icon_buttons() {
    if (icon_panel == nullptr) return;
    const PooledHandle<CatStatsDrawer> self(this);
    for (size_t i = 0; i < kCatTagIcons.size(); ++i) {
        const std::string icon = kCatTagIcons[i];
        const std::u16string label = icon.empty() ? u"" : u"[img:" + utf8_to_wide(icon) + u"]";
        // The index is captured by value, so each button keeps its own place in `kCatTagIcons`
        // after the loop has moved on.
        Button* b = add_button(icon_panel, "i" + std::to_string(i), label, [self, i] {
            if (CatStatsDrawer* c = self.get()) c->choose_icon(i);
        });
        if (b != nullptr) b->radio_group = kIconRadioGroup;
        // Stored even when the art lacks the button, so that position i here stays position i in
        // `kCatTagIcons`. ShowCat relies on this match to mark the cat's icon; skipping nulls
        // would shift the later ones.
        icon_buttons.emplace_back(b);
    }
}

void CatStatsDrawer::on_opened() {
    auto* manager = FindSceneComponent<ButtonManager>();
    if (manager == nullptr) return;
    std::vector<Button*> icons;
    for (const auto& h : icon_buttons)
        if (Button* b = h.get()) icons.push_back(b);
    // The icons are linked among themselves, separately from the stats buttons below, so neither
    // set is laid out through the other.
    manager->auto_link(icons);
    if (stats_buttons == nullptr) return;
    std::vector<Button*> own;
    for (const char* name : kStatsButtons)
        if (Button* b = stats_buttons->get_button(name, false)) own.push_back(b);
    manager->auto_link(own);
    // The name tag and pipe buttons are joined by hand, after auto_link, so that these two links
    // are the ones that stand.
    Button* tag = stats_buttons->get_button("nametag_button", false);
    Button* pipe = stats_buttons->get_button("topipe", false);
    if (tag != nullptr && pipe != nullptr) {
        tag->set_neighbor(kNavDown, pipe, false);
        pipe->set_neighbor(kNavUp, tag, false);
    }
}

// Closing the drawer is a save point: the house stores its state first, then the campaign saves.
void CatStatsDrawer::on_closed() {
    if (House* house = FindSceneComponent<House>()) house->Save();
    if (QuilDirector* d = campaign_of(*this)) d->SaveAtHouse();
    // Opening the selector pushed a mouse position. Closing the whole drawer over it must pop that
    // position too, or the stack would keep a stale entry. The cursor is not moved back.
    if (icon_selector_open) {
        auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
        if (controls != nullptr && controls->virtual_mouse != nullptr) controls->virtual_mouse->PopPosition(false);
    }
    icon_selector_open = false;
}

void CatStatsDrawer::open_icon_selector() {
    icon_selector_open = true;
    // May be null, either with no icon buttons or when the art lacks the first one.
    Button* first = !icon_buttons.empty() ? icon_buttons.front().get() : nullptr;
    auto* manager = FindSceneComponent<ButtonManager>();
    if (manager != nullptr) manager->set_default_focus(first);
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    VirtualMouse* mouse = controls != nullptr ? controls->virtual_mouse : nullptr;
    if (mouse == nullptr) return;
    // Pushed before the gamepad test, so that the pop in close_icon_selector has its match
    // whichever way the player controls the game.
    mouse->PushPosition(controls->mouse_screen_position());
    if (!controls->IsGamepadMode()) return;
    // The first icon is the fallback; the loop then moves the cursor on to the icon the cat
    // already wears, if one is selected.
    mouse->SelectButton(first);
    for (const auto& h : icon_buttons)
        if (Button* b = h.get(); b != nullptr && b->selected) mouse->SelectButton(b);
}

// Undoes the push of open_icon_selector. `move_cursor` is true after a choice or a cancel, and
// false when the player clicked beside the icons, where the pointer should stay. The art itself is
// hidden by the next pass through update_icon_selector.
void CatStatsDrawer::close_icon_selector(bool move_cursor) {
    icon_selector_open = false;
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    if (controls != nullptr && controls->virtual_mouse != nullptr) controls->virtual_mouse->PopPosition(move_cursor);
}

void CatStatsDrawer::choose_icon(size_t index) {
    HouseCat* cat = current.get();
    if (alive(cat) && index < kCatTagIcons.size())
        if (cats::CatData* record = cat->cat()) {
            record->name_icon = kCatTagIcons[index];
            // ShowCat returns early for a cat it already shows in the same area, so without this
            // flag the new icon would not appear.
            refresh = true;
            ShowCat(cat);
        }
    // Runs even when the cat is gone or the index is out of range, so a click on an icon does not
    // leave the selector open.
    close_icon_selector(true);
}

void CatStatsDrawer::RebuildCatList() {
    cat_list.clear();
    std::vector<std::pair<CatListKey, HouseCat*>> cats;
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (HouseCat* c = all[i]; alive(c)) cats.emplace_back(list_key_of(*c, cat_record(*this, c->cat_id)), c);
    // The keys are computed once per cat beforehand, so the sort makes no database lookups while
    // comparing.
    std::stable_sort(cats.begin(), cats.end(), [](const auto& a, const auto& b) { return cat_listed_before(a.first, b.first); });
    for (const auto& [key, cat] : cats) cat_list.emplace_back(cat);
    next = PooledHandle<HouseCat>(GetNeighbourCat(1));
}

HouseCat* CatStatsDrawer::GetNeighbourCat(int32_t step) {
    if (cat_list.empty()) RebuildCatList();
    if (cat_list.empty()) return nullptr;
    const int32_t count = int32_t(cat_list.size());
    // A current cat that is not in the list, or none at all, counts as standing at the front.
    int32_t at = 0;
    for (int32_t i = 0; i < count; ++i)
        if (cat_list[size_t(i)].get() == current.get() && current.get() != nullptr) at = i;
    // The second `% count` after adding `count` wraps steps to the left, since C++ keeps the sign
    // of a negative remainder. With 5 cats, position 0 and step -1: -1 % 5 is -1, plus 5 is 4, the
    // last cat. Position 4 and step 1 gives 0.
    return cat_list[size_t(((at + step) % count + count) % count)].get();
}

void CatStatsDrawer::SelectCat(HouseCat* cat) {
    if (cat == nullptr) return;
    // The cat is filled in before the drawer opens, and the drawer opens only if no other one is
    // open. Stepping through cats in an open drawer therefore just swaps the contents.
    ShowCat(cat);
    HouseDrawerUI* ui = panel != nullptr ? panel->coordinator() : nullptr;
    if (ui != nullptr && ui->open() == nullptr) ui->Open(panel);
    // The press that chose the cat must not also send it away.
    if (stats_buttons != nullptr)
        for (const char* name : {"topipe", "tobox"})
            if (Button* b = stats_buttons->get_button(name, false)) b->since_click = -0.1;
}

void CatStatsDrawer::ShowCat(HouseCat* cat) {
    if (cat == nullptr) return;
    // A cat that moved to another area has a new place in the order, so the list is rebuilt for
    // that as well as for a new cat.
    if (cat != current.get() || cat->area != list_area) {
        // Must be set before the rebuild, because RebuildCatList works out `next` by finding
        // `current` in the new list.
        current = PooledHandle<HouseCat>(cat);
        RebuildCatList();
        list_area = cat->area;
    } else if (!refresh) {
        return;
    }
    // Gives back the buttons that hide_stats_buttons disabled. Only buttons it recorded are
    // touched, and only if still disabled, so a state set by other code in the meantime survives.
    for (const auto& h : hidden_buttons)
        if (Button* b = h.get(); b != nullptr && b->state == kButtonDisabled) b->state = kButtonEnable;
    hidden_buttons.clear();
    refresh = false;
    current = PooledHandle<HouseCat>(cat);
    cats::CatData* record = cat->cat();
    if (stats == nullptr || stats_buttons == nullptr || record == nullptr) return;
    Scene* s = owning_scene();
    if (s != nullptr && !s->shutting_down && entity != nullptr) {
        // The three portraits are made on first need and then reused for every later cat. The
        // pairs hold the addresses of the members, so the assignment below fills the member
        // itself.
        for (auto [slot, name] : {std::pair{&portrait, "cat"}, std::pair{&lover_portrait, "lover"}, std::pair{&hater_portrait, "hater"}})
            if (*slot == nullptr && stats->find_child(name) != nullptr) {
                *slot = s->AddComponent<cats::CatParts>(entity);
                if (*slot != nullptr) (*slot)->init_default(name);
            }
    }
    stats_buttons->gotoAndStop("cat", cat_dead(record) ? 1 : 0);
    if (portrait != nullptr) {
        portrait->cat = record;
        portrait->retired_hat = portrait_frame_of(*record);
        portrait->refresh();
        portrait->size_scale = record->GetSizeScale(false);
    }
    // The two are looked up by id in the database, not among the house's cats, so a lover or hater
    // who is not present here can be drawn too.
    for (auto [to, other_id] : {std::pair{lover_portrait, record->personality.lover_id}, std::pair{hater_portrait, record->personality.hater_id}})
        if (const cats::CatData* other = cat_record(*this, other_id); other != nullptr && to != nullptr) {
            to->cat = other;
            to->refresh();
        }
    // Five kinds of information depend on unlocks in the save, read anew each time a cat is shown.
    // The name with gender and the stat passives are always on.
    menus::CatInfoFlags flags;
    flags.name_with_gender = true;
    flags.basestats = unlocked("catinfo_unlock_basestats");
    flags.tags = unlocked("catinfo_unlock_tags");
    flags.sexuality = unlocked("catinfo_unlock_sexuality");
    flags.aggression = unlocked("catinfo_unlock_aggression");
    flags.inbreeding = unlocked("catinfo_unlock_inbreeding");
    flags.relationships = unlocked("catinfo_unlock_relationships");
    flags.stat_passives = true;
    menus::CatSelector::FillCatInfoPanel(record, stats_buttons, flags, {});
    // Bounded by both sizes because register_icon_buttons may not have run. The selection set here
    // is also what open_icon_selector reads to place a gamepad's cursor.
    for (size_t i = 0; i < icon_buttons.size() && i < kCatTagIcons.size(); ++i)
        if (Button* b = icon_buttons[i].get()) b->selected = record->name_icon == kCatTagIcons[i] ? 1 : 0;
    show_npcs_of(*record);
}

void CatStatsDrawer::show_npcs_of(const cats::CatData& record) {
    // The cast yields null when there is no art, no such child, or a child that is not a movie
    // clip, and that null is passed on.
    show_npcs_taking(dynamic_cast<swf::MovieClip*>(stats != nullptr ? stats->find_child("npcs") : nullptr), *this, &record);
}

void CatStatsDrawer::hide_stats_buttons() {
    if (stats_buttons == nullptr) return;
    for (const char* name : kStatsButtons) {
        Button* b = stats_buttons->get_button(name, false);
        // update calls this every frame while no present cat is shown. Skipping disabled buttons
        // keeps each from being recorded twice, and a button that is held or blocked now gets
        // another try on a later frame.
        if (b == nullptr || b->state == kButtonDisabled || !could_react(b)) continue;
        b->state = kButtonDisabled;
        b->selected = 0;
        hidden_buttons.emplace_back(b);
    }
}

void CatStatsDrawer::give_dwarfism(HouseCat& cat) {
    cats::CatData* record = cat.cat();
    if (record == nullptr) return;
    // Either condition in either disorder slot ends the shortcut, so pressing the key again does
    // not stack a second one.
    for (int slot : {cats::CatAbilitySlots::kDisorder0, cats::CatAbilitySlots::kDisorder1})
        if (const std::string& held = record->abilities.passive_slots[size_t(slot)].name; held == "PrimordialDwarf" || held == "Dwarfism")
            return;
    // An even draw between the two: below 0.5 gives the first, otherwise the second.
    record->AddDisorder(random_double(0.0, 1.0, thread_random) < 0.5 ? "PrimordialDwarf" : "Dwarfism", false, true);
    refresh = true;
    ShowCat(&cat);
    // The figure in the house has its own art, apart from the drawer's portrait that ShowCat has
    // just redrawn, so it must be rescaled here as well.
    if (cat.parts != nullptr) {
        cat.parts->size_scale = record->GetSizeScale(false);
        cat.parts->refresh();
    }
    // The house draws cats at a quarter of their size scale: a scale of 0.8 becomes 0.2 on both
    // axes.
    cat.size = record->GetSizeScale(false) * 0.25;
    if (cat.transform != nullptr) cat.transform->scale = {cat.size, cat.size};
}

void CatStatsDrawer::update() {
    HouseCat* cat = current.get();
    const bool shown_alive = alive(cat);
    const bool open = panel != nullptr && panel->IsOpen();
    // The stats follow the cat's presence and the house's hidden interface, not whether the drawer
    // is open.
    if (stats != nullptr) stats->visible = shown_alive && !(FindSceneComponent<House>() != nullptr && FindSceneComponent<House>()->ui_hidden());
    if (!shown_alive) hide_stats_buttons();
    if (auto* host = FindSceneComponent<HouseTest>()) {
        // Cleared on each update and set again only if it still applies, so the highlight goes
        // away by itself when the drawer closes or the cat changes.
        host->ClearHighlight();
        if (open && shown_alive && cat->body != nullptr) {
            const cats::CatData* record = cat->cat();
            const bool retired = record != nullptr && (record->flags & cats::cat_flags::kRetired) != 0;
            // A retired cat is outlined in a reddish tone, any other in a greenish one.
            host->Highlight(cat->body, retired ? HighlightColour{203, 112, 112, 255} : HighlightColour{129, 203, 112, 255});
        }
    }
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    if (open && shown_alive && controls != nullptr && controls->get_raw_control(kScancodeMinus).just_pressed()) give_dwarfism(*cat);
    if (stats_buttons == nullptr) return;
    if (const ButchBox* box = FindSceneComponent<ButchBox>(); box != nullptr && box->open) {
        // A full box or a cat the box refuses hides the button. It returns by itself once there is
        // room, as long as a present cat is shown.
        if (box->occupied() >= ButchBox::kPlaces || !box->CanTakeCat(cat))
            stats_buttons->hide_button("tobox");
        else if (shown_alive)
            stats_buttons->show_button("tobox");
    }
    if (shown_alive && unlocked("catinfo_unlock_tags")) stats_buttons->show_button("nametag_button");
    if (shown_alive && unlocked("catinfo_unlock_inbreeding")) stats_buttons->show_button("familytree");
    // The portrait's mutations explain themselves while the player points at them.
    if (open && shown_alive && portrait != nullptr) battleui::ShowCatMutationTooltipsWhenPointedAt(*this, *portrait);
    update_icon_selector();
}

// Requires `stats_buttons`, which update has tested before the call. The open selector takes over
// the panel's input group each frame; the first pass after it closes hands the group back.
void CatStatsDrawer::update_icon_selector() {
    // -1 means the panel has no substitute group. Any other value tells the closing pass below
    // that the selector was open until now.
    const int32_t own_group = panel != nullptr ? panel->button_group : -1;
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    if (icon_selector_open) {
        stats_buttons->set_button_visible("icon_selecter", true);
        if (panel != nullptr && icon_panel != nullptr) panel->button_group = icon_panel->group;
        auto* manager = FindSceneComponent<ButtonManager>();
        const bool back = controls != nullptr && controls->cancel.just_pressed();
        // A select press with no button under the pointer counts as a click beside the selector
        // and closes it.
        const bool missed = controls != nullptr && controls->select.just_pressed() && manager != nullptr &&
                            manager->button_under_mouse(false, false) == nullptr;
        if (back || missed) {
            // Only cancel returns the cursor to where it was before the selector opened.
            close_icon_selector(back);
            pause::cancel_consumed = true;
        }
        // After a close the icons stay visible for the rest of this update; the next one takes the
        // path below and hides them.
        return;
    }
    stats_buttons->set_button_visible("icon_selecter", false);
    if (own_group != -1 && panel != nullptr) {
        // The selector closed over the drawer: what the pointer now rests on waits for the
        // player's next move before it explains itself.
        if (battleui::ToolTip* tip = director != nullptr ? battleui::ToolTip::of(*director) : nullptr) tip->Hold();
        // Resetting to -1 also makes this block run once per closing, so the tooltip is not held
        // again on every frame.
        panel->button_group = -1;
    }
}

void CatStatsDrawer::ShowFamilyTree() {
    HouseCat* cat = current.get();
    // A transition already under way refuses the request, so a double press cannot start two
    // trees.
    if (!alive(cat) || director == nullptr || menus::screen_transition_busy(*director)) return;
    // Director, scene name and cat id are copied into locals because the transition's callback
    // runs later and must not reach through `this`, which may be gone by then.
    Director* dir = director;
    const std::string own = owning_scene() != nullptr ? owning_scene()->name : std::string("House");
    const int64_t cat_id = cat->cat_id;
    // The house's scene is looked up by name at each end: the tree may outlive it.
    menus::begin_screen_transition(*dir, "QuickSwipeTransition", [dir, own, cat_id] {
        QuilDirector* d = QuilDirector::live(*dir);
        Scene* house_scene = dir->GetLiveScene(own);
        // The tree is made only if both the house scene and the campaign are still live; otherwise
        // nothing changes.
        Scene* tree = house_scene != nullptr && d != nullptr ? dir->CreateScene("FamilyTree") : nullptr;
        if (tree == nullptr) return;
        tree->AddComponent<cats::FamilyTree>(tree->create_entity(), cat_id, [dir, own] {
            if (Scene* back = dir->GetLiveScene(own)) back->inactive = false;
        }, d->cat_database);
        // The house is put to rest only after the tree exists. The early return above thus leaves
        // it active, and the tree's closing callback wakes it again.
        house_scene->inactive = true;
    }, 0.0);
}

}  // namespace brennic::house
