// The chapter's title card: a run setting out on a map and the next chapter's map both come in
// under the card, which names the new map's area and shows its tileset's background, and hides an
// idle pointer until it uncovers the map.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/view/app/QuilControls.h"
#include "game/view/menus/CatAdventureCutscene.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "game/view/music/QuilsicController.h"
#include "tests/game/menus/RunOnTheLayer.h"

namespace brennic::menus {
namespace {

using test_layer::RunOnTheLayer;

swf::MovieClip* backdrop_of(Transition& t) {
    Renderer* r = t.entity != nullptr ? t.entity->GetComponent<Renderer>() : nullptr;
    return r != nullptr ? dynamic_cast<swf::MovieClip*>(r->find_child("backdrop")) : nullptr;
}

TEST(ChapterIntroCutscene, ARunsFirstMapAndTheNextChaptersMapComeInUnderTheirTitleCard) {
    struct Case {
        const char* how;
        std::function<void(QuilDirector&)> go;
        const char* area;
    };
    const Case cases[] = {
        {"a run sets out", [](QuilDirector& d) { d.StartAdventure("alley.ruk"); }, "The Alley"},
        {"the next chapter", [](QuilDirector& d) { d.LoadNextMap("tutorial.ruk"); }, "The Road from the Lab"},
        {"the alley's way on", [](QuilDirector& d) { d.LoadNextMap("rooftop.ruk"); }, "The Rooftops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RunOnTheLayer run({"cats.csv", "cutscenes.csv"});
        c.go(*run.campaign);
        Transition* t = run.running();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, "ChapterIntro");
        ASSERT_NE(t->entity->GetComponent<ChapterIntroCutscene>(), nullptr) << "the card shows no chapter";
        EXPECT_NE(t->entity->GetComponent<CutsceneMouseHider>(), nullptr);
        EXPECT_EQ(t->entity->GetComponent<CatAdventureCutscene>(), nullptr);
        EXPECT_EQ(run.text(*t, "areaname"), c.area);
        FixedStepper stepper(run.engine);
        stepper.step(2);
        swf::MovieClip* backdrop = backdrop_of(*t);
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->currentLabel(), "alley") << "the background shows no tileset";
        EXPECT_FALSE(backdrop->playing());
        for (int i = 0; i < 400 && run.running() != nullptr; ++i) stepper.step(1);
        EXPECT_EQ(run.running(), nullptr) << "the card never uncovers the map";
    }
}

// The card asks the controls to hide an idle pointer in every step until it reaches its switch
// point; from there on the map it uncovers shows the pointer again.
TEST(CutsceneMouseHider, AnIdlePointerIsHiddenUntilTheCardReachesItsSwitchPoint) {
    RunOnTheLayer run({"cats.csv", "cutscenes.csv"});
    auto* controls = run.campaign->FindOrCreateSharedComponent<app::QuilControls>();
    ASSERT_NE(controls, nullptr);
    run.campaign->StartAdventure("alley.ruk");
    ASSERT_NE(run.running(), nullptr);
    FixedStepper stepper(run.engine);
    int32_t hidden = 0, shown = 0;
    for (int i = 0; i < 400; ++i) {
        Transition* t = run.running();
        if (t == nullptr) break;
        auto* hider = t->entity->GetComponent<CutsceneMouseHider>();
        ASSERT_NE(hider, nullptr);
        controls->hide_cursor_request = false;
        hider->update();
        if (!t->reached) {
            EXPECT_TRUE(controls->hide_cursor_request) << "step " << i;
            ++hidden;
        } else {
            EXPECT_FALSE(controls->hide_cursor_request) << "step " << i;
            ++shown;
        }
        stepper.step(1);
    }
    EXPECT_EQ(run.running(), nullptr) << "the card never uncovers the map";
    EXPECT_GT(hidden, 0);
    EXPECT_GT(shown, 0) << "the card ended at its switch point";
}

TEST(ChapterIntroCutscene, AMapWithoutNameOrKnownTilesetShowsAnEmptyNameAndTheDefaultBackground) {
    RunOnTheLayer run({"cutscenes.csv"});
    EXPECT_EQ(tileset_frame_label("nowhere"), "alley");
    EXPECT_EQ(tileset_frame_label("alley"), "alley");
    TransitionRequest card{"ChapterIntro", 0.0, "", std::nullopt, ""};
    card.chapter_map = "data/maps/no_such_map.ruk";
    ASSERT_TRUE(run.view.begin_transition(*run.campaign, std::move(card), [] {}));
    Transition* t = run.running();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->entity->GetComponent<ChapterIntroCutscene>(), nullptr);
    EXPECT_EQ(run.text(*t, "areaname"), "");
    FixedStepper stepper(run.engine);
    stepper.step(2);
    ASSERT_NE(backdrop_of(*t), nullptr);
    EXPECT_EQ(backdrop_of(*t)->currentLabel(), "alley");
}

// A run setting out through the game's own view hears the chapter's music as soon as the card
// starts; the map under the card puts it on the map layer with the chapter's weather's ambience
// and its tileset's reverb.
TEST(ChapterIntroCutscene, TheChaptersMapComesInWithItsMusicOnTheMapLayerItsAmbienceAndItsReverb) {
    RunOnTheLayer run({"cats.csv", "cutscenes.csv"});
    run.campaign->StartAdventure("alley.ruk");
    auto* music = static_cast<music::QuilsicController*>(run.engine.shared_scene->first_of_type(music::QuilsicController::kTypeId));
    ASSERT_NE(music, nullptr) << "the director's cue reached no music";
    EXPECT_EQ(music->current_music, "main_menu");
    music->SetMusicLayer(3, 4.0);
    FixedStepper stepper(run.engine);
    for (int i = 0; i < 400 && run.running() != nullptr; ++i) stepper.step(1);
    ASSERT_EQ(run.running(), nullptr);
    ASSERT_NE(run.engine.GetScene("Map"), nullptr);
    EXPECT_EQ(music->current_music, "main_menu");
    EXPECT_EQ(music->layer, 1);
    EXPECT_DOUBLE_EQ(music->music_player->speed, 0.5);
    // The alley's own drizzle is heard over the map's ambience.
    EXPECT_EQ(music->ambience_player->slot_a.loop, "audio/ambience/rain.ogg");
    EXPECT_EQ(run.campaign->reverb_name, "map");
    EXPECT_EQ(run.campaign->reverb_presets.child("map").child("preset").get_string_or(""), "PLAIN") << "the alley's reverb table";
}

}  // namespace
}  // namespace brennic::menus
