// Reads arbitrary bytes as a cat record, strictly and leniently, and writes back what was read.
#include <cstddef>
#include <cstdint>

#include "game/rules/cats/CatRecord.h"
#include "util/files/ByteStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    for (bool lenient : {false, true}) {
        brennic::cats::CatData cat;
        brennic::ByteStream in(data, static_cast<int32_t>(size));
        if (brennic::cats::SerializeCatData(cat, in, lenient)) {
            brennic::ByteStream out;
            brennic::cats::SerializeCatData(cat, out, false);
        }
    }
    return 0;
}
