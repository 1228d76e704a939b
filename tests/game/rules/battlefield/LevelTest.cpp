// Levels written by our own level writer and read back, loaded onto a grid with their spawn and
// tile tables; hostile level files and tables refused with messages naming the file and entry;
// the player's team and familiars; waves to victory and defeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/PassivesByName.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/VictoryScreen.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"
#include "resource_manager/LevelFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::test {
namespace {

// Services that also record the end screens.
class LevelServices : public RecordingServices {
public:
    // The capture comes in by reference, so a copy is kept; tests read it steps after the screen
    // was shown, and feed it back into Level::FillVictoryText.
    void show_victory(Level&, const VictoryTextCapture& capture) override {
        ++victories;
        shown = capture;
    }
    // Hands out a fixed reward (7 coins, no food, one hat) and keeps the luck it was asked with,
    // so a test can check both the luck formula and what the level stores from the roll.
    void roll_combat_reward(double luck, int32_t& coins, int32_t& food, std::vector<std::string>& items) override {
        rolled_luck = luck;
        coins = 7;
        food = 0;
        items = {"Hat"};
    }
    VictoryTextCapture shown;
    // A start value well away from the lucks the tests compute, so a comparison fails if the
    // reward was not rolled.
    double rolled_luck = -99.0;
    void show_defeat(Level&) override { ++defeats; }
    // A passive belongs to a cat by the pair (cat id, class id); with the list empty nobody has
    // one. The list is searched at each call, so a test may change it while a battle stands and
    // the next question sees the change.
    bool has_passive(const Character& c, int32_t class_id) const override {
        return std::find(passives.begin(), passives.end(), std::pair{c.cat_id, class_id}) != passives.end();
    }
    int victories = 0, defeats = 0;
    std::vector<std::pair<int64_t, int32_t>> passives;
};

// The id is a key of the spawn table, where SetUp gives 1 to a start cell, 2 to a rat, 4 to a trap
// and 5 to a slime. Wave 0 stands on the board when the battle opens; a higher wave waits for its
// turn. Coordinates are narrowed to 16 bits and are the level's own, before its origin is taken
// off.
LevelObject spawn_at(int x, int y, uint16_t id, uint8_t wave = 0) {
    LevelObject o;
    o.x = int16_t(x);
    o.y = int16_t(y);
    o.value = id;
    o.wave = wave;
    return o;
}

// The marker kChoiceValue in place of an id sends the reader to the list of choices, each an {id,
// weight} pair. Group 0 means the record belongs to no group and rolls for itself.
LevelObject random_spawn(int x, int y, uint8_t group, std::vector<LevelChoice> choices) {
    LevelObject o = spawn_at(x, y, LevelResource::kChoiceValue);
    o.roll_index = group;
    o.choices = std::move(choices);
    return o;
}

// A w x h ground layer of one id.
LevelResource ground(int w, int h, uint16_t id = 0) {
    // Width and height are left unset here. The round trip in LevelWriter gets 3 and 2 back all
    // the same, so the written size follows from the shape of the layers.
    LevelResource level;
    // Cells are indexed layer, row, column: h rows of w cells each. Swapping the last two indices
    // in a test addresses another cell, or runs past the end on a board that is not square.
    level.layers.assign(1, std::vector<std::vector<LevelCell>>(size_t(h), std::vector<LevelCell>(size_t(w))));
    for (auto& row : level.layers[0])
        for (LevelCell& c : row) c.value = id;
    return level;
}

// Gives a test its own folder on disk with the two tables a level looks its ids up in, and points
// the shared resource layers at it. A test writes its level, fills services.adventure, then calls
// start; whatever the level does at its creation can be checked at once, and later events after
// stepping the battle.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so two tests running at the same time do not
        // write over each other's levels.
        root_ = std::filesystem::temp_directory_path() /
                ("quill_level_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown may have left behind; an old level there
        // could otherwise be found by name.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "levels");
        // The file cache and the resource manager outlive a single test, and tests reuse paths
        // such as data/tiles.ruk. Both are emptied before the new folder is set, so nothing read
        // for an earlier test answers for this one.
        reset_file_cache();
        ResourceManager::clear();
        resource_layers().set_folders({root_.string() + "/"});
        // An empty table is enough for the plain ground of most tests: their cells hold id 0,
        // which is blank and needs no entry. A test whose cells hold another id writes its own
        // table first.
        write_text("data/tiles.ruk", "");
        // Entries 2 and 3 both make a rat and differ only in early_spawn, which the random-record
        // test relies on. The "pit" of entry 4 becomes a key in the level's tag_locations, and the
        // value 2 of entry 5 is what a slime costs when elites are bought.
        write_text("data/spawns.ruk",
                   "1 { utility PlayerSpawn }\n2 { object Rat }\n3 { object Rat early_spawn true }\n"
                   "4 { trap DamageTrap tag_location pit }\n5 { object Slime value 2 }\n");
    }
    // Caches go before the folder, so no entry read from it is left for the next test once its
    // files are gone.
    void TearDown() override {
        ResourceManager::clear();
        reset_file_cache();
        std::filesystem::remove_all(root_);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read on the next line. The parent folder has to exist, as a stream does not create
    // one.
    void write_text(const std::string& path, const std::string& text) { std::ofstream(root_ / path) << text; }
    // Binary mode keeps the bytes as they are; text mode may turn a 0x0A into two bytes on some
    // platforms, which would shift everything after it.
    void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(root_ / path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The name may hold folders, as "ch/easy/lane" does, but they must have been created
    // beforehand.
    void write_level(const std::string& name, const LevelResource& level) { write_bytes("levels/" + name + ".lvl", encode_level(level)); }

    // Sets a battle up on the level; its services are `services`.
    Level* start(BattleFixture& b, const std::string& name) {
        // Comes before the component is added: the level reads the adventure and reports a refusal
        // while it is being created, so services set afterwards would be too late.
        set_battle_services(*b.director, &services);
        return b.scene->AddComponent<Level>(b.scene->create_entity(), name);
    }

    // Compares the whole name, so "Slime" does not find a "Slime_Elite". The dead are listed too
    // for as long as their component exists, which is why tests that kill a wave count its bodies
    // along with the newcomers.
    static std::vector<Character*> named(BattleFixture& b, const std::string& name) {
        std::vector<Character*> out;
        ComponentListRef<Character> all = b.control->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i]->name == name) out.push_back(all[i]);
        return out;
    }
    // Counts cells and not occupants: two characters sharing a cell add 1. Tests use it for the
    // answer 0, nothing placed anywhere.
    static size_t occupied_cells(const TacticsGrid& g) {
        size_t n = 0;
        for (uint32_t y = 0; y < g.cells.height; ++y)
            for (uint32_t x = 0; x < g.cells.width; ++x) n += g.occupants({int32_t(x), int32_t(y)}).empty() ? 0 : 1;
        return n;
    }

    std::filesystem::path root_;
    // The fixture holds the services and a battle is a local of the test body, so the battle is
    // destroyed first and its pointer to them stays good. Battles started in one test share them,
    // and their counters and refusals add up unless the test clears them.
    LevelServices services;
};

TEST(LevelWriter, WritesWhatTheReaderReadsBack) {
    LevelResource level = ground(3, 2, 7);
    level.origin_x = -1;
    level.origin_y = 2;
    level.spawn_table_name = "boss_spawns.ruk";
    // A cell can be random just as a spawn record can, so both kinds take the trip through the
    // file.
    level.layers[0][1][2].value = LevelResource::kChoiceValue;
    level.layers[0][1][2].roll_index = 4;
    // Pairs are {id, weight}. The weights 3 and 1 add up to the total_weight of 4 expected below,
    // while the ids would give 3; the total is worked out on the way, since nothing here sets it.
    level.layers[0][1][2].choices = {{1, 3}, {2, 1}};
    level.objects = {spawn_at(-2, 5, 9, 3), random_spawn(1, 1, 0, {{5, 2}, {6, 6}})};
    const std::vector<uint8_t> bytes = encode_level(level);
    LevelResource back;
    std::string error;
    ASSERT_TRUE(parse_level(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.origin_x, -1);
    EXPECT_EQ(back.origin_y, 2);
    EXPECT_EQ(back.spawn_table_name, "boss_spawns.ruk");
    // The tile table was not named above, so this is the default name; the spawn table's name, set
    // to something else, has to survive.
    EXPECT_EQ(back.tile_table_name, "tiles.ruk");
    EXPECT_EQ(back.layers[0][0][1].value, 7);
    EXPECT_EQ(back.layers[0][1][2].roll_index, 4);
    EXPECT_FLOAT_EQ(back.layers[0][1][2].total_weight, 4.0f);
    ASSERT_EQ(back.objects.size(), 2u);
    EXPECT_EQ(back.objects[0].x, -2);
    EXPECT_EQ(back.objects[0].wave, 3);
    EXPECT_EQ(back.objects[1].choices.size(), 2u);
    EXPECT_EQ(back.objects[1].choices[1].weight, 6);
}

// The folder and the extension are each added only where they are absent, and an empty name
// becomes the fallback level. No file is looked for, so the test needs no folder on disk.
TEST(LevelPath, BareNamesAndFullPathsNameTheSameFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "levels/missing.lvl"},           {"meadow", "levels/meadow.lvl"},
        {"meadow.lvl", "levels/meadow.lvl"},  {"levels/meadow.lvl", "levels/meadow.lvl"},
        {"levels/meadow", "levels/meadow.lvl"},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(Level::level_path_of(name), path) << '"' << name << '"';
}

TEST_F(LevelTest, PlacesTrapsEnemiesAndTheTeamOnTheGrid) {
    LevelResource level = ground(10, 10);
    // Two start cells for two cats, a rat and a trap for the opening, and a second rat in wave 1.
    // That last record is also what makes max_wave 1.
    level.objects = {spawn_at(0, 4, 1), spawn_at(0, 5, 1), spawn_at(8, 2, 2), spawn_at(6, 6, 4), spawn_at(9, 9, 2, 1)};
    write_level("field", level);
    services.adventure.cats.resize(2);
    services.adventure.cats[0].id = 11;
    services.adventure.cats[1].id = 12;
    BattleFixture b;
    Level* lvl = start(b, "field");
    // The message picks the first refusal only when there is a level and it has one, so a failure
    // of either half of the condition can be printed without reaching through a null pointer or
    // into an empty list.
    ASSERT_TRUE(lvl && lvl->refusal.empty()) << (lvl && !lvl->refusal.empty() ? lvl->refusal[0] : "");
    EXPECT_EQ(lvl->max_wave, 1);
    EXPECT_EQ(lvl->current_wave, 0);
    const std::vector<Character*> rats = named(b, "Rat");
    ASSERT_EQ(rats.size(), 1u) << "the wave-1 rat waits for its wave";
    // The outer parentheses are needed: the preprocessor does not see braces as grouping, so the
    // comma in {8, 2} would split the macro's arguments.
    EXPECT_EQ(rats[0]->grid_object->cell, (iVec2D{8, 2}));
    const std::vector<Character*> cats = named(b, "PlayerCat");
    ASSERT_EQ(cats.size(), 2u);
    for (Character* c : cats) EXPECT_EQ(c->grid_object->cell.x, 0) << "on a start cell";
    // Which cat gets which start cell is left open; the rule is that a start cell takes one cat.
    EXPECT_NE(cats[0]->grid_object->cell, cats[1]->grid_object->cell);
    EXPECT_EQ(lvl->player_team.size(), 2u);
    ASSERT_NE(b.grid->tile_at({6, 6}, TacticsLayer::Traps), nullptr);
    EXPECT_TRUE(b.grid->tile_at({6, 6}, TacticsLayer::Traps)->has_type(class_id::DamageTrap));
    EXPECT_EQ(lvl->tag_locations["pit"], (std::vector<iVec2D>{{6, 6}}));
}

// A cat with SpawnNearEnemies leaves its start cell for the free cell nearest the enemies; the
// others stay on theirs.
TEST_F(LevelTest, ACatThatSpawnsNearEnemiesStartsBesideThem) {
    LevelResource level = ground(10, 10);
    level.objects = {spawn_at(0, 4, 1), spawn_at(0, 5, 1), spawn_at(8, 2, 2)};
    write_level("near", level);
    services.adventure.cats.resize(2);
    services.adventure.cats[0].id = 11;
    services.adventure.cats[1].id = 12;
    // Only cat 12 has the passive, so cat 11 shows in the same battle that the others are left
    // alone.
    services.passives = {{12, class_id::SpawnNearEnemies}};
    BattleFixture b;
    Level* lvl = start(b, "near");
    ASSERT_TRUE(lvl && lvl->refusal.empty());
    const std::vector<Character*> rats = named(b, "Rat");
    ASSERT_EQ(rats.size(), 1u);
    const iVec2D rat = rats[0]->grid_object->cell;
    for (Character* c : named(b, "PlayerCat")) {
        const iVec2D at = c->grid_object->cell;
        // Distance in steps along rows and columns. A value of 1 means a cell sharing an edge with
        // the rat; a diagonal neighbour would give 2.
        const int distance = std::abs(at.x - rat.x) + std::abs(at.y - rat.y);
        if (c->cat_id == 12)
            EXPECT_EQ(distance, 1) << "beside the rat, at " << at.x << "," << at.y;
        else
            EXPECT_EQ(at.x, 0) << "on a start cell";
    }
}

// A level drawn larger than the board, its origin shifting the edge rows and columns off it: the
// blank cell records off the board are dropped, as blank spawn records are, and every other
// record is placed.
TEST_F(LevelTest, BlankCellRecordsTheOriginShiftsOffTheBoardAreDropped) {
    write_text("data/tiles.ruk", "1 { tile RoadTile }");
    LevelResource level = ground(12, 12);
    // A cell's place on the board is its column and row less the origin. Twelve columns with
    // origin 1 cover -1 to 10, and the board has 0 to 9, so the first and last row and column fall
    // off.
    level.origin_x = 1;
    level.origin_y = 1;
    level.layers[0][5][6].value = 1;  // row 5, column 6: the cell (5, 4)
    // The origin applies to spawn records as well: the rat at (3, 3) lands on (2, 2). The second
    // record has the blank id 0 and lands on (-1, -1), where it is dropped without a refusal.
    level.objects = {spawn_at(3, 3, 2), spawn_at(0, 0, 0)};
    write_level("shifted", level);
    BattleFixture b;
    Level* lvl = start(b, "shifted");
    ASSERT_TRUE(services.refusals.empty()) << services.refusals[0];
    ASSERT_TRUE(lvl->refusal.empty());
    size_t on_board = 0, off_board = 0;
    ComponentListRef<TacticsTile> tiles = b.control->GetSceneComponents<TacticsTile>();
    for (uint32_t i = 0; i < tiles.size(); ++i) {
        // Traps and other tiles kept on different layers are passed over, as are tiles without a
        // grid object, which have no cell to ask about.
        if (!tiles[i]->object || tiles[i]->object->layer != TacticsLayer::Tiles) continue;
        (b.grid->in_bounds(tiles[i]->object->cell) ? on_board : off_board) += 1;
    }
    // Just one cell of the level has an id other than 0, yet all 100 count: a blank cell on the
    // board still gets a tile.
    EXPECT_EQ(on_board, 100u) << "every cell of the 10 x 10 board has its tile";
    EXPECT_EQ(off_board, 0u);
    ASSERT_NE(b.grid->tile_at({5, 4}, TacticsLayer::Tiles), nullptr);
    EXPECT_TRUE(b.grid->tile_at({5, 4}, TacticsLayer::Tiles)->has_type(class_id::RoadTile));
    const std::vector<Character*> rats = named(b, "Rat");
    ASSERT_EQ(rats.size(), 1u);
    EXPECT_EQ(rats[0]->grid_object->cell, (iVec2D{2, 2}));

    // A record that is not blank stays refused off the board.
    level.layers[0][0][0].value = 1;
    // Writes over the same path, so the caches must be emptied before the second battle. Otherwise
    // the first version, already read, could be used again and no refusal would come. The changed
    // cell, row 0 and column 0, lies at (-1, -1).
    write_level("shifted", level);
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({root_.string() + "/"});
    BattleFixture refused;
    start(refused, "shifted");
    ASSERT_EQ(services.refusals.size(), 1u);
    EXPECT_NE(services.refusals[0].find("cell row 0 column 0"), std::string::npos) << services.refusals[0];
}

// A random record without a group is resolved once: the early-spawn pass and the pass of its
// wave see the same choice, so it spawns exactly once, never twice and never not at all.
TEST_F(LevelTest, ARandomSpawnWithoutAGroupIsResolvedOncePerBattle) {
    LevelResource level = ground(10, 10);
    // Ids 2 and 3 are both rats with equal weight, the second one spawning early. Were the record
    // rolled anew in each pass, an early 3 followed by a 2 would give two rats, and an early 2
    // followed by a 3 would give none.
    level.objects = {random_spawn(5, 5, 0, {{2, 1}, {3, 1}})};
    write_level("coin", level);
    int early = 0;
    // One seed could hide a double roll, since half of the outcomes would still give one rat. Over
    // 60 seeds such luck is next to impossible.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        BattleFixture b(seed);
        ASSERT_NE(start(b, "coin"), nullptr);
        const size_t rats = named(b, "Rat").size();
        EXPECT_EQ(rats, 1u) << "seed " << seed;
        // Counts the battles whose single rat stands on the record's own cell. The count of rats
        // is tested first, so the list is not indexed when it is empty.
        early += rats == 1 && named(b, "Rat")[0]->grid_object->cell == iVec2D{5, 5} ? 1 : 0;
    }
    // One battle out of the 60 is enough here; the rat is not required to stand on (5, 5) for
    // every seed.
    EXPECT_GT(early, 0);
}

// A chapter's levels stand in its group folders: a bare name finds its file there, a file at the
// top of "levels/" comes first, and a name with a folder is taken as it stands.
TEST_F(LevelTest, ABareLevelNameFindsItsFileInTheGroupFolders) {
    std::filesystem::create_directories(root_ / "levels/ch/easy");
    std::filesystem::create_directories(root_ / "levels/ch/boss/King");
    write_level("ch/easy/lane", ground(4, 3));
    write_level("ch/boss/King/court", ground(4, 3));
    // A second "court", in the top folder, competes with the one in the King folder; the bare name
    // has to give this one.
    write_level("court", ground(5, 3));
    const std::pair<const char*, const char*> cases[] = {
        {"lane", "levels/ch/easy/lane.lvl"},
        {"lane.lvl", "levels/ch/easy/lane.lvl"},
        {"court", "levels/court.lvl"},
        {"King/court", "levels/King/court.lvl"},
        {"ch/boss/King/court", "levels/ch/boss/King/court.lvl"},
        {"nowhere", "levels/nowhere.lvl"},
        {"", "levels/missing.lvl"},
    };
    // "King/court" gives a path at which no file stands: having a folder, it is not searched for
    // below "levels/ch/boss". A bare name found nowhere keeps its plain path as well, so a later
    // message can name the file that was asked for.
    for (const auto& [name, path] : cases) EXPECT_EQ(Level::find_level_path(name), path) << '"' << name << '"';
    BattleFixture b;
    Level* lvl = start(b, "lane");
    ASSERT_TRUE(lvl && lvl->refusal.empty()) << (lvl && !lvl->refusal.empty() ? lvl->refusal[0] : "");
    EXPECT_EQ(lvl->level_path, "levels/ch/easy/lane.lvl");
}

TEST_F(LevelTest, AMissingLevelFallsBackAndWithoutTheFallbackTheBattleIsRefused) {
    write_level("missing", ground(10, 10));
    {
        // This battle sits in a block of its own so that it is gone before the fallback file and
        // the caches are taken away.
        BattleFixture b;
        Level* lvl = start(b, "nowhere");
        EXPECT_TRUE(lvl->refusal.empty());
        // The path stays the one asked for even though the ground came from missing.lvl.
        EXPECT_EQ(lvl->level_path, "levels/nowhere.lvl");
        EXPECT_TRUE(services.refusals.empty());
    }
    std::filesystem::remove(root_ / "levels/missing.lvl");
    // Removing the file is not enough, as the first battle has already read it; a cached copy
    // would let the fallback succeed again.
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({root_.string() + "/"});
    BattleFixture b;
    Level* lvl = start(b, "nowhere");
    ASSERT_EQ(services.refusals.size(), 1u);
    // One refusal names both files: the level that was asked for and the fallback that could not
    // stand in for it.
    EXPECT_NE(services.refusals[0].find("levels/nowhere.lvl"), std::string::npos) << services.refusals[0];
    EXPECT_NE(services.refusals[0].find("levels/missing.lvl"), std::string::npos) << services.refusals[0];
    EXPECT_FALSE(lvl->refusal.empty());
    EXPECT_EQ(occupied_cells(*b.grid), 0u);
}

// Hostile levels and tables: each is refused before anything is placed, with a message that
// names the file and the entry.
TEST_F(LevelTest, HostileLevelsAreRefusedWithTheFileAndEntryAndLeaveTheGridAlone) {
    // Each case breaks either the level's bytes or the tile table, and lists pieces of the message
    // instead of its full text, so wording may change as long as the file and the entry are named.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* tiles;  // replaces data/tiles.ruk when set
        std::vector<std::string> message_holds;
    };
    // Correct by itself, with ids that have entries in the tables. The cases damage copies of its
    // bytes, or keep it whole and break the tile table, so each has a single cause of refusal.
    LevelResource good = ground(10, 10, 1);
    good.objects = {spawn_at(3, 3, 2)};
    std::vector<uint8_t> cut = encode_level(good);
    cut.resize(cut.size() - 5);
    std::vector<uint8_t> huge = encode_level(good);
    // Read low byte first, the four bytes make 2147483647, far more records than the file has
    // bytes for. The count has to be held against the file's size before it is used to reserve or
    // read anything.
    huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0x7F;  // the spawn-record count
    // Twelve columns on the 10 x 10 board without an origin: columns 0 to 9 fit, so the first cell
    // outside is row 0, column 10, the one the message must name.
    LevelResource wide = ground(12, 10, 1);
    LevelResource stray = ground(10, 10, 1);
    stray.objects = {spawn_at(3, 3, 42)};
    LevelResource far = ground(10, 10, 1);
    far.objects = {spawn_at(30, 3, 2)};
    // Stopped by a limit on the level's size, 32 x 32, apart from the size of the grid; the
    // message gives the limit and not a cell.
    LevelResource vast = ground(100, 100, 1);
    // Column and row less the origin leave an int for the first cell of every row.
    LevelResource lost = ground(10, 10, 1);
    // Column 0 less -2147483648 is 2147483648, one more than an int holds. The origin therefore
    // has to be refused before any position is worked out from it, since signed overflow is
    // undefined behaviour.
    lost.origin_x = INT32_MIN;
    lost.origin_y = INT32_MAX;
    const std::vector<Case> cases = {
        {"larger than the game takes", encode_level(vast), nullptr, {"levels/bad.lvl", "100 x 100", "32 x 32"}},
        {"cut short", cut, nullptr, {"levels/bad.lvl", "level file refused"}},
        {"huge counts", huge, nullptr, {"levels/bad.lvl", "refused", "more"}},
        {"wider than the grid", encode_level(wide), nullptr, {"levels/bad.lvl", "cell row 0 column 10", "outside the grid"}},
        {"an id with no entry", encode_level(stray), nullptr, {"levels/bad.lvl", "spawn record 0", "id 42", "data/spawns.ruk"}},
        {"a record off the board", encode_level(far), nullptr, {"levels/bad.lvl", "spawn record 0", "(30, 3)"}},
        {"an origin no position can hold", encode_level(lost), nullptr,
         {"levels/bad.lvl", "origin x", "-2147483648 lies outside the range", "origin y", "2147483647"}},
        {"an unknown tile name", encode_level(good), "1 { tile Lavatile }", {"data/tiles.ruk", "1.tile", "Lavatile"}},
        {"a plain trap without a graphic", encode_level(good), "1 { trap Trap }", {"data/tiles.ruk", "1.trap", "graphic"}},
    };
    for (const Case& k : cases) {
        write_bytes("levels/bad.lvl", k.bytes);
        // Without a table of its own a case gets one with an entry for id 1, so the ground of the
        // level is not what gets it refused.
        write_text("data/tiles.ruk", k.tiles ? k.tiles : "1 { trap DamageTrap }");
        // All cases are written to the same two paths, so each has to be read from disk again.
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({root_.string() + "/"});
        // The services are shared by the loop; cleared here, the count of 1 below means exactly
        // one message for this case.
        services.refusals.clear();
        BattleFixture b;
        Level* lvl = start(b, "bad");
        ASSERT_EQ(services.refusals.size(), 1u) << k.what;
        for (const std::string& part : k.message_holds)
            EXPECT_NE(services.refusals[0].find(part), std::string::npos) << k.what << ": " << services.refusals[0];
        // The cases with a bad spawn record or tile entry also have records that are fine. A level
        // placed as it is checked would leave some of them behind; a grid still empty shows that
        // checking comes first.
        EXPECT_EQ(occupied_cells(*b.grid), 0u) << k.what;
        EXPECT_TRUE(named(b, "Rat").empty()) << k.what;
        EXPECT_FALSE(lvl->refusal.empty());
        // The refused battle goes on running without its level: no wave comes, nothing is won
        // or lost.
        b.step(5);
        // Looked at a second time after some steps, since waves and the end of a battle are
        // decided while it runs. A board with neither enemies nor cats must not be taken for a win
        // or a loss.
        EXPECT_EQ(occupied_cells(*b.grid), 0u) << k.what;
        EXPECT_TRUE(named(b, "Rat").empty()) << k.what;
        EXPECT_FALSE(lvl->victory) << k.what;
        EXPECT_FALSE(lvl->defeat) << k.what;
    }
}

TEST_F(LevelTest, WithoutTheServicesOfADirectorARefusedBattleIsAFatalErrorNamingTheFile) {
    write_text("data/tiles.ruk", "1 { tile Lavatile }");
    write_level("bad", ground(10, 10, 1));
    // The statement runs in a child process, so the battle is built inside it and the files are
    // written before it. The level is added by hand because start would install the fixture's
    // services again. The text is a pattern matched against what the child writes to its error
    // stream.
    EXPECT_DEATH(
        {
            BattleFixture b;
            set_battle_services(*b.director, nullptr);
            b.scene->AddComponent<Level>(b.scene->create_entity(), std::string("bad"));
        },
        "data/tiles.ruk: key \"1.tile\": no tile or trap class named \"Lavatile\"");
}

// With no start cells, cats and familiars alike take random open cells of the grid, whatever
// its size; nothing of the player's side is left off the board.
TEST_F(LevelTest, WithoutStartCellsTheTeamAndItsFamiliarsTakeOpenCells) {
    write_level("open", ground(16, 2));
    services.adventure.cats.resize(4);
    for (size_t i = 0; i < 4; ++i) services.adventure.cats[i].id = int64_t(i);
    // The second value is the health a familiar enters with, 3 for Ghost, and its place in this
    // list becomes its familiar_index.
    services.adventure.familiars = {{"Ghost", 3, -1, 2}, {"Wisp", 4, 1, 0}};
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        // Open cells are drawn at random, so several seeds are tried; each battle starts from a
        // fresh grid.
        BattleFixture b(seed);
        // Has to come before the level starts: its 16 columns would be refused on the 10 x 10
        // board. The cells are then 32 for six characters.
        b.grid->resize(16, 2);
        ASSERT_NE(start(b, "open"), nullptr);
        std::vector<iVec2D> cells;
        for (const char* name : {"PlayerCat", "Ghost", "Wisp"})
            for (Character* c : named(b, name)) {
                EXPECT_TRUE(b.grid->in_bounds(c->grid_object->cell)) << name << " seed " << seed;
                cells.push_back(c->grid_object->cell);
            }
        // Four cats and two familiars. Checked apart from the doubles, as a character that was
        // never placed would not show up as one.
        EXPECT_EQ(cells.size(), 6u);
        // Sorting brings equal cells next to each other, so adjacent_find reports any cell used
        // twice.
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "two on one cell, seed " << seed;
        ASSERT_EQ(named(b, "Ghost").size(), 1u);
        EXPECT_EQ(named(b, "Ghost")[0]->health, 3);
        EXPECT_EQ(named(b, "Ghost")[0]->familiar_index, 0);
        EXPECT_EQ(named(b, "Wisp")[0]->familiar_index, 1);
        // A captured familiar shows that it was captured.
        EXPECT_TRUE(named(b, "Ghost")[0]->HasStatus("CapturedFamiliarIcon"));
        EXPECT_FALSE(named(b, "Wisp")[0]->HasStatus("CapturedFamiliarIcon"));
    }
}

TEST_F(LevelTest, ElitesTakeTheBudgetAndLowerTheChampionBudget) {
    LevelResource level = ground(10, 10);
    // A slime has the value 2. Two elites cost 4 of a budget of 3, and the 1 that is over comes
    // off the champion budget of 1, which leaves 0. The budget is then spent, so the third slime
    // stays plain.
    level.objects = {spawn_at(7, 1, 5), spawn_at(7, 4, 5), spawn_at(7, 7, 5)};
    write_level("slimes", level);
    services.adventure.difficulty.elite_budget = 3;
    services.adventure.difficulty.champ_budget = 1;
    BattleFixture b;
    Level* lvl = start(b, "slimes");
    EXPECT_EQ(lvl->elite_spawns.size(), 2u);
    EXPECT_TRUE(lvl->champion_spawns.empty()) << "the budget of 1 was spent by the elites' excess";
    EXPECT_EQ(lvl->difficulty.champ_budget, 0.0) << "the level itself keeps the lowered budget";
    // An elite goes by a name of its own, so the lookup of "Slime" finds just the one that was not
    // raised.
    EXPECT_EQ(named(b, "Slime_Elite").size(), 2u);
    EXPECT_EQ(named(b, "Slime").size(), 1u);
}

TEST_F(LevelTest, WavesEndInVictoryAndALastCatDownInDefeat) {
    LevelResource level = ground(10, 10);
    level.objects = {spawn_at(0, 0, 1), spawn_at(8, 8, 2), spawn_at(9, 9, 2, 1)};
    write_level("waves", level);
    services.adventure.cats.resize(1);
    services.adventure.cats[0].id = 1;
    {
        BattleFixture b;
        Level* lvl = start(b, "waves");
        // Lets the battle open before anyone is killed. The other tests that play a battle through
        // wait the same 50 steps.
        b.step(50);
        ASSERT_EQ(named(b, "Rat").size(), 1u);
        named(b, "Rat")[0]->dead = true;
        // One step is enough for the level to see that the wave is beaten and to bring the next.
        b.step();
        EXPECT_FALSE(lvl->victory) << "the next wave comes instead";
        EXPECT_EQ(lvl->current_wave, 1);
        // One of the two is the dead rat of wave 0, still listed, the other the newcomer from (9,
        // 9).
        ASSERT_EQ(named(b, "Rat").size(), 2u);
        EXPECT_FALSE(lvl->NoEnemiesLeft());
        for (Character* rat : named(b, "Rat")) rat->dead = true;
        // The win and its effects come within these steps, but the screen does not. The 60 steps
        // that follow carry the battle past the wait.
        b.step(60);
        EXPECT_TRUE(lvl->victory);
        EXPECT_TRUE(lvl->victory_effects_done);
        EXPECT_EQ(services.victories, 0) << "the screen waits 1.7 s";
        b.step(60);
        EXPECT_EQ(services.victories, 1);
        EXPECT_EQ(services.defeats, 0);
    }
    {
        // A new battle on the same level with the same services: victories stays at 1 from the
        // block above, while defeats is still 0 and can be counted from there.
        BattleFixture b;
        Level* lvl = start(b, "waves");
        b.step(50);
        Character* cat = named(b, "PlayerCat").at(0);
        cat->dead = true;
        b.step(5);
        // The flag goes up soon after the last cat falls, but the defeat becomes final only after
        // a delay. A revival inside it takes the flag back and nothing is reported.
        EXPECT_TRUE(lvl->defeat);
        cat->dead = false;  // revived within 0.2 s
        b.step(30);
        EXPECT_FALSE(lvl->defeat);
        EXPECT_EQ(services.defeats, 0);
        // Falling again starts the delay afresh, and this time it runs out.
        cat->dead = true;
        b.step(30);
        EXPECT_EQ(services.defeats, 1);
    }
}

// A fighter locked toward a tile looks toward it from its cell as its battle opens and as a later
// wave brings it in: the level only stands it there, which is no move of its own.
TEST_F(LevelTest, ALockedFighterFacesItsTileAsTheBattleOpensAndAsItsWaveComes) {
    // Declared ahead of the battle, as the content below is, so both outlive the characters made
    // with them.
    PassivesByName makers;
    InstalledCharacters content("Warden { properties { health 5 } passives { LockOrientationFaceTile 2 } }");
    // Replaces the table of SetUp, so id 2 is a warden in this test.
    write_text("data/spawns.ruk", "1 { utility PlayerSpawn }\n2 { object Warden }\n");
    LevelResource level = ground(10, 10);
    // Both wardens share a row or a column with the tile (2, 2), which leaves one direction each:
    // from (8, 2) it is -x, from (2, 8) it is -y. The second one has wave 1.
    level.objects = {spawn_at(0, 9, 1), spawn_at(8, 2, 2), spawn_at(2, 8, 2, 1)};
    write_level("wardens", level);
    services.adventure.cats.resize(1);
    services.adventure.cats[0].id = 1;
    BattleFixture b;
    Level* lvl = start(b, "wardens");
    b.step(50);
    ASSERT_EQ(named(b, "Warden").size(), 1u);
    Character* first = named(b, "Warden")[0];
    EXPECT_EQ(first->facing, (iVec2D{-1, 0})) << "from (8, 2) toward (2, 2)";
    EXPECT_EQ(first->lock_orientation, first->facing);
    first->dead = true;
    b.step(50);
    ASSERT_EQ(lvl->current_wave, 1);
    Character* second = nullptr;
    // The fallen warden is still found by name, so the newcomer is told apart by being alive.
    for (Character* w : named(b, "Warden"))
        if (!w->dead) second = w;
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->grid_object->cell, (iVec2D{2, 8}));
    EXPECT_EQ(second->facing, (iVec2D{0, -1})) << "from (2, 8) toward (2, 2)";
    EXPECT_EQ(second->lock_orientation, second->facing);
}

// A living character of no side holds off the next wave and the win unless the battle need not
// be rid of it (its data clears "kill_required"): nobody fights one of no side, so it would keep
// the battle going for ever.
TEST_F(LevelTest, OneOfNoSideThatNeedNotBeBeatenHoldsOffNeitherTheNextWaveNorTheWin) {
    LevelResource level = ground(10, 10);
    level.objects = {spawn_at(0, 0, 1), spawn_at(8, 8, 2), spawn_at(5, 5, 2), spawn_at(9, 9, 2, 1)};
    write_level("bystander", level);
    services.adventure.cats.resize(1);
    services.adventure.cats[0].id = 1;
    for (const bool required : {true, false}) {
        SCOPED_TRACE(required ? "kill required" : "need not be beaten");
        BattleFixture b;
        Level* lvl = start(b, "bystander");
        b.step(50);
        ASSERT_EQ(named(b, "Rat").size(), 2u);
        // The rat on (5,5) stands aside, of no side, as a mount does before it is ridden.
        Character* bystander = nullptr;
        // The else belongs to the inner if: the rat on (5, 5) is kept as the bystander and the
        // other one of wave 0 is killed.
        for (Character* rat : named(b, "Rat"))
            if (rat->grid_object->cell == iVec2D{5, 5}) bystander = rat;
            else rat->dead = true;
        ASSERT_NE(bystander, nullptr);
        // The flag has a base and a current value; both are set, so they agree for the rest of the
        // battle.
        bystander->kill_required = bystander->kill_required_now = required;
        // Side 0 is no side. The native and base sides change along with the current one, so no
        // field still calls it an enemy.
        bystander->faction = bystander->native_faction = bystander->base_faction = 0;
        bystander->may_flee = false;
        // With the other rat dead the bystander alone decides: it counts as an enemy left while it
        // has to be beaten, and not otherwise.
        EXPECT_EQ(lvl->NoEnemiesLeft(), !required);
        // Nor does it keep outnumbered enemies from fleeing, as one that cannot flee would.
        EXPECT_EQ(lvl->EnemiesOutnumbered(), !required);
        b.step();
        EXPECT_EQ(lvl->current_wave, required ? 0 : 1) << "the next wave";
        // While the bystander counts, the next wave stays away, so there is nothing further to
        // play in that round of the loop.
        if (required) continue;
        for (Character* rat : named(b, "Rat"))
            if (rat != bystander) rat->dead = true;
        b.step(60);
        EXPECT_TRUE(lvl->victory) << "won with the bystander still standing";
        EXPECT_FALSE(bystander->dead);
    }
}

// Charming the last enemy wins the battle, a charm that runs out too: the win is judged by the
// side each character fights on now.
TEST_F(LevelTest, CharmingTheLastEnemyForAWhileWinsTheBattle) {
    PassivesByName makers;
    LevelResource level = ground(10, 10);
    level.objects = {spawn_at(0, 0, 1), spawn_at(8, 8, 2)};
    write_level("charm", level);
    services.adventure.cats.resize(1);
    services.adventure.cats[0].id = 1;
    BattleFixture b;
    Level* lvl = start(b, "charm");
    b.step(50);
    ASSERT_FALSE(lvl->victory);
    Character* cat = named(b, "PlayerCat").at(0);
    Character* rat = named(b, "Rat").at(0);
    // A null result would mean that the status did not take hold, and the checks that follow would
    // say nothing about the win.
    ASSERT_NE(passives::apply_status("Charmed", rat, 2, nullptr, cat, nullptr, false, true), nullptr);
    // Recomputed at once, so the side read on the next line already reflects the charm.
    rat->recompute_stats(nullptr, true);
    ASSERT_EQ(rat->faction, 1) << "the rat fights for the cat";
    b.step(30);
    EXPECT_TRUE(lvl->victory);
    EXPECT_FALSE(rat->dead);
}

// A won battle hands each cat its fighter's health back, healed by the victory; a lost one hands
// the living cats their health as it stands.
TEST_F(LevelTest, AWonBattleHealsItsCatsAndALostOneKeepsTheirHealth) {
    LevelResource level = ground(10, 10);
    level.objects = {spawn_at(0, 0, 1), spawn_at(8, 8, 2)};
    write_level("heal", level);
    services.adventure.cats.resize(1);
    services.adventure.cats[0].id = 1;
    for (const bool won : {true, false}) {
        BattleFixture b;
        Level* lvl = start(b, "heal");
        b.step(50);
        Character* fighter = named(b, "PlayerCat").at(0);
        cats::CatData record;
        // A marker value: the fighter has 3 health, so if 99 is still there afterwards, nothing
        // was written back.
        record.carried_state.health = 99;
        // The fighter only points at the record, a local that is destroyed before the battle is.
        // The pointer is therefore set back to null at the end of the loop body, before anything
        // can follow it to a dead object.
        fighter->cat = &record;
        fighter->max_health = 20;
        fighter->health = 3;
        fighter->victory_heal = 4;
        if (won) {
            for (Character* rat : named(b, "Rat")) rat->dead = true;
            b.step(60);
            ASSERT_TRUE(lvl->victory_effects_done);
        } else {
            // Called directly, without waiting for a defeat to play out: what is tested is the
            // writing back, for a cat that is still alive.
            lvl->DefeatCallback();
        }
        // The victory heals the record and not the fighter, so the fighter's own health is the
        // starting point: 3 + 4 gives 7, below the maximum of 20. It is read after the steps, in
        // case they changed it. A lost battle writes the plain 3.
        EXPECT_EQ(record.carried_state.health, won ? std::min(fighter->health + fighter->victory_heal, 20) : 3) << won;
        if (won) {
            // Keeps the check above from passing with a heal of 0.
            EXPECT_GT(record.carried_state.health, fighter->health) << "the victory heals";
        }
        fighter->cat = nullptr;
    }
}

// A cat with "SkillShare" in a slot gives its other slot's entry to every other cat of the team,
// and a cat's copied slot gives it that entry once more; both are entries of the battle only.
TEST_F(LevelTest, SharedSkillsAndCopiedSlotsBecomeEntriesOfTheBattle) {
    write_level("share", ground(10, 10));
    services.adventure.cats.resize(3);
    for (size_t i = 0; i < 3; ++i) services.adventure.cats[i].id = int64_t(i);
    // A reference into the vector, so the list of cats must not be resized while it is in use.
    AdventureCat& sharer = services.adventure.cats[0];
    sharer.slot_names[0] = "Lucky";
    sharer.slot_levels[0] = 2;
    sharer.slot_names[1] = "SkillShare";
    sharer.slot_levels[1] = 1;
    services.adventure.cats[2].slot_names[2] = "Clumsy";
    services.adventure.cats[2].slot_levels[2] = 1;
    // Slot 2 is the one holding "Clumsy", so this cat has it twice in battle: once as its own and
    // once as a copy.
    services.adventure.cats[2].copy_passive_slots = {2};
    BattleFixture b;
    Level* lvl = start(b, "share");
    ASSERT_NE(lvl, nullptr);
    // Lists just the entries added for the battle, as "name level", and leaves out what the cat
    // brought itself. They are sorted, so the order in which sharing and copying happen does not
    // matter.
    auto extra_entries = [](const Character* c) {
        std::vector<std::string> names;
        for (const PassiveEntryRecord& r : c->passive_entries)
            if (r.extra) names.push_back(r.entry->name + " " + std::to_string(r.entry->level));
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<Character*> team = named(b, "PlayerCat");
    ASSERT_EQ(team.size(), 3u);
    // The order in which characters are listed is not relied on; sorted by id, team[i] is the cat
    // at place i of the adventure.
    std::sort(team.begin(), team.end(), [](const Character* x, const Character* y) { return x->cat_id < y->cat_id; });
    EXPECT_EQ(extra_entries(team[0]), std::vector<std::string>{}) << "the sharer keeps its own";
    // The level travels with the entry: "Lucky" is shared at the sharer's level 2.
    EXPECT_EQ(extra_entries(team[1]), std::vector<std::string>{"Lucky 2"});
    EXPECT_EQ(extra_entries(team[2]), (std::vector<std::string>{"Clumsy 1", "Lucky 2"}));
}

TEST_F(LevelTest, RoundLuckLevelUpCandidatesAndDefeat) {
    write_level("luck", ground(10, 10));
    services.adventure.cats.resize(3);
    for (size_t i = 0; i < 3; ++i) services.adventure.cats[i].id = int64_t(i);
    BattleFixture b;
    Level* lvl = start(b, "luck");
    // The cases fit 4 - 2 x rounds for nodes 5 and 7, and 6 - 2 x rounds for nodes 6 and 8: node 5
    // in round 4 gives -4, node 8 in round 3 gives 0. A long battle has no floor at zero.
    struct Case {
        int32_t node, rounds, luck;
    } cases[] = {{5, 2, 0}, {5, 1, 2}, {6, 1, 4}, {8, 3, 0}, {7, 1, 2}, {5, 4, -4}};
    for (const Case& k : cases) {
        // Set after the level has started, so RoundLuck has to read the node at each call and not
        // keep it from the start.
        services.adventure.node_type = k.node;
        EXPECT_EQ(lvl->RoundLuck(k.rounds), k.luck) << "node " << k.node << ", round " << k.rounds;
    }
    std::vector<Character*> team;
    for (const auto& h : lvl->player_team) team.push_back(h.get());
    std::sort(team.begin(), team.end(), [](const Character* x, const Character* y) { return x->cat_id < y->cat_id; });
    ASSERT_EQ(team.size(), 3u);
    team[1]->dead = true;
    // A dead cat is left out by default; the passives added below first let cat 1 back in, then
    // narrow the choice to cat 2 alone.
    std::vector<Character*> chosen = lvl->LevelUpCandidates();
    std::sort(chosen.begin(), chosen.end(), [](const Character* x, const Character* y) { return x->cat_id < y->cat_id; });
    EXPECT_EQ(chosen, (std::vector<Character*>{team[0], team[2]}));
    services.passives = {{1, class_id::CanLevelUpWhenDead}};
    EXPECT_EQ(lvl->LevelUpCandidates().size(), 3u);
    services.passives.push_back({2, class_id::AlwaysChosenForLevelUp});
    EXPECT_EQ(lvl->LevelUpCandidates(), (std::vector<Character*>{team[2]}));
    // A defeat carries deaths over to the adventure: cat 1 is marked dead there and its body
    // leaves the grid, while the living cats keep their flag clear.
    lvl->DefeatCallback();
    EXPECT_TRUE(services.adventure.cats[1].dead);
    EXPECT_FALSE(services.adventure.cats[0].dead);
    EXPECT_TRUE(team[1]->grid_object->removed);
}

// Notes the sound events the battle plays.
class VictorySounds final : public Presentation {
public:
    void queue_animation(Component*, std::string_view) override {}
    // Nothing is ever busy here, so the battle does not wait for animations and the step counts of
    // the test hold.
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    // Both ways of playing an event feed one list, so a test need not know which of them the
    // battle used.
    void play_sound_event(std::string_view event, Component*) override { heard.emplace_back(event); }
    void play_scaled_sound_event(std::string_view event, Component*, double, double, double) override {
        heard.emplace_back(event);
    }
    std::vector<std::string> heard;
};

TEST_F(LevelTest, TwoRunawaysShowOnTheVictoryScreenWithTheirLuck) {
    LevelResource level = ground(10, 10);
    level.objects = {spawn_at(0, 0, 1), spawn_at(8, 8, 2), spawn_at(9, 9, 2)};
    write_level("runaways", level);
    services.adventure.cats.resize(1);
    services.adventure.cats[0].id = 1;
    // The singular and the plural of a line are separate keys, and the braces mark where the
    // number goes in.
    strings_database().load_table({{"key", "en"},
                                   {"COMBAT_WIN_ROUNDSTAKEN", "{rounds} rounds"},
                                   {"COMBAT_WIN_ROUNDSTAKEN_SINGULAR", "{rounds} round"},
                                   {"COMBAT_WIN_ENEMIESRAN", "{count} enemies ran"},
                                   {"COMBAT_WIN_ENEMIESRAN_SINGULAR", "{count} enemy ran"}},
                                  "victory.csv");
    // Declared before the battle, which holds a pointer to it, and detached again at the end of
    // the test.
    VictorySounds sounds;
    BattleFixture b;
    b.director->set_presentation(&sounds);
    Level* lvl = start(b, "runaways");
    b.step(50);
    std::vector<Character*> rats = named(b, "Rat");
    ASSERT_EQ(rats.size(), 2u);
    // The two runaways are of different kinds, and their penalties add up to 8 in all; the count
    // is kept apart from the penalty, because the screen shows both.
    rats[0]->kind = CharacterKind::boss;
    for (Character* rat : rats) rat->RunAway(true);
    EXPECT_EQ(lvl->runaway_penalty, 8);
    EXPECT_EQ(lvl->runaway_count, 2);
    b.step(150);
    ASSERT_EQ(services.victories, 1);
    const VictoryTextCapture& shown = services.shown;
    EXPECT_EQ(shown.level, lvl);
    // The 8 added here is part of how the screen shows round luck and has nothing to do with the
    // penalty, which happens to be 8 as well: with no runaways, round luck 0 is still shown as +8.
    EXPECT_EQ(shown.round_luck, lvl->RoundLuck(shown.rounds) + 8);
    EXPECT_EQ(shown.runaway_luck, -8);
    // The roll uses round luck without the 8 shown on the screen. With a round luck of 2, for
    // example, it would be (2 - 8) x 0.1 = -0.6, plus the luck of the cats.
    EXPECT_DOUBLE_EQ(services.rolled_luck, (lvl->RoundLuck(shown.rounds) - 8) * 0.1 + lvl->CatLuck());
    EXPECT_EQ(lvl->reward_coins, 7);
    EXPECT_EQ(lvl->reward_items, std::vector<std::string>{"Hat"});
    EXPECT_NE(std::find(sounds.heard.begin(), sounds.heard.end(), "CombatMessage_VictoryWithRewards"), sounds.heard.end());
    EXPECT_EQ(lvl->VictoryMessageName(), "CombatMessage_VictoryWithRewards");
    // Rewards are still there, but defending the house asks for the plain message.
    services.adventure.house_defence = true;
    EXPECT_EQ(lvl->VictoryMessageName(), "CombatMessage_Victory");

    VictoryFill ran = Level::FillVictoryText("runaway", VictoryObjectKind::Text, shown);
    EXPECT_EQ(ran.text, std::optional<std::u16string>(u"2 enemies ran"));
    EXPECT_FALSE(ran.hide);
    EXPECT_EQ(Level::FillVictoryText("runawayluck", VictoryObjectKind::Text, shown).text,
              std::optional<std::u16string>(u"-8"));
    EXPECT_EQ(Level::FillVictoryText("runawayluckicon", VictoryObjectKind::Clip, shown).restart_frame, 1);
    b.director->set_presentation(nullptr);
    // The strings are shared by the whole process, so they are emptied for the tests that follow.
    strings_database().clear();
}

TEST_F(LevelTest, TheVictoryTextFollowsRoundsAndRunaways) {
    write_level("text", ground(4, 4));
    strings_database().load_table({{"key", "en"},
                                   {"COMBAT_WIN_ROUNDSTAKEN", "{rounds} rounds"},
                                   {"COMBAT_WIN_ROUNDSTAKEN_SINGULAR", "{rounds} round"},
                                   {"COMBAT_WIN_ENEMIESRAN", "{count} enemies ran"},
                                   {"COMBAT_WIN_ENEMIESRAN_SINGULAR", "{count} enemy ran"}},
                                  "victory.csv");
    BattleFixture b;
    Level* lvl = start(b, "text");
    using K = VictoryObjectKind;
    // Shown luck is round luck + 8, less the penalty for the combined icon. Node 5 after 2 rounds
    // shows 8: a penalty of 8 leaves 0 and frame 0, a penalty of 9 leaves -1 and frame 1. Seven
    // rounds give -10 + 8 = -2, which is frame 1 for the round icon too.
    struct Case {
        int32_t node, rounds, penalty, count;
        const char* name;
        K kind;
        const char16_t* text;  // null: left as it is (a hidden box is still filled)
        int32_t frame;         // -1: not restarted
        bool hidden;
    } cases[] = {
        {5, 2, 0, 0, "roundsluck", K::Text, u"+8", -1, false},
        {5, 1, 0, 0, "roundsluck", K::Text, u"+10", -1, false},
        {6, 1, 0, 0, "roundsluck", K::Text, u"+12", -1, false},
        {5, 7, 0, 0, "roundsluck", K::Text, u"-2", -1, false},
        {5, 1, 0, 0, "rounds", K::Text, u"1 round", -1, false},
        {5, 3, 0, 0, "rounds", K::Text, u"3 rounds", -1, false},
        {5, 2, 1, 1, "runaway", K::Text, u"1 enemy ran", -1, false},
        {5, 2, 8, 2, "runaway", K::Text, u"2 enemies ran", -1, false},
        {5, 2, 8, 2, "runawayluck", K::Text, u"-8", -1, false},
        {5, 2, 0, 0, "runawayluck", K::Text, u"+0", -1, true},
        {5, 2, 0, 0, "runaway", K::Text, u"0 enemies ran", -1, true},
        {5, 2, 0, 0, "runawayluckicon", K::Clip, nullptr, 0, true},
        {5, 2, 0, 0, "runaway_relevant", K::Other, nullptr, -1, true},
        {5, 2, 2, 1, "runaway_relevant", K::Other, nullptr, -1, false},
        {5, 2, 0, 0, "roundluckicon", K::Clip, nullptr, 0, false},
        {5, 7, 0, 0, "roundluckicon", K::Clip, nullptr, 1, false},
        {5, 2, 2, 1, "runawayluckicon", K::Clip, nullptr, 1, false},
        {5, 2, 8, 2, "combinedluckicon", K::Clip, nullptr, 0, false},
        {5, 2, 9, 3, "combinedluckicon", K::Clip, nullptr, 1, false},
        {5, 2, 0, 0, "coins", K::Text, nullptr, -1, false},
        {5, 2, 0, 0, "rounds", K::Clip, nullptr, -1, false},
    };
    for (const Case& k : cases) {
        services.adventure.node_type = k.node;
        lvl->runaway_penalty = k.penalty;
        lvl->runaway_count = k.count;
        // The numbers go straight into the level and a capture is taken from it, so each case is
        // checked without playing a battle to its end.
        const VictoryFill fill = Level::FillVictoryText(k.name, k.kind, lvl->VictoryCapture(k.rounds));
        const std::string label = std::string(k.name) + " round " + std::to_string(k.rounds) + " penalty " +
                                  std::to_string(k.penalty) + " node " + std::to_string(k.node);
        // An empty optional differs from an empty text: it leaves the box as it was drawn. That is
        // what "coins" gets, and "rounds" when it is asked for as a clip, since name and kind must
        // both match.
        EXPECT_EQ(fill.text, k.text ? std::optional<std::u16string>(k.text) : std::nullopt) << label;
        EXPECT_EQ(fill.restart_frame, k.frame < 0 ? std::nullopt : std::optional<int32_t>(k.frame)) << label;
        EXPECT_EQ(fill.hide, k.hidden) << label;
    }
    strings_database().clear();
}

// The demo's victory screen reads its lines from the demo's battle texts, in both its languages.
TEST_F(LevelTest, TheDemosVictoryLinesAreInItsTexts) {
    write_level("demo_text", ground(4, 4));
    // Reads the text from the source tree and not from the test's folder, so it is the demo's real
    // table that is checked. Binary mode leaves its line ends and accented letters to the parser.
    std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "data" / "text" / "battle.csv", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CsvTable table;
    parse_csv(table, text);
    strings_database().load_table(table, "battle.csv");
    BattleFixture b;
    Level* lvl = start(b, "demo_text");
    struct Case {
        const char* language;
        int32_t rounds, count;
        const char16_t* rounds_text;
        const char16_t* runaway_text;
    } cases[] = {
        {"en", 1, 1, u"Won in 1 round", u"1 enemy ran away"},
        {"en", 4, 2, u"Won in 4 rounds", u"2 enemies ran away"},
        {"de", 1, 1, u"Gewonnen in 1 Runde", u"1 Feind ist geflohen"},
        {"de", 4, 3, u"Gewonnen in 4 Runden", u"3 Feinde sind geflohen"},
    };
    for (const Case& k : cases) {
        // The language is switched without loading the table again, so one load has to hold both
        // columns; texts are looked up when a box is filled.
        strings_database().set_language(k.language);
        lvl->runaway_count = k.count;
        const VictoryTextCapture capture = lvl->VictoryCapture(k.rounds);
        EXPECT_EQ(Level::FillVictoryText("rounds", VictoryObjectKind::Text, capture).text,
                  std::optional<std::u16string>(k.rounds_text))
            << k.language;
        EXPECT_EQ(Level::FillVictoryText("runaway", VictoryObjectKind::Text, capture).text,
                  std::optional<std::u16string>(k.runaway_text))
            << k.language;
    }
    strings_database().clear();
}

TEST(VictorySlots, RewardsPickTheSlotFramesAndRarities) {
    auto content = std::make_shared<cats::CatContent>();
    content->items = RukObject::load_from_text("Hat { kind head rarity rare } Ring { kind neck rarity common } Stone { kind trinket }");
    cats::set_cat_content(content);
    // Frames as the cases have them: 0 for nothing or a negative amount, 1 for 1 and 4, 2 for 5, 7
    // and 9, 3 from 10 on. The item frame is the number of items but stops at 2. The third slot's
    // label is the rarity of the second item, and an item without a rarity, like Stone, gives an
    // empty label.
    struct Case {
        int32_t coins, food;
        std::vector<std::string> items;
        int32_t coin_frame, food_frame, item_frame;
        const char* first, *third;
    } cases[] = {
        {7, 0, {"Hat"}, 2, 0, 1, "rare", ""},
        {0, 1, {}, 0, 1, 0, "", ""},
        {4, 5, {"Hat", "Ring"}, 1, 2, 2, "rare", "common"},
        {9, 10, {"Ring", "Hat", "Stone"}, 2, 3, 2, "common", "rare"},
        {10, 99, {"Stone"}, 3, 3, 1, "", ""},
        {-3, 0, {}, 0, 0, 0, "", ""},
    };
    for (const Case& k : cases) {
        const VictorySlotDisplays slots = victory_slot_displays(k.coins, k.food, k.items);
        EXPECT_EQ(slots.coin_frame, k.coin_frame) << k.coins << " coins";
        EXPECT_EQ(slots.food_frame, k.food_frame) << k.food << " food";
        EXPECT_EQ(slots.item_frame, k.item_frame) << k.items.size() << " items";
        EXPECT_EQ(slots.first_slots_label, k.first);
        EXPECT_EQ(slots.third_slot_label, k.third);
    }
    // The second number is held to the first: 5 against 3 gives 3, while 1 and 0 pass through.
    EXPECT_EQ(victory_rewards_frame(3, 1), 1);
    EXPECT_EQ(victory_rewards_frame(3, 5), 3);
    EXPECT_EQ(victory_rewards_frame(3, 0), 0);
    // The content is shared beyond this test, so it is taken out again.
    cats::set_cat_content(nullptr);
}

TEST_F(LevelTest, TheDemoLevelLoadsOntoTheGrid) {
    // SetUp has pointed the layers at the test's own folder; they are turned to the demo's files
    // here. TearDown removes just the temporary folder, so the demo stays untouched.
    reset_file_cache();
    ResourceManager::clear();
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    services.adventure.cats.resize(3);
    for (size_t i = 0; i < 3; ++i) services.adventure.cats[i].id = int64_t(i);
    BattleFixture b;
    Level* lvl = start(b, "meadow");
    ASSERT_TRUE(lvl->refusal.empty()) << lvl->refusal.at(0);
    EXPECT_EQ(lvl->max_wave, 1);
    EXPECT_EQ(named(b, "PlayerCat").size(), 3u);
    // Counts the opening wave alone, whatever its mix of rats and kings; wave 1 has not come yet,
    // as the battle is not stepped.
    EXPECT_EQ(named(b, "Rat").size() + named(b, "RatKing").size(), 4u);
    for (Character* c : named(b, "PlayerCat")) EXPECT_LE(c->grid_object->cell.x, 2);
    ASSERT_NE(b.grid->tile_at({6, 6}, TacticsLayer::Traps), nullptr);
    EXPECT_TRUE(b.grid->tile_at({6, 6}, TacticsLayer::Traps)->has_type(class_id::BearTrap));
}

}  // namespace
}  // namespace brennic::test
