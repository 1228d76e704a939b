// Decodes arbitrary bytes as the furniture file. What decodes (whole, or the pieces before the
// damage) must encode and decode again to the same bytes without a complaint; a file refused
// whole keeps nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "resource_manager/FurnitureInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::FurnitureMetaResource meta;
    std::string error;
    if (!brennic::parse_furniture_info(data, size, meta, error)) {
        if (!meta.footprints.empty() || error.empty()) std::abort();
        return 0;
    }
    if (meta.count >= 0 && meta.footprints.size() > size_t(meta.count)) std::abort();
    const std::vector<uint8_t> bytes = meta.encode();
    brennic::FurnitureMetaResource again;
    if (!brennic::parse_furniture_info(bytes.data(), bytes.size(), again, error) || !error.empty()) std::abort();
    if (again.encode() != bytes) std::abort();
    return 0;
}
