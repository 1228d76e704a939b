// The boss facing the party on the transition into its fight: the boss's name, portrait and taunt,
// the party's cats, its name and one cat's answer, filled into the transition's clip when the
// transition begins, and a boss the introductions lack shown as the fallback; a boss node of the
// map plays it on its way into the fight.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/map/ChapterMap.h"
#include "game/view/cats/CatParts.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/menus/BossIntroCutscene.h"
#include "game/view/menus/Menus.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "tests/game/menus/RunOnTheLayer.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::director;

namespace brennic::menus {
namespace {

// The boss's texts beside the cats'.
struct BossOnTheLayer : test_layer::RunOnTheLayer {
    BossOnTheLayer() : RunOnTheLayer({"cats.csv", "bossintro.csv"}) {}
    // Gives null when the transition has no entity, the entity has no renderer, or the named child
    // is missing or not a movie clip, so a test that isn't sure of the child asserts on the result
    // first.
    swf::MovieClip* clip(Transition& t, const char* name) {
        Renderer* r = t.entity ? t.entity->GetComponent<Renderer>() : nullptr;
        return r ? dynamic_cast<swf::MovieClip*>(r->find_child(name)) : nullptr;
    }
};

TEST(BossIntroCutscene, TheTransitionShowsTheBossOrItsFallbackAndTheParty) {
    struct Case {
        const char* boss;
        const char* fallback;
        const char* shown;
        const char* name;
        int32_t portrait;
    };
    // The last two rows ask for the same unknown boss and differ only in the fallback, so the row
    // shown must follow the fallback: "Nobody" with "error_miniboss" gives "A nameless brute",
    // with "error" it gives "A nameless horror".
    const Case cases[] = {
        {"RatKing", "error", "RatKing", "The Rat King", 1},
        {"Nobody", "error_miniboss", "error_miniboss", "A nameless brute", 0},
        {"Nobody", "error", "error", "A nameless horror", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boss + std::string(" / ") + c.fallback);
        // Built anew for each case, so the transition that running() finds below belongs to this
        // case and not to the one before.
        BossOnTheLayer run;
        ASSERT_TRUE(run.view.begin_transition(*run.campaign, TransitionRequest{"BossIntro", 0.0, "", std::nullopt, c.boss, c.fallback},
                                              [] {}));
        Transition* t = run.running();
        ASSERT_NE(t, nullptr);
        auto* intro = t->entity->GetComponent<BossIntroCutscene>();
        ASSERT_NE(intro, nullptr) << "the transition shows no boss";
        // The key held here is that of the row shown, not the one requested: a request for
        // "Nobody" ends as "error" or "error_miniboss".
        EXPECT_EQ(intro->boss_key, c.shown);
        const auto* sounds = t->entity->GetComponent<SingleAnimationAudioEvents>();
        ASSERT_NE(sounds, nullptr) << "the transition's frames play no sounds";
        EXPECT_EQ(sounds->name, "BossIntro");
        EXPECT_EQ(run.text(*t, "bossname"), c.name);
        EXPECT_NE(run.text(*t, "bossquote"), "");
        ASSERT_NE(run.clip(*t, "boss"), nullptr);
        // The portrait is chosen by frame: the clip stands on frame 1 for RatKing and on frame 0
        // for both fallbacks.
        EXPECT_EQ(run.clip(*t, "boss")->current_frame, c.portrait) << "the boss's portrait";
        ASSERT_EQ(intro->figures.size(), 2u);
        // Order matters: figure i must carry the cat that party[i] names in the campaign's
        // database, since the places in the clip and the talker's index count the same way.
        for (size_t i = 0; i < 2; ++i) {
            ASSERT_NE(figure_parts(intro->figures, i), nullptr) << "cat" << i;
            EXPECT_EQ(figure_parts(intro->figures, i)->cat, run.campaign->cat_database->GetCat(run.campaign->party[i]));
        }
        // Places count from zero, so a party of two fills cat0 and cat1, and the third place must
        // stay without children.
        EXPECT_EQ(run.clip(*t, "cat2")->children.size(), 0u) << "no cat stands there";
        // Either cat may answer, so the test checks only the range here and then compares the
        // bubble's frame with whichever index was chosen.
        ASSERT_GE(intro->talker, 0);
        ASSERT_LT(intro->talker, 2);
        EXPECT_EQ(run.clip(*t, "catquote_container")->current_frame, intro->talker) << "the bubble points at the talker";
        EXPECT_NE(run.text(*t, "catquote"), "");
        EXPECT_NE(run.text(*t, "catquote"), "...") << "no answer for the talker's class";
        // The campaign hands out the team's name as wide text, while the clip's text is read as
        // UTF-8, so it is converted before comparing.
        EXPECT_EQ(run.text(*t, "teamname"), wide_to_utf8(run.campaign->GetTeamName(true)));
    }
}

// The party faces the boss, seen from behind, each cat a figure of its own in its place; on the
// clip's cue the cat that answers turns to look back while the others stand on, and the figures
// go with the transition.
TEST(BossIntroCutscene, ThePartyFacesTheBossAndTheTalkerTurnsOnTheCue) {
    BossOnTheLayer run;
    // Seeded before the transition begins, because the talker is already settled when
    // begin_transition returns; a later seed could not influence it.
    run.engine.seed_random(2);
    ASSERT_TRUE(run.view.begin_transition(*run.campaign, TransitionRequest{"BossIntro", 0.0, "", std::nullopt, "RatKing", "error"},
                                          [] {}));
    Transition* t = run.running();
    ASSERT_NE(t, nullptr);
    auto* intro = t->entity->GetComponent<BossIntroCutscene>();
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->figures.size(), 2u);
    // A copy, because the handles are asked for valid() after the transition has ended, when the
    // list inside the introduction can no longer be read.
    const CutsceneFigureList figures = intro->figures;
    // Returns the words "no figure" in place of a label when the animator or its target is gone,
    // so a lost figure fails the comparisons below instead of crashing the test.
    auto label = [&](size_t i) {
        Animator* a = figure_animator(figures, i);
        return a != nullptr && a->get_target() != nullptr ? a->get_target()->currentLabel() : std::string("no figure");
    };
    FixedStepper stepper(run.engine);
    stepper.step(1);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(figure_animator(figures, i), nullptr);
        EXPECT_EQ(figure_animator(figures, i)->default_state, "B");
        EXPECT_EQ(label(i), "idleB");
        // The figure is not shown by itself; its display hangs in the clip's place for that cat,
        // which is what the next check finds there.
        EXPECT_FALSE(figure_at(figures, i)->visible);
        const std::string place = "cat" + std::to_string(i);
        EXPECT_EQ(run.shown_in(*t, place.c_str()), figure_at(figures, i)->display);
    }
    // The cast turns a negative index into a huge one, so the single upper check covers both ends.
    // It also keeps 1 - talker, used below for the other cat, at 0 or 1.
    const size_t talker = size_t(intro->talker);
    ASSERT_LT(talker, 2u);
    auto* clip = dynamic_cast<swf::MovieClip*>(t->entity->GetComponent<Renderer>()->display);
    ASSERT_NE(clip, nullptr);
    bool turned = false, other_turned = false;
    // Labels are sampled after every step and remembered in flags, because the turn passes: by the
    // end of these 60 steps the talker must be back on "idleB". On clip frame 39 the talker must
    // still idle; from frame 40 on it may turn.
    for (int i = 0; i < 60; ++i) {
        stepper.step(1);
        if (clip->current_frame < 40) { EXPECT_EQ(label(talker), "idleB") << "before the cue, at frame " << clip->current_frame; }
        turned = turned || label(talker) == "StartTurnB";
        // Any label but "idleB" counts, so the other cat's figure vanishing would be caught as
        // well as its turning.
        other_turned = other_turned || label(1 - talker) != "idleB";
    }
    EXPECT_TRUE(turned) << "the talker never turned";
    EXPECT_FALSE(other_turned);
    EXPECT_EQ(label(talker), "idleB") << "the turn is played once";
    // Stops as soon as the transition is over; the limit of 400 steps makes one that never ends
    // fail the next check rather than hang.
    for (int i = 0; i < 400 && run.running() != nullptr; ++i) stepper.step(1);
    ASSERT_EQ(run.running(), nullptr);
    for (size_t i = 0; i < 2; ++i) EXPECT_FALSE(figures[i].valid()) << "figure " << i << " outlived the introduction";
}

TEST(BossIntroCutscene, ABossNodeOfTheMapIntroducesItsBossOnTheWayIn) {
    BossOnTheLayer run;
    run.campaign->StartChapterMap("tutorial.ruk", true);
    map::MapScreen* s = map::live_map_screen(*run.campaign);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    // The nodes on the way are cleared and the marker set on the stall before the art is
    // refreshed, so the click on the boss comes from a map already played up to it.
    for (const char* done : {"first_fight", "meeting", "stall"}) s->chapter->FindNode(done, 0)->mark_cleared();
    s->marker->place_on(s->chapter->FindNode("stall", 0));
    s->refresh_node_art();
    s->click_node(s->chapter->FindNode("boss", 0));
    Transition* t = nullptr;
    // Stops at the first transition to appear, so the name checked below is that of the one the
    // click led to, not of a later one.
    for (int i = 0; i < 600 && t == nullptr; ++i) {
        run.engine.update();
        t = run.running();
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "BossIntro");
    auto* intro = t->entity->GetComponent<BossIntroCutscene>();
    ASSERT_NE(intro, nullptr);
    // No request is written in this test, so the key shows that the map passed its node's boss on
    // to the introduction.
    EXPECT_EQ(intro->boss_key, "RatKing");
    EXPECT_EQ(run.text(*t, "bossname"), "The Rat King");
}

// The alley's boss, entered on the game's own view, brings the chapter's music back with its
// intro over a slow fade, and its node's own layer holds once the fight has put on its own.
TEST(BossIntroCutscene, ABossNodeOfTheMapPlaysTheChaptersMusicWithItsIntroOnItsOwnLayer) {
    BossOnTheLayer run;
    run.campaign->StartChapterMap("alley.ruk", true);
    map::MapScreen* s = map::live_map_screen(*run.campaign);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    auto* music = static_cast<music::QuilsicController*>(run.engine.shared_scene->first_of_type(music::QuilsicController::kTypeId));
    ASSERT_NE(music, nullptr);
    // The starting track and layer differ from those expected after entering, "main_menu|intro"
    // and 3, so the later checks cannot pass on values left unchanged.
    ASSERT_EQ(music->current_music, "main_menu");
    ASSERT_EQ(music->layer, 1);
    map::MapNode* boss = s->chapter->FindNode("boss", 0);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->music_layer, 3) << "the alley's boss names its layer";
    s->marker->place_on(boss);
    {
        // Held for this block only: it covers the direct call to EnterNode, which runs outside an
        // engine update, and is given up before the stepper starts.
        auto work = run.engine.use_streams();
        s->EnterNode(boss);
    }
    ASSERT_NE(run.running(), nullptr);
    EXPECT_EQ(run.running()->name, "BossIntro");
    EXPECT_EQ(music->current_music, "main_menu|intro");
    EXPECT_DOUBLE_EQ(music->music_player->speed, 10.0);
    EXPECT_EQ(music->layer, 3);
    FixedStepper stepper(run.engine);
    // Runs through the introduction until the fight's scene exists, so the layer is checked a
    // second time with the fight present; the first check saw it only on entering the node.
    for (int i = 0; i < 3000 && run.engine.GetScene("Battle") == nullptr; ++i) stepper.step(1);
    ASSERT_NE(run.engine.GetScene("Battle"), nullptr) << "the boss's fight never began";
    EXPECT_EQ(music->layer, 3) << "the fight's layer replaced the node's";
}

}  // namespace
}  // namespace brennic::menus
