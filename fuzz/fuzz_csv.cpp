// Feeds arbitrary bytes to the CSV parser, overlays the table on a base table, and loads it
// as a localisation table (cells that are not UTF-8, keys that name each other).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/text/Csv.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::Logger::set_error_suppression(true, true);
    brennic::CsvTable table;
    brennic::parse_csv(table, std::string_view(reinterpret_cast<const char*>(data), size));
    brennic::CsvTable base{{"k", "v"}};
    brennic::overlay_csv(base, table);

    brennic::StringsDatabase db;
    db.load_table(table, "fuzz");
    int budget = 8;
    for (const auto& row : table)
        for (const auto& cell : row)
            if (budget-- > 0)
                db.do_replacements(brennic::utf8_to_wide(cell));
    if (!table.empty() && !table[0].empty())
        db.get_text(table[0][0]);
    return 0;
}
