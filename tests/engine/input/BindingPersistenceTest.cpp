// Stored bindings: the settings keys, a round trip through the settings file, the cases of
// missing and shrinking lists, and settings that a player or a bad tool damaged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TempFolder.h"
#include "common/WarningCapture.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/input/InputWorld.h"

namespace brennic {
namespace {

using namespace input_test;
using test::WarningCapture;

struct TempSettings {
    TempSettings() { settings.folder = dir.path + "/"; }
    std::string file_text() const { return dir.read("settings.txt"); }
    test::TempFolder dir{"quill_bindings"};
    SettingsFile settings;
};

BindingGroup pause_group() {
    BindingGroup g;
    g.name = "pause";
    g.add_key(41);
    g.add_gamepad_button(6);
    return g;
}

TEST(BindingPersistence, AGroupIsStoredAsSevenIntegerSettings) {
    TempSettings t;
    BindingGroup g = pause_group();
    EXPECT_EQ(g.save(t.settings), 2);
    t.settings.write("settings.txt");
    EXPECT_EQ(t.file_text(),
              "zcontrolbinding_pause_0_buttonid 41\n"
              "zcontrolbinding_pause_0_direction 0\n"
              "zcontrolbinding_pause_0_type 1\n"
              "zcontrolbinding_pause_1_buttonid 6\n"
              "zcontrolbinding_pause_1_direction 0\n"
              "zcontrolbinding_pause_1_type 3\n"
              "zcontrolbinding_pause_numbindings 2\n");
}

TEST(BindingPersistence, RebindingsSurviveARoundTripThroughTheFile) {
    TempSettings t;
    BindingGroup g = pause_group();
    g.bindings = {{kInputKey, 0, 19}, {kInputGamepadAxis, -1, 4}, {kInputMouseAxis, 1, kMouseWheelY},
                  {kInputMouseButton, 0, 8}, {kInputGamepadAxis, 7, 2}};
    g.save(t.settings);
    t.settings.write("settings.txt");

    SettingsFile next;
    next.folder = t.settings.folder;
    next.read("settings.txt");
    BindingGroup restored = pause_group();
    restored.load(next);
    EXPECT_EQ(restored.bindings, g.bindings);
    EXPECT_FALSE(next.dirty);
}

TEST(BindingPersistence, NoStoredKeysKeepTheDefaults) {
    TempSettings t;
    BindingGroup g = pause_group();
    g.load(t.settings);
    EXPECT_EQ(g.bindings, pause_group().bindings);
    EXPECT_EQ(t.settings.values.at("zcontrolbinding_pause_numbindings"), "-1");
    EXPECT_EQ(t.settings.values.size(), 1u);
}

TEST(BindingPersistence, AnEmptyStoredListUnbindsTheGroup) {
    TempSettings t;
    t.settings.values["zcontrolbinding_pause_numbindings"] = "0";
    BindingGroup g = pause_group();
    g.load(t.settings);
    EXPECT_TRUE(g.bindings.empty());
    EXPECT_EQ(g.save(t.settings), 0);
}

TEST(BindingPersistence, AShrunkListLeavesOldKeysThatAreNotRead) {
    TempSettings t;
    BindingGroup g = pause_group();
    g.bindings.push_back({kInputKey, 0, 40});
    g.save(t.settings);
    g.bindings.resize(1);
    g.save(t.settings);
    EXPECT_EQ(t.settings.values.at("zcontrolbinding_pause_numbindings"), "1");
    EXPECT_EQ(t.settings.values.at("zcontrolbinding_pause_2_buttonid"), "40");
    BindingGroup restored = pause_group();
    restored.load(t.settings);
    EXPECT_EQ(restored.bindings, (std::vector<Binding>{{kInputKey, 0, 41}}));
}

TEST(BindingPersistence, DefaultsAreNeverTouched) {
    TempSettings t;
    t.settings.values["zcontrolbinding_pause_numbindings"] = "1";
    t.settings.values["zcontrolbinding_pause_0_type"] = "1";
    t.settings.values["zcontrolbinding_pause_0_buttonid"] = "44";
    BindingGroup g = pause_group();
    g.default_bindings = g.bindings;
    g.load(t.settings);
    EXPECT_EQ(g.bindings, (std::vector<Binding>{{kInputKey, 0, 44}}));
    EXPECT_EQ(g.default_bindings, pause_group().bindings);
    // The missing direction key reads as 0, and reading stores nothing.
    EXPECT_EQ(t.settings.values.count("zcontrolbinding_pause_0_direction"), 0u);
}

// A count from an edited file must not become a loop over two billion keys, nor leave a key
// for every entry it claims.
TEST(BindingPersistence, AHugeCountIsCappedWithOneWarningAndNothingStored) {
    WarningCapture capture;
    TempSettings t;
    t.settings.values["zcontrolbinding_pause_numbindings"] = "2000000000";
    t.settings.values["zcontrolbinding_pause_0_type"] = "1";
    t.settings.values["zcontrolbinding_pause_0_buttonid"] = "44";
    BindingGroup g = pause_group();
    // Uncapped, this load would not end; capped, only the first 32 entries are read. The 31
    // missing ones are dropped, and the game's binding of the second place stays.
    g.load(t.settings);
    EXPECT_EQ(g.bindings, (std::vector<Binding>{{kInputKey, 0, 44}, {kInputGamepadButton, 0, 6}}));
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_NE(capture.texts[0].find("zcontrolbinding_pause_numbindings is 2000000000"), std::string::npos)
        << capture.texts[0];
    EXPECT_NE(capture.texts[0].find("zcontrolbinding_pause_1 is missing (with 30 more like it)"), std::string::npos)
        << capture.texts[0];
    EXPECT_NE(capture.texts[0].find("settings.txt"), std::string::npos);
    EXPECT_EQ(t.settings.values.size(), 3u) << "no key is stored for the missing entries";
}

struct DamagedCase {
    const char* what;
    std::map<std::string, std::string> stored;
    std::vector<Binding> after;
    size_t warnings;
};

// A dropped entry (naming no input, or missing) gives one warning for the group and leaves the
// game's binding of its place; a list of which nothing is read keeps all the game's bindings.
TEST(BindingPersistence, EntriesThatNameNoInputAreDroppedWithOneWarningAndTheirPlacesKeepTheDefaults) {
    const std::vector<Binding> defaults = pause_group().bindings;
    const DamagedCase cases[] = {
        {"unknown kind",
         {{"numbindings", "2"}, {"0_type", "9"}, {"0_buttonid", "4"}, {"1_type", "1"}, {"1_buttonid", "44"}},
         {{kInputKey, 0, 41}, {kInputKey, 0, 44}},
         1},
        {"scancode with no key",
         {{"numbindings", "1"}, {"0_type", "1"}, {"0_buttonid", "600"}},
         defaults,
         1},
        {"text where a number belongs",
         {{"numbindings", "1"}, {"0_type", "key"}, {"0_buttonid", "Escape"}},
         defaults,
         1},
        {"axis past the last",
         {{"numbindings", "2"}, {"0_type", "2"}, {"0_buttonid", "6"}, {"1_type", "3"}, {"1_buttonid", "6"}},
         defaults,
         1},
        {"the default of the dropped place is read already",
         {{"numbindings", "2"}, {"0_type", "3"}, {"0_buttonid", "6"}, {"1_type", "9"}},
         {{kInputGamepadButton, 0, 6}},
         1},
        {"mouse axis and button out of range",
         {{"numbindings", "2"}, {"0_type", "4"}, {"0_buttonid", "4"}, {"1_type", "5"}, {"1_buttonid", "0"}},
         defaults,
         1},
        {"a second entry with its keys missing",
         {{"numbindings", "2"}, {"0_type", "3"}, {"0_buttonid", "1"}},
         {{kInputGamepadButton, 0, 1}, {kInputGamepadButton, 0, 6}},
         1},
        {"an entry between two good ones",
         {{"numbindings", "3"}, {"0_type", "1"}, {"0_buttonid", "44"}, {"1_type", "5"}, {"1_buttonid", "0"},
          {"2_type", "5"}, {"2_buttonid", "3"}},
         {{kInputKey, 0, 44}, {kInputGamepadButton, 0, 6}, {kInputMouseButton, 0, 3}},
         1},
        {"any input with an id",
         {{"numbindings", "1"}, {"0_type", "6"}, {"0_buttonid", "3"}},
         defaults,
         1},
        {"a count that is no number", {{"numbindings", "many"}}, defaults, 0},
        // The controls menu stores a slot the player cleared as an empty binding: it stays empty.
        {"a cleared slot",
         {{"numbindings", "2"}, {"0_type", "0"}, {"0_direction", "0"}, {"0_buttonid", "0"}, {"1_type", "1"},
          {"1_buttonid", "44"}},
         {{0, 0, 0}, {kInputKey, 0, 44}},
         0},
    };
    for (const DamagedCase& c : cases) {
        WarningCapture capture;
        TempSettings t;
        for (const auto& [suffix, value] : c.stored)
            t.settings.values["zcontrolbinding_pause_" + suffix] = value;
        BindingGroup g = pause_group();
        g.load(t.settings);
        EXPECT_EQ(g.bindings, c.after) << c.what;
        EXPECT_EQ(capture.texts.size(), c.warnings) << c.what;
        EXPECT_EQ(t.settings.values.size(), c.stored.size()) << c.what << ": reading stores nothing";
        // What is written back names only real inputs.
        g.save(t.settings);
        BindingGroup again = pause_group();
        again.bindings.clear();
        again.load(t.settings);
        EXPECT_EQ(again.bindings, c.after) << c.what;
    }
}

}  // namespace
}  // namespace brennic
