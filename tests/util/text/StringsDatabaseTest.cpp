// Localised text tables: loading rules, gendered lookups, the "mmm" mask, replacements and
// the UTF-8 decoding of cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

struct Utf8Case {
    std::string bytes;
    std::u16string text;
    bool invalid;
};

// Expected units from the Unicode standard's UTF-8 table; broken sequences follow its
// "maximal subpart" practice, one U+FFFD each.
const Utf8Case kUtf8Cases[] = {
    {"plain", u"plain", false},
    {"caf\xC3\xA9", u"caf\u00E9", false},
    {"\xE7\x8C\xAB", u"\u732B", false},
    {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", false},
    {"a\xC3", u"a\uFFFD", true},
    {"\xE2\x82z", u"\uFFFDz", true},
    {"\xC0\xAF", u"\uFFFD\uFFFD", true},
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", true},
    {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", true},
    {"\xFF", u"\uFFFD", true},
    // Long runs are decoded eight ASCII bytes at a time: sequences straddling those words.
    {"abcdefg\xC3\xA9hijklmnopq\xE7\x8C\xABrstuvwxyz0123\xF0\x9F\x98\x80", u"abcdefg\u00E9hijklmnopq\u732Brstuvwxyz0123\xD83D\xDE00", false},
    {"0123456789abcdef\xE2\x82", u"0123456789abcdef\uFFFD", true},
};

TEST(Utf8ToWide, DecodesAndReplacesBrokenSequences) {
    for (const auto& c : kUtf8Cases) {
        bool invalid = false;
        EXPECT_EQ(utf8_to_wide(c.bytes, &invalid), c.text) << c.bytes;
        EXPECT_EQ(invalid, c.invalid) << c.bytes;
        if (!c.invalid) {
            EXPECT_EQ(wide_to_utf8(c.text), c.bytes);
        }
    }
}

class StringsTables : public ::testing::Test {
protected:
    void SetUp() override { Logger::set_error_suppression(true, true); }
    StringsDatabase db;
};

TEST_F(StringsTables, LoadsTablesByTheRules) {
    db.load_table({{"key", "en"}});  // a header alone changes nothing
    EXPECT_FALSE(db.has_key("key"));
    db.load_table({{"key", "en", "de", ""},
                   {"HELLO", "Hello", "Hallo", "dropped"},
                   {},
                   {"ONLY_KEY"},
                   {"lower_key"},
                   {"", "no key"},
                   {"NB", "a&nbsp;b"},
                   {"HELLO", "Hello again", "Hallo wieder"}});
    EXPECT_EQ(db.lookup("HELLO", false), u"Hello again");
    EXPECT_TRUE(db.has_key("ONLY_KEY"));
    EXPECT_FALSE(db.has_text("ONLY_KEY"));
    EXPECT_EQ(db.lookup("ONLY_KEY", false), u"");
    EXPECT_FALSE(db.has_key("lower_key"));
    EXPECT_EQ(db.lookup("lower_key", false), u"lower_key");
    EXPECT_EQ(db.lookup("NB", false), u"a\u00A0b");
    EXPECT_EQ(db.lookup_in_language("HELLO", "de"), u"Hallo wieder");
    EXPECT_EQ(db.language(), "en");
}

// Texts of several files and columns share the database: a later file overwrites only the keys
// it holds, a language that a file does not name keeps none of the file's keys, and a column
// whose cells are all skipped adds no language.
TEST_F(StringsTables, LaterTablesOverwriteTheirKeysOnly) {
    db.load_table({{"key", "en", "de"}, {"A", "a", "da"}, {"B", "b", "db"}});
    db.load_table({{"key", "en", "fr", "xx"}, {"B", "b2", "fb", ""}, {"C", "c", "fc"}, {"lower", "", "", ""}});
    EXPECT_EQ(db.lookup("A", false), u"a");
    EXPECT_EQ(db.lookup("B", false), u"b2");
    EXPECT_EQ(db.lookup("C", false), u"c");
    EXPECT_EQ(db.lookup_in_language("B", "de"), u"db");
    EXPECT_EQ(db.lookup_in_language("C", "de"), u"C");
    EXPECT_EQ(db.lookup_in_language("A", "fr"), u"A");
    EXPECT_EQ(db.lookup_in_language("C", "fr"), u"fc");
    auto languages = db.languages_with_text("", u"");
    std::sort(languages.begin(), languages.end());
    EXPECT_EQ(languages, (std::vector<std::string>{"de", "en", "fr", "xx"}));
    // "xx" exists: the capital key B stored its empty text there; a column of only skipped
    // cells makes no table.
    db.load_table({{"key", "yy"}, {"lower", ""}, {"", "no key"}});
    languages = db.languages_with_text("", u"");
    EXPECT_EQ(std::count(languages.begin(), languages.end(), "yy"), 0);
}

TEST_F(StringsTables, NoBreakSpacesAnywhereInACell) {
    db.load_table({{"key", "en"},
                   {"EDGES", "&nbsp;mid&nbsp;"},
                   {"RUN", "&nbsp;&nbsp;&nbsp"},
                   {"LONG", "\xC3\xA9t\xC3\xA9 &amp; &nbsp;caf\xC3\xA9"}});
    EXPECT_EQ(db.lookup("EDGES", false), u"\u00A0mid\u00A0");
    EXPECT_EQ(db.lookup("RUN", false), u"\u00A0\u00A0&nbsp");
    EXPECT_EQ(db.lookup("LONG", false), u"\u00E9t\u00E9 &amp; \u00A0caf\u00E9");
}

TEST_F(StringsTables, InvalidUtf8CellBecomesReplacementCharacter) {
    db.load_table({{"key", "en"}, {"BAD", "ok \xC3( end"}, {"GOOD", "fine"}}, "data/text/bad.csv");
    EXPECT_EQ(db.lookup("BAD", false), u"ok \uFFFD( end");
    EXPECT_EQ(db.lookup("GOOD", false), u"fine");
}

TEST_F(StringsTables, GenderedVariants) {
    db.load_table({{"key", "en"},
                   {"CAT", "cat"},
                   {"CAT_F", "she-cat"},
                   {"TOM_M", "tom"},
                   {"KIT", "kit"},
                   {"KIT_M", "kit-m"}});
    db.set_gender(1);
    EXPECT_EQ(db.lookup("CAT", true), u"she-cat");
    EXPECT_EQ(db.lookup("TOM", true), u"tom");  // key absent: first variant with text
    EXPECT_EQ(db.lookup("KIT", true), u"kit");  // key present, no _F: its own text
    EXPECT_EQ(db.lookup("CAT", false), u"cat");
    db.set_gender(3);
    EXPECT_EQ(db.lookup("CAT", true), u"cat");
}

// Cleared, the database is as newly made: no key, language or replacement of before is left,
// and tables load into it again.
TEST_F(StringsTables, ClearForgetsEverythingAndLoadsAnew) {
    db.load_table({{"key", "en", "de"}, {"CAT", "cat", "Katze"}, {"CAT_F", "she-cat", ""}});
    db.set_language("de");
    db.set_gender(1);
    db.set_static_replacement(std::string("{rank}"), std::string("brave"));
    db.clear();
    EXPECT_FALSE(db.has_key("CAT"));
    EXPECT_EQ(db.lookup("CAT", true), u"CAT");
    EXPECT_EQ(db.language(), "en");
    EXPECT_EQ(db.gender(), 3);
    EXPECT_EQ(db.do_replacements(u"{rank}"), u"{rank}");
    EXPECT_EQ(db.languages_with_text("", u""), std::vector<std::string>{"en"});
    db.load_table({{"key", "en"}, {"DOG", "dog"}});
    EXPECT_EQ(db.lookup("DOG", false), u"dog");
}

TEST_F(StringsTables, MaskedPseudoLanguage) {
    db.load_table({{"key", "en"}, {"LINE", "Hello {catname} [b]x[/b] 42"}});
    db.set_language("mmm");
    EXPECT_EQ(db.table_language(), "en");
    EXPECT_EQ(db.lookup("LINE", false), u"MMMMM {catname} [b]M[/b] 42");
    db.set_language("system_default");
    EXPECT_EQ(db.language(), "en");
}

TEST_F(StringsTables, ReplacementsStaticPerCallAndNestedKeys) {
    db.load_table({{"key", "en"},
                   {"NAME_LINE", "{name} the {title}"},
                   {"TITLE", "{rank} cat"},
                   {"LOOP", "again {LOOP}"},
                   {"SPACE", "a{nbsp}b {unknown}"}});
    db.set_static_replacement(std::string("{rank}"), std::string("brave"));
    db.set_static_replacement(u"{title}", u"{TITLE}");
    int calls = 0;
    db.set_static_replacement(u"{count}", [&] { return std::u16string(1, u'0' + static_cast<char16_t>(++calls)); });
    StringReplacements call{{"{name}", "Mochi"}};
    EXPECT_EQ(db.do_replacements(db.lookup("NAME_LINE", true), &call), u"Mochi the brave cat");
    EXPECT_EQ(db.do_replacements(u"{count}{count}"), u"12");
    EXPECT_EQ(db.get_text("SPACE"), u"a\u00A0b {unknown}");
    // A key whose text names itself stops instead of recursing without end.
    const std::u16string loop = db.get_text("LOOP");
    EXPECT_EQ(loop.substr(0, 6), u"again ");
    EXPECT_LT(loop.size(), 4000u);
    // A nested key's text is filled from the static replacements only, but the outer pass
    // expands what it returns once more, and there the call's replacements apply.
    db.remove_static_replacement(u"{rank}");
    EXPECT_EQ(db.get_text("TITLE"), u"{rank} cat");
    StringReplacements rank{{"{rank}", "shy"}};
    EXPECT_EQ(db.do_replacements(u"{rank} / {TITLE}", &rank), u"shy / shy cat");
    db.clear_static_replacements();
    EXPECT_EQ(db.gender(), 3);
    EXPECT_EQ(db.do_replacements(u"{title}"), u"{title}");
}

TEST_F(StringsTables, ThrowingReplacementDoesNotDisableNestedKeys) {
    db.load_table({{"key", "en"}, {"INNER", "in"}});
    db.set_static_replacement(u"{boom}", []() -> std::u16string { throw std::runtime_error("boom"); });
    // On a thread of its own: the nesting count is per thread, and a leaked count must not
    // spill into other tests.
    std::thread([&] {
        for (int i = 0; i < 40; ++i)
            EXPECT_THROW(db.do_replacements(u"{boom}"), std::runtime_error);
        EXPECT_EQ(db.do_replacements(u"<{INNER}>"), u"<in>");
    }).join();
}

// Two threads each name their cat and its gender inside a text state of their own, one after
// the other in a fixed order, and each reads back its own: the second writer must not reach the
// first reader. Outside the states the shared table is untouched and still answers.
TEST_F(StringsTables, EachThreadsTextStateKeepsItsOwnNamesAndGender) {
    db.load_table({{"key", "en"}, {"LINE", "{catname} naps"}, {"CAT", "cat"}, {"CAT_F", "she-cat"}});
    db.set_static_replacement(std::string("{catname}"), std::string("Shared"));
    db.set_static_replacement(std::string("{place}"), std::string("the yard"));
    std::mutex m;
    std::condition_variable cv;
    int stage = 0;
    const auto wait_for = [&](int s) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return stage >= s; });
    };
    const auto advance = [&] {
        {
            std::lock_guard lock(m);
            ++stage;
        }
        cv.notify_all();
    };
    std::u16string first_line, first_cat, second_line, first_place;
    int32_t first_gender = -1;
    std::thread first([&] {
        ScopedTextState state;
        db.set_static_replacement(std::string("{catname}"), std::string("Mochi"));
        db.set_gender(1);
        advance();      // stage 1: the second thread writes now
        wait_for(2);
        first_line = db.get_text("LINE");
        first_cat = db.lookup("CAT", true);
        first_gender = db.gender();
        first_place = db.do_replacements(u"{place}");
    });
    std::thread second([&] {
        wait_for(1);
        ScopedTextState state;
        db.set_static_replacement(std::string("{catname}"), std::string("Biscuit"));
        db.set_gender(0);
        second_line = db.get_text("LINE");
        advance();
    });
    first.join();
    second.join();
    EXPECT_EQ(first_line, u"Mochi naps");
    EXPECT_EQ(first_cat, u"she-cat");
    EXPECT_EQ(first_gender, 1);
    EXPECT_EQ(first_place, u"the yard");  // not set in the state: the shared table's
    EXPECT_EQ(second_line, u"Biscuit naps");
    EXPECT_EQ(db.get_text("LINE"), u"Shared naps");
    EXPECT_EQ(db.gender(), 3);
}

TEST_F(StringsTables, LanguagesWithText) {
    db.load_table({{"key", "en", "de", "fr"},
                   {"CURRENT_LANGUAGE_SHIPPABLE", "yes", "yes", "no"}});
    auto codes = db.languages_with_text("CURRENT_LANGUAGE_SHIPPABLE", u"yes");
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"de", "en"}));
}

TEST(StringsDeathTest, UnsupportedLanguageIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            StringsDatabase db;
            db.set_language("xx");
        },
        "ERROR: UNSUPPORTED LANGUAGE: xx\n");
}

}  // namespace
}  // namespace brennic
