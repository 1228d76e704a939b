// Automatic battle play of the demo's levels: seeded battles with brains on both sides, headless,
// each on a director of its own; every battle ends, and the figures are the same on a run with one
// thread and on a run with eight playing side by side.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/rules/content/GameContent.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/Character.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battlescene/AutoPlay.h"
#include "game/view/battlescene/BattleCommands.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/battlescene/BattleTestScene.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/rules/ai/Brains.h"
#include "game/view/battlescene/TacticsTest.h"
#include "resource_manager/LevelFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLayers.h"
#include "resource_manager/ResourceManager.h"
#include "tests/common/HeldSettings.h"
#include "tests/common/TempFolder.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlescene;

namespace brennic {
namespace {

class AutoPlay : public ::testing::Test {
protected:
    void SetUp() override {
        demo_battle::use_demo_folder();
        content::ContentErrors errors;
        options.content = content::load_game_content(errors);
        EXPECT_TRUE(errors.messages().empty()) << errors.messages().front();
        install_auto_play_rules();
    }
    void TearDown() override {
        ResourceManager::clear();
        reset_file_cache();
    }
    AutoPlayOptions options;
};

// What a run gave, to compare runs by.
std::vector<std::string> outcome(const std::vector<LevelStatistics>& levels) {
    std::vector<std::string> out;
    for (const LevelStatistics& s : levels)
        for (const AutoPlayBattle& b : s.runs)
            out.push_back(s.level + " " + std::to_string(b.seed) + " " + std::to_string(int(b.figures.winner)) + " " +
                          std::to_string(b.figures.rounds) + " " + std::to_string(b.steps) + " " + std::to_string(b.hash));
    return out;
}

TEST_F(AutoPlay, TwentySeededBattlesOfEveryDemoLevelEndAndGiveTheSameFiguresOnOneThreadOrEight) {
    options.battles_per_level = 20;
    options.workers = 1;
    std::vector<std::string> problems;
    const std::vector<LevelStatistics> one = run_auto_play(options, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(one.size(), 12u) << "the crow queen's roof, the rat king's court, alley, meadow, rooftop, foundry, the "
                                  "tutorial's lesson, its backyard and its young king, blank, the rat king's attack on "
                                  "the house and the kaiju's fight";
    for (const LevelStatistics& s : one) {
        EXPECT_EQ(s.battles, 20) << s.level;
        EXPECT_EQ(s.player_wins + s.enemy_wins + s.stalemates, 20) << s.level;
        // Each battle ends: decided, or abandoned past the round limit, well before the step limit.
        for (const AutoPlayBattle& b : s.runs) {
            EXPECT_LT(b.steps, options.step_limit) << s.level << " seed " << b.seed;
            if (b.figures.winner == BattleFigures::Winner::None) {
                EXPECT_GT(b.figures.rounds, options.round_limit);
            }
            // The demo's fighters have a few hundred health between them; a health that was never
            // set would count as about a billion.
            for (const auto& [who, amount] : b.figures.damage_dealt)
                EXPECT_LT(amount, 100000) << s.level << " seed " << b.seed << ": " << who;
        }
        EXPECT_GT(s.player_wins + s.enemy_wins, 10) << s.level;
        EXPECT_GT(s.enemy_deaths, 0) << s.level;
        EXPECT_FALSE(s.damage_dealt.empty()) << s.level;
    }
    // Seeds differ, and so do the battles.
    const std::vector<std::string> first = outcome(one);
    EXPECT_NE(first[0].substr(first[0].rfind(' ')), first[1].substr(first[1].rfind(' ')));

    options.workers = 8;
    problems.clear();
    // The second run is the eight-thread one: a battle that took anything from another thread or
    // from the order the threads ran in would end another way than on one thread.
    const std::vector<LevelStatistics> eight = run_auto_play(options, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(outcome(eight), first);
    EXPECT_EQ(auto_play_report(eight), auto_play_report(one));
    const std::string report = auto_play_report(one);
    EXPECT_NE(report.find("level levels/alley/easy/alley.lvl: 20 battles, player side won "), std::string::npos) << report;
    EXPECT_NE(report.find("damage dealt per battle: "), std::string::npos) << report;
}

// A fighter that leaves no corpse goes from the board in the frame it falls, and the blow that
// decides a battle falls in a turn that never ends: both are still counted, so every enemy of the
// level (both waves) is counted dead in every battle the cats win (one that gets up again, as the
// crow does for its death rattle, may fall twice).
TEST_F(AutoPlay, EveryEnemyOfAWonBattleIsCountedDead) {
    options.battles_per_level = 6;
    options.levels = {"alley", "rooftop", "foundry"};
    // The rooftop's beetle in a tin falls twice, as the tin and as the beetle that crawls out of it;
    // the beetle's fall counts at least. Its second wave's firefly stays with the beetle and falls.
    const std::map<std::string, int32_t> enemies{{"alley", 5}, {"rooftop", 7}, {"foundry", 6}};
    std::vector<std::string> problems;
    int won = 0;
    for (const LevelStatistics& s : run_auto_play(options, problems))
        for (const AutoPlayBattle& b : s.runs)
            if (b.figures.winner == BattleFigures::Winner::Player) {
                ++won;
                EXPECT_GE(b.figures.enemy_deaths, enemies.at(s.level)) << s.level << " seed " << b.seed;
            }
    EXPECT_GT(won, 0);
}

// With an entry for its difficulty, a level is fought as a run's fight on the node its folder
// names: a level of an "easy" folder takes the entry's easy section, one of a "hard" folder its
// hard section; without an entry, every level plays as it stands.
TEST_F(AutoPlay, ADifficultyMakesALevelsEnemiesAsStrongAsARunsFightOnItsNode) {
    const std::pair<const char*, int32_t> kinds[] = {
        {"levels/alley/easy/alley.lvl", director::kNodeBattle},
        {"levels/alley/hard/rooftop.lvl", director::kNodeHard},
        {"levels/alley/miniboss/foundry.lvl", director::kNodeMiniboss},
        {"levels/alley/boss/RatKing/ratking.lvl", director::kNodeBoss},
        {"levels/blank.lvl", director::kNodeBattle},
    };
    for (const auto& [level, kind] : kinds) EXPECT_EQ(auto_play_node_kind(level), kind) << level;
    // The meadow's rats are worth a champion each.
    const uint64_t seed = 11;
    const uint64_t plain = play_auto_battle(options, "meadow", seed).hash;
    const auto with = [&](const char* entries, int32_t difficulty) {
        options.difficulty_levels = RukObject::load_from_text(entries);
        options.difficulty = difficulty;
        return play_auto_battle(options, "meadow", seed).hash;
    };
    EXPECT_EQ(with("0 { easy { champ_budget 9 } }", 2), plain) << "no entry for difficulty 2";
    EXPECT_EQ(with("0 { hard { champ_budget 9 } }", 0), plain) << "the meadow is not a hard fight";
    EXPECT_NE(with("0 { easy { champ_budget 9 } }", 0), plain) << "its rats were made champions";
}

// A battle cut short at the round limit can tell who was left in it and how it went last: every
// fighter with its side, health and cell, and the last lines of its trace; a decided battle, or
// one played without asking, tells nothing.
TEST_F(AutoPlay, AStalemateTellsWhoIsLeftAndItsLastTurnsWhenAsked) {
    options.battles_per_level = 1;
    options.levels = {"alley"};
    options.round_limit = 1;
    std::vector<std::string> problems;
    const std::vector<LevelStatistics> quiet = run_auto_play(options, problems);
    ASSERT_EQ(quiet.size(), 1u);
    ASSERT_EQ(quiet[0].stalemates, 1) << "no battle of the alley ends in its first round";
    EXPECT_TRUE(quiet[0].runs[0].stalemate.empty());

    options.describe_stalemates = true;
    const std::vector<LevelStatistics> told = run_auto_play(options, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(told.size(), 1u);
    ASSERT_EQ(told[0].stalemates, 1);
    const std::string& s = told[0].runs[0].stalemate;
    for (const char* line : {"  Bramble side 1 health ", "  Pickle side 1 health ", "  Raccoon(7,4) side 2 health ",
                             "    | round 1\n", "    | turn Bramble\n"})
        EXPECT_NE(s.find(line), std::string::npos) << line << " missing from\n" << s;
    EXPECT_EQ(told[0].runs[0].hash, quiet[0].runs[0].hash) << "telling changes nothing of the battle";

    options.round_limit = 25;
    options.levels = {"alley/tutorial/lesson"};
    for (const LevelStatistics& l : run_auto_play(options, problems))
        for (const AutoPlayBattle& b : l.runs) {
            ASSERT_NE(b.figures.winner, BattleFigures::Winner::None);
            EXPECT_TRUE(b.stalemate.empty()) << "a decided battle tells nothing";
        }
}

TEST_F(AutoPlay, ALevelThatCannotBeFoughtOnIsReportedAndTheOthersPlay) {
    options.battles_per_level = 1;
    options.levels = {"nosuch", "rooftop"};
    std::vector<std::string> problems;
    const std::vector<LevelStatistics> levels = run_auto_play(options, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "levels/nosuch.lvl does not exist");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].battles, 1);
}

// A level whose file reads but whose battle the content refuses (a spawn naming no entry): the
// refusal is named, and the battle is neither a stalemate nor a battle of the figures.
TEST_F(AutoPlay, ABattleTheLevelRefusesIsNamedAndNotCountedAsAStalemate) {
    test::TempFolder folder("quill_autoplay_refused");
    std::filesystem::create_directories(folder.path + "/levels");
    const std::string demo = std::string(QUILL_SOURCE_DIR) + "/demo/";
    const std::string bytes = test::read_file_text(demo + "levels/alley/easy/alley.lvl");
    LevelResource level;
    std::string error;
    ASSERT_TRUE(parse_level(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, error)) << error;
    ASSERT_FALSE(level.objects.empty());
    level.objects[0].value = 4000;
    const std::vector<uint8_t> written = encode_level(level);
    std::ofstream(folder.path + "/levels/badspawn.lvl", std::ios::binary)
        .write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
    resource_layers().set_folders({folder.path + "/", demo});
    options.battles_per_level = 2;
    options.levels = {"badspawn", "rooftop"};
    std::vector<std::string> problems;
    const std::vector<LevelStatistics> levels = run_auto_play(options, problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("badspawn: The battle cannot start:"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("levels/badspawn.lvl: key \"spawn record 0\": id 4000 names no entry"), std::string::npos)
        << problems[0];
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].battles, 0);
    EXPECT_EQ(levels[0].stalemates, 0);
    EXPECT_EQ(levels[0].refused, 2);
    EXPECT_EQ(levels[1].battles, 2);
    EXPECT_EQ(levels[1].refused, 0);
    const std::string report = auto_play_report(levels);
    EXPECT_NE(report.find("level badspawn: 0 battles, player side won 0, enemies won 0, stalemates 0, refused 2\n"),
              std::string::npos) << report;
    EXPECT_EQ(report.find("rooftop: 2 battles, player side won 2, enemies won 0, stalemates 0, refused"), std::string::npos);
}

// A played battle replaced by another (the console's "load", the reload keys) brings its team
// in with the cats' records.
TEST_F(AutoPlay, AReplacedPlayedBattleBringsItsTeamWithTheirRecords) {
    Director d;
    d.context.headless = true;
    d.context.use_content(options.content);
    d.seed_random(3);
    ASSERT_NE(start_played_battle(d, "levels/alley/easy/alley.lvl", "data/team.ruk", true, true), nullptr);
    EXPECT_EQ(replace_battle(d, "levels/alley/hard/rooftop.lvl", true), "");
    FixedStepper(d).step(1);
    Scene* battle = d.GetLiveScene("Battle");
    ASSERT_NE(battle, nullptr);
    const auto* t = static_cast<TacticsTest*>(battle->first_of_type(TacticsTest::kTypeId));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->level_name, "levels/alley/hard/rooftop.lvl");
    int cats_with_records = 0;
    for (characters::Character* c : battlefield::scene_characters(*t))
        if (c->is_player_cat && c->cat) ++cats_with_records;
    EXPECT_EQ(cats_with_records, 4);
    set_battle_services(d, nullptr);
}

using test::HeldSettings;

// The developer battle shows the battle's interface whether the player plays the team with the
// mouse or the AI plays it ("testautoplay"): whoever watches sees the turn order, the combat menu
// and the status of the character under the pointer.
TEST_F(AutoPlay, TheDeveloperBattleShowsTheBattlesInterfaceAlsoWhenTheAIPlaysTheTeam) {
    for (const bool autoplay : {false, true}) {
        Director d;
        HeldSettings settings;
        art_shell::DemoArtShell shell({"swfs/ui.swf", "swfs/menus.swf", "swfs/battleui.swf", "swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/extras.swf"}, false);
        d.context.shell = &shell;
        settings.values["testautoplay"] = autoplay ? "true" : "false";
        d.context.settings = &settings;
        d.context.use_content(options.content);
        // As in the game, the battle opens in a running director.
        install_widget_services();
        d.update();
        TacticsTest* t = open_battle_test_scene(d, "alley");
        ASSERT_NE(t, nullptr) << autoplay;
        EXPECT_EQ(t->autoplay, autoplay);
        Scene* battle = t->owning_scene();
        ASSERT_NE(battle, nullptr);
        for (const uint32_t type : {battleui::TurnOrderUI::kTypeId, battleui::StatusMenu::kTypeId, battleui::CombatMenu::kTypeId})
            EXPECT_NE(battle->first_of_type(type), nullptr) << "type " << type << (autoplay ? " with" : " without") << " autoplay";
        FixedStepper(d).step(2);
        int cats = 0, played_by_ai = 0;
        for (characters::Character* c : battlefield::scene_characters(*t))
            if (c->is_player_cat) {
                ++cats;
                played_by_ai += c->brain && c->brain->has_type(ai::GenericBrain::kTypeId) ? 1 : 0;
            }
        EXPECT_GT(cats, 0);
        EXPECT_EQ(played_by_ai, autoplay ? cats : 0);
        set_battle_services(d, nullptr);
    }
}

// The text with every whole number (or, with `decimals`, every number with a decimal point) that
// is a value (not a key: one followed by an opening brace) replaced by `value`, as a mod may
// write them.
std::string with_every_number_as(const std::string& text, const std::string& value, bool decimals) {
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '%'; };
    const auto digit = [&text](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const bool sign = text[i] == '-' && digit(i + 1);
        const bool starts = (sign || digit(i)) && (start == 0 || !(word(text[start - 1]) || text[start - 1] == '-'));
        if (!starts) {
            out += text[i++];
            continue;
        }
        i += sign ? 1 : 0;
        while (digit(i)) ++i;
        const bool decimal = i < text.size() && text[i] == '.' && digit(i + 1);
        if (decimal)
            for (++i; digit(i);) ++i;
        size_t next = i;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n')) ++next;
        const bool value_here =
            decimal == decimals && (i == text.size() || !word(text[i])) && (next == text.size() || text[next] != '{');
        out += value_here ? value : text.substr(start, i - start);
    }
    return out;
}

// A mod may give any number of the data an end of the int range, or a decimal far past it. The
// demo's data files with every whole number at the top, then at the bottom, then every decimal
// at 1e11 and at -1e11: the content loads (what it refuses it names), and a battle of every
// level plays to its end or to the round limit, under the sanitizers.
TEST(AutoPlayAtTheIntsEnds, EveryLevelPlaysWithEveryNumberOfTheDataAtAnEnd) {
    const std::pair<const char*, bool> ends[] = {
        {"2147483647", false}, {"-2147483648", false}, {"99999999999.0", true}, {"-99999999999.0", true}};
    for (const auto& [value, decimals] : ends) {
        SCOPED_TRACE(value);
        test::TempFolder copy("quill_extreme_demo");
        ASSERT_FALSE(copy.path.empty());
        namespace fs = std::filesystem;
        fs::copy(fs::path(QUILL_SOURCE_DIR) / "demo" / "data", fs::path(copy.path) / "data", fs::copy_options::recursive);
        fs::copy(fs::path(QUILL_SOURCE_DIR) / "demo" / "levels", fs::path(copy.path) / "levels", fs::copy_options::recursive);
        size_t files = 0;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(copy.path) / "data")) {
            if (e.path().extension() != ".ruk") continue;
            const std::string text = test::read_file_text(e.path().string());
            std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << with_every_number_as(text, value, decimals);
            ++files;
        }
        ASSERT_GT(files, 100u);
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({copy.path + "/"});
        content::ContentErrors errors;
        AutoPlayOptions options;
        options.content = content::load_game_content(errors);
        install_auto_play_rules();
        options.battles_per_level = 1;
        options.workers = 2;
        std::vector<std::string> problems;
        const std::vector<LevelStatistics> played = run_auto_play(options, problems);
        EXPECT_EQ(played.size(), 12u);
        for (const LevelStatistics& s : played) EXPECT_EQ(s.runs.size(), 1u) << s.level;
        ResourceManager::clear();
        reset_file_cache();
    }
}

}  // namespace
}  // namespace brennic
