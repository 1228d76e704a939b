// The debug console's history and macro file readers on arbitrary bytes: a damaged file in the
// user folder must read as far as it is sound, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/DebugTools/DebugConsole.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string damage, unterminated;
    const std::vector<std::string> lines =
        brennic::console_file_lines(std::string(reinterpret_cast<const char*>(data), size), damage);
    brennic::console_macro_blocks(lines, unterminated);
    return 0;
}
