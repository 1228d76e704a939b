// The shop screen on the demo's art: entries show in the slots their stock list gives them with
// their names and prices, a price the purse cannot pay is marked, a bought entry is sold out and
// paid for, a refused one leaves the coins and the backpack alone and the keeper says why, a
// mandatory entry holds the exit, a treasure room gives everything at once, and a shop the data
// lacks is warned of by name with the party sent back to the map. In an NPC's office the NPC says,
// through its dialogue script, what the pointer is over and answers each purchase.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/Menus.h"
#include "game/view/shops/Shop.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::director;

namespace brennic::shops {
namespace {

struct ShopOnScreen {
    ShopOnScreen() {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        for (const char* file : {"shops.csv", "office_shops.csv"}) {
            std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/" + file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            CsvTable table;
            parse_csv(table, text);
            strings_database().load_table(table, file);
        }
        strings_database().set_language("en");
        content::ContentErrors errors;
        engine.context.use_content(content::load_game_content(errors));
        engine.context.shell = &shell;
        install_widget_services();
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        set_saves_user_folder(engine.context, saves.folder());
        view.engine = &engine;
        set_director_view(engine.context, &view);
        EXPECT_NE(TransitionScene::create_layer(engine), nullptr);
        auto work = engine.use_streams();
        campaign = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(),
                                                                   std::string("steamcampaign01.sav"));
    }
    ~ShopOnScreen() {
        engine.destroy_all();
        set_director_view(engine.context, nullptr);
        widget_hooks().instantiate_symbol = nullptr;
        ResourceManager::clear();
        reset_file_cache();
    }
    // A shop of the demo's definition showing this stock.
    Shop* open(const std::string& name, std::vector<ShopItem> stock) {
        Scene* scene = engine.CreateScene("Shop");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        if (auto* camera = scene->AddComponent<Camera>(scene->create_entity())) camera->set_screen_space({1280.0, 720.0});
        shop = scene->AddComponent<Shop>(scene->create_entity(), name, std::move(stock), true);
        engine.update();
        return shop;
    }
    // A house shop in Tracy's office: the shop on the entity of the NPC who talks in its bubble.
    Shop* open_in_office(const std::string& name, std::vector<ShopItem> stock) {
        Scene* scene = engine.CreateScene("NPCOffice");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        if (auto* camera = scene->AddComponent<Camera>(scene->create_entity())) camera->set_screen_space({1280.0, 720.0});
        Entity* e = scene->create_entity();
        keeper = scene->AddComponent<dialogue::NPCDialogController>(e, std::string("tracy_progression.ruk"));
        scene->AddComponent<MenuPanel>(e);
        shop = scene->AddComponent<Shop>(e, name, std::move(stock), true);
        engine.update();
        return shop;
    }
    // The pad's focus on the buy button of a stock entry (-1: on none), for a few steps.
    void focus(int entry, int steps = 3) {
        auto* manager = shop->panel->FindSceneComponent<ButtonManager>();
        ASSERT_NE(manager, nullptr);
        manager->mode = 1;
        Button* b = entry < 0 ? nullptr : shop->panel->get_button(slot_of(entry) + ".button", false);
        ASSERT_TRUE(entry < 0 || b != nullptr) << entry;
        manager->mouse_only = false;
        manager->set_selected(b);
        for (int i = 0; i < steps; ++i) engine.update();
    }
    std::string slot_of(int entry) const { return "i" + std::to_string(shop->state.stock[size_t(entry)].slot); }
    std::string running() const { return keeper->current_sequence != nullptr ? keeper->current_sequence->name : "(idle)"; }
    swf::DisplayObject* child(const std::string& path) { return shop->renderer->find_child(path); }
    bool visible(const std::string& path) {
        swf::DisplayObject* c = child(path);
        return c != nullptr && (c->display_flags & swf::kVisible) != 0;
    }
    std::u16string text(const std::string& path) {
        auto* box = dynamic_cast<swf::DynamicTextBox*>(child(path));
        return box != nullptr ? box->text : u"(none)";
    }
    int32_t frame(const std::string& path) {
        auto* clip = dynamic_cast<swf::MovieClip*>(child(path));
        return clip != nullptr ? clip->current_frame : -1;
    }
    void click(const std::string& button) {
        Button* b = shop->panel->get_button(button, false);
        ASSERT_NE(b, nullptr) << button;
        b->since_click = b->cooldown + 1.0;
        b->click(true);
        engine.update();
    }

    art_shell::SymbolShell shell{[] {
        return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/ui.swf"), &art_shell::drawn_demo_swf("swfs/menus.swf"),
                                      &art_shell::drawn_demo_swf("swfs/cats.swf"), &art_shell::drawn_demo_swf("swfs/shops.swf"),
                                      &art_shell::drawn_demo_swf("swfs/levelup.swf"), &art_shell::drawn_demo_swf("swfs/battleui.swf"),
                                      &art_shell::drawn_demo_swf("swfs/officeshops.swf")};
    }};
    test::TempUserFolder saves;
    Director engine;
    menus::GameDirectorView view;
    QuilDirector* campaign = nullptr;
    Shop* shop = nullptr;
    dialogue::NPCDialogController* keeper = nullptr;
};

ShopItem entry(ShopItemKind kind, int32_t cost, int32_t slot, int32_t amount = 0) {
    ShopItem e;
    e.kind = kind;
    e.cost = cost;
    e.slot = slot;
    e.amount = amount;
    return e;
}

TEST(ShopScreen, EntriesShowInTheirSlotsWithNamesPricesAndWhatThePurseAffords) {
    ShopOnScreen s;
    s.campaign->inventory->coins = 10;
    // Two entries and no fill order for two: each keeps the slot of its position.
    ASSERT_NE(s.open("ItemShopLarge", {entry(ShopItemKind::Food, 10, 0, 4), entry(ShopItemKind::Coins, 11, 0, 6)}), nullptr);
    EXPECT_TRUE(s.visible("i0"));
    EXPECT_TRUE(s.visible("i1"));
    for (const char* hidden : {"i2", "i3", "i4", "i5", "i2label", "i5price"}) EXPECT_FALSE(s.visible(hidden)) << hidden;
    EXPECT_EQ(s.text("i0label"), u"Food");
    EXPECT_EQ(s.text("i1label"), u"Coins");
    EXPECT_EQ(s.text("i0price.price"), u"10\u00a2");
    EXPECT_EQ(s.text("i0.icon.count"), u"x4");
    EXPECT_EQ(s.frame("i0price.afford"), 0) << "a price equal to the purse is affordable";
    EXPECT_EQ(s.frame("i1price.afford"), 1) << "one coin more is not";
    auto* icon = dynamic_cast<swf::MovieClip*>(s.child("i1.icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->current_frame, icon->labelFrame("coins"));
    EXPECT_EQ(s.text("coins"), u"10");
}

TEST(ShopScreen, ABoughtEntryIsSoldOutAndPaidAndARefusedOneTakesNothing) {
    ShopOnScreen s;
    s.campaign->inventory->coins = 20;
    ShopItem item = entry(ShopItemKind::Item, 12, 0);
    item.name = "Pebble";
    item.item = items::Equipment("Pebble");
    ASSERT_NE(s.open("ItemShopSmall", {item, entry(ShopItemKind::BlankCollar, 3, 1), entry(ShopItemKind::Food, 30, 2, 5)}), nullptr);
    s.click("i1.button");
    EXPECT_EQ(s.campaign->inventory->coins, 20);
    EXPECT_EQ(s.shop->state.stock[1].stock, 1);
    EXPECT_EQ(s.text("tooltip"), u"A blank collar can't be bought on an adventure. Nothing was paid.");
    EXPECT_TRUE(s.visible("speechbubble"));
    s.click("i2.button");
    EXPECT_EQ(s.campaign->inventory->coins, 20);
    EXPECT_EQ(s.text("tooltip"), u"You can't afford that yet.");
    s.click("i0.button");
    EXPECT_EQ(s.campaign->inventory->coins, 8);
    ASSERT_EQ(s.campaign->inventory->items.backpack.size(), 1u);
    EXPECT_EQ(s.campaign->inventory->items.backpack.begin()->second.name, "Pebble");
    EXPECT_EQ(s.text("i0label"), u"Sold out");
    EXPECT_FALSE(s.visible("i0price"));
    EXPECT_EQ(s.shop->panel->get_button("i0.button", false)->state, kButtonDisabled);
    EXPECT_EQ(s.frame("i2price.afford"), 1) << "the purse is shown anew after a purchase";
}

TEST(ShopScreen, ALevelUpBoughtOpensTheLevelUpScreenWhileTheShopWaits) {
    ShopOnScreen s;
    s.campaign->inventory->coins = 9;
    for (int i = 0; i < 2; ++i) s.campaign->party.push_back(s.campaign->cat_database->CreateCat(i)->id);
    ASSERT_NE(s.open("ItemShopSmall", {entry(ShopItemKind::LevelUp, 9, 1)}), nullptr);
    s.click("i1.button");
    EXPECT_EQ(s.campaign->inventory->coins, 0);
    EXPECT_NE(s.engine.GetLiveScene("LevelUp"), nullptr);
    EXPECT_TRUE(s.engine.GetScene("Shop")->paused);
}

TEST(ShopScreen, TheKeysMoveBetweenTheSlotsAndToTheExitAsTheDefinitionSays) {
    ShopOnScreen s;
    ASSERT_NE(s.open("ItemShopSmall", {entry(ShopItemKind::Food, 1, 0), entry(ShopItemKind::Food, 1, 1), entry(ShopItemKind::Food, 1, 2)}),
              nullptr);
    Button* first = s.shop->panel->get_button("i0.button", false);
    Button* second = s.shop->panel->get_button("i1.button", false);
    Button* third = s.shop->panel->get_button("i2.button", false);
    Button* out = s.shop->panel->get_button("exit", false);
    ASSERT_TRUE(first && second && third && out);
    // Three entries: the row's own table, where down leads out.
    EXPECT_EQ(first->neighbor(kNavRight), second);
    EXPECT_EQ(second->neighbor(kNavLeft), first);
    EXPECT_EQ(second->neighbor(kNavRight), third);
    EXPECT_EQ(first->neighbor(kNavDown), out);
    EXPECT_EQ(out->neighbor(kNavUp), third) << "the way back up is the last slot that leads out";
}

TEST(ShopScreen, AMandatoryEntryHoldsTheExitUntilItIsBought) {
    ShopOnScreen s;
    s.campaign->inventory->coins = 5;
    ShopItem must = entry(ShopItemKind::Coins, 0, 0, 1);
    must.mandatory = true;
    ASSERT_NE(s.open("ItemShopSmall", {must}), nullptr);
    Button* out = s.shop->panel->get_button("exit", false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->state, kButtonDisabled);
    // One entry stands in the middle slot: the shop's fill order for one.
    EXPECT_FALSE(s.visible("i0"));
    s.click("i1.button");
    EXPECT_NE(out->state, kButtonDisabled);
    EXPECT_EQ(s.campaign->inventory->coins, 6);
}

TEST(ShopScreen, ATreasureRoomOpensItsChestAndGivesEverythingAtOnce) {
    ShopOnScreen s;
    s.campaign->inventory->coins = 0;
    ASSERT_NE(s.open("TreasureEasy", {entry(ShopItemKind::Coins, 0, 0, 10), entry(ShopItemKind::Food, 0, 1, 3)}), nullptr);
    EXPECT_FALSE(s.shop->filled) << "the room waits for its chest";
    s.click("chest");
    for (int i = 0; i < 80 && !s.shop->treasure_done; ++i) {
        s.engine.update();
        s.engine.unlocked_update(s.engine.dt);
    }
    swf::MovieClip* root = s.shop->renderer->get_movieclip();
    ASSERT_TRUE(s.shop->treasure_done) << (root != nullptr ? root->current_frame : -9) << " playing "
                                       << (root != nullptr && root->playing());
    EXPECT_EQ(s.campaign->inventory->coins, 10);
    EXPECT_EQ(s.campaign->inventory->food, 3);
    EXPECT_TRUE(s.shop->state.stock[0].sold_out());
}

TEST(ShopScreen, AShopTheDataLacksIsWarnedOfAndTheNodeGivesNothing) {
    ShopOnScreen s;
    s.campaign->inventory->coins = 7;
    test::WarningCapture warnings;
    EXPECT_EQ(s.campaign->OpenPlace(Place::Shop, PlaceArgs{.name = "NoSuchShop"}), nullptr);
    s.engine.update();
    EXPECT_EQ(warnings.count_containing("shop \"NoSuchShop\": no definition in data/shops"), 1u);
    EXPECT_NE(s.engine.GetLiveScene("Notice"), nullptr) << "the player is told";
    EXPECT_EQ(s.engine.GetLiveScene("Shop"), nullptr);
    EXPECT_EQ(s.campaign->inventory->coins, 7);
    EXPECT_EQ(s.engine.GetScene("MainMenu"), nullptr) << "the campaign goes on";
}


TEST(ShopScreen, AnOfficeKeeperSaysWhatThePointerIsOverAndAnswersEachPurchaseThroughItsScript) {
    ShopOnScreen s;
    ASSERT_NE(s.campaign->house_inventory, nullptr);
    s.campaign->house_inventory->house_gold = 6;
    ASSERT_NE(s.open_in_office("TracyHouseShop", {entry(ShopItemKind::Food, 6, 0, 3), entry(ShopItemKind::Coins, 9, 1, 4)}), nullptr);
    ASSERT_TRUE(s.shop->state.house_shop) << "the demo's house shop is paid in house gold";
    EXPECT_EQ(s.text("coins"), u"6");
    // Over an entry the keeper's "tooltip" sequence says its name and description.
    s.focus(0);
    EXPECT_EQ(s.running(), "tooltip");
    EXPECT_EQ(s.keeper->current_line, u"Food: " + s.shop->panel->get_button(s.slot_of(0) + ".button", false)->description);
    // Another entry says it anew; the same one again does not restart it.
    s.focus(1);
    EXPECT_EQ(s.running(), "tooltip");
    EXPECT_EQ(s.keeper->current_line.rfind(u"Coins: ", 0), 0u) << wide_to_utf8(s.keeper->current_line);
    const std::u16string coins_line = s.keeper->current_line;
    s.keeper->current_line.clear();
    s.focus(1);
    EXPECT_TRUE(s.keeper->current_line.empty()) << "the tooltip was said again for the same entry";
    s.keeper->current_line = coins_line;
    // Off the entries the tooltip is cut short and "hide_text" closes the bubble, once.
    s.focus(-1, 90);
    EXPECT_EQ(s.running(), "(idle)");
    EXPECT_TRUE(s.keeper->bubble_closed());
    // Nine for the coins is more than the house's six: the keeper says so and nothing is paid.
    s.focus(1);
    s.click(s.slot_of(1) + ".button");
    EXPECT_EQ(s.running(), "cant_afford");
    EXPECT_EQ(s.keeper->current_line_key, "NPC_TRACY_SHOP_CANT_AFFORD");
    EXPECT_EQ(s.campaign->house_inventory->house_gold, 6);
    EXPECT_EQ(s.shop->state.stock[1].stock, 1);
    // The food is bought with all of it, and she thanks for it over the tooltip she was saying.
    s.focus(0);
    EXPECT_EQ(s.running(), "tooltip");
    s.click(s.slot_of(0) + ".button");
    EXPECT_EQ(s.running(), "purchase_item");
    EXPECT_EQ(s.keeper->current_line_key, "NPC_TRACY_SHOP_THANKS");
    EXPECT_EQ(s.campaign->house_inventory->house_gold, 0);
    EXPECT_EQ(s.shop->state.stock[0].stock, 0);
    EXPECT_EQ(s.text(s.slot_of(0) + "label"), u"Sold out");
}

}  // namespace
}  // namespace brennic::shops
