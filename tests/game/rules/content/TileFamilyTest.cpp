// The tile family: exact lookups by name, the bases the component class table gives, the order
// a walk sees, and the check of a level table's tile names at load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/rules/battlefield/TileFamily.h"
#include "resource_manager/ResourceFileCache.h"

using namespace brennic::content;

namespace {

using brennic::content::ContentErrors;
using brennic::content::ContentSource;
using brennic::RukObject;

// Checks that a tile name in level data finds its exact row in the class table, and that a wrong
// one is reported with enough detail to locate it. The first tests pin kTileFamily, and the
// static_asserts pin make_family on tiny tables at compile time. The load checks run a parsed
// table through check_tile_references, which collects its messages in a ContentErrors. The fixture
// tests write real folders, because content_source_of works out the mod folders that end each
// message. They use the process-wide file cache and resource layers, so the fixture resets the
// cache before and after each test.
TEST(TileFamily, FindsExactNamesOnly) {
    struct Case {
        const char* name;
        int32_t class_id;  // -1: not a tile
        int32_t base_id;
    };
    namespace id = brennic::class_id;
    const Case cases[] = {
        {"WaterTile", id::WaterTile, id::TacticsTile},
        {"WaterTile_Current", id::WaterTile_Current, id::WaterTile},
        {"FloatingGlassTile", id::FloatingGlassTile, id::GlassTile},
        {"WaterKittenTrap", id::WaterKittenTrap, id::TacticsTile},  // a tile, not a Trap
        {"WebTrap", id::WebTrap, id::Trap},
        {"Trap", id::Trap, id::TacticsTile},
        {"BearTrap", id::BearTrap, id::Trap},
        {"trap", -1, 0},
        {"BearTrap ", -1, 0},
        {"TacticsTile", -1, 0},  // the base is never spawned by name
        {"Firefly", -1, 0},      // a combat object, not a tile
        {"", -1, 0},
    };
    for (const Case& c : cases) {
        const brennic::battlefield::TileClassInfo* row = brennic::battlefield::find_tile_class(c.name);
        // A class_id of -1 marks a name that must find nothing, so the row is not read and its
        // base_id of 0 is just filler.
        if (c.class_id < 0) {
            EXPECT_EQ(row, nullptr) << c.name;
            continue;
        }
        // The assert ends the test on a null row, which the checks below would otherwise
        // dereference.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->class_id, c.class_id) << c.name;
        EXPECT_EQ(row->base_id, c.base_id) << c.name;
    }
}

TEST(TileFamily, WalkSeesTheNamesInByteOrder) {
    std::vector<std::string> names;
    for (const brennic::battlefield::TileClassInfo& row : brennic::battlefield::kTileFamily)
        names.emplace_back(row.name);
    // The count is pinned, so adding or removing a tile class means changing it here. It is an
    // assert because front() and back() need a list that is not empty.
    ASSERT_EQ(names.size(), 36u);
    EXPECT_EQ(names.front(), "BearTrap");
    EXPECT_EQ(names.back(), "WebTrap");
    // Byte order puts capitals before small letters and a prefix before its longer forms, so
    // WaterTile comes before WaterTile_Current.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // index_of must return the position the walk gives, so an index and a walk step can stand for
    // the same row.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(brennic::battlefield::kTileFamily.index_of(names[i]), int(i));
}

// The family template itself: a table written out of order comes out sorted; a repeated name
// is caught.
struct Row {
    std::string_view name;
    int value = 0;
};
// In bytes 'C' (0x43) sorts before 'a' (0x61), so the sorted order is C, a, b and not the
// alphabetical a, b, C.
constexpr Row kUnsorted[] = {{"b", 2}, {"C", 3}, {"a", 1}};
constexpr auto kSorted = brennic::content::make_family(kUnsorted);
static_assert(kSorted.well_formed());
static_assert(kSorted[0].name == "C" && kSorted[1].name == "a" && kSorted[2].name == "b");
// The value 1 shows that each row moves as a whole when sorted: "a" was written last and still
// carries its own number. Looking up "A" fails because case counts.
static_assert(kSorted.find("a")->value == 1 && !kSorted.contains("A"));
// The two "a" rows differ in value and are not neighbours as written, so the repeat has to be
// judged by name alone and wherever it stands. make_family still returns a table for it;
// well_formed() is what reports the repeat.
constexpr Row kRepeated[] = {{"a", 1}, {"b", 2}, {"a", 3}};
static_assert(!brennic::content::make_family(kRepeated).well_formed());

TEST(TileFamily, LoadCheckNamesFileKeyAndModFolder) {
    // The keys cover the forms a tile entry can take: a single name, a weighted table whose child
    // names are the tiles, and a list. Key 5 has both a trap and a tile, and only the trap is
    // wrong. Key 6 passes because "object" is not checked against the tiles, and the number in key
    // 7 is looked up by its text, "12".
    const RukObject table = RukObject::load_from_text(R"(
        1 { tile FireTile }
        2 { tile { GrassTile { weight 2 } Grasstile { weight 1 } } orientation north }
        3 { tile [ IceTile LavaTyle ] }
        4 { trap SnareTrap }
        5 { trap Beartrap tile RoadTile }
        6 { object Cat }
        7 { tile 12 }
        8 { trap Trap }
    )");
    const ContentSource source{"data/tiles.ruk", {"mods/lava/"}};
    ContentErrors errors;
    // The return value counts the bad names, one each in keys 2, 3, 5, 7 and 8; the good names
    // beside them, GrassTile, IceTile and RoadTile, add nothing.
    EXPECT_EQ(brennic::battlefield::check_tile_references(table, source, errors), 5);
    // Messages come in table order. "Trap" gets different wording because it is in the family, as
    // the lookup test shows, but is refused as a placed tile.
    const std::vector<std::string> expected = {
        "data/tiles.ruk: key \"2.tile\": no tile or trap class named \"Grasstile\" (mod folder \"mods/lava/\")",
        "data/tiles.ruk: key \"3.tile\": no tile or trap class named \"LavaTyle\" (mod folder \"mods/lava/\")",
        "data/tiles.ruk: key \"5.trap\": no tile or trap class named \"Beartrap\" (mod folder \"mods/lava/\")",
        "data/tiles.ruk: key \"7.tile\": no tile or trap class named \"12\" (mod folder \"mods/lava/\")",
        "data/tiles.ruk: key \"8.trap\": the tile name \"Trap\" alone places no trap: a trap needs a graphic, which "
        "only its kinds (BearTrap, DamageTrap, LandMine, SnareTrap, WebTrap) give it (mod folder \"mods/lava/\")",
    };
    EXPECT_EQ(errors.messages(), expected);
}

TEST(TileFamily, CleanTableGivesNoErrors) {
    const RukObject table = RukObject::load_from_text("1 { tile WaterTile_Current } 2 { trap LandMine }");
    ContentErrors errors;
    EXPECT_EQ(brennic::battlefield::check_tile_references(table, ContentSource{"data/tiles.ruk", {}}, errors),
              0);
    EXPECT_TRUE(errors.empty());
}

class ContentSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so two tests of this fixture never share files
        // within a run.
        root_ = std::filesystem::temp_directory_path() /
                ("quill_content_source_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since a stray file in a mod folder would
        // add a source the test does not expect.
        std::filesystem::remove_all(root_);
        for (const char* d : {"base/data", "mods/a/data", "mods/b/data", "mods/c/data"})
            std::filesystem::create_directories(root_ / d);
        brennic::reset_file_cache();
        brennic::resource_layers().set_folders({(root_ / "base").string() + "/"});
        // Folders are added in the order a, b, c, which is the order the sources are expected in.
        for (const char* m : {"mods/a", "mods/b", "mods/c"}) brennic::add_mod_folder((root_ / m).string());
    }
    void TearDown() override {
        brennic::reset_file_cache();
        std::filesystem::remove_all(root_);
    }
    // The path is relative to root_, and its folder must be one SetUp made, since ofstream creates
    // no folders. The contents are the same everywhere because these tests look only at which
    // files exist.
    void write(const char* path) { std::ofstream(root_ / path) << "1 { tile FireTile }\n"; }
    // The trailing slash matches the form in which content_source_of reports a folder, though
    // add_mod_folder is given the path without one.
    std::string mod(const char* m) const { return (root_ / m).string() + "/"; }

    std::filesystem::path root_;
};

TEST_F(ContentSourceTest, NamesEveryModFolderThatHoldsTheFileOrAPatch) {
    write("base/data/tiles.ruk");
    write("mods/a/data/tiles.ruk.append");
    write("mods/c/data/tiles.ruk");
    write("mods/b/data/spawns.ruk.patch");  // another file: not a source of the tiles
    const ContentSource tiles = brennic::content::content_source_of("data/tiles.ruk");
    EXPECT_EQ(tiles.file, "data/tiles.ruk");
    // Mod a counts through its .append file alone and mod c through a whole file; mod b holds only
    // a patch for spawns.ruk and is left out.
    EXPECT_EQ(tiles.mod_folders, (std::vector<std::string>{mod("mods/a"), mod("mods/c")}));

    ContentErrors errors;
    errors.add(tiles, "4.trap", "no tile or trap class named \"X\"");
    // With two folders the ending turns plural and lists both, each in its own quotes.
    EXPECT_EQ(errors.messages().at(0), "data/tiles.ruk: key \"4.trap\": no tile or trap class named \"X\" (mod folders \"" +
                                           mod("mods/a") + "\", \"" + mod("mods/c") + "\")");
}

TEST_F(ContentSourceTest, BaseDataAloneHasNoModFolder) {
    write("base/data/tiles.ruk");
    const ContentSource tiles = brennic::content::content_source_of("data/tiles.ruk");
    EXPECT_TRUE(tiles.mod_folders.empty());
    ContentErrors errors;
    errors.add(tiles, "1.tile", "no tile or trap class named \"X\"");
    EXPECT_EQ(errors.messages().at(0), "data/tiles.ruk: key \"1.tile\": no tile or trap class named \"X\" (no mod folder)");
}

TEST(ContentKeys, MissingOrMistypedKeyKeepsTheCurrentValue) {
    const RukObject data = RukObject::load_from_text("range 4 name Bob weight 2.5 flying true label 7");
    int range = 1, absent = 9, mistyped = 3;
    double weight = 1.0;
    bool flying = false;
    std::string name = "none", label = "x";
    brennic::content::read_key(data, "range", range);
    brennic::content::read_key(data, "absent", absent);
    // "Bob" is not a number, so mistyped keeps its 3. The reverse works: the number under "label"
    // is read into a string as its text, "7".
    brennic::content::read_key(data, "name", mistyped);
    brennic::content::read_key(data, "weight", weight);
    brennic::content::read_key(data, "flying", flying);
    brennic::content::read_key(data, "name", name);
    brennic::content::read_key(data, "label", label);
    EXPECT_EQ(range, 4);
    EXPECT_EQ(absent, 9);
    EXPECT_EQ(mistyped, 3);
    EXPECT_DOUBLE_EQ(weight, 2.5);
    EXPECT_TRUE(flying);
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(label, "7");
}

}  // namespace
