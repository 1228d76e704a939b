// The item record, version 5, and the older layouts it still reads.
#include "game/rules/items/EquipmentRecord.h"

#include "util/ByteStream.h"

namespace brennic {

// The order of the calls below is the format: a new field goes at the end of both halves, with a
// raised version and its own version test.
void SerializeEquipment(Equipment& item, ByteStream& stream) {
    if (stream.mode == ByteStream::WritingMemory || stream.mode == ByteStream::WritingFile) {
        stream.write(kEquipmentRecordVersion);
        // An empty slot takes only the version and a 0 byte.
        const uint8_t present = item.id != -1 && !item.name.empty() ? 1 : 0;
        stream.write(present);
        if (!present) return;
        stream.write_string(item.name);
        stream.write_string(item.str_aux);
        stream.write(item.durability);
        stream.write(item.aux);
        stream.write(item.flags);
        stream.write(item.sort_order);
        stream.write(item.hint_destination);
        stream.write(static_cast<uint8_t>(item.storage_state));
        return;
    }
    if (stream.mode != ByteStream::Reading) return;
    const bool was_checked = stream.checked;
    stream.set_checked(true);
    // Puts the caller's checked setting back on every way out, a throw included.
    struct Restore {
        ByteStream& s;
        bool on;
        ~Restore() { s.set_checked(on); }
    } restore{stream, was_checked};

    int32_t version = 0;
    stream.read(version);
    if (version > kEquipmentRecordVersion)
        throw ByteStreamError("item record version " + std::to_string(version) + " is newer than this game reads (" +
                                  std::to_string(kEquipmentRecordVersion) + ")",
                              stream.read_pos);
    // Reads fill a copy, so a throw half way leaves the item alone. Fields an older layout lacks
    // keep the values the caller's item came with.
    Equipment work = item;
    uint8_t present = 0;
    stream.read(present);
    if (!present) return;
    stream.read_string(work.name);
    if (version <= 0) {
        stream.skip(8);
        stream.read(work.durability);
        stream.read(work.aux);
        stream.skip(5);
    } else {
        // A version 3 record carries str_aux and the sort order but no hint destination or storage
        // state.
        if (version >= 2) stream.read_string(work.str_aux);
        stream.read(work.durability);
        stream.read(work.aux);
        stream.read(work.flags);
        if (version >= 3) stream.read(work.sort_order);
        if (version >= 4) stream.read(work.hint_destination);
        if (version >= 5) {
            uint8_t state = 0;
            stream.read(state);
            work.storage_state = state;
        }
    }
    // The id is drawn last, so a record that fails to read uses none up.
    work.id = next_item_id();
    item = std::move(work);
}

}  // namespace brennic
