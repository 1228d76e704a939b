// Decodes arbitrary bytes as the furniture file; what decodes must encode and decode to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "resource_manager/FurnitureInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::FurnitureMetaResource meta;
    std::string error;
    if (!brennic::parse_furniture_info(data, size, meta, error)) return 0;
    const std::vector<uint8_t> bytes = meta.encode();
    brennic::FurnitureMetaResource again;
    if (!brennic::parse_furniture_info(bytes.data(), bytes.size(), again, error)) std::abort();
    if (again.encode() != bytes) std::abort();
    return 0;
}
