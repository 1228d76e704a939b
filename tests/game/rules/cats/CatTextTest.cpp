// Texts about cats: the shown name with templates, stars and icon, and the placeholders.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/rules/cats/CatData.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

// Every test starts by loading the demo's texts and the template rows below into the database that
// strings_database() returns. That database is shared, so a test sets the gender it needs and
// doesn't rely on what an earlier one left.
class CatText : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/cats.csv");
        std::stringstream text;
        text << in.rdbuf();
        CsvTable table;
        parse_csv(table, text.str());
        // The last word after a space is the template's priority and is not shown: "{Catname}!!!
        // 2" turns Tom into "Tom!!!" at priority 2, and "soon" disappears as well. A key with a _F
        // twin gives the twin's text for gender 1.
        CsvTable extra = {{"key", "en"},
                          {"T_PLAIN", "Sir_{Catname}"},
                          {"T_LATE", "{Catname}!!! 2"},
                          {"T_WORD", "[{Catname}] soon"},
                          {"T_REPLACE", "Nobody"},
                          {"T_NAN", "<{Catname}> nan"},
                          {"T_HEX", "({Catname}) 0x10"},
                          {"T_GENDERED_F", "Lady_{Catname}"},
                          {"T_GENDERED", "Lord_{Catname}"}};
        strings_database().load_table(table, "cats.csv");
        strings_database().load_table(extra, "extra.csv");
        strings_database().set_language("en");
        strings_database().set_gender(3);
    }
    // Replacements registered by one test would otherwise still fill placeholders in the next.
    void TearDown() override { strings_database().clear_static_replacements(); }
    // Expands a text with the replacements registered at that moment, so the
    // set_..._text_replacements call has to come first.
    std::u16string text(const std::string& placeholder) {
        return strings_database().do_replacements(utf8_to_wide(placeholder));
    }
};

CatData named(const std::u16string& name, int gender) {
    CatData c;
    c.name = name;
    c.gender = gender;
    return c;
}

TEST_F(CatText, ShownNameWithStarsIconAndTemplates) {
    auto content = test::small_content();
    // Leveled keeps its template under level 2, so a slot holding it at level 1 finds none.
    content->passive_definitions = ruk(R"(
        Plain { name_mod T_PLAIN }
        Late { name_mod T_LATE }
        Word { name_mod T_WORD }
        Replacing { name_mod T_REPLACE }
        Leveled { 2 { name_mod T_LATE } }
        Gendered { name_mod T_GENDERED }
        NotANumber { name_mod T_NAN }
        Hex { name_mod T_HEX }
    )");
    content->items = ruk("Hat { kind head name_mod T_PLAIN }");
    // Has to outlive the GetDisplayName calls below, because its destructor sets the installed
    // content to null.
    test::InstalledContent installed(content);
    CatData c = named(u"Tom", 0);
    EXPECT_EQ(c.GetDisplayName(true), u"Tom");
    // One star image is shown per entry of stars, and the space after them goes when the name is
    // empty.
    c.stars = {1, 2};
    EXPECT_EQ(c.GetDisplayName(true), u"[img:star][img:star] Tom");
    c.name.clear();
    EXPECT_EQ(c.GetDisplayName(true), u"[img:star][img:star]");
    c = named(u"Tom", 0);
    // Unlike the stars, the icon joins the name without a space, and passing false leaves it out.
    c.name_icon = "crown";
    EXPECT_EQ(c.GetDisplayName(true), u"[img:crown]Tom");
    EXPECT_EQ(c.GetDisplayName(false), u"Tom");

    struct Case {
        std::vector<std::string> passives;
        bool hat;
        int gender;
        std::u16string shown;
    };
    // Where the order matters, the low priority goes innermost: Late sits in the first slot, yet
    // its "!!!" ends up outside "<Tom>". Were 0x10 read as 16, Hex would apply last and give
    // "(Tom!!!)".
    const Case cases[] = {
        // A priority of 2 applies after priority 0, wrapping what the first made.
        {{"Late", "Plain"}, false, 0, u"Sir_Tom!!!"},
        // Not a number: priority 0, applied in collection order.
        {{"Word", "Plain"}, false, 0, u"Sir_[Tom]"},
        // Words that other readers take for numbers are not decimal numbers either.
        {{"Late", "NotANumber", "Plain"}, false, 0, u"Sir_<Tom>!!!"},
        {{"Hex", "Late"}, false, 0, u"(Tom)!!!"},
        // The same key through a passive and an item is applied once.
        {{"Plain"}, true, 0, u"Sir_Tom"},
        {{"Plain", "Replacing"}, false, 0, u"Nobody"},
        {{"Leveled"}, false, 0, u"Tom"},  // level 1 has no template
        {{"Gendered"}, false, 1, u"Lady_Tom"},
        {{"Gendered"}, false, 0, u"Lord_Tom"},
    };
    for (const Case& k : cases) {
        CatData cat = named(u"Tom", k.gender);
        for (size_t i = 0; i < k.passives.size(); ++i) cat.abilities.passive_slots[i] = {k.passives[i], 1};
        if (k.hat) cat.equipment[0] = Equipment("Hat");
        // No case uses gender 2, so a lookup that left the cat's own gender behind would show
        // here.
        strings_database().set_gender(2);
        EXPECT_EQ(cat.GetDisplayName(true), k.shown) << k.passives[0];
        EXPECT_EQ(strings_database().gender(), 2);
    }
}

// A cat's shown name was looked up by setting the text gender that every thread shares to the
// cat's: a gendered text looked up on another thread meanwhile (another director naming its
// characters) came out in that cat's gender.
TEST_F(CatText, AShownNameSetsNoGenderThatOtherThreadsLookUpIn) {
    auto content = test::small_content();
    content->passive_definitions = ruk("Gendered { name_mod T_GENDERED }");
    test::InstalledContent installed(content);
    CatData lady = named(u"Tom", 1);
    lady.abilities.passive_slots[0] = {"Gendered", 1};
    StringsDatabase& db = strings_database();
    db.set_gender(3);
    std::atomic<bool> done{false};
    std::atomic<int> wrong_names{0};
    // The thread holds references to locals of this test, so it must be joined before they go out
    // of scope.
    std::thread naming([&] {
        for (int i = 0; i < 3000; ++i)
            if (lady.GetDisplayName(false) != u"Lady_Tom") ++wrong_names;
        done = true;
    });
    int wrong_lookups = 0, lookups = 0;
    // Runs on until the naming ends and makes at least 100 lookups, even if the other thread
    // finishes first.
    while (!done || lookups < 100) {
        ++lookups;
        // Gender 3 selects the text without _F, and lookup returns it with its placeholder
        // unexpanded.
        if (db.lookup("T_GENDERED", true) != u"Lord_{Catname}") ++wrong_lookups;
    }
    naming.join();
    EXPECT_EQ(wrong_names.load(), 0);
    EXPECT_EQ(wrong_lookups, 0) << "of " << lookups;
    EXPECT_EQ(db.gender(), 3);
    {
        // Inside this block the gender reads as 1; when it closes, the lookup gives the Lord text
        // again.
        const ScopedGender scoped(1);
        EXPECT_EQ(db.lookup("T_GENDERED", true), u"Lady_{Catname}");
        EXPECT_EQ(db.gender(), 1);
    }
    EXPECT_EQ(db.lookup("T_GENDERED", true), u"Lord_{Catname}");
}

TEST_F(CatText, PlaceholdersOfACatAndOfNoCat) {
    test::InstalledContent installed(test::small_content());
    strings_database().set_gender(0);
    // The suffix becomes part of each placeholder's name, and a capital in the placeholder
    // capitalises the word: {his2} gives "her", {His2} "Her".
    set_cat_text_replacements(named(u"Luna", 1), "2");
    EXPECT_EQ(text("{he2} {His2} {himself2} {catname2} {gendericon2}"), u"she Her herself Luna [img:female]");
    EXPECT_EQ(text("{He2's}"), u"She's");
    EXPECT_EQ(strings_database().gender(), 0);  // a suffix leaves the text gender alone
    set_cat_text_replacements(named(u"Tom", 0), "");
    EXPECT_EQ(strings_database().gender(), 0);
    EXPECT_EQ(text("{Catname's} {he}"), u"Tom's he");
    // With no cat the gender icon is empty, hence the brackets around it below, and the text
    // gender becomes 3.
    set_unknown_cat_text_replacements();
    EXPECT_EQ(text("[{gendericon}] {his} {catname}"), u"[] their a cat");
    EXPECT_EQ(strings_database().gender(), 3);
}

// Both cats stay registered side by side. The suffix stands before the 's, so {catname2's} must
// find Luna and not fall back to the unsuffixed Tom.
TEST_F(CatText, APossessiveWithASuffixNamesItsOwnCat) {
    test::InstalledContent installed(test::small_content());
    set_cat_text_replacements(named(u"Tom", 0), "");
    set_cat_text_replacements(named(u"Luna", 1), "2");
    EXPECT_EQ(text("{catname's} and {catname2's}"), u"Tom's and Luna's");
    EXPECT_EQ(text("{Catname2's}"), u"Luna's");
}

}  // namespace
}  // namespace brennic
