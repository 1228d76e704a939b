/*
 * Moves items, furniture and unlock lists between memory and a ByteStream. Each record starts with
 * an int32 version, which on writing is the newest and on reading comes from the stream, and the
 * version tests that follow pick the fields present. Item lists put a count before records handled
 * by SerializeEquipment. Bad versions and item counts end in fail_read.
 */
#include "game/rules/saves/SaveRecords.h"

#include <string>

#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/saves/RecordFields.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"

namespace brennic::saves {

namespace {

// Callers continue without a return after this call, so neither branch may come back.
[[noreturn]] void fail_read(ByteStream& stream, const std::string& message) {
    if (stream.checked) throw ByteStreamError(message, stream.read_pos);
    Logger::raise_error(message, "QuilSaveFile");
}

using record_fields::field;
using record_fields::reading;
using record_fields::writing;

}  // namespace

void check_record_version(ByteStream& stream, const char* record, int32_t version, int32_t newest) {
    if (version > newest)
        fail_read(stream, std::string(record) + " record version " + std::to_string(version) +
                              " was saved by a newer version of the game (this one reads up to " +
                              std::to_string(newest) + ")");
    if (version < 0) fail_read(stream, std::string(record) + " record has an invalid version " + std::to_string(version));
}

void check_count_fits(ByteStream& stream, const char* list, int64_t count, int64_t shortest_entry) {
    // Dividing avoids the overflow that multiplying count could cause; shortest_entry must not be
    // zero. With 23 bytes left and entries of at least 5, 23 / 5 = 4, so a count of 5 fails.
    if (count < 0 || count > stream.remaining() / shortest_entry)
        fail_read(stream, std::string(list) + " count " + std::to_string(count) + " does not fit the " +
                              std::to_string(stream.remaining()) + " bytes left");
}

void SerializeEquipment(Equipment& item, ByteStream& s) {
    int32_t version = kEquipmentRecordVersion;
    field(s, version);
    if (reading(s)) check_record_version(s, "item", version, kEquipmentRecordVersion);
    // When reading, the stream's byte replaces this value. An item with id -1 or an empty name is
    // written as version and flag alone, and reading that leaves the item as the caller passed it.
    uint8_t present = item.id != -1 && !item.name.empty() ? 1 : 0;
    field(s, present);
    if (!present) return;
    // Absent items have already returned, so they use up no id.
    if (reading(s)) item.id = next_equipment_id();
    field(s, item.name);
    // Version 0 has its own layout after the name and ends here; flags and the later fields keep
    // the values the item came with.
    if (reading(s) && version == 0) {
        s.skip(8);
        s.read(item.durability);
        s.read(item.aux);
        s.skip(5);
        return;
    }
    if (version >= 2) field(s, item.str_aux);
    field(s, item.durability);
    field(s, item.aux);
    field(s, item.flags);
    if (version >= 3) field(s, item.sort_order);
    if (version >= 4) field(s, item.hint_destination);
    if (version >= 5) {
        // The state takes one byte in the stream, so it passes through a local.
        uint8_t state = uint8_t(item.storage_state);
        field(s, state);
        if (reading(s)) item.storage_state = state;
    }
}

void write_equipment_list(ByteStream& s, const std::vector<Equipment*>& items) {
    s.write(int32_t(items.size()));
    for (Equipment* item : items) SerializeEquipment(*item, s);
}

std::vector<Equipment> read_equipment_list(ByteStream& s) {
    int32_t count = 0;
    s.read(count);
    // The shortest record is its version and the present flag.
    constexpr int64_t kShortestRecord = 5;
    if (count < 0 || count > s.remaining() / kShortestRecord)
        fail_read(s, "item list count " + std::to_string(count) + " does not fit the " +
                         std::to_string(s.remaining()) + " bytes left");
    std::vector<Equipment> items;
    items.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) SerializeEquipment(items.emplace_back(), s);
    return items;
}

void SerializeFurniture(FurniturePieceEntry& piece, ByteStream& s) {
    int32_t version = kFurnitureRecordVersion;
    field(s, version);
    if (reading(s)) check_record_version(s, "furniture", version, kFurnitureRecordVersion);
    field(s, piece.name);
    // A version 0 record has no flags, and piece.flags then stays unchanged.
    if (version >= 1) field(s, piece.flags);
    field(s, piece.room);
    field(s, piece.x);
    field(s, piece.y);
    field(s, piece.depth);
    field(s, piece.scale_x);
    field(s, piece.scale_y);
}

void write_unlocks(ByteStream& s, const std::vector<std::string> (&lists)[7]) {
    s.write(kUnlocksRecordVersion);
    for (const auto& list : lists) s.write_string_vector(list);
}

void read_unlocks(ByteStream& s, std::vector<std::string> (&lists)[7]) {
    int32_t version = 0;
    s.read(version);
    check_record_version(s, "unlocks", version, kUnlocksRecordVersion);
    // Classes, abilities, passives and items from the start; then one list per version.
    const int present = 4 + version;
    // Version 0 holds 4 lists and version 3 holds 4 + 3 = 7, filling the array; the version check
    // above keeps the index in bounds. Lists newer than the record keep the caller's contents.
    std::vector<std::string> read_lists[7];
    for (int i = 0; i < present; ++i) s.read_string_vector(read_lists[i]);
    // Only a blob that read whole replaces anything.
    for (int i = 0; i < present; ++i) lists[i] = std::move(read_lists[i]);
}

}  // namespace brennic::saves
