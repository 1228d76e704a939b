// The tutorial guide of a campaign: made by the campaign director on its own scene, its tokens
// saved in the layout of the save's "tutorial_tokens", its lock of the scenes below, its
// dismissal, the battle and house drivers, the battle's wait while the guide speaks and the
// player's choices reaching the guide's waits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Events.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "game/view/menus/Menus.h"
#include "util/files/ByteStream.h"
#include "game/dialogue/DialogueWorld.h"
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
    Scene* house = c.director->CreateScene("House");
    c.guide->CreateHouseTutorialDriver(house);
    ASSERT_NE(dialogue::first_house_driver(*c.director), nullptr);
    ASSERT_TRUE(c.guide->StartSequence("house_pipe", nullptr, false));
    c.guide->Dismiss();
    c.fixed();
    EXPECT_EQ(c.guide->current_sequence, nullptr);
    EXPECT_FALSE(c.scene->input_locked);
    EXPECT_FALSE(house->input_locked);
    ASSERT_NE(c.guide->animator, nullptr);
    EXPECT_EQ(c.guide->animator->requested.animation, "offscreen");
    EXPECT_EQ(c.guide->animator->requested.state, c.guide->state_of_label("offscreen"));
    EXPECT_EQ(dialogue::first_house_driver(*c.director), nullptr);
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
        {0, 1, 5, 551}, {0, 1, 6, 550}, {0, 2, 8, 550}, {3, 4, 8, 549}, {3, 4, 7, 0}, {3, 3, 8, 0}, {1, 1, 5, 0}, {2, 4, 8, 0},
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
        if (made) EXPECT_EQ(static_cast<CombatTutorialDriver*>(made)->live_guide(), c.guide);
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

// The demo's battle, built as the game builds it, in the tutorial act: the guide's lines hold
// the battle, its wait for the player lets it go on, and the player's choices answer its waits.
TEST(TutorialDrivers, TheBattleWaitsWhileTheGuideSpeaks) {
    FakeInputDevices devices;
    InputCore::reset_program_state();
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    SettingsFile settings;
    settings.save_enabled = false;
    demo_battle::Options options;
    options.prepare = [&](Director& d) {
        d.context.headless = true;
        d.context.settings = &settings;
        demo_battle::use_demo_folder();
        view.engine = &d;
        director::set_director_view(d.context, &view);
        director::set_saves_user_folder(d.context, saves.folder());
        auto* campaign = d.shared_scene->AddComponent<director::QuilDirector>(
            d.shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        campaign->act = 0;
        campaign->node_kind = director::kNodeBattle;
    };
    options.build_scene = [](Scene& scene, const std::string& level) {
        scene.AddComponent<battlescene::TacticsTest>(scene.create_entity(), level, false, false, false);
    };
    demo_battle::DemoBattle b(options);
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

}  // namespace
}  // namespace brennic::dialogue_test
