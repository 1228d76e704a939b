/*
 * Runs a shop's board, and the treasure room that uses the same clip layout but gives its stock
 * away. init reads the shop's definition, finds or adds its renderer and panel and binds the
 * functions the clip may call; initShop then fills the board once, either directly or when the
 * clip asks. Each slot is drawn by refresh_shopitem, and a click goes through try_buy to BuyItem,
 * after which the whole board is redrawn. update keeps the purse, the keeper's words and the
 * treasure room's departure going. All of them work on the shared state, whose stock order must
 * not change while buttons hold indices into it.
 */
#include "game/view/shops/Shop.h"
#include "game/view/shops/ShopScene.h"

#include <algorithm>
#include <array>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/shops/ShopStock.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "game/view/menus/Menus.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "brennicswf/util/ScriptBindings.h"

namespace brennic::shops {

namespace {

// The clip's slots are named "i0" to "i5"; the hiding, the navigation and the range check all
// count to this number.
constexpr int32_t kSlots = 6;
// Used only for text set by keeper_say itself; lines played as dialogue sequences keep their own
// time.
constexpr double kKeeperLineSeconds = 2.5;

// Built from the entry's slot, not its index in the stock: an entry at index 0 that was placed in
// slot 3 uses "i3". Mixing up the two draws into the wrong place.
std::string slot_prefix(const ShopItem& e) { return "i" + std::to_string(e.slot); }

std::u16string text_of_key(const std::string& key) {
    return strings_database().do_replacements(strings_database().lookup(key, true));
}

// The audio source is added on first use, so a shop needs none beforehand; if none can be had, the
// sound is skipped.
void play(Component& c, const std::string& event) {
    if (auto* source = c.GetOrAddComponent<AudioSource>()) source->play_sound_event(event);
}

// Gives null for a missing renderer, a missing path and a child that is no movie clip alike, so
// one check at the caller covers all three.
swf::MovieClip* clip_at(Renderer* r, const std::string& path) {
    return r != nullptr ? dynamic_cast<swf::MovieClip*>(r->find_child(path)) : nullptr;
}

// Covers the refusals that need words. Sold out and too poor never get here, as try_buy deals with
// them first; anything else yields an empty key.
const char* refusal_key(Refusal why) {
    switch (why) {
        case Refusal::BackpackFull: return "SHOP_REFUSED_BACKPACKFULL";
        case Refusal::BlankCollarOnAdventure: return "SHOP_REFUSED_BLANKCOLLAR";
        case Refusal::NoLevelUpCandidate: return "SHOP_REFUSED_NOLEVELUP";
        case Refusal::NothingToGive: return "SHOP_REFUSED_NOTHING";
        default: return "";
    }
}

}  // namespace

// An empty stock is rolled later by initShop, unless keep is set, which leaves the board bare.
// That tells a shop that has nothing left from one that has not been filled yet.
void Shop::init(std::string name, std::vector<ShopItem> stock, bool keep) {
    // Looked up while name still holds its text, since it is moved into the state further down.
    // The definition is kept as a pointer into the content and is read again by initShop and
    // link_buttons.
    definition = &content::spawn_content().shops.child(name);
    const RukObject& meta = definition->child("meta");
    std::string clip = meta.child("movieclip").get_string_or("Shop");
    // The fallback above covers a missing value; this covers one that is present but empty, which
    // would otherwise reach the renderer as a clip without a name.
    if (clip.empty()) clip = "Shop";
    renderer = GetComponent<Renderer>();
    // An existing renderer is kept. A new one is added only while the entity is not being
    // destroyed and a scene owns it, so renderer may still be null afterwards and later code
    // checks for it.
    if (renderer == nullptr && entity != nullptr && !entity->being_destroyed)
        if (Scene* s = owning_scene()) renderer = s->AddComponent<Renderer>(entity, clip);
    panel = GetComponent<MenuPanel>();
    if (panel == nullptr)
        if (Scene* s = owning_scene()) panel = s->AddComponent<MenuPanel>(entity);
    // Null when no campaign is live. The board can then still be drawn, but luck is 0, the purse
    // counts as empty and nothing can be bought.
    campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    state.name = std::move(name);
    state.house_shop = meta.child("house_shop").get_bool_or(false);
    // -1 stands for no limit on picks. try_buy acts on the last pick only when the count goes from
    // above zero to zero, so -1 never locks the board.
    state.pick_n = meta.child("pick_n").get_int_or(-1);
    // Needs house_shop from the state, so it has to follow that assignment.
    luck = campaign != nullptr ? shop_luck(*campaign, state.house_shop) : 0.0;
    // A shop that delays its tooltips starts with them off, and its clip turns them on by calling
    // EnableShopHoverTooltips.
    tooltips_enabled = !meta.child("delay_enable_tooltips").get_bool_or(false);
    treasure_room = meta.child("treasure_room").get_bool_or(false);
    state.stock = std::move(stock);
    keep_empty = keep;
    if (swf::DisplayObjectContainer* root = renderer != nullptr ? renderer->get_container() : nullptr) {
        // The clip keeps these functions and may call them when the shop is gone, so each goes
        // through the handle and does nothing when it is empty.
        const PooledHandle<Shop> self(this);
        swf::ScriptBindings& bindings = root->ensureBindings();
        // For a treasure room this is the way the stock gets shown, as init returns early there.
        // For other shops init has filled the board itself, and a call from the clip ends at the
        // filled check.
        bindings.bind_function("initShop", [self] {
            if (Shop* s = self.get()) s->initShop();
        });
        bindings.bind_function("EnableShopHoverTooltips", [self] {
            if (Shop* s = self.get()) s->tooltips_enabled = true;
        });
        bindings.bind_function("PlaySound", [self](std::string event) {
            if (Shop* s = self.get()) play(*s, event);
        });
        // The shop's scenery shows the place the party is in, as the map's does.
        bindings.bind_function("SetTilesetFrame", [self](swf::MovieClip* target) {
            if (Shop* s = self.get(); s != nullptr && target != nullptr) target->gotoAndStopLabel(s->place_frame());
        });
    }
    if (panel == nullptr) return;
    // Only the chest is set up here. The stock stays hidden until the clip calls initShop, so
    // filling the board at this point would show the contents before the chest opens.
    if (treasure_room) {
        const PooledHandle<Shop> self(this);
        if (Button* chest = panel->register_button("chest", u"", [self] {
                Shop* s = self.get();
                swf::MovieClip* root = s != nullptr && s->renderer != nullptr ? s->renderer->get_movieclip() : nullptr;
                if (root == nullptr) return;
                // A click while the room's opening still plays is kept for when it stops.
                if (root->playing()) {
                    // update looks at this flag each step and opens the chest once the clip has
                    // stopped.
                    s->chest_open_pending = true;
                    return;
                }
                play(*s, "Shop_OpenChest");
                s->panel->clear();
                root->setPlaying(true);
            }))
            chest->style = "ChestButton_" + place_frame();
        return;
    }
    initShop();
}

// Without a director an empty tileset name is passed on, so the choice of label is left to
// tileset_frame_label. The scenery and the chest's style both use the result and so agree on the
// place.
std::string Shop::place_frame() const {
    return menus::tileset_frame_label(director != nullptr ? content::current_tileset(director->context) : std::string());
}

std::u16string Shop::display_name_of(ShopItem& e) {
    switch (e.kind) {
        case ShopItemKind::Item: return content::SpawnDatabase::ItemName(&e.item);
        // For furniture the amount is no count: any value other than zero turns on the flag passed
        // along. The tooltip and the icon read it in the same way.
        case ShopItemKind::Furniture: return content::SpawnDatabase::FurnitureName(e.name, e.amount != 0);
        case ShopItemKind::LevelUp: return text_of_key("SHOP_RARECANDY_NAME");
        case ShopItemKind::Familiar: {
            const RukObject& shown = characters::character_content().characters.child(e.name).child("graphics").child("name");
            // A character without a name of its own in the content shows its internal name, so the
            // label is not left blank.
            return shown.exists() ? text_of_key(shown.get_string_or("")) : utf8_to_wide(e.name);
        }
        case ShopItemKind::Food: return text_of_key("SHOP_FOOD_NAME");
        case ShopItemKind::Coins: return text_of_key("SHOP_COINS_NAME");
        case ShopItemKind::BlankCollar: return text_of_key("SHOP_BLANKCOLLAR_NAME");
        case ShopItemKind::Empty: break;
    }
    return {};
}

void Shop::initShop() {
    if (filled || panel == nullptr) return;
    // Raised before the work starts, so a call from the clip while the board is being filled
    // returns at once. A second run would roll again and give a treasure room's contents twice.
    filled = true;
    // A stock handed to init is used as it came, which keeps a returning party's shop the same.
    // Only an empty one without keep_empty is rolled, and without a campaign the roll uses default
    // services.
    if (state.stock.empty() && !keep_empty) {
        const StockServices services = campaign != nullptr ? stock_services(*campaign) : StockServices{};
        state.stock = RollStock(*definition, luck, {}, "breakdown", services, thread_random);
    }
    // Slots have to be assigned before anything is drawn, as the names of an entry's parts come
    // from its slot. A problem is logged and the shop opens all the same.
    if (std::string problem = assign_slots(state.name, *definition, state.stock); !problem.empty())
        Logger::warning("data/shops: " + problem, "Shop");
    // Everything is hidden first and refresh_shopitem shows what is in use: with four entries in
    // slots 0 to 3, slots 4 and 5 stay hidden.
    for (int32_t n = 0; n < kSlots; ++n) {
        const std::string p = "i" + std::to_string(n);
        for (const std::string& part : {p, p + "label", p + "icon", p + "price"}) panel->hide_button(part);
    }
    // One handle per stock entry, by index and not by slot. It must have its size before the loop
    // below, because refresh_shopitem writes into it by index.
    buy_buttons.assign(state.stock.size(), PooledHandle<Button>());
    for (size_t i = 0; i < state.stock.size(); ++i) refresh_shopitem(i, true);
    if (treasure_room) {
        for (size_t i = 0; i < state.stock.size(); ++i) {
            // The names were worked out by the refresh loop above. There is one text for the whole
            // room, so with several entries it is written for each in turn.
            panel->set_wtext("itemname", state.stock[i].display_name);
            if (campaign != nullptr) {
                // A level-up in the room opens its screen as a bought one does.
                const Refusal why = BuyItem(*campaign, state, i, purchase_hooks());
                // A refusal is only logged here; the loop goes on to the next entry.
                if (why != Refusal::None) Logger::log(refusal_message(why, state.name, state.stock[i]), "Shop");
            }
        }
        // Set whether or not the entries could be given, so the countdown in update still takes
        // the party out of the room.
        treasure_done = true;
    } else if (!state.house_shop && !panel->has_child("exit")) {
        // A clip without the way out would keep the party in the shop for good.
        Logger::warning("shop \"" + state.name + "\": its clip has no \"exit\" button; the party goes back to the map", "Shop");
        leave("ShopOutTransition");
    } else if (!state.house_shop) {
        const PooledHandle<Shop> self(this);
        if (Button* out = panel->register_button("exit", text_of_key("SHOP_EXITBUTTON"), [self] {
                if (Shop* s = self.get()) s->exit();
            }))
            out->style = "Shop_ExitButton";
    }
    // Buttons are looked up by name without creating them, so the entries and the exit must be
    // registered by now.
    link_buttons();
    // Runs once more after the exit exists, which lets an unsold mandatory entry disable it from
    // the start.
    refresh_shop();
}

void Shop::link_buttons() {
    const RukObject& nav_table = definition->child("button_nav");
    if (!nav_table.exists() || panel == nullptr) return;
    const RukObject& fallback = nav_table.child("default");
    // Navigation depends on how many entries the shop has: four entries use the table "4", and a
    // slot it lacks is taken from "default".
    const RukObject& current = nav_table.child(std::to_string(state.stock.size()));
    Button* out = panel->get_button("exit", false);
    bool first = true;
    for (int32_t n = 0; n < kSlots; ++n) {
        Button* b = panel->get_button("i" + std::to_string(n) + ".button", false);
        // Slots without a button are passed over. In a treasure room no entry has one, so nothing
        // is linked there.
        if (b == nullptr) continue;
        // The first slot that has a button gets the default focus, which is the lowest slot number
        // and not the first stock entry.
        if (first)
            if (auto* manager = panel->FindSceneComponent<ButtonManager>()) manager->set_default_focus(b);
        first = false;
        const RukObject& nav = current.contains(std::to_string(n)) ? current.item(n) : fallback.item(n);
        // The four names are up, down, left and right; "x" leads right or down to the exit.
        static constexpr std::array<int32_t, 4> kDirections{kNavUp, kNavDown, kNavLeft, kNavRight};
        for (int k = 0; k < 4; ++k) {
            const RukObject& element = nav.item(k);
            // A missing direction, or one that is a container and not a plain value, is read as
            // "x".
            const std::string to = element.exists() && !element.is_container() ? element.get_string_or("x") : "x";
            const int32_t direction = kDirections[size_t(k)];
            if (to == "x") {
                // The exit is linked both ways: going right from an entry to the exit means left
                // leads back, and down is paired with up. An "x" for up or left sets no neighbour,
                // so the exit is never reached that way.
                if (out != nullptr && (direction == kNavRight || direction == kNavDown)) {
                    b->set_neighbor(direction, out, false);
                    out->set_neighbor(direction == kNavRight ? kNavLeft : kNavUp, b, false);
                }
            } else if (Button* other = panel->get_button("i" + to + ".button", false)) {
                // Linked one way only; the way back comes from the other slot's own row in the
                // table.
                b->set_neighbor(direction, other, false);
            }
        }
    }
}

// With icon set the picture is rebuilt; without it only texts, price and button state are brought
// up to date, which is enough after a purchase. Calling it again for the same entry is expected.
void Shop::refresh_shopitem(size_t index, bool icon) {
    if (index >= state.stock.size() || panel == nullptr) return;
    ShopItem& e = state.stock[index];
    // Six slots: an entry placed past them has nowhere to show and cannot be bought.
    if (e.slot < 0 || e.slot >= kSlots) return;
    const std::string p = slot_prefix(e);
    // All parts are shown first, and the sold-out and treasure branches hide again what they do
    // not need. The reverse order would leave those parts visible.
    for (const std::string& part : {p, p + "label", p + "icon", p + "price"}) panel->show_button(part);
    // Worked out once and kept in the entry, so later refreshes, the treasure room's text and the
    // button all use the same name.
    if (e.display_name.empty()) e.display_name = display_name_of(e);
    if (!treasure_room) {
        Button* buy = panel->get_button(p + ".button", true);
        if (buy != nullptr) {
            buy_buttons[index] = PooledHandle<Button>(buy);
            buy->style = "Shop_BuyButton";
            // Each look of the board plays on from its label; the keeper speaks of what a button
            // of this kind names and describes.
            buy->animate = 1;
            buy->tooltip_kind = kNameAndDescriptionTooltip;
            const PooledHandle<Shop> self(this);
            // Captures the index, not the entry, so the stock may change its contents but must not
            // be reordered or shortened while these buttons live.
            buy->on_click = [self, index] {
                if (Shop* s = self.get()) s->try_buy(index);
            };
            // A familiar has no text here, so its button keeps the description it already has.
            switch (e.kind) {
                case ShopItemKind::Item: buy->description = content::SpawnDatabase::ItemTooltip(e.item); break;
                case ShopItemKind::Furniture: buy->description = content::SpawnDatabase::FurnitureTooltip(e.name, e.amount != 0); break;
                case ShopItemKind::LevelUp: buy->description = text_of_key("SHOP_RARECANDY_DESC"); break;
                case ShopItemKind::Food: buy->description = text_of_key("SHOP_FOOD_DESC"); break;
                case ShopItemKind::Coins: buy->description = text_of_key("SHOP_COINS_DESC"); break;
                case ShopItemKind::BlankCollar: buy->description = text_of_key("SHOP_BLANKCOLLAR_DESC"); break;
                default: break;
            }
            buy->label = e.display_name;
        }
        panel->set_wtext(p + "price.price", utf8_to_wide(std::to_string(e.cost)) + u"\u00a2");
        panel->set_wtext(p + "label", e.display_name);
        if (!e.sold_out()) {
            // Without a campaign the purse counts as 0, which marks every entry with a price above
            // zero as too dear.
            const int32_t held = campaign != nullptr ? purse(*campaign, state.house_shop) : 0;
            // Frame 1 is the look for a price beyond the purse, frame 0 for one within it. An
            // exact match is affordable: a cost of 10 with 10 held gives 0.
            panel->gotoAndStop(p + "price.afford", e.cost > held ? 1 : 0);
            // Only a disabled button is enabled. Resetting the state in every case would knock a
            // hovered or pressed button out of its state on each refresh.
            if (buy != nullptr && buy->state == kButtonDisabled) buy->state = kButtonEnable;
        } else {
            // The button and the label get the sold-out text, but the entry keeps its real name in
            // display_name.
            const std::u16string sold = text_of_key("SHOP_SOLDOUT");
            if (buy != nullptr) {
                buy->label = sold;
                buy->state = kButtonDisabled;
            }
            panel->set_wtext(p + "label", sold);
            panel->hide_button(p + "price");
            panel->hide_button(p + "icon");
        }
    } else {
        panel->set_wtext(p + "label", e.display_name);
        panel->hide_button(p + "price");
    }
    // Made on first use, with -1 for each slot, meaning that there is no mark to show.
    if (type_marks.size() < size_t(kSlots)) type_marks.assign(size_t(kSlots), -1);
    // The frame is remembered by slot because a refresh without the icon has no built picture to
    // read it from, yet still has to show the right mark.
    int32_t& type_mark = type_marks[size_t(e.slot)];
    const auto show_type_mark = [&] {
        // The slot's small mark of an item's kind shows only for an item whose icon has its own.
        swf::MovieClip* type_icon = clip_at(renderer, p + "icon.typeicon");
        if (type_icon == nullptr) return;
        if (type_mark < 0) {
            // Clears only the visible bit and leaves the other flags alone. The cast is needed
            // because ~ works on an int.
            type_icon->display_flags &= static_cast<uint8_t>(~swf::kVisible);
        } else {
            type_icon->gotoAndStop(type_mark);
            type_icon->display_flags |= swf::kVisible;
        }
    };
    // Stops before the picture is touched, but applies the remembered mark again, since the icon's
    // parts have just been shown.
    if (!icon) return show_type_mark();
    swf::MovieClip* holder = clip_at(renderer, p + ".icon");
    if (holder == nullptr) return;
    // Forgotten before the new picture is built, so an entry without a mark does not inherit the
    // one shown in this slot before.
    type_mark = -1;
    static constexpr std::pair<ShopItemKind, const char*> kLabels[] = {
        {ShopItemKind::Item, "item"},          {ShopItemKind::LevelUp, "candy"},   {ShopItemKind::BlankCollar, "blankcollar"},
        {ShopItemKind::Familiar, "character"}, {ShopItemKind::Furniture, "furniture"}, {ShopItemKind::Food, "food"},
        {ShopItemKind::Coins, "coins"},
    };
    // The label is set before the placeholders "item" and "character" are looked up in the holder,
    // as the frame decides which children it has. An Empty entry matches no label and leaves the
    // holder where it is.
    for (const auto& [kind, label] : kLabels)
        if (kind == e.kind) holder->restartAtLabel(label);
    if (e.kind == ShopItemKind::Item && director != nullptr && director->context.shell != nullptr)
        if (swf::DisplayObject* spot = holder->getChildByName("item"))
            if (auto* built = dynamic_cast<swf::MovieClip*>(cats::BuildItemIcon(*director->context.shell, e.item.name, &e.item, spot)))
                if (auto* slot_mark = dynamic_cast<swf::MovieClip*>(built->getChildByName("sloticon")))
                    type_mark = slot_mark->current_frame;
    show_type_mark();
    // These two are sold by quantity, so an amount of 3 reads "x3".
    if (e.kind == ShopItemKind::Food || e.kind == ShopItemKind::Coins)
        panel->set_wtext(p + ".icon.count", u"x" + utf8_to_wide(std::to_string(e.amount)));
    if (e.kind == ShopItemKind::Familiar) {
        const RukObject& graphics = characters::character_content().characters.child(e.name).child("graphics");
        std::string symbol = graphics.child("movieclip").get_string_or("CatTest");
        // As with the shop's clip, an empty name needs its own test beside the fallback for a
        // missing one.
        if (symbol.empty()) symbol = "CatTest";
        if (auto* familiar = dynamic_cast<swf::MovieClip*>(instantiate_into(holder, "character", symbol))) familiar->gotoAndStopLabel("idleF");
    }
    // The piece fills a 100 pixel square centred where the placeholder stood.
    if (e.kind == ShopItemKind::Furniture)
        cats::BuildFurnitureIcon(e.name, e.amount != 0, 100.0f, true, holder->getChildByName("item"));
}

// Returns null, with the holder unchanged, when the placeholder, its parent, the hook or the
// symbol is missing. The new object is made before the old one is taken out, so a failure does not
// leave a gap.
swf::DisplayObject* Shop::instantiate_into(swf::MovieClip* holder, const std::string& child, const std::string& symbol) {
    swf::DisplayObject* spot = holder != nullptr ? holder->getChildByName(child) : nullptr;
    if (spot == nullptr || spot->parent == nullptr || !widget_hooks().instantiate_symbol) return nullptr;
    swf::DisplayObject* made = widget_hooks().instantiate_symbol(symbol);
    if (made == nullptr) return nullptr;
    // The picture takes the placeholder's place and placement.
    spot->parent->replaceChild(spot, made);
    return made;
}

void Shop::refresh_shop() {
    // Every entry is refreshed, not just the one bought, because a smaller purse can put other
    // entries out of reach.
    for (size_t i = 0; i < state.stock.size(); ++i) refresh_shopitem(i, false);
    // Treasure rooms and house shops register no exit button in initShop, so there is none to hold
    // back.
    if (treasure_room || state.house_shop || panel == nullptr) return;
    Button* out = panel->get_button("exit", false);
    if (out == nullptr) return;
    // An unsold mandatory entry keeps the exit disabled. Once the last of them is sold, the exit
    // is enabled again, and only if it was disabled, so a hovered exit is not disturbed.
    const bool held = std::any_of(state.stock.begin(), state.stock.end(),
                                  [](const ShopItem& e) { return e.mandatory && !e.sold_out(); });
    if (held)
        out->state = kButtonDisabled;
    else if (out->state == kButtonDisabled)
        out->state = kButtonEnable;
}

dialogue::NPCDialogController* Shop::keeper() const { return FindSceneComponent<dialogue::NPCDialogController>(); }

// Tries the chapter's own version of the line first, then the general one, then the plain text.
// With the line "cant_afford" and a chapter id "x", that means "cant_afford_x" before
// "cant_afford". Without a matching sequence the fallback becomes keeper_line, which update shows.
void Shop::keeper_say(const std::string& line, std::u16string fallback) {
    if (dialogue::NPCDialogController* talker = keeper()) {
        const std::string chapter = campaign != nullptr && !campaign->chapter_id.empty() ? line + "_" + campaign->chapter_id : std::string();
        const std::string sequence = !chapter.empty() && talker->HasSequence(chapter) ? chapter : line;
        if (talker->HasSequence(sequence)) {
            // A running sequence is ended only when it allows that; the new one is asked for in
            // either case.
            if (talker->cancelable && talker->current_sequence != nullptr) talker->EndSequence();
            talker->StartSequence(sequence, nullptr, false);
            return;
        }
    }
    keeper_line = std::move(fallback);
    // An empty fallback sets the time to zero, so it also removes a line still standing from
    // before.
    keeper_line_time = keeper_line.empty() ? 0.0 : kKeeperLineSeconds;
}

void Shop::speak_tooltip(dialogue::NPCDialogController& talker, Button* focus, bool on_entry) {
    // Called every step, so the button last spoken of is remembered, and resting on one entry does
    // not start its line over and over.
    if (on_entry && focus != last_tooltip_button.get()) {
        if (talker.cancelable && talker.current_sequence != nullptr) talker.EndSequence();
        StringsDatabase& db = strings_database();
        // Set before the sequence starts, so that its text finds the name and description of this
        // entry and not of the one before.
        db.set_static_replacement(u"{name}", focus->label);
        db.set_static_replacement(u"{desc}", focus->description);
        // A line that cannot be cut short yet keeps the entry waiting: it is tried again next step.
        if (talker.StartSequence("tooltip", nullptr, false)) last_tooltip_button = PooledHandle<Button>(focus);
    } else if (!on_entry && last_tooltip_button.get() != nullptr) {
        last_tooltip_button = PooledHandle<Button>();
        // Only the tooltip's own sequence is cut when the pointer leaves, so a purchase line is
        // not ended here.
        if (talker.current_sequence != nullptr && talker.cancelable && talker.current_sequence->name == "tooltip") talker.EndSequence();
        talker.StartSequence("hide_text", nullptr, false);
    }
}

// Shared by try_buy and the treasure room, so a level-up opens in the same way whether it was
// bought or found.
PurchaseHooks Shop::purchase_hooks() {
    PurchaseHooks hooks;
    const PooledHandle<Shop> self(this);
    hooks.level_up = [self](std::vector<cats::CatData*> candidates) {
        Shop* s = self.get();
        if (s == nullptr || s->campaign == nullptr || s->director == nullptr || candidates.empty()) return;
        // Ids are kept and not pointers, because the screen may open only after a transition. The
        // cat is then looked up again in the database.
        std::vector<int64_t> ids;
        for (const cats::CatData* cat : candidates) ids.push_back(cat->id);
        auto open = [self, ids] {
            Shop* shop = self.get();
            QuilDirector* d = shop != nullptr ? shop->campaign : nullptr;
            // One candidate is drawn at random when the screen opens, not at the purchase.
            cats::CatData* cat = d != nullptr && d->cat_database != nullptr
                                     ? d->cat_database->GetCat(ids[size_t(random_index(int(ids.size()), thread_random))])
                                     : nullptr;
            if (cat == nullptr) return;
            // The shop's scene stands still under the level-up screen, and on_close lets it go on
            // again. The pause comes after the last early return, so it is not set without a
            // screen being opened.
            if (Scene* shop_scene = shop->owning_scene()) shop_scene->paused = true;
            // A handle of its own for the campaign, so closing the screen still saves the
            // adventure when the shop has gone in the meantime.
            const PooledHandle<QuilDirector> run(d);
            d->OpenPlace(Place::LevelUp, PlaceArgs{.name = std::to_string(cat->id), .on_close = [self, run] {
                                                       if (Shop* back = self.get())
                                                           if (Scene* sc = back->owning_scene()) sc->paused = false;
                                                       if (QuilDirector* q = run.get()) q->SaveAdventure();
                                                   }});
        };
        // The level-up comes in behind its own transition; it is paid for already, so when no
        // transition can start (art without it, or another one running) it opens at once.
        Shell* shell = s->director->context.shell;
        // Whether the art has the transition is checked first. The test below calls open directly
        // only when no transition was started, so the screen opens once and not twice.
        const bool drawn = shell != nullptr && shell->has_symbol(kLevelUpTransition);
        if (!drawn || !menus::begin_screen_transition(*s->director, kLevelUpTransition, open, 0.0)) open();
    };
    return hooks;
}

void Shop::try_buy(size_t index) {
    if (index >= state.stock.size() || campaign == nullptr) return;
    ShopItem& e = state.stock[index];
    const PurchaseHooks hooks = purchase_hooks();
    // BuyItem changes the stock, so the counts are copied beforehand. On the last pick, a bought
    // entry that had 1 gives 1 - 1 = 0 and keeps the sold-out look, while another with 1 gives 1 -
    // 0 = 1 and gets "disabled2".
    std::vector<int32_t> stock_before;
    for (const ShopItem& other : state.stock) stock_before.push_back(other.stock);
    const int32_t picks_before = state.pick_n;
    const Refusal why = BuyItem(*campaign, state, index, hooks);
    if (why == Refusal::None) {
        // The last pick locks what was still on offer, which shows apart from what was sold out.
        if (picks_before > 0 && state.pick_n == 0)
            for (size_t i = 0; i < state.stock.size() && i < buy_buttons.size(); ++i)
                if (stock_before[i] - (i == index ? 1 : 0) > 0)
                    if (Button* locked = buy_buttons[i].get()) locked->state_labels[kButtonDisabled] = "disabled2";
        play(*this, "Shop_BuyItem");
        keeper_say("purchase_item", {});
        // Comes after the labels are changed, because the refresh is what disables the buttons,
        // and they should already know which look to take.
        refresh_shop();
        return;
    }
    // Nothing is said or played: the button already shows that the entry is gone.
    if (why == Refusal::SoldOut) return;
    play(*this, "Shop_CantAfford");
    if (why == Refusal::CantAfford)
        if (swf::MovieClip* wiggle = clip_at(renderer, slot_prefix(e) + "price.pricewiggler")) wiggle->gotoAndPlay(1);
    // A purse too small has its sound and its wiggling price, and the keeper's script its line.
    // The other refusals are of entries that cannot be given here at all, and say why, so that
    // nothing goes unpaid without a word.
    if (why == Refusal::CantAfford)
        keeper_say("cant_afford", {});
    else
        keeper_say("", text_of_key(refusal_key(why)));
}

void Shop::leave(const char* transition) {
    if (director == nullptr || campaign == nullptr) return;
    // update asks to leave on each step once the wait is over. The first request starts the
    // transition, and the rest end here while it runs.
    if (menus::screen_transition_busy(*director)) return;
    const PooledHandle<QuilDirector> run(campaign);
    // The return to the map happens inside the transition, when this shop may no longer exist, so
    // the function holds the campaign and not the shop.
    menus::begin_screen_transition(*director, transition, [run] {
        if (QuilDirector* d = run.get()) d->ReturnToMap(true, true);
    }, 0.0);
}

void Shop::exit() {
    play(*this, "Shop_Exit");
    leave("ShopOutTransition");
}

void Shop::update() {
    swf::MovieClip* root = renderer != nullptr ? renderer->get_movieclip() : nullptr;
    // Carries out a chest click that came too early, as soon as the clip stands still. The flag is
    // cleared first so that this happens once.
    if (chest_open_pending && root != nullptr && !root->playing()) {
        chest_open_pending = false;
        if (panel != nullptr) panel->clear();
        root->setPlaying(true);
    }
    if (panel == nullptr) return;
    // Written every step, so the amount follows changes to the purse wherever they come from.
    if (campaign != nullptr) panel->set_text("coins", std::to_string(purse(*campaign, state.house_shop)));
    if (keeper_line_time > 0) keeper_line_time -= scaled_dt();
    if (tooltips_enabled) {
        ButtonManager* manager = panel->FindSceneComponent<ButtonManager>();
        Button* focus = manager != nullptr ? manager->selected_button() : nullptr;
        // The button selected through the manager comes first, and the one under the mouse counts
        // only when none is selected.
        if (focus == nullptr && manager != nullptr) focus = manager->button_under_mouse(false, false);
        // Entries are recognised by the tooltip kind that refresh_shopitem gives their buttons, so
        // other buttons, such as the exit, count as no entry. When true, focus is not null, which
        // the uses below rely on.
        const bool on_entry = focus != nullptr && focus->tooltip_kind == kNameAndDescriptionTooltip;
        dialogue::NPCDialogController* talker = keeper();
        // There are three cases: a keeper with a tooltip sequence speaks of the entries through
        // it, a keeper without one has only the text set here, and with no keeper this code also
        // drives the "keeper" clip and the bubble.
        if (talker != nullptr && talker->HasSequence("tooltip")) {
            panel->set_wtext("tooltip", on_entry ? focus->description : std::u16string());
            speak_tooltip(*talker, focus, on_entry);
        } else if (talker != nullptr) {
            // A keeper whose script says nothing of the entries keeps its own clip and bubble: the
            // bubble is its script's to open and close.
            if (keeper_line_time > 0)
                panel->set_wtext("tooltip", keeper_line);
            else
                panel->set_wtext("tooltip", on_entry ? focus->description : std::u16string());
        } else {
            // A line the keeper says stands for a moment, until the pointer moves to another entry.
            if (on_entry && focus != last_tooltip_button.get()) keeper_line_time = 0.0;
            // Updated after the comparison above. A line is dropped when the pointer reaches a new
            // entry, but stays its full time while the pointer rests on the one just clicked.
            last_tooltip_button = PooledHandle<Button>(on_entry ? focus : nullptr);
            std::u16string shown;
            if (keeper_line_time > 0)
                shown = keeper_line;
            else if (on_entry)
                shown = focus->label + u"\n" + focus->description;
            panel->set_wtext("tooltip", shown);
            // Clip and bubble both follow from whether there is text, so the keeper does not talk
            // beside an empty bubble.
            panel->gotoAndStopLabel("keeper", shown.empty() ? "idle" : "talking");
            panel->set_button_visible("speechbubble", !shown.empty());
        }
    }
    if (treasure_done && root != nullptr && !root->playing()) {
        // Counts only while the clip stands still, so the length of the opening does not shorten
        // the time to look at the contents.
        leave_timer += scaled_dt();
        // The player may leave before the wait is over; a release while the chest still opened
        // is not counted, as the clip had not yet stopped.
        const auto* controls = FindSceneComponent<app::QuilControls>();
        // A release is a button that was down in the step before and is up now; holding it does
        // not count.
        const bool released = controls != nullptr && controls->select.was_down() && !controls->select.is_down();
        if (released || leave_timer > kTreasureLeaveSeconds) leave("ItemOutTransition");
    }
}

}  // namespace brennic::shops
