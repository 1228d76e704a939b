// The party on the director's transitions: setting out and coming home show the run's cats in the
// card's places with the party's name, its line and the leading cat's quote, and go with the
// transition; the other kinds show no party.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "brennicswf/renderer/TextLayout.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseState.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/CatAdventureCutscene.h"
#include "game/view/menus/Menus.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "tests/game/menus/RunOnTheLayer.h"
#include "util/core/Random.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::director;

namespace brennic::menus {
namespace {

using test_layer::RunOnTheLayer;


TEST(CatAdventureCutscene, SettingOutShowsThePartyItsNameAndItsLineUntilTheTransitionEnds) {
    RunOnTheLayer run;
    // A kitten beside a grown cat.
    cats::CatData* kitten = run.campaign->cat_database->GetCat(run.campaign->party[0]);
    cats::CatData* grown = run.campaign->cat_database->GetCat(run.campaign->party[1]);
    kitten->birth_day = run.campaign->current_day;
    grown->birth_day = run.campaign->current_day - 50;
    ASSERT_TRUE(kitten->IsKitten());
    ASSERT_FALSE(grown->IsKitten());
    int cues = 0;
    run.campaign->PlayTransition("embark", [&cues] { ++cues; }, 0.0);
    Transition* t = run.running();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "AdventureEmbarkCutscene");
    auto* party = t->entity->GetComponent<CatAdventureCutscene>();
    ASSERT_NE(party, nullptr) << "the transition shows no party";
    EXPECT_EQ(party->config.quotes_key, "embark_quotes");
    ASSERT_EQ(party->figures.size(), 2u);
    for (size_t i = 0; i < party->figures.size(); ++i) {
        ASSERT_NE(figure_parts(party->figures, i), nullptr) << "cat" << i;
        EXPECT_EQ(figure_parts(party->figures, i)->cat, run.campaign->cat_database->GetCat(run.campaign->party[i])) << "cat" << i;
    }
    // Each place shows its cat at the cat's own size.
    auto place_scale = [&](const char* place) {
        Renderer* r = t->entity->GetComponent<Renderer>();
        auto* spot = dynamic_cast<swf::DisplayObjectContainer*>(r->find_child(place));
        return spot != nullptr && spot->children.size() == 1 ? double(spot->first_child()->matrix.a) : -1.0;
    };
    EXPECT_FLOAT_EQ(place_scale("cat0"), float(0.7 * kitten->GetSizeScaleModifiers())) << "the kitten stands full-grown";
    EXPECT_FLOAT_EQ(place_scale("cat1"), float(grown->GetSizeScaleModifiers()));
    EXPECT_EQ(run.text(*t, "teamname"), wide_to_utf8(run.campaign->GetTeamName(true)));
    EXPECT_NE(run.text(*t, "teamname"), "");
    EXPECT_EQ(run.text(*t, "embarktext"), "set out!");
    EXPECT_NE(run.text(*t, "catquote"), "");
    EXPECT_NE(run.text(*t, "catquote"), "...") << "no quote of the leading cat's class";
    // The card covers the screen, the scene changes under it once, and the party goes with it.
    FixedStepper stepper(run.engine);
    for (int i = 0; i < 400 && run.running() != nullptr; ++i) stepper.step(1);
    EXPECT_EQ(cues, 1);
    EXPECT_EQ(run.running(), nullptr);
}

TEST(CatAdventureCutscene, EachKindShowsItsPartyOrNone) {
    struct Case {
        const char* kind;
        const char* clip;
        bool party;
        const char* face;
    };
    const Case cases[] = {
        {"return", "AdventureReturnCutscene", true, "happy"},
        {"return_early", "AdventureReturnEarlyCutscene", true, "sad"},
        {"defeat", "CombatMessage_Defeat", true, ""},
        {"quickswipe", "QuickSwipeTransition", false, ""},
        {"Embark", "CircleTransition", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RunOnTheLayer run;
        run.campaign->PlayTransition(c.kind, [] {}, 0.0);
        Transition* t = run.running();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, c.clip);
        auto* party = t->entity->GetComponent<CatAdventureCutscene>();
        EXPECT_EQ(party != nullptr, c.party);
        if (party != nullptr) { EXPECT_EQ(party->config.face, c.face); }
        // The card's frames play their sounds.
        const auto* sounds = t->entity->GetComponent<SingleAnimationAudioEvents>();
        EXPECT_EQ(sounds != nullptr, c.party);
        if (sounds != nullptr) { EXPECT_EQ(sounds->name, c.clip); }
    }
}

// The label a figure's clip shows, and the frame of its inner clip.
std::string figure_label(const CutsceneFigureList& figures, size_t i) {
    Animator* a = figure_animator(figures, i);
    swf::MovieClip* clip = a != nullptr ? a->get_target() : nullptr;
    return clip != nullptr ? clip->currentLabel() : "no figure";
}
int32_t figure_frame(const CutsceneFigureList& figures, size_t i) {
    Animator* a = figure_animator(figures, i);
    swf::MovieClip* ani = a != nullptr ? a->get_ani_clip() : nullptr;
    return ani != nullptr ? ani->current_frame : -1;
}

// Each card's cats are figures of their own, standing in the card's pose and facing, shown
// through the card's places and moving as the game runs, each from a frame of its own.
TEST(CatAdventureCutscene, EachCardsCatsStandInItsPoseFacingOutAndMoveOutOfStep) {
    struct Case {
        const char* kind;
        const char* label;
        bool places;
    };
    const Case cases[] = {
        {"embark", "idleF", true},
        {"return", "walkF", true},
        {"return_early", "walkF", true},
        {"defeat", "idleF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RunOnTheLayer run;
        // The same frames on every run.
        run.engine.seed_random(5);
        run.campaign->PlayTransition(c.kind, [] {}, 0.0);
        Transition* t = run.running();
        ASSERT_NE(t, nullptr);
        auto* party = t->entity->GetComponent<CatAdventureCutscene>();
        ASSERT_NE(party, nullptr);
        ASSERT_EQ(party->figures.size(), 2u);
        std::vector<int32_t> first(2);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            Renderer* figure = figure_at(party->figures, i);
            ASSERT_NE(figure, nullptr);
            EXPECT_NE(figure->entity, t->entity) << "a figure is an entity of its own";
            EXPECT_FALSE(figure->visible) << "a figure is seen only through its place";
            ASSERT_NE(figure_animator(party->figures, i), nullptr);
            EXPECT_EQ(figure_animator(party->figures, i)->default_state, "F");
            EXPECT_EQ(figure_label(party->figures, i), c.label);
            first[i] = figure_frame(party->figures, i);
            const std::string place = "cat" + std::to_string(i);
            EXPECT_EQ(run.shown_in(*t, place.c_str()), c.places ? figure->display : nullptr);
        }
        EXPECT_NE(first[0], first[1]) << "the cats start in step";
        FixedStepper stepper(run.engine);
        stepper.step(5);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(figure_label(party->figures, i), c.label);
            swf::MovieClip* ani = figure_animator(party->figures, i)->get_ani_clip();
            ASSERT_NE(ani, nullptr);
            EXPECT_EQ(ani->current_frame, (first[i] + 5) % ani->frameCount()) << "the figure stands still";
        }
    }
}

// The leading cat turns to the onlooker when the embark card's timeline cues it, and the return
// card's leading cat speaks in its voice; the others stand on. The figures go with the card.
TEST(CatAdventureCutscene, TheCardsCueHasTheLeadingCatTurnOrSpeakAndTheFiguresGoWithTheCard) {
    struct Case {
        const char* kind;
        const char* turn;
        bool speaks;
        const char* stand;
    };
    const Case cases[] = {
        {"embark", "StartTurnF", false, "idleF"},
        {"return", nullptr, true, "walkF"},
        {"return_early", nullptr, true, "walkF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RunOnTheLayer run;
        // A cat speaks through its mouth, which stands on the art's face anchors, as the game
        // places them before any cat is made.
        cats::install_cat_head_placements(&run.shell);
        struct Uninstall {
            ~Uninstall() { cats::set_cat_head_placement_source({}); }
        } uninstall;
        for (int64_t id : run.campaign->party) cats::load_cat_head_placements(run.campaign->cat_database->GetCat(id)->visuals);
        run.campaign->PlayTransition(c.kind, [] {}, 0.0);
        Transition* t = run.running();
        ASSERT_NE(t, nullptr);
        auto* party = t->entity->GetComponent<CatAdventureCutscene>();
        ASSERT_NE(party, nullptr);
        ASSERT_EQ(party->figures.size(), 2u);
        const CutsceneFigureList figures = party->figures;
        auto* card = dynamic_cast<swf::MovieClip*>(t->entity->GetComponent<Renderer>()->display);
        ASSERT_NE(card, nullptr);
        for (size_t i = 0; i < 2; ++i) figure_parts(figures, i)->sing_block_timer = 0;
        // The card's timeline cues the leading cat at its frame 20.
        FixedStepper stepper(run.engine);
        bool turned = false, others_turned = false, spoke = false, others_spoke = false;
        for (int i = 0; i < 40; ++i) {
            stepper.step(1);
            turned = turned || (c.turn != nullptr && figure_label(figures, 0) == c.turn);
            others_turned = others_turned || figure_label(figures, 1) != c.stand;
            spoke = spoke || figure_parts(figures, 0)->sing_block_timer > 0;
            others_spoke = others_spoke || figure_parts(figures, 1)->sing_block_timer > 0;
            if (card->current_frame < 20) {
                EXPECT_EQ(figure_label(figures, 0), c.stand) << "before the cue, at the card's frame " << card->current_frame;
            }
        }
        EXPECT_EQ(turned, c.turn != nullptr);
        EXPECT_EQ(spoke, c.speaks);
        EXPECT_FALSE(others_turned);
        EXPECT_FALSE(others_spoke);
        EXPECT_EQ(figure_label(figures, 0), c.stand) << "the turn is played once";
        for (int i = 0; i < 400 && run.running() != nullptr; ++i) stepper.step(1);
        ASSERT_EQ(run.running(), nullptr);
        for (size_t i = 0; i < 2; ++i) EXPECT_FALSE(figures[i].valid()) << "figure " << i << " outlived its card";
    }
}

// The defeat card says who lost and whether anyone waits at home: a lone cat that set out is
// named itself whatever the party's name, a party by its name in the singular or the plural, and
// a house without cats (or without a record of one) has no one waiting.
TEST(CatAdventureCutscene, TheDefeatCardNamesWhoLostAndWhetherAnyoneWaitsAtHome) {
    enum class House { NoRecord, Empty, TwoCats };
    struct Case {
        const char* what;
        size_t set_out;
        bool singular_name;
        House house;
        // "{Teamname}" and "{Catname}" stand for the party's name and the first cat's.
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"a party, cats at home", 2, false, House::TwoCats, "{Teamname} were beaten.", "They limp home to the others."},
        {"a party, an empty house", 2, false, House::Empty, "{Teamname} were beaten.", "No one waits at home."},
        {"a singular name, no house yet", 2, true, House::NoRecord, "{Teamname} was beaten.", "No one waits at home."},
        {"a singular name, cats at home", 2, true, House::TwoCats, "{Teamname} was beaten.", "It limps home to the others."},
        {"one cat under a singular name", 1, true, House::TwoCats, "{Catname} was beaten.", "The others wait at home."},
        {"one cat, an empty house", 1, false, House::Empty, "{Catname} was beaten.", "No one waits at home."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOnTheLayer run;
        QuilDirector& d = *run.campaign;
        d.starting_party.assign(d.party.begin(), d.party.begin() + static_cast<std::ptrdiff_t>(c.set_out));
        d.team_name = TeamName{c.singular_name ? u"The Lone Paw" : u"The Alley Cats", c.singular_name};
        if (c.house != House::NoRecord) {
            house::HouseState home;
            if (c.house == House::TwoCats) home.cats = {house::HouseCatPlacement{.cat_id = 7}, house::HouseCatPlacement{.cat_id = 8}};
            ASSERT_TRUE(house::save_house_state(d.save, home, false));
        }
        d.PlayTransition("defeat", [] {}, 0.0);
        Transition* t = run.running();
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->name, "CombatMessage_Defeat");
        std::string first = c.first;
        const std::string lead = wide_to_utf8(d.cat_database->GetCat(d.starting_party.front())->GetDisplayName(false));
        const std::string team = c.singular_name ? "The Lone Paw" : "The Alley Cats";
        if (first.starts_with("{Teamname}")) first.replace(0, 10, team);
        if (first.starts_with("{Catname}")) first.replace(0, 9, lead);
        EXPECT_EQ(run.text(*t, "defeatstinger1"), first);
        EXPECT_EQ(run.text(*t, "defeatstinger2"), c.second);
    }
}

}  // namespace
}  // namespace brennic::menus
