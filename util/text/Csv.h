// The engine's CSV dialect: "," between cells, line feeds between rows, quotes anywhere in a
// cell, carriage returns dropped everywhere. It accepts every text; there are no CSV errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brennic {

using CsvRow = std::vector<std::string>;
using CsvTable = std::vector<CsvRow>;

// The largest CSV file that is loaded, in bytes. A table in memory takes several times its file's
// size (more still once the localisation holds it as UTF-16), so a runaway file is refused with
// an error rather than taking the game's memory; the game's own text tables are about 21 MB.
inline constexpr int64_t kMaxCsvFileBytes = int64_t{64} << 20;

// Parses text into table, which must be empty. Afterwards the table holds at least one row of
// at least one cell. A byte-order mark at the very start is dropped. Returns the line (from 1) on
// which a quoted stretch opened that the text never closes, or 0: such a stretch runs to the end
// and swallows every row after it, which the caller tells the file's author.
size_t parse_csv(CsvTable& table, std::string_view text);

// Lays layer over table cell by cell: non-empty cells of the layer replace the table's,
// empty ones leave them; the table grows to the layer's shape but never shrinks.
void overlay_csv(CsvTable& table, const CsvTable& layer);

}  // namespace brennic
