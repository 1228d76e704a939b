// The command line: mod folders after "-modpaths", setting overrides, and the options that
// take a value but stand last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Startup/ApplicationBase.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

struct Result {
    std::vector<std::string> mods;
    std::map<std::string, std::string> overrides;
};

Result run(std::vector<std::string> args) {
    Logger::set_error_suppression(true, true);
    reset_file_cache();
    resource_layers().add_folder("");
    ApplicationBase app;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    app.ProcessCmds(static_cast<int>(argv.size()), argv.data());
    Result r;
    for (const FolderLayer& mod : resource_layers().mod_folders())
        r.mods.push_back(mod.origin());
    r.overrides = app.settings.overrides;
    reset_file_cache();
    return r;
}

using Mods = std::vector<std::string>;
using Overrides = std::map<std::string, std::string>;

struct CommandLineCase {
    std::vector<std::string> args;
    Mods mods;
    Overrides overrides;
};

const CommandLineCase kCommandLineCases[] = {
    {{"/opt/game/Quillmoor", "-modpaths", "2", "a", "b", "c"}, {"a/", "b/"}, {}},
    {{"game", "-modpaths", "a", "b/"}, {"a/", "b/"}, {}},
    {{"game", "-modpaths"}, {}, {}},
    {{"game", "-modpaths", "0", "a"}, {}, {}},
    {{"game", "-modpaths", "-1", "a"}, {}, {}},
    {{"game", "-modpaths", "5", "a"}, {"a/"}, {}},
    {{"game", "-modpaths", "0x2", "a", "b", "c"}, {"a/", "b/"}, {}},
    {{"game", "-modpaths", "2x", "a"}, {"2x/", "a/"}, {}},
    // Counts past the range of a long are still counts, clamped, not folder names.
    {{"game", "-modpaths", "99999999999999999999999", "a", "b"}, {"a/", "b/"}, {}},
    {{"game", "-modpaths", "-99999999999999999999999", "a"}, {}, {}},
    // Everything after a count-less -modpaths is a mod path, options included.
    {{"game", "-modpaths", "a", "-vsync", "false"}, {"a/", "-vsync/", "false/"}, {}},
    {{"game", "-modpaths", "1", "a", "-vsync", "false"}, {"a/"}, {{"vsync", "false"}}},
    {{"game", "-window__width", "800", "-window__width", "900"}, {}, {{"window__width", "900"}}},
    {{"game", "-savesuffix", "2", "-inheritsave", "1", "-x", "y"}, {}, {{"x", "y"}}},
    {{"game", "loose", "-a", "1", "-b"}, {}, {{"a", "1"}}},
    {{"game", "--double", "v"}, {}, {{"-double", "v"}}},
    // An empty path would become "/", the file system's root, as a data root.
    {{"game", "-modpaths", "", "a", ""}, {"a/"}, {}},
    {{"game", "-modpaths", "2", "", "b"}, {"b/"}, {}},
};

TEST(CommandLine, ModPathsAndOverrides) {
    for (const CommandLineCase& c : kCommandLineCases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        Result r = run(c.args);
        EXPECT_EQ(r.mods, c.mods) << joined;
        EXPECT_EQ(r.overrides, c.overrides) << joined;
    }
}

}  // namespace
}  // namespace brennic
