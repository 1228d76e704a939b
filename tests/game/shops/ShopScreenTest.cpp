// The shop screen on the demo's art: entries show in the slots their stock list gives them with
// their names and prices, a price the purse cannot pay is marked, a bought entry is sold out and
// paid for, a refused one leaves the coins and the backpack alone and the keeper says why, a
// mandatory entry holds the exit, a treasure room gives everything at once, and a shop the data
// lacks is warned of by name with the party sent back to the map.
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
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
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
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/shops.csv", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CsvTable table;
        parse_csv(table, text);
        strings_database().load_table(table, "shops.csv");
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
                                      &art_shell::drawn_demo_swf("swfs/levelup.swf"), &art_shell::drawn_demo_swf("swfs/battleui.swf")};
    }};
    test::TempUserFolder saves;
    Director engine;
    menus::GameDirectorView view;
    QuilDirector* campaign = nullptr;
    Shop* shop = nullptr;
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

}  // namespace
}  // namespace brennic::shops
