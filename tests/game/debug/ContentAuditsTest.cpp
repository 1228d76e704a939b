// The content audits over a modder's small keyword tooltip file and over the demo's own, and the
// files they leave in the user folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/rules/statuses/StatusRegistry.h"
#include "game/view/debug/ContentAudits.h"
#include "util/ruk/RukObject.h"

namespace brennic::debug {
namespace {

namespace fs = std::filesystem;

// Runs the two content reports, keyword tooltips and status icons, first as lists of names in
// memory and then as files on disk. The list for an empty tooltip table serves as the full set of
// names, and a real table is judged by what it takes away from that set. The file tests write into
// a temporary folder and compare the text byte for byte with what the list functions returned. The
// expected totals are fixed numbers, so registering a status with an icon or adding a tooltip for
// one shifts them.
std::string read_whole(const fs::path& path) {
    // Binary mode keeps line ends as they are on disk, which the size and text comparisons rely
    // on. A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The path starts at the source tree, so the working directory of the test run does not matter.
// Both callers assert that the result is a container before they use it.
RukObject keyword_file(const std::string& relative) { return RukObject::load_from_text(read_whole(fs::path(QUILL_SOURCE_DIR) / relative)); }

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A folder that lives as long as one test. The process id keeps parallel runs apart; tests in one
// process share the same path, so the removal at the end is what gives the next one an empty
// folder.
struct UserFolder {
    UserFolder() { fs::create_directories(path); }
    ~UserFolder() { fs::remove_all(path); }
    std::string slash() const { return path.string() + "/"; }
    // Initialised before the constructor body runs, although it is declared below it, so the
    // folder is created under the finished path.
    fs::path path = fs::temp_directory_path() / ("quill_audits_" + std::to_string(::getpid()));
};

TEST(ContentAudits, TheKeywordReportListsWhatShowsAnIconAndTheModdersFileLacks) {
    const RukObject fixture = keyword_file("tests/game/debug/fixtures/audits/data/keyword_tooltips.ruk");
    ASSERT_TRUE(fixture.is_container());
    // An empty table covers no name, so this is the whole list that the fixture's result is
    // measured against.
    const std::vector<std::string> none = missing_keyword_tooltip_names(RukObject());
    const std::vector<std::string> missing = missing_keyword_tooltip_names(fixture);
    EXPECT_EQ(none.size(), 228u) << "every status with an icon frame, DemonicGlyph and the 26 icon passives";
    // 228 names less the 3 covered ones leaves 225. Fixture entries that match no listed name must
    // not lower the count.
    EXPECT_EQ(missing.size(), none.size() - 3) << "AllStatsAura, Bleed and Stun are covered, nothing else";
    struct Case {
        const char* name;
        bool listed;
        const char* why;
    };
    const Case cases[] = {
        {"FireArmor", true, "its icon is the placeholder frame 0, and the file has no tooltip for it"},
        {"DemonicGlyph", true, "its class shows its own icon though its record has none"},
        {"AllyDodgeChanceAura", true, "a key in another case covers nothing"},
        {"AllStatsAura", false, "covered by the modder's entry"},
        {"Bleed", false, "covered"},
        {"Stun", false, "an entry that only names another counts"},
        {"Status", false, "no registered status: never listed"},
        {"AOEBonus", false, "a passive without an icon"},
        {"AIControlNextTurn", false, "a status without an icon"},
        {"NotAStatusAtAll", false, "a key of nothing changes nothing"},
    };
    // An expectation that does not stop the test, so one run reports every wrong case with its
    // reason.
    for (const Case& c : cases) EXPECT_EQ(holds(missing, c.name), c.listed) << c.name << ": " << c.why;
    EXPECT_TRUE(std::is_sorted(missing.begin(), missing.end())) << "byte order";
    const auto all = std::find(missing.begin(), missing.end(), "AllyDodgeChanceAura");
    const auto alpha = std::find(missing.begin(), missing.end(), "AlphaAllStatsUp");
    // The two names part at their third letter, where 'l' sorts before 'p'.
    EXPECT_LT(all, alpha) << "upper case before lower: \"Ally\" < \"Alph\"";

    UserFolder folder;
    const fs::path file = folder.path / kMissingKeywordTooltipsFile;
    {
        // The inner block closes the stream, so the old text is on disk before the report is
        // written over it.
        std::ofstream stale(file);
        stale << "an older report, longer than nothing\n";
    }
    ASSERT_TRUE(write_missing_keyword_tooltips(fixture, folder.slash()));
    const std::string text = read_whole(file);
    EXPECT_NE(text.find("FireArmor {\n    name \"FireArmor\"\n    tooltip \"None\"\n}\n\n"), std::string::npos);
    EXPECT_EQ(text.find("older report"), std::string::npos) << "the file is replaced, not appended to";
    // The size check keeps the subtraction from wrapping: for an empty text, size() - 3 would be a
    // huge position and substr would throw.
    EXPECT_EQ(text.size() >= 3 ? text.substr(text.size() - 3) : text, "}\n\n") << "every block ends with an empty line";
    const RukObject reread = RukObject::load_from_text(text);
    size_t blocks = 0;
    for (const RukObject& entry : reread) {
        // Each block carries its name twice, as its key and as its name field; a block without the
        // field reads as "" and fails here.
        EXPECT_EQ(entry.child("name").get_string_or(""), entry.name);
        ++blocks;
    }
    EXPECT_EQ(blocks, missing.size()) << "the placeholders read back as keyword tooltips";
    ASSERT_TRUE(write_missing_keyword_tooltips(fixture, folder.slash()));
    EXPECT_EQ(read_whole(file), text) << "a second run writes the same file";
}

TEST(ContentAudits, ACoveredTableLeavesAnEmptyFileAndAMissingFolderIsRefused) {
    std::string all;
    // Builds one empty entry per listed name, such as "Bleed { }", so an entry counts as cover
    // even with no tooltip text in it.
    for (const std::string& name : missing_keyword_tooltip_names(RukObject())) all += name + " { }\n";
    UserFolder folder;
    ASSERT_TRUE(write_missing_keyword_tooltips(RukObject::load_from_text(all), folder.slash()));
    EXPECT_TRUE(fs::exists(folder.path / kMissingKeywordTooltipsFile));
    // Nothing to report is still a success: the file is there with zero bytes.
    EXPECT_EQ(fs::file_size(folder.path / kMissingKeywordTooltipsFile), 0u);
    const std::string gone = (folder.path / "no_such_folder").string() + "/";
    // The empty table leaves all 228 names to write, so the refusal comes from the folder and not
    // from an empty report.
    EXPECT_FALSE(write_missing_keyword_tooltips(RukObject(), gone));
    EXPECT_FALSE(write_missing_status_icons(gone));
    // The writers must not create the folder they were given.
    EXPECT_FALSE(fs::exists(gone));
}

TEST(ContentAudits, TheIconReportListsThePlaceholderFramesInByteOrder) {
    const std::vector<std::string> missing = missing_status_icon_names();
    // Without this, an empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(missing.empty());
    for (const std::string& name : missing) EXPECT_EQ(passives::get_status_icon(name, false).frame, 0) << name;
    EXPECT_TRUE(holds(missing, "FireArmor"));
    EXPECT_FALSE(holds(missing, "Bleed")) << "an icon of its own";
    // Frame 0 is what puts a name on this list; a status that has no icon is left out.
    EXPECT_FALSE(holds(missing, "AIControlNextTurn")) << "no icon at all is not a missing one";
    EXPECT_FALSE(holds(missing, "Status"));
    EXPECT_TRUE(std::is_sorted(missing.begin(), missing.end()));
    UserFolder folder;
    ASSERT_TRUE(write_missing_status_icons(folder.slash()));
    std::string expected;
    // One name per line, with a line end after the last one too.
    for (const std::string& name : missing) expected += name + "\n";
    EXPECT_EQ(read_whole(folder.path / kMissingStatusIconsFile), expected);
}

// What the reports say of the demo's own data, so a change of its tooltips shows here.
TEST(ContentAudits, TheDemosOwnTooltipsCoverThirtySixOfTheNamesWithAnIcon) {
    const RukObject demo = keyword_file("demo/data/keyword_tooltips.ruk");
    ASSERT_TRUE(demo.is_container());
    const std::vector<std::string> missing = missing_keyword_tooltip_names(demo);
    size_t covered_with_icon = 0;
    // Adds 1 for a demo entry that is off the missing list and on the full one. The second test
    // leaves out tooltips for names without an icon, which are never listed and would otherwise
    // count as covered.
    for (const RukObject& entry : demo) covered_with_icon += !holds(missing, entry.name) && holds(missing_keyword_tooltip_names(RukObject()), entry.name);
    // Holds however many names the demo covers, as each listed name is either missing or covered;
    // the split itself, 192 and 36, is pinned further down.
    EXPECT_EQ(missing.size() + covered_with_icon, 228u);
    EXPECT_GT(covered_with_icon, 0u);
    EXPECT_TRUE(holds(missing, "AllStatsAura")) << "the demo has no tooltip for the aura";
    EXPECT_FALSE(holds(missing, "Bleed"));
    // This list takes no tooltip table, so editing the demo's tooltips does not move it.
    EXPECT_EQ(missing_status_icon_names().size(), 17u);
    EXPECT_FALSE(holds(missing, "Brace")) << "the beetle's brace is explained";
    EXPECT_FALSE(holds(missing, "BodyGuard")) << "the bouncer's guard is explained";
    EXPECT_FALSE(holds(missing, "StealthUntilBasicAttack")) << "the prowler's hiding is explained";
    EXPECT_FALSE(holds(missing, "Tech")) << "the tinkerer's tech points are explained";
    EXPECT_FALSE(holds(missing, "Robot")) << "the tinkerer's robot is explained";
    EXPECT_FALSE(holds(missing, "ImbueBleed")) << "the whetstone's bleeding blows are explained";
    EXPECT_FALSE(holds(missing, "Reduce")) << "the shrunk prowler's size is explained";
    EXPECT_FALSE(holds(missing, "ExtraBasicAttacks_Status")) << "the boxing glove's second act is explained";
    EXPECT_FALSE(holds(missing, "Dodge")) << "the monk's readied dodge is explained";
    EXPECT_FALSE(holds(missing, "StatBounty")) << "the cutpurse's bounty is explained";
    EXPECT_FALSE(holds(missing, "AllStatsUp")) << "the boost the bounty pays is explained";
    EXPECT_FALSE(holds(missing, "Webbed")) << "the bin spider's web is explained";
    EXPECT_FALSE(holds(missing, "TowerDefenseStatus")) << "the bin spider's lying in wait is explained";
    EXPECT_FALSE(holds(missing, "Taunting")) << "the fighter's puffed-up fur is explained";
    EXPECT_FALSE(holds(missing, "SpiderInfested")) << "the infested rat's nest is explained";
    EXPECT_FALSE(holds(missing, "DemonicGlyph_Bite")) << "the furnace imp's bite glyph is explained";
    // 228 - 36 = 192. Each further demo tooltip for a listed name lowers this by one.
    EXPECT_EQ(missing.size(), 192u) << "thirty-six of the demo's tooltips are for names that show an icon";
    EXPECT_FALSE(holds(missing, "Zombie")) << "the risen rat's state is explained";
}

}  // namespace
}  // namespace brennic::debug
