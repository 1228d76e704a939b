// The cat drawer's row of NPCs: filled for a cat, it shows a chip for each NPC that would take
// that cat now, in the NPC list's order, and nothing at all for a cat nobody wants. Steven, who
// takes every cat, is never shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/dialogue/DialogueWorld.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/StorageDrawers.h"
#include "game/view/npcs/NPCMapDrawer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/menus/Menus.h"
#include "tests/game/house/CampaignHouse.h"

namespace brennic {
namespace {

namespace NPC = director::NPC;

// Runs the house's drawers and its day change in a campaign house that has no window, loaded with
// the art each test asks for. Every test makes its own DrawerHome, so unlocked NPCs and made cats
// don't pass from one test to the next. The first test refills one cat drawer with cat after cat
// and reads the result from the art's clips. The second lets the director update and then follows
// the links between the drawers' tabs. The third starts a screen transition, asks for the day to
// pass during it, and asks again once it has ended.
struct DrawerHome : house_test::CampaignHouse {
    explicit DrawerHome(std::vector<const char*> art = {"swfs/furniture.swf", "swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf"})
        : CampaignHouse(std::move(art)) {
        house->AddComponent<RenderCore>(house->create_entity(), 48);
        if (auto* camera = house->AddComponent<Camera>(house->create_entity())) camera->set_screen_space({1280.0, 720.0});
    }
    // The record is made in the campaign's database first, and the house cat is then tied to it by
    // id. A test changes the cat through that record before it fills the drawer.
    house::HouseCat* new_cat() {
        cats::CatData* data = campaign->cat_database->CreateCat(3);
        auto* c = house->AddComponent<house::HouseCat>(house->create_entity());
        c->init(data->id);
        return c;
    }
};

// A missing object counts as not shown. Only the object's own flag is read, so a hidden parent is
// not noticed.
bool shown(swf::DisplayObject* o) { return o != nullptr && (o->display_flags & swf::kVisible) != 0; }

TEST(CatStatsNpcs, TheDrawerNamesTheNpcsThatWouldTakeTheShownCatInTheirListOrder) {
    DrawerHome home;
    ASSERT_NE(home.campaign, nullptr);
    ASSERT_NE(home.campaign->progression, nullptr);
    auto* drawer = home.house->AddComponent<house::CatStatsDrawer>(home.house->create_entity());
    ASSERT_NE(drawer, nullptr);
    drawer->init();
    ASSERT_NE(drawer->stats, nullptr);
    auto* npcs = dynamic_cast<swf::MovieClip*>(drawer->stats->find_child("npcs"));
    ASSERT_NE(npcs, nullptr) << "the drawer's art has no npcs clip";

    // Frank takes retired cats, Jack injured ones, Tink kittens; Steven every cat.
    director::GlobalProgressionData& progress = *home.campaign->progression;
    // Steven and Tink are opened like the others, so a face missing from the row can't be put down
    // to an NPC who is locked or turns cats away.
    for (NPC::NPC n : {NPC::Tink, NPC::Frank, NPC::Jack, NPC::Steven}) progress.npcs[size_t(n)].unlocked = progress.npcs[size_t(n)].accepting_cats = true;

    struct Case {
        bool retired, injured;
        std::vector<std::string> faces;
    };
    // One drawer goes through the cases in this order: two chips, a hidden row, then one chip
    // twice. The row must therefore hide after it was shown and come back after it was hidden.
    const Case cases[] = {
        {true, true, {"frank", "jack"}},
        {false, false, {}},
        {false, true, {"jack"}},
        {true, false, {"frank"}},
    };
    for (const Case& c : cases) {
        house::HouseCat* cat = home.new_cat();
        ASSERT_NE(cat, nullptr);
        cats::CatData* record = cat->cat();
        ASSERT_NE(record, nullptr);
        // A kitten would bring in Tink as well, and the expected faces name only Frank and Jack.
        ASSERT_FALSE(record->IsKitten());
        if (c.retired) record->flags |= cats::cat_flags::kRetired;
        // A single injury in one slot is enough for the cat to count as injured here.
        if (c.injured) record->injury_counts[2] = 1;
        // Steven would take this cat, so his absence from the faces below is the drawer's choice
        // and not a refusal.
        ASSERT_TRUE(director::NPCFavor::AcceptsCat(progress, NPC::Steven, *record));
        drawer->ShowCat(cat);
        const std::string what = std::string(c.retired ? "retired " : "") + (c.injured ? "injured " : "") + "cat";
        EXPECT_EQ(shown(npcs), !c.faces.empty()) << what;
        // A hidden row has no frame or chips worth comparing, so the case ends here.
        if (c.faces.empty()) continue;
        // Frames count from 0 and the frame picks the number of chips: one face stands on frame 0,
        // two on frame 1.
        EXPECT_EQ(npcs->current_frame, int32_t(c.faces.size()) - 1) << what;
        for (size_t j = 0; j < c.faces.size(); ++j) {
            auto* face = dynamic_cast<swf::MovieClip*>(npcs->getChildByName("npc" + std::to_string(j)));
            ASSERT_NE(face, nullptr) << what << ": npc" << j;
            EXPECT_EQ(face->currentLabel(), c.faces[j]) << what << ": npc" << j;
        }
        // Chips are numbered from 0, so the first name past the end must be missing: with the one
        // face "jack", npc0 exists and npc1 must not.
        EXPECT_EQ(npcs->getChildByName("npc" + std::to_string(c.faces.size())), nullptr) << what << ": a chip too many";
    }
}

// The pad steps down the drawers' tabs in their order: (building,) cats, storage, the town map.
TEST(HouseDrawerTabs, ThePadStepsDownTheTabsInTheDrawersOrder) {
    DrawerHome home({"swfs/furniture.swf", "swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf", "swfs/storage_drawers.swf",
                     "swfs/housedrawers.swf", "swfs/npcs.swf"});
    ASSERT_NE(home.campaign->progression, nullptr);
    // Frank has moved in: the town map's tab shows.
    home.campaign->progression->npcs[size_t(NPC::Frank)].unlocked = true;
    auto* builder = home.house->AddComponent<house::FurnitureBuildingUI>(home.house->create_entity());
    ASSERT_NE(builder, nullptr);
    for (int i = 0; i < 3; ++i) home.director->update();
    // The test adds only the builder and finds the drawers by type after the updates. The casts
    // rest on the type id asked for, and a drawer that was not found stays null for the check
    // below.
    auto* stats = static_cast<house::CatStatsDrawer*>(home.house->first_of_type(house::CatStatsDrawer::kTypeId));
    auto* storage = static_cast<house::InventoryTrashDrawers*>(home.house->first_of_type(house::InventoryTrashDrawers::kTypeId));
    auto* map = static_cast<npcs::NPCMapDrawer*>(home.house->first_of_type(npcs::NPCMapDrawer::kTypeId));
    ASSERT_TRUE(stats && storage && map);
    ASSERT_TRUE(stats->panel && storage->storage_panel && map->panel);
    ASSERT_FALSE(map->panel->disabled);
    Button* const tabs[] = {stats->panel->tab(), storage->storage_panel->tab(), map->panel->tab()};
    for (size_t i = 0; i < std::size(tabs); ++i) ASSERT_NE(tabs[i], nullptr) << i;
    const char* const names[] = {"cats", "storage", "town map"};
    // The loop stops one short because each tab is compared with the one after it: cats to
    // storage, then storage to the town map.
    for (size_t i = 0; i + 1 < std::size(tabs); ++i)
        EXPECT_EQ(tabs[i]->neighbor(kNavDown), tabs[i + 1]) << "down from the " << names[i] << " tab";
}

// The end-of-day sign pressed while another transition covers the screen passes no day, and the
// sign answers again once that transition is over.
TEST(HouseDayPass, TheSignPressedDuringAnotherTransitionWaitsForTheNextPress) {
    DrawerHome home({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf", "swfs/menus.swf"});
    house::House* house = nullptr;
    home.view_the_house(house);
    ASSERT_NE(house, nullptr);
    // The transition's clip is made by symbol, as the game's art service does; the hooks go back
    // as they were when the test ends.
    struct HooksBack {
        // The copy is taken as hooks_back is made, before the hook is replaced below. As
        // hooks_back is declared after home, it is also destroyed first, so the hook that refers
        // to home is gone before home is.
        WidgetHooks saved = widget_hooks();
        ~HooksBack() { widget_hooks() = saved; }
    } hooks_back;
    widget_hooks().instantiate_symbol = [&home](const std::string& name) { return home.house_art.instantiate(name); };
    TransitionScene::create_layer(*home.director);
    // The request must be accepted, or the screen would not be busy and the first press would
    // prove nothing.
    ASSERT_TRUE(menus::begin_screen_transition(*home.director, "QuickSwipeTransition", [] {}, 0.0));
    house->PassDay();
    EXPECT_FALSE(house->passing_day) << "a dropped request holds the day for good";
    // The limit of 600 steps keeps a transition that never ends from hanging the test; the check
    // after the loop tells the two endings apart.
    for (int i = 0; i < 600 && menus::screen_transition_busy(*home.director); ++i) home.fixed();
    ASSERT_FALSE(menus::screen_transition_busy(*home.director));
    house->PassDay();
    EXPECT_TRUE(house->passing_day);
}

}  // namespace
}  // namespace brennic
