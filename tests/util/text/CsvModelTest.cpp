// The CSV parser and the loading of localisation tables against plain models written from their
// rules, over many generated inputs. The parser under test appends runs of plain bytes at once
// and watches for a byte-order mark only while the first cell is open; the database keeps one
// key id for all languages and cuts texts from shared blocks. The models do none of that: the
// parser model takes one byte at a time through the six cases, and the table model is a map per
// language filled cell by cell.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace csv_model {

CsvTable model_parse(const std::string& text) {
    CsvTable table{{""}};
    size_t r = 0, c = 0;
    bool quoted = false;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char b = text[i];
        if (b == '\r') {
        } else if (!quoted && b == '"') {
            quoted = true;
        } else if (!quoted && b == ',') {
            if (i + 1 < n) {
                table[r].push_back("");
                ++c;
            }
        } else if (!quoted && b == '\n') {
            if (i + 1 < n) {
                table.push_back({""});
                ++r;
                c = 0;
            }
        } else if (quoted && b == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
                table[r][c] += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else {
            table[r][c] += b;
            if (r == 0 && c == 0 && table[0][0] == "\xEF\xBB\xBF") table[0][0].clear();
        }
    }
    return table;
}

TEST(CsvModel, GeneratedTextsSplitAsTheDialectSays) {
    const char* const pieces[] = {"a", "b", ",", "\n", "\r", "\"", "\"\"", "\xEF", "\xBB", "\xBF", "\xEF\xBB\xBF", " "};
    std::mt19937 rng(3);
    for (int iteration = 0; iteration < 50000; ++iteration) {
        std::string text;
        const int length = static_cast<int>(rng() % 10);
        for (int i = 0; i < length; ++i) text += pieces[rng() % std::size(pieces)];
        CsvTable table;
        parse_csv(table, text);
        ASSERT_EQ(table, model_parse(text)) << text;
    }
}

bool is_capital_identifier_model(const std::string& key) {
    bool letter = false;
    for (const char c : key) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (!((c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return letter;
}

std::u16string model_text(const std::string& cell) {
    std::u16string text;
    for (size_t i = 0; i < cell.size();) {
        if (cell.compare(i, 6, "&nbsp;") == 0) {
            text += u'\u00a0';
            i += 6;
        } else {
            text += static_cast<char16_t>(cell[i++]);
        }
    }
    return text;
}

// Several tables loaded one after another, with empty and repeated headers, short and empty
// rows, keys that are and are not identifiers in capitals, and empty cells.
TEST(CsvModel, GeneratedTablesStoreAsTheLoadRulesSay) {
    const char* const keys[] = {"", "A", "B_1", "lower", "_", "A b", "K", "9"};
    const char* const languages[] = {"", "en", "fr", "notes"};
    const char* const cells[] = {"", "x", "y&nbsp;", "&nbsp;&nbsp;z", "&nbsp"};
    std::mt19937 rng(5);
    for (int iteration = 0; iteration < 2000; ++iteration) {
        StringsDatabase db;
        std::map<std::string, std::map<std::string, std::u16string>> model;
        model["en"];
        const int table_count = 1 + static_cast<int>(rng() % 3);
        for (int t = 0; t < table_count; ++t) {
            CsvTable rows;
            const int row_count = static_cast<int>(rng() % 5);
            const int header_cells = 1 + static_cast<int>(rng() % 4);
            for (int r = 0; r < row_count; ++r) {
                CsvRow row;
                const int cell_count = r == 0 ? header_cells : static_cast<int>(rng() % 6);
                for (int c = 0; c < cell_count; ++c)
                    row.push_back(r == 0   ? (c == 0 ? "key" : languages[rng() % std::size(languages)])
                                  : c == 0 ? keys[rng() % std::size(keys)]
                                           : cells[rng() % std::size(cells)]);
                rows.push_back(row);
            }
            db.load_table(rows);
            for (size_t r = 1; r < rows.size(); ++r) {
                if (rows[r].empty()) continue;
                const std::string& key = rows[r][0];
                for (size_t m = 1; m < rows[0].size(); ++m) {
                    const std::u16string text = model_text(m < rows[r].size() ? rows[r][m] : "");
                    if (key.empty() || rows[0][m].empty()) continue;
                    if (text.empty() && !is_capital_identifier_model(key)) continue;
                    model[rows[0][m]][key] = text;
                }
            }
        }
        for (const auto& [language, texts] : model) {
            db.set_language(language);
            for (const std::string key : keys) {
                if (key.empty()) continue;
                const auto found = texts.find(key);
                ASSERT_EQ(db.has_key(key), found != texts.end()) << language << " " << key;
                const std::u16string expected =
                    found != texts.end() ? found->second : std::u16string(key.begin(), key.end());
                ASSERT_EQ(db.lookup(key, false), expected) << language << " " << key;
            }
        }
    }
}

}  // namespace csv_model
}  // namespace brennic
