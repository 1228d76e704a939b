// The byte form of one cat (every CatData field but the id, which is the key it is stored
// under). One function writes and reads it, so the order of fields cannot differ between the
// two directions; the record carries its version, and the reader takes every older version by
// leaving out the fields that version lacked.
#pragma once

#include <string>

#include "game/rules/cats/CatData.h"

namespace brennic {
class ByteStream;
}  // namespace brennic

namespace brennic::cats {

inline constexpr int32_t kCatRecordVersion = 19;
// Strict readers (the save's cats) refuse records older than this.
inline constexpr int32_t kOldestStrictCatRecordVersion = 4;

struct CatRecordResult {
    bool ok = true;
    // Why a record was refused, as a sentence for the log.
    std::string error;
    explicit operator bool() const { return ok; }
};

// Writes the record when the stream writes and reads it when the stream reads; any other mode
// does nothing. Reading fills a copy and replaces the cat only when the whole record was read:
// a refused record (newer than this build, older than version 4 when not lenient, a count
// larger than the bytes left, a record that ends early) leaves the cat as it was. Fields an
// older record lacks keep the cat's values. Lingering effects are replaced, not appended.
CatRecordResult SerializeCatData(CatData& cat, ByteStream& stream, bool lenient);

}  // namespace brennic::cats
