// Reading and writing ruk text: tokens, scalar readings, documents with faults, the writer's
// layout, and round trips that keep every value (numbers, bracket texts, trailing comments).
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "RukErrorCapture.h"
#include "util/ruk/RukObject.h"
#include "util/ruk/RukTokenReader.h"

using namespace brennic;
using brennic::test::RukErrorCapture;
using brennic::test::load_clean;
using Type = RukObject::Type;

namespace {

struct TokenCase {
    const char* text;
    std::vector<std::string> tokens;
};

const TokenCase kTokenCases[] = {
    {"hp: 10, name = \"Tom Cat\" # hp 20\nx", {"hp", "10", "name", "Tom Cat", "x"}},
    {"a{b[c]}", {"a", "{", "b", "[", "c", "]", "}"}},
    {"word\"str\"", {"word", "str"}},
    {"word#comment\n", {"word"}},
    {"\"\"", {""}},
    {"\"a\\tb\\nc\\\\d\\\"e\"", {"atb\nc\\d\"e"}},
    {"\"raw\nline\"", {"raw\nline"}},
    {"# comment\r\nafter", {"after"}},
    {"a\\b 5%", {"a\\b", "5%"}},
    {"", {}},
};

TEST(RukText, Tokenizes) {
    for (const auto& c : kTokenCases) EXPECT_EQ(RukObject::tokenize(c.text), c.tokens) << c.text;
}

TEST(RukText, UnclosedQuoteAndCommentAreReported) {
    RukErrorCapture capture;
    EXPECT_EQ(RukObject::tokenize("a \"open"), (std::vector<std::string>{"a", "open"}));
    EXPECT_EQ(RukObject::tokenize("a # open"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(capture.errors, (std::vector<std::string>{"RUK ERROR: didn't close a quote somewhere",
                                                        "RUK ERROR: didn't close a comment somewhere"}));
}

struct ScalarCase {
    const char* token;
    Type type;
    int32_t int_value;
    double number_value;  // NaN compares as NaN
    const char* text;
};

const double kNaN = std::nan("");
const double kInf = INFINITY;

// Readings of the C library's strtol (base 0) and strtod, worked out by hand.
const ScalarCase kScalarCases[] = {
    {"10", Type::Number, 10, 10, "10"},
    {"2.5", Type::Number, 2, 2.5, "2.5"},
    {"-2.5", Type::Number, -2, -2.5, "-2.5"},
    {"1e3", Type::Number, 1, 1000, "1e3"},
    {"0x10", Type::Number, 16, 16, "0x10"},
    {"0x1A", Type::Number, 26, 26, "0x1A"},
    {"010", Type::Number, 8, 10, "010"},
    {"09", Type::Number, 0, 9, "09"},
    {"3000000000", Type::Number, 2147483647, 3e9, "3000000000"},
    {"-3000000000", Type::Number, -2147483647 - 1, -3e9, "-3000000000"},
    {"+7", Type::Number, 7, 7, "+7"},
    {".5", Type::Number, 0, 0.5, ".5"},
    {"inf", Type::Number, 0, kInf, "inf"},
    {"-Infinity", Type::Number, 0, -kInf, "-Infinity"},
    {"nan", Type::Number, 0, kNaN, "nan"},
    {"0x1p3", Type::Number, 1, 8, "0x1p3"},
    {"\"\"", Type::Number, 0, 0, ""},
    {"\"12\"", Type::Number, 12, 12, "12"},
    {"12abc", Type::String, 12, 12, "12abc"},
    {"1.2.3", Type::String, 1, 1.2, "1.2.3"},
    {"5%", Type::String, 5, 5, "5%"},
    {"-", Type::String, 0, 0, "-"},
    {"fire", Type::String, 0, 0, "fire"},
    // Words that start like an infinity or a NaN keep what the floating reading made of them.
    {"information", Type::String, 0, kInf, "information"},
    {"Infinit", Type::String, 0, kInf, "Infinit"},
    {"NaNa", Type::String, 0, kNaN, "NaNa"},
    {"in", Type::String, 0, 0, "in"},
    {"nab", Type::String, 0, 0, "nab"},
    {"_nan", Type::String, 0, 0, "_nan"},
    {"True", Type::String, 0, 0, "True"},
    {"true", Type::Bool, 0, 0, "true"},
    {"\"false\"", Type::Bool, 0, 0, "false"},
    {"null", Type::Null, 0, 0, "null"},
    {"\"{\"", Type::String, 0, 0, "{"},
    {"\"]\"", Type::String, 0, 0, "]"},
};

TEST(RukText, ReadsScalars) {
    for (const auto& c : kScalarCases) {
        RukObject root = load_clean(std::string("v ") + c.token);
        const RukObject& v = root.child("v");
        EXPECT_EQ(v.type, c.type) << c.token;
        EXPECT_EQ(v.int_value, c.int_value) << c.token;
        if (std::isnan(c.number_value))
            EXPECT_TRUE(std::isnan(v.number_value)) << c.token;
        else
            EXPECT_EQ(v.number_value, c.number_value) << c.token;
        EXPECT_EQ(v.string_value, c.text) << c.token;
    }
}

TEST(RukText, ReadsDocuments) {
    RukObject root = load_clean(
        "hp: 10, name = \"Tom Cat\" # note\n"
        "stats { str 3, dex 4 } tags [a b \"c d\"] hp 12 nested [[1] { k v }]");
    EXPECT_EQ(root.type, Type::Object);
    EXPECT_TRUE(root.name.empty());
    EXPECT_EQ(root.child("name").get_string(), "Tom Cat");
    EXPECT_EQ(root.child("stats").child("dex").get_int(), 4);
    EXPECT_EQ(root.child("tags").item(2).get_string(), "c d");
    EXPECT_TRUE(root.child("tags").item(0).name.empty());
    EXPECT_EQ(root.child("hp").get_int(), 12);
    EXPECT_EQ(root.nth_child("hp", 0).get_int(), 10);
    EXPECT_EQ(root.child("nested").item(1).child("k").get_string(), "v");
    EXPECT_EQ(root.child_count(), 6);
    EXPECT_EQ(load_clean("").type, Type::Object);
    EXPECT_EQ(load_clean("").child_count(), 0);
}

// Short keys and values are made in the node's own storage and longer ones on the heap: each
// length on both sides of that edge, as a word, a quoted string and one with an escape, reads
// back whole, as a key and as a value, in an object and in an array.
TEST(RukText, KeysAndValuesOfEveryLengthReadWhole) {
    for (size_t n : {size_t{1}, size_t{2}, size_t{14}, size_t{15}, size_t{16}, size_t{17}, size_t{31},
                     size_t{32}, size_t{100}}) {
        std::string word;
        for (size_t i = 0; i < n; ++i) word.push_back(static_cast<char>('a' + i % 26));
        const std::string spaced = word.substr(0, n / 2) + " " + word.substr(n / 2);
        const std::string escaped = word.substr(0, n - 1) + "\\n";
        const std::string unescaped = word.substr(0, n - 1) + "\n";
        const std::string text = word + " " + word + "\n\"" + spaced + "\" \"" + spaced + "\"\n\"k" +
                                 escaped + "\" \"" + escaped + "\"\nlist [" + word + " \"" + spaced +
                                 "\" \"" + escaped + "\"]";
        RukObject root = load_clean(text);
        ASSERT_EQ(root.child_count(), 4) << n;
        EXPECT_EQ(root.item(0).name, word) << n;
        EXPECT_EQ(root.item(0).string_value, word) << n;
        EXPECT_EQ(root.child(word).string_value, word) << n;
        EXPECT_EQ(root.item(1).name, spaced) << n;
        EXPECT_EQ(root.child(spaced).string_value, spaced) << n;
        EXPECT_EQ(root.item(2).name, "k" + unescaped) << n;
        EXPECT_EQ(root.child("k" + unescaped).string_value, unescaped) << n;
        const RukObject& list = root.child("list");
        ASSERT_EQ(list.child_count(), 3) << n;
        EXPECT_EQ(list.item(0).string_value, word) << n;
        EXPECT_EQ(list.item(1).string_value, spaced) << n;
        EXPECT_EQ(list.item(2).string_value, unescaped) << n;
        EXPECT_TRUE(list.item(0).name.empty()) << n;
    }
}

TEST(RukText, QuotedBracketsStayText) {
    RukObject root = load_clean("open \"{\" close \"}\" list [\"[\" \"]\"] \"}\" key");
    EXPECT_EQ(root.child("open").get_string(), "{");
    EXPECT_EQ(root.child("close").get_string(), "}");
    EXPECT_EQ(root.child("list").child_count(), 2);
    EXPECT_EQ(root.child("list").item(1).get_string(), "]");
    EXPECT_EQ(root.child("}").get_string(), "key");
}

TEST(RukText, ClosersWhereValuesOrKeysStandAreText) {
    RukObject root = load_clean("a { b ] c 1 }");
    EXPECT_EQ(root.child("a").child("b").get_string(), "]");
    EXPECT_EQ(root.child("a").child("c").get_int(), 1);
    RukObject odd = load_clean("x { ] 5 }");
    EXPECT_EQ(odd.child("x").child("]").get_int(), 5);
}

// A bracket standing as a key pairs the words after it otherwise than the brackets nest them:
// "2", "z" and "q" are read as keys where the brackets' pairing makes them values.
TEST(RukText, KeysOutOfStepWithTheBracketsAreFoundByName) {
    RukObject root = load_clean("x 1 { y 2 } z 3 \"q\" 4");
    EXPECT_EQ(root.child("x").get_int(), 1);
    EXPECT_EQ(root.child("{").get_string(), "y");
    EXPECT_EQ(root.child("2").get_string(), "}");
    EXPECT_EQ(root.child("z").get_int(), 3);
    EXPECT_EQ(root.child("q").get_int(), 4);
}

struct BrokenCase {
    const char* text;
    std::vector<std::string> errors;
    bool root_null;
    const char* kept_key;  // a key that survives, or null
};

const BrokenCase kBrokenCases[] = {
    // The document's own closing brace closes the inner object, so only the root reports.
    {"a { b 1", {"RUK ERROR: missing a '}' somewhere"}, true, nullptr},
    {"a { b { c 1", {"RUK ERROR: missing a '}' somewhere", "RUK ERROR: missing a '}' somewhere"}, true, nullptr},
    {"a [ 1 2",
     {"RUK ERROR: missing a ']' somewhere", "RUK ERROR: missing a '}' somewhere"},
     true,
     nullptr},
    {"a 1 } b 2",
     {"RUK ERROR: More symbols exists after file completed parsing. (likey an extra } or ] somewhere)"},
     false,
     "a"},
    {"a \"open", {"RUK ERROR: didn't close a quote somewhere", "RUK ERROR: missing a '}' somewhere"}, true, nullptr},
};

TEST(RukText, BrokenDocumentsReportAndFail) {
    for (const auto& c : kBrokenCases) {
        RukErrorCapture capture;
        RukObject root = RukObject::load_from_text(c.text);
        EXPECT_EQ(capture.errors, c.errors) << c.text;
        EXPECT_EQ(!root.exists(), c.root_null) << c.text;
        if (c.kept_key) {
            EXPECT_TRUE(root.contains(c.kept_key)) << c.text;
            EXPECT_FALSE(root.contains("b")) << c.text;
        }
    }
}

// A data file whose last line is a comment without a line feed used to lose everything.
TEST(RukText, FinalCommentWithoutLineFeedLoads) {
    for (const char* text : {"hp 10 # the end", "hp 10\n# the end", "hp 10\r\n#"}) {
        RukObject root = load_clean(text);
        ASSERT_TRUE(root.exists()) << text;
        EXPECT_EQ(root.child("hp").get_int(), 10) << text;
    }
}

TEST(RukText, DeepNestingIsRefusedWithOneError) {
    const int levels = 100000;
    for (const std::string& text : {"a " + std::string(levels, '[') + std::string(levels, ']'),
                                    // Brackets standing as keys: the tree nests half as deep.
                                    std::string(levels, '{') + std::string(levels, '}'),
                                    [] {
                                        std::string t;
                                        for (int i = 0; i < levels; ++i) t += "k {";
                                        return t + std::string(levels, '}');
                                    }()}) {
        RukErrorCapture capture;
        RukObject root = RukObject::load_from_text(text);
        EXPECT_FALSE(root.exists());
        ASSERT_EQ(capture.errors.size(), 1u);
        EXPECT_EQ(capture.errors[0], "RUK ERROR: nested deeper than 512 levels");
    }
    // The limit leaves room for any real data file.
    const std::string deep = "a " + std::string(500, '[') + "1" + std::string(500, ']');
    EXPECT_TRUE(load_clean(deep).child("a").exists());
}

// A 100 MB file of brackets took 1.7 GB in tokens before the parser refused its 513th level:
// the text is cut at that bracket, and nothing past it is kept.
TEST(RukText, TextNestedTooDeeplyIsCutAtTheLimit) {
    RukTokenReader reader;
    reader.tokenize_document(std::string(1'000'000, '[') + std::string(1'000'000, ']'));
    EXPECT_TRUE(reader.cut_deep);
    EXPECT_LE(reader.size(), static_cast<size_t>(RukTokenReader::kMaxDepth) + 1);
    reader.tokenize_document("a " + std::string(500, '[') + std::string(500, ']'));
    EXPECT_FALSE(reader.cut_deep);
    EXPECT_EQ(reader.size(), 1003u);
}

// 60 MB of "1 1 1 ..." under the size cap built a tree of 10 GB: a text spelling more nodes
// than the bound is refused, a flat container before any of its children is made.
TEST(RukText, TextWithMoreNodesThanTheBoundIsRefused) {
    constexpr size_t kMax = RukTokenReader::kMaxNodes;
    auto ones = [](size_t n) {
        std::string t;
        t.reserve(2 * n);
        for (size_t i = 0; i < n; ++i) t += "1 ";
        return t;
    };
    const std::string half = ones(kMax / 2 + 1);
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"one flat array", "a [" + ones(kMax + 1) + "] b 2"},
        {"an object of keys", "a {" + ones(2 * (kMax + 1)) + "} b 2"},
        {"two arrays that pass it together", "a [[" + half + "] [" + half + "]] b 2"},
    };
    for (const Case& c : cases) {
        RukErrorCapture capture;
        const RukObject root = RukObject::load_from_text(c.text);
        EXPECT_FALSE(root.child("a").exists()) << c.what;
        EXPECT_FALSE(root.child("b").exists()) << c.what << ": nothing of the text is kept";
        ASSERT_EQ(capture.errors.size(), 1u) << c.what;
        EXPECT_EQ(capture.errors[0], "RUK ERROR: more than 4194304 values; the text is refused") << c.what;
    }
    // The reader is whole again for the next text.
    EXPECT_EQ(load_clean("a [" + ones(1000) + "]").child("a").child_count(), 1000);
}

// A text over the cap is refused before a token is cut (a save's blob reads this way too).
TEST(RukText, TextOverTheSizeCapIsRefused) {
    RukErrorCapture capture;
    std::string text(kMaxRukTextBytes + 1, ' ');
    text.replace(0, 5, "hp 10");
    EXPECT_FALSE(RukObject::load_from_text(text).child("hp").exists());
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_EQ(capture.errors[0], "RUK ERROR: the text is 67108865 bytes, more than the 64 MiB a ruk file may have");
    text.resize(kMaxRukTextBytes);
    EXPECT_EQ(RukObject::load_from_text(text).child("hp").get_int_or(0), 10);
    EXPECT_EQ(capture.errors.size(), 1u);
}

// A text whose tokens cannot be measured in 32 bits is refused and read as empty, also by a
// reader that has read nothing yet (it wrote through a buffer it had never made). The text is a
// mapping of untouched pages: the refusal reads none of its bytes.
TEST(RukText, TokenReaderRefusesATextTooLargeToMeasure) {
    const size_t size = RukTokenReader::kMaxText + 1;
    void* pages = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    struct Unmap {
        void* pages;
        size_t size;
        ~Unmap() { munmap(pages, size); }
    } unmap{pages, size};
    const std::string_view text(static_cast<const char*>(pages), size);
    const std::string refusal = "RUK ERROR: text of " + std::to_string(size) + " bytes is too large to read";
    {
        RukErrorCapture capture;
        RukTokenReader reader;
        reader.tokenize(text);
        EXPECT_EQ(reader.size(), 0u);
        EXPECT_EQ(capture.errors, (std::vector<std::string>{refusal}));
    }
    {
        RukErrorCapture capture;
        RukTokenReader reader;
        reader.tokenize_document(text);
        ASSERT_EQ(reader.size(), 2u);
        EXPECT_EQ(reader.text(reader.next()), "{");
        EXPECT_EQ(reader.text(reader.next()), "}");
        EXPECT_EQ(capture.errors,
                  (std::vector<std::string>{"RUK ERROR: text of " + std::to_string(size + 3) +
                                            " bytes is too large to read"}));
    }
}

// An error handler may load another document while the reader is still inside the first; the
// inner load must not disturb the outer one's tokens.
TEST(RukText, ErrorHandlerMayLoadAnotherDocument) {
    RukErrorCapture capture;
    std::string inner_value;
    ruk_error_callback() = [&](const std::string& message) {
        capture.errors.push_back(message);
        if (capture.errors.size() == 1) {
            const RukObject inner = RukObject::load_from_text("inner { deep [1 2 \"three\"] }");
            inner_value = inner.child("inner").child("deep").item(2).get_string();
        }
    };
    RukObject root = RukObject::load_from_text("a 1 b { c \"unclosed");
    EXPECT_EQ(inner_value, "three");
    EXPECT_EQ(capture.errors.front(), "RUK ERROR: didn't close a quote somewhere");
    EXPECT_FALSE(root.exists());
    // The thread's own reader is free again for the next load.
    EXPECT_EQ(load_clean("x { y 2 }").child("x").child("y").get_int(), 2);
}

TEST(RukText, QuotesOnlyWhenNeeded) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},        {"a b", "\"a b\""},         {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""}, {"back\\slash", "\"back\\\\slash\""},
        {"line\nfeed", "\"line\\nfeed\""}, {"tab\there", "\"tab\there\""}, {"a,b", "\"a,b\""},
        {"#", "\"#\""},           {"x{", "\"x{\""},           {"{", "\"{\""},
        {"]", "\"]\""},           {"true", "true"},           {"null", "null"},
        {"12", "12"},             {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(RukObject::quote_if_needed(text), quoted) << text;
}

TEST(RukText, WritesOneLineForm) {
    RukObject root = load_clean("hp 10 tags [a b] stats { str 3 }");
    EXPECT_EQ(root.to_string(), "\"\" { hp 10 tags [a b] stats { str 3 } } ");
}

TEST(RukText, WritesIndentedLayout) {
    RukObject root = load_clean("hp 10 list [ { a 1 } ] empty [] s \"x y\"");
    EXPECT_EQ(root.write("  ", "\n", ""),
              "{\n"
              "  hp 10\n"
              "  list [\n"
              "    {\n"
              "      a 1\n"
              "    }\n"
              "  ]\n"
              "  empty []\n"
              "  s \"x y\"\n"
              "}\n");
}

TEST(RukText, LongStringArraysUseBlockForm) {
    const std::string forty(40, 'x');
    RukObject at80 = load_clean("l [" + forty + " " + forty + "]");
    EXPECT_EQ(at80.child("l").write("", " ", ""), "[" + forty + " " + forty + "] ");
    RukObject at81 = load_clean("l [" + forty + " " + forty + "x]");
    EXPECT_EQ(at81.child("l").write("", " ", ""), "[ " + forty + " " + forty + "x ] ");
    RukObject numbers = load_clean("l [" + forty + " " + forty + " 12345]");
    EXPECT_EQ(numbers.child("l").write("", " ", "").front(), '[');
    EXPECT_EQ(numbers.child("l").write("", " ", "")[1], 'x');
}

// Numbers used to be written as their whole-number reading: 2.5 became 2 in save blobs.
TEST(RukText, NumbersReadBackExactly) {
    RukObject root = load_clean("a 2.5 b nan c 0x1A d 010 e 1e3 f -0.125 g 3000000000 h \"\" i 2.50");
    RukObject back = load_clean(root.to_string());
    const RukObject& doc = back.child("");
    ASSERT_EQ(doc.child_count(), root.child_count());
    for (const RukObject& original : root.children) {
        const RukObject& copy = doc.child(original.name);
        SCOPED_TRACE(original.name);
        EXPECT_EQ(copy.type, Type::Number);
        EXPECT_EQ(copy.int_value, original.int_value);
        if (std::isnan(original.number_value))
            EXPECT_TRUE(std::isnan(copy.number_value));
        else
            EXPECT_EQ(copy.number_value, original.number_value);
        EXPECT_EQ(copy.string_value, original.string_value);
    }
    RukObject hp = load_clean("hp 2.5");
    EXPECT_EQ(hp.child("hp").to_string(), "hp 2.5");
}

TEST(RukText, NumbersMadeInCodeReadBackExactly) {
    struct Made {
        int32_t int_value;
        double number_value;
    };
    const Made made[] = {{0, 0.1}, {4, 4.5}, {2147483647, 1e20}, {-7, -7.0}, {0, 1.0 / 3.0}};
    for (const Made& m : made) {
        RukObject n;
        n.type = Type::Number;
        n.int_value = m.int_value;
        n.number_value = m.number_value;
        n.name = "v";
        RukObject back = load_clean(n.to_string());
        EXPECT_EQ(back.child("v").int_value, m.int_value) << n.to_string();
        EXPECT_EQ(back.child("v").number_value, m.number_value) << n.to_string();
    }
}

TEST(RukText, BracketTextsReadBackAsText) {
    RukObject root;
    for (const char* text : {"{", "}", "[", "]"}) {
        RukObject s;
        s.type = Type::String;
        s.string_value = text;
        root.insert(text, s);
    }
    RukObject back = load_clean(root.to_string());
    const RukObject& inner = back.child("");
    ASSERT_EQ(inner.child_count(), 4);
    for (const char* text : {"{", "}", "[", "]"}) EXPECT_EQ(inner.child(text).get_string(), text);
}

TEST(RukText, PrettyFormRoundTrips) {
    const char* text =
        "name \"Tom \\\"the\\\" Cat\" hp 10 ratio 0.75 flag true nothing null\n"
        "tags [fire \"two words\" \"}\"] nested { list [[1 2] { k \"\" }] }";
    RukObject root = load_clean(text);
    const std::string pretty = root.write("    ", "\n", "");
    RukObject back = load_clean(std::string_view(pretty).substr(1, pretty.size() - 3));
    EXPECT_EQ(back.write("    ", "\n", ""), pretty);
    EXPECT_EQ(back.child("name").get_string(), "Tom \"the\" Cat");
    EXPECT_EQ(back.child("tags").item(2).get_string(), "}");
    EXPECT_FALSE(back.child("nothing").exists());
    EXPECT_TRUE(back.contains("nothing"));
}

// A short text is copied as a run of fixed length from where it starts, past its own end: as
// the last bytes of a text read on its own (no closing bracket after it), quoted or escaped, and
// as the past-the-end token, each length up to the edge of the string's own storage reads back
// whole, with its terminator right after it.
TEST(RukText, ShortTextsAtTheEndOfTheTextReadWhole) {
    for (size_t n = 1; n <= 17; ++n) {
        std::string word;
        for (size_t i = 0; i < n; ++i) word.push_back(static_cast<char>('a' + i % 26));
        const std::string escaped = word.substr(0, n - 1) + "\\t";
        const std::string unescaped = word.substr(0, n - 1) + "t";
        for (const auto& [text, expected] : {std::pair{word, word}, std::pair{"\"" + word + "\"", word},
                                              std::pair{"\"" + escaped + "\"", unescaped}}) {
            RukTokenReader reader;
            reader.tokenize(text);
            const RukObject v = RukObject::parse(reader);
            EXPECT_EQ(v.string_value, expected) << text;
            EXPECT_EQ(std::strlen(v.string_value.c_str()), n) << text;
            EXPECT_FALSE(reader.ran_out) << text;
        }
    }
    RukErrorCapture capture;
    RukTokenReader reader;
    reader.tokenize("");
    const RukObject past_end = RukObject::parse(reader);
    EXPECT_TRUE(reader.ran_out);
    EXPECT_EQ(past_end.string_value, "!");
    EXPECT_EQ(std::strlen(past_end.string_value.c_str()), 1u);
}

// Every opening bracket carries the number of tokens and containers directly inside it, which
// sizes the container's children at once: the counts must land in the token list the parser
// reads, also when the list grew while the text was cut (the first text has far more tokens
// than the list is first sized for), and brackets never closed keep the count they reached.
TEST(RukText, OpeningBracketsCountTheirItems) {
    std::string many = "[";
    for (int i = 0; i < 50; ++i) many += "{a 1 b [2 3]} ";
    many += "]";
    std::vector<uint32_t> many_counts{50};
    for (int i = 0; i < 50; ++i) many_counts.insert(many_counts.end(), {4, 2});
    const struct {
        std::string text;
        std::vector<uint32_t> counts;  // of the opening brackets, in text order
    } cases[] = {
        {many, many_counts},
        {"[a [b c", {2, 2}},
        {"{} [] [[x]]", {0, 0, 1, 1}},
        {"{k \"v\\\"w\" # note\n l [1, 2]}", {4, 2}},
    };
    for (const auto& c : cases) {
        RukErrorCapture capture;
        RukTokenReader reader;
        reader.tokenize(c.text);
        std::vector<uint32_t> counts;
        for (const RukToken& t : reader)
            if (RukTokenReader::is(t, '[') || RukTokenReader::is(t, '{')) counts.push_back(t.extra);
        EXPECT_EQ(counts, c.counts) << c.text;
    }
}

// The node bound holds wherever a node is read: in the loop that takes a container's children,
// past a nested container, at a closing bracket, and in an object whose count is low because a
// bracket stands as its first key (so its children are not refused with it, one by one). Each
// text spells `nodes` nodes besides its root; a reading that has made all but that many so far
// reads it and counts up to the bound exactly, one that has made one more refuses it.
TEST(RukText, TheNodeBoundHoldsWhereverANodeIsRead) {
    constexpr size_t kMax = RukTokenReader::kMaxNodes;
    const struct {
        const char* text;
        size_t nodes;
    } cases[] = {
        {"[1 2 3 4]", 4},
        {"{a 1 b 2 c \"3\"}", 3},
        {"[[1 2] {a [3]} [] {}]", 8},
        {"{a {b {c 1}} d [2 [3]]}", 7},
        {"{ { a 1 b 2 c 3 d }", 4},
    };
    for (const auto& c : cases) {
        RukObject whole;
        {
            RukTokenReader reader;
            reader.tokenize(c.text);
            whole = RukObject::parse(reader);
            EXPECT_EQ(reader.nodes, c.nodes) << c.text;
        }
        RukErrorCapture capture;
        RukTokenReader reader;
        reader.tokenize(c.text);
        reader.nodes = kMax - c.nodes;
        EXPECT_EQ(RukObject::parse(reader).to_string(), whole.to_string()) << c.text;
        EXPECT_EQ(reader.nodes, kMax) << c.text;
        EXPECT_FALSE(reader.too_many) << c.text;
        EXPECT_TRUE(capture.errors.empty()) << c.text;

        reader.tokenize(c.text);
        reader.nodes = kMax - c.nodes + 1;
        EXPECT_FALSE(RukObject::parse(reader).exists()) << c.text;
        EXPECT_TRUE(reader.too_many) << c.text;
        EXPECT_EQ(capture.errors, std::vector<std::string>{"RUK ERROR: more than 4194304 values; the text is refused"})
            << c.text;
    }
    // A container refused before any of its children is made leaves its bracket unread.
    RukErrorCapture capture;
    RukTokenReader reader;
    reader.tokenize("[1 2 3 4]");
    reader.nodes = kMax - 3;
    EXPECT_FALSE(RukObject::parse(reader).exists());
    EXPECT_EQ(reader.position, 0u);
}

TEST(RukText, TokenReaderRunsOutWithBang) {
    RukTokenReader reader;
    reader.tokenize("a");
    EXPECT_EQ(reader.text(reader.next()), "a");
    EXPECT_FALSE(reader.ran_out);
    EXPECT_EQ(reader.text(reader.next()), "!");
    EXPECT_TRUE(reader.ran_out);
    EXPECT_EQ(reader.position, 1u);
}

}  // namespace
