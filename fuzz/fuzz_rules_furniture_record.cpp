// Reads arbitrary bytes as a furniture record, checked; a record that reads writes back to
// bytes that read as the same piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/files/ByteStream.h"

using namespace brennic::house;
using namespace brennic::saves;

using namespace brennic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ByteStream in(data, static_cast<int32_t>(size));
    in.set_checked(true);
    FurniturePieceEntry piece;
    try {
        SerializeFurniture(piece, in);
    } catch (const ByteStreamError&) {
        return 0;
    }
    ByteStream out;
    FurniturePieceEntry copy = piece;
    SerializeFurniture(copy, out);
    ByteStream again(out.data(), out.size());
    again.set_checked(true);
    FurniturePieceEntry back;
    SerializeFurniture(back, again);
    if (back.name != piece.name || back.room != piece.room || back.flags != piece.flags || back.x != piece.x ||
        back.scale_y != piece.scale_y)
        std::abort();
    return 0;
}
