// Platform paths and message boxes without a display.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "common/TempFolder.h"

namespace brennic {
namespace {

// Checks where preferences and the program's own folder are found, and that a message box is
// skipped with no display. The tests steer the code through environment variables, then compare
// the returned paths with the real file system. Those variables and the working folder belong to
// the whole process, so each test sets what it depends on before it calls the platform code.
TEST(Paths, PreferencePathLivesUnderXdgDataHomeAndExists) {
    std::string pattern = brennic::test::temp_name("quill_xdg_XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    std::string path = preference_path("Org", "App");
    EXPECT_EQ(path, std::string(pattern) + "/Org/App/");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::filesystem::remove_all(pattern);
}

// An empty XDG_DATA_HOME made the folder at the file system's root ("/Org/App/"), a relative
// one in the working folder: both count as unset, so the folder goes under HOME.
TEST(Paths, AnEmptyOrRelativeXdgDataHomeCountsAsUnset) {
    std::string pattern = brennic::test::temp_name("quill_home_XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string home = pattern;
    const char* old_home = std::getenv("HOME");
    // Copied before HOME is changed, since setenv may invalidate the pointer from getenv; after
    // that old_home only tells whether HOME was set at all.
    const std::string saved_home = old_home ? old_home : "";
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::create_directory(home + "/work");
    // If the relative value were honoured, its folder would appear in here, where the loop looks
    // for it and the final removal clears it.
    std::filesystem::current_path(home + "/work");
    setenv("HOME", home.c_str(), 1);
    // The process id keeps the name unique to this run, so the check and the removal at the root
    // touch no other folder.
    const std::string org = "QuillXdgTest" + std::to_string(::getpid());
    for (const char* xdg : {"", "relative/data"}) {
        setenv("XDG_DATA_HOME", xdg, 1);
        EXPECT_EQ(preference_path(org, "App"), home + "/.local/share/" + org + "/App/") << '"' << xdg << '"';
        // The call also removes a value it rejects from the environment, so each round has to set
        // its own.
        EXPECT_EQ(std::getenv("XDG_DATA_HOME"), nullptr) << '"' << xdg << '"';
        EXPECT_FALSE(std::filesystem::exists("/" + org)) << '"' << xdg << '"';
        EXPECT_FALSE(std::filesystem::exists(home + "/work/relative")) << '"' << xdg << '"';
        std::filesystem::remove_all("/" + org);
    }
    std::filesystem::current_path(old_cwd);
    if (old_home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
    std::filesystem::remove_all(home);
}

TEST(Paths, BasePathIsTheExecutablesFolder) {
    std::string path = base_path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    // Resolving both sides drops the trailing slash and any symbolic links, which would otherwise
    // make equal folders compare unequal.
    EXPECT_EQ(std::filesystem::canonical(path),
              std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST(MessageBox, WithoutDisplayIsSkipped) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(show_simple_message_box(MessageBoxKind::Error, "ERROR", "not shown"));
}

}  // namespace
}  // namespace brennic
