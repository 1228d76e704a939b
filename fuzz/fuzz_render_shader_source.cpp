// Shader files of the data folder: the two stage texts made from one file. The first byte
// chooses whether the per-draw values are attributes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rendering/Shader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    brennic::shader_stage_sources(text, (data[0] & 1) != 0);
    return 0;
}
