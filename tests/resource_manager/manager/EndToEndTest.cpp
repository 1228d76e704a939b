// The game's data read end to end: a pack made by the project's independent pack writer from
// a folder tree, loose files in the data root, and two mod folders with patch files; the
// localisation tables are loaded from it the way start-up does.
#include <gtest/gtest.h>

#include "TempTree.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceTypes.h"
#include "resource_manager/ResourceWav.h"
#include "util/text/StringsDatabase.h"

namespace brennic::test {
namespace {

class EndToEnd : public ResourceTest {};

TEST_F(EndToEnd, PackLooseFilesAndModsTogether) {
    // What ships inside the pack.
    tree.write("packsrc/data/text/main.csv", "\xEF\xBB\xBFkey,en,de\r\nHELLO,Hello,Hallo\r\nBYE,Bye,Tschuss\r\n");
    tree.write("packsrc/data/text/items.csv", "key,en\nSWORD,Sword\n");
    tree.write("packsrc/data/house.txt", "base|");
    tree.write("packsrc/data/notes/readme.txt", "pack readme");
    const std::string wav_path = tree.prefix("packsrc/audio") + "meow.wav";
    ASSERT_EQ(std::system(("sox -n -b 16 -r 22050 -c 2 " + wav_path + " synth 0.01 sine 500").c_str()), 0);
    tree.write_pack_dir("game/resources.qarc", "packsrc");

    // The data root holds the pack and one loose override; two mods follow on the command line.
    tree.write("game/data/notes/readme.txt", "loose readme");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(tree.path());
    tree.write("resource_location.txt", "game/\n");
    init_data_roots();
    std::filesystem::current_path(old);
    ASSERT_EQ(resource_layers().data_folder(), "game/");
    resource_layers().set_folders({tree.path("game/")});
    ASSERT_TRUE(resource_pack().open(resource_layers().data_folder() + "resources.qarc"));
    add_mod_folder(tree.path("modA"));
    add_mod_folder(tree.path("modB/"));
    tree.write("modA/data/text/main.csv.patch", ",\nHELLO,Howdy\n");
    tree.write("modB/data/text/main.csv.append", "MEOW,Meow,Miau\n");
    tree.write("modB/data/text/mod_only.csv", "key,en\nMODKEY,From a mod\n");
    tree.write("modA/data/house.txt.append", "A|");
    tree.write("modB/data/house.txt.patch", "B|");

    // Text: the pack's base, then the patches of the layers above it, last mod first.
    auto house = ResourceManager::get<TextResource>("data/house.txt");
    ASSERT_TRUE(house);
    EXPECT_EQ(house->text, "base|B|A|");
    auto readme = ResourceManager::get<TextResource>("data/notes/readme.txt");
    ASSERT_TRUE(readme);
    EXPECT_EQ(readme->text, "loose readme");

    auto wav = ResourceManager::get<WAVResource>("audio/meow.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->sample_rate, 22050u);
    EXPECT_EQ(wav->bits_per_sample, 16);

    // Localisation as start-up loads it.
    const auto tables = ResourceManager::load_all_csv("data/text", ".csv", false);
    ASSERT_EQ(tables.size(), 3u);
    StringsDatabase db;
    for (const auto& t : tables) {
        ASSERT_TRUE(t);
        db.load_table(t->rows, t->name);
    }
    EXPECT_EQ(db.lookup("HELLO", false), u"Howdy");
    EXPECT_EQ(db.lookup("BYE", false), u"Bye");
    EXPECT_EQ(db.lookup("MEOW", false), u"Meow");
    EXPECT_EQ(db.lookup("SWORD", false), u"Sword");
    EXPECT_EQ(db.lookup("MODKEY", false), u"From a mod");
    EXPECT_EQ(db.lookup_in_language("HELLO", "de"), u"Hallo");
    EXPECT_EQ(db.lookup_in_language("BYE", "de"), u"Tschuss");

    EXPECT_EQ(list_resource_files("data", ".txt", true),
              (std::vector<std::string>{"data/house.txt", "data/notes/readme.txt"}));
}

}  // namespace
}  // namespace brennic::test
