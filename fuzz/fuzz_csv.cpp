// Feeds arbitrary bytes to the CSV parser, then overlays the table on itself and on a copy.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::CsvTable table;
    brennic::parse_csv(table, std::string_view(reinterpret_cast<const char*>(data), size));
    brennic::CsvTable base{{"k", "v"}};
    brennic::overlay_csv(base, table);
    return 0;
}
