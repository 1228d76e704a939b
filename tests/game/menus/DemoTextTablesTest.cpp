// The demo's text tables as files: every row of every table holds a cell per column of its header,
// and no row is a leftover of a merge. The text store accepts any text, so a broken row would only
// show in the game as a missing or wrong text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "util/text/Csv.h"

namespace brennic {
namespace {

TEST(DemoTextTables, EveryRowHasACellPerColumnAndNoneIsAMergeLeftover) {
    const std::filesystem::path folder = std::filesystem::path(QUILL_SOURCE_DIR) / "demo/data/text";
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++tables;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        CsvTable table;
        EXPECT_EQ(parse_csv(table, text.str()), 0u) << "a quote is never closed";
        const size_t columns = table.front().size();
        for (size_t r = 1; r < table.size(); ++r) {
            const CsvRow& row = table[r];
            if (row.size() == 1 && row[0].empty()) continue;  // the line after the last
            EXPECT_EQ(row.size(), columns) << "row " << r + 1 << ": " << row[0];
            for (const char* marker : {"<<<<<<<", "=======", ">>>>>>>"})
                EXPECT_NE(row[0].rfind(marker, 0), 0u) << "row " << r + 1;
        }
    }
    EXPECT_GT(tables, 0);
}

}  // namespace
}  // namespace brennic
