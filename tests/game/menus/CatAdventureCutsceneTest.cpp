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
        ASSERT_NE(party->figures[i], nullptr) << "cat" << i;
        EXPECT_EQ(party->figures[i]->cat, run.campaign->cat_database->GetCat(run.campaign->party[i])) << "cat" << i;
    }
    EXPECT_DOUBLE_EQ(party->figures[0]->size_scale, 0.7 * kitten->GetSizeScaleModifiers()) << "the kitten stands full-grown";
    EXPECT_DOUBLE_EQ(party->figures[1]->size_scale, grown->GetSizeScaleModifiers());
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
