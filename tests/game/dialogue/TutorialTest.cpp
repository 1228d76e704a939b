// The tutorial guide of a campaign: made by the campaign director on its own scene, its tokens
// saved in the layout of the save's "tutorial_tokens", its lock of the scenes below, its
// dismissal, the battle and house drivers, the battle's wait while the guide speaks and the
// player's choices reaching the guide's waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/LevelUpScreen.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/ClassShaders.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/battleui/ToolTip.h"
#include "game/rules/items/Equipment.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/map/MapTutorialDrivers.h"
#include "game/view/menus/Menus.h"
#include "game/view/music/QuilsicController.h"
#include "util/core/Random.h"
#include "util/files/ByteStream.h"
#include "util/text/StringsDatabase.h"
#include "game/dialogue/DialogueWorld.h"
#include "game/dialogue/TutorialLevelUp.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::dialogue_test {
namespace {

using dialogue::CombatTutorialDriver;
using dialogue::HouseTutorialDriver;
using dialogue::Tutorial;

// A campaign on a save of its own, with the game's view of it: the director makes the guide.
struct Campaign : DialogueWorld {
    Campaign() {
        install_widget_services();
        view.engine = director.get();
        director::set_director_view(director->context, &view);
        director::set_saves_user_folder(director->context, saves.folder());
        campaign = director->shared_scene->AddComponent<director::QuilDirector>(
            director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        fixed();
        guide = dialogue::campaign_guide(*director);
    }
    ~Campaign() { director.reset(); }

    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
    Tutorial* guide = nullptr;
};

std::vector<uint8_t> bytes_of(const ByteStream& s) { return {s.data(), s.data() + s.size()}; }

void put_int64(std::vector<uint8_t>& out, int64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}
void put_string(std::vector<uint8_t>& out, const std::string& s) {
    put_int64(out, static_cast<int64_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

TEST(TutorialGuide, TheCampaignMakesItsGuideAboveTheGameWithTheCombatTutorialsScript) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    Scene* scene = c.director->GetLiveScene("Tutorial");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(c.guide->entity->scene, scene);
    EXPECT_DOUBLE_EQ(scene->priority, 1.0);
    EXPECT_EQ(c.guide->script_path(), "data/npc_scripts/combat_tutorial.ruk");
    EXPECT_TRUE(c.guide->faults.empty()) << c.guide->faults.front();
    EXPECT_TRUE(c.guide->HasSequence("first_fight_intro"));
    EXPECT_TRUE(c.guide->IsA("NPCDialogController"));
    // Its poses are a table of the guide's own class, not the one every other talking character shares.
    ASSERT_NE(c.guide->animator, nullptr);
    Animator* other = scene->AddComponent<Animator>(scene->create_entity());
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->use_state_table(Tutorial::kTypeId));
    EXPECT_EQ(other->state_table, c.guide->animator->state_table);
    other->use_state_table(dialogue::NPCDialogController::kTypeId);
    EXPECT_NE(other->state_table, c.guide->animator->state_table);
}

TEST(TutorialGuide, TheTokensAreACountAndThePrefixedFlagsInByteOrder) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    ByteStream empty;
    c.guide->SerializeFlags(empty);
    EXPECT_EQ(bytes_of(empty), std::vector<uint8_t>(8, 0)) << "no tokens: a count of 0 and nothing else";

    c.guide->AddFlag("house_pipe");
    c.guide->AddFlag("a");
    ByteStream written;
    c.guide->SerializeFlags(written);
    std::vector<uint8_t> expected;
    put_int64(expected, 2);
    put_string(expected, "combat_tutorial.ruk.a");
    put_string(expected, "combat_tutorial.ruk.house_pipe");
    EXPECT_EQ(bytes_of(written), expected);

    // Read back from bytes written by hand: a repeated token counts once, old ones go.
    std::vector<uint8_t> blob;
    put_int64(blob, 3);
    put_string(blob, "combat_tutorial.ruk.first_house_boss_begin");
    put_string(blob, "combat_tutorial.ruk.jack_introduction");
    put_string(blob, "combat_tutorial.ruk.jack_introduction");
    ByteStream reading(blob.data(), static_cast<int32_t>(blob.size()));
    c.guide->SerializeFlags(reading);
    EXPECT_EQ(c.guide->flags, (std::set<std::string>{"combat_tutorial.ruk.first_house_boss_begin",
                                                     "combat_tutorial.ruk.jack_introduction"}));
    EXPECT_TRUE(c.guide->HasFlag("jack_introduction"));
    EXPECT_TRUE(c.guide->faults.empty());
}

TEST(TutorialGuide, DamagedTokensAreRefusedWithAMessageAndNoTokens) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    struct Case {
        int64_t count;
        std::vector<std::string> strings;
        size_t cut;  // bytes dropped from the end
    };
    const Case cases[] = {{3, {"combat_tutorial.ruk.a"}, 0}, {1, {"combat_tutorial.ruk.a"}, 4}, {-2, {}, 0}, {1, {}, 3}};
    for (const Case& k : cases) {
        c.guide->faults.clear();
        c.guide->AddFlag("kept_before");
        std::vector<uint8_t> blob;
        put_int64(blob, k.count);
        for (const std::string& s : k.strings) put_string(blob, s);
        blob.resize(blob.size() - k.cut);
        ByteStream reading(blob.data(), static_cast<int32_t>(blob.size()));
        c.guide->SerializeFlags(reading);
        EXPECT_TRUE(c.guide->flags.empty()) << k.count;
        ASSERT_FALSE(c.guide->faults.empty()) << k.count;
        EXPECT_NE(c.guide->faults.back().find("\"tutorial_tokens\""), std::string::npos) << c.guide->faults.back();
    }
}

TEST(TutorialGuide, TheTokensTravelWithTheSaveAndComeBackWhenTheCampaignIsEntered) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    c.guide->AddFlag("house_pipe");
    c.campaign->save.CacheIntProperty("game_began", 1);
    c.campaign->SaveAtHouse();
    ByteStream stored(nullptr, 0);
    c.campaign->save.LoadFile("tutorial_tokens", stored);
    std::vector<uint8_t> expected;
    put_int64(expected, 1);
    put_string(expected, "combat_tutorial.ruk.house_pipe");
    EXPECT_EQ(bytes_of(stored), expected);
    c.guide->ClearFlag("house_pipe");
    c.guide->AddFlag("not_saved");
    c.campaign->EnterCampaign();
    EXPECT_EQ(c.guide->flags, (std::set<std::string>{"combat_tutorial.ruk.house_pipe"}));
}

TEST(TutorialGuide, ASequenceLocksTheScenesBelowOnceAndItsEndUnlocksThem) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    auto* buttons = c.director->shared_scene->AddComponent<ButtonManager>(c.director->shared_scene->create_entity());
    ASSERT_TRUE(c.guide->StartSequence("first_fight_end_turn", nullptr, false));
    EXPECT_TRUE(c.scene->input_locked);
    EXPECT_FALSE(c.guide->entity->scene->input_locked);
    EXPECT_FALSE(c.guide->StartSequence("house_pipe", nullptr, false)) << "one runs";
    EXPECT_EQ(buttons->blockers.size(), 1u);
    c.guide->EndSequence();
    EXPECT_FALSE(c.scene->input_locked);
    EXPECT_FALSE(buttons->blocked());
}

TEST(TutorialGuide, ASequenceThatHandsOverToAMissingOneLeavesNothingLocked) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    // The guide's own script has no such sequence: the hand-over fails at the first piece.
    c.guide->current_sequence = nullptr;
    RukObject broken = RukObject::load_from_text("do_sequence no_such_sequence");
    c.guide->LockControls();
    c.guide->BeginSequencePiece(broken.item(0));
    EXPECT_EQ(c.guide->current_sequence, nullptr);
    EXPECT_FALSE(c.scene->input_locked);
}

TEST(TutorialGuide, DismissingEndsTheSequenceUnlocksAndSendsTheGuideAndTheHouseDriverOff) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    // Past the first days: the house driver greets nobody at its set-up.
    c.campaign->current_day = 5;
    Scene* house = c.director->CreateScene("House");
    c.guide->CreateHouseTutorialDriver(house);
    ASSERT_NE(dialogue::first_house_driver(*c.director), nullptr);
    // Two maps with a tutorial driver each: the first in scene order loses its driver.
    Scene* first_map = c.director->CreateScene("Map");
    Scene* second_map = c.director->CreateScene("Map");
    for (Scene* m : {first_map, second_map}) ASSERT_NE(m->AddComponent<map::MapTutorialDriver>(m->create_entity()), nullptr);
    ASSERT_TRUE(c.guide->StartSequence("house_pipe", nullptr, false));
    c.guide->Dismiss();
    c.fixed();
    EXPECT_EQ(first_map->first_of_type(map::MapTutorialDriver::kTypeId), nullptr);
    EXPECT_NE(second_map->first_of_type(map::MapTutorialDriver::kTypeId), nullptr) << "only the first map's driver goes";
    EXPECT_EQ(c.guide->current_sequence, nullptr);
    EXPECT_FALSE(c.scene->input_locked);
    EXPECT_FALSE(house->input_locked);
    ASSERT_NE(c.guide->animator, nullptr);
    EXPECT_EQ(c.guide->animator->requested.animation, "offscreen");
    EXPECT_EQ(c.guide->animator->requested.state, c.guide->state_of_label("offscreen"));
    EXPECT_EQ(dialogue::first_house_driver(*c.director), nullptr);
}

// A house-boss fight continued after a quit: Steven has his say first, and only then does the
// circle transition bring the battle back.
TEST(TutorialGuide, TheSaveScumCutsceneWaitsUntilTheGuideHasSpoken) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    ASSERT_NE(c.campaign->troll_engine, nullptr);
    c.campaign->act = 1;
    int continued = 0;
    {
        auto work = c.director->use_streams();
        ASSERT_NE(c.campaign->OpenPlace(director::Place::HouseBossSaveScum, director::PlaceArgs{.on_close = [&] { ++continued; }}),
                  nullptr);
        c.campaign->AnswerSaveScum(2);
    }
    ASSERT_NE(c.guide->current_sequence, nullptr) << "Steven speaks about the quit";
    c.fixed(120);
    EXPECT_EQ(continued, 0) << "the battle came back while Steven spoke";
    ASSERT_NE(c.director->GetLiveScene("Cutscene"), nullptr);
    c.guide->EndSequence();
    c.fixed(3);
    EXPECT_EQ(continued, 1);
}

// The tutorial's run comes home: the guide stops where it was and leaves the screen.
TEST(TutorialGuide, TheTutorialRunComingHomeDismissesTheGuide) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    c.campaign->act = 0;
    // Past the first days: the house the run comes home to greets nobody.
    c.campaign->current_day = 5;
    c.campaign->save.CacheIntProperty("game_began", 1);
    ASSERT_TRUE(c.guide->StartSequence("finish_adventure", nullptr, false));
    c.campaign->ReturnToHouseSuccess();
    c.fixed();
    EXPECT_EQ(c.guide->current_sequence, nullptr);
    EXPECT_FALSE(c.scene->input_locked);
    EXPECT_EQ(c.guide->animator->requested.animation, "offscreen");
}

TEST(TutorialGuide, SkippingTheTutorialDismissesTheGuide) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    c.campaign->act = 0;
    ASSERT_TRUE(c.guide->StartSequence("house_pipe", nullptr, false));
    c.campaign->SkipTutorial();
    EXPECT_EQ(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->animator->requested.animation, "offscreen");
}

TEST(TutorialDrivers, TheBattleGetsTheDriverOfItsActChapterAndKindOfNode) {
    struct Case {
        int32_t act, chapter, node;
        int32_t driver;  // class id; 0 none
    };
    const Case cases[] = {
        // The last fight's driver is made, finds no cat bringing the Nuke and leaves at once.
        {0, 1, 5, 551}, {0, 1, 6, 550}, {0, 2, 8, 550}, {3, 4, 8, 0}, {3, 4, 7, 0}, {3, 3, 8, 0}, {1, 1, 5, 0}, {2, 4, 8, 0},
    };
    for (const Case& k : cases) {
        Campaign c;
        ASSERT_NE(c.guide, nullptr);
        c.campaign->act = k.act;
        c.campaign->chapter = k.chapter;
        c.campaign->node_kind = k.node;
        Scene* battle = c.director->CreateScene("Battle");
        c.guide->CreateCombatTutorialDriver(battle);
        Component* made = battle->first_of_type(CombatTutorialDriver::kTypeId);
        EXPECT_EQ(made ? made->type_id() : 0, k.driver) << k.act << " " << k.chapter << " " << k.node;
        if (made) {
            EXPECT_EQ(static_cast<CombatTutorialDriver*>(made)->live_guide(), c.guide);
        }
    }
}

TEST(TutorialDrivers, ADestroyedDriverHearsNoMoreAndADriverWithoutAGuideGoes) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    c.campaign->act = 0;
    c.campaign->node_kind = 5;
    Scene* battle = c.director->CreateScene("Battle");
    c.guide->CreateCombatTutorialDriver(battle);
    auto* driver = static_cast<CombatTutorialDriver*>(battle->first_of_type(CombatTutorialDriver::kTypeId));
    ASSERT_NE(driver, nullptr);
    c.guide->awaited_event = "hovered_passive";
    c.director->DispatchEvent(dialogue::events::TutorialNotify, "hovered_passive");
    EXPECT_TRUE(c.guide->awaited_event.empty()) << "the driver passed the event on";
    c.guide->awaited_event = "hovered_passive";
    driver->destroy_entity();
    c.fixed();
    c.director->DispatchEvent(dialogue::events::TutorialNotify, "hovered_passive");
    EXPECT_EQ(c.guide->awaited_event, "hovered_passive");

    // Without a campaign there is no guide, and a driver made all the same removes itself.
    DialogueWorld bare;
    EXPECT_EQ(dialogue::campaign_guide(*bare.director), nullptr);
    Scene* other = bare.director->CreateScene("Battle");
    other->AddComponent<dialogue::CombatTutorialDriver_FirstFight>(other->create_entity());
    bare.fixed(2);
    EXPECT_EQ(other->first_of_type(CombatTutorialDriver::kTypeId), nullptr);
}

TEST(TutorialDrivers, TheScriptsReachTheFirstDriverInSceneOrderAndTheHouseBoxesAreExplainedOnce) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    c.campaign->current_day = 5;
    Scene* first = c.director->CreateScene("HouseA");
    Scene* second = c.director->CreateScene("HouseB");
    c.guide->CreateHouseTutorialDriver(first);
    c.guide->CreateHouseTutorialDriver(second);
    cats::CatData kitten_a, kitten_b;
    static_cast<HouseTutorialDriver*>(first->first_of_type(HouseTutorialDriver::kTypeId))->kitten = &kitten_a;
    static_cast<HouseTutorialDriver*>(second->first_of_type(HouseTutorialDriver::kTypeId))->kitten = &kitten_b;
    // The kitten box: both drivers hear it, the guide explains it once, about the first kitten.
    cats::CatData shown;
    c.director->DispatchEvent(dialogue::events::TutorialNotifyCat, "try_box_kitten", &shown);
    ASSERT_NE(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->current_cat, &kitten_a) << "\"request_cat_info\" asked the first driver";
    c.guide->EndSequence();
    c.director->DispatchEvent(dialogue::events::TutorialNotifyCat, "try_box_kitten", &shown);
    EXPECT_EQ(c.guide->current_sequence, nullptr) << "explained once";
    c.director->DispatchEvent(dialogue::events::TutorialNotify, "try_box_starred");
    EXPECT_NE(c.guide->current_sequence, nullptr);
    EXPECT_TRUE(c.guide->HasFlag("house_starred_box"));
}

// The first days in the house: the greeting, the day that passes only once the guide has said
// how and every cat is inside, and the food the first night is given. The house's cats stand in
// a room or on the lawn as the house puts them.
TEST(HouseTutorial, TheFirstDayGreetsWaitsForTheCatsInsideAndRefusesTheDayOnceForACatOutside) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    c.campaign->current_day = 0;
    if (c.campaign->house_inventory != nullptr) c.campaign->house_inventory->house_food = 3;
    Scene* house = c.director->CreateScene("House");
    auto* room = house->AddComponent<house::FurnitureGrid>(house->create_entity());
    std::vector<house::HouseCat*> cats;
    for (int i = 0; i < 2; ++i) {
        Entity* e = house->create_entity();
        auto* hc = house->AddComponent<house::HouseCat>(e);
        hc->cat_id = c.campaign->cat_database->CreateCat(3)->id;
        hc->physics = house->AddComponent<house::HouseCatPhysics>(e);
        hc->physics->on_ground = true;
        hc->area = room;
        cats.push_back(hc);
    }
    cats[1]->area = nullptr;  // still on the lawn
    c.guide->CreateHouseTutorialDriver(house);
    auto* driver = static_cast<HouseTutorialDriver*>(house->first_of_type(HouseTutorialDriver::kTypeId));
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->current_sequence->name, "house_intro");
    if (c.campaign->house_inventory != nullptr) {
        EXPECT_EQ(c.campaign->house_inventory->house_food, 25) << "the first night is fed";
    }
    c.guide->EndSequence();

    driver->update();
    EXPECT_EQ(c.guide->current_sequence, nullptr) << "a cat is outside: the day's prompt waits";
    EXPECT_FALSE(driver->AllowPassDay()) << "the day cannot pass before the guide has said how";
    EXPECT_EQ(c.guide->current_sequence, nullptr) << "refused without a word";

    cats[1]->area = room;
    cats[1]->physics->on_ground = false;
    driver->update();
    EXPECT_EQ(c.guide->current_sequence, nullptr) << "one is still falling onto the furniture";
    cats[1]->physics->on_ground = true;
    driver->update();
    ASSERT_NE(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->current_sequence->name, "house_pass_day");
    c.guide->EndSequence();

    cats[0]->area = nullptr;
    EXPECT_FALSE(driver->AllowPassDay());
    ASSERT_NE(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->current_sequence->name, "take_cats_inside");
    c.guide->EndSequence();
    EXPECT_TRUE(driver->AllowPassDay()) << "told once, the player may pass the day all the same";
}

// What the first run unlocked is told before the greeting: begun under the popup, the greeting's
// lines would be answered by the clicks that close it.
TEST(HouseTutorial, TheGreetingWaitsUntilTheRunsUnlocksAreTold) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    ASSERT_NE(c.campaign->progression, nullptr);
    c.campaign->current_day = 0;
    c.campaign->progression->pending_popups = {"a_first_unlock"};
    Scene* house = c.director->CreateScene("House");
    c.guide->CreateHouseTutorialDriver(house);
    auto* driver = static_cast<HouseTutorialDriver*>(house->first_of_type(HouseTutorialDriver::kTypeId));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(c.guide->current_sequence, nullptr) << "greeted while a popup waits";
    driver->update();
    EXPECT_EQ(c.guide->current_sequence, nullptr) << "greeted while a popup waits";
    // The popup on screen.
    c.campaign->progression->pending_popups.clear();
    c.director->CreateScene("UnlockMessage");
    driver->update();
    EXPECT_EQ(c.guide->current_sequence, nullptr) << "greeted over the popup";
    c.director->DestroyScene("UnlockMessage");
    c.fixed();
    ASSERT_EQ(c.director->GetLiveScene("UnlockMessage"), nullptr);
    driver->update();
    ASSERT_NE(c.guide->current_sequence, nullptr) << "no greeting once the unlocks were told";
    EXPECT_EQ(c.guide->current_sequence->name, "house_intro");
    c.guide->EndSequence();
    driver->update();
    EXPECT_TRUE(c.guide->current_sequence == nullptr || c.guide->current_sequence->name != "house_intro") << "greeted twice";
}

TEST(HouseTutorial, WhileTheGuideSpeaksNoDrawerStaysOpenAndItsWaitForTheFurnitureMenuLeavesOnlyTheTab) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    c.campaign->current_day = 0;
    Scene* house = c.director->CreateScene("House");
    auto* buttons = house->AddComponent<ButtonManager>(house->create_entity());
    auto* ui = house->AddComponent<house::HouseDrawerUI>(house->create_entity());
    auto* drawer = house->AddComponent<house::HouseDrawerPanel>(house->create_entity());
    auto* build = house->AddComponent<house::FurnitureBuildingUI>(house->create_entity());
    Entity* drawer_clip = house->create_entity();
    house->AddComponent<Renderer>(drawer_clip);
    auto* tabs = house->AddComponent<MenuPanel>(drawer_clip);
    auto* tab = house->AddComponent<Button>(house->create_entity());
    auto* other = house->AddComponent<Button>(house->create_entity());
    tabs->buttons["openclose"] = PooledHandle<Button>(tab);
    drawer->buttons = tabs;
    build->build_panel = drawer;
    c.guide->CreateHouseTutorialDriver(house);
    auto* driver = static_cast<HouseTutorialDriver*>(house->first_of_type(HouseTutorialDriver::kTypeId));
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(c.guide->current_sequence, nullptr) << "the greeting plays";

    ui->Open(drawer);
    buttons->set_exclusive(other);
    driver->update();
    EXPECT_EQ(ui->open(), nullptr) << "a drawer opened over the greeting is closed again";
    EXPECT_EQ(buttons->exclusive_button(), nullptr) << "no wait for the furniture menu: every button answers";

    // The script waits for the furniture menu: its tab alone answers, until the menu opens.
    c.guide->awaited_event = "open_furniture";
    driver->update();
    EXPECT_EQ(buttons->exclusive_button(), tab);
    c.director->DispatchEvent(dialogue::events::TutorialNotify, "open_furniture");
    driver->update();
    EXPECT_EQ(buttons->exclusive_button(), nullptr);

    c.guide->EndSequence();
    ASSERT_TRUE(c.guide->StartSequence("jack_introduction", nullptr, true));
    ui->Open(drawer);
    driver->update();
    EXPECT_EQ(ui->open(), drawer) << "Jack's introduction leaves the drawers to the player";
    c.guide->EndSequence();
    driver->update();
    ASSERT_NE(c.guide->current_sequence, nullptr) << "no cat is outside: the day's prompt follows";
    EXPECT_EQ(c.guide->current_sequence->name, "house_pass_day");
    EXPECT_EQ(ui->open(), nullptr) << "and it, too, keeps the drawers shut";
}

// A house of a later day: a room and `grown` grown cats inside it, at rest.
struct LaterHouse {
    LaterHouse(Campaign& campaign, int grown, int64_t day = 5) : c(campaign) {
        campaign.campaign->current_day = day;
        house = campaign.director->CreateScene("House");
        room = house->AddComponent<house::FurnitureGrid>(house->create_entity());
        for (int i = 0; i < grown; ++i) add_cat(room);
    }
    house::HouseCat* add_cat(house::CatPlacementArea* area) {
        Entity* e = house->create_entity();
        auto* hc = house->AddComponent<house::HouseCat>(e);
        cats::CatData* cat = c.campaign->cat_database->CreateCat(3);
        cat->birth_day = -20;
        hc->cat_id = cat->id;
        hc->physics = house->AddComponent<house::HouseCatPhysics>(e);
        hc->physics->on_ground = true;
        hc->area = area;
        return hc;
    }
    HouseTutorialDriver* driver() {
        c.guide->CreateHouseTutorialDriver(house);
        return static_cast<HouseTutorialDriver*>(house->first_of_type(HouseTutorialDriver::kTypeId));
    }
    // What the guide starts at the next update (ended at once), "" for nothing.
    std::string next(HouseTutorialDriver& d) {
        d.update();
        if (c.guide->current_sequence == nullptr) return "";
        const std::string said = c.guide->current_sequence->name;
        c.guide->EndSequence();
        return said;
    }
    Campaign& c;
    Scene* house = nullptr;
    house::FurnitureGrid* room = nullptr;
};

// The second day: once every cat is in and at rest the guide asks for the day to pass again, and
// tells of the strays, both about the kitten the house holds; a retired cat the box refuses is
// explained about that cat.
TEST(HouseTutorial, TheSecondDayTalksAboutTheKittenAndARefusedRetiredCatIsExplained) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    LaterHouse h(c, 1, 1);
    house::HouseCat* young = h.add_cat(h.room);
    young->cat()->birth_day = 1;
    ASSERT_TRUE(young->cat()->IsKitten());
    house::HouseCat* out = h.add_cat(nullptr);
    HouseTutorialDriver* d = h.driver();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kitten, young->cat());
    ASSERT_NE(d->stray, nullptr);
    EXPECT_NE(d->stray, young->cat());
    d->update();
    ASSERT_NE(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->current_sequence->name, "house_strays") << "a cat is still outside: no call to pass the day";
    EXPECT_EQ(c.guide->current_cat, young->cat());
    c.guide->EndSequence();
    out->area = h.room;
    d->update();
    ASSERT_NE(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->current_sequence->name, "house_pass_day2");
    EXPECT_EQ(c.guide->current_cat, young->cat());
    c.guide->EndSequence();

    cats::CatData* old = out->cat();
    old->flags |= cats::cat_flags::kRetired;
    c.director->DispatchEvent(dialogue::events::TutorialNotifyCat, "try_box_retired", old);
    ASSERT_NE(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->current_sequence->name, "house_retired_cat_box");
    EXPECT_EQ(c.guide->current_cat, old);
}

// Once the house holds more than three grown cats the new adventure is told, and the box's
// lessons may be told again; then the pipe before Jack, and a low larder only while no pipe hint
// has been given.
TEST(HouseTutorial, AfterTheNewAdventureThePipeComesBeforeJackAndTheLarderOnlyWithoutAPipeHint) {
    struct Case {
        const char* what;
        bool pipe;
        bool jack;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"neither pipe nor Jack", false, false, {"new_adventure", "low_on_food", ""}},
        {"the pipe and Jack", true, true, {"new_adventure", "house_pipe", "jack_introduction", ""}},
        {"Jack alone", false, true, {"new_adventure", "jack_introduction", "low_on_food", ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Campaign c;
        ASSERT_NE(c.guide, nullptr);
        ASSERT_NE(c.campaign->progression, nullptr);
        LaterHouse h(c, 3);
        if (k.pipe) h.house->AddComponent<house::HousePipe>(h.house->create_entity(), false);
        c.campaign->progression->npcs[director::NPC::Jack].unlocked = k.jack;
        c.campaign->house_inventory->house_food = 5;
        c.guide->AddFlag("house_retired_cat_box");
        c.guide->AddFlag("house_kitten_box");
        HouseTutorialDriver* d = h.driver();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(h.next(*d), "") << "three grown cats are not yet a party";
        EXPECT_TRUE(c.guide->HasFlag("house_kitten_box"));
        h.add_cat(h.room);
        std::vector<std::string> said;
        for (size_t i = 0; i < k.said.size(); ++i) said.push_back(h.next(*d));
        EXPECT_EQ(said, k.said);
        EXPECT_FALSE(c.guide->HasFlag("house_retired_cat_box")) << "the box's lessons may come again";
        EXPECT_FALSE(c.guide->HasFlag("house_kitten_box"));
        EXPECT_EQ(d->pipe_hint_shown, k.pipe);
    }
}

// The first house boss is announced the day before; on its day a retired cat left outside the
// box holds the day once, with the guide's hint.
TEST(HouseTutorial, TheHouseBossIsAnnouncedTheDayBeforeAndARetiredCatOutsideTheBoxHoldsItsDayOnce) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    ASSERT_NE(c.campaign->progression, nullptr);
    LaterHouse h(c, 2);
    c.guide->AddFlag("new_adventure");
    c.campaign->house_inventory->house_food = 50;
    c.campaign->progression->house_boss = "guillotina_2";
    c.campaign->progression->house_boss_countdown = 2;
    HouseTutorialDriver* d = h.driver();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(h.next(*d), "");
    c.campaign->progression->house_boss_countdown = 1;
    EXPECT_EQ(h.next(*d), "first_house_boss_tomorrow");
    EXPECT_EQ(h.next(*d), "") << "announced once";

    c.campaign->progression->house_boss_countdown = 0;
    EXPECT_TRUE(d->AllowPassDay()) << "no retired cat: the day passes";
    house::HouseCat* old = h.add_cat(h.room);
    old->cat()->flags |= cats::cat_flags::kRetired;
    EXPECT_FALSE(d->AllowPassDay());
    ASSERT_NE(c.guide->current_sequence, nullptr);
    EXPECT_EQ(c.guide->current_sequence->name, "first_house_hint_retired");
    c.guide->EndSequence();
    EXPECT_TRUE(d->AllowPassDay()) << "told once, the day may pass";
}

// A skipped tutorial has no day prompts, but Jack's introduction and the pipe still come, Jack's
// first.
TEST(HouseTutorial, ASkippedTutorialStillIntroducesJackAndThenThePipe) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    ASSERT_NE(c.campaign->progression, nullptr);
    c.campaign->save.CacheIntProperty("tutorial_skipped", 1);
    LaterHouse h(c, 4, 0);
    h.house->AddComponent<house::HousePipe>(h.house->create_entity(), false);
    c.campaign->progression->npcs[director::NPC::Jack].unlocked = true;
    c.campaign->house_inventory->house_food = 3;
    HouseTutorialDriver* d = h.driver();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->skipped);
    EXPECT_EQ(c.guide->current_sequence, nullptr) << "no greeting";
    EXPECT_EQ(c.campaign->house_inventory->house_food, 25) << "the first night is fed all the same";
    std::vector<std::string> said;
    for (int i = 0; i < 3; ++i) said.push_back(h.next(*d));
    EXPECT_EQ(said, (std::vector<std::string>{"jack_introduction", "house_pipe", ""}));
    EXPECT_TRUE(d->AllowPassDay()) << "a skipped tutorial never holds the day";
}

// A demo battle of the tutorial's first fight as the game sets it up: a campaign of the tutorial
// act on a save of its own, the game's view, and the battle scene the game builds.
// A fixture that reads folders of its own before the demo's sets them up in `folders`.
void tutorial_battle_options(demo_battle::Options& options, test::TempUserFolder& saves, menus::GameDirectorView& view,
                             SettingsFile& settings, int32_t node_kind = director::kNodeBattle,
                             std::function<void()> folders = nullptr) {
    options.prepare = [&saves, &view, &settings, node_kind, folders](Director& d) {
        d.context.headless = true;
        d.context.settings = &settings;
        if (folders)
            folders();
        else
            demo_battle::use_demo_folder();
        view.engine = &d;
        director::set_director_view(d.context, &view);
        director::set_saves_user_folder(d.context, saves.folder());
        auto* campaign = d.shared_scene->AddComponent<director::QuilDirector>(
            d.shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        campaign->act = 0;
        campaign->node_kind = node_kind;
    };
    options.build_scene = [](Scene& scene, const std::string& level) {
        scene.AddComponent<battlescene::TacticsTest>(scene.create_entity(), level, false, false, false);
    };
}

// A battle of a battle node of the tutorial act on a demo level (the alley when none is named),
// with the input devices, save folder, view and settings it needs.
struct TutorialActBattle {
    FakeInputDevices devices;
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    SettingsFile settings;
    std::unique_ptr<demo_battle::DemoBattle> b;
    explicit TutorialActBattle(const std::string& level = "") {
        InputCore::reset_program_state();
        settings.save_enabled = false;
        demo_battle::Options options;
        if (!level.empty()) options.level = level;
        tutorial_battle_options(options, saves, view, settings);
        b = std::make_unique<demo_battle::DemoBattle>(options);
    }
};

// The demo's battle, built as the game builds it, in the tutorial act: the guide's lines hold
// the battle, its wait for the player lets it go on, and the player's choices answer its waits.
TEST(TutorialDrivers, TheBattleWaitsWhileTheGuideSpeaks) {
    TutorialActBattle t;
    demo_battle::DemoBattle& b = *t.b;
    CombatTutorialDriver* driver = dialogue::first_combat_driver(*b.director);
    ASSERT_NE(driver, nullptr) << "the battle's set-up made the first fight's driver";
    EXPECT_EQ(driver->type_id(), 551);
    Tutorial* guide = driver->live_guide();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->StartSequence("first_fight_intro", nullptr, false));
    b.step(900);
    EXPECT_EQ(b.control->decision_count, 0) << "fifteen seconds of the guide talking, and nobody decided";
    EXPECT_EQ(guide->CurrentPiece().name, "dialog");
    // The player holds S: the lines rush past to the guide's wait for the player's action.
    PlatformEvent hold = input_test::key(dialogue::NPCDialogController::kFastForwardScancode, true);
    b.director->DispatchEvent(events::OnSystemEvent, hold);
    ASSERT_TRUE(b.run_until([&] { return guide->CurrentPiece().name == "wait_for"; }, 600));
    PlatformEvent release = input_test::key(dialogue::NPCDialogController::kFastForwardScancode, false);
    b.director->DispatchEvent(events::OnSystemEvent, release);
    ASSERT_TRUE(b.run_until([&] { return b.control->decision_count > 0; }, 900)) << "the wait lets the battle go on";
    EXPECT_EQ(guide->awaited_event, "action_selected");

    // The player's brain picks an ability, then ends the turn: the guide's waits pass.
    Character* cat = nullptr;
    for (Character* ch : b.characters())
        if (cat == nullptr && ch->basic_move != nullptr) cat = ch;
    ASSERT_NE(cat, nullptr);
    auto* brain = static_cast<ai::PlayerBrain*>(ai::make_brain("PlayerBrain", cat, RukObject::shared_null));
    ASSERT_NE(brain, nullptr);
    brain->SelectAbility(cat->basic_move);
    EXPECT_TRUE(guide->awaited_event.empty()) << "choosing an ability is the action the guide waited for";
    guide->awaited_event = "end_turn";
    brain->EndTurnClicked();
    EXPECT_TRUE(guide->awaited_event.empty());
    EXPECT_EQ(brain->confirmed_action.kind(), battlefield::TurnActionKind::BrainEndTurn);
}

// The tutorial's fight after its lesson, on its own level: the first fight's driver, which a battle
// node of the tutorial gets, takes one of the yard's rat pups (a variant of "Rat") for its rat.
TEST(TutorialDrivers, TheYardsRatPupIsTheFirstFightDriversRat) {
    TutorialActBattle t("alley/tutorial/easy/backyard");
    demo_battle::DemoBattle& b = *t.b;
    CombatTutorialDriver* driver = dialogue::first_combat_driver(*b.director);
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->type_id(), 551);
    const auto* first = static_cast<dialogue::CombatTutorialDriver_FirstFight*>(driver);
    const Character* rat = first->rat.get();
    ASSERT_NE(rat, nullptr) << "the driver found no rat among the yard's pups";
    EXPECT_EQ(rat->name, "RatPup");
    EXPECT_EQ(first->tomtom.get(), nullptr);
    int pups = 0;
    for (Character* c : b.characters()) pups += c->name == "RatPup" ? 1 : 0;
    EXPECT_EQ(pups, 2);
}

// The tutorial's first fight on its own level, with the tutorial's two cats, played as the player
// plays it: the cats' choices come from the test at each decision, with the events the player's
// brain sends as it picks; the rat and TomTom wait. The guide's lines are read as they start.
struct FirstFight {
    // With the game's tooltip layer: the boxes' own scene above every other, as the program makes it.
    explicit FirstFight(bool tooltip_layer = false) {
        InputCore::reset_program_state();
        // The cats get the player's brain as in the game: the guide asks it what a blow could reach.
        ai::install_brains();
        settings.save_enabled = false;
        templates = RukObject::load_from_text(read_demo_file("data/tutorial_cats.ruk"));
        // The intro's two cats, given the tutorial's templates as the tutorial's run gives them.
        team = RukObject::load_from_text("melee_cat { class Colorless move DefaultMove } ranged_cat { class Colorless move DefaultMove }");
        demo_battle::Options options;
        options.level = "alley/tutorial/lesson";
        options.team = &team;
        options.dress_cat = [this](CatData& cat, size_t i) { cat.ApplyTemplate(templates.child(i == 0 ? "melee_cat" : "ranged_cat")); };
        options.placed = {{"melee_cat", {1, 2}}, {"ranged_cat", {1, 3}}};
        tutorial_battle_options(options, saves, view, settings);
        if (tooltip_layer) {
            options.prepare = [plain = options.prepare](Director& d) {
                plain(d);
                battleui::ToolTipScene::create_layer(d);
            };
        }
        b = std::make_unique<demo_battle::DemoBattle>(options);
        driver = static_cast<dialogue::CombatTutorialDriver_FirstFight*>(dialogue::first_combat_driver(*b->director));
        guide = driver != nullptr ? driver->live_guide() : nullptr;
        b->services.choose = [this](Character& c) { return choose(c); };

        // The player holds S throughout: each line rushes past.
        PlatformEvent hold = input_test::key(dialogue::NPCDialogController::kFastForwardScancode, true);
        b->director->DispatchEvent(events::OnSystemEvent, hold);
    }
    static std::string read_demo_file(const std::string& name) {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // One decision of a party cat: an ability aimed at a cell (and a facing), or the end of its
    // turn (null ability).
    struct Move {
        std::string cat, ability;
        iVec2D at{0, 0}, facing{0, 0};
    };
    TurnAction choose(Character& c) {
        battlefield::BattleTutorial& tutorial = battlefield::battle_tutorial(b->director->context);
        if (!c.IsPlayerCatWithData()) return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        // The plan played out, the player thinks on.
        if (plan.empty()) return TurnAction();
        if (plan.front().cat != b->label(c)) {
            off_plan = b->label(c);
            return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        }
        // A player looks before acting: the guide's greeting comes first.
        if (!guide->HasFlag("first_fight_intro")) return TurnAction();
        // The player looks at the board for a frame before choosing.
        if (!looked) {
            looked = true;
            return TurnAction();
        }
        looked = false;
        const Move m = plan.front();
        // As the player's brain does when the player picks an ability or ends the turn.
        tutorial.player_choice(*b->control, "action_selected");
        if (m.ability.empty()) {
            tutorial.player_choice(*b->control, "end_turn");
            if (!tutorial.may_end_turn(*b->control)) {
                ++refused;
                plan.pop_front();
                return TurnAction();
            }
            plan.pop_front();
            return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        }
        tutorial.player_choice(*b->control, "ability_selected");
        plan.pop_front();
        Ability* a = m.ability == "move" ? c.basic_move : c.FindAbility(m.ability, true);
        if (a == nullptr) return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        const std::vector<iVec2D> cells = a->TargetTiles();
        if (a->target_info.target_mode == TargetMode::tile && std::find(cells.begin(), cells.end(), m.at) == cells.end())
            refusals.push_back(m.ability + " cannot reach its cell");
        return TurnAction::use_ability(a, m.at, m.facing == iVec2D{0, 0} ? c.GetFacingTowards(m.at) : m.facing, &c);
    }
    // Plays until the plan is used up and the battle is idle again, noting each line that starts.
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            b->step(1);
            const std::string now = guide->current_sequence != nullptr ? guide->current_sequence->name : "";
            if (!now.empty() && now != last) lines.push_back(now);
            last = now;
            if (plan.empty() && now.empty() && guide->current_sequence == nullptr && i > 60 && settled++ > 120) return;
        }
    }

    FakeInputDevices devices;
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    SettingsFile settings;
    RukObject templates, team;
    std::unique_ptr<demo_battle::DemoBattle> b;
    dialogue::CombatTutorialDriver_FirstFight* driver = nullptr;
    Tutorial* guide = nullptr;
    std::deque<Move> plan;
    std::vector<std::string> lines, refusals;
    std::string last, off_plan;
    int refused = 0, settled = 0;
    bool looked = false;
};

TEST(FirstFightTutorial, TheCatsAreLedToTheRatAndToldWhatTheirBlowsStruck) {
    FirstFight f;
    ASSERT_NE(f.driver, nullptr);
    ASSERT_NE(f.guide, nullptr);
    ASSERT_TRUE(f.driver->melee_cat.valid()) << "the cat with the claw is the melee cat";
    ASSERT_TRUE(f.driver->ranged_cat.valid());
    ASSERT_TRUE(f.driver->rat.valid());
    ASSERT_TRUE(f.driver->tomtom.valid());
    Character* melee = f.driver->melee_cat.pointer;
    Character* ranged = f.driver->ranged_cat.pointer;
    Character* rat = f.driver->rat.pointer;
    // The rigs: the melee cat cannot lose while alone and gets strength first; the ranged cat
    // cannot lose at all.
    auto passive = [](Character* c, const char* name) -> Passive* {
        for (Passive* p : c->get_passives())
            if (p->IsA(name)) return p;
        return nullptr;
    };
    ASSERT_NE(passive(melee, "TutorialRigCantLose"), nullptr);
    EXPECT_EQ(passive(melee, "TutorialRigCantLose")->stacks, 1);
    EXPECT_NE(passive(melee, "TutorialRigFirstRandomStat"), nullptr);
    ASSERT_NE(passive(ranged, "TutorialRigCantLose"), nullptr);
    EXPECT_EQ(passive(ranged, "TutorialRigCantLose")->stacks, 2);
    EXPECT_EQ(passive(ranged, "TutorialRigFirstRandomStat"), nullptr);
    // The rigged melee cat is left out of the level-up the won lesson offers; the ranged cat is not.
    const std::vector<Character*> levelling = f.b->level->LevelUpCandidates();
    EXPECT_EQ(std::count(levelling.begin(), levelling.end(), melee), 0);
    EXPECT_EQ(std::count(levelling.begin(), levelling.end(), ranged), 1);

    const iVec2D next_to_rat{rat->position().x - 1, rat->position().y};
    Character* tomtom = f.driver->tomtom.pointer;
    f.plan = {
        {"melee_cat", "move", next_to_rat, {0, 0}},
        {"melee_cat", "", {}, {}},  // ending the turn before the attack: refused
        {"melee_cat", "Claw", next_to_rat, {1, 0}},
        {"melee_cat", "", {}, {}},  // the rat stands: refused again, without a word
        {"melee_cat", "", {}, {}},  // out of actions: the turn ends
        {"ranged_cat", "move", {3, 4}, {0, 0}},
        {"ranged_cat", "BasicShot", tomtom->position(), {0, 0}},
        {"ranged_cat", "", {}, {}},
    };
    f.play(8000);
    EXPECT_TRUE(f.refusals.empty()) << f.refusals.front();
    EXPECT_EQ(f.refused, 2);
    ASSERT_FALSE(rat->dead) << "the rat outlives one claw: the lesson asks again";
    EXPECT_EQ(f.lines, (std::vector<std::string>{"first_fight_intro", "melee_attack_rat", "do_not_end_turn",
                                                 "try_again_attack_rat", "melee_out_of_actions", "ranged_cat_intro",
                                                 "ranged_cat_attack", "ranged_attack_tomtom", "melee_cat_spit"}))
        << "walked within a shot of TomTom, the ranged cat is told to shoot; the shot that strikes him is praised; "
           "the party's third turn is the spit's";
    EXPECT_EQ(f.driver->cat_turns, 3);
    EXPECT_EQ(f.driver->step, dialogue::FirstFightStep::MeleeSpit);
    EXPECT_TRUE(f.off_plan.empty()) << f.off_plan << " took a turn the plan did not expect";
}

// While the guide speaks the music steps back behind its voice and, the mouse being the guide's,
// the battlefield finds nothing under the pointer; once it is done both come back.
TEST(FirstFightTutorial, WhileTheGuideSpeaksTheMusicIsMuffledAndNothingIsUnderThePointer) {
    FirstFight f;
    ASSERT_NE(f.guide, nullptr);
    Scene* shared = f.b->director->shared_scene;
    auto* music = shared->AddComponent<music::QuilsicController>(shared->create_entity());
    ASSERT_NE(music, nullptr);
    // The greeting begins with the first frames of the lesson.
    for (int i = 0; i < 600 && f.guide->current_sequence == nullptr; ++i) f.b->step(1);
    ASSERT_NE(f.guide->current_sequence, nullptr);
    f.b->step(1);
    EXPECT_EQ(music->filter_type, 1);
    EXPECT_FLOAT_EQ(music->filter_frequency, 1500.0f);
    EXPECT_FLOAT_EQ(music->filter_one_over_q, 0.5f);
    EXPECT_FLOAT_EQ(music->filter_mix_target, 1.0f);
    EXPECT_DOUBLE_EQ(music->filter_mix_speed, 2.0);
    if (!f.guide->mouse_unlocked) {
        EXPECT_TRUE(battleui::pointer_parked(*f.b->level));
        iVec2D cell{-1, -1};
        EXPECT_FALSE(battleui::cell_under_mouse(*f.b->level, cell));
    }
    // The lesson played through: on every frame that begins and ends with the guide silent the
    // music is back; on every frame the guide speaks with the mouse locked the pointer is parked.
    const iVec2D next_to_rat{f.driver->rat.pointer->position().x - 1, f.driver->rat.pointer->position().y};
    f.plan = {
        {"melee_cat", "move", next_to_rat, {0, 0}},
        {"melee_cat", "Claw", next_to_rat, {1, 0}},
        {"melee_cat", "", {}, {}},
        {"melee_cat", "", {}, {}},
    };
    int silent = 0, loud_in_silence = 0, locked = 0, seen_in_lock = 0;
    for (int i = 0; i < 6000 && !(f.plan.empty() && silent > 120); ++i) {
        const bool was_silent = f.guide->current_sequence == nullptr;
        const bool was_locked = !was_silent && !f.guide->mouse_unlocked;
        f.b->step(1);
        if (was_silent && f.guide->current_sequence == nullptr) {
            ++silent;
            if (music->filter_mix_target != 0.0f) ++loud_in_silence;
        } else if (was_locked && f.guide->current_sequence != nullptr && !f.guide->mouse_unlocked) {
            ++locked;
            if (!battleui::pointer_parked(*f.b->level)) ++seen_in_lock;
        }
    }
    EXPECT_GT(silent, 0) << "the guide falls silent between its lines";
    EXPECT_EQ(loud_in_silence, 0) << "the music comes back when the guide is done";
    EXPECT_GT(locked, 0);
    EXPECT_EQ(seen_in_lock, 0);
}

// While the guide speaks with the mouse locked, a box asked for over the board is dropped each
// frame, in the layer where the game keeps its boxes; once the guide is silent it shows again.
TEST(FirstFightTutorial, WhileTheGuideSpeaksNoBoxShowsOverTheBoard) {
    FirstFight f(true);
    ASSERT_NE(f.guide, nullptr);
    battleui::ToolTip* tip = battleui::ToolTip::of(*f.b->director);
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->owning_scene(), f.b->level->owning_scene());
    // A box that waits long before it shows and cools at once: each frame it is asked for and not
    // dropped counts toward showing it; a dropped request leaves nothing counted.
    const auto ask = [tip] {
        battleui::TooltipRequest request;
        request.show_delay = 1000.0;
        request.reset_time = 0.001;
        tip->Show("probe", request);
    };
    const iVec2D next_to_rat{f.driver->rat.pointer->position().x - 1, f.driver->rat.pointer->position().y};
    f.plan = {
        {"melee_cat", "move", next_to_rat, {0, 0}},
        {"melee_cat", "Claw", next_to_rat, {1, 0}},
        {"melee_cat", "", {}, {}},
    };
    int locked = 0, shown_in_lock = 0, silent = 0, hidden_in_silence = 0;
    for (int i = 0; i < 6000 && !(f.plan.empty() && silent > 120); ++i) {
        const bool was_silent = f.guide->current_sequence == nullptr;
        const bool was_locked = !was_silent && !f.guide->mouse_unlocked;
        ask();
        f.b->step(1);
        if (was_locked && f.guide->current_sequence != nullptr && !f.guide->mouse_unlocked) {
            ++locked;
            if (tip->main.time > 0.0) ++shown_in_lock;
        } else if (was_silent && f.guide->current_sequence == nullptr) {
            ++silent;
            if (tip->main.time <= 0.0) ++hidden_in_silence;
        }
    }
    EXPECT_GT(locked, 0);
    EXPECT_EQ(shown_in_lock, 0) << "a box came nearer to showing over the board while the guide spoke";
    EXPECT_GT(silent, 0);
    EXPECT_EQ(hidden_in_silence, 0) << "a box asked for is still dropped after the guide is done";
}

// The other fights of the tutorial: the boss's theme drops to its quiet layer under the guide's
// lines and comes back to the boss's layer once the guide is done.
TEST(BossFightTutorial, TheBossThemeStepsDownWhileTheGuideSpeaks) {
    FakeInputDevices devices;
    InputCore::reset_program_state();
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    SettingsFile settings;
    settings.save_enabled = false;
    demo_battle::Options options;
    tutorial_battle_options(options, saves, view, settings);
    const auto plain_prepare = options.prepare;
    options.prepare = [&](Director& d) {
        plain_prepare(d);
        director::QuilDirector::live(d)->node_kind = director::kNodeBoss;
    };
    demo_battle::DemoBattle b(options);
    CombatTutorialDriver* driver = dialogue::first_combat_driver(*b.director);
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->type_id(), 550) << "a boss node of the tutorial's act gets the boss fight's driver";
    Tutorial* guide = driver->live_guide();
    ASSERT_NE(guide, nullptr);
    Scene* shared = b.director->shared_scene;
    auto* music = shared->AddComponent<music::QuilsicController>(shared->create_entity());
    ASSERT_NE(music, nullptr);
    music->layer = 1;
    ASSERT_TRUE(b.run_until([&] { return guide->current_sequence != nullptr; }, 600)) << "the boss is introduced";
    EXPECT_EQ(guide->current_sequence->name, "boss_fight_intro");
    b.step(1);
    EXPECT_EQ(music->layer, 0);
    PlatformEvent hold = input_test::key(dialogue::NPCDialogController::kFastForwardScancode, true);
    b.director->DispatchEvent(events::OnSystemEvent, hold);
    ASSERT_TRUE(b.run_until([&] { return guide->current_sequence == nullptr; }, 1200));
    b.step(1);
    EXPECT_EQ(music->layer, 3) << "the boss's own layer once the guide is silent";
}

// The tutorial's boss on its own court, with the tutorial's two cats, played as the player plays
// it: each decision of a cat comes from the plan (an ability aimed at a cell, the end of the turn,
// or a sequence of the guide's script begun while the cat stands), with the events the player's
// brain sends; the rat king and its pup end their turns. A folder read before the demo's may add
// sequences to the guide's script, and other files of data (path and text); the fighter may carry
// a weapon, an item of that folder or the demo's.
struct BossFight {
    explicit BossFight(const std::vector<std::pair<std::string, iVec2D>>& placed, const std::string& extra_sequences = "",
                       const std::vector<std::pair<std::string, std::string>>& extra_files = {},
                       const std::string& fighter_weapon = "") {
        InputCore::reset_program_state();
        ai::install_brains();
        install_widget_services();
        settings.save_enabled = false;
        templates = RukObject::load_from_text(FirstFight::read_demo_file("data/tutorial_cats.ruk"));
        team = RukObject::load_from_text("melee_cat { class Colorless move DefaultMove } ranged_cat { class Colorless move DefaultMove }");
        layer = saves.folder() + "lines/";
        std::filesystem::create_directories(layer + "data/npc_scripts");
        std::ofstream(layer + "data/npc_scripts/combat_tutorial.ruk.merge") << "sequences {\n" << extra_sequences << "}\n";
        own_content = !extra_files.empty();
        for (const auto& [path, text] : extra_files) {
            std::filesystem::create_directories(std::filesystem::path(layer + path).parent_path());
            std::ofstream(layer + path) << text;
        }
        demo_battle::Options options;
        options.level = "alley/tutorial/boss/RatKing/ratking_young";
        options.team = &team;
        options.dress_cat = [this, fighter_weapon](CatData& cat, size_t i) {
            cat.ApplyTemplate(templates.child(i == 0 ? "melee_cat" : "ranged_cat"));
            if (i == 0 && !fighter_weapon.empty()) {
                items::Equipment weapon(fighter_weapon);
                weapon.id = 9002;
                cat.equipment[items::Equipment::kWeapon] = weapon;
            }
        };
        options.placed = placed;
        options.tie_order = {"melee_cat", "ranged_cat"};
        tutorial_battle_options(options, saves, view, settings, director::kNodeBoss, [this] {
            ResourceManager::clear();
            reset_file_cache();
            resource_layers().set_folders({layer, std::string(QUILL_SOURCE_DIR) + "/demo/"});
            // The cats' abilities and items are read again so that the folder's own are among them.
            if (own_content) {
                content::ContentErrors errors;
                cats::set_cat_content(cats::CatContent::load(errors));
            }
        });
        b = std::make_unique<demo_battle::DemoBattle>(options);
        driver = dialogue::first_combat_driver(*b->director);
        guide = driver != nullptr ? driver->live_guide() : nullptr;
        b->services.choose = [this](Character& c) { return choose(c); };
        // The player holds S throughout: each line rushes past.
        PlatformEvent hold = input_test::key(dialogue::NPCDialogController::kFastForwardScancode, true);
        b->director->DispatchEvent(events::OnSystemEvent, hold);
    }
    ~BossFight() {
        b.reset();
        if (own_content) cats::set_cat_content(nullptr);
        ResourceManager::clear();
        reset_file_cache();
        demo_battle::use_demo_folder();
    }
    Character* cat(const std::string& label) {
        for (Character* c : b->characters())
            if (b->label(*c) == label) return c;
        return nullptr;
    }
    // A step of the plan for a cat (any cat when empty): an ability ("move", "attack" or a name)
    // aimed at a cell, the end of the turn (no ability), or "say" with a sequence of the guide's
    // script to begin.
    struct Move {
        std::string cat, ability;
        iVec2D at{0, 0};
        std::string sequence;
        // A blow aimed at a direction is cast at the cat's own cell, facing that way.
        iVec2D facing{0, 0};
    };
    TurnAction choose(Character& c) {
        battlefield::BattleTutorial& tutorial = battlefield::battle_tutorial(b->director->context);
        if (!c.IsPlayerCatWithData()) {
            // An enemy strikes once when the test gives it a blow (by the start of its label).
            for (auto it = enemy_moves.begin(); it != enemy_moves.end(); ++it)
                if (b->label(c).rfind(it->cat, 0) == 0) {
                    const Move m = *it;
                    enemy_moves.erase(it);
                    return TurnAction::use_ability(c.basic_attack, m.at, m.facing, &c);
                }
            return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        }
        // The boss is introduced before anyone acts.
        if (plan.empty() || !guide->HasFlag("boss_fight_intro") || guide->current_sequence != nullptr) return TurnAction();
        if (!plan.front().cat.empty() && plan.front().cat != b->label(c)) {
            off_plan = b->label(c);
            return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        }
        if (!looked) {
            looked = true;
            return TurnAction();
        }
        looked = false;
        const Move m = plan.front();
        plan.pop_front();
        if (m.ability == "say") {
            guide->StartSequence(m.sequence, nullptr, false);
            return TurnAction();
        }
        tutorial.player_choice(*b->control, "action_selected");
        if (m.ability.empty()) {
            tutorial.player_choice(*b->control, "end_turn");
            if (!tutorial.may_end_turn(*b->control)) {
                refused.push_back(b->label(c));
                return TurnAction();
            }
            return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        }
        tutorial.player_choice(*b->control, "ability_selected");
        Ability* a = m.ability == "move" ? c.basic_move : m.ability == "attack" ? c.basic_attack : c.FindAbility(m.ability, true);
        if (a == nullptr) return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        return TurnAction::use_ability(a, m.at, m.facing == iVec2D{0, 0} ? c.GetFacingTowards(m.at) : m.facing, &c);
    }
    // Plays until the plan is used up and the battle is idle again, noting each line that starts.
    void play(int frames, const std::function<bool()>& done = nullptr) {
        int settled = 0;
        for (int i = 0; i < frames; ++i) {
            b->step(1);
            const std::string now = guide->current_sequence != nullptr ? guide->current_sequence->name : "";
            if (!now.empty() && now != last) lines.push_back(now);
            last = now;
            if (done ? done() : (plan.empty() && now.empty() && i > 60 && settled++ > 120)) return;
        }
    }

    FakeInputDevices devices;
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    SettingsFile settings;
    RukObject templates, team;
    std::string layer;
    std::unique_ptr<demo_battle::DemoBattle> b;
    CombatTutorialDriver* driver = nullptr;
    Tutorial* guide = nullptr;
    std::deque<Move> plan;
    std::vector<Move> enemy_moves;
    std::vector<std::string> lines, refused;
    std::string last, off_plan;
    bool looked = false, own_content = false;
};

// The young rat king's court: the pup stands at (6, 1), the king on (7, 3) to (8, 4).
constexpr iVec2D kBesidePup{5, 1};

// A cat that ends its turn while its blow could still strike is asked once to use it, with the
// line for a cat that cast nothing; pressing end turn again ends the turn. A cat that ends its
// turn with nothing in reach is let go at once.
TEST(BossFightTutorial, EndingATurnWithABlowInReachIsRefusedOnceWithItsLine) {
    // The shooter stands three cells from the pup, in its sight; the fighter is far from anyone.
    BossFight f({{"melee_cat", {1, 5}}, {"ranged_cat", {3, 1}}});
    ASSERT_NE(f.driver, nullptr);
    ASSERT_EQ(f.driver->type_id(), 550);
    ASSERT_NE(f.guide, nullptr);
    f.plan = {
        {"melee_cat", "", {}, ""},
        {"ranged_cat", "", {}, ""},  // the pup is in reach: refused
        {"ranged_cat", "", {}, ""},  // again: the turn ends
    };
    f.play(6000);
    EXPECT_TRUE(f.off_plan.empty()) << f.off_plan << " took a turn the plan did not expect";
    EXPECT_EQ(f.refused, std::vector<std::string>{"ranged_cat"});
    ASSERT_GE(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0], "boss_fight_intro");
    EXPECT_EQ(f.lines[1], "can_still_use_attack_didntspell");
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "can_still_use_attack"), 0) << "the cat cast nothing";
}

// A fighter beside the pup with its blow unspent is asked once to strike before its turn ends, and
// its claw, cast from its own cell toward the pup, hurts the pup and spares the fighter.
TEST(BossFightTutorial, AFighterBesideThePupIsAskedOnceToStrikeAndItsClawHitsThePup) {
    {
        BossFight f({{"melee_cat", kBesidePup}, {"ranged_cat", {0, 6}}});
        ASSERT_NE(f.guide, nullptr);
        f.plan = {
            {"melee_cat", "", {}, ""},  // the pup is right ahead: refused
            {"melee_cat", "", {}, ""},  // again: the turn ends
        };
        f.play(6000);
        EXPECT_TRUE(f.off_plan.empty()) << f.off_plan << " took a turn the plan did not expect";
        EXPECT_EQ(f.refused, std::vector<std::string>{"melee_cat"});
        EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "can_still_use_attack_didntspell"), 1);
    }
    {
        BossFight f({{"melee_cat", kBesidePup}, {"ranged_cat", {0, 6}}});
        ASSERT_NE(f.guide, nullptr);
        Character* fighter = f.cat("melee_cat");
        Character* pup = nullptr;
        for (Character* c : f.b->characters())
            if (c->position() == iVec2D{6, 1}) pup = c;
        ASSERT_NE(fighter, nullptr);
        ASSERT_NE(pup, nullptr);
        const int32_t fighter_health = fighter->health, pup_health = pup->health;
        f.plan = {{"melee_cat", "attack", kBesidePup, "", {1, 0}}};
        f.play(6000);
        EXPECT_LT(pup->health, pup_health) << "the claw missed the pup ahead";
        EXPECT_EQ(fighter->health, fighter_health) << "the claw struck its own cat";
    }
}

// A fighter's weapon that strikes the cell ahead once a fight, without spending the turn's blow.
const std::vector<std::pair<std::string, std::string>> kProbeWeapon = {
    {"data/abilities/probe_weapon.ruk",
     "ProbeJab { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 uses_per_fight 1 durability 0 } "
     "damage_instance { type physical damage 1 } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } }\n"},
    {"data/items/probe_weapon.ruk", "ProbeStick { rarity common kind weapon name ITEM_STICK_NAME desc ITEM_STICK_DESC ability ProbeJab }\n"},
};

// A fighter that ends its turn with its weapon usable and the pup ahead is asked to use the weapon;
// once the weapon is spent, ending with the blow still unspent asks for the blow; a third press
// ends the turn. Nothing asks a weapon's carrier about its blow as a cat without one is asked.
TEST(BossFightTutorial, AWeaponInReachIsCalledForAndAfterItTheBlow) {
    BossFight f({{"melee_cat", kBesidePup}, {"ranged_cat", {0, 6}}}, "", kProbeWeapon, "ProbeStick");
    ASSERT_NE(f.guide, nullptr);
    Character* fighter = f.cat("melee_cat");
    ASSERT_NE(fighter, nullptr);
    Ability* weapon = fighter->FindAbility("weapon", true);
    ASSERT_NE(weapon, nullptr) << "the stick brings its jab";
    EXPECT_EQ(weapon->name, "ProbeJab");
    f.plan = {
        {"melee_cat", "", {}, ""},                          // the weapon could strike: refused
        {"melee_cat", "ProbeJab", kBesidePup, "", {1, 0}},  // it strikes
        {"melee_cat", "", {}, ""},                          // the blow could still strike: refused
        {"melee_cat", "", {}, ""},                          // again: the turn ends
    };
    f.play(6000);
    EXPECT_TRUE(f.off_plan.empty()) << f.off_plan << " took a turn the plan did not expect";
    ASSERT_NE(fighter->FindAbility("weapon", true), nullptr);
    EXPECT_EQ(fighter->FindAbility("weapon", true)->uses_this_fight, 1) << "the jab struck once";
    EXPECT_EQ(f.refused, (std::vector<std::string>{"melee_cat", "melee_cat"}));
    const std::vector<std::string> prompts = [&] {
        std::vector<std::string> out;
        for (const std::string& l : f.lines)
            if (l != "boss_fight_intro") out.push_back(l);
        return out;
    }();
    EXPECT_EQ(prompts, (std::vector<std::string>{"use_weapon", "use_attack_after_used_weapon"}));
}

// A carrier with nothing in reach is let go at once, weapon or not.
TEST(BossFightTutorial, AWeaponWithNothingInReachLetsTheTurnEnd) {
    BossFight f({{"melee_cat", {1, 5}}, {"ranged_cat", {0, 6}}}, "", kProbeWeapon, "ProbeStick");
    ASSERT_NE(f.guide, nullptr);
    ASSERT_NE(f.cat("melee_cat")->FindAbility("weapon", true), nullptr);
    f.plan = {{"melee_cat", "", {}, ""}};
    f.play(6000);
    EXPECT_TRUE(f.refused.empty());
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "use_weapon"), 0);
}

// A shooter that has tumbled this turn and ends it with the pup still in its sight is asked for
// its shot with the line for a cat that has already used something else.
TEST(BossFightTutorial, ACatThatUsedAnotherAbilityIsAskedForItsBlowWithTheOtherLine) {
    BossFight f({{"melee_cat", {1, 5}}, {"ranged_cat", {3, 1}}});
    ASSERT_NE(f.guide, nullptr);
    f.plan = {
        {"melee_cat", "", {}, ""},
        {"ranged_cat", "Roll", {3, 2}, ""},
        {"ranged_cat", "", {}, ""},  // the pup is in reach: refused
        {"ranged_cat", "", {}, ""},  // again: the turn ends
    };
    f.play(6000);
    EXPECT_TRUE(f.off_plan.empty()) << f.off_plan << " took a turn the plan did not expect";
    ASSERT_EQ(f.cat("ranged_cat")->position(), (iVec2D{3, 2})) << "the shooter tumbled";
    EXPECT_EQ(f.refused, std::vector<std::string>{"ranged_cat"});
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "can_still_use_attack"), 1);
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "can_still_use_attack_didntspell"), 0);
}

// The first character to begin its turn in the second round brings the line about it, once.
TEST(BossFightTutorial, TheSecondRoundIsAnnouncedOnceWhenItsFirstTurnBegins) {
    BossFight f({{"melee_cat", {1, 3}}, {"ranged_cat", {1, 5}}});
    ASSERT_NE(f.guide, nullptr);
    // Every cat ends its turn, whether or not the guide asks it once to strike first.
    for (int i = 0; i < 12; ++i) f.plan.push_back({"", "", {}, ""});
    int32_t round_when_said = -1;
    f.play(9000, [&] {
        if (round_when_said < 0 && f.guide->current_sequence != nullptr && f.guide->current_sequence->name == "boss_fight_round2")
            round_when_said = f.b->control->round;
        return f.plan.empty() && f.guide->current_sequence == nullptr && f.b->control->round >= 4;
    });
    EXPECT_TRUE(f.refused.empty()) << "nothing was in reach";
    EXPECT_EQ(round_when_said, 2);
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "boss_fight_round2"), 1);
    EXPECT_GE(f.b->control->round, 4);
}

// A party cat that falls is mourned by the guide, naming it, as soon as the battle is idle: here
// the pup bites the shooter down while both cats stand (so the rig lets the blow kill).
TEST(BossFightTutorial, APartyCatThatFallsIsMournedByName) {
    BossFight f({{"melee_cat", {1, 3}}, {"ranged_cat", {5, 1}}});
    ASSERT_NE(f.guide, nullptr);
    Character* shooter = f.cat("ranged_cat");
    ASSERT_NE(shooter, nullptr);
    shooter->health = 1;
    for (int i = 0; i < 6; ++i) f.plan.push_back({"", "", {}, ""});
    f.enemy_moves = {{"RatPup", "attack", {5, 1}, "", {-1, 0}}};
    Character* fighter = f.cat("melee_cat");
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(fighter->cat, nullptr);
    ASSERT_NE(shooter->cat, nullptr);
    const std::u16string fallen = shooter->cat->GetDisplayName(false), other = fighter->cat->GetDisplayName(false);
    ASSERT_NE(fallen, other);
    // The demo's texts, and another screen named the other cat last.
    strings_database().clear();
    for (const auto& table : ResourceManager::load_all_csv("data/text", ".csv", false))
        if (table) strings_database().load_table(table->rows, "data/text");
    strings_database().set_language("en");
    cats::set_cat_text_replacements(*fighter->cat, "");
    cats::CatData* mourned = nullptr;
    std::u16string said;
    f.play(6000, [&] {
        if (f.guide->current_sequence != nullptr && f.guide->current_sequence->name == "tutorial_cat_dies") mourned = f.guide->current_cat;
        if (f.guide->current_line_key == "TUTORIAL_TUTORIAL_CAT_DIES") said = f.guide->current_line;
        return mourned != nullptr && !said.empty();
    });
    EXPECT_TRUE(f.enemy_moves.empty()) << "the pup never took its turn";
    EXPECT_TRUE(shooter->dead);
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "tutorial_cat_dies"), 1);
    EXPECT_EQ(mourned, shooter->cat) << "the line is about the fallen cat";
    EXPECT_NE(said.find(fallen), std::u16string::npos) << "the line names the fallen cat: " << wide_to_utf8(said);
    EXPECT_EQ(said.find(other), std::u16string::npos);
    strings_database().clear();
}

// A line about no cat names no cat, whichever cat another screen named last.
TEST(TutorialGuide, ALineWithoutACatNamesNoCatWhateverWasNamedBefore) {
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    cats::CatData named;
    named.name = u"Whiskerton";
    cats::set_cat_text_replacements(named, "");
    c.guide->current_cat = nullptr;
    ASSERT_TRUE(c.guide->StartSequence("tutorial_cat_dies", nullptr, false));
    for (int i = 0; i < 600 && c.guide->current_line_key != "TUTORIAL_TUTORIAL_CAT_DIES"; ++i) c.fixed();
    ASSERT_EQ(c.guide->current_line_key, "TUTORIAL_TUTORIAL_CAT_DIES");
    EXPECT_EQ(c.guide->current_line.find(u"Whiskerton"), std::u16string::npos);
    EXPECT_NE(c.guide->current_line.find(strings_database().get_text("CATNAME_UNKNOWN_NAME")), std::u16string::npos);
}

// A piece of the guide's script that resets the turn gives the cat back what it spent and walks
// it back to where its turn began, as the piece's word says.
TEST(BossFightTutorial, AResetOfTheTurnGivesBackItsPointsAndWalksTheCatBack) {
    struct Case {
        const char* word;
        bool act_back, walked_back;
    };
    for (const Case& k : {Case{"both", true, true}, Case{"move", false, true}, Case{"act", true, false}, Case{"jump", false, false}}) {
        SCOPED_TRACE(k.word);
        BossFight f({{"melee_cat", {3, 1}}, {"ranged_cat", {0, 6}}},
                    std::string("  probe_reset { reset_turn ") + k.word + " delay 0.2 }\n");
        ASSERT_NE(f.guide, nullptr);
        ASSERT_TRUE(f.guide->HasSequence("probe_reset"));
        Character* fighter = f.cat("melee_cat");
        ASSERT_NE(fighter, nullptr);
        // It walks up beside the pup, claws it, and the guide resets its turn.
        f.plan = {
            {"melee_cat", "move", kBesidePup, ""},
            {"melee_cat", "attack", kBesidePup, "", {1, 0}},
            {"melee_cat", "say", {}, "probe_reset"},
        };
        bool reset_said = false;
        f.play(6000, [&] {
            if (f.guide->current_sequence != nullptr && f.guide->current_sequence->name == "probe_reset") reset_said = true;
            return reset_said && f.guide->current_sequence == nullptr;
        });
            ASSERT_TRUE(reset_said);
        f.play(120, [] { return false; });
        ASSERT_EQ(f.b->control->current_character, fighter) << "still the fighter's turn";
        EXPECT_EQ(fighter->position(), (k.walked_back ? iVec2D{3, 1} : kBesidePup));
        EXPECT_EQ(fighter->act_points > 0, k.act_back);
        EXPECT_EQ(fighter->move_points > 0, k.walked_back);
    }
}

// The last fight, as a modder's campaign of three acts reaches it: a party cat carries the Nuke,
// the child stands on the board, and each turn of the carrier yields the next of four lines when
// its bar opens, until all four are said.
class FinalFightTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        install_widget_services();
        // The last fight's lines, merged into the demo's script of the guide from a folder read
        // first.
        std::string lines = "sequences {\n";
        for (const std::string& key : dialogue::CombatTutorialDriver_BeaniesFinalInstructions::lines())
            lines += "  " + key + " { delay 0.05 }\n";
        lines += "}\n";
        layer_ = saves.folder() + "lines/";
        std::filesystem::create_directories(layer_ + "data/npc_scripts");
        std::ofstream(layer_ + "data/npc_scripts/combat_tutorial.ruk.merge") << lines;
    }
    void TearDown() override {
        b.reset();
        widget_hooks() = saved_hooks;
    }
    void start(bool nuke) {
        demo_battle::Options options;
        tutorial_battle_options(options, saves, view, settings);
        options.prepare = [this](Director& d) {
            d.context.headless = true;
            d.context.settings = &settings;
            ResourceManager::clear();
            reset_file_cache();
            resource_layers().set_folders({layer_, std::string(QUILL_SOURCE_DIR) + "/demo/"});
            view.engine = &d;
            director::set_director_view(d.context, &view);
            director::set_saves_user_folder(d.context, saves.folder());
            auto* campaign = d.shared_scene->AddComponent<director::QuilDirector>(
                d.shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
            campaign->act = 3;
            campaign->chapter = 4;
            campaign->node_kind = director::kNodeBoss;
            director_ = &d;
        };
        options.dress_cat = [this, nuke](CatData& cat, size_t i) {
            // The adventure's party is the team; its first cat wears the Nuke.
            battlefield::AdventureCat record;
            record.id = cat.id;
            battle_services(*director_).adventure.cats.push_back(record);
            if (i == 0 && nuke) {
                items::Equipment bomb("Nuke");
                bomb.id = 9001;
                cat.equipment[items::Equipment::kTrinket] = bomb;
                carrier_id = cat.id;
            }
        };
        b = std::make_unique<demo_battle::DemoBattle>(options);
        b->services.choose = [this](Character& c) { return choose(c); };
    }
    // The player reads the bar for a few frames each turn, then ends it; the enemies end theirs.
    TurnAction choose(Character& c) {
        if (!c.IsPartyCat()) return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
        if (guide() != nullptr && guide()->current_sequence != nullptr) return TurnAction();
        if (++looked < 30) return TurnAction();
        looked = 0;
        return TurnAction(battlefield::TurnActionKind::BrainEndTurn);
    }
    Tutorial* guide() const { return dialogue::campaign_guide(*b->director); }

    FakeInputDevices devices;
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    SettingsFile settings;
    std::string layer_;
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/battleui.swf")}; }};
    Director* director_ = nullptr;
    WidgetHooks saved_hooks = widget_hooks();
    std::unique_ptr<demo_battle::DemoBattle> b;
    int64_t carrier_id = -1;
    int looked = 0;
};

TEST_F(FinalFightTutorial, EachTurnOfTheNukesCarrierBringsTheNextLineOnceTheChildIsThere) {
    InputCore::reset_program_state();
    settings.save_enabled = false;
    start(true);
    auto* driver = static_cast<dialogue::CombatTutorialDriver_BeaniesFinalInstructions*>(dialogue::first_combat_driver(*b->director));
    ASSERT_NE(driver, nullptr) << "a party cat brought the Nuke";
    ASSERT_EQ(driver->type_id(), 549);
    Tutorial* g = guide();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->HasSequence("beanies_vscreator1"));
    Character* child = nullptr;
    for (Character* c : b->characters())
        if (child == nullptr && !c->IsPlayerCatWithData()) child = c;
    ASSERT_NE(child, nullptr);
    // The bar's art and a screen for it, so that the battle's combat menu can be shown.
    b->director->context.shell = &shell;
    Scene* battle = b->control->owning_scene();
    battle->AddComponent<RenderCore>(battle->create_entity(), 48);
    if (Camera* camera = battle->AddComponent<Camera>(battle->create_entity())) camera->show_only_layers(0, 47);
    battle->AddComponent<ButtonManager>(battle->create_entity());
    auto* menu = battle->AddComponent<battleui::CombatMenu>(battle->create_entity());
    ASSERT_NE(menu, nullptr);

    // The lines start as the carrier's bar is shown; what the guide says is noted as it starts.
    std::vector<std::string> said;
    std::vector<int> said_on_turn;
    int carrier_turns = 0;
    std::string last;
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // The carrier's bar opens on its turn, as the player's brain opens it, and closes after.
            Character* now = b->control->current_character;
            const bool carrier = now != nullptr && now->cat != nullptr && now->cat->id == carrier_id;
            if (carrier && !menu->shown) menu->show({}, now);
            if (!carrier && menu->shown) menu->hide();
            b->step(1);
            const std::string line = g->current_sequence != nullptr ? g->current_sequence->name : "";
            if (!line.empty() && line != last) {
                said.push_back(line);
                said_on_turn.push_back(carrier_turns);
            }
            last = line;
        }
    };
    play(600);
    EXPECT_EQ(said, std::vector<std::string>{"beanies_vscreatorintro"}) << "without the child only the greeting";
    child->name = dialogue::CombatTutorialDriver_BeaniesFinalInstructions::kChild;
    for (int i = 0; i < 20000 && carrier_turns < 6; ++i) {
        Character* before = b->control->current_character;
        play(1);
        Character* after = b->control->current_character;
        if (after != before && after != nullptr && after->cat != nullptr && after->cat->id == carrier_id) ++carrier_turns;
    }
    play(200);
    EXPECT_GE(carrier_turns, 6);
    EXPECT_EQ(said, (std::vector<std::string>{"beanies_vscreatorintro", "beanies_vscreator1", "beanies_vscreator2",
                                              "beanies_vscreator3", "beanies_vscreator4"}))
        << "the carrier's lines in order, then nothing";
    ASSERT_EQ(said_on_turn.size(), 5u);
    for (size_t i = 2; i < said_on_turn.size(); ++i)
        EXPECT_EQ(said_on_turn[i], said_on_turn[i - 1] + 1) << said[i] << ": one line for each turn of the carrier";
}

// While the guide speaks in the last fight, what the player was aiming is dropped every frame and
// the pointer's cell is the cat's own; what the player had confirmed and the brain's turn stay.
TEST_F(FinalFightTutorial, WhileTheGuideSpeaksOnlyTheAimedActionIsDropped) {
    InputCore::reset_program_state();
    settings.save_enabled = false;
    start(true);
    ASSERT_NE(dialogue::first_combat_driver(*b->director), nullptr);
    ASSERT_TRUE(b->run_until([&] { return b->control->current_character != nullptr; }, 600));
    Character* cat = b->control->current_character;
    auto* brain = static_cast<ai::PlayerBrain*>(ai::make_brain("PlayerBrain", cat, RukObject::shared_null));
    ASSERT_NE(brain, nullptr);
    cat->brain = brain;
    guide()->EndSequence();
    ASSERT_TRUE(guide()->StartSequence("beanies_vscreator1", nullptr, false));
    brain->active = true;
    brain->confirmed_action = TurnAction(battlefield::TurnActionKind::BrainEndTurn);
    brain->planned_action = TurnAction::use_ability(cat->basic_move, cat->position() + iVec2D{1, 0}, {1, 0}, cat);
    brain->selected_ability = cat->basic_move;
    brain->targeting_stage = 1;
    b->step(1);
    ASSERT_NE(guide()->current_sequence, nullptr);
    EXPECT_EQ(brain->planned_action.kind(), battlefield::TurnActionKind::None);
    EXPECT_EQ(brain->planned_action.plain.target, cat->position());
    EXPECT_EQ(brain->selected_ability, nullptr);
    EXPECT_EQ(brain->targeting_stage, 0);
    EXPECT_TRUE(brain->active);
    EXPECT_EQ(brain->confirmed_action.kind(), battlefield::TurnActionKind::BrainEndTurn);
}

TEST_F(FinalFightTutorial, WithoutTheNukeTheDriverLeavesTheBattle) {
    InputCore::reset_program_state();
    settings.save_enabled = false;
    start(false);
    b->step(2);
    EXPECT_EQ(dialogue::first_combat_driver(*b->director), nullptr);
    EXPECT_EQ(guide()->current_sequence, nullptr);
}

// The first level-up of the tutorial act: the guide slides in holding up the card of the cat that
// grew, its name, its sex and the cat itself on it, the card in the colours of its class; the
// cards of the offer wait until the guide is done.
TEST(LevelUpTutorial, TheGuideHoldsUpTheCardOfTheCatThatGrew) {
    // The level-up's pane and the cats' art beside the dialogue's (outlives the campaign), with
    // one material standing for the shared paletted one the class colours are copied from.
    struct PaintedArt : art_shell::SymbolShell {
        using SymbolShell::SymbolShell;
        Material paint;
        Material* material(const std::string&, const std::string&) override { return &paint; }
    } art{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf", "swfs/progression.swf", "swfs/prompts.swf",
                              "swfs/levelup.swf", "swfs/cats.swf"})
            files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
    struct Case {
        int32_t gender;
        const char* label;
        const char* klass;
    };
    for (const Case& k : {Case{1, "female", "Mage"}, Case{0, "male", "Fighter"}, Case{2, "neutral", "Hunter"}}) {
        SCOPED_TRACE(k.label);
        Campaign c;
        ASSERT_NE(c.guide, nullptr);
        c.director->context.shell = &art;
        cats::CatData* cat = c.campaign->cat_database->CreateCat(k.gender == 1 ? 1 : 0);
        ASSERT_NE(cat, nullptr);
        cat->gender = k.gender;
        cat->name = u"Pumpkin";
        cat->set_class(k.klass, true);
        cat->level = 0;
        battleui::LevelUpScreen* screen = open_tutorial_level_up(*c.director, cat);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(c.guide->current_sequence, nullptr) << "the tutorial's level-up starts the guide's lines";
        EXPECT_EQ(c.guide->current_sequence->name, "level_up_intro");
        EXPECT_EQ(c.guide->current_cat, cat);

        // The guide slides in with the card and says its first line.
        swf::MovieClip* portrait = nullptr;
        for (int i = 0; i < 240 && c.guide->CurrentPiece().name != "dialog"; ++i) c.fixed();
        ASSERT_EQ(c.guide->CurrentPiece().name, "dialog");
        c.fixed(2);
        ASSERT_NE(c.guide->renderer, nullptr);
        portrait = dynamic_cast<swf::MovieClip*>(c.guide->renderer->find_child("portrait"));
        ASSERT_NE(portrait, nullptr) << "the guide's pose shows no card";
        EXPECT_EQ(portrait->currentLabel(), k.label);
        auto* name = dynamic_cast<swf::TextBoxLayout*>(portrait->findChild("catname"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text, cat->GetDisplayName());
        EXPECT_FALSE(name->text.empty());
        // The cat's own parts fill the card's spots.
        cats::CatParts* parts = c.guide->GetComponent<cats::CatParts>();
        ASSERT_NE(parts, nullptr) << "the cat's parts were not put on the guide";
        EXPECT_EQ(parts->cat, cat);
        auto* head = dynamic_cast<swf::DisplayObjectContainer*>(portrait->findChild("head"));
        ASSERT_NE(head, nullptr);
        EXPECT_GT(head->children.size(), 0u) << "the card's head spot shows nothing of the cat";
        Material* colours = cats::GetClassShader(*c.director, k.klass);
        ASSERT_NE(colours, nullptr);
        for (const char* layer : {"bg", "fg"}) {
            auto* part = dynamic_cast<swf::DisplayObjectContainer*>(portrait->findChild(layer));
            ASSERT_NE(part, nullptr) << layer;
            EXPECT_EQ(part->material_override, colours) << layer << " is not in the class's colours";
        }
        // The keepsake in the corner is the first draw of the cat's own seed, its id, and stays.
        auto* keepsake = dynamic_cast<swf::MovieClip*>(portrait->findChild("keepsake"));
        ASSERT_NE(keepsake, nullptr);
        Random seeded(0, 0, 0, 0);
        random_seed(seeded, static_cast<uint64_t>(cat->id));
        EXPECT_EQ(keepsake->current_frame, static_cast<int32_t>(std::floor(random_unit(seeded) * keepsake->frameCount())));
        EXPECT_FALSE(keepsake->playing());
        // The line names the cat; the cards wait while the guide speaks.
        c.until_line_shown(*c.guide);
        ASSERT_NE(c.guide->dialog_controller, nullptr);
        auto* line = dynamic_cast<swf::TextBoxLayout*>(c.guide->renderer->find_child("dialog"));
        ASSERT_NE(line, nullptr);
        EXPECT_NE(line->text.find(cat->GetDisplayName()), std::u16string::npos);
        c.fixed();
        Button* card = screen->pane != nullptr ? screen->pane->get_button("opt0", false) : nullptr;
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->locked, 1);
        // Clicked through, the guide leaves with the card and the cards take clicks again.
        for (int i = 0; i < 8 && c.guide->current_sequence != nullptr; ++i) {
            c.click();
            c.until_line_shown(*c.guide);
            c.fixed(30);
        }
        c.fixed(60);
        EXPECT_EQ(c.guide->current_sequence, nullptr);
        EXPECT_EQ(card->locked, 0);
        EXPECT_TRUE(c.guide->HasFlag("level_up_intro")) << "once a campaign";
        c.director->context.shell = &c.shell;
    }
}

// While the guide speaks over the level-up screen the pointer stands off the screen, so no card
// lights up or explains itself under the mouse, unless the guide's script gave the mouse back;
// the music holds still from the screen's opening to its closing, and a screen taken down
// without closing lets it go too.
TEST(LevelUpTutorial, WhileTheGuideSpeaksThePointerStandsOffTheScreenAndTheMusicWaitsForTheChoice) {
    art_shell::SymbolShell art{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf", "swfs/progression.swf", "swfs/prompts.swf",
                              "swfs/levelup.swf", "swfs/cats.swf"})
            files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
    Campaign c;
    ASSERT_NE(c.guide, nullptr);
    c.director->context.shell = &art;
    auto* music = c.director->shared_scene->AddComponent<music::QuilsicController>(c.director->shared_scene->create_entity());
    ASSERT_NE(music, nullptr);
    c.devices.mouse_x = 300.0f;
    c.devices.mouse_y = 200.0f;
    const std::string mouse = "300, 200", parked = "-100, -100";
    const auto pointer = [&] {
        const Vec2D p = c.controls->mouse_window_position();
        return std::to_string(int(p.x)) + ", " + std::to_string(int(p.y));
    };

    cats::CatData* cat = c.campaign->cat_database->CreateCat(1);
    ASSERT_NE(cat, nullptr);
    cat->set_class("Fighter", true);
    cat->level = 0;
    battleui::LevelUpScreen* screen = open_tutorial_level_up(*c.director, cat);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(music->held) << "the music goes on while the player chooses";
    for (int i = 0; i < 240 && c.guide->CurrentPiece().name != "dialog"; ++i) c.fixed();
    ASSERT_EQ(c.guide->CurrentPiece().name, "dialog");
    c.fixed();
    EXPECT_EQ(pointer(), parked) << "the pointer follows the mouse under the guide's line";
    // The script's "unlock_mouse" gives the mouse back, its "lock_mouse" takes it again.
    c.guide->mouse_unlocked = true;
    c.fixed();
    EXPECT_EQ(pointer(), mouse);
    c.guide->mouse_unlocked = false;
    c.fixed();
    EXPECT_EQ(pointer(), parked);

    for (int i = 0; i < 8 && c.guide->current_sequence != nullptr; ++i) {
        c.click();
        c.until_line_shown(*c.guide);
        c.fixed(30);
    }
    c.fixed(60);
    ASSERT_EQ(c.guide->current_sequence, nullptr);
    EXPECT_EQ(pointer(), mouse) << "the guide is done and the pointer still stands off the screen";
    EXPECT_TRUE(music->held);
    screen->select_option(0);
    EXPECT_FALSE(music->held) << "the screen closed and the music still waits";
    c.fixed(120);

    // A screen taken down over its guide's line (the game quit over it).
    cats::CatData* other = c.campaign->cat_database->CreateCat(0);
    ASSERT_NE(other, nullptr);
    other->set_class("Hunter", true);
    other->level = 1;
    Scene* scene = c.director->CreateScene("LevelUp");
    auto* second = scene->AddComponent<battleui::LevelUpScreen>(scene->create_entity());
    ASSERT_NE(second, nullptr);
    cats::LevelUpRun run;
    run.act = 0;
    second->init(other, [] {}, std::move(run));
    c.guide->StartSequence("level_up_didnt_select_sunburn", other, false);
    for (int i = 0; i < 240 && c.guide->CurrentPiece().name != "dialog"; ++i) c.fixed();
    c.fixed();
    ASSERT_TRUE(music->held);
    ASSERT_EQ(pointer(), parked);
    c.director->DestroyScene("LevelUp");
    c.fixed();
    EXPECT_FALSE(music->held) << "the music stayed held after its screen was gone";
    c.guide->EndSequence();
    c.fixed();
    EXPECT_EQ(pointer(), mouse) << "the pointer stayed off the screen after its screen was gone";
    c.director->context.shell = &c.shell;
}

}  // namespace
}  // namespace brennic::dialogue_test
