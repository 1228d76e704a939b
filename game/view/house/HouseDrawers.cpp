// The house's drawers and the coordinator that keeps one of them open at a time.
#include "game/view/house/HouseDrawers.h"
#include "game/view/app/VirtualMouse.h"

#include <cmath>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/director/Calendar.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseScene.h"
#include "game/view/pause/PauseHost.h"
#include "util/diagnostics/Logger.h"

namespace brennic::house {

namespace {

// The two house shops the drawers' shortcuts open, in the order of their gamepad chain. A shop
// is known once the player has been in it through the town map.
struct ShopShortcut {
    // This name serves twice: it is the child looked up in the shortcuts' clip, and the stem of
    // the restock marker, so "jackshop" goes with "jackshop.refresh".
    const char* button;
    int32_t npc;
    // Pointers to members let one loop read each shop's own flags out of the progress record.
    bool saves::ProgressRecord::*known;
    bool saves::ProgressRecord::*restocked;
};
// RefreshNavigation spells out these button names again, so a shop added here also has to be added
// there to be reachable in the gamepad chain.
const ShopShortcut kShopShortcuts[] = {
    {"jackshop", director::NPC::Jack, &saves::ProgressRecord::jack_shop_visited, &saves::ProgressRecord::jack_shop_restocked},
    {"tracyshop", director::NPC::Tracy, &saves::ProgressRecord::tracy_shop_visited, &saves::ProgressRecord::tracy_shop_restocked}};

// Quadratic ease-out: fast at first and slowing to a stop. Half-way through the time (t = 0.5) the
// drawer has covered 0.75 of the distance.
double drawer_ease_out(double t) { return 1.0 - (1.0 - t) * (1.0 - t); }

// A missing tab, clip, icon child or label leaves the icon as it is. late_update calls this every
// frame, so the jump is made only when the label differs from the one showing.
void show_tab_icon(Button* tab, const std::string& label) {
    if (tab == nullptr) return;
    swf::DisplayObject* clip = tab->live_clip();
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(clip);
    auto* icon = container != nullptr ? dynamic_cast<swf::MovieClip*>(container->getChildByName("icon")) : nullptr;
    if (icon != nullptr && icon->hasLabel(label) && icon->currentLabel() != label) icon->gotoAndStopLabel(label);
}

}  // namespace

// The lookup comes before the shutdown test, so a coordinator that already exists is still found
// while the scene closes down; only making a new one is refused. Callers must handle null.
HouseDrawerUI* find_or_create_drawer_ui(Component& any) {
    if (auto* ui = any.FindSceneComponent<HouseDrawerUI>()) return ui;
    Scene* s = any.owning_scene();
    if (s == nullptr || s->shutting_down) return nullptr;
    Entity* e = s->create_entity();
    return e != nullptr ? s->AddComponent<HouseDrawerUI>(e) : nullptr;
}

// The drawer joins the coordinator's list first, so even one without art is listed, and the order
// of these calls becomes the order of the gamepad chain. A parent has to be set up before its
// child, because the child copies the parent's button group here.
void HouseDrawerPanel::init(const std::string& clip, const std::string& tab_icon, HouseDrawerPanel* parent_drawer) {
    if (HouseDrawerUI* ui = find_or_create_drawer_ui(*this)) ui->drawers.emplace_back(this);
    parent = parent_drawer;
    renderer = GetComponent<Renderer>();
    Scene* s = owning_scene();
    // A renderer already on the entity is kept. Otherwise one is made, but only for a symbol the
    // loaded files have; a missing one is logged and the drawer goes on without a picture.
    if (renderer == nullptr && s != nullptr && entity != nullptr && !entity->being_destroyed) {
        Shell* shell = director != nullptr ? director->context.shell : nullptr;
        if (shell != nullptr && shell->has_symbol(clip))
            renderer = s->AddComponent<Renderer>(entity, clip);
        else
            Logger::warning("the house's drawer has no art named \"" + clip + "\" in the loaded files; not drawn", "House");
    }
    if (renderer != nullptr) renderer->set_layer(kRestLayer);
    transform = GetOrAddComponent<Transform>();
    icon = tab_icon;
    if (renderer == nullptr || s == nullptr) return;
    buttons = s->AddComponent<MenuPanel>(entity);
    if (buttons == nullptr) return;
    // Sharing the parent's group keeps the child's buttons clickable while the parent is open,
    // since the coordinator lets through one group at a time.
    if (parent != nullptr && parent->buttons != nullptr) buttons->group = parent->buttons->group;
    // A drawer without a tab still has its panel by now, so other buttons can be registered on it.
    if (icon == "null") return;
    // The callback holds a handle instead of `this`, so a press that arrives after the drawer is
    // gone finds null and does nothing.
    const PooledHandle<HouseDrawerPanel> self(this);
    if (Button* b = buttons->register_button("openclose", u"", [self] {
            if (HouseDrawerPanel* p = self.get()) p->on_tab();
        })) {
        b->style = "HouseButton";
        show_tab_icon(b, icon);
    }
}

HouseDrawerUI* HouseDrawerPanel::coordinator() const { return FindSceneComponent<HouseDrawerUI>(); }

Button* HouseDrawerPanel::tab() const { return buttons != nullptr && icon != "null" ? buttons->get_button("openclose", false) : nullptr; }

// An explicit group wins, then the panel's own. With neither, the result is -1, the same value the
// coordinator passes on when no drawer is open.
int32_t HouseDrawerPanel::effective_button_group() const {
    if (button_group != -1) return button_group;
    return buttons != nullptr ? buttons->group : -1;
}

// Climbs to the top of the parent chain and compares that drawer, because the coordinator records
// the top-level one. The trash therefore reports open whenever the storage above it is.
bool HouseDrawerPanel::IsOpen() const {
    const HouseDrawerPanel* top = this;
    while (top->parent != nullptr) top = top->parent;
    const HouseDrawerUI* ui = coordinator();
    return ui != nullptr && ui->open() == top;
}

// Rest means within 0.001 of the origin on all three axes, so a drawer sliding back from x = 300
// counts as moving until its tween has all but finished. Without a transform it cannot slide and
// rests as soon as it is closed.
bool HouseDrawerPanel::IsClosedAtRest() const {
    if (IsOpen()) return false;
    if (transform == nullptr) return true;
    return std::abs(transform->position.x) < 0.001 && std::abs(transform->position.y) < 0.001 &&
           std::abs(transform->position.z) < 0.001;
}

// The event is noted in the house's list whether or not an audio source could be had.
void HouseDrawerPanel::play_sound(const std::string& event) {
    if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event(event);
    if (auto* house = FindSceneComponent<House>()) house->played_sounds.push_back(event);
}

// Runs after the coordinator has recorded the drawer, so an on_open handler already sees IsOpen()
// as true.
void HouseDrawerPanel::OnOpened() {
    if (on_open) on_open();
    play_sound("DrawerOpen_" + sound_suffix);
}

// Runs before the coordinator forgets the drawer: an on_close handler still sees it as open, and
// cannot open another one from there, because Open refuses while one is recorded.
void HouseDrawerPanel::OnClosed() {
    if (on_close) on_close();
    play_sound("DrawerClose_" + sound_suffix);
}

// Compares with this very drawer, not with its top-level one, so calling it on a child leaves the
// parent open.
void HouseDrawerPanel::CloseIfOpen() {
    HouseDrawerUI* ui = coordinator();
    if (ui == nullptr || ui->open() != this) return;
    OnClosed();
    ui->open_drawer = {};
    ui->RefreshNavigation();
}

void HouseDrawerPanel::AttachObject(Transform* object, bool pinned) {
    if (object == nullptr || transform == nullptr) return;
    // Only x and y offsets are kept; late_update gives the object the drawer's z. An object at x =
    // 40 attached while the drawer is at 0 ends at 340 once the drawer reaches 300.
    attached.push_back({PooledHandle<Transform>(object), object->position.x - transform->position.x,
                        object->position.y - transform->position.y, pinned});
}

// Toggles the drawer on a press of its tab or, while it is open, of the cancel control that
// late_update binds as the tab's hotkey. The shared flag is raised before the other tests, so a
// press on a disabled drawer, or one refused because another drawer is open, uses it up as well.
void HouseDrawerPanel::on_tab() {
    if (pause::cancel_consumed) return;
    pause::cancel_consumed = true;
    // On a pad the pointer keeps to the pressed tab, where the player goes on from; the back
    // control that closed a drawer leaves the pointer where it was.
    if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
        controls != nullptr && controls->virtual_mouse != nullptr && !controls->cancel.just_pressed())
        if (Button* b = tab()) controls->virtual_mouse->selected_button = PooledHandle<Button>(b);
    if (disabled) return;
    HouseDrawerUI* ui = coordinator();
    if (ui == nullptr) return;
    if (IsOpen()) {
        // A child's tab gets this far while its parent is open, but only the recorded drawer
        // closes itself; the child's press ends without effect.
        if (ui->open() == this) {
            OnClosed();
            ui->open_drawer = {};
            ui->RefreshNavigation();
        }
        return;
    }
    // A drawer must be closed before another opens.
    if (ui->open() != nullptr) return;
    // Recorded first, then the links are dropped, then the handlers and the sound run, the same
    // order as in Open.
    ui->open_drawer = PooledHandle<HouseDrawerPanel>(this);
    ui->RefreshNavigation();
    OnOpened();
}

// Works in a fixed order: measure the attached objects, move the drawer, then put the objects back
// at their offsets. The layer is chosen from the position before this frame's move, so a closing
// drawer returns to the rest layer the frame after it arrives.
void HouseDrawerPanel::late_update() {
    if (renderer != nullptr) renderer->set_layer(IsClosedAtRest() ? kRestLayer : kMovingLayer);
    const bool open_now = IsOpen();
    if (Button* b = tab()) {
        auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
        show_tab_icon(b, open_now ? std::string("close") : icon);
        // The cancel control works the tab only while the drawer is open; bound all the time, it
        // would open drawers too.
        b->hotkey = open_now && controls != nullptr ? &controls->cancel : nullptr;
    }
    // Dropping dead handles first is what lets the loops below use the pointers without testing
    // them.
    std::erase_if(attached, [](const Attached& a) { return a.object.get() == nullptr; });
    if (transform == nullptr) return;
    // An unpinned object's offset is measured again before the drawer moves, so 5 units it moved
    // by itself are added to its offset, while a pinned one is put back. Measured after the move,
    // the drawer's own step would be taken for the object's, and the object would stay behind.
    for (Attached& a : attached)
        if (!a.pinned) {
            Transform* t = a.object.get();
            a.offset_x = t->position.x - transform->position.x;
            a.offset_y = t->position.y - transform->position.y;
        }
    // The target follows from the open state each frame, so nothing that opens or closes a drawer
    // has to start the slide itself.
    tweens.tween(&transform->position.x, open_now ? open_position : closed_position, kSlideSeconds, &drawer_ease_out);
    tweens.advance(scaled_dt());
    for (const Attached& a : attached) {
        Transform* t = a.object.get();
        t->position = {transform->position.x + a.offset_x, transform->position.y + a.offset_y, transform->position.z};
    }
    const auto* host = FindSceneComponent<HouseTest>();
    const bool ui_hidden = host != nullptr && host->ui_hidden;
    if (renderer != nullptr) renderer->visible = !disabled && !ui_hidden;
    if (buttons != nullptr && icon != "null") {
        if (disabled)
            buttons->hide_button("openclose");
        else if (Button* b = tab(); b != nullptr && b->state == kButtonDisabled)
            buttons->show_button("openclose");
    }
}

// A second call returns at once because the panel exists. If the art or the shell is missing the
// panel stays null, which the code that shows and links the shortcuts tests for.
void HouseDrawerUI::InitAux() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down || shortcuts != nullptr) return;
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol("HouseShopShortcuts")) return;
    Entity* e = s->create_entity();
    Renderer* r = e != nullptr ? s->AddComponent<Renderer>(e, std::string("HouseShopShortcuts")) : nullptr;
    if (r == nullptr) return;
    r->set_layer(HouseDrawerPanel::kRestLayer);
    shortcuts = s->AddComponent<MenuPanel>(e);
    if (shortcuts == nullptr) return;
    const PooledHandle<HouseDrawerUI> self(this);
    for (const ShopShortcut& shop : kShopShortcuts) {
        if (!shortcuts->has_child(shop.button)) continue;
        const int32_t npc = shop.npc;
        // The shop opener is looked up at the press, so it may be set after this panel is built;
        // until then a press does nothing.
        shortcuts->register_button(shop.button, u"", [self, npc] {
            if (HouseDrawerUI* ui = self.get(); ui != nullptr && ui->open_house_shop) ui->open_house_shop(npc);
        });
    }
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    // Decided once, when the panel is built; show_shop_shortcuts does not touch this child.
    shortcuts->set_button_visible("tracysale", d != nullptr && d->GetCalendarDate(0).weekday == 6);
}

// Runs every frame, so a shop appears as soon as its flag is set and goes while the interface is
// hidden. Without a progress record both flags read as false and the shops stay hidden.
void HouseDrawerUI::show_shop_shortcuts() {
    if (shortcuts == nullptr) return;
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    const auto* progress = d != nullptr ? d->progression : nullptr;
    const auto* host = FindSceneComponent<HouseTest>();
    const bool hidden = host != nullptr && host->ui_hidden;
    for (const ShopShortcut& shop : kShopShortcuts) {
        const bool known = progress != nullptr && progress->*shop.known;
        const bool restocked = progress != nullptr && progress->*shop.restocked;
        const std::string marker = std::string(shop.button) + ".refresh";
        if (known && !hidden) {
            shortcuts->show_button(shop.button);
            shortcuts->set_button_visible(marker, restocked);
        } else {
            shortcuts->set_button_visible(marker, false);
            shortcuts->hide_button(shop.button);
        }
    }
}

void HouseDrawerUI::CloseOpenDrawer() {
    HouseDrawerPanel* d = open();
    if (d == nullptr) return;
    d->OnClosed();
    open_drawer = {};
    RefreshNavigation();
}

// A refused call is dropped, not queued: to switch drawers, call CloseOpenDrawer first, as the
// house scene does for the trash. Unlike on_tab, this does not look at `disabled`.
void HouseDrawerUI::Open(HouseDrawerPanel* drawer) {
    if (drawer == nullptr || open() != nullptr) return;
    open_drawer = PooledHandle<HouseDrawerPanel>(drawer);
    RefreshNavigation();
    drawer->OnOpened();
}

// Also catches an open drawer that was destroyed without being closed: its handle then gives null,
// and the tabs are linked again.
void HouseDrawerUI::early_update() { RefreshNavigation(); }

void HouseDrawerUI::update() {
    auto* manager = FindSceneComponent<ButtonManager>();
    if (manager == nullptr) manager = CreateSceneComponent<ButtonManager>();
    if (manager != nullptr) manager->group_filter = open() != nullptr ? open()->effective_button_group() : -1;
    show_shop_shortcuts();
}

// The flag makes the work happen once per change: links are cleared when a drawer opens and
// rebuilt when none is open. While it stays set the chain is not rebuilt, so a drawer registered
// or disabled meanwhile is taken into account only after a drawer has next opened and closed.
void HouseDrawerUI::RefreshNavigation() {
    auto* manager = FindSceneComponent<ButtonManager>();
    if (open() != nullptr) {
        if (navigation_built) {
            navigation_built = false;
            if (manager != nullptr) manager->clear_all_links();
        }
        return;
    }
    if (navigation_built) return;
    navigation_built = true;
    if (manager != nullptr) manager->clear_all_links();
    // The tabs in the order of the drawers' registration: the build drawer first, then the cats'.
    std::vector<Button*> chain;
    for (const auto& h : drawers)
        if (HouseDrawerPanel* d = h.get(); d != nullptr && d->parent == nullptr && !d->disabled)
            if (Button* b = d->tab()) chain.push_back(b);
    if (shortcuts != nullptr)
        for (const char* name : {"jackshop", "tracyshop"})
            if (Button* b = shortcuts->get_button(name, false)) chain.push_back(b);
    if (chain.empty()) return;
    if (manager != nullptr) manager->set_default_focus(chain.front());
    House* house = FindSceneComponent<House>();
    Button* sign = house != nullptr ? house->end_day_button : nullptr;
    if (sign != nullptr) sign->set_neighbor(kNavLeft, chain.front(), false);
    // The chain runs downwards without wrapping round: with three buttons, the first leads to the
    // second and the second to the third. Every one leads right to the end-of-day button, which
    // leads left to the first only.
    for (size_t i = 0; i < chain.size(); ++i) {
        if (i + 1 < chain.size()) chain[i]->set_neighbor(kNavDown, chain[i + 1], true);
        if (sign != nullptr) chain[i]->set_neighbor(kNavRight, sign, false);
    }
}

}  // namespace brennic::house
