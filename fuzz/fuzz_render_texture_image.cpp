// Image files of the data folder ("textures/"), as the texture loader decodes them.
#include <cstddef>
#include <cstdint>

#include "rendering/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto image = brennic::decode_texture_image(data, size);
    if (image && image->pixels.size() !=
                     static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * static_cast<size_t>(image->channels))
        __builtin_trap();
    return 0;
}
