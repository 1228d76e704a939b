// Fuzz target: the first byte picks a bitmap tag kind, the rest is its body; the header is
// decoded, then the pixels, then released.
#include <cstddef>
#include <cstdint>

#include "SwfFuzzSupport.h"
#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/DefineBits.h"

namespace {
constexpr uint16_t kCodes[] = {20, 36, 21, 35, 90, 6};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    fuzz_swf::quiet_log();
    if (size < 1 || size > (1u << 24))
        return 0;
    const uint16_t code = kCodes[data[0] % 6];
    BitStream body(data + 1, static_cast<uint32_t>(size - 1));
    swf::SWFTag* tag = swf::SWFTag::createTag({code, static_cast<uint32_t>(size - 1)}, body, nullptr, false);
    auto* bits = dynamic_cast<swf::DefineBits*>(tag);
    try {
        tag->decode();
        if (bits != nullptr) {
            if (const uint32_t* px = bits->decode_pixels()) {
                // Touch the last pixel: the whole width x height must be readable.
                volatile uint32_t last = px[static_cast<size_t>(bits->width) * bits->height - 1];
                (void)last;
            }
            bits->release_pixels();
        }
    } catch (const swf::ReadError&) {
    }
    delete tag;
    return 0;
}
