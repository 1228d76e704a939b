// One data file's bytes as the file cache holds them, and one mod layer of a layered file.
// Records are shared: a resource decoded from a record keeps it alive after the cache lets
// go of it (a forced re-read or a release), so no holder is left pointing at freed bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brennic {

struct File {
    // The name the file was asked for by; the full path for a record of read_loose_file.
    std::string name;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    bool owns_data = false;
    std::unique_ptr<uint8_t[]> storage;
    // The size of a file that was over the reader's cap: its bytes were not read (data is null,
    // size 0), and the record is not cached.
    int64_t unread_size = 0;

    // The bytes as text with every carriage return removed, wherever it stands.
    std::string to_text() const;
};

using FileRef = std::shared_ptr<const File>;

enum CombineMode : int32_t {
    kCombineFull = 0,
    kCombineAppend = 1,
    kCombineMerge = 2,
    kCombinePatch = 3,
};

struct CombineFile {
    FileRef file;
    int32_t mode = kCombineFull;
};

}  // namespace brennic
