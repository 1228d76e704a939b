// Reads arbitrary bytes as a save's family records, checked; records that read write back the
// same bytes, and kinship of the cats they name is answered without ending the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/rules/cats/Pedigree.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::cats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ByteStream in(data, static_cast<int32_t>(size));
    Pedigree pedigree;
    std::string error;
    if (!pedigree.Read(in, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    ByteStream out;
    pedigree.Write(out);
    ByteStream again_in(out.data(), out.size());
    Pedigree again;
    if (!again.Read(again_in, &error)) std::abort();
    ByteStream twice;
    again.Write(twice);
    if (twice.size() != out.size() || std::memcmp(twice.data(), out.data(), size_t(out.size())) != 0) std::abort();
    // The kinship of the first cats ready, and a newcomer bred from two of them.
    std::vector<int64_t> ids(pedigree.ready().begin(), pedigree.ready().end());
    if (ids.size() > 16) ids.resize(16);
    for (int64_t a : ids)
        for (int64_t b : ids) pedigree.Kinship(a, b);
    if (ids.size() >= 2 && ids.back() < INT64_MAX) pedigree.AddCat(ids.back() + 1, ids[0], ids[1]);
    return 0;
}
