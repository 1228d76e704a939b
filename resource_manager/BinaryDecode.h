// The one shape of every binary resource decoder: a checked read over the file's bytes that
// either fills the resource or gives a reason, and a decode() that logs the reason with the
// file's name. A decoder only says what it reads; running off the end of the bytes and
// refusing a value it does not trust both end up as the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "resource_manager/ResourceFile.h"
#include "resource_manager/ResourceLog.h"
#include "util/files/ByteStream.h"

namespace brennic {

// Thrown by a reader for a value it refuses; the reason becomes the decode error.
struct DecodeRefused {
    std::string reason;
};

// Runs read(ByteStream&) over the bytes with bounds checking on. True when it returns; false with
// error set when the file is larger than a stream can address, a read goes past the end ("...
// at byte N") or the reader throws DecodeRefused. The caller resets what the reader half filled.
template <class Read>
bool read_checked_bytes(const uint8_t* bytes, size_t size, std::string& error, Read&& read) {
    if (size > size_t(std::numeric_limits<int32_t>::max())) {
        error = "file too large";
        return false;
    }
    ByteStream in(bytes, int32_t(size));
    in.set_checked(true);
    try {
        std::forward<Read>(read)(in);
        return true;
    } catch (const ByteStreamError& e) {
        error = std::string(e.what()) + " at byte " + std::to_string(e.offset());
    } catch (const DecodeRefused& r) {
        error = r.reason;
    }
    return false;
}

// A resource's decode() over its parser parse(bytes, size, resource, error): a refused file is
// logged as "<name>: <what> refused: <reason>".
template <class Resource, class Parse>
bool decode_with(const FileRef& file, Resource& resource, const char* what, Parse&& parse) {
    std::string error;
    if (parse(file->data, size_t(file->size), resource, error)) return true;
    resource_error(resource.name + ": " + what + " refused: " + error);
    return false;
}

}  // namespace brennic
