// Where the user folder lands, and the one-time move of a flat layout into a profile folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "TempTree.h"
#include "common/WarningCapture.h"
#include "util/core/AppServices.h"
#include "util/diagnostics/LogThreads.h"
#include "util/diagnostics/Logger.h"
#include "common/TempFolder.h"

namespace brennic::test {
namespace {

namespace fs = std::filesystem;

class UserFolder : public ResourceTest {};

// The debug log of this test program, in a folder of its own; the log threads run once per
// process. A warning flushes the file, so once its line is there every earlier line is too.
std::string logged_until(const std::string& barrier) {
    static const std::string log = [] {
        std::string pattern = brennic::test::temp_name("quill_userlog_XXXXXX");
        const std::string folder = std::string(mkdtemp(pattern.data())) + "/";
        log_threads().start(folder);
        for (int i = 0; i < 400 && !log_threads().file_open(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return folder + "logs/debug.log";
    }();
    Logger::warning(barrier, "barrier");
    std::string text;
    for (int i = 0; i < 400 && text.find(barrier) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(log);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    return text;
}

TEST_F(UserFolder, ChoosesTheFolderByProfileAndLayout) {
    struct Case {
        const char* name;
        bool flat_settings;
        bool profile_folder_exists;
        std::string profile;
        std::string expect_leaf;  // "" = the preference folder itself
        bool moved;
    };
    const Case cases[] = {
        {"no profile, no flat layout", false, false, "", "local/", false},
        {"no profile, flat layout kept", true, false, "", "", false},
        {"steam user, fresh", false, false, "7656", "7656/", false},
        {"steam user, flat layout moves", true, false, "7656", "7656/", true},
        {"steam user, folder already there", true, true, "7656", "7656/", false},
        // The move empties the flat layout, so the folder is the profile's, not the bare one.
        {"profile named local, flat layout moves", true, false, "local", "local/", true},
    };
    for (const auto& c : cases) {
        TempTree t;
        const std::string pref = t.prefix("pref");
        if (c.flat_settings)
            t.write("pref/settings.txt", "music 1");
        if (c.profile_folder_exists)
            t.prefix("pref/" + c.profile);
        reset_file_cache();
        init_user_folder_in(pref, c.profile);
        EXPECT_EQ(file_cache().user_folder, pref + c.expect_leaf) << c.name;
        EXPECT_TRUE(fs::is_directory(file_cache().user_folder)) << c.name;
        if (c.flat_settings && !c.profile.empty()) {
            EXPECT_EQ(fs::exists(pref + c.profile + "/settings.txt"), c.moved) << c.name;
        }
    }
}

TEST_F(UserFolder, MoveTakesTheFlatLayoutAndLeavesOtherProfiles) {
    const std::string pref = tree.prefix("pref");
    tree.write("pref/settings.txt", "a 1");
    tree.write("pref/logs/debug.log", "old");
    tree.write("pref/saves/slot1.sav", "save");
    tree.write("pref/12345/settings.txt", "other user");
    tree.write("pref/local/settings.txt", "no-steam user");
    init_user_folder_in(pref, "999");
    EXPECT_EQ(file_cache().user_folder, pref + "999/");
    EXPECT_TRUE(fs::exists(pref + "999/settings.txt"));
    EXPECT_TRUE(fs::exists(pref + "999/logs/debug.log"));
    EXPECT_TRUE(fs::exists(pref + "999/saves/slot1.sav"));
    EXPECT_FALSE(fs::exists(pref + "settings.txt"));
    // Other profiles are not part of the flat layout and stay where they are.
    EXPECT_TRUE(fs::exists(pref + "12345/settings.txt"));
    EXPECT_TRUE(fs::exists(pref + "local/settings.txt"));
    EXPECT_FALSE(fs::exists(pref + "999/12345"));
}

TEST_F(UserFolder, FailingFolderCreationIsLoggedAndTheFolderIsReportedUnusable) {
    // A file where the profile folder should go: creation fails and is logged; the start-up then
    // stops with a message naming the folder (user_folder_fault) instead of an abort.
    logged_until("barrier-before-creation");
    const std::string pref = tree.prefix("pref");
    tree.write("pref/local", "not a folder");
    init_user_folder_in(pref, "");
    EXPECT_EQ(file_cache().user_folder, pref + "local/");
    EXPECT_NE(logged_until("barrier-after-creation")
                  .find(";] ERROR: cannot create user folder " + pref + "local/: File exists\n"),
              std::string::npos);
    EXPECT_EQ(user_folder_fault(), "Quillmoor cannot keep its settings and logs: the user folder " + pref +
                                       "local/ is not a folder");
}

// What the system says when a file is made at path (or a folder, when folder is set).
std::string refusal_of(const std::string& path, bool folder) {
    errno = 0;
    const int fd = folder ? ::mkdir(path.c_str(), 0755) : ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string reason = fd < 0 ? std::strerror(errno) : "it was made";
    if (fd >= 0 && !folder)
        ::close(fd);
    return reason;
}

// A parent folder that takes no writes, even for root (procfs): the profile folder cannot be
// made, and the message says so instead of calling the missing folder "not a folder".
TEST_F(UserFolder, AProfileFolderThatCannotBeMadeIsReportedAsSuch) {
    const std::string parent = "/proc/self/fd/";
    init_user_folder_in(parent, "");
    ASSERT_EQ(file_cache().user_folder, parent + "local/");
    ASSERT_FALSE(fs::exists(parent + "local"));
    EXPECT_EQ(user_folder_fault(), "Quillmoor cannot keep its settings and logs: the user folder " + parent +
                                       "local/ cannot be made (" + refusal_of(parent + "local", true) + ")");
}

// Folders that cannot take a file, even for root: one below a regular file, one in /proc, and
// one whose logs folder exists but refuses new files (a link into procfs).
TEST_F(UserFolder, UnwritableOrMissingFoldersAreReportedByName) {
    const std::string pref = tree.prefix("pref");
    tree.write("pref/local/logs", "a file where the logs folder goes");
    const std::string read_only = tree.prefix("read_only");
    fs::create_directory_symlink("/proc/self/fd", read_only + "logs");
    const std::string refused = refusal_of(read_only + "logs/.write_test", false);
    ASSERT_NE(refused, "it was made");
    struct Case {
        std::string folder;
        std::string fault;
    };
    const Case cases[] = {
        {pref + "local/", "the folder " + pref + "local/logs cannot be made (Not a directory)"},
        {"/proc/self/", "the folder /proc/self/logs cannot be made (No such file or directory)"},
        {read_only, "the folder " + read_only + "logs cannot be written (" + refused + ")"},
        {"", "no user folder could be made (is HOME set, and can it be written?)"},
    };
    for (const Case& c : cases) {
        file_cache().user_folder = c.folder;
        EXPECT_EQ(user_folder_fault(), "Quillmoor cannot keep its settings and logs: " + c.fault) << c.folder;
    }
    file_cache().user_folder = tree.prefix("fine");
    EXPECT_EQ(user_folder_fault(), "");
    EXPECT_TRUE(fs::is_directory(tree.path("fine/logs")));
    EXPECT_FALSE(fs::exists(tree.path("fine/logs/.write_test")));
}

TEST_F(UserFolder, NoPreferenceFolderMeansNoUserFolderNotTheWorkingFolder) {
    const auto old = fs::current_path();
    fs::current_path(tree.path());
    init_user_folder_in("", "");
    fs::current_path(old);
    EXPECT_EQ(file_cache().user_folder, "");
    EXPECT_FALSE(fs::exists(tree.path("local")));
}

TEST_F(UserFolder, DataRootComesFromResourceLocationWithItsLineBreakRemoved) {
    // Without its trailing separator the folder's name would run into every file name.
    for (const char* text : {"game data/\r\n", "game data\n"}) {
        SCOPED_TRACE(text);
        reset_file_cache();
        const auto old = fs::current_path();
        fs::current_path(tree.path());
        tree.write("resource_location.txt", text);
        tree.write("game data/data/a.txt", "found");
        init_data_roots();
        const FileRef found = load_file_cached("data/a.txt");
        fs::current_path(old);
        ASSERT_EQ(resource_layers().folders().size(), 1u);
        EXPECT_EQ(resource_layers().data_folder(), "game data/");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->to_text(), "found");
    }
}

// A location that names no folder left every file missing, each with its own message and none
// saying why: the location itself is named.
TEST_F(UserFolder, AResourceLocationThatIsNoFolderIsNamed) {
    const struct {
        const char* text;
        const char* folder;
        size_t warnings;
    } cases[] = {
        {"game data/\n", "game data/", 0},
        {"no such folder\n", "no such folder/", 1},
        {"a file\n", "a file/", 1},
    };
    tree.write("game data/data/a.txt", "found");
    tree.write("a file", "not a folder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        reset_file_cache();
        WarningCapture warnings;
        const auto old = fs::current_path();
        fs::current_path(tree.path());
        tree.write("resource_location.txt", c.text);
        init_data_roots();
        fs::current_path(old);
        EXPECT_EQ(resource_layers().data_folder(), c.folder);
        ASSERT_EQ(warnings.texts.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(warnings.texts[0], std::string("resource_location.txt names the data folder \"") + c.folder +
                                             "\", which is not a folder: the game's data cannot be found there");
        }
    }
}

TEST_F(UserFolder, NoResourceLocationLeavesTheWorkingFolder) {
    const auto old = fs::current_path();
    fs::current_path(tree.path());
    init_data_roots();
    fs::current_path(old);
    ASSERT_EQ(resource_layers().folders().size(), 1u);
    EXPECT_EQ(resource_layers().data_folder(), "");
    add_mod_folder("mods/a");
    add_mod_folder("");  // would be "/", the file system's root
    add_mod_folder("mods/b/");
    std::vector<std::string> folders;
    for (const FolderLayer& folder : resource_layers().folders())
        folders.push_back(folder.origin());
    EXPECT_EQ(folders, (std::vector<std::string>{"", "mods/a/", "mods/b/"}));
}

}  // namespace
}  // namespace brennic::test
