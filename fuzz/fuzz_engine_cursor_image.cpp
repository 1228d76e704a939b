// Cursor images ("textures/cursor/*.png"), as the cursor decodes and scales them: the first
// byte picks the scale (1/64 to 4), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Startup/CursorState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const double scale = (1.0 + data[0]) / 64.0;
    brennic::CursorImage image;
    std::string reason;
    if (!brennic::cursor_image_from_png(data + 1, size - 1, 3, 4, scale, image, &reason)) {
        if (reason.empty() || !image.pixels.empty())
            __builtin_trap(); // a refusal gives its reason and no picture
        return 0;
    }
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        __builtin_trap();
    if (image.min_x != INT_MAX && (image.min_x < 0 || image.max_x >= image.width || image.min_y < 0 ||
                                   image.max_y >= image.height))
        __builtin_trap(); // the opaque bounds lie inside the picture
    return 0;
}
