// Text preprocessor: comments, includes and macros, with expected texts worked out by hand from
// the directive rules, and the limits that stop cycles and runaway growth.
#include "resource_manager/TextPreprocessor.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace brennic {
namespace {

struct FakeFiles {
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    IncludeLoader loader() {
        return [this](const std::string& name) {
            asked.push_back(name);
            const auto it = files.find(name);
            return it == files.end() ? std::string("<missing " + name + ">") : it->second;
        };
    }
};

struct Case {
    const char* what;
    std::string text;
    bool macros;
    std::string expected;
};

const std::map<std::string, std::string> kFiles = {
    {"inc", "X"},
    {"outer", "O[#include inner ]"},
    {"inner", "I // gone\n"},
    {"my file", "spaced"},
    {"defs", "#define K\nk#end"},
};

TEST(TextPreprocessor, FollowsTheDirectiveRules) {
    const Case cases[] = {
        {"plain text unchanged", "a: 1, b { c [d e] }\n", true, "a: 1, b { c [d e] }\n"},
        {"line comment keeps its line feed", "a // x\nb", false, "a \nb"},
        {"block comment across lines", "a /* x\ny */b", false, "a b"},
        {"slash star slash is a whole comment", "a/*/b", false, "ab"},
        {"unclosed block comment runs to the end", "a /* b", false, "a "},
        {"comment marks inside strings stay", "s \"http://x /*\" t", false, "s \"http://x /*\" t"},
        {"backslash quote keeps the string open", "\"a\\\" // in\" // out\nz", false, "\"a\\\" // in\" \nz"},
        {"escaped backslash closes the string", "\"a\\\\\" // out\nz", false, "\"a\\\\\" \nz"},
        {"include in a comment is ignored", "/* #include inc */y", false, "y"},
        {"include in a string is ignored", "\"#include inc\"", false, "\"#include inc\""},
        {"longer word is not a directive", "#includes inc", false, "#includes inc"},
        {"include replaced in place", "a #include inc rest\nb", false, "a X rest\nb"},
        {"nested include through the same loader", "#include outer !", false, "O[I \n ] !"},
        {"quoted include name keeps spaces", "<#include \"my file\">", false, "<spaced>"},
        {"defines stay without macro expansion", "#define A\nb\n#end\n#A", false, "#define A\nb\n#end\n#A"},
        {"macro with parameters", "#define NAME(a, b)\nx = a + b ab\n#end\n#NAME 1 2\n", true,
         "\n\nx = 1 + 2 ab\n\n"},
        {"arguments in parentheses", "#define NAME(a, b)\nx = a + b\n#end #NAME (1, 2)", true, " \nx = 1 + 2\n)"},
        {"use glued to its arguments is not a use", "#define NAME(a, b)\na b\n#end #NAME(1,2)", true,
         " #NAME(1,2)"},
        {"parameter at the end of the body", "#define F(p) p#end #F 7", true, "  7"},
        {"later block wins and both go", "#define A\none #end #define A\ntwo #end #A", true, "  two "},
        {"macro used above its block", "#M\n#define M\nm #end", true, "m \n"},
        {"macro from an included file", "#include defs #K", true, " k"},
        {"unknown hash word stays", "#nothing here", true, "#nothing here"},
        {"use inside a string is left alone", "#define A\nz #end \"#A\" #A", true, " \"#A\" z "},
    };
    for (const auto& c : cases) {
        FakeFiles ff{kFiles, {}};
        EXPECT_EQ(preprocess_text(c.text, ff.loader(), 256, c.macros), c.expected) << c.what;
    }
}

TEST(TextPreprocessor, NestedIncludesAskTheLoaderByTheirNamesAsWritten) {
    FakeFiles ff{kFiles, {}};
    preprocess_text("#include outer /* #include inc */", ff.loader(), 256, false);
    EXPECT_EQ(ff.asked, (std::vector<std::string>{"outer", "inner"}));
}

TEST(TextPreprocessor, SelfUsingMacroStopsAfterMaxPasses) {
    FakeFiles ff;
    const std::string out = preprocess_text("#define R\nx #R\n#end\n#R", ff.loader(), 256, true);
    std::string expected = "\n";
    for (int i = 0; i < 256; ++i) expected += "x ";
    expected += "#R";
    expected += std::string(256, '\n');
    EXPECT_EQ(out, expected);
    EXPECT_EQ(preprocess_text("#define R\nx #R\n#end\n#R", ff.loader(), 0, true), "\n#R");
}

TEST(TextPreprocessor, IncludeCyclesAreCutAndReported) {
    FakeFiles ff{{{"a", "A1 #include b A2"}, {"b", "B1 #include a B2"}, {"self", "S #include self"}}, {}};
    EXPECT_EQ(preprocess_text("#include a", ff.loader(), 256, false), "A1 B1  B2 A2");
    EXPECT_EQ(ff.asked, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(preprocess_text("[#include self ]", ff.loader(), 256, false), "[S  ]");
}

// Whether a name stays inside the data folder depends on the folder it is read against, which
// only the loader knows (the resource tests hold the refusal): every name reaches it as written.
TEST(TextPreprocessor, IncludeNamesReachTheLoaderAsWritten) {
    FakeFiles ff{kFiles, {}};
    const std::string out = preprocess_text(
        "1 #include ../../secret 2 #include /etc/passwd 3 #include C:\\boot.ini 4 #include \"a/../../x\" 5 #include",
        ff.loader(), 256, false);
    EXPECT_EQ(out, "1 <missing ../../secret> 2 <missing /etc/passwd> 3 <missing C:\\boot.ini> 4 <missing a/../../x> "
                   "5 <missing >");
    EXPECT_EQ(ff.asked, (std::vector<std::string>{"../../secret", "/etc/passwd", "C:\\boot.ini", "a/../../x", ""}));
}

TEST(TextPreprocessor, LimitHoldsForBytesCopiedAfterTheLastExpansion) {
    FakeFiles ff;
    PreprocessLimits limits;
    limits.max_bytes = 64;
    // 64 bytes in; the pass gives 1 + 20 + 1 + 20 + 1 + 23 = 66 bytes, although each expansion
    // still fits within 64 when it is appended.
    const std::string text = "#define A\n" + std::string(19, 'x') + " #end #A #A " + std::string(23, 'q');
    ASSERT_EQ(text.size(), 64u);
    EXPECT_EQ(preprocess_text(text, ff.loader(), 256, true, limits), " #A #A " + std::string(23, 'q'));
}

TEST(TextPreprocessor, ExpansionPassesStopAtTheWorkLimit) {
    FakeFiles ff;
    PreprocessLimits limits;
    // Pass k leaves " #R" and k times " x": 3 + 2k bytes, so passes 1 to k write 3k + k(k + 1)
    // bytes in all: 96 after pass 8, 117 after pass 9, which is the first past 100.
    limits.max_expansion_bytes = 100;
    std::string nine = " #R";
    for (int i = 0; i < 9; ++i) nine += " x";
    EXPECT_EQ(preprocess_text("#define R\n#R x#end #R", ff.loader(), 256, true, limits), nine);
    std::string all = " #R";
    for (int i = 0; i < 256; ++i) all += " x";
    EXPECT_EQ(preprocess_text("#define R\n#R x#end #R", ff.loader(), 256, true), all);
}

TEST(TextPreprocessor, RunawayGrowthStopsAtTheLimitQuickly) {
    FakeFiles ff;
    PreprocessLimits limits;
    limits.max_bytes = 1 << 20;
    const auto start = std::chrono::steady_clock::now();
    // Each pass doubles the text; without the limit 256 passes would never end.
    const std::string out = preprocess_text("#define D\n#D #D\n#end #D", ff.loader(), 256, true, limits);
    EXPECT_LE(out.size(), limits.max_bytes);
    EXPECT_GT(out.size(), size_t(1000));

    // Fan-out: every file includes the next one twice, 40 levels deep.
    for (int i = 0; i < 40; ++i) {
        const std::string next = "\"f" + std::to_string(i + 1) + "\"";
        ff.files["f" + std::to_string(i)] = "#include " + next + "#include " + next;
    }
    ff.files["f40"] = "x";
    const std::string fan = preprocess_text("#include f0", ff.loader(), 256, false, limits);
    EXPECT_EQ(fan, "#include f0");

    // One big file included many times, each time commented out entirely.
    ff.files["big"] = "/*" + std::string(100000, 'c') + "*/";
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "#include big\n";
    const std::string repeated = preprocess_text(many, ff.loader(), 256, false, limits);
    EXPECT_EQ(repeated, many);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

} // namespace
} // namespace brennic
