// The game fighting its own battles in the running program: the component of the shared scene
// that plays the demo's levels one battle after another with the AI on the player's side, writes
// its CSV files and replay file to the user folder, and sets a recorded battle up again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/DeveloperChecks.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/view/battlescene/AutoPlay.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/battlescene/TacticsTest.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlescene;

namespace brennic {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A headless director on the demo's content with the played battle's team, no battle running,
// and a user folder of its own.
class LevelAutoPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo_battle::use_demo_folder();
        content::ContentErrors errors;
        content = content::load_game_content(errors);
        EXPECT_TRUE(errors.messages().empty()) << errors.messages().front();
        install_auto_play_rules();
        folder = fs::temp_directory_path() / ("level_auto_play_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        file_cache().user_folder = folder.string() + "/";
        d.context.headless = true;
        d.context.use_content(content);
        d.seed_random(11);
        ASSERT_NE(start_played_battle(d, "levels/alley/easy/alley.lvl", "data/team.ruk", true, true), nullptr);
        d.DestroyScene("Battle");
        stepper.step(1);
        LevelAutoPlay::fast_play = [this](bool on) { switches.push_back(on); };
    }
    void TearDown() override {
        LevelAutoPlay::fast_play = nullptr;
        swf::interpolate_movieclips = true;
        d.destroy_all();
        set_battle_services(d, nullptr);
        fs::remove_all(folder);
        ResourceManager::clear();
        reset_file_cache();
    }
    LevelAutoPlay* start(const std::string& level, int32_t runs) {
        auto streams = d.use_streams();
        return d.shared_scene->AddComponent<LevelAutoPlay>(d.shared_scene->create_entity(), level, runs);
    }
    // The party falls and the battle is lost.
    static void lose(Level& lvl) {
        for (auto& handle : lvl.player_team)
            if (characters::Character* c = handle.get()) c->Die(false, nullptr, false);
        lvl.defeat = true;
    }
    // Steps until the play has ended; false when it is still running after `limit` steps.
    bool run_to_the_end(int64_t limit) {
        for (int64_t i = 0; i < limit; ++i) {
            if (LevelAutoPlay::running(d) == nullptr) return true;
            stepper.step(1);
        }
        return LevelAutoPlay::running(d) == nullptr;
    }
    std::shared_ptr<ContentDatabase> content;
    fs::path folder;
    Director d;
    FixedStepper stepper{d};
    std::vector<bool> switches;
};

TEST_F(LevelAutoPlayTest, ABenchmarkOfOneLevelFilePlaysItTwiceOverWithARowPerDecidedBattleAndThenLetsOneMorePlay) {
    LevelAutoPlay* play = start("levels/alley/easy/alley.lvl", 2);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(switches, std::vector<bool>{true});
    EXPECT_FALSE(swf::interpolate_movieclips);
    ASSERT_TRUE(run_to_the_end(4 * 60 * 60 * 10));
    // The play's end switched the speed back; the battle after the last level plays on alone.
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    Scene* battle = d.GetLiveScene("Battle");
    ASSERT_NE(battle, nullptr);
    EXPECT_NE(battle->first_of_type(TacticsTest::kTypeId), nullptr);

    const std::vector<std::string> rows = lines_of(folder / "rundata.csv");
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0], "LEVEL,HEALTH LOST,DIED,POPPED,WON,LOST,ROUNDS");
    // Four battles, two per pass over the list; a battle given up past round 25 has no row.
    EXPECT_LE(rows.size(), 5u);
    int won_or_lost = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rfind("levels/alley/easy/alley.lvl,", 0), 0u) << rows[i];
        int health = -1, died = -1, popped = -1, won = -1, lost = -1, rounds = -1;
        char comma = 0;
        std::istringstream in(rows[i].substr(std::string("levels/alley/easy/alley.lvl,").size()));
        in >> health >> comma >> died >> comma >> popped >> comma >> won >> comma >> lost >> comma >> rounds;
        ASSERT_TRUE(bool(in)) << rows[i];
        EXPECT_EQ(won + lost, 1) << rows[i];
        won_or_lost += won + lost;
        EXPECT_GE(health, 0);
        EXPECT_LE(popped, 4);
        EXPECT_LE(died, 4);
        EXPECT_GE(rounds, 1);
        EXPECT_LE(rounds, LevelAutoPlay::kRoundLimit);
        // A lost battle is one where every cat fell.
        if (lost == 1) {
            EXPECT_EQ(died, 4) << rows[i];
        }
    }
    EXPECT_EQ(won_or_lost, int(rows.size()) - 1);
    const std::vector<std::string> aggregate = lines_of(folder / "rundata_aggregate.csv");
    ASSERT_EQ(aggregate.size(), 3u);
    EXPECT_EQ(aggregate[0], "LEVEL,RUN COUNT,AVG HEALTH LOST,AVG DIED,AVG POPPED,TOTAL WON,TOTAL LOST,AVG ROUNDS");
    EXPECT_EQ(aggregate[1].rfind("levels/alley/easy/alley.lvl,", 0), 0u);
    EXPECT_EQ(aggregate[2].rfind("levels/alley/easy/alley.lvl,", 0), 0u);

    // The replay of the battle set up last: level, run count, fuzz flag, the two team settings
    // and the eight state words of the two generators.
    const std::vector<std::string> replay = lines_of(folder / "replays" / "replay_info.txt");
    ASSERT_EQ(replay.size(), 13u);
    EXPECT_EQ(replay[0], "levels/alley/easy/alley.lvl");
    EXPECT_EQ(replay[1], "2");
    EXPECT_EQ(replay[2], "0");
    EXPECT_EQ(replay[3], "0");
    EXPECT_EQ(replay[4], "4");
    // Four battles and the one left over were counted for their abilities; no file at that count.
    EXPECT_FALSE(fs::exists(folder / "abilitydata.csv"));
}

TEST_F(LevelAutoPlayTest, ARunCountOfZeroSkipsTheFirstLevelOfTheFolderAndPlaysEveryOtherOnce) {
    ASSERT_NE(start("levels", 0), nullptr);
    ASSERT_TRUE(run_to_the_end(4 * 60 * 60 * 10));
    const std::vector<std::string> aggregate = lines_of(folder / "rundata_aggregate.csv");
    const std::vector<std::string> levels = list_resource_files("levels", ".lvl", true);
    ASSERT_EQ(aggregate.size(), levels.size() + 1);
    // The first level's row counts no battle; its averages are no numbers.
    EXPECT_EQ(aggregate[1], levels[0] + ",0,nan,nan,nan,0,0,nan");
    for (size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(aggregate[i + 1].rfind(levels[i] + ",", 0), 0u) << aggregate[i + 1];
}

TEST_F(LevelAutoPlayTest, AReplayTestSetsTheRecordedBattleUpAgainWithTheSameDraws) {
    // The chapter's battle-wide modifiers last a battle each, so a set-up after another differs
    // from the first: the recorded battle is taken without them.
    battle_services(d).adventure.battle_modifiers.clear();
    LevelAutoPlay* play = start("levels/alley/hard/rooftop.lvl", 5);
    ASSERT_NE(play, nullptr);
    const std::vector<std::string> recorded = lines_of(folder / "replays" / "replay_info.txt");
    stepper.step(600);
    const Random after_first{d.random};

    // Another director with the same team (drawn from the same seed), on an empty board, as the
    // recorded battle began.
    Director other;
    other.context.headless = true;
    other.context.use_content(content);
    other.seed_random(11);
    ASSERT_NE(start_played_battle(other, "levels/alley/easy/alley.lvl", "data/team.ruk", true, true), nullptr);
    battle_services(other).adventure.battle_modifiers.clear();
    other.DestroyScene("Battle");
    FixedStepper again_stepper(other);
    again_stepper.step(1);
    // Its streams are somewhere else by now: only the replay's words bring them back.
    other.seed_random(99);
    EXPECT_FALSE(LevelAutoPlay::ReplayTest(other, "nosuch", false, false));
    EXPECT_EQ(other.GetLiveScene("Battle"), nullptr) << "an unreadable replay changes nothing";
    {
        // A team of two billion cats would be made before the battle began.
        std::vector<std::string> vast = recorded;
        ASSERT_GT(vast.size(), 4u);
        vast[4] = "2000000000";
        std::ofstream out(folder / "replays" / "vast.txt");
        for (const std::string& line : vast) out << line << "\n";
    }
    EXPECT_FALSE(LevelAutoPlay::ReplayTest(other, "vast", false, false));
    EXPECT_EQ(other.GetLiveScene("Battle"), nullptr) << "a refused replay changes nothing";
    switches.clear();
    {
        auto streams = other.use_streams();
        ASSERT_TRUE(LevelAutoPlay::ReplayTest(other, "replay_info", true, false));
    }
    EXPECT_EQ(switches, std::vector<bool>{true});
    EXPECT_EQ(lines_of(folder / "replays" / "replay_info.txt"), recorded) << "a replay writes no replay";
    Scene* again = other.GetLiveScene("Battle");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<TacticsTest*>(again->first_of_type(TacticsTest::kTypeId))->level_name, "levels/alley/hard/rooftop.lvl");
    again_stepper.step(600);
    EXPECT_EQ(other.random.s0, after_first.s0);
    EXPECT_EQ(other.random.s1, after_first.s1);
    EXPECT_EQ(other.random.s2, after_first.s2);
    EXPECT_EQ(other.random.s3, after_first.s3);
    // The recorded fuzz flag comes back with the replay: the cats' testing kit is switched on
    // in the replaying director only.
    const auto testing_kit = [](Director& on) {
        auto streams = on.use_streams();
        return cats::fuzz_testing();
    };
    EXPECT_FALSE(testing_kit(other));
    {
        std::vector<std::string> fuzzed = recorded;
        ASSERT_GT(fuzzed.size(), 2u);
        fuzzed[2] = "1";
        std::ofstream out(folder / "replays" / "fuzzed.txt");
        for (const std::string& line : fuzzed) out << line << "\n";
    }
    {
        auto streams = other.use_streams();
        ASSERT_TRUE(LevelAutoPlay::ReplayTest(other, "fuzzed", true, false));
    }
    EXPECT_TRUE(testing_kit(other));
    EXPECT_FALSE(testing_kit(d));
    other.destroy_all();
    set_battle_services(other, nullptr);
}

TEST_F(LevelAutoPlayTest, ALostBattleIsRowedWithEveryFallenCatAndTheNextBattleBegins) {
    LevelAutoPlay* play = start("levels/alley/easy/alley.lvl", 3);
    ASSERT_NE(play, nullptr);
    stepper.step(1);
    Scene* first = d.GetLiveScene("Battle");
    auto* lvl = first ? static_cast<Level*>(first->first_of_type(Level::kTypeId)) : nullptr;
    ASSERT_NE(lvl, nullptr);
    ASSERT_EQ(lvl->player_team.size(), 4u);
    lose(*lvl);
    const LevelAutoPlay::RunStats s = play->GatherRunStats();
    EXPECT_EQ(s.won, 0);
    EXPECT_EQ(s.lost, 1);
    EXPECT_EQ(s.died, 4);
    EXPECT_GT(s.health_lost, 0);
    stepper.step(1);
    const std::vector<std::string> rows = lines_of(folder / "rundata.csv");
    ASSERT_EQ(rows.size(), 2u);
    // The row is taken a step later, as the deaths have settled: health, deaths, won, lost.
    int health = -1, died = -1, popped = -1, won = -1, lost = -1;
    char comma = 0;
    std::istringstream in(rows[1].substr(std::string("levels/alley/easy/alley.lvl,").size()));
    in >> health >> comma >> died >> comma >> popped >> comma >> won >> comma >> lost;
    EXPECT_EQ(rows[1].rfind("levels/alley/easy/alley.lvl,", 0), 0u) << rows[1];
    EXPECT_GE(health, s.health_lost) << rows[1];
    EXPECT_EQ(died, 4) << rows[1];
    EXPECT_EQ(won, 0) << rows[1];
    EXPECT_EQ(lost, 1) << rows[1];
    EXPECT_EQ(play->totals[LevelAutoPlay::Lost], 1);
    EXPECT_EQ(play->totals[LevelAutoPlay::Battles], 1);
    EXPECT_NE(d.GetLiveScene("Battle"), first) << "the next battle was set up";
}

// Allies and battle-wide effects a battle was given (as a campaign's battle gives its run's
// companions and next-fight effects) do not come along into the play's next battle.
TEST_F(LevelAutoPlayTest, TheNextBattleOfThePlayTakesNoAllyOrEffectOfTheLastOne) {
    LevelAutoPlay* play = start("levels/alley/easy/alley.lvl", 3);
    ASSERT_NE(play, nullptr);
    stepper.step(1);
    Scene* first = d.GetLiveScene("Battle");
    auto* lvl = first ? static_cast<Level*>(first->first_of_type(Level::kTypeId)) : nullptr;
    ASSERT_NE(lvl, nullptr);
    AdventureState& adventure = battle_services(d).adventure;
    adventure.familiars.push_back(FamiliarRecord{.name = "Crow", .health = 5});
    adventure.battle_modifiers.push_back({.name = "Haste", .data = RukObject::load_from_text("Haste { amount 2 }"), .battles_left = 3});
    lose(*lvl);
    stepper.step(2);
    ASSERT_NE(d.GetLiveScene("Battle"), first) << "the next battle was set up";
    EXPECT_TRUE(battle_services(d).adventure.familiars.empty());
    EXPECT_TRUE(battle_services(d).adventure.battle_modifiers.empty());
}

// A director with no team of its own plays with the data's developer team, under the weathers
// the play rolled from the state its replay file records (ten tries, each less likely), not the
// chapter's.
TEST_F(LevelAutoPlayTest, WithoutATeamTheDevelopersTeamFightsUnderTheRolledWeathers) {
    Director other;
    other.context.headless = true;
    other.context.use_content(content);
    // A seed whose roll differs from the alley chapter's own weather.
    other.seed_random(8);
    {
        auto streams = other.use_streams();
        ASSERT_NE(other.shared_scene->AddComponent<LevelAutoPlay>(other.shared_scene->create_entity(), "levels/alley/easy/alley.lvl", 1),
                  nullptr);
    }
    PlayedBattleServices* played = played_battle_services(other);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->team_cats.size(), 4u);
    const std::vector<std::string> replay = lines_of(folder / "replays" / "replay_info.txt");
    ASSERT_EQ(replay.size(), 13u);
    Random second(std::stoull(replay[9]), std::stoull(replay[10]), std::stoull(replay[11]), std::stoull(replay[12]));
    std::vector<std::string> rolled;
    auto streams = other.use_streams();
    for (int i = 0; i < 10; ++i)
        if (random_unit(second) < 0.25 / (1.0 + 0.5 * i)) rolled.push_back(content::spawn_content().weather.random_item(second).name);
    EXPECT_EQ(played->adventure.weathers, rolled);
    other.destroy_all();
    set_battle_services(other, nullptr);
}

// Without a user folder the play still fights, but writes nothing: not into the working folder,
// which is usually the game's data.
TEST_F(LevelAutoPlayTest, WithoutAUserFolderNothingIsWrittenToTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    file_cache().user_folder.clear();
    LevelAutoPlay* play = start("levels/alley/easy/alley.lvl", 1);
    ASSERT_NE(play, nullptr);
    EXPECT_NE(d.GetLiveScene("Battle"), nullptr);
    EXPECT_FALSE(LevelAutoPlay::ReplayTest(d, "replay_info", false, false));
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(LevelAutoPlayTest, ProblemsCountOnlyWhileAPlayLives) {
    LevelAutoPlay::ReportProblem("Ability Without Icon", "Early");
    LevelAutoPlay* play = start("levels/alley/easy/alley.lvl", 1);
    ASSERT_NE(play, nullptr);
    LevelAutoPlay::ReportProblem("Passive Without Icon", "Brave");
    LevelAutoPlay::ReportProblem("Ability Without Icon", "Zap");
    LevelAutoPlay::ReportProblem("Ability Without Icon", "Zap");
    const std::map<std::string, std::set<std::string>> expected = {{"Ability Without Icon", {"Zap"}},
                                                                   {"Passive Without Icon", {"Brave"}}};
    EXPECT_EQ(play->problems, expected);
    play->destroy_entity();
    LevelAutoPlay::ReportProblem("Ability Without Icon", "Late");
    EXPECT_EQ(play->problems, expected);
}

// The random brain's look at the icons runs only under a debugger and only while a play collects
// problems: every spell and attack whose icon name is no frame label of the art's "AbilityIcon",
// and every passive without its frame in "PassiveIcon", are listed once.
TEST_F(LevelAutoPlayTest, UnderADebuggerTheRandomBrainListsTheAbilitiesAndPassivesWhoseIconTheArtLacks) {
    art_shell::DemoArtShell shell({"swfs/battleui.swf"}, false);
    // The art's own labels (demo/art/battleui.ruk), read from the art: the ability icon has one per
    // ability of the demo's cats, the passive icon one per passive a cat of the demo can carry.
    swf::DisplayObject* ability_icon = shell.instantiate("AbilityIcon");
    swf::DisplayObject* passive_icon = shell.instantiate("PassiveIcon");
    ASSERT_NE(dynamic_cast<swf::MovieClip*>(ability_icon), nullptr);
    ASSERT_NE(dynamic_cast<swf::MovieClip*>(passive_icon), nullptr);
    struct Release {
        swf::DisplayObject* o;
        ~Release() { swf::DisplayObject::release(o); }
    } release{ability_icon}, release_passive{passive_icon};
    const auto has_ability_icon = [&](const std::string& label) { return static_cast<swf::MovieClip*>(ability_icon)->hasLabel(label); };
    const auto has_passive_icon = [&](const std::string& label) { return static_cast<swf::MovieClip*>(passive_icon)->hasLabel(label); };
    for (const bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        battlefield::debugger_attached_answer = [attached] { return attached; };
        LevelAutoPlay* play = start("levels/alley/easy/alley.lvl", 1);
        ASSERT_NE(play, nullptr);
        Scene* battle = d.GetLiveScene("Battle");
        ASSERT_NE(battle, nullptr);
        auto* control = static_cast<battlefield::TurnControl*>(battle->first_of_type(battlefield::TurnControl::kTypeId));
        ASSERT_NE(control, nullptr);
        std::map<std::string, std::set<std::string>> expected;
        // The headless battle is set up without art; the icons are looked up in it.
        d.context.shell = &shell;
        for (Character* c : scene_characters(*control)) {
            auto streams = d.use_streams();
            ai::Brain* brain = ai::make_brain("RandomBrain", c, RukObject::load_from_text(""));
            ASSERT_NE(brain, nullptr);
            brain->ChooseAction();
            for (const std::unique_ptr<abilities::Ability>& a : c->abilities)
                if (a && (a->IsSpell() || a->IsBasicAttack(false)) && !has_ability_icon(a->GetIconName()))
                    expected["Ability Without Icon"].insert(a->name);
            c->for_each_passive([&](passives::Passive* p) {
                if (p->type_name() != "None" && !has_passive_icon(p->type_name())) expected["Passive Without Icon"].insert(p->type_name());
            });
        }
        d.context.shell = nullptr;
        if (!attached) expected.clear();
        EXPECT_EQ(play->problems, expected);
        if (attached) { EXPECT_FALSE(expected["Passive Without Icon"].empty()) << "the alley's fighters have passives the art has no icon for"; }
        if (attached) { EXPECT_EQ(expected.count("Ability Without Icon"), 0u) << "every spell and attack of the alley has its icon"; }
        play->destroy_entity();
        stepper.step(1);
    }
    battlefield::debugger_attached_answer = nullptr;
}

// The kaiju's fight played over and over: no cat comes into it, it cannot be lost, and every
// battle ends with one kaiju standing, counted as its win with what it had left.
TEST_F(LevelAutoPlayTest, TheKaijuFightOverAndOverWithNoCatsAndEachBattleIsCountedForTheOneLeftStanding) {
    std::vector<std::string> shown;
    Logger::set_debug_display_callback([&shown](const std::string& line) { shown.push_back(line); });
    LevelAutoPlay_Kaiju* sim = nullptr;
    {
        auto streams = d.use_streams();
        sim = d.shared_scene->AddComponent<LevelAutoPlay_Kaiju>(d.shared_scene->create_entity(), std::string(LevelAutoPlay_Kaiju::kLevel));
    }
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(LevelAutoPlay_Kaiju::running(d), sim);
    EXPECT_EQ(switches, std::vector<bool>{true});
    EXPECT_FALSE(swf::interpolate_movieclips);
    Scene* first = sim->battle_scene;
    ASSERT_NE(first, nullptr);

    int32_t battles = 0, fought_to_the_end = 0;
    std::string standing_before;
    for (int64_t i = 0; i < 4 * 60 * 60 * 10 && battles < 3; ++i) {
        Scene* battle = sim->battle_scene;
        const int32_t before = sim->pyrophina_wins + sim->zaratana_wins + sim->ties;
        // What stands just before the step that counts the battle.
        std::string standing;
        if (auto* level = static_cast<battlefield::Level*>(battle->first_of_type(battlefield::Level::kTypeId))) {
            EXPECT_TRUE(level->defeat_disabled);
            for (Character* c : battlefield::scene_characters(*level)) {
                EXPECT_FALSE(c->IsPlayerCatWithData()) << "a cat in the kaiju's fight";
                if (!c->dead) standing += c->name + " ";
            }
        }
        const int32_t round = battle->first_of_type(battlefield::TurnControl::kTypeId) != nullptr
                                  ? static_cast<battlefield::TurnControl*>(battle->first_of_type(battlefield::TurnControl::kTypeId))->round
                                  : 0;
        stepper.step(1);
        if (sim->pyrophina_wins + sim->zaratana_wins + sim->ties > before) {
            // A fight of some rounds, not one given up at once.
            EXPECT_GE(round, 2) << "battle " << battles;
            ++battles;
            EXPECT_NE(sim->battle_scene, battle) << "a new battle after each one counted";
            if (sim->ties == 0) ++fought_to_the_end;
            standing_before = standing;
        }
    }
    Logger::set_debug_display_callback(nullptr);
    ASSERT_EQ(battles, 3) << "battles counted";
    // Past round 100 would be a tie; these kaiju always bring each other down sooner.
    EXPECT_EQ(fought_to_the_end, 3);
    EXPECT_EQ(sim->pyrophina_wins + sim->zaratana_wins, 3);
    // The last one counted had one kaiju standing, and that one's win it was.
    const bool pyrophina_last = standing_before.find("Pyrophina") != std::string::npos;
    EXPECT_NE(pyrophina_last, standing_before.find("Zaratana") != std::string::npos) << standing_before;
    // Each win adds the winner's health and shield left: at least 1 a win.
    EXPECT_GE(sim->pyrophina_health, sim->pyrophina_wins);
    EXPECT_GE(sim->zaratana_health, sim->zaratana_wins);
    // The standings are posted every step: before the first win they are 0 / 0.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Pyrophina Wins: 0 (nan%) (average health won by: nan)");
    EXPECT_EQ(shown[1], "Zaratana Wins:  0 (nan%) (average health won by: nan)");
    // The step after a battle is counted shows the new standings.
    Logger::set_debug_display_callback([&shown](const std::string& line) { shown.push_back(line); });
    stepper.step(1);
    Logger::set_debug_display_callback(nullptr);
    const std::array<std::string, 2> now = sim->Standings();
    EXPECT_NE(std::find(shown.begin(), shown.end(), now[0]), shown.end()) << now[0];
    EXPECT_NE(std::find(shown.begin(), shown.end(), now[1]), shown.end()) << now[1];
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& l) { return l.rfind("Ties", 0) == 0; }), 0)
        << "no line of ties before a tie";
    sim->destroy_entity();
    EXPECT_EQ(switches, (std::vector<bool>{true, false})) << "its end switches the speed back";
}

TEST(LevelAutoPlayKaijuStandings, TheLinesGiveTheWinsTheirShareAndTheAverageHealthLeft) {
    struct Case {
        int32_t pyrophina_wins, pyrophina_health, zaratana_wins, zaratana_health, ties;
        const char* pyrophina_line;
        const char* zaratana_line;
    };
    const Case cases[] = {
        {3, 361, 1, 40, 0, "Pyrophina Wins: 3 (75.000000%) (average health won by: 120.333333)",
         "Zaratana Wins:  1 (25.000000%) (average health won by: 40.000000)"},
        // A kaiju without a win has no average; ties count in the shares.
        {0, 0, 1, 7, 1, "Pyrophina Wins: 0 (0.000000%) (average health won by: nan)",
         "Zaratana Wins:  1 (50.000000%) (average health won by: 7.000000)"},
    };
    for (const Case& c : cases) {
        const std::array<std::string, 2> lines =
            kaiju_standings(c.pyrophina_wins, c.pyrophina_health, c.zaratana_wins, c.zaratana_health, c.ties);
        EXPECT_EQ(lines[0], c.pyrophina_line);
        EXPECT_EQ(lines[1], c.zaratana_line);
    }
}

TEST(LevelAutoPlayWords, ReplayFilesGiveTheirNamesWithoutFolderOrSuffix) {
    EXPECT_EQ(replay_words({"/u/replays/replay_info.txt", "/u/replays/boss fight.txt"}, "/u/"),
              (std::vector<std::string>{"replay_info", "boss fight"}));
}

}  // namespace
}  // namespace brennic
