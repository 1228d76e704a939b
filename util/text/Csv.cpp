// CSV parsing and the cell-by-cell overlay of mod layers.
#include "util/text/Csv.h"

#include <algorithm>

namespace brennic {
namespace {

// Which bytes end a run of plain bytes, outside and inside quotes: one load a byte where four
// comparisons were.
struct SpecialBytes {
    bool plain[256] = {};
    bool quoted[256] = {};
    constexpr SpecialBytes() {
        for (unsigned char b : {'\r', '"'}) plain[b] = quoted[b] = true;
        for (unsigned char b : {',', '\n'}) plain[b] = true;
    }
};
constexpr SpecialBytes kSpecial;

}  // namespace

size_t parse_csv(CsvTable& table, std::string_view text) {
    // One row a line feed at most (line feeds inside quotes make fewer): the table never moves
    // its rows while it fills.
    table.reserve(1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    table.emplace_back(1);
    size_t r = 0;
    bool quoted = false;
    size_t opened_at = 0;
    std::string* cell = &table[0][0];
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char b = text[i];
        if (b == '\r') {
            ++i;
        } else if (!quoted && b == '"') {
            quoted = true;
            opened_at = i;
            ++i;
        } else if (!quoted && b == ',') {
            // A separator that ends the text opens no cell, so "a,b," is two cells.
            if (i + 1 < n) {
                table[r].emplace_back();
                cell = &table[r].back();
            }
            ++i;
        } else if (!quoted && b == '\n') {
            if (i + 1 < n) {
                // Rows of a table mostly have the same width: room for the last row's cells
                // saves the row's growth by doubling.
                const size_t width = table[r].size();
                table.emplace_back().reserve(width);
                table.back().emplace_back();
                ++r;
                cell = &table[r][0];
            }
            ++i;
        } else if (quoted && b == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
                cell->push_back('"');
                i += 2;
            } else {
                quoted = false;
                ++i;
            }
        } else if (r == 0 && cell == &table[0][0]) {
            // Byte by byte in the very first cell, where a byte-order mark is dropped as soon
            // as the cell holds exactly its three bytes.
            cell->push_back(b);
            if (*cell == "\xEF\xBB\xBF")
                cell->clear();
            ++i;
        } else {
            // Plain bytes are appended as one run.
            const bool* special = quoted ? kSpecial.quoted : kSpecial.plain;
            size_t j = i + 1;
            while (j < n && !special[static_cast<unsigned char>(text[j])])
                ++j;
            cell->append(text.data() + i, j - i);
            i = j;
        }
    }
    if (!quoted)
        return 0;
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(opened_at), '\n'));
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
