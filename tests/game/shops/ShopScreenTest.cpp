// The shop screen on the demo's art: entries show in the slots their stock list gives them with
// their names and prices, a price the purse cannot pay is marked, a bought entry is sold out and
// paid for, a refused one leaves the coins and the backpack alone and the keeper says why, a
// mandatory entry holds the exit, a treasure room gives everything at once, and a shop the data
// lacks is warned of by name with the party sent back to the map. In an NPC's office the NPC says,
// through its dialogue script, what the pointer is over and answers each purchase.
// The shop's scene greets through a keeper its definition names, and the developer's shop test
// makes its own party and rebuilds itself on R.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Inventory.h"
#include "game/view/app/QuilControls.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/Menus.h"
#include "game/view/shops/Shop.h"
#include "game/view/shops/ShopScene.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "tests/game/support/RunScreensSetUp.h"

using namespace brennic::director;

namespace brennic::shops {
namespace {

struct ShopOnScreen {
    // `amend` changes the demo's shop definitions before the campaign reads them; `more_data` is a
    // folder searched after the demo's own.
    // `amend_more` may put other tables into the content before it is frozen.
    explicit ShopOnScreen(std::function<void(content::SpawnContent&)> amend = {}, const std::string& more_data = "",
                          std::function<void(ContentDatabase&)> amend_more = {}) {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        if (!more_data.empty()) resource_layers().add_folder(more_data);
        for (const char* file : {"shops.csv", "office_shops.csv"}) {
            std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/" + file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            CsvTable table;
            parse_csv(table, text);
            strings_database().load_table(table, file);
        }
        strings_database().set_language("en");
        content::ContentErrors errors;
        std::shared_ptr<ContentDatabase> content = content::load_game_content(errors);
        if (amend) {
            auto spawn = std::make_shared<content::SpawnContent>(*content->get<content::SpawnContent>());
            amend(*spawn);
            content->put<content::SpawnContent>("spawn", spawn);
        }
        if (amend_more) amend_more(*content);
        engine.context.use_content(content);
        test::show_run_screens(engine, shell, saves, view);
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
    Shop* open_in_office(const std::string& name, std::vector<ShopItem> stock,
                         const std::string& script = "tracy_progression.ruk") {
        Scene* scene = engine.CreateScene("NPCOffice");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        if (auto* camera = scene->AddComponent<Camera>(scene->create_entity())) camera->set_screen_space({1280.0, 720.0});
        Entity* e = scene->create_entity();
        keeper = scene->AddComponent<dialogue::NPCDialogController>(e, script);
        scene->AddComponent<MenuPanel>(e);
        shop = scene->AddComponent<Shop>(e, name, std::move(stock), true);
        engine.update();
        return shop;
    }
    // The shop's scene as the director opens it, on the campaign's content.
    Component* open_scene(Scene& scene, const std::string& name, bool debug = false) {
        auto work = engine.use_streams();
        return open_shop_scene(*campaign, scene, name, debug);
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
    // Long enough for a line the drawn keeper says to have stood its time.
    void step_past_the_keepers_line() {
        for (int i = 0; i < 200; ++i) engine.update();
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
                                      &art_shell::drawn_demo_swf("swfs/officeshops.swf"), &art_shell::drawn_demo_swf("swfs/furniture.swf"),
                                      &art_shell::drawn_demo_swf("swfs/creatures.swf")};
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

// A familiar shows as its character, facing the player; a furniture piece as itself, the rare
// one in its rare look, fitted to a 100 pixel square where the icon's placeholder stood.
TEST(ShopScreen, AFamiliarShowsItsCharacterAndAPieceOfFurnitureItselfFittedToTheSlot) {
    ShopOnScreen s;
    ShopItem rat = entry(ShopItemKind::Familiar, 4, 0);
    rat.name = "Rat";
    ShopItem cushion = entry(ShopItemKind::Furniture, 6, 1, 1);
    cushion.name = "Cushion";
    ShopItem plain = entry(ShopItemKind::Furniture, 5, 2, 0);
    plain.name = "Cushion";
    ASSERT_NE(s.open("JackShop", {rat, cushion, plain}), nullptr);
    auto* familiar = dynamic_cast<swf::MovieClip*>(s.child("i0.icon.character"));
    ASSERT_NE(familiar, nullptr) << "no character in the familiar's slot";
    EXPECT_TRUE(familiar->hasLabel("idleF")) << "not the character's clip";
    EXPECT_EQ(familiar->current_frame, familiar->labelFrame("idleF"));
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        auto* piece = dynamic_cast<swf::MovieClip*>(s.child("i" + std::to_string(n) + ".icon.item"));
        ASSERT_NE(piece, nullptr) << "no piece in the furniture's slot";
        ASSERT_TRUE(piece->hasLabel("Cushion")) << "not the furniture clip";
        EXPECT_EQ(piece->current_frame, piece->labelFrame("Cushion"));
        EXPECT_NE(piece->clip_flags & swf::kFrozen, 0);
        auto* look = dynamic_cast<swf::MovieClip*>(piece->first_child());
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->current_frame, n == 1 ? 1 : 0) << "the rare piece's look";
        const swf::Rect b = piece->getBounds();
        const float w = b.xmax - b.xmin, h = b.ymax - b.ymin;
        EXPECT_NEAR(std::max(w, h), 100.0f, 1.0f) << "fitted to the slot";
    }
}

// An item's slot shows the small mark of the item's kind beside its icon, as the item's own icon
// marks it (a hat's, a weapon's); the slots of what is not an item show none.
TEST(ShopScreen, AnItemsSlotShowsTheMarkOfItsKind) {
    ShopOnScreen s;
    ShopItem crown = entry(ShopItemKind::Item, 12, 0);
    crown.name = "PaperCrown";
    crown.item = items::Equipment("PaperCrown");
    ShopItem stick = entry(ShopItemKind::Item, 12, 1);
    stick.name = "Stick";
    stick.item = items::Equipment("Stick");
    ASSERT_NE(s.open("ItemShopSmall", {crown, stick, entry(ShopItemKind::Food, 30, 2, 5)}), nullptr);
    struct Case {
        const char* slot;
        bool shown;
        int32_t frame;
    };
    const auto marks_shown = [&] {
        for (const Case& k : {Case{"i0", true, 1}, Case{"i1", true, 4}, Case{"i2", false, 0}}) {
            SCOPED_TRACE(k.slot);
            auto* mark = dynamic_cast<swf::MovieClip*>(s.child(std::string(k.slot) + "icon.typeicon"));
            ASSERT_NE(mark, nullptr) << "the demo's slot has no mark";
            EXPECT_EQ((mark->display_flags & swf::kVisible) != 0, k.shown);
            if (!k.shown) continue;
            EXPECT_EQ(mark->current_frame, k.frame) << "the head's mark is 1, the weapon's 4";
            // The frame's badge has something to draw, at the holder's top right.
            const swf::Rect b = mark->visibleBounds();
            EXPECT_GT(b.xmax - b.xmin, 12.0f) << "the mark's frame draws nothing";
            EXPECT_GT(b.xmin, 20.0f);
            EXPECT_LT(b.ymax, -20.0f);
        }
    };
    // As shown a second later, the slots' clips having played on.
    for (int i = 0; i < 60; ++i) s.engine.update();
    marks_shown();
    // A purchase shows every slot again.
    s.campaign->inventory->coins = 100;
    s.click("i2.button");
    ASSERT_EQ(s.campaign->inventory->coins, 70);
    for (int i = 0; i < 10; ++i) s.engine.update();
    marks_shown();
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
    // A purse too small and a purchase have no lines of their own without a keeper's script:
    // the bubble goes back to what the pointer is over, here nothing.
    s.step_past_the_keepers_line();
    s.click("i2.button");
    EXPECT_EQ(s.campaign->inventory->coins, 20);
    EXPECT_EQ(s.text("tooltip"), u"");
    EXPECT_FALSE(s.visible("speechbubble"));
    s.click("i0.button");
    EXPECT_EQ(s.text("tooltip"), u"");
    EXPECT_FALSE(s.visible("speechbubble"));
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
    // The screen comes in behind its transition: until its cue the shop runs and nothing is open.
    EXPECT_TRUE(menus::screen_transition_busy(s.engine));
    EXPECT_EQ(s.engine.GetLiveScene("LevelUp"), nullptr);
    EXPECT_FALSE(s.engine.GetScene("Shop")->paused);
    for (int i = 0; i < 120 && s.engine.GetLiveScene("LevelUp") == nullptr; ++i) {
        s.engine.update();
        s.engine.unlocked_update(s.engine.dt);
    }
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

// A shop of one pick: the first purchase sells the rest out, and what was still on offer shows
// the locked look, apart from what had been sold out before.
TEST(ShopScreen, TheLastPickLocksWhatWasStillOnOfferWithItsOwnLook) {
    ShopOnScreen s([](content::SpawnContent& spawn) {
        spawn.shops.insert("OnePick", RukObject::load_from_text("meta { movieclip Shop pick_n 1 } breakdown { goods 3 } "
                                                                "item_groups { goods { Food { amount 2 cost 1 } } }"));
    });
    s.campaign->inventory->coins = 10;
    s.campaign->inventory->food = 0;
    ShopItem gone = entry(ShopItemKind::Food, 1, 2, 2);
    gone.stock = 0;
    ShopItem twice = entry(ShopItemKind::Food, 1, 0, 2);
    twice.stock = 2;
    ASSERT_NE(s.open("OnePick", {twice, entry(ShopItemKind::Coins, 1, 1, 3), gone}), nullptr);
    s.click("i0.button");
    EXPECT_EQ(s.campaign->inventory->coins, 9);
    EXPECT_EQ(s.campaign->inventory->food, 2);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        Button* b = s.shop->panel->get_button("i" + std::to_string(n) + ".button", false);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->state, kButtonDisabled);
        EXPECT_TRUE(s.shop->state.stock[size_t(n)].sold_out());
        // The bought entry had one more left, the coins were on offer; the third was sold out.
        EXPECT_EQ(b->state_labels[kButtonDisabled], n < 2 ? "disabled2" : "");
    }
    s.click("i1.button");
    EXPECT_EQ(s.campaign->inventory->coins, 9) << "a locked entry cannot be bought";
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

    // Once the open chest stands still, letting go of "select" leaves before the wait is over.
    auto* controls = s.shop->FindOrCreateSharedComponent<app::QuilControls>();
    ASSERT_NE(controls, nullptr);
    for (int i = 0; i < 400 && root->playing(); ++i) {
        s.engine.update();
        s.engine.unlocked_update(s.engine.dt);
    }
    ASSERT_FALSE(root->playing());
    ASSERT_LT(s.shop->leave_timer, Shop::kTreasureLeaveSeconds);
    EXPECT_FALSE(menus::screen_transition_busy(s.engine)) << "the room left by itself too soon";
    s.shop->update();
    EXPECT_FALSE(menus::screen_transition_busy(s.engine)) << "left with nothing let go";
    for (int loop = 0; loop < kInputLoops; ++loop) {
        controls->select.previous[loop] = 1.0;
        controls->select.current[loop] = 0.0;
    }
    s.shop->update();
    EXPECT_TRUE(menus::screen_transition_busy(s.engine)) << "the release did not lead out";
}

// A level-up in a treasure room opens its screen once the chest is open, as a bought one does.
TEST(ShopScreen, ATreasureRoomsLevelUpOpensTheLevelUpScreen) {
    ShopOnScreen s;
    for (int i = 0; i < 2; ++i) s.campaign->party.push_back(s.campaign->cat_database->CreateCat(i)->id);
    ASSERT_NE(s.open("TreasureEasy", {entry(ShopItemKind::LevelUp, 0, 1)}), nullptr);
    s.click("chest");
    for (int i = 0; i < 200 && s.engine.GetLiveScene("LevelUp") == nullptr; ++i) {
        s.engine.update();
        s.engine.unlocked_update(s.engine.dt);
    }
    ASSERT_TRUE(s.shop->treasure_done);
    EXPECT_TRUE(s.shop->state.stock[0].sold_out());
    EXPECT_NE(s.engine.GetLiveScene("LevelUp"), nullptr) << "the level-up was taken and never given";
}

// The treasure room's chest and the clip's scenery take the frame of the place the party is in.
TEST(ShopScreen, TheChestAndTheSceneryShowThePlaceThePartyIsIn) {
    ShopOnScreen s({}, "", [](ContentDatabase& content) {
        content.put<content::TilesetContent>(
            "tilesets", content::TilesetContent::from(RukObject::load_from_text("default_tileset alley alley { } sewer { event_piece_frame sewer }")));
    });
    for (const char* place : {"alley", "sewer"}) {
        SCOPED_TRACE(place);
        content::set_current_tileset(s.engine.context, place);
        if (s.engine.GetScene("Shop") != nullptr) {
            s.engine.DestroyScene("Shop");
            s.engine.update();
        }
        // Set up as the director's work sets it up, which reads the director's tilesets.
        auto work = s.engine.use_streams();
        ASSERT_NE(s.open("TreasureEasy", {entry(ShopItemKind::Coins, 0, 0, 10)}), nullptr);
        Button* chest = s.shop->panel->get_button("chest", false);
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->style, std::string("ChestButton_") + place);
    }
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

// An office whose keeper's script says nothing of the entries leaves the keeper's bubble to the
// script: the greeting stays open whether the pointer is over an entry or not.
TEST(ShopScreen, AnOfficeKeeperWithoutATooltipLineKeepsItsBubbleToItsScript) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("quiet_keeper_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "data/npc_scripts");
    std::ofstream(data / "data/npc_scripts/quiet_keeper.ruk")
        << "movieclip TracyOffice\nsequences { greet { tooltip_dialog NPC_TRACY_SHOP_WELCOME wait_for never } }\n";
    {
        ShopOnScreen s({}, data.string());
        ASSERT_NE(s.campaign->house_inventory, nullptr);
        s.campaign->house_inventory->house_gold = 6;
        ASSERT_NE(s.open_in_office("TracyHouseShop", {entry(ShopItemKind::Food, 6, 0, 3), entry(ShopItemKind::Coins, 9, 1, 4)},
                                   "quiet_keeper.ruk"),
                  nullptr);
        ASSERT_TRUE(s.keeper->faults.empty()) << s.keeper->faults.front();
        ASSERT_FALSE(s.keeper->HasSequence("tooltip"));
        ASSERT_TRUE(s.keeper->StartSequence("greet", nullptr, false));
        for (int i = 0; i < 30; ++i) s.engine.update();
        ASSERT_TRUE(s.visible("speechbubble")) << "the greeting opens the bubble";
        for (const int over : {-1, 0, -1}) {
            SCOPED_TRACE(over < 0 ? "off the entries" : "over an entry");
            s.focus(over, 10);
            EXPECT_TRUE(s.visible("speechbubble")) << "the shop took the keeper's bubble";
            EXPECT_EQ(s.running(), "greet");
        }
    }
    std::filesystem::remove_all(data);
}

// The developer's shop test makes its own party of four with 20 coins, and each release of R
// builds the shop anew from its definition with another party; a party it replaced is deleted at
// the rebuild after, once the shop that showed it is gone. A player's shop keeps its party and
// ignores the key.
TEST(ShopScene, TheDevelopersShopMakesItsPartyAndRebuildsOnRWhileAPlayersShopIgnoresTheKey) {
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "the developer's shop" : "a player's shop");
        ShopOnScreen s;
        const int64_t before = s.campaign->cat_database->CreateCat(3)->id;
        s.campaign->party = {before};
        s.campaign->inventory->coins = 3;
        Scene* scene = s.engine.CreateScene("Shop");
        ASSERT_NE(s.open_scene(*scene, "ItemShopLarge", debug), nullptr);
        s.engine.update();
        const std::vector<int64_t> first = s.campaign->party;
        EXPECT_EQ(first.size(), debug ? 4u : 1u);
        EXPECT_EQ(s.campaign->inventory->coins, debug ? 20 : 3);
        if (debug)
            for (int64_t id : first) {
                const cats::CatData* cat = s.campaign->cat_database->GetCat(id);
                ASSERT_NE(cat, nullptr);
                EXPECT_NE(cat->class_name, "Colorless") << "each made cat takes a class of the team";
            }
        s.campaign->inventory->coins = 5;
        // R let go in this step (the scene reads it in its update).
        const auto release_r = [&s] {
            Control& r = s.campaign->FindOrCreateSharedComponent<app::QuilControls>()->get_raw_control(21);
            for (int loop = 0; loop < kInputLoops; ++loop) {
                r.previous[loop] = 1.0;
                r.current[loop] = 0.0;
            }
            Scene* open = s.engine.GetLiveScene("Shop");
            if (open != nullptr) static_cast<ShopScene*>(open->first_of_type(ShopScene::kTypeId))->update();
            for (int loop = 0; loop < kInputLoops; ++loop) r.previous[loop] = 0.0;
            s.engine.update();
        };
        release_r();
        Scene* now = s.engine.GetLiveScene("Shop");
        ASSERT_NE(now, nullptr) << "a shop is open";
        EXPECT_EQ(now != scene, debug) << "only the developer's shop is built anew";
        auto* shop = static_cast<Shop*>(now->first_of_type(Shop::kTypeId));
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->state.name, "ItemShopLarge");
        EXPECT_EQ(s.campaign->inventory->coins, debug ? 20 : 5);
        EXPECT_EQ(s.campaign->party.size(), first.size());
        EXPECT_EQ(s.campaign->cat_database->GetCat(before) == nullptr, debug) << "the party the first build replaced";
        if (!debug) continue;
        for (int64_t id : first) EXPECT_NE(s.campaign->cat_database->GetCat(id), nullptr) << "cat " << id;
        release_r();
        for (int64_t id : first) EXPECT_EQ(s.campaign->cat_database->GetCat(id), nullptr) << "cat " << id;
    }
}

// The demo's stall keeper talks through his script, on the stall's own clip: he greets the party,
// says what the pointer is over, refuses a purse too small and thanks for a purchase, each line
// in English and in German.
TEST(ShopScene, TheStallsKeeperGreetsNamesTheWaresAndAnswersEachPurchaseThroughHisScript) {
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        ShopOnScreen s;
        strings_database().set_language(language);
        s.campaign->inventory->coins = 0;
        Scene* scene = s.engine.CreateScene("Shop");
        ASSERT_NE(s.open_scene(*scene, "ItemShopSmall"), nullptr);
        s.engine.update();
        s.keeper = static_cast<dialogue::NPCDialogController*>(scene->first_of_type(dialogue::NPCDialogController::kTypeId));
        s.shop = static_cast<Shop*>(scene->first_of_type(Shop::kTypeId));
        ASSERT_NE(s.keeper, nullptr) << "the stall has a keeper with a script";
        ASSERT_NE(s.shop, nullptr);
        EXPECT_EQ(s.keeper->script_path(), "data/npc_scripts/stall_keeper.ruk");
        EXPECT_TRUE(s.keeper->faults.empty()) << s.keeper->faults.front();
        EXPECT_EQ(s.keeper->entity, s.shop->entity);
        EXPECT_NE(s.shop->renderer->find_child("i0"), nullptr) << "the keeper's clip is the stall with its slots";
        EXPECT_NE(s.shop->renderer->find_child("speechbubble.dialog"), nullptr) << "his bubble has the box his lines go to";
        // The lines come from the table in the player's language, never as their keys.
        const auto said = [&](const char* key) {
            EXPECT_EQ(s.keeper->current_line_key, key);
            EXPECT_FALSE(s.keeper->current_line.empty());
            EXPECT_EQ(wide_to_utf8(s.keeper->current_line).find("SHOP_"), std::string::npos) << wide_to_utf8(s.keeper->current_line);
            return wide_to_utf8(s.keeper->current_line);
        };
        ASSERT_EQ(s.running(), "welcome");
        const std::string welcome = said("SHOP_STALL_WELCOME");
        EXPECT_EQ(welcome, std::string(language) == "en" ? "Step up, step up! Fresh finds from every gutter in the alley."
                                                          : "Nur herein, nur herein! Frische Funde aus jeder Gosse der Gasse.");
        ASSERT_FALSE(s.shop->state.stock.empty());
        s.focus(0);
        EXPECT_EQ(s.running(), "tooltip");
        const std::string name = wide_to_utf8(s.shop->panel->get_button(s.slot_of(0) + ".button", false)->label);
        EXPECT_EQ(said("SHOP_STALL_TOOLTIP").rfind(name + ": ", 0), 0u) << "the entry's name first";
        s.click(s.slot_of(0) + ".button");
        EXPECT_EQ(s.running(), "cant_afford");
        said("SHOP_STALL_CANT_AFFORD");
        EXPECT_EQ(s.shop->state.stock[0].stock, 1);
        s.campaign->inventory->coins = 999;
        s.focus(0);
        s.click(s.slot_of(0) + ".button");
        EXPECT_EQ(s.running(), "purchase_item");
        said("SHOP_STALL_THANKS");
        EXPECT_EQ(s.shop->state.stock[0].stock, 0);
        strings_database().set_language("en");
    }
}

// Only a button that names an entry makes the keeper speak of it: the way out does not. A buy
// button plays its look on from its state's label and holds it there.
TEST(ShopScene, OnlyABuyButtonMakesTheKeeperSpeakAndItHoldsTheLookOfItsState) {
    ShopOnScreen s;
    Scene* scene = s.engine.CreateScene("Shop");
    ASSERT_NE(s.open_scene(*scene, "ItemShopSmall"), nullptr);
    s.engine.update();
    s.keeper = static_cast<dialogue::NPCDialogController*>(scene->first_of_type(dialogue::NPCDialogController::kTypeId));
    s.shop = static_cast<Shop*>(scene->first_of_type(Shop::kTypeId));
    ASSERT_NE(s.keeper, nullptr);
    ASSERT_NE(s.shop, nullptr);
    auto* manager = s.shop->panel->FindSceneComponent<ButtonManager>();
    Button* exit = s.shop->panel->get_button("exit", false);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(exit, nullptr);
    manager->mode = 1;
    manager->mouse_only = false;
    manager->set_selected(exit);
    for (int i = 0; i < 5; ++i) s.engine.update();
    EXPECT_NE(s.running(), "tooltip") << "the way out is no entry";
    s.focus(0, 40);
    EXPECT_EQ(s.running(), "tooltip");
    auto* board = dynamic_cast<swf::MovieClip*>(s.child(s.slot_of(0) + ".button"));
    ASSERT_NE(board, nullptr);
    const int32_t held = board->current_frame;
    EXPECT_TRUE(held == board->labelFrame("over") || held == board->labelFrame("selected")) << "the board ran on past its look: " << held;
    for (int i = 0; i < 30; ++i) s.engine.update();
    EXPECT_EQ(board->current_frame, held);
}

// A shop whose definition names a keeper's script has that keeper, whose clip the shop's entries
// fill: it greets with the chapter's own welcome when its script has one, else with the welcome
// the definition names, else with "welcome".
TEST(ShopScene, AKeepersScriptGreetsWithTheChaptersWelcomeFirst) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("shop_keeper_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "data/npc_scripts");
    std::ofstream(data / "data/npc_scripts/kept_stall_keeper.ruk")
        << "movieclip Shop\nsequences {\n  welcome { delay 5 }\n  welcome_alley { delay 5 }\n  hello { delay 5 }\n"
           "  howdy_alley { delay 5 }\n}\n";
    struct Case {
        const char* meta;
        const char* chapter;
        const char* greeting;
    };
    for (const Case& c : {Case{"", "", "welcome"}, Case{"", "alley", "welcome_alley"}, Case{"welcome_message hello", "alley", "hello"},
                          Case{"welcome_message howdy", "alley", "howdy_alley"}, Case{"welcome_message { x 1 }", "", "welcome"}}) {
        SCOPED_TRACE(std::string(c.meta) + " in \"" + c.chapter + "\"");
        ShopOnScreen s(
            [&c](content::SpawnContent& spawn) {
                spawn.shops.insert("KeptStall", RukObject::load_from_text(std::string("meta { npc_script kept_stall_keeper.ruk ") + c.meta +
                                                                         " } breakdown { goods 1 } item_groups { goods { Food { amount 2 cost 1 } } }"));
            },
            data.string());
        s.campaign->chapter_id = c.chapter;
        Scene* scene = s.engine.CreateScene("Shop");
        ASSERT_NE(s.open_scene(*scene, "KeptStall"), nullptr);
        s.engine.update();
        auto* keeper = static_cast<dialogue::NPCDialogController*>(scene->first_of_type(dialogue::NPCDialogController::kTypeId));
        auto* shop = static_cast<Shop*>(scene->first_of_type(Shop::kTypeId));
        ASSERT_NE(keeper, nullptr);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(keeper->entity, shop->entity) << "the shop shows the keeper's clip";
        ASSERT_NE(keeper->current_sequence, nullptr);
        EXPECT_EQ(keeper->current_sequence->name, c.greeting);
        EXPECT_NE(shop->renderer->find_child("i0"), nullptr) << "the keeper's clip holds the shop's slots";
    }
    // A shop without a script keeps its drawn keeper.
    {
        ShopOnScreen s;
        Scene* scene = s.engine.CreateScene("Shop");
        ASSERT_NE(s.open_scene(*scene, "ItemShopMedium"), nullptr);
        s.engine.update();
        EXPECT_EQ(scene->first_of_type(dialogue::NPCDialogController::kTypeId), nullptr);
    }
    // A keeper whose clip has no way out is warned of, and the party is sent back to the map
    // rather than kept in the shop.
    std::ofstream(data / "data/npc_scripts/office_keeper.ruk") << "movieclip TracyOffice\nsequences { welcome { delay 5 } }\n";
    ShopOnScreen s(
        [](content::SpawnContent& spawn) {
            spawn.shops.insert("Cornered", RukObject::load_from_text("meta { npc_script office_keeper.ruk } breakdown { goods 1 } "
                                                                     "item_groups { goods { Food { amount 2 cost 1 } } }"));
        },
        data.string());
    test::WarningCapture warnings;
    Scene* scene = s.engine.CreateScene("Shop");
    ASSERT_NE(s.open_scene(*scene, "Cornered"), nullptr);
    for (int i = 0; i < 3; ++i) s.engine.update();
    EXPECT_EQ(warnings.count_containing("shop \"Cornered\": its clip has no \"exit\" button"), 1u);
    EXPECT_TRUE(menus::screen_transition_busy(s.engine)) << "the shop is left";
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace brennic::shops
