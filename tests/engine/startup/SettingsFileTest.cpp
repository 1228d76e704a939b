// The settings store: file format, typed getters, overrides, renames and the write-back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/FifoProbe.h"
#include "common/TempFolder.h"
#include "engine/Startup/SettingsFile.h"
#include "common/WarningCapture.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

// Checks the settings store against real files in a temporary folder. A test puts pairs in with
// the setters, straight into the values map or through a file, then looks at the getters, the
// dirty flag and the bytes on disk. The dirty flag links the steps: a setter that changes
// something raises it, write does nothing without it, and a read or a successful write clears it.
// Filling the map directly leaves the flag alone, so tests do that when they need stored values
// that don't count as a change.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::set_error_suppression(true, true);
        // A fatal failure here skips the test body. With an empty dir the settings folder would
        // become "/", and the tests would work on the root folder.
        ASSERT_FALSE(dir.empty());
        settings.folder = dir + "/";
    }
    void write_file(const std::string& text) { std::ofstream(dir + "/settings.txt") << text; }
    std::string read_file() { return folder.read("settings.txt"); }

    test::TempFolder folder{"quill_settings"};
    // Must stay declared after folder: members are initialised in declaration order, and this one
    // copies folder's path.
    const std::string dir = folder.path;
    SettingsFile settings;
};

TEST_F(SettingsFileTest, SpacesRoundTripAsPercent20AndKeysComeInByteOrder) {
    settings.set_string("name", "Sir Whiskers the Third");
    settings.set_string("Zeta", "1");
    settings.set_string("alpha", "2");
    settings.write("settings.txt");
    // Byte order puts capitals first: 'Z' is 0x5A and 'a' is 0x61, so Zeta comes before alpha
    // although it was set after name.
    EXPECT_EQ(read_file(), "Zeta 1\nalpha 2\nname Sir%20Whiskers%20the%20Third\n");
    SettingsFile again;
    again.folder = settings.folder;
    again.read("settings.txt");
    EXPECT_EQ(again.get_string("name", "", false), "Sir Whiskers the Third");
    EXPECT_FALSE(again.dirty);
}

TEST_F(SettingsFileTest, TokensPairUpAcrossLinesAndLaterDuplicatesWin) {
    // Any whitespace separates tokens, so this gives (a,1), (b,2), (c,3), (a,4). The carriage
    // return must count as whitespace too, or c would hold "3\r".
    write_file("a 1 b 2\nc\n3\r\na 4\n");
    settings.read("settings.txt");
    EXPECT_EQ(settings.get_string("a", "", false), "4");
    EXPECT_EQ(settings.get_string("b", "", false), "2");
    EXPECT_EQ(settings.get_string("c", "", false), "3");
}

TEST_F(SettingsFileTest, MissingFileIsEmptyAndKeepsExistingValues) {
    settings.set_string("kept", "yes");
    settings.read("settings.txt");
    EXPECT_EQ(settings.get_string("kept", "", false), "yes");
    // set_string had raised the flag; read lowers it even when it finds no file.
    EXPECT_FALSE(settings.dirty);
}

TEST_F(SettingsFileTest, AFifoNamedLikeTheFileIsNoFileAndDoesNotBlock) {
    const std::string fifo = dir + "/settings.txt";
    ASSERT_TRUE(test::make_fifo(fifo));
    settings.values["kept"] = "1";
    // Opening a FIFO for reading normally waits until a writer opens it, so a plain open would
    // hang the start here.
    EXPECT_TRUE(test::returns_without_a_writer(fifo, [&] { settings.read("settings.txt"); }));
    EXPECT_EQ(settings.values, (std::map<std::string, std::string>{{"kept", "1"}}));
}

// A 100 MB settings file took seconds and hundreds of megabytes at every start and was written
// back whole. One over the cap is now refused by its size before anything is read, named in a
// warning, and left on disk as it was (it may be the only copy of the user's settings).
TEST_F(SettingsFileTest, AnOversizedFileIsRefusedUnreadAndKeptAsItIs) {
    test::WarningCapture boxes;
    write_file("music 0.5\nvsync false\n");
    // Sparse: the test writes almost nothing, the file reads as its pairs then zero bytes.
    fs::resize_file(dir + "/settings.txt", SettingsFile::kMaxBytes + 1);
    settings.read("settings.txt");
    EXPECT_TRUE(settings.values.empty());
    // The refused file's 0.5 is not seen, so the default comes back. The true argument also stores
    // it, so there are unsaved values when write is called below.
    EXPECT_EQ(settings.get_string("music", "1", true), "1");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], dir + "/settings.txt is 1048577 bytes, more than the 1 MiB a settings file may have: it "
                                    "is not read, and it is kept as it is (settings changed in this run are not saved)");
    settings.set_string("vsync", "true");
    settings.write("settings.txt");
    EXPECT_EQ(fs::file_size(dir + "/settings.txt"), static_cast<uintmax_t>(SettingsFile::kMaxBytes + 1));
    // The two pairs are 10 + 12 = 22 bytes; the rest of the file is zero bytes.
    EXPECT_EQ(read_file().substr(0, 22), "music 0.5\nvsync false\n");
    EXPECT_FALSE(fs::exists(dir + "/settings.txt.tmp"));

    // A file of exactly the cap is read as usual.
    SettingsFile at_cap;
    at_cap.folder = settings.folder;
    // One byte less than before, 1048576, which shows that the cap itself is allowed.
    fs::resize_file(dir + "/settings.txt", SettingsFile::kMaxBytes);
    at_cap.read("settings.txt");
    EXPECT_EQ(at_cap.get_string("vsync", "", false), "false");
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(SettingsFileTest, EmptyValuesAreNotWritten) {
    settings.set_string("empty", "");
    settings.set_string("full", "x");
    settings.write("settings.txt");
    // The format is bare pairs of tokens, so an empty value can't be shown: "empty" followed by
    // "full x" would read back as empty = "full".
    EXPECT_EQ(read_file(), "full x\n");
}

// One stored text and what each typed getter must return for it, given the defaults 99, 1.5 and
// false.
struct TypedCase {
    const char* stored;
    int as_int;
    float as_float;
    bool as_bool;
};
// Numbers are taken from the front and the rest is ignored: "0.5x" is 0 as an int, which stops at
// the point, and 0.5 as a float. For a bool, "true" counts in either case, while "1" and "yes"
// give false.
const TypedCase kTypedCases[] = {
    {"12abc", 12, 12.0f, false},
    {"0.5x", 0, 0.5f, false},
    {"  -7", -7, -7.0f, false},
    {"TRUE", 99, 1.5f, true},  // not a number: the defaults 99 and 1.5
    {"true", 99, 1.5f, true},
    {"1", 1, 1.0f, false},
    {"yes", 99, 1.5f, false},
    {"99999999999", 99, 99999999999.0f, false},  // does not fit in 32 bits
};

TEST_F(SettingsFileTest, TypedGettersConvertLikeTheStandardLibraryAndFallBackToTheDefault) {
    for (const TypedCase& c : kTypedCases) {
        settings.values["k"] = c.stored;
        // No row parses to 99, so a 99 can only be the fallback.
        EXPECT_EQ(settings.get_int("k", 99), c.as_int) << c.stored;
        EXPECT_FLOAT_EQ(settings.get_float("k", 1.5f), c.as_float) << c.stored;
        EXPECT_EQ(settings.get_bool("k", false, false), c.as_bool) << c.stored;
        // A bad value is reported, not replaced: the file keeps what the user wrote.
        EXPECT_EQ(settings.values["k"], c.stored);
    }
}

TEST_F(SettingsFileTest, GettersStoreMissingDefaultsInTheFloatForm) {
    EXPECT_FLOAT_EQ(settings.get_float("update_rate", 60), 60.0f);
    EXPECT_FLOAT_EQ(settings.get_float("half", 1.5f), 1.5f);
    EXPECT_EQ(settings.get_int("count", -1), -1);
    EXPECT_EQ(settings.get_string("unstored", "x", false), "x");
    EXPECT_TRUE(settings.get_bool("flag", true, true));
    // A whole number is stored without decimals, 60 as "60", while 1.5 gets six of them.
    EXPECT_EQ(settings.values["update_rate"], "60");
    EXPECT_EQ(settings.values["half"], "1.500000");
    EXPECT_EQ(settings.values["count"], "-1");
    EXPECT_EQ(settings.values["flag"], "true");
    // Uses count because operator[] would insert the key it is looking for.
    EXPECT_EQ(settings.values.count("unstored"), 0u);
    EXPECT_TRUE(settings.dirty);
}

TEST_F(SettingsFileTest, OverridesWinUntilTheProgramSetsTheKey) {
    settings.values["window__width"] = "1024";
    settings.overrides["window__width"] = "800";
    EXPECT_EQ(settings.get_int("window__width", -1), 800);
    settings.write("settings.txt");
    EXPECT_FALSE(fs::exists(dir + "/settings.txt"));  // nothing changed, nothing written
    // Setting the key also drops its override; otherwise the getter would go on returning 800.
    settings.set_int("window__width", 640);
    EXPECT_EQ(settings.get_int("window__width", -1), 640);
    EXPECT_EQ(settings.overrides.count("window__width"), 0u);
    settings.write("settings.txt");
    EXPECT_EQ(read_file(), "window__width 640\n");
}

TEST_F(SettingsFileTest, SettingTheSameValueIsNotAChange) {
    settings.values["v"] = "1";
    settings.set_string("v", "1");
    EXPECT_FALSE(settings.dirty);
    settings.set_string("v", "2");
    EXPECT_TRUE(settings.dirty);
}

TEST_F(SettingsFileTest, RenameKeyMovesOnlyWhenTheNewKeyIsFree) {
    settings.values = {{"window_width", "800"}};
    settings.rename_key("window_width", "window__width");
    EXPECT_EQ(settings.values, (std::map<std::string, std::string>{{"window__width", "800"}}));
    EXPECT_TRUE(settings.dirty);

    // Lowered so that the last check covers both renames below: one onto a taken key, one from a
    // key that doesn't exist.
    settings.dirty = false;
    settings.values = {{"a", "1"}, {"b", "2"}};
    settings.rename_key("a", "b");
    EXPECT_EQ(settings.values, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    settings.values = {{"b", "2"}};
    settings.rename_key("a", "b");
    EXPECT_EQ(settings.values, (std::map<std::string, std::string>{{"b", "2"}}));
    EXPECT_FALSE(settings.dirty);
}

TEST_F(SettingsFileTest, WriteOnlyWhenDirtyAndEnabled) {
    settings.set_string("a", "1");
    settings.save_enabled = false;
    settings.write("settings.txt");
    EXPECT_FALSE(fs::exists(dir + "/settings.txt"));
    // A write that is switched off keeps the flag, so the change is still saved once saving is
    // enabled.
    EXPECT_TRUE(settings.dirty);
    settings.save_enabled = true;
    settings.write("settings.txt");
    EXPECT_TRUE(fs::exists(dir + "/settings.txt"));
    EXPECT_FALSE(settings.dirty);
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheChangeAndTheOldFile) {
    write_file("old 1\n");
    settings.read("settings.txt");
    settings.set_string("new", "2");
    // A folder where the temporary file should go: the write fails, even for root.
    fs::create_directory(dir + "/settings.txt.tmp");
    settings.write("settings.txt");
    EXPECT_TRUE(settings.dirty);
    // The new text goes to the .tmp file first, so a failure there never touches the old file.
    EXPECT_EQ(read_file(), "old 1\n");
    fs::remove(dir + "/settings.txt.tmp");
    // The flag survived the failure, so a second write is enough, with no need to set the value
    // again.
    settings.write("settings.txt");
    EXPECT_FALSE(settings.dirty);
    EXPECT_EQ(read_file(), "new 2\nold 1\n");
}

TEST_F(SettingsFileTest, WriteIntoAMissingFolderFailsWithoutLosingTheChange) {
    settings.folder = dir + "/missing/";
    settings.set_string("a", "1");
    settings.write("settings.txt");
    EXPECT_TRUE(settings.dirty);
    EXPECT_FALSE(fs::exists(dir + "/missing/settings.txt.tmp"));
}

TEST_F(SettingsFileTest, WriteReplacesTheFileWhole) {
    write_file("a 1\nb 2\nc 3\n");
    settings.read("settings.txt");
    // Erasing from the map doesn't raise the flag; the set_string below does, and b's removal is
    // saved along with it.
    settings.values.erase("b");
    settings.set_string("c", "4");
    settings.write("settings.txt");
    EXPECT_EQ(read_file(), "a 1\nc 4\n");
    EXPECT_FALSE(fs::exists(dir + "/settings.txt.tmp"));
}

}  // namespace
}  // namespace brennic
