// The end of a won campaign: the director opens the ending sequence, the lab's keeper says
// goodbye line by line, and the second ending, the credits and one of the two last endings play
// in turn, the adventure's cats shown in the endings and not in the credits; then the player is
// taken home.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Renderer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/DisplayObject.h"
#include "game/view/dialogue/ParentReferenceRenderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/EndingSequence.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/Prompts.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/dialogue/DialogueWorld.h"

namespace brennic::menus {
namespace {

using dialogue_test::DialogueWorld;

struct EndingWorld : DialogueWorld {
    EndingWorld() {
        content::ContentErrors errors;
        director->context.use_content(content::load_game_content(errors));
        install_widget_services();
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        director::set_saves_user_folder(director->context, saves.folder());
        view.engine = director.get();
        director::set_director_view(director->context, &view);
        EXPECT_NE(TransitionScene::create_layer(*director), nullptr);
        {
            auto work = director->use_streams();
            campaign = director->shared_scene->AddComponent<director::QuilDirector>(director->shared_scene->create_entity(),
                                                                                 std::string("steamcampaign01.sav"));
        }
        for (int i = 0; i < 2; ++i) campaign->party.push_back(campaign->cat_database->CreateCat(i)->id);
        fixed();
    }
    ~EndingWorld() {
        director->destroy_all();
        director::set_director_view(director->context, nullptr);
        widget_hooks().instantiate_symbol = nullptr;
    }
    SwfCutscene* playing() {
        for (Scene* s : director->scenes)
            if (!s->destroy_requested)
                if (auto* c = static_cast<SwfCutscene*>(s->first_of_type(SwfCutscene::kTypeId))) return c;
        return nullptr;
    }
    BeaniesEndingSequence* sequence() {
        for (Scene* s : director->scenes)
            if (!s->destroy_requested)
                if (auto* c = static_cast<BeaniesEndingSequence*>(s->first_of_type(BeaniesEndingSequence::kTypeId))) return c;
        return nullptr;
    }

    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
};

TEST(EndingSequence, TheFarewellThenTheEndingsAndTheCreditsPlayInTurnAndTheLastOneDependsOnTheNukeQuests) {
    struct Case {
        int64_t nuke_quests;
        const char* last;
    };
    for (const Case c : {Case{0, "game_ending_3"}, Case{1, "game_ending_3"}, Case{2, "game_ending_3_dr"}}) {
        SCOPED_TRACE(c.nuke_quests);
        EndingWorld w;
        ASSERT_TRUE(w.campaign->open_error.empty()) << w.campaign->open_error;
        w.campaign->save.CacheIntProperty("GameStat_CountNukeQuestCompletions", c.nuke_quests);
        Component* opened = w.campaign->OpenPlace(director::Place::EndingSequence);
        ASSERT_NE(opened, nullptr) << "the view has no ending sequence";
        BeaniesEndingSequence* ending = w.sequence();
        ASSERT_EQ(opened, ending);
        ASSERT_NE(ending->dialogue, nullptr);
        EXPECT_EQ(ending->dialogue->script_path(), "data/npc_scripts/beanies_gameending.ruk");
        ASSERT_NE(ending->dialogue->current_sequence, nullptr) << "the farewell does not start";
        EXPECT_TRUE(ending->dialogue->faults.empty()) << ending->dialogue->faults[0];

        // The keeper's lines, each clicked through once it shows.
        std::vector<std::u16string> lines;
        for (int i = 0; i < 3000 && w.sequence() != nullptr && w.playing() == nullptr; ++i) {
            dialogue::NPCDialogController* npc = w.sequence()->dialogue;
            if (npc->current_sequence != nullptr && npc->CurrentPiece().name == "dialog" && !npc->current_line.empty() &&
                (lines.empty() || lines.back() != npc->current_line))
                lines.push_back(npc->current_line);
            if (i % 20 == 19) w.click();
            w.fixed();
        }
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].substr(0, 18), u"You made it back. ");

        // The cutscenes, in turn; the ending's own scene goes once the second ending is made.
        std::vector<std::string> played;
        std::vector<bool> with_cats;
        std::vector<std::string> popups;
        const UnlockMessage* seen_message = nullptr;
        for (int i = 0; i < 6000; ++i) {
            SwfCutscene* now = w.playing();
            if (now != nullptr && (played.empty() || played.back() != now->name)) {
                played.push_back(now->name);
                with_cats.push_back(now->entity != nullptr && now->entity->GetComponent<CutsceneCatArt>() != nullptr);
                if (played.size() == 1) {
                    EXPECT_EQ(w.sequence(), nullptr) << "the farewell's scene stays";
                }
            }
            if (played.size() == 3 && now == nullptr) break;
            // The credits tell what they unlocked over their last picture, until it is closed.
            if (Scene* popup = w.director->GetLiveScene("UnlockMessage")) {
                auto* message = static_cast<UnlockMessage*>(popup->first_of_type(UnlockMessage::kTypeId));
                ASSERT_NE(message, nullptr);
                if (message != seen_message) {
                    seen_message = message;
                    popups.push_back(now != nullptr ? now->name : std::string("none"));
                    EXPECT_TRUE(now != nullptr && now->owning_scene()->paused) << "the cutscene goes on under the popup";
                }
                // Dismissed with a click once the paper has settled.
                if (message->input_enabled) w.click();
            }
            w.fixed();
        }
        EXPECT_EQ(played, (std::vector<std::string>{"game_ending_2", "credits_2", c.last}));
        EXPECT_EQ(with_cats, (std::vector<bool>{true, false, true}));
        EXPECT_EQ(popups, std::vector<std::string>{"credits_2"}) << "one popup, over the credits";
        EXPECT_EQ(w.playing(), nullptr) << "the last ending does not end";
    }
}

// A cutscene's unlock popup opens over its last picture even while another popup is still up
// (frozen under the cutscene): the cutscene waits for it instead of closing without it.
TEST(SwfCutscene, ItsUnlockPopupOpensWhileAnotherIsStillUp) {
    EndingWorld w;
    auto popups = [&w] {
        size_t n = 0;
        for (Scene* s : w.director->scenes)
            if (!s->destroy_requested && s->first_of_type(UnlockMessage::kTypeId) != nullptr) ++n;
        return n;
    };
    ASSERT_NE(UnlockMessage::Show(*w.director, "UNLOCK_CREDITS", "gold", "", w.director->shared_scene), nullptr);
    SwfCutscene::PlayCutscene(*w.director, "credits_2", {}, {}, false, false);
    SwfCutscene* credits = w.playing();
    ASSERT_NE(credits, nullptr);
    for (int i = 0; i < 6000 && popups() < 2 && w.playing() != nullptr; ++i) w.fixed();
    ASSERT_EQ(popups(), 2u) << "the credits' popup is lost";
    ASSERT_EQ(w.playing(), credits);
    EXPECT_TRUE(credits->owning_scene()->paused) << "the credits close under their popup";
}

// The lab's mirror asks, from its own first frame, to show the keeper standing beside it: its
// glass is drawn from the keeper's clip, found from the mirror's parent.
TEST(EndingSequence, TheLabsMirrorShowsTheKeeperBesideIt) {
    EndingWorld w;
    ASSERT_NE(w.campaign->OpenPlace(director::Place::EndingSequence), nullptr);
    BeaniesEndingSequence* ending = w.sequence();
    ASSERT_NE(ending, nullptr);
    ASSERT_NE(ending->dialogue, nullptr);
    w.fixed(2);
    // The stand-in is put in place as the scene is about to be drawn (this world draws nothing).
    ending->owning_scene()->run_phase(kPrerender);
    Renderer* shown = ending->dialogue->renderer;
    ASSERT_NE(shown, nullptr);
    auto* mirror = dynamic_cast<swf::MovieClip*>(shown->find_child("mirror"));
    auto* keeper = shown->find_child("character");
    ASSERT_NE(mirror, nullptr);
    ASSERT_NE(keeper, nullptr);
    EXPECT_NE(ending->dialogue->entity->GetComponent<dialogue::ReplaceWithParentReferenceRenderer>(), nullptr)
        << "the mirror's script was not answered";
    auto* glass = dynamic_cast<swf::ReferenceRenderer*>(mirror->findChild("glass"));
    ASSERT_NE(glass, nullptr) << "the glass is not drawn from elsewhere";
    EXPECT_EQ(glass->liveTarget(), keeper);
}

TEST(EndingSequence, OnlyOneSecondEndingIsMadeHoweverManyStepsItsFadeTakes) {
    EndingWorld w;
    Scene* scene = w.director->CreateScene("Cutscene");
    auto* ending = scene->AddComponent<BeaniesEndingSequence>(scene->create_entity());
    ASSERT_NE(ending, nullptr);
    ending->dialogue->EndSequence();
    std::vector<std::string> made;
    SwfCutscene* last = nullptr;
    for (int i = 0; i < 120; ++i) {
        w.fixed();
        SwfCutscene* now = w.playing();
        if (now != nullptr && now != last) made.push_back(now->name);
        last = now;
    }
    // This world loads no movies, so each cutscene ends as soon as it is made and the chain goes on.
    EXPECT_EQ(std::count(made.begin(), made.end(), "game_ending_2"), 1);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0], "game_ending_2");
}

}  // namespace
}  // namespace brennic::menus
