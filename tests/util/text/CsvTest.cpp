// The CSV dialect on hand-made texts, and on real files checked against Python's csv module.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "util/text/Csv.h"

namespace brennic {
namespace {

// `rows` is the whole expected table, compared cell for cell. Even an empty text has an entry: one
// row holding one empty cell.
struct ParseCase {
    const char* name;
    std::string text;
    CsvTable rows;
};

// The cases pin down where a separator opens something new. A final comma or line feed adds
// nothing, so "a,b," gives two cells, but the comma in "a,b,\n" is not the last byte and gives a
// third, empty one.
const ParseCase kParseCases[] = {
    {"empty text", "", {{""}}},
    {"two rows", "a,b\nc", {{"a", "b"}, {"c"}}},
    {"final line feed adds no row", "a,b\nc\n", {{"a", "b"}, {"c"}}},
    {"empty line is one empty cell", "a,b\n\nc", {{"a", "b"}, {""}, {"c"}}},
    {"quoted comma", "x,\"1,2\",y", {{"x", "1,2", "y"}}},
    {"doubled quotes", "\"say\"\"hi\"\"\"", {{"say\"hi\""}}},
    {"quote mid-cell", "ab\"c,d\"e", {{"abc,de"}}},
    {"carriage return dropped", "a\r\nb", {{"a"}, {"b"}}},
    {"carriage return dropped in quotes", "\"a\r\nb\"", {{"a\nb"}}},
    {"byte-order mark at start", "\xEF\xBB\xBFkey,en", {{"key", "en"}}},
    {"byte-order mark elsewhere kept", "k,\xEF\xBB\xBF", {{"k", "\xEF\xBB\xBF"}}},
    {"final comma opens no cell", "a,b,", {{"a", "b"}}},
    {"comma before final line feed", "a,b,\n", {{"a", "b", ""}}},
    {"nothing trimmed", " a ,\tb", {{" a ", "\tb"}}},
    {"unclosed quote runs to end", "a,\"b\nc,d", {{"a", "b\nc,d"}}},
    {"quoted line feed", "\"l1\nl2\",x\ny", {{"l1\nl2", "x"}, {"y"}}},
    {"lone quote at end", "a\"", {{"a"}}},
    // Runs that reach the text's end past the last byte that could have stopped them.
    {"long run after the last separator", "k,plain text to the end", {{"k", "plain text to the end"}}},
    {"quoted run past its last quote", "k,\"x\"y\"open, still\nopen", {{"k", "xyopen, still\nopen"}}},
    {"return as the last stop", "k,abc\rdefgh", {{"k", "abcdefgh"}}},
    {"separator as the last stop", "k\"q\"\nrow,cell", {{"kq"}, {"row", "cell"}}},
};

TEST(CsvParse, FollowsTheDialect) {
    for (const auto& c : kParseCases) {
        CsvTable t;
        parse_csv(t, c.text);
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it; the name
        // says which it was.
        EXPECT_EQ(t, c.rows) << c.name;
    }
}

// The line on which a quoted stretch opened that the text never closes, so the file's author can
// be told where the rows after it went; 0 when every stretch is closed.
TEST(CsvParse, NamesTheLineOfAQuoteNeverClosed) {
    const struct {
        const char* name;
        std::string text;
        size_t line;
    } cases[] = {
        {"all closed", "k,en\nA,\"x,y\"\nB,\"l1\nl2\"\n", 0},
        {"doubled quote inside is no close", "k,\"a\"\"b\n", 1},
        {"opened on the third line", "k,en\nA,a\nB,\"b\nC,c\nD,d\n", 3},
        {"a closed stretch over lines, then an open one", "k,\"1\n2\"\nA,\"x\n", 3},
        {"lone quote at the end", "a\nb\"", 2},
        {"carriage returns do not count", "a\r\nb\r\n\"c", 3},
    };
    for (const auto& c : cases) {
        CsvTable t;
        EXPECT_EQ(parse_csv(t, c.text), c.line) << c.name;
    }
}

// `layer` is laid over `base`, and `result` is what `base` must then hold.
struct OverlayCase {
    const char* name;
    CsvTable base;
    CsvTable layer;
    CsvTable result;
};

// The layer can replace cells and enlarge the table but takes nothing away: an empty cell leaves
// the base cell, and a shorter row leaves the rest of the base row.
const OverlayCase kOverlayCases[] = {
    {"empty cell keeps base", {{"k", "v"}, {"m", "w"}}, {{"", "X"}}, {{"k", "X"}, {"m", "w"}}},
    {"row grows", {{"k"}}, {{"k", "v", "w"}}, {{"k", "v", "w"}}},
    {"table grows by empty rows", {{"a"}}, {{"a"}, {}, {"", "z"}}, {{"a"}, {}, {"", "z"}}},
    {"longer base row kept", {{"a", "b", "c"}}, {{"x"}}, {{"x", "b", "c"}}},
};

TEST(CsvOverlay, LaysNonEmptyCellsOver) {
    // Each case is copied because overlay_csv changes its first argument and the array is const.
    for (auto c : kOverlayCases) {
        overlay_csv(c.base, c.layer);
        EXPECT_EQ(c.base, c.result) << c.name;
    }
}

// Python's csv module reads the file and writes each cell as "<length>:<bytes>", one row
// per "R" line, so the reference comes from a parser that is not ours.
CsvTable python_reference(const std::filesystem::path& file) {
    // The process id keeps test processes running at the same time from sharing a file.
    const auto out = std::filesystem::temp_directory_path() /
                     ("csvref_" + std::to_string(::getpid()) + "_" + file.filename().string());
    // newline='' hands the csv module the line ends unchanged, and utf-8-sig drops a leading
    // byte-order mark. Carriage returns are removed from cells because our dialect drops them even
    // inside quotes. The length is taken after encoding, so it counts bytes, as the reader below
    // does.
    const std::string script =
        "import csv,sys\n"
        "src,dst=sys.argv[1],sys.argv[2]\n"
        "with open(src,newline='',encoding='utf-8-sig') as f, open(dst,'wb') as o:\n"
        "    for row in csv.reader(f):\n"
        "        o.write(b'R\\n')\n"
        "        for cell in row:\n"
        "            b=cell.replace('\\r','').encode('utf-8')\n"
        "            o.write(str(len(b)).encode()+b':'+b+b'\\n')\n";
    const auto script_path = out.string() + ".py";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before Python starts.
    std::ofstream(script_path) << script;
    const std::string cmd = "/usr/bin/python3 '" + script_path + "' '" + file.string() + "' '" + out.string() + "'";
    // ASSERT needs a function returning void, so a failure is recorded here and the function goes
    // on.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(out, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    std::filesystem::remove(script_path);
    CsvTable rows;
    size_t i = 0;
    // Worked example: "R\n3:a,b\n" opens a row and moves i to 2. The colon is at 3 and the length
    // is 3, so the cell is the bytes from 4 to 6, and i becomes 3 + 1 + 3 + 1 = 8, the end.
    while (i < all.size()) {
        // A cell record starts with a digit, so it can't be taken for a row mark. Cell contents
        // are skipped by length and never searched, so they may hold colons, line feeds or even
        // "R\n".
        if (all.compare(i, 2, "R\n") == 0) {
            rows.emplace_back();
            i += 2;
            continue;
        }
        const size_t colon = all.find(':', i);
        const size_t len = std::stoul(all.substr(i, colon - i));
        rows.back().push_back(all.substr(colon + 1, len));
        i = colon + 1 + len + 1;
    }
    return rows;
}

// Binary mode keeps every byte as stored, so carriage returns and the byte-order mark reach the
// parser.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The two parsers agree only on part of the dialect. Python gives an empty line no cells, where
// ours gives one empty cell, and it keeps a quote that appears inside an unquoted cell. Files
// compared this way must avoid both.
TEST(CsvParse, MatchesPythonOnDistroInfoFiles) {
    int checked = 0;
    for (const char* name : {"/usr/share/distro-info/debian.csv", "/usr/share/distro-info/ubuntu.csv"}) {
        if (!std::filesystem::exists(name))
            continue;
        CsvTable ours;
        parse_csv(ours, read_all(name));
        const CsvTable ref = python_reference(name);
        // Stops a failed or nearly empty reference from being used for the comparison.
        ASSERT_GT(ref.size(), 10u) << name;
        EXPECT_EQ(ours, ref) << name;
        ++checked;
    }
    // Either file may be absent, but with both absent the test fails instead of passing without
    // having compared anything.
    EXPECT_GT(checked, 0) << "distro-info-data is not installed";
}

TEST(CsvParse, MatchesPythonOnQuotedFilesWithCrlfAndBom) {
    const auto dir = std::filesystem::temp_directory_path() / ("csvgen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "written.csv";
    // Python's writer quotes cells with commas, quotes and line breaks, ends rows with CR LF,
    // and utf-8-sig puts a byte-order mark in front.
    const std::string script =
        "import csv,sys\n"
        "rows=[['key','en','de'],['GREETING','Hello, cat','Hallo, Katze'],"
        "['QUOTE','say \"hi\"','\"x\"'],['MULTI','line one\\nline two',''],"
        "['UNI','caf\\u00e9 \\u732b','\\u00fc'],['', 'empty key', ' spaced ']]\n"
        "with open(sys.argv[1],'w',newline='',encoding='utf-8-sig') as f:\n"
        "    csv.writer(f).writerows(rows)\n";
    std::ofstream(dir / "gen.py") << script;
    const std::string cmd = "/usr/bin/python3 '" + (dir / "gen.py").string() + "' '" + file.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string bytes = read_all(file);
    // This check and the next make sure the input really has the mark and the CR LF ends; without
    // them the test could pass without trying either.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);

    CsvTable ours;
    parse_csv(ours, bytes);
    EXPECT_EQ(ours, python_reference(file));
    // Six rows were written and the last also ends in CR LF, so this shows that the final line end
    // adds no row. The cells below are checked against literals, independently of the Python
    // reference.
    ASSERT_EQ(ours.size(), 6u);
    EXPECT_EQ(ours[0][0], "key");
    EXPECT_EQ(ours[1][1], "Hello, cat");
    EXPECT_EQ(ours[2][1], "say \"hi\"");
    EXPECT_EQ(ours[3][1], "line one\nline two");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brennic
