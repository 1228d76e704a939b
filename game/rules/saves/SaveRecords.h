// The versioned byte records of the save that are not cats: items and item lists, furniture, and
// the unlock lists. One function per record kind both writes and reads, by the stream's mode, so
// the two directions cannot drift apart. Writers always write the newest version; readers take
// every older one and refuse a newer one (its fields would be misread, and rewriting the record
// would destroy what the newer build stored).
//
// Readers fail through the stream: a checked stream throws ByteStreamError, any other ends the
// program. Every count is checked against the bytes left before anything is allocated for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "game/rules/saves/Uses.h"

namespace brennic {
class ByteStream;
}  // namespace brennic
namespace brennic::house {
struct FurniturePieceEntry;
}  // namespace brennic::house
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::saves {

constexpr int32_t kEquipmentRecordVersion = 5;
constexpr int32_t kFurnitureRecordVersion = 1;
constexpr int32_t kUnlocksRecordVersion = 3;

// Fails the read of `record` when its stored version is newer than this build writes, or negative.
void check_record_version(ByteStream& stream, const char* record, int32_t version, int32_t newest);
// Fails the read of a list whose count is negative or more than the bytes left can hold, before
// anything is allocated for it.
void check_count_fits(ByteStream& stream, const char* list, int64_t count, int64_t shortest_entry);

// Reading a present item gives it a new id from the run's item counter.
void SerializeEquipment(Equipment& item, ByteStream& stream);
// An int32 count, then the records.
void write_equipment_list(ByteStream& stream, const std::vector<Equipment*>& items);
std::vector<Equipment> read_equipment_list(ByteStream& stream);

// The id is the row's key, not part of the record.
void SerializeFurniture(FurniturePieceEntry& piece, ByteStream& stream);

// The seven unlock lists of the "unlocks" blob; reading replaces the lists the version holds.
void write_unlocks(ByteStream& stream, const std::vector<std::string> (&lists)[7]);
void read_unlocks(ByteStream& stream, std::vector<std::string> (&lists)[7]);

}  // namespace brennic::saves
