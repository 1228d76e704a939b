// Platform paths and message boxes without a display.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace brennic {
namespace {

TEST(Paths, PreferencePathLivesUnderXdgDataHomeAndExists) {
    char pattern[] = "/tmp/quill_xdg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    setenv("XDG_DATA_HOME", pattern, 1);
    std::string path = preference_path("Org", "App");
    EXPECT_EQ(path, std::string(pattern) + "/Org/App/");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::filesystem::remove_all(pattern);
}

TEST(Paths, BasePathIsTheExecutablesFolder) {
    std::string path = base_path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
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
