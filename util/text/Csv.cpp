// CSV parsing and the cell-by-cell overlay of mod layers.
#include "util/text/Csv.h"

#include <algorithm>

namespace brennic {
namespace {

// What a byte does, outside and inside quotes; one table load a byte decides both whether it ends
// a run of plain bytes and what it does then.
// (Names of their own: the library is built in unity batches with the ruk reader's byte classes.)
enum class CsvByte : unsigned char { kPlain, kReturn, kQuote, kComma, kLineFeed };
struct CsvByteClasses {
    CsvByte plain[256] = {};
    CsvByte quoted[256] = {};
    constexpr CsvByteClasses() {
        plain['\r'] = quoted['\r'] = CsvByte::kReturn;
        plain['"'] = quoted['"'] = CsvByte::kQuote;
        plain[','] = CsvByte::kComma;
        plain['\n'] = CsvByte::kLineFeed;
    }
};
constexpr CsvByteClasses kCsvBytes;

}  // namespace

size_t parse_csv(CsvTable& table, std::string_view text) {
    // One row a line feed at most (line feeds inside quotes make fewer): the table never moves
    // its rows while it fills.
    table.reserve(1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    table.emplace_back(1);
    bool quoted = false;
    size_t opened_at = 0;
    std::string* cell = &table[0][0];
    const size_t n = text.size();
    size_t i = 0;
    // The first cell byte by byte: a byte-order mark is dropped as soon as the cell holds exactly
    // its three bytes, whichever quotes or returns they came between.
    while (i < n) {
        const char b = text[i];
        const CsvByte c = (quoted ? kCsvBytes.quoted : kCsvBytes.plain)[static_cast<unsigned char>(b)];
        if (c == CsvByte::kComma || c == CsvByte::kLineFeed)
            break;
        if (c == CsvByte::kReturn) {
        } else if (c == CsvByte::kQuote && !quoted) {
            quoted = true;
            opened_at = i;
        } else if (c == CsvByte::kQuote) {
            if (i + 1 < n && text[i + 1] == '"') {
                cell->push_back('"');
                ++i;
            } else {
                quoted = false;
            }
        } else {
            cell->push_back(b);
            if (*cell == "\xEF\xBB\xBF")
                cell->clear();
        }
        ++i;
    }
    // The rest as runs of plain bytes, each appended at once, and the byte that ends it. A run
    // that starts before the last byte ending runs in its state needs no test of the text's end
    // per byte: that byte stops it.
    const auto last_of = [&](const CsvByte* classes) {
        size_t k = n;
        while (k > i && classes[static_cast<unsigned char>(text[k - 1])] == CsvByte::kPlain)
            --k;
        return k;  // one past the last ending byte, or i when none is left
    };
    const size_t guard_plain = last_of(kCsvBytes.plain);
    const size_t guard_quoted = last_of(kCsvBytes.quoted);
    CsvRow* row = &table[0];
    while (i < n) {
        const CsvByte* classes = quoted ? kCsvBytes.quoted : kCsvBytes.plain;
        size_t j = i;
        if (j < (quoted ? guard_quoted : guard_plain)) {
            while (classes[static_cast<unsigned char>(text[j])] == CsvByte::kPlain)
                ++j;
        } else {
            while (j < n && classes[static_cast<unsigned char>(text[j])] == CsvByte::kPlain)
                ++j;
        }
        if (j != i)
            cell->append(text.data() + i, j - i);
        if (j == n)
            break;
        const CsvByte c = classes[static_cast<unsigned char>(text[j])];
        i = j + 1;
        switch (c) {
        case CsvByte::kQuote:
            if (!quoted) {
                quoted = true;
                opened_at = j;
            } else if (i < n && text[i] == '"') {
                cell->push_back('"');
                ++i;
            } else {
                quoted = false;
            }
            break;
        case CsvByte::kComma:
            // A separator that ends the text opens no cell, so "a,b," is two cells.
            if (i < n)
                cell = &row->emplace_back();
            break;
        case CsvByte::kLineFeed:
            if (i < n) {
                // Rows of a table mostly have the same width: room for the last row's cells
                // saves the row's growth by doubling.
                const size_t width = row->size();
                row = &table.emplace_back();
                row->reserve(width);
                cell = &row->emplace_back();
            }
            break;
        case CsvByte::kReturn:
        case CsvByte::kPlain:
            break;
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
