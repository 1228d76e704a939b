// The two-way fields of the save's records: one function reads or writes a record by the
// stream's mode, so that a field can never be written in one order and read in another.
#pragma once

#include <string>

#include "util/files/ByteStream.h"

namespace brennic::saves::record_fields {

inline bool writing(const ByteStream& s) { return s.mode == ByteStream::WritingMemory || s.mode == ByteStream::WritingFile; }
inline bool reading(const ByteStream& s) { return s.mode == ByteStream::Reading; }

// One field in the stream's direction; other modes leave it alone.
template <class T> void field(ByteStream& s, T& value) {
    if (writing(s))
        s.write(value);
    else if (reading(s))
        s.read(value);
}
inline void field(ByteStream& s, std::string& value) {
    if (writing(s))
        s.write_string(value);
    else if (reading(s))
        s.read_string(value);
}

}  // namespace brennic::saves::record_fields
