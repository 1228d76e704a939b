// The running event's subject picture on the demo's own event clip, played through its steps as
// the player clicks them: the intro's frames of the subject clip and of its picture, the outcomes
// that turn the picture (torn off with a sound when it changes) or the subject clip, the tears a
// sad picture brings, and the result's new item.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/WorldEventRecord.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/MapArt.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/events/WheelOfFate.h"
#include "game/view/events/WorldEvent.h"
#include "game/view/map/MapScreen.h"
#include "game/view/menus/AbilityChooser.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/menus/Prompts.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceLayers.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/NullProgramServices.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

using namespace brennic;
using namespace brennic::director;

namespace {

// Transitions reach their cue at once, or with `hold_cues` when the test plays it; no other place
// opens.
class EventScreenView : public DirectorView {
public:
    bool transition_busy(QuilDirector&) override { return false; }
    bool begin_transition(QuilDirector&, TransitionRequest request, std::function<void()> cue) override {
        transitions.push_back(request.name);
        if (hold_cues)
            held_cue = std::move(cue);
        else if (cue)
            cue();
        return true;
    }
    Component* open_place(QuilDirector&, Place, Scene&, PlaceArgs) override { return nullptr; }
    void register_command(Component&, std::string, int, std::function<void(std::vector<std::string>)>,
                          std::vector<std::string>) override {}
    void print(std::string) override {}
    std::vector<std::string> transitions;
    bool hold_cues = false;
    std::function<void()> held_cue;
};

swf::MovieClip* movie(swf::DisplayObject* o) { return o != nullptr && o->kind() == 2 ? static_cast<swf::MovieClip*>(o) : nullptr; }

bool shown(const swf::DisplayObject* o) { return o != nullptr && (o->display_flags & swf::kVisible) != 0; }

// The outcome cutscenes' movies, read from the demo.
class CutsceneMovies : public test::NullProgramServices {
public:
    swf::DisplayObject* load_movie(const std::string& path, double) override {
        loaded.push_back(path);
        return art_shell::undrawn_demo_swf("swfs/" + path).instantiate_root();
    }
    std::vector<std::string> loaded;
};

class WorldEventScreenTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(saves.folder()) / "data_root";
        write("data/events/pictured.ruk", "");
    }
    // The game's content with the events of the text given, over the demo's.
    void use_events(const std::string& events) {
        write("data/events/pictured.ruk", events);
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({root_.string() + "/", std::string(QUILL_SOURCE_DIR) + "/demo/"});
        content::ContentErrors errors;
        engine.context.use_content(content::load_game_content(errors));
        engine.context.shell = &shell;
        install_widget_services();
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        widget_hooks().play_sound_event = [this](Component*, const std::string& event) { sounds.push_back(event); };
        set_saves_user_folder(engine.context, saves.folder());
        set_director_view(engine.context, &view);
        engine.seed_random(5);
        auto work = engine.use_streams();
        campaign = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), std::string("steamcampaign01.sav"));
        campaign->party.push_back(campaign->cat_database->CreateCat(3)->id);
    }
    void TearDown() override {
        engine.destroy_all();
        DataFolderTest::TearDown();
    }
    events::WorldEvent* open(const std::string& name) {
        Scene* scene = engine.CreateScene("Event");
        auto work = engine.use_streams();
        scene->AddComponent<events::EventScene>(scene->create_entity())->init(name, false);
        return static_cast<events::WorldEvent*>(scene->first_of_type(events::WorldEvent::kTypeId));
    }
    // Frames of the game: its update, then the clips' animation.
    bool step_until(const std::function<bool()>& done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.update();
            engine.unlocked_update(1.0 / 60.0);
        }
        return done();
    }
    // What the player's click on the button runs.
    void press_in(MenuPanel& panel, const std::string& button) {
        Button* b = panel.get_button(button, false);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->on_click) << button;
        b->on_click();
    }
    void press(events::WorldEvent& e, const std::string& button) {
        ASSERT_NE(e.menu, nullptr);
        press_in(*e.menu, button);
    }
    // The player reads the title, takes the first choice and waits for the result.
    // Past the title to the shown choices, as the player clicks through them.
    void play_to_choice(events::WorldEvent& e) {
        swf::MovieClip* clip = e.clip_renderer->get_movieclip();
        ASSERT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
        press(e, "ok");
        ASSERT_TRUE(step_until([&] { return e.choices_shown; })) << "no choice shown; at " << clip->current_frame << " " << clip->playing() << " " << clip->currentLabel();
    }
    void play_to_result(events::WorldEvent& e) {
        play_to_choice(e);
        if (HasFatalFailure()) return;
        press(e, "choice0");
        ASSERT_TRUE(step_until([&] { return !e.headline.empty(); })) << "no result shown";
    }
    swf::MovieClip* child(events::WorldEvent& e, const char* name) { return movie(e.clip_renderer->find_child(name)); }
    // The player's click, as the button itself takes it: refused while its scene waits under a question.
    void click(events::WorldEvent& e, const std::string& button) {
        ASSERT_NE(e.menu, nullptr);
        Button* b = e.menu->get_button(button, false);
        ASSERT_NE(b, nullptr) << button;
        b->click(true);
    }
    // The open yes/no question, once it takes an answer; null when none is open.
    menus::YesNoPrompt* question() {
        Scene* scene = engine.GetLiveScene("YesNoPrompt");
        auto* asking = scene != nullptr ? static_cast<menus::YesNoPrompt*>(scene->first_of_type(menus::YesNoPrompt::kTypeId)) : nullptr;
        if (asking != nullptr) step_until([&] { return asking->waiting(); }, 120);
        return asking;
    }
    void answer(const char* button) {
        menus::YesNoPrompt* asking = question();
        ASSERT_NE(asking, nullptr);
        ASSERT_NE(asking->panel->get_button(button, false), nullptr) << button;
        asking->panel->get_button(button, false)->on_click();
        ASSERT_TRUE(step_until([&] { return engine.GetLiveScene("YesNoPrompt") == nullptr; }, 120)) << "the box closes";
    }

    art_shell::SymbolShell shell{[] {
        return std::vector<swf::SWF*>{&art_shell::undrawn_demo_swf("swfs/events.swf"), &art_shell::undrawn_demo_swf("swfs/ui.swf"),
                                      &art_shell::undrawn_demo_swf("swfs/menus.swf"), &art_shell::undrawn_demo_swf("swfs/cats.swf"),
                                      &art_shell::undrawn_demo_swf("swfs/inventory.swf"), &art_shell::undrawn_demo_swf("swfs/prompts.swf")};
    }};
    test::TempUserFolder saves;
    Director engine;
    EventScreenView view;
    // Handed to the engine by the tests that play cutscenes.
    CutsceneMovies movies;
    QuilDirector* campaign = nullptr;
    std::vector<std::string> sounds;
};

// The picture's frames: 0 alley, 1 fountain, 2 rain, 3 sad; the subject clip's: 0 plain, 1 gilded.
TEST_F(WorldEventScreenTest, TheSubjectsPictureTakesItsIntroFramesAndIsTornOffOnlyWhenAnOutcomeChangesIt) {
    struct Case {
        const char* what;
        const char* intro;
        const char* main;
        const char* outcome;
        int32_t subject_at_choice, picture_at_choice;
        int32_t subject_at_result, picture_at_result;
        bool torn;
    };
    const Case cases[] = {
        {"a new picture", "subject_frame gilded subject_frame_inner fountain", "", "set_frame rain", 1, 1, 1, 2, true},
        {"the picture it shows already", "subject_frame_inner fountain", "", "set_frame 2", 0, 1, 0, 1, false},
        {"a label the picture lacks", "subject_frame 2", "", "set_frame nowhere", 1, 0, 1, 0, false},
        {"the set-up's picture", "", "setup { set_frame rain }", "", 0, 2, 0, 2, false},
        {"the subject clip's frame", "subject_frame gilded subject_frame_inner 3", "", "set_subject plain", 1, 2, 0, 2, false},
    };
    std::string events;
    for (const Case& c : cases) {
        const std::string name = "Case" + std::to_string(&c - cases);
        events += name + " { intro { title T prompt P cat_choice random " + c.intro + " } main { prompt M " + c.main +
                  " options { look { label L success { " + c.outcome + " } fail { " + c.outcome + " } } } } }\n";
    }
    use_events(events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sounds.clear();
        events::WorldEvent* e = open("Case" + std::to_string(&c - cases));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->clip_renderer, nullptr);
        swf::MovieClip* subject = child(*e, "subject");
        ASSERT_NE(subject, nullptr) << "the demo's clip shows the subject";
        swf::MovieClip* clip = e->clip_renderer->get_movieclip();
        ASSERT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
        EXPECT_FALSE(shown(e->clip_renderer->find_child("tears"))) << "no tears at the title";
        press(*e, "ok");
        ASSERT_TRUE(step_until([&] { return e->choices_shown; }));
        ASSERT_NE(e->subject_frame(), nullptr);
        EXPECT_EQ(subject->current_frame, c.subject_at_choice);
        EXPECT_EQ(e->subject_frame()->current_frame, c.picture_at_choice);
        EXPECT_EQ(std::string(e->subject_frame()->name), "picture") << "the subject clip's topmost child";
        EXPECT_FALSE(shown(e->clip_renderer->find_child("tears")));
        press(*e, "choice0");
        ASSERT_TRUE(step_until([&] { return !e->headline.empty(); }));
        EXPECT_EQ(subject->current_frame, c.subject_at_result);
        EXPECT_EQ(e->subject_frame()->current_frame, c.picture_at_result);
        EXPECT_FALSE(e->subject_frame()->playing());
        swf::MovieClip* tear = child(*e, "thing");
        ASSERT_NE(tear, nullptr);
        EXPECT_EQ(tear->current_frame >= 2, c.torn) << "at frame " << tear->current_frame;
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Event_PaperTear"), c.torn ? 1 : 0);
        if (c.torn) {
            // The torn-off sheet shows the picture as it was, in the subject's frame.
            swf::MovieClip* old = child(*e, "subject_old");
            ASSERT_NE(old, nullptr);
            EXPECT_EQ(old->current_frame, subject->current_frame);
            swf::MovieClip* old_picture = movie(old->findChild("picture"));
            ASSERT_NE(old_picture, nullptr);
            EXPECT_EQ(old_picture->current_frame, c.picture_at_choice);
            // The tear plays to its end and rests, empty, at its first frame.
            EXPECT_TRUE(step_until([&] { return tear->current_frame == 0 && !tear->playing(); }));
        }
        engine.DestroyScene("Event");
        engine.update();
    }
}

// A sad picture makes the cat cry; the tears, hidden while the subject is set up, show.
TEST_F(WorldEventScreenTest, ASadPictureBringsTheSubjectsTears) {
    use_events("Mourning { intro { title T prompt P cat_choice random } main { prompt M options { look { label L "
               "success { set_frame sad } fail { set_frame sad } } } } }");
    events::WorldEvent* e = open("Mourning");
    ASSERT_NE(e, nullptr);
    play_to_result(*e);
    if (HasFatalFailure()) return;
    EXPECT_EQ(e->subject_frame()->current_frame, 3);
    EXPECT_TRUE(step_until([&] { return shown(e->clip_renderer->find_child("tears")); })) << "the cat cries";
}

// The result's item clip shows the item an outcome picked for it, by its kind's icon; without one
// it stays empty. It is set up once.
TEST_F(WorldEventScreenTest, TheResultShowsTheItemTheOutcomePickedInItsKindsIcon) {
    use_events("Gift { intro { title T prompt P cat_choice random } main { prompt M options { look { label L "
               "success { select_item_from_pool_for_cutscene_only no_such_pool } fail { select_item_from_pool_for_cutscene_only no_such_pool } } } } }\n"
               "Nothing { intro { title T prompt P cat_choice random } main { prompt M options { look { label L success { } fail { } } } } }");
    events::WorldEvent* e = open("Gift");
    ASSERT_NE(e, nullptr);
    play_to_result(*e);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(e->run.context.outcome_item.empty());
    EXPECT_EQ(e->run.context.outcome_item.name, "Garbage") << "an empty pool's roll";
    swf::MovieClip* item = nullptr;
    ASSERT_TRUE(step_until([&] {
        item = child(*e, "newitem");
        return item != nullptr && shown(item);
    })) << "the item clip is shown";
    ASSERT_NE(item->first_child(), nullptr);
    swf::MovieClip* icon = movie(item->first_child());
    ASSERT_NE(icon, nullptr);
    swf::DisplayObject* trinket = shell.instantiate("TrinketIcon");
    ASSERT_NE(trinket, nullptr);
    EXPECT_EQ(icon->character_id, trinket->character_id) << "a trinket's icon";
    swf::DisplayObject::release(trinket);
    EXPECT_EQ(icon->current_frame, 0);
    e->SetupNewItem(item);
    EXPECT_EQ(item->first_child(), icon) << "a shown item clip is left as it is";
    engine.DestroyScene("Event");
    engine.update();

    e = open("Nothing");
    play_to_result(*e);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(step_until([&] {
        item = child(*e, "newitem");
        return item != nullptr && shown(item);
    }));
    EXPECT_EQ(item->first_child(), nullptr) << "no item, no icon";
}

// The subject's look drawn anew when the clip asks at its result and an outcome changed it: the
// helmet the outcome took is gone from the cat's picture; an outcome that changed nothing leaves it.
TEST_F(WorldEventScreenTest, TheResultDrawsTheSubjectAnewOnlyWhenAnOutcomeChangedItsLook) {
    use_events("Thief { intro { title T prompt P cat_choice random } main { prompt M options { look { label L "
               "success { lose_specific_item TinCanHelmet } fail { lose_specific_item TinCanHelmet } } } } }\n"
               "Glance { intro { title T prompt P cat_choice random } main { prompt M options { look { label L success { } fail { } } } } }");
    cats::CatData* cat = campaign->cat_database->GetCat(campaign->party.front());
    for (const char* event : {"Thief", "Glance"}) {
        SCOPED_TRACE(event);
        {
            auto work = engine.use_streams();
            cat->EquipItem(items::Equipment("TinCanHelmet"), true);
        }
        events::WorldEvent* e = open(event);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->cat_parts, nullptr);
        ASSERT_EQ(e->cat_parts->visuals.entry(cats::kPartHeadItem).frame, 2) << "the helmet's art frame";
        // The look the picture keeps while the cat loses nothing it shows.
        if (std::string(event) == "Glance") cat->UnequipItem(cat->equipment[items::Equipment::kHead], items::Inventory::kNowhere, true);
        play_to_result(*e);
        if (HasFatalFailure()) return;
        EXPECT_EQ(e->run.context.cat_visuals_dirty, std::string(event) == "Thief");
        EXPECT_EQ(e->cat_parts->visuals.entry(cats::kPartHeadItem).frame == 2, std::string(event) == "Glance");
        engine.DestroyScene("Event");
        engine.update();
    }
}

// A spell learnt by a cat with no free slot: the result's end button asks which slot it takes (or
// skips) over the waiting event, and the answer drops the button, whose place the way back to the
// map takes.
TEST_F(WorldEventScreenTest, ANewSpellWithoutAFreeSlotAsksWhichSlotItTakesWhileTheEventWaits) {
    use_events("Teacher { intro { title T prompt P cat_choice random } main { prompt M options { look { label L "
               "success { learn_ability BasicZap } fail { learn_ability BasicZap } } } } }");
    cats::CatData* cat = campaign->cat_database->GetCat(campaign->party.front());
    struct Case {
        const char* button;
        const char* second_slot_after;
    };
    for (const Case& c : {Case{"spell1", "BasicZap"}, Case{"cancelbtn", "BasicShot"}}) {
        SCOPED_TRACE(c.button);
        cat->abilities.spells = {"BasicMelee", "BasicShot", "Sprint", "DefaultMove"};
        events::WorldEvent* e = open("Teacher");
        ASSERT_NE(e, nullptr);
        play_to_result(*e);
        if (HasFatalFailure()) return;
        ASSERT_EQ(e->run.context.end_buttons.size(), 1u);
        EXPECT_EQ(e->run.context.end_buttons.back().text_key, "WORLDEVENT_ENDBUTTON_REPLACEABILITY");
        press(*e, "skip");
        Scene* ask = engine.GetLiveScene("SelectAbility");
        ASSERT_NE(ask, nullptr) << "the chooser is open";
        auto* chooser = static_cast<menus::AbilityChooser*>(ask->first_of_type(menus::AbilityChooser::kTypeId));
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(e->owning_scene()->paused) << "the event waits";
        press_in(*chooser->panel, c.button);
        ASSERT_TRUE(step_until([&] { return engine.GetLiveScene("SelectAbility") == nullptr; })) << "the chooser closes";
        EXPECT_EQ(cat->abilities.spells[1], c.second_slot_after);
        EXPECT_TRUE(e->run.context.end_buttons.empty()) << "the answer drops the button";
        EXPECT_FALSE(e->owning_scene()->paused);
        EXPECT_TRUE(view.transitions.empty()) << "the event stays for its way out";
        // The end button drawn again leads back to the map.
        press(*e, "skip");
        EXPECT_EQ(view.transitions, std::vector<std::string>{"EventOutTransition"});
        view.transitions.clear();
        engine.DestroyScene("Event");
        engine.update();
    }
}

// With a skip offered beside an end button, the end button is "ok" and sounds as the way out;
// "skip" beside it leaves.
TEST_F(WorldEventScreenTest, WithASkipOfferedTheEndButtonIsOkAndSoundsAsTheWayOut) {
    use_events("Teacher { intro { title T prompt P cat_choice random } main { prompt M options { look { label L "
               "success { allow skip learn_ability BasicZap } fail { allow skip learn_ability BasicZap } } } } }");
    cats::CatData* cat = campaign->cat_database->GetCat(campaign->party.front());
    cat->abilities.spells = {"BasicMelee", "BasicShot", "Sprint", "DefaultMove"};
    events::WorldEvent* e = open("Teacher");
    ASSERT_NE(e, nullptr);
    play_to_result(*e);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(e->run.context.skip_enabled);
    ASSERT_EQ(e->run.context.end_buttons.size(), 1u);
    Button* ok = e->menu->get_button("ok", false);
    Button* skip = e->menu->get_button("skip", false);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(ok->style, "Event_ExitButton");
    EXPECT_NE(skip->style, "Event_ExitButton");
    EXPECT_EQ(skip->label, u"skip");
    press(*e, "skip");
    EXPECT_EQ(view.transitions, std::vector<std::string>{"EventOutTransition"});
}

// The subject reacts to its result on the clip's cat, heard as it starts: good or bad by the roll,
// or as an outcome chose; an outcome's own animation plays first and the reaction waits for its end.
TEST_F(WorldEventScreenTest, TheSubjectReactsToItsResultAfterTheOutcomesOwnAnimation) {
    struct Case {
        const char* outcome;
        const char* first;  // the outcome's animation, or empty
        const char* reaction;  // empty: the roll's
    };
    const Case cases[] = {
        {"", "", ""},
        {"play_animation get_hit", "", "get_hit"},
        {"damage 1", "get_hit", ""},
    };
    std::string events;
    for (const Case& c : cases)
        events += "React" + std::to_string(&c - cases) + " { intro { title T prompt P cat_choice random } main { prompt M options { look { label L " +
                  "success { " + c.outcome + " } fail { " + c.outcome + " } } } } }\n";
    use_events(events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        events::WorldEvent* e = open("React" + std::to_string(&c - cases));
        ASSERT_NE(e, nullptr);
        play_to_result(*e);
        if (HasFatalFailure()) return;
        const std::string reaction = *c.reaction ? c.reaction : e->run.context.result == events::kResultSuccess ? "resultGood" : "resultBad";
        // The result is heard as it shows: the good or bad chord, once.
        const std::string chord = e->run.context.result == events::kResultSuccess ? "EventOutcome_Good" : "EventOutcome_Bad";
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), chord), 1) << chord;
        sounds.clear();
        swf::MovieClip* cat = child(*e, "cat");
        ASSERT_NE(cat, nullptr);
        ASSERT_NE(e->animator, nullptr);
        std::vector<std::string> shown_labels;
        ASSERT_TRUE(step_until([&] {
            if (shown_labels.empty() || shown_labels.back() != cat->currentLabel()) shown_labels.push_back(cat->currentLabel());
            return std::count(sounds.begin(), sounds.end(), "Event_CatAni_" + reaction) > 0;
        })) << "no reaction " << reaction;
        EXPECT_TRUE(step_until([&] { return cat->currentLabel() == reaction; }));
        // The reaction's own frames are heard through the cat's frame sounds, by its label.
        auto* frames = e->GetComponent<AnimationAudioEvents>();
        ASSERT_NE(frames, nullptr) << "the cat's frames may carry sounds";
        EXPECT_EQ(frames->prefix, "Ani_EventCat_");
        std::vector<int32_t> reaction_frames;
        step_until([&] {
            for (const AnimationAudioEvents::Hit& hit : frames->hits)
                if (hit.label == reaction) reaction_frames.push_back(hit.frame);
            return std::find(reaction_frames.begin(), reaction_frames.end(), 17) != reaction_frames.end();
        }, 60);
        EXPECT_NE(std::find(reaction_frames.begin(), reaction_frames.end(), 17), reaction_frames.end()) << "frame 17 of " << reaction;
        std::vector<std::string> heard;
        for (const std::string& sound : sounds)
            if (sound.rfind("Event_CatAni_", 0) == 0) heard.push_back(sound.substr(13));
        std::vector<std::string> wanted;
        if (*c.first) wanted.push_back(c.first);
        wanted.push_back(reaction);
        EXPECT_EQ(heard, wanted);
        if (*c.first) {
            EXPECT_NE(std::find(shown_labels.begin(), shown_labels.end(), c.first), shown_labels.end()) << "the outcome's animation was shown";
        }
        engine.DestroyScene("Event");
        engine.update();
    }
}

// The shells under the subject: the one of the stat the hovered choice rolls against grows and is
// drawn over its neighbours, the others shrink back; a stat that takes the pointer from one still
// growing turns that one back at once. The hidden first option moves the others along the
// buttons, and a button's shell is its own option's.
TEST_F(WorldEventScreenTest, TheHoveredChoicesStatGrowsItsShellAndTheOthersShrinkBack) {
    use_events("Sizing { intro { title T prompt P cat_choice random } main { prompt M options { "
               "hidden { label Hidden stat con stat_min 99 success { } fail { } } "
               "brawn { label Brawn stat str success { } fail { } } "
               "grace { label Grace stat dex success { } fail { } } "
               "shrug { label Shrug stat none success { } fail { } } } } }");
    events::WorldEvent* e = open("Sizing");
    ASSERT_NE(e, nullptr);
    play_to_choice(*e);
    if (HasFatalFailure()) return;
    auto* buttons = static_cast<ButtonManager*>(e->owning_scene()->first_of_type(ButtonManager::kTypeId));
    ASSERT_NE(buttons, nullptr);
    buttons->mode = 1;  // the pad's focus stays where it is put
    const std::vector<std::string> stats = {"coins", "str", "dex", "con", "int", "cha", "spd", "lck"};
    auto shell_of = [&](const std::string& stat) { return child(*e, ("shell" + stat).c_str()); };
    for (const std::string& stat : stats) ASSERT_NE(shell_of(stat), nullptr) << "the demo's clip has the shell of " << stat;
    auto focus = [&](const char* button) {
        buttons->set_selected(button != nullptr ? e->menu->get_button(button, false) : nullptr);
    };
    // Only `grown` rests highlighted; every other shell rests at normal.
    auto only = [&](const std::string& grown) {
        for (const std::string& stat : stats)
            if (shell_of(stat)->currentLabel() != (stat == grown ? "highlighted" : "normal") || shell_of(stat)->playing()) return false;
        return true;
    };
    EXPECT_TRUE(only("")) << "nothing hovered";
    ASSERT_EQ(std::u16string(e->menu->get_button("choice0", false)->label), u"Brawn");

    focus("choice0");
    ASSERT_TRUE(step_until([&] { return only("str"); }, 40)) << "str's shell grows for the first shown choice";
    swf::DisplayObjectContainer* row = shell_of("str")->parent;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->slotOf(shell_of("str")), int(row->children.size()) - 1) << "the grown shell is drawn over the others";

    focus("choice1");
    ASSERT_TRUE(step_until([&] { return only("dex"); }, 40)) << "dex grows, str shrinks back";

    // dex taken while str still grows: str turns back from its top at once.
    focus("choice0");
    ASSERT_TRUE(step_until([&] { return shell_of("str")->current_frame >= 2; }, 5));
    ASSERT_LT(shell_of("str")->current_frame, shell_of("str")->labelFrame("highlighted"));
    focus("choice1");
    step_until([] { return false; }, 2);
    EXPECT_GT(shell_of("str")->current_frame, shell_of("str")->labelFrame("highlighted")) << "str shrinks at once";
    EXPECT_TRUE(step_until([&] { return only("dex"); }, 40));

    // A choice rolling against no stat, or none hovered: every shell rests.
    focus("choice2");
    EXPECT_TRUE(step_until([&] { return only(""); }, 40));
    focus("choice1");
    ASSERT_TRUE(step_until([&] { return only("dex"); }, 40));
    focus(nullptr);
    EXPECT_TRUE(step_until([&] { return only(""); }, 40));
}

// The cat beside the wheel: a twirl as it is spun, then the first wait, the second 4.5 s into the
// long turn (0.8 s after the spin), "finishspin" into its result's pose at 6 s, and the result
// handed to the event two seconds later, as the wheel stops and rests.
TEST_F(WorldEventScreenTest, TheCatBesideTheWheelWaitsAsItTurnsAndTakesItsResultsPoseBeforeItStops) {
    use_events("Spinner { intro { title T prompt P cat_choice random event_clip WorldEventWheel } main { prompt M options { "
               "look { label L stat lck success { } fail { } crit { } critfail { } } } } }");
    const std::pair<int32_t, const char*> poses[] = {{events::kResultCritFail, "critfail"}, {events::kResultFail, "fail"},
                                                     {events::kResultSuccess, "win"}, {events::kResultCrit, "critwin"}};
    events::WorldEvent* e = open("Spinner");
    ASSERT_NE(e, nullptr);
    play_to_choice(*e);
    if (HasFatalFailure()) return;
    press(*e, "choice0");
    ASSERT_TRUE(step_until([&] { return e->wheel != nullptr && e->wheel->spinning; }, 30)) << "the wheel spins";
    ASSERT_NE(e->animator, nullptr);
    Animator& cat = *e->animator;
    swf::MovieClip* cat_clip = child(*e, "cat");
    const int32_t result = e->wheel->result;
    const char* pose = "";
    for (const auto& [value, name] : poses)
        if (value == result) pose = name;
    ASSERT_STRNE(pose, "") << "a result of the wheel: " << result;
    // Each change of the cat's state or label, by the frame of the spin it came at.
    struct Seen {
        int frame;
        int32_t state;
        std::string label;
    };
    std::vector<Seen> seen;
    int frame = 0;
    int result_frame = -1;
    step_until([&] {
        if (seen.empty() || seen.back().state != cat.current.state || seen.back().label != cat_clip->currentLabel())
            if (!cat_clip->currentLabel().empty()) seen.push_back({frame, cat.current.state, cat_clip->currentLabel()});
        if (!e->headline.empty() && result_frame < 0) result_frame = frame;
        ++frame;
        return result_frame >= 0;
    }, 700);
    ASSERT_GE(result_frame, 0) << "the result came";
    auto first = [&](const std::function<bool(const Seen&)>& wanted) {
        for (const Seen& s : seen)
            if (wanted(s)) return s.frame;
        return -1;
    };
    std::string trace;
    for (const Seen& s : seen) trace += std::to_string(s.frame) + ":" + std::to_string(s.state) + ":" + s.label + " ";
    SCOPED_TRACE(trace);
    EXPECT_LE(first([](const Seen& s) { return s.label == "spin"; }), 1) << "a twirl as it is spun";
    const int wait1 = first([](const Seen& s) { return s.label == "wait1"; });
    const int wait2 = first([](const Seen& s) { return s.state == 11; });
    const int finish = first([](const Seen& s) { return s.label == "finishspin"; });
    const int posed = first([&](const Seen& s) { return s.state == result && s.label == pose; });
    EXPECT_GT(wait1, 0) << "the first wait after the twirl";
    EXPECT_NEAR(wait2, 60 * (0.8 + 4.5), 2) << "the second wait";
    EXPECT_NEAR(finish, 60 * (0.8 + 6.0), 2) << "into the result";
    EXPECT_GT(posed, finish) << "the result's pose after finishspin";
    EXPECT_NEAR(result_frame, 60 * 8.8, 3) << "the result two seconds after the pose began";
    EXPECT_NE(first([](const Seen& s) { return s.label == "wait2"; }), -1);
    EXPECT_EQ(e->run.context.result, result);
}

// Trying again takes the cat out of the last result's pose for the new roll.
TEST_F(WorldEventScreenTest, TryingAgainPutsTheCatBackInItsRestingPose) {
    use_events("Again { intro { title T prompt P cat_choice random event_clip WorldEventWheel } main { prompt M options { "
               "look { label L stat lck success { spin again } fail { spin again } crit { spin again } "
               "critfail { spin again } } } } }");
    events::WorldEvent* e = open("Again");
    ASSERT_NE(e, nullptr);
    play_to_choice(*e);
    if (HasFatalFailure()) return;
    press(*e, "choice0");
    ASSERT_TRUE(step_until([&] { return !e->headline.empty(); }, 700)) << "no result shown";
    ASSERT_NE(e->animator, nullptr);
    ASSERT_NE(e->animator->requested.state, 0) << "the cat holds its result's pose";
    press(*e, "skip");
    EXPECT_EQ(e->animator->requested.state, 0);
}

// A forced result lands on its segment like any spin: somewhere within it, not on its edge.
TEST_F(WorldEventScreenTest, AForcedSpinLandsWithinItsSegmentWhereverInIt) {
    Scene* scene = engine.CreateScene("Wheel");
    auto* wheel = scene->AddComponent<events::WheelOfFate>(scene->create_entity());
    ASSERT_NE(wheel, nullptr);
    wheel->init(10, nullptr, -1, -1, -1);
    std::set<double> landings;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        Random r(seed * 0x9e3779b97f4a7c15ull, 7, 11, 13);
        wheel->roll_to(3, [](int32_t) {}, r);
        const double start = 2154.6 + 18.0 * 3;
        EXPECT_GE(wheel->target_angle, start) << seed;
        EXPECT_LT(wheel->target_angle, start + 10.8) << seed;
        landings.insert(wheel->target_angle);
    }
    EXPECT_EQ(landings.size(), 4u) << "each draw lands elsewhere in the segment";
}

// The demo's collar cutscene over the result of an outcome that puts a collar on the subject: the
// event rests under it; its "cat1" to "cat4" show the party, the subject first, as it was at the
// "cutscene" key until the movie's own "UpdateCatVisuals" draws the cats as the outcome left them
// (the collar on); its "newitem" shows the collar's icon; its voices reach the cats by number.
// Once it is over the result shows again, its music on the event's layer.
TEST_F(WorldEventScreenTest, TheResultsCutsceneShowsThePartyAsItWasUntilItsMovieAsksAndGivesItsCatsTheirVoices) {
    use_events("Collar { intro { title T prompt P cat_choice random } main { prompt M options { keep { label L "
               "success { cutscene lost_collar_kept get_and_equip_item BellCollar } "
               "fail { cutscene lost_collar_kept get_and_equip_item BellCollar } } } } }");
    menus::set_program_services(engine, &movies);
    ASSERT_NE(TransitionScene::create_layer(engine), nullptr);
    auto* music = engine.shared_scene->AddComponent<music::QuilsicController>(engine.shared_scene->create_entity());
    ASSERT_NE(music, nullptr);
    for (int i = 0; i < 2; ++i) campaign->party.push_back(campaign->cat_database->CreateCat(3)->id);
    for (int64_t id : campaign->party) {
        cats::CatData* cat = campaign->cat_database->GetCat(id);
        ASSERT_TRUE(cat->equipment[items::Equipment::kNeck].empty()) << "a bare neck for the collar";
    }
    events::WorldEvent* e = open("Collar");
    ASSERT_NE(e, nullptr);
    play_to_result(*e);
    if (HasFatalFailure()) return;
    cats::CatData* subject = e->run.context.subject;
    ASSERT_NE(subject, nullptr);
    ASSERT_FALSE(subject->equipment[items::Equipment::kNeck].empty()) << "the outcome put the collar on";

    // The subject first, then the rest of the party; each copy as the cat was before the collar.
    ASSERT_EQ(e->run.cutscene_cats.size(), 3u);
    EXPECT_EQ(e->run.cutscene_cats[0], subject);
    std::vector<int64_t> shown_ids, party_ids = campaign->party;
    for (const cats::CatData* cat : e->run.cutscene_cats) shown_ids.push_back(cat->id);
    std::sort(shown_ids.begin(), shown_ids.end());
    std::sort(party_ids.begin(), party_ids.end());
    EXPECT_EQ(shown_ids, party_ids);
    ASSERT_EQ(e->run.cutscene_cat_copies.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(e->run.cutscene_cat_copies[i].id, e->run.cutscene_cats[i]->id);
    EXPECT_TRUE(e->run.cutscene_cat_copies[0].equipment[items::Equipment::kNeck].empty());

    menus::SwfCutscene* cutscene = nullptr;
    auto playing = [&] {
        Scene* s = engine.GetLiveScene("Cutscene");
        cutscene = s != nullptr ? static_cast<menus::SwfCutscene*>(s->first_of_type(menus::SwfCutscene::kTypeId)) : nullptr;
        return cutscene != nullptr && cutscene->movie() != nullptr;
    };
    ASSERT_TRUE(step_until(playing, 120)) << "the cutscene plays behind its fade";
    EXPECT_EQ(movies.loaded, std::vector<std::string>{"cutscenes/lost_collar_kept.swf"});
    EXPECT_TRUE(e->owning_scene()->inactive) << "the event rests under it";
    ASSERT_EQ(e->cutscene_cat_parts.size(), 3u);
    std::vector<cats::CatParts*> parts;
    for (size_t i = 0; i < 3; ++i) {
        cats::CatParts* p = e->cutscene_cat_parts[i].get();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, "cat" + std::to_string(i + 1));
        EXPECT_EQ(p->entity, cutscene->movie_renderer->entity) << "on the movie's entity";
        EXPECT_EQ(p->cat, &e->run.cutscene_cat_copies[i]) << "drawn from the copy";
        EXPECT_DOUBLE_EQ(p->size_scale, e->run.cutscene_cat_copies[i].GetSizeScaleModifiers());
        p->sing_block_timer = 0;
        parts.push_back(p);
    }
    const int32_t bare_neck = parts[0]->visuals.entry(cats::kPartNeckItem).frame;
    int32_t collar = 0;
    {
        auto work = engine.use_streams();
        collar = subject->GetNeckItemFrame() + 1;
    }
    ASSERT_NE(bare_neck, collar) << "the collar shows in the look";

    // The movie's frames: voices at 30 (cat 1) and 150 (cat 2), the live cats and the item at 100.
    swf::MovieClip* film = cutscene->movie();
    struct Heard {
        int32_t frame[3] = {-1, -1, -1};
    } heard;
    int32_t looked_live_at = -1, item_at = -1, live_neck = -1;
    ASSERT_TRUE(step_until([&] {
        if (!playing()) return true;
        const int32_t frame = film->current_frame;
        // A mouth to speak with, as a drawn cat has (drawing anew forgets it here).
        for (cats::CatParts* p : parts) {
            p->visuals.entry(cats::kPartMouth).placed = true;
            p->visuals.entry(cats::kPartMouth).frame = 0;
        }
        for (size_t i = 0; i < 3; ++i)
            if (heard.frame[i] < 0 && parts[i]->sing_block_timer > 0) heard.frame[i] = frame;
        if (looked_live_at < 0 && parts[0]->cat == subject) {
            looked_live_at = frame;
            live_neck = parts[0]->visuals.entry(cats::kPartNeckItem).frame;
        }
        if (looked_live_at < 0) { EXPECT_EQ(parts[0]->visuals.entry(cats::kPartNeckItem).frame, bare_neck) << "at " << frame; }
        swf::MovieClip* item = movie(film->findChild("newitem"));
        if (item_at < 0 && item != nullptr && shown(item) && item->first_child() != nullptr) item_at = frame;
        return false;
    }, 400)) << "the cutscene ends";
    EXPECT_NEAR(heard.frame[0], 30, 1) << "cat 1 purrs";
    EXPECT_NEAR(heard.frame[1], 150, 1) << "cat 2 cheers";
    EXPECT_EQ(heard.frame[2], -1) << "cat 3 is never asked";
    EXPECT_NEAR(looked_live_at, 100, 1) << "the live cats when the movie asks";
    EXPECT_EQ(live_neck, collar) << "drawn anew, with the collar";
    EXPECT_NEAR(item_at, 101, 1) << "the collar's icon beside the cat";

    // Over: the result again, on the event's layer of the music. The demo's clip stopped itself at
    // its result and stays there (played on, it would start the event over).
    ASSERT_TRUE(step_until([&] { return !e->owning_scene()->inactive; }, 120));
    EXPECT_EQ(engine.GetLiveScene("Event"), e->owning_scene()) << "the event stays open";
    swf::MovieClip* clip = e->clip_renderer->get_movieclip();
    const int32_t result_frame = clip->current_frame;
    step_until([] { return false; }, 30);
    EXPECT_EQ(clip->current_frame, result_frame);
    EXPECT_FALSE(clip->playing());
    EXPECT_FALSE(e->headline.empty());
    EXPECT_EQ(music->layer, 2);
    EXPECT_TRUE(view.transitions.empty()) << "no way out was taken";
}

// The sounds the demo's own sets hold (audio/*.ruk), by name.
std::set<std::string> demo_sound_names() {
    std::set<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(std::string(QUILL_SOURCE_DIR) + "/demo/audio")) {
        if (file.path().extension() != ".ruk") continue;
        std::ifstream in(file.path());
        const RukObject set = RukObject::load_from_text(std::string(std::istreambuf_iterator<char>(in), {}));
        for (const RukObject& group : set.child("SoundEffectGroups").children) names.insert(group.name);
    }
    return names;
}

// A price is paid before the outcome runs: a hoard of 120 is cut to the run's wallet of 99 by
// the payment of 5, and the outcome's loss of 2 counts from there.
TEST_F(WorldEventScreenTest, APriceIsPaidBeforeTheOutcomeAndItsLossCountsFromWhatIsLeft) {
    use_events("Toll { intro { title T prompt P cat_choice random } main { prompt M options { "
               "pay { label Pay stat coins stat_min 5 stat_max 5 success { gain_coins -2 } fail { } } } } }");
    ASSERT_NE(campaign->inventory, nullptr);
    campaign->inventory->coins = 120;
    events::WorldEvent* e = open("Toll");
    ASSERT_NE(e, nullptr);
    play_to_choice(*e);
    if (HasFatalFailure()) return;
    press(*e, "choice0");
    ASSERT_TRUE(step_until([&] { return !e->headline.empty(); }));
    EXPECT_EQ(campaign->inventory->coins, 97);
}

// The demo's painter: a gilded portrait by the fountain, turned to the rain by a good pose (torn
// off, and paid) or to a sad grave by a bad one, which makes the cat cry.
TEST_F(WorldEventScreenTest, TheDemosPainterTurnsThePortraitByThePosesResult) {
    use_events("");
    ASSERT_NE(campaign->inventory, nullptr);
    for (const bool posed : {true, false}) {
        SCOPED_TRACE(posed ? "a good pose" : "a bad pose");
        const int32_t coins_before = campaign->inventory->coins;
        sounds.clear();
        events::WorldEvent* e = open("RainPortrait");
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->run.event_name, "RainPortrait");
        play_to_choice(*e);
        if (HasFatalFailure()) return;
        EXPECT_EQ(child(*e, "subject")->current_frame, 1) << "gilded";
        EXPECT_EQ(e->subject_frame()->current_frame, 1) << "the fountain";
        e->run.forced_result = posed ? events::kResultSuccess : events::kResultFail;
        press(*e, "choice0");
        ASSERT_TRUE(step_until([&] { return !e->headline.empty(); }));
        EXPECT_EQ(e->subject_frame()->current_frame, posed ? 2 : 3);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Event_PaperTear"), 1);
        EXPECT_TRUE(demo_sound_names().contains("Event_PaperTear")) << "the tear is heard in the demo";
        // The outcome's pay stays in the purse once the result is shown.
        EXPECT_EQ(campaign->inventory->coins, coins_before + (posed ? 2 : 0));
        EXPECT_EQ(step_until([&] { return shown(e->clip_renderer->find_child("tears")); }, 60), !posed);
        engine.DestroyScene("Event");
        engine.update();
    }
}

// A way on to a quest's place shows, beside its button, the quest items the party carries for that
// place (the Rat King's sealed letter here); a way without a hint, or home, shows none.
TEST_F(WorldEventScreenTest, AChoiceLeadingOnShowsTheQuestItemsCarriedForItsPlace) {
    use_events("Fork { intro { title T prompt P cat_choice random } main { prompt M options { "
               "plain { label Plain success { } fail { } } "
               "tunnel { label Tunnel hint_chapter_exit ratking success { } fail { } } "
               "roof { label Roof hint_chapter_exit rooftop success { } fail { } } "
               "home { label Home hint_chapter_exit home success { } fail { } } } } }");
    cats::CatData* cat = campaign->cat_database->GetCat(campaign->party.front());
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "the letter carried" : "nothing carried");
        if (carried) {
            auto work = engine.use_streams();
            cat->EquipItem(items::Equipment("SealedLetter"), true);
        }
        ASSERT_EQ(cat->equipment[items::Equipment::kTrinket].name, carried ? "SealedLetter" : "");
        events::WorldEvent* e = open("Fork");
        ASSERT_NE(e, nullptr);
        play_to_choice(*e);
        if (HasFatalFailure()) return;
        auto hint = [&](const char* button) -> swf::MovieClip* {
            Button* b = e->menu->get_button(button, false);
            auto* art = b != nullptr ? movie(b->live_clip()) : nullptr;
            return art != nullptr ? movie(art->findChild("questdestination")) : nullptr;
        };
        for (const char* button : {"choice0", "choice1", "choice2", "choice3"}) ASSERT_NE(hint(button), nullptr) << "the demo's " << button;
        EXPECT_FALSE(shown(hint("choice0"))) << "no hint";
        EXPECT_EQ(shown(hint("choice1")), carried) << "the letter is for the Rat King";
        EXPECT_FALSE(shown(hint("choice2"))) << "nothing carried for the roofs";
        EXPECT_FALSE(shown(hint("choice3"))) << "home is no quest's place";
        if (carried) {
            EXPECT_TRUE(shown(hint("choice1")->findChild("i0"))) << "one item, one place";
            EXPECT_FALSE(shown(hint("choice1")->findChild("i1")));
        }
        engine.DestroyScene("Event");
        engine.update();
        if (carried) cat->UnequipItem(cat->equipment[items::Equipment::kTrinket], items::Inventory::kNowhere, true);
    }
}

// Home after a way on to a quest's place asks first: no leaves the choice open, yes goes home early
// (the event's way home and the map's) and takes it (the demo's storm drain). Home as the first way is taken at once. A
// choice taken is one a reload would undo: the quit warning hears of it.
TEST_F(WorldEventScreenTest, HomeAfterAWayOnAsksFirstAndYesGoesHomeEarly) {
    use_events("HomeFirst { intro { title T prompt P cat_choice random } main { prompt M options { "
               "home { label Home hint_chapter_exit home success { } fail { } } "
               "tunnel { label Tunnel hint_chapter_exit ratking success { } fail { } } } } }");
    // The map the party came from, standing still under the event.
    Scene* map_scene = engine.CreateScene("Map");
    map_scene->inactive = true;
    auto* map_screen = map_scene->AddComponent<map::MapScreen>(map_scene->create_entity());
    ASSERT_NE(map_screen, nullptr);
    {
        map::MapInputs inputs;
        content::ContentErrors errors;
        inputs.art = [&errors](const std::string& symbol) { return map::load_map_art_layout(symbol, errors); };
        Random rules{0, 0, 0, 0}, visual{0, 0, 0, 0};
        random_seed(rules, 1);
        random_seed(visual, 2);
        std::string refusal;
        map_screen->chapter = map::ChapterMap::load("alley.ruk", inputs, rules, visual, errors, refusal);
        ASSERT_NE(map_screen->chapter, nullptr) << refusal;
    }
    auto to_choice = [&](const std::string& name) {
        events::WorldEvent* e = open(name);
        EXPECT_NE(e, nullptr);
        if (e == nullptr) return e;
        swf::MovieClip* clip = e->clip_renderer->get_movieclip();
        EXPECT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
        press(*e, "ok");
        EXPECT_TRUE(step_until([&] { return e->choices_shown; }));
        return e;
    };

    // The demo's storm drain: down after the rats, home through the fence, or on.
    events::WorldEvent* e = to_choice("StormDrain");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->run.options.size(), 3u);
    click(*e, "choice1");
    ASSERT_NE(question(), nullptr) << "home asks";
    EXPECT_EQ(e->run.chosen_option, -1) << "not before the answer";
    answer("no");
    if (HasFatalFailure()) return;
    EXPECT_EQ(e->run.chosen_option, -1);
    EXPECT_TRUE(e->choices_shown) << "the choice stays open";
    EXPECT_FALSE(e->run.returning_home_early);
    EXPECT_FALSE(map_screen->chapter->return_early);
    EXPECT_FALSE(campaign->acted_since_save);

    click(*e, "choice1");
    answer("yes");
    if (HasFatalFailure()) return;
    EXPECT_EQ(e->run.chosen_option, 1) << "home is taken";
    EXPECT_TRUE(e->run.returning_home_early);
    EXPECT_TRUE(map_screen->chapter->return_early);
    EXPECT_TRUE(campaign->acted_since_save) << "the quit warning hears of it";
    EXPECT_FALSE(e->choices_shown);
    engine.DestroyScene("Event");
    engine.update();

    campaign->acted_since_save = false;
    map_screen->chapter->return_early = false;
    e = to_choice("HomeFirst");
    ASSERT_NE(e, nullptr);
    click(*e, "choice0");
    EXPECT_EQ(engine.GetLiveScene("YesNoPrompt"), nullptr) << "no way on before it: no question";
    EXPECT_EQ(e->run.chosen_option, 0);
    EXPECT_FALSE(e->run.returning_home_early);
    EXPECT_FALSE(map_screen->chapter->return_early);
    EXPECT_TRUE(campaign->acted_since_save);
}

// The way home from an event: the event's picture stays under the way home's transition and goes
// only once the transition has covered the screen.
TEST_F(WorldEventScreenTest, TheWayHomeTakesTheEventDownOnlyOnceItsTransitionCoversTheScreen) {
    use_events("GoHome { intro { title T prompt P cat_choice random } main { prompt M options { "
               "home { label Home success { begin_chapter home } fail { begin_chapter home } } } } }");
    events::WorldEvent* e = open("GoHome");
    ASSERT_NE(e, nullptr);
    play_to_result(*e);
    if (HasFatalFailure()) return;
    ASSERT_EQ(e->run.context.end_buttons.size(), 1u) << "home waits for its button";
    Scene* scene = engine.GetScene("Event");
    ASSERT_NE(scene, nullptr);
    view.hold_cues = true;
    press(*e, "skip");
    ASSERT_TRUE(static_cast<bool>(view.held_cue)) << "the way home's transition began";
    EXPECT_EQ(view.transitions.back(), "AdventureReturnCutscene");
    EXPECT_FALSE(scene->destroy_requested) << "the event's picture goes under the transition, not at the press";
    engine.update();
    ASSERT_EQ(engine.GetScene("Event"), scene) << "still there while the transition covers the screen";
    std::function<void()> cue = std::move(view.held_cue);
    view.hold_cues = false;
    cue();
    engine.update();
    EXPECT_EQ(engine.GetLiveScene("Event"), nullptr) << "gone once the screen is covered";
}

// An event that moves the party on after the chapter's boss, home or into the next chapter,
// books the chapter it leaves as completed.
TEST_F(WorldEventScreenTest, AnEventThatMovesThePartyOnBooksTheChapterItLeaves) {
    for (const char* next : {"alley.ruk", "home"}) {
        SCOPED_TRACE(next);
        use_events(std::string("MoveOn { intro { title T prompt P cat_choice random } main { prompt M options { "
                               "onward { label Onward success { begin_chapter ") +
                   next + " } fail { begin_chapter " + next + " } } } } }");
        GlobalProgressionData& p = *campaign->progression;
        p.progression_unlocks = RukObject::load_from_text("left { complete_chapter walk queue_cutscene_day left_scene }");
        p.queued_day_cutscenes.clear();
        campaign->chapter_id = "walk";
        campaign->troll_engine->chapter_node_visits[size_t(kNodeBoss)] = 1;
        events::WorldEvent* e = open("MoveOn");
        ASSERT_NE(e, nullptr);
        play_to_result(*e);
        if (HasFatalFailure()) return;
        ASSERT_EQ(e->run.context.end_buttons.size(), 1u);
        {
            // The way on reads the chapter maps of the game's content.
            auto work = engine.use_streams();
            press(*e, "skip");
        }
        engine.update();
        EXPECT_EQ(p.queued_day_cutscenes, std::vector<std::string>{"left_scene"});
        // The next case plays on a campaign of its own.
        campaign->destroy_entity();
        for (const char* name : {"Event", "Map", "House"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        view = EventScreenView();
    }
}

// Every step's buttons are linked for the pad as they are made (the title's "ok" its first focus,
// the choices one under another, the end button at the result), and the choice shows the
// subject's health and stats.
TEST_F(WorldEventScreenTest, EachStepLinksItsButtonsForThePadAndTheChoiceShowsTheSubjectsStats) {
    use_events("Steps { intro { title T prompt P cat_choice random } main { prompt M options { "
               "brawn { label Brawn stat str success { } fail { } } "
               "grace { label Grace stat dex success { } fail { } } "
               "shrug { label Shrug stat none success { } fail { } } } } }\n"
               "Chosen { intro { title T prompt P cat_choice choose } main { prompt M options { look { label L success { } fail { } } } } }");
    cats::CatData* cat = campaign->cat_database->GetCat(campaign->party.front());
    cat->base_stats.str = 9;
    cat->base_stats.lck = 2;
    // Shapes that know their size: the links are found by probing where the buttons are.
    for (const char* art : {"swfs/events.swf", "swfs/ui.swf", "swfs/menus.swf", "swfs/cats.swf", "swfs/inventory.swf", "swfs/prompts.swf"})
        art_shell::undrawn_demo_swf(art);
    swf::install_drawing_display_hooks();
    events::WorldEvent* e = open("Steps");
    ASSERT_NE(e, nullptr);
    auto* buttons = static_cast<ButtonManager*>(e->owning_scene()->first_of_type(ButtonManager::kTypeId));
    ASSERT_NE(buttons, nullptr);
    swf::MovieClip* clip = e->clip_renderer->get_movieclip();
    ASSERT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
    EXPECT_EQ(buttons->default_button(), e->menu->get_button("ok", false)) << "the title's first focus";
    press(*e, "ok");
    ASSERT_TRUE(step_until([&] { return e->choices_shown; }));
    Button* choice[3] = {e->menu->get_button("choice0", false), e->menu->get_button("choice1", false), e->menu->get_button("choice2", false)};
    for (Button* b : choice) ASSERT_NE(b, nullptr);
    EXPECT_EQ(choice[0]->neighbor(kNavDown), choice[1]);
    EXPECT_EQ(choice[1]->neighbor(kNavDown), choice[2]);
    EXPECT_EQ(choice[2]->neighbor(kNavUp), choice[1]);
    EXPECT_EQ(choice[1]->neighbor(kNavUp), choice[0]);
    auto text = [&](const char* name) {
        auto* box = dynamic_cast<swf::TextBoxLayout*>(e->clip_renderer->find_child(name));
        return box != nullptr ? wide_to_utf8(box->text) : std::string("(no box)");
    };
    const cats::CatStats stats = cat->GetStats();
    EXPECT_EQ(text("strength"), std::to_string(stats.str));
    EXPECT_EQ(text("luck"), std::to_string(stats.lck));
    EXPECT_EQ(text("hp"), std::to_string(std::min(cat->GetMaxHealth(), cat->carried_state.health)) + "/" + std::to_string(cat->GetMaxHealth()));
    press(*e, "choice0");
    ASSERT_TRUE(step_until([&] { return !e->headline.empty(); }));
    Button* end = e->menu->get_button("skip", false);
    ASSERT_NE(end, nullptr);
    EXPECT_NE(buttons->default_button(), nullptr) << "the result's buttons have a first focus";
    engine.DestroyScene("Event");
    engine.update();

    // The player's pick of the cat: the carousel's arrows and "ok" in a row.
    campaign->party.push_back(campaign->cat_database->CreateCat(3)->id);
    e = open("Chosen");
    ASSERT_NE(e, nullptr);
    clip = e->clip_renderer->get_movieclip();
    ASSERT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
    press(*e, "ok");
    ASSERT_TRUE(step_until([&] { return e->cat_selector != nullptr && clip->current_frame == 1 && !clip->playing(); }));
    Button* take = e->menu->get_button("ok", false);
    ASSERT_NE(take, nullptr);
    EXPECT_NE(take->neighbor(kNavLeft), nullptr) << "the carousel's arrow beside the cat's ok";
}

// The player's pick of the cat stands the party on a carousel across the area "cats": the shown
// cat in front on its near edge at one and a half times its size, unlit; the other of two cats a
// third of the way round the ring, further back, smaller and darker. Once the cat is taken the
// carousel leaves with its figures, and the taken cat stands alone.
TEST_F(WorldEventScreenTest, TheCatChoiceCarouselStandsAcrossItsAreaAndLeavesWithItsFigures) {
    use_events("Chosen { intro { title T prompt P cat_choice choose } main { prompt M options { look { label L success { } fail { } } } } }");
    campaign->party.push_back(campaign->cat_database->CreateCat(3)->id);
    // Shapes that know their size: the area's bounds are the drawn rectangle's.
    for (const char* art : {"swfs/events.swf", "swfs/ui.swf", "swfs/menus.swf", "swfs/cats.swf", "swfs/inventory.swf", "swfs/prompts.swf"})
        art_shell::undrawn_demo_swf(art);
    swf::install_drawing_display_hooks();
    events::WorldEvent* e = open("Chosen");
    ASSERT_NE(e, nullptr);
    swf::MovieClip* clip = e->clip_renderer->get_movieclip();
    ASSERT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
    press(*e, "ok");
    ASSERT_TRUE(step_until([&] { return e->cat_selector != nullptr && clip->current_frame == 1 && !clip->playing(); }));
    menus::CatSelector* selector = e->cat_selector;
    ASSERT_EQ(selector->cats.size(), 2u);
    // The ring eases toward its place; a second is more than enough.
    step_until([] { return false; }, 60);
    const std::array<double, 4> area = selector->panel->child_world_bounds("cats");
    const double cx = (area[0] + area[1]) / 2.0, half = (area[1] - area[0]) / 2.0;
    ASSERT_GT(half, 0.0);
    const size_t front = static_cast<size_t>(menus::CatSelector::wrap(selector->index, 2));
    struct Expected {
        double x_from_middle, y_from_near, scale, multiplier, depth;
    };
    // The other cat stands 120 degrees round: cos -0.5 puts it a quarter of the way from the far
    // edge, 0.75 times its size, 72.5 % darkened.
    const double side = std::sqrt(3.0) / 2.0 * half, depth_span = area[3] - area[2];
    const Expected shown{0.0, 0.0, 1.5, 1.0, -1.0}, other{side, 0.75 * depth_span, 0.75, 0.275, 0.5};
    for (size_t k = 0; k < 2; ++k) {
        const Expected& want = k == front ? shown : other;
        Transform* t = selector->cats[k];
        const double size = selector->figures[k]->cat->GetSizeScale(false);
        EXPECT_NEAR(std::abs(t->position.x - cx), want.x_from_middle, 1e-3) << k;
        EXPECT_NEAR(area[3] - t->position.y, want.y_from_near, 1e-3) << k;
        EXPECT_NEAR(t->scale.x, want.scale * size, 1e-6) << k;
        EXPECT_NEAR(t->depth, want.depth, 1e-6) << k;
        const swf::DisplayObject* body = selector->bodies[k]->display;
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->color_transform.mult[0], want.multiplier, 1e-4) << k;
        EXPECT_NEAR(body->color_transform.mult[2], want.multiplier, 1e-4) << k;
    }

    std::vector<PooledHandle<Transform>> figures;
    for (Transform* t : selector->cats) figures.emplace_back(t);
    press(*e, "ok");
    ASSERT_TRUE(step_until([&] { return e->choices_shown; }));
    EXPECT_EQ(e->cat_selector, nullptr);
    for (const PooledHandle<Transform>& figure : figures) EXPECT_EQ(figure.get(), nullptr) << "a figure of the carousel stayed";
}

// The event's ground is the place's: the clip's own script asks for the frame of the tileset the
// party is in, "alley" for a tileset that names none.
TEST_F(WorldEventScreenTest, TheGroundShowsThePlaceThePartyIsIn) {
    use_events("Look { intro { title T prompt P cat_choice random } main { prompt M options { look { label L success { } fail { } } } } }");
    content::set_current_tileset(engine.context, "alley");
    events::WorldEvent* e = open("Look");
    ASSERT_NE(e, nullptr);
    swf::MovieClip* clip = e->clip_renderer->get_movieclip();
    ASSERT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
    swf::MovieClip* ground = child(*e, "ground");
    ASSERT_NE(ground, nullptr) << "the demo's event clip has its ground";
    EXPECT_EQ(ground->currentLabel(), "alley");
    EXPECT_FALSE(ground->playing());
}

// The event's scene draws its layered art on layer 10 front to back, its packets from the last to
// the first, and orders what stands on layer 25 by its depth, the deepest first.
TEST_F(WorldEventScreenTest, TheEventDrawsItsLayeredArtLastToFirstAndItsFiguresByDepth) {
    use_events("");
    events::WorldEvent* e = open("Nothing");
    ASSERT_NE(e, nullptr);
    Scene* scene = e->owning_scene();
    auto* core = static_cast<RenderCore*>(scene->first_of_type(RenderCore::kTypeId));
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(core->layers.size(), 48u);
    auto* camera = static_cast<Camera*>(scene->first_of_type(Camera::kTypeId));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->pixels_per_unit, 1.0);
    EXPECT_EQ(camera->y_sign, 1);
    ASSERT_NE(camera->transform, nullptr);
    EXPECT_EQ(camera->transform->position.x, 640.0);
    EXPECT_EQ(camera->transform->position.y, 360.0);
    EXPECT_EQ(camera->transform->position.z, 0.0);

    auto* shallow = scene->AddComponent<Transform>(scene->create_entity());
    auto* deep = scene->AddComponent<Transform>(scene->create_entity());
    ASSERT_NE(shallow, nullptr);
    ASSERT_NE(deep, nullptr);
    shallow->depth = shallow->previous_depth = 1.0;
    deep->depth = deep->previous_depth = 9.0;
    struct Case {
        int32_t layer;
        std::vector<int32_t> drawn;
    } cases[] = {{10, {2, 1}}, {25, {2, 1}}, {11, {1, 2}}};
    for (const Case& c : cases) {
        RenderLayer* layer = core->get_layer(c.layer);
        std::vector<int32_t> drawn;
        layer->material = nullptr;
        layer->draw_packet = [&](const RenderPacket& p) { drawn.push_back(p.tag); };
        core->prerender();
        core->submit_packet(core, shallow, c.layer, 1);
        core->submit_packet(core, deep, c.layer, 2);
        layer->draw(nullptr);
        EXPECT_EQ(drawn, c.drawn) << "layer " << c.layer;
    }
}

// The scene explains the subject's ability and passive cards while the event runs, and keeps the
// one a scene already has.
TEST_F(WorldEventScreenTest, TheEventsSceneExplainsHoveredAbilitiesOnce) {
    use_events("Look { intro { title T prompt P cat_choice random } main { prompt M options { look { label L success { } fail { } } } } }");
    events::WorldEvent* e = open("Look");
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->owning_scene()->first_of_type(battleui::AbilityTooltip::kTypeId), nullptr);
    engine.DestroyScene("Event");
    engine.update();
    engine.shared_scene->AddComponent<battleui::AbilityTooltip>(engine.shared_scene->create_entity());
    e = open("Look");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->owning_scene()->first_of_type(battleui::AbilityTooltip::kTypeId), nullptr) << "the live one serves";
}

// The demo's clip has the subject speak up when its result shows.
TEST_F(WorldEventScreenTest, TheSubjectSpeaksUpWhenItsResultShows) {
    use_events("Look { intro { title T prompt P cat_choice random } main { prompt M options { look { label L success { } fail { } } } } }");
    events::WorldEvent* e = open("Look");
    ASSERT_NE(e, nullptr);
    auto* parts = e->GetComponent<cats::CatParts>();
    ASSERT_NE(parts, nullptr);
    play_to_choice(*e);
    if (HasFatalFailure()) return;
    // A mouth to speak with, as a drawn cat has.
    parts->visuals.entry(cats::kPartMouth).placed = true;
    parts->visuals.entry(cats::kPartMouth).frame = 0;
    EXPECT_LE(parts->sing_block_timer, 0.0) << "silent while choosing";
    press(*e, "choice0");
    ASSERT_TRUE(step_until([&] { return !e->headline.empty(); })) << "no result shown";
    EXPECT_GT(parts->sing_block_timer, 0.0) << "the result frame's voice";
}

// An event clip may have the subject sing along to the music; without a cat there is none to sing.
TEST_F(WorldEventScreenTest, AnEventsClipTurnsTheSubjectsSingingOn) {
    use_events("Song { intro { title T prompt P cat_choice random event_clip WorldEventSong } main { prompt M options { look { label L success { } fail { } } } } } "
               "Hush { intro { title T prompt P cat_choice none event_clip WorldEventSong } main { prompt M options { look { label L success { } fail { } } } } }");
    events::WorldEvent* e = open("Song");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->run.context.subject, nullptr);
    ASSERT_NE(e->clip_renderer, nullptr);
    auto* parts = e->GetComponent<cats::CatParts>();
    ASSERT_NE(parts, nullptr);
    ASSERT_NE(parts->singing, nullptr);
    EXPECT_FALSE(parts->singing->singing_enabled);
    swf::MovieClip* clip = e->clip_renderer->get_movieclip();
    ASSERT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
    EXPECT_TRUE(parts->singing->singing_enabled);

    engine.DestroyScene("Event");
    engine.update();
    e = open("Hush");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetComponent<cats::CatParts>(), nullptr);
    clip = e->clip_renderer->get_movieclip();
    ASSERT_TRUE(step_until([&] { return clip->current_frame == 0 && !clip->playing(); }));
}

// The subject's basic attack on the choice screen explains itself once the player selects it.
TEST_F(WorldEventScreenTest, TheSubjectsAttackOnTheChoiceExplainsItselfWhenSelected) {
    use_events("Look { intro { title T prompt P cat_choice random } main { prompt M options { look { label L success { } fail { } } } } }");
    auto* tip = engine.shared_scene->AddComponent<battleui::ToolTip>(engine.shared_scene->create_entity());
    ASSERT_NE(tip, nullptr);
    events::WorldEvent* e = open("Look");
    ASSERT_NE(e, nullptr);
    play_to_choice(*e);
    if (HasFatalFailure()) return;
    Button* attack = e->menu->get_button("attack", false);
    ASSERT_NE(attack, nullptr) << "the demo's choice shows the subject's attack";
    ASSERT_FALSE(attack->description.empty());
    auto* manager = static_cast<ButtonManager*>(e->owning_scene()->first_of_type(ButtonManager::kTypeId));
    ASSERT_NE(manager, nullptr);
    manager->set_selected(attack);
    engine.update();
    EXPECT_EQ(tip->main.request.texts["itemname"], attack->label);
    EXPECT_EQ(tip->main.request.texts["desc"], attack->description);
}


// The symbols a clip shows at its current frame, one level down.
std::set<uint16_t> symbols_shown(swf::DisplayObject* clip) {
    std::set<uint16_t> shown;
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(clip);
    if (container == nullptr) return shown;
    container->iterateChildren(
        [&](swf::DisplayObject* child) {
            shown.insert(child->character_id);
            return swf::IterateChildrenNext::SkipChildren;
        },
        false);
    return shown;
}

// Each choice shows the picture of what it tries, the cat's paw for a choice that tries no stat,
// over its disc: no two kinds of choice look alike and none is the bare disc.
TEST_F(WorldEventScreenTest, EachChoiceShowsThePictureOfWhatItTriesOverItsDisc) {
    use_events("Kinds { intro { title T prompt P cat_choice random } main { prompt M options { "
               "brawn { label Brawn stat str success { } fail { } } "
               "grace { label Grace stat dex success { } fail { } } "
               "shrug { label Shrug stat none success { } fail { } } "
               "pay { label Pay stat coins stat_min 1 stat_max 1 success { } fail { } } } } }");
    events::WorldEvent* e = open("Kinds");
    ASSERT_NE(e, nullptr);
    play_to_choice(*e);
    if (HasFatalFailure()) return;
    const int32_t frames[] = {0, 1, 7, 8};
    std::set<std::set<uint16_t>> pictures;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("choice" + std::to_string(i));
        auto* stat = movie(e->clip_renderer->get_child_by_path("choice" + std::to_string(i) + ".stat"));
        ASSERT_NE(stat, nullptr) << "the choice button has no stat icon";
        EXPECT_EQ(stat->current_frame, frames[i]);
        const std::set<uint16_t> shown = symbols_shown(stat);
        EXPECT_GE(shown.size(), 2u) << "only the disc";
        pictures.insert(shown);
    }
    EXPECT_EQ(pictures.size(), 4u) << "two kinds of choice show the same picture";
}

// The subject's attack beside its stats is a card of the attack: its kind, its name and its damage
// on a tile of its own, which looks like none of the event's buttons that lead on.
TEST_F(WorldEventScreenTest, TheSubjectsAttackIsACardWithItsNameAndDamageNotAButtonThatLeadsOn) {
    use_events("Look { intro { title T prompt P cat_choice random } main { prompt M options { look { label L success { } fail { } } } } }");
    // Text boxes that lay out their texts, as the running game's do.
    swf::install_drawing_display_hooks();
    events::WorldEvent* e = open("Look");
    ASSERT_NE(e, nullptr);
    play_to_choice(*e);
    if (HasFatalFailure()) return;
    Button* attack = e->menu->get_button("attack", false);
    ASSERT_NE(attack, nullptr);
    swf::DisplayObject* card = attack->live_clip();
    ASSERT_NE(card, nullptr);
    auto text_of = [&](const char* name) {
        auto* box = dynamic_cast<swf::TextBoxLayout*>(dynamic_cast<swf::DisplayObjectContainer*>(card)->findChild(name));
        return box != nullptr ? wide_to_utf8(box->text) : std::string("(no box)");
    };
    ASSERT_FALSE(attack->label.empty());
    EXPECT_EQ(text_of("label"), wide_to_utf8(attack->label)) << "the card shows its attack's name";
    const std::string damage = text_of("damage");
    ASSERT_FALSE(damage.empty());
    EXPECT_TRUE(damage != "(no box)" && std::isdigit(static_cast<unsigned char>(damage.front()))) << damage;
    swf::MovieClip* kind = movie(dynamic_cast<swf::DisplayObjectContainer*>(card)->findChild("type"));
    ASSERT_NE(kind, nullptr) << "the card shows no kind of attack";
    const std::string label = kind->currentLabel();
    EXPECT_TRUE(label == "melee" || label == "ranged" || label == "magic") << "a basic attack shows the kind " << label;
    // Not drawn like the end button: the two share no picture but the text.
    std::unique_ptr<swf::DisplayObject> end(shell.instantiate("EventEndButton"));
    ASSERT_NE(end, nullptr);
    std::set<uint16_t> shared;
    const std::set<uint16_t> on_card = symbols_shown(card), on_end = symbols_shown(end.get());
    std::set_intersection(on_card.begin(), on_card.end(), on_end.begin(), on_end.end(), std::inserter(shared, shared.end()));
    EXPECT_TRUE(shared.empty()) << shared.size() << " pictures of the end button on the attack card";
}

// The names of the poses an outcome of the demo's events asks for by name, nested ones included.
void named_poses(const RukObject& outcome, std::set<std::string>& into) {
    for (const RukObject& entry : outcome.children) {
        if (entry.name == "play_animation" || entry.name == "play_result_animation")
            into.insert(entry.children.empty() ? entry.get_string_or("") : entry.item(0).get_string_or(""));
        named_poses(entry, into);
    }
}

// Every pose the event can ask of its cat is drawn in the demo's art, on both event clips: the
// wheel's, the reactions to a result and to chance, the outcomes' own, the pose of each stat a
// choice tries when its option names none, and each pose the demo's events name. The animator
// passes over a pose its clip lacks without a word, so a pose asked for later without its art
// fails here and nowhere else. Each of these poses is heard as it starts ("Event_CatAni_" and the
// pose), and the audio core passes over a name its sets lack just as silently: the demo's sets
// answer every one.
TEST_F(WorldEventScreenTest, EveryPoseTheEventAsksOfItsCatIsInTheDemosArt) {
    use_events("Plain { intro { title T prompt P cat_choice random } main { prompt M options { look { label L success { } fail { } } } } }\n"
               "Spinner { intro { title T prompt P cat_choice random event_clip WorldEventWheel } main { prompt M options { "
               "look { label L success { } fail { } } } } }");
    std::set<std::string> asked = {
        // The result's reaction, and a roll of chance's.
        "resultGood", "resultBad", "resultVeryGood", "resultVeryBad",
        // Outcomes: a blow under 10 and one of 10 or more, coins, a thing and a weapon found, cursed
        // ones, an ill, a change of body.
        "get_hit", "get_hit_big", "get_coin", "get_item", "get_weapon", "get_cursed_item", "get_cursed_weapon", "get_disorder",
        "get_mutation",
        // The twirl as the wheel is spun.
        "spin"};
    const RukObject no_main = RukObject::load_from_text("options { }");
    std::vector<std::string> stats(std::begin(events::kOptionStats), std::end(events::kOptionStats));
    for (const char* other : {"coins", "quest", "none"}) stats.emplace_back(other);
    for (const std::string& stat : stats) {
        const events::EventOption o = events::read_option(RukObject::load_from_text("stat " + stat), no_main);
        asked.insert({o.animation, o.animation_fail});
    }
    size_t demo_events = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::string(QUILL_SOURCE_DIR) + "/demo/data/events")) {
        std::ifstream in(file.path());
        const RukObject events_of_file = RukObject::load_from_text(std::string(std::istreambuf_iterator<char>(in), {}));
        for (const RukObject& event : events_of_file.children) {
            ++demo_events;
            named_poses(event.child("main").child("setup"), asked);
            for (const RukObject& option : event.child("main").child("options").children) {
                const events::EventOption o = events::read_option(option, event.child("main"));
                asked.insert({o.animation, o.animation_fail});
                named_poses(option, asked);
            }
        }
    }
    ASSERT_GT(demo_events, 10u) << "the demo's events were read";
    EXPECT_TRUE(asked.contains("choice_cha"));
    const std::set<std::string> sounds_of_sets = demo_sound_names();
    ASSERT_TRUE(sounds_of_sets.contains("Event_ChoiceButton_Click")) << "the demo's sound sets were read";
    for (const std::string& pose : asked)
        if (!pose.empty()) { EXPECT_TRUE(sounds_of_sets.contains("Event_CatAni_" + pose)) << "no sound for the pose " << pose; }
    for (const char* name : {"Plain", "Spinner"}) {
        SCOPED_TRACE(name);
        events::WorldEvent* e = open(name);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(step_until([&] { return e->animator != nullptr; }, 30));
        ASSERT_NE(e->animator->state_table, nullptr);
        std::set<std::string> poses = asked;
        for (const auto& [state, pose] : e->animator->state_table->state_animations) poses.insert(pose);
        for (const auto& [states, pose] : e->animator->state_table->transitions) poses.insert(pose);
        EXPECT_TRUE(poses.contains("critwin") && poses.contains("finishspin")) << "the wheel's poses are asked";
        swf::MovieClip* cat = child(*e, "cat");
        ASSERT_NE(cat, nullptr);
        for (const std::string& pose : poses) EXPECT_TRUE(cat->hasLabel(pose)) << "the event's cat has no pose " << pose;
        engine.DestroyScene("Event");
        engine.update();
    }
}

// Rolled without the wheel, the cat acts out what its choice tries, or the option's own pose for
// its success or its failure, and the result shows only once the pose is over; a pose the art
// lacks leads on to the result at once.
TEST_F(WorldEventScreenTest, WithoutTheWheelTheCatActsOutItsChoiceBeforeTheResultShows) {
    struct Case {
        const char* option;
        const char* pose;
    };
    const Case cases[] = {
        {"stat cha success { }", "choice_cha"},
        {"stat coins stat_min 0 success { } fail { }", "choice_coins"},
        {"stat none success { }", "choice_none"},
        {"stat str animation choice_dex animation_fail choice_lck success { }", "choice_dex"},
        {"stat str animation choice_dex animation_fail choice_lck fail { }", "choice_lck"},
        {"stat str animation no_such_pose success { }", ""},
    };
    std::string events;
    for (const Case& c : cases)
        events += "Try" + std::to_string(&c - cases) + " { intro { title T prompt P cat_choice random } main { prompt M options { look { label L " +
                  c.option + " } } } }\n";
    use_events(events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        events::WorldEvent* e = open("Try" + std::to_string(&c - cases));
        ASSERT_NE(e, nullptr);
        play_to_choice(*e);
        if (HasFatalFailure()) return;
        swf::MovieClip* cat = child(*e, "cat");
        ASSERT_NE(cat, nullptr);
        sounds.clear();
        press(*e, "choice0");
        int posed = -1;
        int frame = 0;
        ASSERT_TRUE(step_until([&] {
            if (posed < 0 && *c.pose && cat->currentLabel() == c.pose) posed = frame;
            ++frame;
            return !e->headline.empty();
        })) << "no result shown";
        if (*c.pose) {
            ASSERT_GE(posed, 0) << "the cat never took " << c.pose;
            EXPECT_GE(frame - posed, 20) << "the result waited for the pose to end";
            EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string("Event_CatAni_") + c.pose), 1);
        } else {
            EXPECT_LE(frame, 20) << "a pose the art lacks holds nothing up";
        }
        engine.DestroyScene("Event");
        engine.update();
    }
}

// Every step's buttons lie on the event's panel (260 to 1020 across), right of the subject's
// picture (which ends at 560): a choice or the result's buttons reaching past the panel's edge read
// as cut off.
TEST_F(WorldEventScreenTest, EveryStepsButtonsStandOnThePanel) {
    for (const char* art : {"swfs/events.swf", "swfs/ui.swf", "swfs/menus.swf", "swfs/cats.swf", "swfs/inventory.swf", "swfs/prompts.swf"})
        art_shell::undrawn_demo_swf(art);
    swf::install_drawing_display_hooks();
    for (const char* clip_name : {"WorldEvent", "WorldEventWheel", "WorldEventSong"}) {
        swf::DisplayObject* object = shell.instantiate(clip_name);
        ASSERT_NE(object, nullptr) << clip_name;
        struct Release {
            swf::DisplayObject* o;
            ~Release() { swf::DisplayObject::release(o); }
        } release{object};
        auto* clip = dynamic_cast<swf::MovieClip*>(object);
        ASSERT_NE(clip, nullptr) << clip_name;
        int32_t seen = 0;
        for (int32_t frame = 0; frame < clip->frameCount(); ++frame) {
            clip->gotoFrame(frame);
            clip->setPlaying(false);
            for (const char* name : {"choice0", "choice1", "choice2", "choice3", "ok", "skip"}) {
                swf::DisplayObject* button = clip->getChildByName(name);
                if (button == nullptr || !button->drawn()) continue;
                // The button's board is its hit area; the quest bubble beside a choice stands
                // out of the panel on purpose.
                auto* parts = dynamic_cast<swf::DisplayObjectContainer*>(button);
                swf::DisplayObject* hit = parts != nullptr ? parts->getChildByName("bounds") : nullptr;
                ASSERT_NE(hit, nullptr) << clip_name << " " << name;
                ++seen;
                const swf::Rect local = hit->getBounds();
                const swf::Rect b{local.xmin + button->matrix.tx, local.xmax + button->matrix.tx, 0, 0};
                EXPECT_GT(b.xmax - b.xmin, 100.0f) << clip_name << " frame " << frame << " " << name;
                EXPECT_GE(b.xmin, 560.0f) << clip_name << " frame " << frame << " " << name;
                EXPECT_LE(b.xmax, 1020.0f) << clip_name << " frame " << frame << " " << name;
            }
        }
        EXPECT_GE(seen, 2) << clip_name;
    }
}

}  // namespace
