// Drives a checked ByteStream over arbitrary bytes with a read sequence chosen by the input, and
// checks that an LZ4 round trip gives back the input.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/files/ByteStream.h"
#include "util/files/ByteStreamStringTable.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

using namespace brennic;

// Uses the input twice: the first byte sets the stream options, and the remaining bytes are read
// as a stream, then compressed and restored. A ByteStreamError ends only the reading stage, so the
// round trip still runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) return 0;
    const uint8_t flags = data[0];
    const auto* rest = data + 1;
    const auto n = int32_t(size - 1);

    ByteStreamStringTable table;
    for (const char* s : {"", "cat", "dog"}) table.index_of(s);
    table.frozen = (flags & 4) != 0;

    ByteStream in(rest, n);
    in.set_checked(true);
    if (flags & 1) in.string_table = &table;
    if (flags & 2) in.data_byte_order = 1;
    try {
        for (int step = 0; step < 64; ++step) {
            uint8_t op = 0;
            in.read(op);
            // Opcodes and operands share one stream, so each read decides which byte is the next
            // opcode; 13 gives 13 % 9 = 4, a ruk object.
            switch (op % 9) {
            case 0: { int32_t v; in.read(v); break; }
            case 1: { std::string s; in.read_string(s); break; }
            case 2: { std::u16string s; in.read_wstring(s); break; }
            case 3: { std::vector<std::string> v; in.read_string_vector(v); break; }
            case 4: {
                RukObject o;
                // Caught here so that a RukError ends this step and not the whole sequence.
                try { in.read_ruk_object(o); } catch (const RukError&) {}
                break;
            }
            case 5: { int64_t k = 0; in.read(k); in.skip(k); break; }
            case 6: {
                int32_t k = 0;
                in.read(k);
                // With k = 1000 and 10 bytes left this holds 10, yet the read below still asks for
                // k, so the stream must refuse before copying.
                std::vector<uint8_t> buf(size_t(std::max<int64_t>(1, std::min<int64_t>(k, in.remaining()))));
                in.read(buf.data(), k);
                break;
            }
            case 7: in.Decompress_LZ4(); break;
            case 8: { double d; in.read(d); break; }
            }
        }
    } catch (const ByteStreamError&) {
    }

    ByteStream out;
    out.write(rest, n);
    out.Compress_LZ4();
    out.Decompress_LZ4();
    // Sizes are compared first, which keeps memcmp within both buffers.
    if (out.size() != n || (n > 0 && std::memcmp(out.data(), rest, size_t(n)) != 0)) std::abort();
    return 0;
}
