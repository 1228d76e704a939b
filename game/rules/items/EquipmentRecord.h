// The byte form of one item: a small versioned record, written and read by one function so the
// two directions cannot drift apart. Embedded in cat records and item lists of the save.
#pragma once

#include <string>

#include "game/rules/items/Equipment.h"

namespace brennic {

class ByteStream;

inline constexpr int32_t kEquipmentRecordVersion = 5;

// Writes the record when the stream writes, reads it when it reads (a present item gets a new
// id); any other mode does nothing. Reading a record newer than this build, or one that ends
// early, throws ByteStreamError (the stream is switched to checked mode while reading) and
// leaves the item as it was.
void SerializeEquipment(Equipment& item, ByteStream& stream);

}  // namespace brennic
