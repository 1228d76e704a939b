// Folder listings across the pack, the data root and mod folders, and the file watch.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TempTree.h"
#include "resource_manager/FileWatch.h"
#include "resource_manager/FolderListing.h"

namespace brennic::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Sets up one folder spread over three places: the pack in D, loose files in the mod root M1, and
// a real directory in D. Each listing test can then tell merged results from those of a single
// place.
class Listing : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        use_roots({tree.prefix("D"), tree.prefix("M1")});
        // "data/textual.csv" shares the leading characters of "data/text" without being inside it,
        // so a plain prefix match would list it wrongly. "Z.CSV" checks that suffixes are compared
        // with case.
        tree.write_pack("D/resources.qarc", {{"data/text/a.csv", "1"},
                                             {"data/text/sub/b.csv", "2"},
                                             {"data/textual.csv", "3"},
                                             {"data/text/Z.CSV", "4"}});
        open_pack(tree.path("D/resources.qarc"));
        // Same name as a pack entry, so a merged listing has a duplicate to drop.
        tree.write("M1/data/text/a.csv", "5");
        tree.write("M1/data/text/c.csv", "6");
        tree.write("M1/data/text/deep/er/d.csv", "7");
        // A directory whose name ends in the suffix. The layered listing is expected to return it
        // like a file.
        fs::create_directories(tree.path("D/data/text/folder.csv"));
    }
};

TEST_F(Listing, ListsEachPathOnceInByteOrder) {
    struct Case {
        std::string folder;
        std::string suffix;
        bool recursive;
        Names want;
    };
    // With "data/text" and ".csv", a.csv comes from both the pack and M1 but appears once, and
    // sub/b.csv needs the recursive flag. An empty suffix matches every entry, so "data/text/deep"
    // yields its subfolder "er". A trailing slash changes nothing in the names, and a folder that
    // climbs out with ".." gives an empty list.
    const Case cases[] = {
        {"data/text", ".csv", false, {"data/text/a.csv", "data/text/c.csv", "data/text/folder.csv"}},
        {"data/text/", ".csv", true,
         {"data/text/a.csv", "data/text/c.csv", "data/text/deep/er/d.csv", "data/text/folder.csv",
          "data/text/sub/b.csv"}},
        {"data/text", ".CSV", false, {"data/text/Z.CSV"}},
        {"data/text/deep", "", false, {"data/text/deep/er"}},
        {"data/nothing", "", true, {}},
        {"../D", "", true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list_resource_files(c.folder, c.suffix, c.recursive), c.want)
            << c.folder << " " << c.suffix << " " << c.recursive;
}

TEST_F(Listing, RealFolderListingHasNoLayers) {
    const std::string dir = tree.path("M1/data/text");
    EXPECT_EQ(list_folder_files(dir, ".csv", false), (Names{dir + "/a.csv", dir + "/c.csv"}));
    EXPECT_EQ(list_folder_files(dir + "/", ".csv", true), (Names{dir + "/a.csv", dir + "/c.csv", dir + "/deep/er/d.csv"}));
    EXPECT_TRUE(list_folder_files(tree.path("missing"), "", true).empty());
}

TEST_F(Listing, UnreadableSubfolderIsSkipped) {
    // A subfolder whose path is too long to open: the walk must skip it and keep the rest.
    // Built with relative steps, since the whole path cannot be named at once.
    const auto old = fs::current_path();
    fs::current_path(tree.path("M1/data/text"));
    const std::string part(250, 'x');
    // Each step adds 251 characters with its separator, so 18 steps add 4518, past Linux's usual
    // 4096-byte path limit, while each 250-character name still fits the 255-byte name limit.
    for (int i = 0; i < 18; ++i) {
        fs::create_directory(part);
        fs::current_path(part);
    }
    std::ofstream("deep.csv") << "x";
    // The working directory belongs to the whole process, so it is put back before the listing
    // runs.
    fs::current_path(old);
    const Names got = list_resource_files("data/text", ".csv", true);
    // Checks for one name beside the long chain and one from the pack, not for an exact list, so
    // how deep the walk gets does not matter.
    EXPECT_NE(std::find(got.begin(), got.end(), "data/text/c.csv"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "data/text/sub/b.csv"), got.end());
}

TEST_F(Listing, NewestFileAcrossRootsFirstFoundWinsTies) {
    tree.write("D/levels/a.lvl", "a");
    tree.write("M1/levels/sub/b.lvl", "b");
    // Keeps its fresh write time and is therefore the newest file here; the suffix filter alone
    // keeps it from winning.
    tree.write("M1/levels/c.txt", "c");
    const auto t0 = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(tree.path("D/levels/a.lvl"), t0);
    fs::last_write_time(tree.path("M1/levels/sub/b.lvl"), t0);
    // Both times equal t0, so the data root's file wins as the first one found.
    EXPECT_EQ(find_newest_resource_file("levels", ".lvl"), "levels/a.lvl");
    fs::last_write_time(tree.path("M1/levels/sub/b.lvl"), t0 + std::chrono::seconds(5));
    EXPECT_EQ(find_newest_resource_file("levels/", ".lvl"), "levels/sub/b.lvl");
    EXPECT_EQ(find_newest_resource_file("nowhere", ".lvl"), "");
}

TEST_F(Listing, RootsWithoutTheFolderAreSkipped) {
    // Only the mod folder has "maps"; the data root lacks it and contributes nothing.
    tree.write("M1/maps/one.lvl", "1");
    EXPECT_EQ(find_newest_resource_file("maps", ".lvl"), "maps/one.lvl");
    EXPECT_EQ(list_resource_files("maps", ".lvl", true), (Names{"maps/one.lvl"}));
}

class Watch : public ResourceTest {};

TEST_F(Watch, WatchesTheDataRootCopyAndReportsSettledChangesOnce) {
    use_roots({tree.prefix("D"), tree.prefix("M1")});
    tree.write("D/audio/set.ruk", "a");
    tree.write("M1/audio/set.ruk", "b");
    // An hour back is well past the settling time, so the watch starts from a settled file.
    const auto t0 = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(tree.path("D/audio/set.ruk"), t0);
    FileWatch w("audio/set.ruk");
    EXPECT_EQ(w.path(), tree.path("D/audio/set.ruk"));
    EXPECT_FALSE(w.changed());
    // A write time less than 0.1 s old is not settled yet (one in the future neither).
    const std::string p = tree.path("D/audio/set.ruk");
    fs::last_write_time(p, fs::file_time_type::clock::now() + std::chrono::seconds(30));
    EXPECT_FALSE(w.changed());
    EXPECT_FALSE(w.changed());
    // Differs from t0 and is old enough to count as settled, so it is reported once.
    fs::last_write_time(p, t0 + std::chrono::seconds(2));
    EXPECT_TRUE(w.changed());
    EXPECT_FALSE(w.changed());
    // A real save is reported once it has settled.
    tree.write("D/audio/set.ruk", "changed");
    // Waits longer than the 0.1 s settling time.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(w.changed());
    EXPECT_FALSE(w.changed());
    // An earlier time is a change too.
    fs::last_write_time(tree.path("D/audio/set.ruk"), t0);
    // t0 lies before the save just reported, so a check for newer times alone would miss it.
    EXPECT_TRUE(w.changed());
}

TEST_F(Watch, MissingFileNeverChangesUntilSetAgain) {
    use_roots({tree.prefix("D")});
    FileWatch w("audio/none.ruk");
    EXPECT_FALSE(w.changed());
    tree.write("D/audio/none.ruk", "now here");
    // Rules out settling as the reason for the false result that follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(w.changed());
    // Setting the name again finds the file and takes its present state as the starting point, so
    // its appearance is not reported as a change.
    w.set("audio/none.ruk");
    EXPECT_EQ(w.path(), tree.path("D/audio/none.ruk"));
    EXPECT_FALSE(w.changed());
}

}  // namespace
}  // namespace brennic::test
