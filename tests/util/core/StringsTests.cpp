// String and path utilities, case tables from the documented behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "util/text/Strings.h"

namespace brennic {
namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    std::string text;
    char delimiter;
    Words pieces;
};

const SplitCase kSplitCases[] = {
    {"a,,b,", ',', {"a", "", "b"}},
    {",a", ',', {"", "a"}},
    {"", ',', {}},
    {",", ',', {""}},
    {"abc", ',', {"abc"}},
    {"a,b,,", ',', {"a", "b", ""}},
};

// A delimiter ends a piece instead of separating two, so one trailing delimiter adds nothing:
// "a,b,," gives "a", "b" and a single "", and empty text gives no pieces at all.
TEST(Strings, SplitFollowsGetlineRules) {
    for (const auto& c : kSplitCases)
        EXPECT_EQ(split(c.text, c.delimiter), c.pieces) << c.text;
    // The word already in the list must survive, because split_into appends to its output and does
    // not clear it.
    Words out = {"kept"};
    split_into("x;y", ';', out);
    EXPECT_EQ(out, (Words{"kept", "x", "y"}));
}

// Here each space separates two words, unlike in split: n spaces give n + 1 words, so empty text
// still yields one empty word. A tab is ordinary text.
TEST(Strings, SplitOnSpacesKeepsEmptyWords) {
    EXPECT_EQ(split_on_spaces(""), (Words{""}));
    EXPECT_EQ(split_on_spaces(" "), (Words{"", ""}));
    EXPECT_EQ(split_on_spaces("a  b"), (Words{"a", "", "b"}));
    EXPECT_EQ(split_on_spaces("a "), (Words{"a", ""}));
    EXPECT_EQ(split_on_spaces("a\tb"), (Words{"a\tb"}));
}

TEST(Strings, SplitAtBarsOnWideText) {
    // Same trailing rule as split: the first closing bar ends an empty piece, and nothing follows
    // the second.
    EXPECT_EQ(split_at_bars(u"Tom|Kit||"), (std::vector<std::u16string>{u"Tom", u"Kit", u""}));
    EXPECT_TRUE(split_at_bars(u"").empty());
}

TEST(Strings, CaseTrimAndAffixes) {
    // Only ASCII letters change case; the bytes of other UTF-8 characters pass through untouched.
    EXPECT_EQ(to_lower("AbC-Ü\xc3\x9c"), "abc-Ü\xc3\x9c");
    EXPECT_EQ(to_upper("abz{}é"), "ABZ{}é");
    EXPECT_EQ(trim(" \t\r\n\v\fx y\n "), "x y");
    EXPECT_EQ(trim("   "), "");
    EXPECT_TRUE(starts_with("abc", ""));
    EXPECT_FALSE(starts_with("ab", "abc"));
    EXPECT_TRUE(ends_with("file.ruk", ".ruk"));
    // An affix longer than the text is simply no match.
    EXPECT_FALSE(ends_with("ruk", ".ruk"));
    std::string file = "file.ruk";
    remove_suffix(file, ".ruk");
    EXPECT_EQ(file, "file");
    std::string bare = "ruk";
    remove_suffix(bare, ".ruk");
    EXPECT_EQ(bare, "ruk");
    std::string path = "data/text";
    remove_prefix(path, "data/");
    EXPECT_EQ(path, "text");
    // The prefix is already gone, so a second removal must leave the path alone.
    remove_prefix(path, "data/");
    EXPECT_EQ(path, "text");
    EXPECT_TRUE(string_contains("abc", ""));
    EXPECT_TRUE(string_contains("abc", "bc"));
    EXPECT_FALSE(string_contains("abc", "abcd"));
    EXPECT_TRUE(string_contains("abc", static_cast<const char*>("b")));
    // Null is accepted on either side and equals only another null.
    EXPECT_TRUE(cstr_equal(nullptr, nullptr));
    EXPECT_FALSE(cstr_equal("a", nullptr));
    EXPECT_TRUE(cstr_equal("ab", "ab"));
    EXPECT_FALSE(cstr_equal("ab", "abc"));
}

TEST(Strings, ReplaceAllDoesNotRescanInsertedText) {
    // Matches are taken left to right without overlapping; inserted text is not searched again.
    struct ReplaceCase {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* result;
    };
    // In "aaaaa" the pairs at 0 and 2 match and the last "a" stays, giving "bba" and a count of 2.
    // An empty search text matches nothing, so it changes nothing and returns 0.
    const ReplaceCase cases[] = {
        {"aaa", "a", "aa", 3, "aaaaaa"},
        {"abc", "", "x", 0, "abc"},
        {"crash_{timestamp}_{timestamp}.txt", "{timestamp}", "T", 2, "crash_T_T.txt"},
        {"aaaaa", "aa", "b", 2, "bba"},
        {"shader", "vert()", "main()", 0, "shader"},
    };
    for (const ReplaceCase& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(replace_all(text, c.from, c.to), c.count) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(Strings, ExtensionsAndJoins) {
    // Without a dot the whole text comes back. The last dot decides and slashes are not treated
    // specially, so a dot in a folder name yields "b/c".
    EXPECT_EQ(file_extension("archive"), "archive");
    EXPECT_EQ(file_extension("a.tar.gz"), "gz");
    EXPECT_EQ(file_extension("a.b/c"), "b/c");
    // Empty pieces get no separator until something has been written; after that each piece gets
    // one, even when empty. So the leading "" vanishes while the later one leaves "x--y".
    EXPECT_EQ(join({"", "x", "", "y"}, "-"), "x--y");
    EXPECT_EQ(join({"", "", "a"}, ","), "a");
    EXPECT_EQ(join({"a", "", "b"}, ","), "a,,b");
    EXPECT_EQ(join({"a", ""}, ","), "a,");
    EXPECT_EQ(join_nonempty("a", "b", ", "), "a, b");
    EXPECT_EQ(join_nonempty("", "b", ", "), "b");
    EXPECT_EQ(join_nonempty("a", "", ", "), "a");
    EXPECT_EQ(join_nonempty(std::u16string(u""), u"", u"|"), u"");
    std::u16string wide;
    EXPECT_EQ(append_if_nonempty(wide, u"!"), u"");
    wide = u"hi";
    EXPECT_EQ(append_if_nonempty(wide, u"!"), u"hi!");
}

struct TrailingCase {
    std::string text;
    std::string name;
    int number;
};

// Trailing digits move into the number and lose their leading zeros. Text that does not end in a
// digit keeps its full name and reports the caller's fallback, here -5.
const TrailingCase kTrailingCases[] = {
    {"name12", "name", 12}, {"lvl007", "lvl", 7}, {"42", "", 42}, {"a1b", "a1b", -5}, {"", "", -5},
};

TEST(Strings, SplitTrailingNumber) {
    for (const auto& c : kTrailingCases) {
        TrailingNumber r = split_trailing_number(c.text, -5);
        EXPECT_EQ(r.name, c.name) << c.text;
        EXPECT_EQ(r.number, c.number) << c.text;
    }
}

TEST(Strings, FormatsNumbersAndTimes) {
    // The second argument asks for a plus sign and the third for a space in its place; the plus
    // wins when both are set, and a negative number shows just its minus.
    EXPECT_EQ(format_signed_int(0, false, true), " 0");
    EXPECT_EQ(format_signed_int(0, true, true), "+0");
    EXPECT_EQ(format_signed_int(-7, true, true), "-7");
    EXPECT_EQ(format_signed_int(12, false, false), "12");
    // The smallest int64_t has no positive counterpart, so code that negates before printing would
    // overflow here.
    EXPECT_EQ(format_signed_int(std::numeric_limits<int64_t>::min(), false, false), "-9223372036854775808");
    EXPECT_EQ(format_fixed(1.5), "1.500");
    EXPECT_EQ(format_fixed(-0.25), "-0.250");
    EXPECT_EQ(format_fixed(2.0005), "2.001");
    // Time is counted in 60ths of a second: 3600 to a minute and 216000 to an hour. Part seconds
    // are cut off, so 59 shows as zero and 3660 as one minute and one second.
    EXPECT_EQ(format_play_time(216000), "1:00:00");
    EXPECT_EQ(format_play_time(59), "0:00:00");
    EXPECT_EQ(format_play_time(3660), "0:01:01");
    EXPECT_EQ(format_play_time(12 * 216000 + 30 * 3600), "12:30:00");
    EXPECT_EQ(format_play_time(5 * 3600 + 9 * 60), "0:05:09");
    EXPECT_EQ(vec2_to_string({1.0, -2.5}), "(1.000000, -2.500000)");
    EXPECT_EQ(vec3_to_string({1.0, -2.5, 0.125}), "(1.000000, -2.500000, 0.125000)");
    EXPECT_EQ(ivec_to_string({3, -1}), "(3, -1)");
}

struct IntCase {
    std::string text;
    bool ok;
    int value;
};

// Leading blanks are skipped but trailing ones fail. The prefix picks the base, so "010" is 8.
// Empty text succeeds with 0 while blanks alone fail, and values out of range clamp to the limits
// of int.
const IntCase kIntCases[] = {
    {"12 ", false, 0},       {" 12", true, 12},         {"0x1F", true, 31},
    {"0X1f", true, 31},      {"010", true, 8},          {"-5", true, -5},
    {"", true, 0},           {"12a", false, 0},         {"  ", false, 0},
    {"99999999999", true, 2147483647},                  {"-99999999999", true, -2147483647 - 1},
    {"abc", false, 0},
};

TEST(Strings, ParseIntConsumesWholeText) {
    for (const auto& c : kIntCases) {
        // The 777 marks the output as untouched, which a failed parse must leave it.
        int out = 777;
        EXPECT_EQ(parse_int(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : 777) << '"' << c.text << '"';
    }
}

TEST(Strings, ParseDouble) {
    double out = 0;
    EXPECT_TRUE(parse_double("1e3", out));
    EXPECT_EQ(out, 1000.0);
    EXPECT_TRUE(parse_double(" -0.5", out));
    EXPECT_EQ(out, -0.5);
    out = 3;
    EXPECT_FALSE(parse_double("1.5 ", out));
    EXPECT_EQ(out, 3);
    EXPECT_FALSE(parse_double("1,5", out));
}

TEST(Strings, DirectionsListsAndExpressionFunctions) {
    // Directions pair up as 0 with 2, 1 with 3 and 4 with 5; other values have no opposite and
    // give -1.
    const int opposite[] = {2, 3, 0, 1, 5, 4, -1, -1};
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(opposite_direction(d), opposite[d]) << d;
    EXPECT_EQ(opposite_direction(-1), -1);
    EXPECT_FALSE(vector_contains({}, ""));
    EXPECT_TRUE(vector_contains({"a", "bc"}, "bc"));
    EXPECT_FALSE(vector_contains({"a", "bc"}, "b"));
    Words list = {"b", "a", "b", "c", "a"};
    vector_sort_unique(list);
    EXPECT_EQ(list, (Words{"a", "b", "c"}));
    double nan = std::nan("");
    EXPECT_EQ(expr_max(1, 2), 2);
    EXPECT_EQ(expr_min(1, 2), 1);
    // Comparisons with NaN are false, so the order of arguments inside the clamp decides the
    // result; it must come out as the lower bound.
    EXPECT_EQ(expr_clamp(nan, 0, 1), 0);
    EXPECT_EQ(expr_clamp(-1, 0, 1), 0);
    EXPECT_EQ(expr_clamp(0.5, 0, 1), 0.5);
    EXPECT_EQ(expr_clamp(5, 0, 1), 1);
}

// Callback for the token cases. It receives the token with its braces, and since it changes only a
// to z, capitals in the result show exactly which text went through it.
std::u16string upper(const std::u16string& token) {
    std::u16string out = token;
    for (auto& c : out)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

struct TokenCase {
    std::u16string text;
    bool recursive;
    std::u16string result;
    int count;
};

// An unclosed brace stays literal, and nested braces form one outer token, counted once. A
// backslash before a brace or another backslash is dropped, while one before other text or at the
// end stays. An escaped closing brace does not end its token, so the last case passes "{a}b}" to
// the callback.
const TokenCase kTokenCases[] = {
    {u"a {b} \\{c\\} {d", false, u"a {B} {c} {d", 1},
    {u"x}y", false, u"x}y", 0},
    {u"", true, u"", 0},
    {u"{a{b}c}", false, u"{A{B}C}", 1},
    {u"\\\\{a}", false, u"\\{A}", 1},
    {u"\\n{a}\\", false, u"\\n{A}\\", 1},
    {u"{a\\}b}", false, u"{A}B}", 1},
};

TEST(Strings, ReplaceBracketedTokens) {
    for (const auto& c : kTokenCases) {
        std::u16string text = c.text;
        EXPECT_EQ(replace_bracketed_tokens(text, upper, c.recursive), c.count);
        EXPECT_TRUE(text == c.result) << std::string(text.begin(), text.end());
    }
}

TEST(Strings, RecursiveTokensExpandUntilUnchanged) {
    auto lookup = [](const std::u16string& token) -> std::u16string {
        if (token == u"{name}")
            return u"{first} {last}";
        if (token == u"{first}")
            return u"Tom";
        if (token == u"{last}")
            return u"Cat";
        // Returning the token unchanged is how a lookup says it does not know it, and this also
        // ends the recursion.
        return token;
    };
    std::u16string text = u"Hi {name}, {unknown}!";
    // Only tokens of the original text count, {name} and {unknown}; the {first} and {last} found
    // inside an expansion do not.
    EXPECT_EQ(replace_bracketed_tokens(text, lookup, true), 2);
    EXPECT_TRUE(text == u"Hi Tom Cat, {unknown}!");

    std::u16string flat = u"{name}";
    replace_bracketed_tokens(flat, lookup, false);
    EXPECT_TRUE(flat == u"{first} {last}");
}

TEST(Strings, SelfReferencingTokenStopsAtDepthCap) {
    int calls = 0;
    // The result still contains the token, so expansion never settles by itself and only the depth
    // cap ends it. Each level adds one "x", which is why the final text has as many as there were
    // calls.
    auto grow = [&](const std::u16string& token) -> std::u16string {
        ++calls;
        return token + u"x";
    };
    std::u16string text = u"{loop}";
    EXPECT_EQ(replace_bracketed_tokens(text, grow, true), 1);
    // One call per level: the outermost and kMaxTokenExpansionDepth nested expansions.
    EXPECT_EQ(calls, kMaxTokenExpansionDepth + 1);
    EXPECT_TRUE(text == u"{loop}" + std::u16string(kMaxTokenExpansionDepth + 1, u'x'));
}

TEST(Strings, TokenCallbackErrorsLeaveTextUnchanged) {
    std::u16string text = u"a {b}";
    EXPECT_THROW(replace_bracketed_tokens(text, [](const std::u16string&) -> std::u16string {
                     throw std::runtime_error("lookup failed");
                 }),
                 std::runtime_error);
    EXPECT_TRUE(text == u"a {b}");
    std::function<std::u16string(const std::u16string&)> empty;
    // The text still holds {b}, so the empty function really gets called and throws.
    EXPECT_THROW(replace_bracketed_tokens(text, empty), std::bad_function_call);
}

}  // namespace
}  // namespace brennic
