// The NPC map's clicks in a house of the campaign, on the demo's map art: a click with the left
// Shift held gives the NPC one point of favour and opens nothing, and a cat the pipe brought is
// given to the NPC clicked (one that takes it) once the art's pipe has played its way out, staying on record with that
// NPC's marks while it leaves the house; a locked NPC's button takes no click, and one who moves in
// during the day can be clicked the next time the map opens; back from an office, the house's
// storage drawer shows what the office changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "engine/input/InputWorld.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/StorageDrawers.h"
#include "game/view/npcs/NPCOffice.h"
#include "game/rules/items/Inventory.h"
#include "game/view/npcs/NPCMapDrawer.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"
#include "tests/game/house/CampaignHouse.h"

namespace brennic::npcs_test {
namespace {

namespace NPC = director::NPC;
using npcs::NPCMapDrawer;

constexpr int32_t kLeftShift = NPCMapDrawer::kLeftShiftScancode;

struct MapHome : house_test::CampaignHouse {
    MapHome() : CampaignHouse({"swfs/npcs.swf", "swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf", "swfs/dialogue.swf", "swfs/menus.swf"}) {
        // The storage drawer's item boxes make their clips by symbol, as the game's art service does.
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return house_art.instantiate(name); };
        house->AddComponent<RenderCore>(house->create_entity(), 48);
        if (auto* camera = house->AddComponent<Camera>(house->create_entity())) camera->set_screen_space({1280.0, 720.0});
        house->AddComponent<house::HouseDrawerUI>(house->create_entity());
        director::GlobalProgressionData& p = *campaign->progression;
        for (NPC::NPC n : {NPC::Frank, NPC::Butch, NPC::Steven}) p.npcs[size_t(n)].unlocked = p.npcs[size_t(n)].accepting_cats = true;
        map = house->AddComponent<NPCMapDrawer>(house->create_entity());
        map->init();
        fixed();
    }
    ~MapHome() { widget_hooks() = saved_hooks; }
    void press(const char* name) {
        Button* b = map->panel != nullptr && map->panel->buttons != nullptr ? map->panel->buttons->get_button(name, false) : nullptr;
        ASSERT_NE(b, nullptr) << name;
        b->since_click = b->cooldown + 1.0;
        b->click(true);
    }
    int32_t favour(NPC::NPC n) const { return campaign->progression->npcs[size_t(n)].favor; }
    bool office_open() const { return director->GetLiveScene("NPCOffice") != nullptr; }

    WidgetHooks saved_hooks = widget_hooks();
    NPCMapDrawer* map = nullptr;
};

TEST(NPCMapClicks, AClickWithShiftHeldGivesOnePointOfFavourAndOpensNothing) {
    MapHome home;
    ASSERT_NE(home.map->panel, nullptr);
    // Held as a hand holds it, over a few frames before the click.
    home.send(input_test::key(kLeftShift, true));
    home.fixed(3);
    home.press("butch");
    EXPECT_EQ(home.favour(NPC::Butch), 1);
    home.press("butch");
    EXPECT_EQ(home.favour(NPC::Butch), 2) << "each click a point";
    home.fixed(30);
    EXPECT_FALSE(home.office_open());
    EXPECT_EQ(home.map->last_office, NPCMapDrawer::kNobody);
    EXPECT_FALSE(home.house->inactive) << "the house goes on";
    EXPECT_EQ(home.favour(NPC::Steven), 0);
}

TEST(NPCMapClicks, ThePipesCatGoesToTheNpcClickedOnceThePipeHasPlayedItsWayOut) {
    MapHome home;
    ASSERT_NE(home.map->panel, nullptr);
    cats::CatData* data = home.campaign->cat_database->CreateCat(3);
    ASSERT_NE(data, nullptr);
    // Frank takes retired cats.
    data->flags |= cats::cat_flags::kRetired;
    const int64_t id = data->id;
    auto* cat = home.house->AddComponent<house::HouseCat>(home.house->create_entity());
    ASSERT_NE(cat, nullptr);
    cat->init(id);
    home.map->request_donation(cat, false);
    home.fixed(30);
    ASSERT_TRUE(home.map->donating) << "the pipe opens the map for a donation";
    home.press("frank");
    EXPECT_EQ(home.favour(NPC::Frank), 0) << "given only once the pipe's art says so";
    EXPECT_TRUE(static_cast<bool>(home.map->pending_donation));
    for (int i = 0; i < 60 && home.map->pending_donation; ++i) home.fixed();
    EXPECT_FALSE(static_cast<bool>(home.map->pending_donation)) << "the pipe's art never called DonateCat";
    EXPECT_EQ(home.favour(NPC::Frank), 1);
    EXPECT_EQ(home.map->donation_npc, NPC::Frank);
    cats::CatData* kept = home.campaign->cat_database->GetCat(id);
    ASSERT_NE(kept, nullptr) << "the cat stays on record with the NPC it went to";
    EXPECT_EQ(kept->flags & 0x10001, 0x10001) << "the given mark and Frank's";
    home.fixed();
    EXPECT_EQ(home.map->donated_cat.get(), nullptr);
    EXPECT_EQ(home.favour(NPC::Steven), 0);
}

// A cat given to Beanies leaves him its skills for his needle: its abilities and its two passives,
// not its disorders or empty slots.
TEST(NPCMapClicks, ACatGivenToBeaniesLeavesHimItsSkills) {
    MapHome home;
    ASSERT_NE(home.map->panel, nullptr);
    director::GlobalProgressionData& p = *home.campaign->progression;
    p.npcs[NPC::Beanies].unlocked = p.npcs[NPC::Beanies].accepting_cats = true;
    cats::CatData* data = home.campaign->cat_database->CreateCat(3);
    ASSERT_NE(data, nullptr);
    data->abilities.spells = {"Hiss", "None", "Pounce", "None"};
    data->abilities.passive_slots[0].name = "Lucky";
    data->abilities.passive_slots[1].name = "None";
    // Beanies takes a cat with a disorder.
    data->abilities.passive_slots[2].name = "Sulky";
    auto* cat = home.house->AddComponent<house::HouseCat>(home.house->create_entity());
    ASSERT_NE(cat, nullptr);
    cat->init(data->id);
    home.map->request_donation(cat, false);
    home.fixed(30);
    home.press("beanies");
    for (int i = 0; i < 60 && home.map->pending_donation; ++i) home.fixed();
    EXPECT_EQ(home.favour(NPC::Beanies), 1);
    EXPECT_EQ(p.donated_abilities, (std::vector<std::string>{"Hiss", "Pounce"}));
    EXPECT_EQ(p.donated_passives, std::vector<std::string>{"Lucky"});
}

// A locked NPC's button stands on the map in its dimmed look and takes no click. Once a
// progression entry moves the NPC in during the day, the map shows its button, ready for a
// click, the next time it opens.
TEST(NPCMapClicks, AnNpcWhoMovesInDuringTheDayHasAButtonTheNextTimeTheMapOpens) {
    MapHome home;
    auto* ui = static_cast<house::HouseDrawerUI*>(home.house->first_of_type(house::HouseDrawerUI::kTypeId));
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(home.map->panel, nullptr);
    ASSERT_NE(home.map->panel->buttons, nullptr);
    Button* tink = home.map->panel->buttons->get_button("tink", false);
    ASSERT_NE(tink, nullptr);
    auto* clip = dynamic_cast<swf::MovieClip*>(home.map->panel->renderer->find_child("tink"));
    ASSERT_NE(clip, nullptr);
    const auto shown = [clip] { return (clip->display_flags & swf::kVisible) != 0; };

    ui->Open(home.map->panel);
    home.fixed(2);
    EXPECT_EQ(tink->state, kButtonDisabled);
    EXPECT_FALSE(tink->can_select(-1, false));
    EXPECT_TRUE(shown()) << "a locked NPC's button is drawn, dimmed";
    EXPECT_EQ(clip->currentLabel(), "disabled");
    ui->CloseOpenDrawer();
    home.fixed(30);

    director::GlobalProgressionData& p = *home.campaign->progression;
    p.progression_unlocks = RukObject::load_from_text("tink_moves_in { unlock_npc tink }");
    p.TriggerUnlock("tink_moves_in", false);
    ASSERT_TRUE(p.npcs[size_t(NPC::Tink)].unlocked);
    home.fixed();
    ui->Open(home.map->panel);
    home.fixed(30);
    EXPECT_TRUE(shown()) << "Tink's button is on the map the day she moves in";
    EXPECT_NE(tink->state, kButtonDisabled);
    EXPECT_TRUE(tink->can_select(-1, false));
    EXPECT_NE(clip->currentLabel(), "disabled");
}

TEST(NPCMapClicks, BackFromAnOfficeTheStorageDrawerShowsWhatTheOfficeChanged) {
    MapHome home;
    auto* drawers = home.house->AddComponent<house::InventoryTrashDrawers>(home.house->create_entity());
    ASSERT_NE(drawers, nullptr);
    drawers->init();
    home.fixed();
    const size_t before = drawers->boxes.size();
    home.map->GoToNPCOffice(NPC::Butch);
    home.fixed();
    EXPECT_TRUE(home.house->inactive) << "the house sleeps under the office";
    Scene* s = home.director->GetLiveScene("NPCOffice");
    ASSERT_NE(s, nullptr);
    auto* office = static_cast<npcs::NPCOffice*>(s->first_of_type(npcs::NPCOffice::kTypeId));
    ASSERT_NE(office, nullptr);
    // What the office gave went into the storage while the house slept.
    home.campaign->inventory->items.insert_item(items::Equipment("Pebble"), items::Inventory::kStorage, -1);
    office->finish_exit();
    home.fixed();
    EXPECT_FALSE(home.house->inactive);
    EXPECT_EQ(drawers->boxes.size(), before + 1) << "the drawer still shows the storage as it was";
}

// The office's theme, and the radio after it, play on the music's last layer whatever layer the
// house left: on a house boss's day the house waits on the map layer, and the theme is still the
// office's own; back home on a day without a boss, the radio sounds even when the layer had moved.
TEST(NPCMapClicks, AnOfficesThemeAndTheRadioAfterItPlayOnTheLastLayerWhateverTheHouseLeft) {
    MapHome home;
    TransitionScene::create_layer(*home.director);
    // The demo's music with a theme for Butch's office on the map layer and on the last: which of
    // the two is heard tells the layer.
    {
        std::ifstream demo(std::string(QUILL_SOURCE_DIR) + "/demo/audio/music/music_info.ruk");
        std::filesystem::create_directories(home.folder + "audio/music");
        std::ofstream(home.folder + "audio/music/music_info.ruk")
            << std::string(std::istreambuf_iterator<char>(demo), {}) << "\nbutch_office: { map: main_menu_map.ogg, boss: main_menu_boss.ogg }\n";
        ResourceManager::release<RukResource>("audio/music/music_info.ruk");
    }
    auto* music = home.campaign->FindOrCreateSharedComponent<music::QuilsicController>();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->music_player, nullptr);
    auto heard_layer = [music] {
        const auto& layers = music->music_player->current.layers;
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].target == 1.0) return int32_t(i);
        return -1;
    };
    director::GlobalProgressionData& p = *home.campaign->progression;
    p.house_boss = "guillotina_2";
    p.house_boss_countdown = 0;
    auto* house = home.house->AddComponent<house::House>(home.house->create_entity());
    ASSERT_NE(house, nullptr);
    // The house's entry on the boss's day.
    ASSERT_TRUE(house->PlayHouseBossPrepareMusic());
    ASSERT_EQ(music->layer, 1);

    home.map->GoToNPCOffice(NPC::Butch);
    home.fixed();
    Scene* s = home.director->GetLiveScene("NPCOffice");
    ASSERT_NE(s, nullptr);
    auto* office = static_cast<npcs::NPCOffice*>(s->first_of_type(npcs::NPCOffice::kTypeId));
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(music->current_music, "butch_office");
    EXPECT_EQ(heard_layer(), 3) << "the office's theme plays on the house's layer";

    // The boss is no longer due, and the layer has moved while the player was in the office.
    p.house_boss.clear();
    music->SetMusicLayer(1, -1.0);
    office->exit();
    for (int i = 0; i < 240 && home.director->GetLiveScene("NPCOffice") != nullptr; ++i) home.fixed();
    ASSERT_EQ(home.director->GetLiveScene("NPCOffice"), nullptr) << "the office is still open after four seconds";
    EXPECT_TRUE(music->radio_on);
    EXPECT_EQ(music->layer, 3);
    EXPECT_EQ(heard_layer(), 3) << "the radio's song plays on a layer that is not heard";

    // Something waits in the office: its intro card starts the theme, on its own layer too.
    p.house_boss = "guillotina_2";
    ASSERT_TRUE(house->PlayHouseBossPrepareMusic());
    ASSERT_EQ(music->layer, 1);
    ASSERT_NE(home.map->panel, nullptr);
    ASSERT_NE(home.map->panel->renderer, nullptr);
    swf::DisplayObject* alert = home.map->panel->renderer->find_child("butch_alert");
    ASSERT_NE(alert, nullptr);
    alert->display_flags |= swf::kVisible;
    home.map->GoToNPCOffice(NPC::Butch);
    EXPECT_EQ(music->current_music, "butch_office");
    EXPECT_EQ(heard_layer(), 3) << "the intro card's theme plays on the house's layer";
}

// Jack's and Tracy's faces on the map are their shops' shortcuts: over the swipe into the office,
// the shop's restock mark cleared and the shop counted as visited.
TEST(NPCMapClicks, JacksAndTracysFacesOpenTheirOfficesAsTheirShopsShortcuts) {
    for (const NPC::NPC who : {NPC::Jack, NPC::Tracy}) {
        SCOPED_TRACE(who == NPC::Jack ? "Jack" : "Tracy");
        MapHome home;
        TransitionScene::create_layer(*home.director);
        director::GlobalProgressionData& p = *home.campaign->progression;
        p.npcs[size_t(who)].unlocked = true;
        p.jack_shop_restocked = p.tracy_shop_restocked = true;
        home.fixed();
        home.press(who == NPC::Jack ? "jack" : "tracy");
        for (int i = 0; i < 240 && !home.office_open(); ++i) home.fixed();
        ASSERT_TRUE(home.office_open()) << "no office after four seconds";
        EXPECT_EQ(home.map->last_office, who);
        EXPECT_EQ(who == NPC::Jack ? p.jack_shop_restocked : p.tracy_shop_restocked, false);
        EXPECT_TRUE(who == NPC::Jack ? p.jack_shop_visited : p.tracy_shop_visited);
        EXPECT_TRUE(who == NPC::Jack ? p.tracy_shop_restocked : p.jack_shop_restocked) << "the other shop keeps its mark";
    }
}

// The house's shortcut beside the drawers shows once the player has been in Jack's shop through
// the town map, not as soon as he lives in town, and goes into his shop as his face there does.
TEST(NPCMapClicks, TheHousesShopShortcutOpensJacksOffice) {
    house_test::CampaignHouse home({"swfs/npcs.swf", "swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf", "swfs/dialogue.swf",
                                    "swfs/menus.swf", "swfs/housedrawers.swf"});
    WidgetHooks saved = widget_hooks();
    widget_hooks().instantiate_symbol = [&home](const std::string& name) { return home.house_art.instantiate(name); };
    home.house->AddComponent<RenderCore>(home.house->create_entity(), 48);
    if (auto* camera = home.house->AddComponent<Camera>(home.house->create_entity())) camera->set_screen_space({1280.0, 720.0});
    TransitionScene::create_layer(*home.director);
    director::GlobalProgressionData& p = *home.campaign->progression;
    p.npcs[size_t(NPC::Jack)].unlocked = true;
    p.jack_shop_restocked = true;
    auto* builder = home.house->AddComponent<house::FurnitureBuildingUI>(home.house->create_entity());
    ASSERT_NE(builder, nullptr);
    home.fixed();
    auto* ui = static_cast<house::HouseDrawerUI*>(home.house->first_of_type(house::HouseDrawerUI::kTypeId));
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->shortcuts, nullptr) << "the demo's drawers have the shops' shortcuts";
    home.fixed();
    Button* shortcut = ui->shortcuts->get_button("jackshop", false);
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->state, kButtonDisabled) << "Jack's shortcut shows before the player knows his shop";
    p.jack_shop_visited = true;
    home.fixed();
    ASSERT_NE(shortcut->state, kButtonDisabled) << "Jack's shortcut hidden once the player knows his shop";
    shortcut->since_click = shortcut->cooldown + 1.0;
    shortcut->click(true);
    for (int i = 0; i < 240 && home.director->GetLiveScene("NPCOffice") == nullptr; ++i) home.fixed();
    ASSERT_NE(home.director->GetLiveScene("NPCOffice"), nullptr) << "no office after four seconds";
    auto* map = static_cast<NPCMapDrawer*>(home.house->first_of_type(NPCMapDrawer::kTypeId));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->last_office, NPC::Jack);
    EXPECT_FALSE(p.jack_shop_restocked);
    widget_hooks() = saved;
}

// The NPCs the map shows without a shop of their own have offices of their own: a click on the
// face opens the office with its art's way out, and the NPC says what waits for it, or its
// greeting when nothing does. Frank's porch has Beanies on it once she has moved in with him.
TEST(NPCMapClicks, TinksFranksAndTheOrganGrindersFacesOpenTheirOfficesWithTheirFirstLine) {
    struct Case {
        const char* what;
        NPC::NPC who;
        const char* button;
        // Queued as the night, or the lost adventure, queues it (empty: nothing waits).
        const char* waiting;
        bool frank_beanies;
        const char* first_line;
        // A child only that NPC's office art has.
        const char* own_child;
    };
    const Case cases[] = {
        {"Tink, the night the pipe opens", NPC::Tink, "tink", "tink_begin_accepting_cats", false, "NPC_TINK_TAKES_CATS", nullptr},
        {"Tink with nothing waiting", NPC::Tink, "tink", "", false, "NPC_TINK_HELLO", nullptr},
        {"Frank", NPC::Frank, "frank", "", false, "NPC_FRANK_HELLO", nullptr},
        {"Frank with Beanies on his porch", NPC::Frank, "frank", "", true, "NPC_FRANK_HELLO", "beanies"},
        {"the organ grinder, met", NPC::Organ, "organ", "organ_intro", false, "NPC_ORGAN_INTRO_1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapHome home;
        TransitionScene::create_layer(*home.director);
        director::GlobalProgressionData& p = *home.campaign->progression;
        p.npcs[size_t(c.who)].unlocked = true;
        if (*c.waiting != 0) p.TriggerNPCUnlockSequence(c.who, c.waiting);
        if (c.frank_beanies) {
            ASSERT_NE(p.save_file, nullptr);
            p.save_file->SetIntProperty("PlotFlag_FrankBeanies", 1);
        }
        home.fixed();
        home.press(c.button);
        for (int i = 0; i < 400 && !home.office_open(); ++i) home.fixed();
        ASSERT_TRUE(home.office_open()) << "no office after the swipe";
        Scene* s = home.director->GetLiveScene("NPCOffice");
        auto* office = static_cast<npcs::NPCOffice*>(s->first_of_type(npcs::NPCOffice::kTypeId));
        ASSERT_NE(office, nullptr);
        ASSERT_NE(office->dialog, nullptr);
        ASSERT_NE(office->dialog->renderer, nullptr);
        // The demo sells nothing at the organ grinder's (it has no shop of his); nothing else is amiss.
        for (const std::string& fault : office->dialog->faults) EXPECT_NE(fault.find("no shop \"OrganShop\""), std::string::npos) << fault;
        EXPECT_NE(office->exit_button, nullptr) << "the office's art has no way out";
        EXPECT_NE(office->dialog->renderer->find_child("speechbubble"), nullptr);
        EXPECT_NE(office->dialog->renderer->find_child("character"), nullptr);
        if (c.own_child != nullptr) EXPECT_NE(office->dialog->renderer->find_child(c.own_child), nullptr);
        else EXPECT_EQ(office->dialog->renderer->find_child("beanies"), nullptr);
        for (int i = 0; i < 120 && office->dialog->current_line_key.empty(); ++i) home.fixed();
        EXPECT_EQ(office->dialog->current_line_key, c.first_line);
        EXPECT_EQ(office->dialog->current_line, strings_database().lookup(c.first_line, true));
        EXPECT_NE(office->dialog->current_line, utf8_to_wide(c.first_line)) << "the demo has no text for the line";
    }
}

}  // namespace
}  // namespace brennic::npcs_test
