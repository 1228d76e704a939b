// The demo's text tables as a player of either language reads them: every row has its English and
// its German cell and no more, and a German cell that only repeats the English is a text nobody translated
// (names and bare templates, under three words, may stay as they are).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "util/text/Csv.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

size_t words_in(const std::string& text) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

TEST(DemoTextTables, EveryRowHasAGermanTextOfItsOwn) {
    const fs::path folder = fs::path(QUILL_SOURCE_DIR) / "demo" / "data" / "text";
    size_t tables = 0, rows = 0;
    std::string untranslated;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        CsvTable table;
        ASSERT_EQ(parse_csv(table, text.str()), 0u) << entry.path();
        ++tables;
        bool header = true;
        for (const CsvRow& row : table) {
            if (header) {
                header = false;
                continue;
            }
            if (row.size() == 1 && row[0].empty()) continue;
            // A fourth cell is the rest of a text whose comma went unquoted.
            ASSERT_EQ(row.size(), 3u) << entry.path().filename() << ": " << (row.empty() ? "" : row[0]);
            ++rows;
            EXPECT_FALSE(row[2].empty() && !row[1].empty()) << entry.path().filename() << ": " << row[0] << " has no German text";
            if (row[1] == row[2] && words_in(row[1]) >= 3)
                untranslated += " " + entry.path().filename().string() + ":" + row[0];
        }
    }
    ASSERT_GT(tables, 20u) << "the demo's text tables were not found";
    EXPECT_GT(rows, 1000u);
    EXPECT_EQ(untranslated, "") << "German cells that repeat the English";
}

}  // namespace
}  // namespace brennic
