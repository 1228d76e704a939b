// The tilesets: which name a tileset gives a generic one (a text only; else the key for "auto",
// else the fallback), the default a director starts with and the one it chooses, the demo's
// file, and broken files refused with a message naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/Tilesets.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/support/DataFolder.h"
#include "util/ruk/RukObject.h"

using namespace brennic::content;

namespace brennic {
namespace {

namespace fs = std::filesystem;

TEST(Tilesets, ATilesetGivesItsTextElseTheKeyForAutoElseTheFallback) {
    const auto t = TilesetContent::from(RukObject::load_from_text(
        "alley { Pigeon AlleyPigeon debris Cans rain_amount 3 lit true water_alt_tile { clip Ice } }\n"
        "meadow { debris Leaves }\n"));
    const struct Row {
        const char* tileset;
        const char* key;
        const char* fallback;
        const char* expected;
    } rows[] = {
        {"alley", "Pigeon", "auto", "AlleyPigeon"},
        {"alley", "Pigeon", "WaterTile", "AlleyPigeon"},
        {"meadow", "debris", "auto", "Leaves"},
        {"meadow", "Pigeon", "auto", "Pigeon"},
        {"meadow", "water_alt_tile", "WaterTile", "WaterTile"},
        // Numbers, flags and settings objects are not names.
        {"alley", "rain_amount", "auto", "rain_amount"},
        {"alley", "lit", "none", "none"},
        {"alley", "water_alt_tile", "WaterTile", "WaterTile"},
        // An unknown tileset has nothing of its own.
        {"rooftop", "debris", "auto", "debris"},
        {"", "Pigeon", "auto", "Pigeon"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(t->entry(r.tileset, r.key, r.fallback), r.expected)
            << r.tileset << " " << r.key << " " << r.fallback;
}

TEST(Tilesets, ADirectorStartsInTheDefaultTilesetUntilItChoosesAnother) {
    const struct Row {
        const char* text;
        const char* default_tileset;
    } rows[] = {
        {"default_tileset meadow alley { debris Cans } meadow { debris Leaves }", "meadow"},
        // Without a default, the first tileset.
        {"alley { debris Cans } meadow { debris Leaves }", "alley"},
        // A number or a truth value names a tileset by its text; a table names none.
        {"default_tileset 2 alley { debris Cans } 2 { debris Rubble } meadow { debris Leaves }", "2"},
        {"default_tileset 2.50 alley { debris Cans } 2.50 { debris Rubble } meadow { debris Leaves }", "2.50"},
        {"default_tileset true alley { debris Cans } true { debris Rubble } meadow { debris Leaves }", "true"},
        {"default_tileset { meadow 1 } alley { debris Cans } meadow { debris Leaves }", "alley"},
        {"", ""},
    };
    for (const Row& r : rows) {
        set_tileset_content(TilesetContent::from(RukObject::load_from_text(r.text)));
        EXPECT_EQ(tileset_content().default_tileset, r.default_tileset) << r.text;
        Director director;
        EXPECT_EQ(current_tileset(director.context), r.default_tileset) << r.text;
        set_current_tileset(director.context, "meadow");
        EXPECT_EQ(TilesetEntry(director.context, "debris", "auto"),
                  std::string(*r.text ? "Leaves" : "debris"));
        // Another director still uses the default.
        Director other;
        EXPECT_EQ(current_tileset(other.context), r.default_tileset) << r.text;
    }
}

class TilesetFiles : public test::DataFolderTest {};

TEST_F(TilesetFiles, TheDemosTilesetDrawsItsPigeonsSootyAndTheGameContentHasIt) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    ContentErrors errors;
    const std::shared_ptr<ContentDatabase> loaded = load_game_content(errors);
    const TilesetContent* t = loaded->get<TilesetContent>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->default_tileset, "alley");
    EXPECT_EQ(t->entry(t->default_tileset, "Pigeon", "auto"), "AlleyPigeon");
    for (const std::string& m : errors.messages())
        EXPECT_EQ(m.find("tilesets"), std::string::npos) << m;
}

// The demo's house, where its boss is fought, is a place indoors: lit without the alley's dusk
// or its fireflies, and ringing like a living room.
TEST_F(TilesetFiles, TheDemosHouseIsLitAndSoundsLikeARoomIndoors) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    ContentErrors errors;
    const std::shared_ptr<ContentDatabase> loaded = load_game_content(errors);
    const TilesetContent* t = loaded->get<TilesetContent>();
    ASSERT_NE(t, nullptr);
    const RukObject& house = t->tilesets.child("house");
    ASSERT_TRUE(house.is_container()) << "the demo has no tileset \"house\"";
    const RukObject& objects = house.child("global_objects");
    ASSERT_TRUE(objects.child("Lighting").exists()) << "the house's battles would be drawn unlit";
    EXPECT_GT(objects.child("Lighting").child("ambient").get_number_or(0.0),
              t->tilesets.child("alley").child("global_objects").child("Lighting").child("ambient").get_number_or(1.0))
        << "indoors is lit brighter than the alley's dusk";
    EXPECT_FALSE(objects.child("Firefly").exists()) << "fireflies indoors";
    for (const char* place : {"battle", "house"})
        EXPECT_EQ(house.child("reverb").child(place).child("preset").get_string_or(""), "LIVINGROOM") << place;
    for (const std::string& m : errors.messages())
        EXPECT_EQ(m.find("tilesets"), std::string::npos) << m;
}

TEST_F(TilesetFiles, ABrokenTilesetsFileIsLeftOutWithAMessageNamingIt) {
    root_ = fs::temp_directory_path() / ("quill_tilesets_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "data");
    const struct Row {
        const char* text;
        const char* message;  // what the one message says after the file's name
    } rows[] = {
        {"alley { Pigeon AlleyPigeon\n", "data/tilesets.ruk: "},
        {"alley Pigeon\n", "data/tilesets.ruk: key \"alley\": is not a tileset"},
        {"default_tileset rooftop\nalley { Crow Rook }\n",
         "data/tilesets.ruk: key \"default_tileset\": names no tileset"},
        {"default_tileset 3\nalley { Crow Rook }\n", "data/tilesets.ruk: key \"default_tileset\": names no tileset"},
    };
    for (const Row& r : rows) {
        std::ofstream(root_ / "data/tilesets.ruk") << r.text;
        use_root(root_.string() + "/");
        ContentErrors errors;
        const auto t = TilesetContent::load(errors);
        ASSERT_EQ(errors.messages().size(), 1u) << r.text;
        EXPECT_EQ(errors.messages()[0].rfind(r.message, 0), 0u) << errors.messages()[0];
        // Nothing broken draws a pigeon otherwise.
        EXPECT_EQ(t->entry(t->default_tileset, "Pigeon", "auto"), "Pigeon") << r.text;
    }
    // No file at all is no tileset and no complaint.
    fs::remove(root_ / "data/tilesets.ruk");
    use_root(root_.string() + "/");
    ContentErrors errors;
    const auto t = TilesetContent::load(errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.messages()[0]);
    EXPECT_EQ(t->default_tileset, "");
}

}  // namespace
}  // namespace brennic
