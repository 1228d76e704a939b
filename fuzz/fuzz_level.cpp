// Decodes arbitrary bytes as a level file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "resource_manager/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::LevelResource level;
    std::string error;
    brennic::parse_level(data, size, level, error);
    return 0;
}
