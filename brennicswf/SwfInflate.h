// The compressed forms of an SWF file: "CWS" (zlib) and "ZWS" (LZMA), turned into the plain
// "FWS" form once, when the file is parsed. Kept out of swf.h so the codecs stay private.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brennic::swf {

// True for the signatures "CWS" and "ZWS".
bool is_compressed_swf(const uint8_t* data, size_t size);

// The whole file in its plain form: the 8-byte header with the signature made "FWS", then the
// inflated body. The header's length must lie between 8 and `cap` and must be exactly what the
// stream yields. Throws swf::ReadError with the reason and the byte offset otherwise.
std::vector<uint8_t> inflate_swf(const uint8_t* data, size_t size, uint64_t cap);

} // namespace brennic::swf
