// CSV parsing and the cell-by-cell overlay of mod layers.
#include "util/Csv.h"

namespace brennic {

// Reads CSV text byte by byte into rows of cells, and lays one table over another so that empty
// cells of the upper layer keep the text below.
void parse_csv(CsvTable& table, std::string_view text) {
    // Cells are addressed from row 0, so the table must be empty on entry. Empty text still yields
    // one row with one empty cell.
    table.emplace_back(1);
    size_t r = 0;
    size_t c = 0;
    bool quoted = false;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char b = text[i];
        if (b == '\r')
            continue;
        if (!quoted && b == '"') {
            quoted = true;
        } else if (!quoted && b == ',') {
            // A separator that ends the text opens no cell, so "a,b," is two cells.
            if (i + 1 < n) {
                table[r].emplace_back();
                ++c;
            }
        } else if (!quoted && b == '\n') {
            if (i + 1 < n) {
                table.emplace_back(1);
                ++r;
                c = 0;
            }
        } else if (quoted && b == '"') {
            // Inside quotes a doubled quote stands for one, and the second is skipped so that it
            // does not close the cell.
            if (i + 1 < n && text[i + 1] == '"') {
                table[r][c].push_back('"');
                ++i;
            } else {
                quoted = false;
            }
        } else {
            std::string& cell = table[r][c];
            cell.push_back(b);
            // The mark is complete only after its third byte, hence the test after each push.
            if (r == 0 && c == 0 && cell == "\xEF\xBB\xBF")
                cell.clear();
        }
    }
}

void overlay_csv(CsvTable& table, const CsvTable& layer) {
    if (table.size() < layer.size())
        table.resize(layer.size());
    for (size_t i = 0; i < layer.size(); ++i) {
        CsvRow& row = table[i];
        const CsvRow& over = layer[i];
        if (row.size() < over.size())
            row.resize(over.size());
        for (size_t k = 0; k < over.size(); ++k)
            if (!over[k].empty())
                row[k] = over[k];
    }
}

}  // namespace brennic
