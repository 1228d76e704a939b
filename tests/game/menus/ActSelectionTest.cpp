// The act selection's difficulty selectors and acts: a choice is shown and kept between 0 and
// what the act has unlocked, an act with nothing unlocked shows no selector, the arrows step the
// choice and hide at its ends, and the third act comes with its map's flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/view/app/QuilControls.h"
#include "game/view/menus/ActSelection.h"
#include "game/view/menus/CatAdventureCutscene.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "game/view/menus/Menus.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::director;

namespace brennic::menus {
namespace {

// Opens the act selection on a director of its own, without the running program. The constructor
// sets up the demo's files, hooks and campaign, writes the wanted progress, then opens the place
// and runs one update, so a test starts from a screen that has already applied its rules. Both
// arrays are indexed by act from 0, and chosen may lie outside what is unlocked. Global caches and
// hooks are touched, so two of these must not be alive at once.
struct Screen {
    Screen(std::array<int32_t, 3> unlocked, std::array<int32_t, 3> chosen, bool lab = false, const char* carried = nullptr,
           bool everything_unlocked = false, int party_size = 0) {
        // The resource manager and file cache are global, so whatever an earlier test loaded is
        // dropped before this one names its folders.
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        engine.context.shell = &shell;
        install_widget_services();
        // The hook is global and captures this object, so the destructor has to clear it.
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        set_saves_user_folder(engine.context, saves.folder());
        set_director_view(engine.context, &view);
        campaign = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(),
                                                                   std::string("steamcampaign01.sav"));
        // Written and committed before the place is opened, because the flag decides which clip
        // the screen is made from.
        if (lab) {
            campaign->save.database.BeginSave();
            campaign->save.CacheIntProperty("mapflag_LabUnlocked", 1);
            campaign->save.Commit();
        }
        // Content is loaded only for tests that need cats; the others run without it.
        if (carried != nullptr || party_size > 0) {
            // The items' definitions say which are quest items and where they go.
            content::ContentErrors errors;
            engine.context.use_content(content::load_game_content(errors));
            // Kept in a variable to the end of the block, so that it lasts while the cats below
            // are created and equipped.
            auto work = engine.use_streams();
            if (carried != nullptr) {
                cats::CatData* cat = campaign->cat_database->CreateCat(3);
                campaign->party.push_back(cat->id);
                cat->EquipItem(items::Equipment(carried), true);
            }
            for (int i = 0; i < party_size; ++i) campaign->party.push_back(campaign->cat_database->CreateCat(i)->id);
        }
        // These go in before OpenPlace, so the screen meets them as it opens. A choice of 5 with 3
        // unlocked is stored here as it is and has become 3 by the end of the constructor.
        campaign->save.unlock_everything = everything_unlocked;
        campaign->progression->unlocked_difficulty = unlocked;
        campaign->progression->act_difficulty = chosen;
        Component* made = campaign->OpenPlace(Place::ActSelection);
        // Stays null if nothing was made or if another kind of component came back, which is why
        // each test asserts on it before using the helpers.
        screen = made != nullptr && made->has_type(ActSelectionScreen::kTypeId) ? static_cast<ActSelectionScreen*>(made) : nullptr;
        engine.update();
    }
    // The order matters: everything in the engine is destroyed while the view and the hook still
    // exist, and only then are they taken away. The view is declared after the engine and so is
    // destroyed before it, which is why the context must let go of it here.
    ~Screen() {
        engine.destroy_all();
        set_director_view(engine.context, nullptr);
        widget_hooks().instantiate_symbol = nullptr;
        ResourceManager::clear();
        reset_file_cache();
    }
    // Null when any step on the way to the child is missing or the child is not a movie clip.
    swf::MovieClip* clip(const std::string& name) {
        Renderer* r = screen && screen->panel ? screen->panel->live_renderer() : nullptr;
        swf::MovieClip* root = r ? r->get_movieclip() : nullptr;
        return root ? dynamic_cast<swf::MovieClip*>(root->getChildByName(name)) : nullptr;
    }
    // Needs a screen with a panel. A name the panel does not have gives null, which the third
    // act's test relies on.
    Button* button(const std::string& name) { return screen->panel->get_button(name, false); }
    // Presses a button and runs one update, so the caller can read the result straight away. A
    // missing button fails the test, but the assertion returns only from this helper and the
    // calling test carries on.
    void click(const std::string& name) {
        Button* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        // Puts the last click further back than the cooldown, so several clicks on one button in a
        // row all count.
        b->since_click = b->cooldown + 1.0;
        b->click(true);
        engine.update();
    }

    // Declared before the engine, so it is destroyed after it and outlives the clips made through
    // it.
    art_shell::SymbolShell shell{[] {
        return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/ui.swf"), &art_shell::drawn_demo_swf("swfs/menus.swf"),
                                      &art_shell::drawn_demo_swf("swfs/cats.swf")};
    }};
    test::TempUserFolder saves;
    Director engine;
    GameDirectorView view;
    QuilDirector* campaign = nullptr;
    ActSelectionScreen* screen = nullptr;
};

// Varies the first act alone, with a fresh screen for each case. With 3 unlocked, a choice of 5
// becomes 3 and loses its raise arrow, and -2 becomes 0 and loses its lower arrow. With nothing
// unlocked, 4 becomes 0 and both arrows and the selector go.
TEST(ActSelectionScreen, EachActShowsItsChoiceKeptWithinWhatItHasUnlocked) {
    struct Case {
        const char* what;
        int32_t unlocked, chosen;
        int32_t shown;
        bool lower, raise, selector;
    };
    const Case cases[] = {
        {"a choice within the unlocked", 3, 2, 2, true, true, true},
        {"a choice above the unlocked", 3, 5, 3, true, false, true},
        {"the lowest choice", 3, 0, 0, false, true, true},
        {"a negative choice", 3, -2, 0, false, true, true},
        {"nothing unlocked", 0, 4, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s({c.unlocked, 0, 0}, {c.chosen, 0, 0});
        ASSERT_NE(s.screen, nullptr);
        ASSERT_NE(s.clip("a1"), nullptr);
        EXPECT_EQ(s.clip("a1")->current_frame, c.shown);
        // The corrected choice must also be written back to the campaign, as the run would
        // otherwise start from a number the player was not shown.
        EXPECT_EQ(s.campaign->progression->act_difficulty[0], c.shown) << "the choice kept";
        // Compared with disabled only, since an arrow that can be used may be in any of several
        // other states.
        EXPECT_EQ(s.button("a1_left")->state != kButtonDisabled, c.lower);
        EXPECT_EQ(s.button("a1_right")->state != kButtonDisabled, c.raise);
        EXPECT_EQ((s.clip("a1")->display_flags & swf::kVisible) != 0, c.selector);
    }
}

TEST(ActSelectionScreen, TheArrowsStepTheChoiceAndHideAtItsEnds) {
    Screen s({3, 0, 0}, {2, 0, 0});
    ASSERT_NE(s.screen, nullptr);
    // One step from 2 reaches the 3 that is unlocked, so the raise arrow has to switch off right
    // after this click.
    s.click("a1_right");
    EXPECT_EQ(s.campaign->progression->act_difficulty[0], 3);
    EXPECT_EQ(s.clip("a1")->current_frame, 3);
    EXPECT_EQ(s.button("a1_right")->state, kButtonDisabled) << "the raise stays at the act's most";
    // Three steps down from 3 pass 2 and 1 and end exactly at 0, where the lower arrow switches
    // off and the raise arrow is back.
    s.click("a1_left");
    s.click("a1_left");
    s.click("a1_left");
    EXPECT_EQ(s.campaign->progression->act_difficulty[0], 0);
    EXPECT_EQ(s.button("a1_left")->state, kButtonDisabled);
    EXPECT_NE(s.button("a1_right")->state, kButtonDisabled);
}

// Either condition is enough by itself, and each is tried without the other.
TEST(ActSelectionScreen, TheThirdActComesWithItsMapsFlagOrWithEverythingUnlocked) {
    struct Case {
        const char* what;
        bool lab, everything, third;
    };
    for (const Case& c : {Case{"lab closed", false, false, false}, Case{"lab open", true, false, true},
                          Case{"everything unlocked", false, true, true}}) {
        SCOPED_TRACE(c.what);
        Screen s({0, 0, 0}, {0, 0, 0}, c.lab, nullptr, c.everything);
        ASSERT_NE(s.screen, nullptr);
        // The third act comes by using a different clip, so the clip's name and the presence of
        // the button must agree.
        EXPECT_EQ(s.screen->panel->live_renderer()->clip_name, c.third ? "ActSelection3" : "ActSelection2");
        EXPECT_EQ(s.button("act3") != nullptr, c.third);
        // The selectors of every act are there in either clip.
        for (const char* child : {"a1", "a2", "a3"}) EXPECT_NE(s.clip(child), nullptr) << child;
    }
}

// The blocker under an act's selector only keeps the act in view: pointed at or pressed, it makes
// no sound, where the act's own button sounds as buttons do.
TEST(ActSelectionScreen, TheDifficultyBlockerMakesNoSoundPointedAtOrPressed) {
    // The first act needs something unlocked here, since its blocker is disabled along with a
    // hidden selector and would then be silent for the wrong reason.
    Screen s({3, 0, 0}, {1, 0, 0});
    ASSERT_NE(s.screen, nullptr);
    std::vector<std::string> sounds;
    // Records event names in the order they are played, in place of playing them.
    widget_hooks().play_sound_event = [&sounds](Component*, const std::string& event) { sounds.push_back(event); };
    struct Case {
        const char* button;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a1blocker", {}},
        {"act1", {"GenericButton_Hover", "GenericButton_Press"}},
    };
    // Buttons sound from their drawing's preparation; the first has no earlier state to sound from.
    Scene* scene = s.screen->owning_scene();
    ASSERT_NE(scene, nullptr);
    scene->run_phase(kPrerender);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Button* b = s.button(c.button);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->state, kButtonDisabled) << "the act's selector is shown";
        // Drops what the previous button left, so each case hears only its own sounds.
        sounds.clear();
        // Pointed at, then pressed, as the button manager marks it between drawings.
        for (const int32_t state : {kButtonOver, kButtonDown}) {
            b->state = state;
            scene->run_phase(kPrerender);
        }
        // The release is drawn before the comparison, so it must be silent as well, and the button
        // is left as it was found.
        b->state = kButtonUp;
        scene->run_phase(kPrerender);
        EXPECT_EQ(sounds, c.heard);
    }
    // The fixture's destructor clears only instantiate_symbol. The sound hook refers to this
    // test's local vector, so it has to be replaced before the vector goes.
    install_widget_services();
}

// The shoulders step the difficulty of the act the player points at, and of no other act.
TEST(ActSelectionScreen, TheShouldersStepTheDifficultyOfTheFocusedActOnly) {
    // The first two acts stand at 1 of 3, so both of their arrows can be used and only the focus
    // decides which ones get the shoulders.
    Screen s({3, 3, 0}, {1, 1, 0});
    ASSERT_NE(s.screen, nullptr);
    auto* controls = s.campaign->FindOrCreateSharedComponent<app::QuilControls>();
    ASSERT_NE(controls, nullptr);
    ButtonManager* manager = s.button("act2")->live_manager();
    ASSERT_NE(manager, nullptr);
    // Selecting the button stands for pointing at it. The update that follows is what lets the
    // screen hand out the hotkeys.
    manager->set_selected(s.button("act2"));
    s.engine.update();
    // A hotkey is a pointer to a control, so the addresses are compared: it must be the field of
    // the shared controls themselves.
    EXPECT_EQ(s.button("a2_left")->hotkey, &controls->nbackward);
    EXPECT_EQ(s.button("a2_right")->hotkey, &controls->nforward);
    for (const char* other : {"a1_left", "a1_right", "a3_left", "a3_right"})
        EXPECT_EQ(s.button(other)->hotkey, nullptr) << other << " answers a shoulder while another act is pointed at";
    manager->set_selected(s.button("act1"));
    s.engine.update();
    EXPECT_EQ(s.button("a1_right")->hotkey, &controls->nforward);
    // Moving the focus has to take the hotkey from the act left behind, or one press would step
    // two acts.
    EXPECT_EQ(s.button("a2_right")->hotkey, nullptr);
}

// The party stands in front of the acts, seen from behind, each cat a figure of its own moving
// in its place; the screen leaves the pointer alone.
TEST(ActSelectionScreen, ThePartyStandsInFrontSeenFromBehind) {
    Screen s({0, 0, 0}, {0, 0, 0}, false, nullptr, false, 2);
    ASSERT_NE(s.screen, nullptr);
    ASSERT_NE(s.screen->panel, nullptr);
    Entity* panel = s.screen->panel->entity;
    // The cutscene sits on the panel's own entity, beside the screen, which is why the mouse hider
    // is looked for there too.
    auto* party = panel->GetComponent<CatAdventureCutscene>();
    ASSERT_NE(party, nullptr);
    EXPECT_EQ(panel->GetComponent<CutsceneMouseHider>(), nullptr) << "the pointer is hidden over the acts";
    ASSERT_EQ(party->figures.size(), 2u);
    std::vector<int32_t> frames;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Animator* animator = figure_animator(party->figures, i);
        ASSERT_NE(animator, nullptr);
        // Both the state the figure falls back to and the label it plays now are checked, so it is
        // seen from behind from the start and stays so.
        EXPECT_EQ(animator->default_state, "B");
        ASSERT_NE(animator->get_target(), nullptr);
        EXPECT_EQ(animator->get_target()->currentLabel(), "idleB");
        auto* place = dynamic_cast<swf::DisplayObjectContainer*>(s.clip("cat" + std::to_string(i)));
        ASSERT_NE(place, nullptr);
        ASSERT_EQ(place->children.size(), 1u);
        auto* reference = dynamic_cast<swf::ReferenceRenderer*>(place->first_child());
        ASSERT_NE(reference, nullptr);
        // The place in the clip holds a reference to the figure's display, and the figure itself
        // stays with the cutscene. Comparing the targets shows that each cat has its own figure in
        // its own place.
        EXPECT_EQ(reference->liveTarget(), figure_at(party->figures, i)->display);
        frames.push_back(animator->get_ani_clip()->current_frame);
    }
    // The clip has a place for a third cat even with a party of two, and it must be left empty.
    EXPECT_EQ(s.clip("cat2")->children.size(), 0u) << "no cat stands there";
    FixedStepper(s.engine).step(3);
    for (size_t i = 0; i < 2; ++i) {
        swf::MovieClip* ani = figure_animator(party->figures, i)->get_ani_clip();
        // Frames count from 0 and wrap at the clip's end: in a clip of 10 frames, a cat that was
        // on frame 8 stands on frame 1 after three steps.
        EXPECT_EQ(ani->current_frame, (frames[i] + 3) % ani->frameCount()) << "cat " << i << " stands still";
    }
}

// The first act's picture shows the quest items the party carries for its boss, the Rat King (the
// demo's sealed letter); an item for no boss of the screen, or none, leaves the bubble hidden.
TEST(ActSelectionScreen, TheFirstActShowsTheQuestItemsCarriedForItsBoss) {
    struct Case {
        const char* carried;
        bool lab;
        bool shown;
    };
    // The letter is tried in both clips, since the bubble belongs to the picture and each clip
    // must have it. The stick covers a carried item that leads nowhere here, and the last case has
    // no cat at all.
    for (const Case& c : {Case{"SealedLetter", false, true}, Case{"SealedLetter", true, true}, Case{"Stick", false, false}, Case{nullptr, false, false}}) {
        SCOPED_TRACE(std::string(c.carried != nullptr ? c.carried : "nothing") + (c.lab ? ", three acts" : ", two acts"));
        Screen s({0, 0, 0}, {0, 0, 0}, c.lab, c.carried);
        ASSERT_NE(s.screen, nullptr);
        swf::MovieClip* hint = s.clip("questdestination_ratking");
        ASSERT_NE(hint, nullptr) << "the demo's act pictures have the Rat King's bubble";
        // The bubble is part of the clip in every case, so hidden means its visible flag is off,
        // not that it is missing.
        EXPECT_EQ((hint->display_flags & swf::kVisible) != 0, c.shown);
        if (!c.shown) continue;
        // A place that does not exist counts as not shown, so the check on the second place holds
        // for a bubble with a single one.
        auto slot_shown = [&](const char* name) {
            swf::DisplayObject* slot = hint->findChild(name);
            return slot != nullptr && (slot->display_flags & swf::kVisible) != 0;
        };
        EXPECT_TRUE(slot_shown("i0"));
        EXPECT_FALSE(slot_shown("i1")) << "one item, one place";
    }
}

}  // namespace
}  // namespace brennic::menus
