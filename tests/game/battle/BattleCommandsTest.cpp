// The battle's console commands on the demo's battles: what they are, the words they complete
// with, "load" of every demo level and of levels that cannot be fought on, and the commands that
// act on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/CoreComponents/InputCore.h"
#include "engine/DebugTools/DebugConsole.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/passives/debug/DebugPassives.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battlescene/BattleCommands.h"
#include "game/view/battlescene/BattleTestScene.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "game/view/effects/ScreenEffects.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "common/FakeInputDevices.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DataFolder.h"

using namespace brennic::battlefield;
using namespace brennic::battlescene;

namespace brennic::demo_battle {
namespace {

namespace fs = std::filesystem;

// The battle scene's alley with a console in the shared scene.
struct ConsoleBattle {
    explicit ConsoleBattle(bool headless = false, bool autoplay = false, bool fast = false) {
        options.prepare = [this, headless](Director& d) {
            d.context.headless = headless;
            console = d.shared_scene->AddComponent<DebugConsole>(d.shared_scene->create_entity());
        };
        options.build_scene = [autoplay, fast](Scene& scene, const std::string& level) {
            scene.AddComponent<TacticsTest>(scene.create_entity(), level, autoplay, fast, false);
        };
        b = std::make_unique<DemoBattle>(options);
    }
    TacticsTest* battle() const {
        Scene* s = b->director->GetLiveScene("Battle");
        return s ? static_cast<TacticsTest*>(s->first_of_type(TacticsTest::kTypeId)) : nullptr;
    }
    bool printed(const std::string& line) const {
        return std::find(console->output.begin(), console->output.end(), line) != console->output.end();
    }
    // Plays until a cat's turn runs; whether one came.
    bool until_a_cats_turn() {
        return b->run_until([&] {
            Character* c = b->control->current_character;
            return c && c->cat;
        }, 4000);
    }
    Options options;
    DebugConsole* console = nullptr;
    std::unique_ptr<DemoBattle> b;
};

// The demo's weathers and the other tables of the spawn content, as the running game loads them,
// for as long as the holder lives.
struct DemoSpawnContent {
    DemoSpawnContent() {
        const RukObject& items = demo_content().cats->items;  // read first: it leaves the folders empty
        use_demo_folder();
        content::ContentErrors errors;
        spawn = content::SpawnContent::load(items, errors);
        EXPECT_TRUE(errors.messages().empty());
        content::set_spawn_content(spawn);
    }
    ~DemoSpawnContent() { content::set_spawn_content(nullptr); }
    std::shared_ptr<const content::SpawnContent> spawn;
};

const std::vector<std::string>& completions(const DebugConsole& console, const std::string& command) {
    static const std::vector<std::string> none;
    auto it = console.argument_options.find(command);
    return it == console.argument_options.end() ? none : it->second;
}

TEST(BattleCommands, LevelFilesGiveTheWordsLoadCompletesWith) {
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {{"levels/house_bosses/boss1.lvl"}, {"house_bosses/boss1", "boss1"}},
        {{"levels/alley.lvl"}, {"alley"}},
        {{"levels/a/boss1.lvl", "levels/b/boss1.lvl"}, {"a/boss1", "boss1", "b/boss1", "boss1"}},
        // A file named only ".lvl" has no name to offer.
        {{"levels/.lvl"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(level_load_words(c.paths), c.words) << c.paths.front();
}

TEST(BattleCommands, NumbersAreReadWhole) {
    struct Case {
        const char* word;
        int64_t value;
    };
    const Case cases[] = {{"3", 3}, {"0x10", 16}, {"010", 8}, {"-2", -2}, {"3x", -99}, {"", -99}, {"x", -99}};
    for (const Case& c : cases) EXPECT_EQ(whole_number_or(c.word, -99), c.value) << c.word;
}

class LevelLookupTest : public test::DataFolderTest {};

// A level is found by its whole file name in any folder under "levels", never by the end of a
// longer name.
TEST_F(LevelLookupTest, ALevelIsFoundByItsWholeFileNameInAnyFolder) {
    root_ = fs::temp_directory_path() / ("quill_levels_" + std::to_string(::getpid()));
    for (const char* path : {"levels/top.lvl", "levels/sub/xalley.lvl", "levels/a/boss1.lvl", "levels/b/boss1.lvl",
                             "levels/c/deep.lvl", "levels/c/verydeep.lvl"})
        write(path, "not read");
    use_root(root_.string());
    struct Case {
        const char* name;
        const char* path;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"top", "levels/top.lvl", {}},
        {"alley", "", {}},
        {"xalley", "levels/sub/xalley.lvl", {}},
        {"deep", "levels/c/deep.lvl", {}},
        {"boss1", "levels/a/boss1.lvl",
         {"Level name exists in multiple folders: boss1", "levels/a/boss1.lvl", "levels/b/boss1.lvl"}},
        {"b/boss1", "levels/b/boss1.lvl", {}},
        // The whole path the map's level selection gives.
        {"levels/c/deep.lvl", "levels/c/deep.lvl", {}},
        {"levels/c/none.lvl", "", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        const LevelLookup found = find_level_file(c.name);
        EXPECT_EQ(found.path, c.path) << c.name;
        EXPECT_EQ(found.lines, c.lines) << c.name;
    }
}

// "takeover" hands every character to the player, the acting one (the battle plays itself) in the
// middle of its turn; "untakeover" gives each its own brain back, the turn too. "wtf": the acting
// cat casts everything for nothing but mana, which stays topped up past its maximum; a second
// "wtf" adds nothing.
TEST(BattleCommands, WtfFreesTheActingCatsCastsAndTakeoverHandsEveryoneToThePlayerUntilUntakeover) {
    // The brains by name, as the game installs them.
    ai::install_brains();
    ConsoleBattle t(false, true);
    const auto count = [](Character& c, int32_t type) {
        std::vector<passives::Passive*> all;
        c.get_all_passives(all);
        return std::count_if(all.begin(), all.end(), [type](passives::Passive* p) { return p->type_id() == type && !p->removed; });
    };
    // The acting character's brain gives way to the player's in the middle of its turn.
    ASSERT_TRUE(t.b->run_until([&] {
        Character* c = t.b->control->current_character;
        return c && c->brain && !c->brain->has_type(ai::PlayerBrain::kTypeId);
    }, 4000));
    Character* acting = t.b->control->current_character;
    std::map<Character*, ai::Brain*> own;
    for (Character* c : battlefield::scene_characters(*t.battle())) own[c] = c->brain;
    ASSERT_GT(own.size(), 4u);
    const int32_t kind = acting->brain->turn_kind;
    t.console->execute("takeover");
    t.console->execute("takeover");
    t.b->step();
    for (const auto& [c, brain] : own) {
        if (!c->is_live() || c->dead) continue;
        EXPECT_EQ(count(*c, class_id::DebugBrainTakeover), 1) << c->name;
        ASSERT_NE(c->brain, nullptr) << c->name;
        EXPECT_TRUE(c->brain->has_type(ai::PlayerBrain::kTypeId)) << c->name;
    }
    ASSERT_NE(acting->brain, own[acting]);
    EXPECT_EQ(acting->brain->turn_kind, kind) << "the player took over the running turn";
    ASSERT_EQ(t.b->control->current_character, acting);
    t.console->execute("untakeover");
    t.b->step();
    for (const auto& [c, brain] : own) {
        if (!c->is_live() || c->dead) continue;
        EXPECT_EQ(count(*c, class_id::DebugBrainTakeover), 0) << c->name;
        EXPECT_EQ(c->brain, brain) << c->name << " thinks with its own brain again";
        EXPECT_EQ(c->entity->GetComponents<ai::PlayerBrain>().size(), brain && brain->has_type(ai::PlayerBrain::kTypeId) ? 1u : 0u)
            << c->name;
    }
    // Its own brain finishes the turn it was given back.
    EXPECT_TRUE(t.b->run_until([&] { return t.b->control->current_character != acting; }, 4000));
    // A cat's turn: "wtf".
    ASSERT_TRUE(t.until_a_cats_turn());
    Character* cat = t.b->control->current_character;
    t.console->execute("wtf");
    t.console->execute("wtf");
    EXPECT_EQ(count(*cat, class_id::DebugWTF), 1);
    cat->recompute_stats(nullptr, false);
    t.b->step();
    EXPECT_TRUE(cat->overmana_allowed);
    const std::vector<Ability*> abilities = cat->get_abilities(true);
    ASSERT_FALSE(abilities.empty());
    for (Ability* a : abilities) {
        a->RefreshIfStale();
        EXPECT_EQ(a->cost_info.act_points, 0) << a->name;
        EXPECT_EQ(a->cost_info.move_points, 0) << a->name;
        EXPECT_FALSE(a->cost_info.requires_reload) << a->name;
        EXPECT_FALSE(a->cost_info.cant_cast) << a->name;
        EXPECT_GE(cat->mana, a->cost_info.mana) << a->name;
    }
    // A spell dearer than the cat's whole mana is paid for at the next step, past the maximum.
    const int32_t dear = std::max(cat->max_mana, 0) + 3;
    abilities.front()->cost_info.mana = dear;
    cat->mana = 0;
    t.b->step();
    EXPECT_EQ(cat->mana, dear);
}

TEST(BattleCommands, EveryBattleRegistersItsCommandsWithTheirWords) {
    DemoSpawnContent spawn;
    ConsoleBattle t;
    ASSERT_NE(t.battle(), nullptr);
    for (const std::string& name : kBattleCommandNames)
        EXPECT_NE(std::find(t.console->names.begin(), t.console->names.end(), name), t.console->names.end()) << name;
    t.console->execute("noui");  // the console sorts the words before it uses them
    struct Case {
        const char* command;
        size_t words;
        const char* holds;
        const char* lacks;
    };
    const Case cases[] = {
        {"status", 792, "Bleed", nullptr},
        {"global", 50, "Windy", nullptr},
        {"passive", 1027, "AOEBonus", "Bleed"},
        {"spawntile", 30, "WaterKittenTrap", "BearTrap"},
        {"noui", 2, "true", nullptr},
        {"nohud", 2, "false", nullptr},
        // Each level by its path below "levels/" and, in a group folder, by its file name too.
        {"load", 23, "pyrophinavszaratana", nullptr},
        {"benchmark", 12, "levels/blank.lvl", "blank"},
        {"fuzz_test_fast", 12, "levels/alley/easy/alley.lvl", nullptr},
        {"spawn", 0, "chapter_corpse_large", nullptr},
        {"weather", 5, "Sandstorm", nullptr},
        {"voice", 0, "squeaky", nullptr},
        {"music", 0, "main_menu", nullptr},
        {"mutate", 24, "all_asym", "none"},
        {"bind_passive", 0, "ThickHide", nullptr},
        {"equip", 0, "Bandana", nullptr},
        {"tileset", 2, "alley", "default_tileset"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string>& words = completions(*t.console, c.command);
        if (c.words) {
            EXPECT_EQ(words.size(), c.words) << c.command;
        }
        EXPECT_TRUE(std::is_sorted(words.begin(), words.end())) << c.command;
        EXPECT_NE(std::find(words.begin(), words.end(), c.holds), words.end()) << c.command << " " << c.holds;
        if (c.lacks) {
            EXPECT_EQ(std::find(words.begin(), words.end(), c.lacks), words.end()) << c.command << " " << c.lacks;
        }
    }
    EXPECT_NE(std::find(completions(*t.console, "spawn").begin(), completions(*t.console, "spawn").end(), "Pigeon"),
              completions(*t.console, "spawn").end());
    // Each command once, owned by the battle, with the least count of words it needs, in the
    // order of the battle's command table.
    const std::vector<std::pair<std::string, int32_t>> least{
        {"spawn", 1},   {"spawntile", 1}, {"load", 1},    {"benchmark", 1}, {"stress_test", 1}, {"stress_test_fast", 1},
        {"fuzz_test", 1}, {"fuzz_test_fast", 1}, {"replay_test", 0}, {"replay_test_fast", 0}, {"replay_test_full", 0}, {"passive", 1}, {"status", 1}, {"gen_status_tooltips_placeholder_file", 0}, {"gen_character_tags_list", 0},
        {"gen_status_missing_icons_file", 0}, {"global", 1},  {"weather", 1},   {"bind", 1},    {"bind_passive", 1}, {"win", 0},     {"999", 0},    {"wtf", 0},     {"killall", 0},
        {"1hp", 0},     {"takeover", 0}, {"untakeover", 0}, {"noui", 0},      {"nohud", 0},   {"equip", 1},   {"swagout", 0}, {"mutate", 1},  {"voice", 1},   {"zoomout", 2},
        {"music", 1},   {"tileset", 1},   {"play_sound", 1}};
    std::vector<std::pair<std::string, int32_t>> registered;
    for (const ConsoleCommand& c : t.console->commands)
        if (c.owner == t.battle()) registered.emplace_back(c.name, c.min_args);
    EXPECT_EQ(registered, least);
    t.console->output.clear();
    t.console->execute("load");
    EXPECT_TRUE(t.printed("command \"load\" needs at least 1 arguments")) << t.console->output.front();
}

// "bind" puts a new ability into the first free spell slot of the character whose turn it is (a
// cat's record follows), or into the slot named; four filled slots take it in the first.
TEST(BattleCommands, BindPutsANewAbilityIntoASpellSlotOfTheCurrentCharacter) {
    ConsoleBattle t;
    ASSERT_TRUE(t.until_a_cats_turn());
    Character* cat = t.b->control->current_character;
    t.console->execute("bind NoSuchSpell");
    EXPECT_TRUE(t.printed("No ability named NoSuchSpell"));
    const auto named = [&](size_t slot) {
        return slot < cat->spells.size() && cat->spells[slot] ? cat->spells[slot]->name : std::string("-");
    };
    t.console->execute("bind Fireball 3");
    EXPECT_EQ(named(3), "Fireball");
    EXPECT_EQ(cat->cat->abilities.spells[3], "Fireball");
    t.console->execute("bind Mend 9");
    EXPECT_EQ(cat->spells.size(), 4u) << "a slot past the cat's four is refused";
    size_t first_empty = 0;
    while (first_empty < 4 && named(first_empty) != "-") ++first_empty;
    t.console->execute("bind Mend");
    EXPECT_EQ(named(first_empty < 4 ? first_empty : 0), "Mend");
    for (int i = 0; i < 4; ++i) t.console->execute("bind Mend");
    for (size_t slot = 0; slot < 4; ++slot) EXPECT_NE(named(slot), "-") << slot;
    EXPECT_EQ(named(3), "Fireball");
    t.console->execute("bind Fireball");
    EXPECT_EQ(named(0), "Fireball") << "all four filled: the first";
}

// "bind_passive" puts a passive of the passives table into the first empty passive slot of the
// character whose turn it is, or a new one: its passives made and its level's record kept. The
// demo's table has no "None", so that name is refused like any other it lacks.
TEST(BattleCommands, BindPassivePutsAnEntryOfThePassivesTableIntoASlotOfTheCurrentCharacter) {
    // The running game builds the passives data names by their class (its start-up installs this).
    PassivesByName by_name;
    ConsoleBattle t;
    ASSERT_TRUE(t.until_a_cats_turn());
    Character* cat = t.b->control->current_character;
    const auto count = [&](const char* class_name) {
        int n = 0;
        for (Passive* p : cat->get_passives())
            if (p->type_name() == class_name) ++n;
        return n;
    };
    t.console->execute("bind_passive NoSuchPassive");
    EXPECT_TRUE(t.printed("No passive named NoSuchPassive"));
    const int ranged = count("AddRangedDamage");
    const size_t slots = cat->passive_entries.size();
    t.console->execute("bind_passive Sharpshooter");
    EXPECT_EQ(count("AddRangedDamage"), ranged + 1) << "the entry's passives are made";
    ASSERT_EQ(cat->passive_entries.size(), slots + 1);
    EXPECT_EQ(cat->passive_entries.back().entry->name, "Sharpshooter");
    EXPECT_EQ(cat->passive_entries.back().passives.size(), 1u);
    t.console->execute("bind_passive None");
    EXPECT_TRUE(t.printed("No passive named None"));
    ASSERT_EQ(cat->passive_entries.size(), slots + 1);
    t.console->execute("bind_passive Lucky 0x2");
    ASSERT_EQ(cat->passive_entries.size(), slots + 2);
    ASSERT_NE(cat->passive_entries.back().entry, nullptr);
    EXPECT_EQ(cat->passive_entries.back().entry->name, "Lucky");
    EXPECT_EQ(cat->passive_entries.back().entry->level, 2);
}

// "zoomout" needs its two words; a word that is no number takes its default.
TEST(BattleCommands, ZoomOutReplacesTheBattlesZoomWithANewOne) {
    ConsoleBattle t;
    const auto zooms = [&] {
        std::vector<effects::SlowZoomOut*> out;
        ComponentListRef<effects::SlowZoomOut> all = t.battle()->GetSceneComponents<effects::SlowZoomOut>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed) out.push_back(all[i]);
        return out;
    };
    t.console->execute("zoomout 3");
    EXPECT_TRUE(zooms().empty()) << "one word is refused";
    t.console->execute("zoomout 3 x");
    ASSERT_EQ(zooms().size(), 1u);
    EXPECT_EQ(zooms()[0]->factor, 3.0);
    EXPECT_EQ(zooms()[0]->duration, 10.0);
    t.console->execute("zoomout y 0x2");
    FixedStepper(*t.b->director).step(1);
    ASSERT_EQ(zooms().size(), 1u) << "the new zoom replaces the old";
    EXPECT_EQ(zooms()[0]->factor, 5.0);
    EXPECT_EQ(zooms()[0]->duration, 2.0);
}

// The developer battle of a level that cannot be fought on opens nothing: the title stays.
TEST(BattleCommands, TheDeveloperBattleOfALevelThatCannotBeFoughtOnOpensNothing) {
    const fs::path mod = fs::temp_directory_path() / ("quill_dev_levels_" + std::to_string(::getpid()));
    fs::create_directories(mod / "levels");
    std::ofstream(mod / "levels/cutshort.lvl", std::ios::binary) << "QLV";
    for (const char* level : {"nosuch", "cutshort"}) {
        use_demo_folder();
        resource_layers().add_folder(mod.string());
        Director d;
        EXPECT_EQ(open_battle_test_scene(d, level), nullptr) << level;
        EXPECT_EQ(d.GetLiveScene("Battle"), nullptr) << level;
    }
    ResourceManager::clear();
    reset_file_cache();
    fs::remove_all(mod);
}

// "benchmark" and its kin start automatic play in the shared scene, one at a time; the replay
// commands name a replay that is not there.
TEST(BattleCommands, BenchmarkStartsOneAutomaticPlayAndTheReplayCommandsSayWhenThereIsNoReplay) {
    const fs::path folder = fs::temp_directory_path() / ("quill_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string saved = file_cache().user_folder;
    {
        ConsoleBattle t(true);
        ASSERT_NE(t.battle(), nullptr);
        file_cache().user_folder = folder.string() + "/";
        const auto testing_kit = [&t] {
            auto streams = t.b->director->use_streams();
            return cats::fuzz_testing();
        };
        EXPECT_FALSE(testing_kit());
        // A level that cannot be fought on, and a folder without levels, start nothing.
        const std::pair<const char*, const char*> refused[] = {
            {"benchmark levels/nosuch.lvl", "No level named levels/nosuch.lvl: levels/nosuch.lvl does not exist"},
            {"fuzz_test nosuch", "No level files in nosuch"}};
        for (const auto& [line, answer] : refused) {
            t.console->output.clear();
            t.console->execute(line);
            EXPECT_EQ(LevelAutoPlay::running(*t.b->director), nullptr) << line;
            EXPECT_TRUE(t.printed(answer)) << line;
        }
        // A fuzz command switches the kit on first, even for a folder it then refuses.
        EXPECT_TRUE(testing_kit());
        cats::set_fuzz_testing(t.b->director->context, false);
        t.console->execute("benchmark levels/alley/hard/rooftop.lvl");
        EXPECT_FALSE(testing_kit()) << "the benchmark plays the cats as they come";
        LevelAutoPlay* play = LevelAutoPlay::running(*t.b->director);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->level, "levels/alley/hard/rooftop.lvl");
        EXPECT_EQ(play->runs_per_level, LevelAutoPlay::kBenchmarkRuns);
        FixedStepper(*t.b->director).step(1);
        TacticsTest* now = t.battle();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->level_name, "levels/alley/hard/rooftop.lvl");
        EXPECT_TRUE(now->autoplay);
        EXPECT_TRUE(fs::exists(folder / "replays" / "replay_info.txt"));
        // The new battle registered the commands again; a second play is not started.
        t.console->execute("stress_test_fast levels/alley/easy/alley.lvl");
        EXPECT_EQ(LevelAutoPlay::running(*t.b->director), play);
        EXPECT_EQ(play->runs_per_level, LevelAutoPlay::kBenchmarkRuns);
        EXPECT_TRUE(testing_kit()) << "a stress or fuzz command switches the cats' testing kit on all the same";
        for (const char* command : {"replay_test nosuch", "replay_test_fast", "replay_test_full nosuch.txt"}) {
            t.console->output.clear();
            if (std::string(command) == "replay_test_fast") fs::remove(folder / "replays" / "replay_info.txt");
            t.console->execute(command);
            EXPECT_TRUE(t.printed("no replay info found")) << command;
        }
        play->destroy_entity();
    }
    swf::interpolate_movieclips = true;
    file_cache().user_folder = saved;
    fs::remove_all(folder);
}

TEST(BattleCommands, LoadReplacesTheBattleWithEveryDemoLevel) {
    ConsoleBattle t;
    const std::map<std::string, std::string> paths{{"rooftop", "levels/alley/hard/rooftop.lvl"},
                                                   {"meadow", "levels/alley/easy/meadow.lvl"},
                                                   {"blank", "levels/blank.lvl"},
                                                   {"alley", "levels/alley/easy/alley.lvl"},
                                                   {"foundry", "levels/alley/miniboss/foundry.lvl"}};
    for (const char* level : {"rooftop", "meadow", "blank", "alley", "foundry"}) {
        TacticsTest* before = t.battle();
        ASSERT_NE(before, nullptr);
        const std::string line = std::string("load ") + level + (std::string(level) == "meadow" ? " auto" : "");
        t.console->execute(line);
        // The old battle goes at the end of the step; the demo battle's pointers were into it.
        FixedStepper(*t.b->director).step(1);
        TacticsTest* now = t.battle();
        ASSERT_NE(now, nullptr) << level;
        EXPECT_NE(now, before) << level;
        EXPECT_EQ(now->level_name, paths.at(level));
        EXPECT_EQ(now->autoplay, std::string(level) == "meadow");
        const auto* lvl = static_cast<Level*>(now->owning_scene()->first_of_type(Level::kTypeId));
        ASSERT_NE(lvl, nullptr);
        EXPECT_NE(lvl->level_resource, nullptr) << level;
        EXPECT_EQ(t.b->director->scenes.size(), 2u) << "the shared scene and the one battle";
    }
}

TEST(BattleCommands, ALevelThatCannotBeFoughtOnIsNamedAndTheBattleStays) {
    ConsoleBattle t;
    const fs::path mod = fs::temp_directory_path() / ("quill_broken_levels_" + std::to_string(::getpid()));
    fs::create_directories(mod / "levels");
    {
        // A level file cut short after its first bytes, and one of nothing at all.
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/levels/alley/easy/alley.lvl", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(mod / "levels/cutshort.lvl", std::ios::binary) << bytes.substr(0, 20);
        std::ofstream(mod / "levels/empty.lvl", std::ios::binary);
    }
    resource_layers().add_folder(mod.string());
    struct Case {
        const char* line;
        const char* said;
    };
    const Case cases[] = {
        {"load nosuch", "No level named nosuch"},
        {"load ../../etc/passwd", "No level named ../../etc/passwd"},
        {"load cutshort", nullptr},
        {"load empty", nullptr},
    };
    for (const Case& c : cases) {
        TacticsTest* before = t.battle();
        t.console->output.clear();
        t.console->execute(c.line);
        FixedStepper(*t.b->director).step(1);
        EXPECT_EQ(t.battle(), before) << c.line << ": the battle stays";
        if (c.said) {
            EXPECT_TRUE(t.printed(c.said)) << c.line;
        }
        // The file and why it was refused are named.
        bool named = false;
        for (const std::string& out : t.console->output) named |= out.rfind("No level named ", 0) == 0;
        EXPECT_TRUE(named) << c.line;
    }
    bool reason = false;
    for (const std::string& out : t.console->output)
        reason |= out.find("levels/empty.lvl: level file refused") != std::string::npos;
    EXPECT_TRUE(reason);
    fs::remove_all(mod);
}

// The board is the alley's 12 x 8: every cell of it can be drawn, the last columns too.
TEST(BattleCommands, SpawnTileDrawsCellsOverTheWholeBoard) {
    ConsoleBattle t;
    TacticsGrid* grid = t.b->grid;
    ASSERT_EQ(grid->cells.width, 12u);
    ASSERT_EQ(grid->cells.height, 8u);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x)
            if (TacticsTile* tile = grid->tile_at({x, y}, TacticsLayer::Tiles); tile && !tile->has_type(class_id::BlankTile))
                tile->ReplaceWith("BlankTile", false);
    t.b->step(1);
    t.console->execute("spawntile 300 GrassTile");
    EXPECT_TRUE(t.printed("Spawned GrassTile"));
    int past_ten = 0, grass = 0;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x)
            if (const TacticsTile* tile = grid->tile_at({x, y}, TacticsLayer::Tiles); tile && tile->has_type(class_id::GrassTile)) {
                ++grass;
                if (x >= 10) ++past_ten;
            }
    EXPECT_GT(grass, 60);
    EXPECT_GT(past_ten, 8) << "columns 10 and 11 are drawn too";
}

// Both flag commands leave the board's overlay of marks hidden exactly while the interface flag is
// set; a battle that skips its presentation keeps its overlay hidden whatever the flag says.
TEST(BattleCommands, TheOverlayOfMarksHidesWithTheInterfaceFlag) {
    for (const bool fast : {false, true}) {
        ConsoleBattle t(false, false, fast);
        Scene* scene = t.b->director->GetLiveScene("Battle");
        ASSERT_NE(scene, nullptr);
        auto* overlay =
            static_cast<battleui::ImmediateModeGameUI*>(scene->first_of_type(battleui::ImmediateModeGameUI::kTypeId));
        ASSERT_NE(overlay, nullptr);
        const std::pair<const char*, bool> lines[] = {
            {"noui true", true}, {"nohud false", true}, {"noui", false}, {"nohud true", false},
            {"noui", true},      {"noui maybe", true},  {"noui a b", false}, {"noui false", false},
        };
        for (const auto& [line, hidden] : lines) {
            t.console->execute(line);
            EXPECT_EQ(overlay->disabled, hidden || fast) << line << (fast ? " (fast)" : "");
        }
    }
}

TEST(BattleCommands, FlagsAndKillingCommands) {
    ConsoleBattle t;
    TacticsTest* b = t.battle();
    struct Case {
        const char* line;
        bool noui, nohud;
    };
    const Case cases[] = {
        {"noui", true, false},        {"noui true", true, false},   {"noui maybe", true, false},
        {"noui false", false, false}, {"nohud true", false, true},  {"nohud", false, false},
        {"noui a b", true, false},
    };
    for (const Case& c : cases) {
        t.console->execute(c.line);
        EXPECT_EQ(b->noui, c.noui) << c.line;
        EXPECT_EQ(b->nohud, c.nohud) << c.line;
    }
    t.console->execute("1hp");
    for (Character* c : t.b->characters()) EXPECT_LE(c->health, 1) << c->name;
    t.console->execute("killall");
    for (Character* c : t.b->characters()) EXPECT_EQ(c->dead, c->faction != 1) << c->name;
    t.console->output.clear();
    t.console->execute("spawn NoSuchThing");
    EXPECT_TRUE(t.printed("No enemy named NoSuchThing"));
    t.console->execute("spawn 0 Pigeon");
    EXPECT_TRUE(t.printed("Spawned Pigeon"));
    // A count past what a battle holds stops at the first refusal, not after making an entity for
    // each of the rest.
    Scene* scene = b->owning_scene();
    const size_t entities_before = scene->entities.size();
    t.console->execute("spawn 100000 Pigeon");
    EXPECT_LE(t.b->characters().size(), kMaxBattleCharacters);
    EXPECT_LT(scene->entities.size() - entities_before, 2 * kMaxBattleCharacters);
    bool said_full = false;
    for (const std::string& line : t.console->output)
        said_full = said_full || (line.starts_with("Spawned ") && line.find(" of 100000 Pigeon: the battle holds as many characters as it takes") != std::string::npos);
    EXPECT_TRUE(said_full);
}

// "spawn" takes the buffs named after "elite" for the elite it makes, and a boss buff wherever it
// is named; a boss gains them in their boss form beside its own. Checked once the fighter has
// started, when an elite rolls the buffs it was not given.
TEST(BattleCommands, SpawnGivesAnEliteTheBuffsItNames) {
    ConsoleBattle t;
    ASSERT_TRUE(t.until_a_cats_turn());
    struct Case {
        const char* line;
        std::vector<std::string> buffs;
    };
    const Case cases[] = {
        {"spawn Pigeon elite Tough Fierce", {"Tough", "Fierce"}},
        {"spawn Pigeon Tough elite Fierce", {"Fierce"}},
        {"spawn Pigeon elite Royal Nonsense", {"Royal"}},
        {"spawn RatKing elite Tough Royal", {"Tough", "BossRoyal"}},
        {"spawn Pigeon Royal", {}},
    };
    for (const Case& c : cases) {
        const std::vector<Character*> before = t.b->characters();
        t.console->execute(c.line);
        Character* made = nullptr;
        for (Character* x : t.b->characters())
            if (std::find(before.begin(), before.end(), x) == before.end()) made = x;
        ASSERT_NE(made, nullptr) << c.line;
        t.b->step(3);
        ASSERT_TRUE(made->started) << c.line;
        EXPECT_EQ(made->elite_buffs, c.buffs) << c.line;
    }
}

// "weather" adds a weather of the table even when the battle has it; a name the table lacks is
// named. "voice" changes the current cat's voice set, and its pitch only for a whole number.
// "music" plays the entry on the shared music controller. "gen_character_tags_list" writes every
// character's tags once, in byte order.
TEST(BattleCommands, WeatherVoiceMusicAndTheTagsList) {
    DemoSpawnContent spawn;
    ConsoleBattle t;
    ASSERT_TRUE(t.until_a_cats_turn());
    const auto fogs = [&] {
        const std::vector<std::string>& w = t.b->grid->weathers;
        return std::count(w.begin(), w.end(), std::string("Fog"));
    };
    const auto before = fogs();
    t.console->execute("weather Fog");
    t.console->execute("weather Fog");
    EXPECT_EQ(fogs(), before + 2) << "a weather asked for by name is added again";
    EXPECT_FALSE(t.printed("No weather named Fog"));
    t.console->execute("weather Hail");
    EXPECT_TRUE(t.printed("No weather named Hail"));

    Character* cat = t.b->control->current_character;
    t.console->execute("voice squeaky 1.5");
    EXPECT_EQ(cat->cat->visuals.voice, "squeaky");
    EXPECT_DOUBLE_EQ(cat->cat->visuals.pitch, 1.5);
    t.console->execute("voice chirpy 2x");
    EXPECT_EQ(cat->cat->visuals.voice, "chirpy");
    EXPECT_DOUBLE_EQ(cat->cat->visuals.pitch, 1.5) << "a pitch that is not wholly a number leaves it";

    t.console->execute("music main_menu");
    const auto* controller = static_cast<music::QuilsicController*>(
        t.b->director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->current_music, "main_menu");
    EXPECT_EQ(controller->layer, 0);

    const fs::path folder = fs::temp_directory_path() / ("quill_tags_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string saved = file_cache().user_folder;
    file_cache().user_folder = folder.string() + "/";
    t.console->execute("gen_character_tags_list");
    t.console->execute("gen_status_missing_icons_file");
    file_cache().user_folder = saved;
    std::ifstream icons_in(folder / "missing_status_icons.txt");
    std::vector<std::string> missing;
    for (std::string line; std::getline(icons_in, line);) missing.push_back(line);
    for (const std::string& name : missing)
        EXPECT_EQ(passives::get_status_icon(name, false).frame, 0) << name << ": only the placeholder frame is listed";
    EXPECT_NE(std::find(missing.begin(), missing.end(), "FireArmor"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "Status"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "Bleed"), missing.end()) << "Bleed has an icon of its own";
    // Every name with an icon that the keyword tooltips lack gets a placeholder entry, in byte order.
    file_cache().user_folder = folder.string() + "/";
    t.console->execute("gen_status_tooltips_placeholder_file");
    file_cache().user_folder = saved;
    std::ifstream placeholders_in(folder / "missing_keyword_tooltips.ruk");
    const std::string placeholders{std::istreambuf_iterator<char>(placeholders_in), std::istreambuf_iterator<char>()};
    const RukObject written = RukObject::load_from_text(placeholders);
    std::vector<std::string> keys;
    for (const RukObject& entry : written) {
        keys.push_back(entry.name);
        EXPECT_EQ(entry.child("name").get_string_or(""), entry.name);
        EXPECT_EQ(entry.child("tooltip").get_string_or(""), "None") << entry.name;
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_NE(placeholders.find("AllStatsAura {\n    name \"AllStatsAura\"\n    tooltip \"None\"\n}\n\n"), std::string::npos)
        << "an aura's icon, and the demo has no tooltip for it";
    EXPECT_NE(std::find(keys.begin(), keys.end(), "DemonicGlyph"), keys.end()) << "its class shows its own icon";
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "Status"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "AOEBonus"), keys.end()) << "a passive without an icon";
    size_t with_tooltip = 0;
    for (const RukObject& entry : content::spawn_content().keyword_tooltips) {
        EXPECT_EQ(std::find(keys.begin(), keys.end(), entry.name), keys.end()) << entry.name << " has its tooltip";
        with_tooltip += passives::get_status_icon(entry.name, true).frame >= 0;
    }
    EXPECT_GT(with_tooltip, 0u) << "the demo's tooltips cover some status with an icon";
    // A user folder that cannot take the reports: each is named, none passes for written.
    const std::string gone = (folder / "gone").string() + "/";
    file_cache().user_folder = gone;
    t.console->execute("gen_status_tooltips_placeholder_file");
    t.console->execute("gen_status_missing_icons_file");
    file_cache().user_folder = saved;
    EXPECT_TRUE(t.printed("Could not write " + gone + "missing_keyword_tooltips.ruk"));
    EXPECT_TRUE(t.printed("Could not write " + gone + "missing_status_icons.txt"));
    std::ifstream in(folder / "tags.txt");
    std::vector<std::string> tags;
    for (std::string line; std::getline(in, line);) tags.push_back(line);
    fs::remove_all(folder);
    EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end()) << "each tag once";
    for (const char* tag : {"bandit", "bird", "bug", "rodent", "royal", "vermin"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
    EXPECT_EQ(std::find(tags.begin(), tags.end(), "crowned"), tags.end()) << "a hidden tag is no tag";
}

// "mutate" sets a part of the current cat to the variant asked for, or to one of the part's own
// when the mutations lack it, with the variant's effects; a word that is no part and a part
// without mutations are named; "all" goes through the ten parts.
TEST(BattleCommands, MutateSetsAPartOfTheCurrentCatToAVariantOfTheMutations) {
    ConsoleBattle t;
    ASSERT_TRUE(t.until_a_cats_turn());
    Character* cat = t.b->control->current_character;
    using cats::CatPartID;
    const int32_t health = cat->max_health;
    t.console->execute("mutate body 7");
    EXPECT_EQ(cat->cat->GetPartFrames(CatPartID::body), std::vector<int32_t>{7});
    EXPECT_GT(cat->max_health, health) << "the chonky body's health counts at once";
    t.console->execute("mutate legs 99");
    for (int32_t frame : cat->cat->GetPartFrames(CatPartID::legs))
        EXPECT_TRUE(frame == 9 || frame == 10) << "a variant the mutations lack: one of the legs' own, not " << frame;
    t.console->execute("mutate wings");
    EXPECT_TRUE(t.printed("No mutatable part named: wings"));
    EXPECT_TRUE(t.printed("Could not mutate part: wings"));
    t.console->output.clear();
    t.console->execute("mutate all");
    std::vector<std::string> refused;
    for (const std::string& line : t.console->output)
        if (line.rfind("Could not mutate part: ", 0) == 0) refused.push_back(line);
    EXPECT_EQ(refused, std::vector<std::string>{"Could not mutate part: eyebrows"}) << "the demo has no eyebrow mutations";
}

// "equip" names an item the items table lacks; without a campaign to take it from, the cat keeps
// its things. "tileset" starts the battle again on its own level under the tileset named, and
// does nothing for "default_tileset" or a name the tilesets lack.
TEST(BattleCommands, EquipNamesAMissingItemAndTilesetRestartsTheBattleUnderATilesetOfTheTable) {
    ConsoleBattle t;
    ASSERT_TRUE(t.until_a_cats_turn());
    Character* cat = t.b->control->current_character;
    t.console->execute("equip Nosuch");
    EXPECT_TRUE(t.printed("No item named Nosuch"));
    t.console->output.clear();
    const cats::EquipmentSlots before = cat->cat->equipment;
    t.console->execute("equip Bandana");
    EXPECT_FALSE(t.printed("No item named Bandana"));
    EXPECT_EQ(cat->cat->equipment.slots[0].name, before.slots[0].name) << "no campaign, no inventory to equip from";

    TacticsTest* first = t.battle();
    ASSERT_NE(first, nullptr);
    const std::string level = first->level_name;
    for (const char* nothing : {"tileset default_tileset", "tileset moon"}) {
        t.console->execute(nothing);
        FixedStepper(*t.b->director).step(1);
        EXPECT_EQ(t.battle(), first) << nothing;
    }
    content::set_current_map(t.b->director->context, "rooftop.ruk");
    t.console->execute("tileset alley");
    FixedStepper(*t.b->director).step(1);
    TacticsTest* now = t.battle();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, first);
    EXPECT_EQ(now->level_name, level);
    EXPECT_FALSE(now->autoplay);
    EXPECT_EQ(content::current_tileset(t.b->director->context), "alley");
    EXPECT_EQ(content::current_map(t.b->director->context), "alley.ruk");
    EXPECT_EQ(t.b->director->scenes.size(), 2u) << "the shared scene and the one battle";
}

// "swagout" with a chance of 1 fills all five slots of every player cat with an item of the
// slot's kind (but for an item the cat may not wear); a chance of 0 and no mutation factor change
// nothing.
TEST(BattleCommands, SwagoutFillsThePlayerCatsSlotsByChance) {
    // The battle before the command plays from the thread's stream, which the automatic play run
    // earlier in this program leaves in a state that depends on how its threads shared the work.
    random_seed(thread_random, 11);
    ConsoleBattle t;
    ASSERT_TRUE(t.until_a_cats_turn());
    std::vector<Character*> cats;
    for (Character* c : t.b->characters())
        if (c->is_player_cat && c->cat) cats.push_back(c);
    ASSERT_FALSE(cats.empty());
    std::vector<std::string> worn;
    const auto wearing = [&] {
        std::vector<std::string> out;
        for (Character* c : cats)
            for (const Equipment& e : c->cat->equipment.slots) out.push_back(e.name);
        return out;
    };
    const auto cat_looks = [&] {
        std::vector<std::vector<int32_t>> out;
        for (Character* c : cats) out.push_back(c->cat->GetPartFrames(cats::CatPartID::body));
        return out;
    };
    worn = wearing();
    const auto looks = cat_looks();
    t.console->execute("swagout 0");
    EXPECT_EQ(wearing(), worn);
    EXPECT_EQ(cat_looks(), looks) << "no mutation factor, no mutation";
    t.console->execute("swagout 1");
    for (Character* c : cats)
        for (int kind = 0; kind < 5; ++kind) {
            const Equipment& e = c->cat->equipment[kind];
            // The demo's carved wand is not for a colorless cat: drawn for one, it is refused and
            // the slot stays empty. Every other draw is worn.
            if (kind == Equipment::kWeapon && c->cat->class_name == "Colorless" && e.name.empty()) continue;
            EXPECT_FALSE(e.name.empty()) << kind;
            EXPECT_EQ(e.GetKind(), kind) << e.name;
        }
}

// Backspace replaces the battle by one on the newest level file, once per press; Delete by one
// on the developer's empty board, "blank"; a sticky battle reloads its own level by either key,
// and the new battle is sticky too.
TEST(BattleCommands, TheReloadKeysReplaceTheBattleOncePerPress) {
    FakeInputDevices devices;
    devices.focus = true;
    InputCore::reset_program_state();
    Options options;
    options.prepare = [](Director& d) { d.shared_scene->AddComponent<app::QuilControls>(d.shared_scene->create_entity()); };
    options.build_scene = [](Scene& scene, const std::string& level) {
        scene.AddComponent<TacticsTest>(scene.create_entity(), level, false, false, false);
    };
    DemoBattle b(options);
    const auto battle = [&]() -> TacticsTest* {
        Scene* s = b.director->GetLiveScene("Battle");
        return s ? static_cast<TacticsTest*>(s->first_of_type(TacticsTest::kTypeId)) : nullptr;
    };
    const auto key = [&](int32_t scancode, bool down) {
        PlatformEvent e;
        e.type = down ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
        e.scancode = scancode;
        b.director->DispatchEvent(events::OnSystemEvent, e);
        FixedStepper(*b.director).step(1);
    };
    FixedStepper(*b.director).step(1);
    ASSERT_NE(battle(), nullptr);
    // The battle in place is marked, so a new one shows by its clear mark.
    const auto mark = [&] { battle()->noui = true; };
    const std::string newest = find_newest_resource_file("levels", ".lvl");
    ASSERT_FALSE(newest.empty());

    mark();
    key(TacticsTest::kReloadNewestKey, true);
    ASSERT_NE(battle(), nullptr);
    EXPECT_FALSE(battle()->noui) << "Backspace made a new battle";
    EXPECT_EQ(battle()->level_name, newest);
    mark();
    FixedStepper(*b.director).step(3);
    EXPECT_TRUE(battle()->noui) << "a key held down reloads once";
    key(TacticsTest::kReloadNewestKey, false);

    key(TacticsTest::kReloadBlankKey, true);
    ASSERT_NE(battle(), nullptr);
    EXPECT_FALSE(battle()->noui) << "Delete made a new battle";
    EXPECT_EQ(battle()->level_name, "blank");
    key(TacticsTest::kReloadBlankKey, false);

    mark();
    battle()->sticky_level = true;
    const std::string own = battle()->level_name;
    key(TacticsTest::kReloadBlankKey, true);
    EXPECT_FALSE(battle()->noui) << "a sticky battle reloads by Delete too";
    EXPECT_EQ(battle()->level_name, own);
    EXPECT_TRUE(battle()->sticky_level);
    key(TacticsTest::kReloadBlankKey, false);
}

// The board has its level's size before anything asks the tables kept per cell.
TEST(BattleCommands, TheTablesKeptPerCellTakeTheLevelsSize) {
    for (bool headless : {false, true}) {
        ConsoleBattle t(headless);
        Scene* s = t.b->scene;
        const auto* displacement = static_cast<DisplacementManager*>(s->first_of_type(DisplacementManager::kTypeId));
        const auto* optimizer = static_cast<ai::TargetOptimizer*>(s->first_of_type(ai::TargetOptimizer::kTypeId));
        ASSERT_NE(displacement, nullptr);
        ASSERT_NE(optimizer, nullptr);
        EXPECT_EQ(displacement->reserved_cells.width, 12u);
        EXPECT_EQ(displacement->reserved_cells.height, 8u);
        for (const dynamic_grid<int>* g : {&optimizer->enemy_grid, &optimizer->ally_grid, &optimizer->corpse_grid}) {
            EXPECT_EQ(g->width, 12u);
            EXPECT_EQ(g->height, 8u);
        }
        EXPECT_EQ(optimizer->facing_grid.width, 12u);
    }
}

}  // namespace
}  // namespace brennic::demo_battle
