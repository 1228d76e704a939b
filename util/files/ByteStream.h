// The engine's one binary encoder and decoder: save blobs, level files, furniture data, WAV and MIDI.
// Values travel as raw little-endian bytes; strings carry an int64 length. Reads are bounds-checked:
// by default a failure is fatal, in checked mode it throws ByteStreamError for the loader to report.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "util/diagnostics/SourceLocation.h"

namespace brennic {

class RukObject;
struct ByteStreamStringTable;

// Thrown instead of the fatal error while a stream is in checked mode.
class ByteStreamError : public std::runtime_error {
public:
    ByteStreamError(const std::string& message, int64_t offset)
        : std::runtime_error(message), offset_(offset) {}
    // Read position when the failure was found.
    int64_t offset() const { return offset_; }

private:
    int64_t offset_;
};

// Decodes a block made by Compress_LZ4 or compress_lz4_into into `out`, which grows when too
// small and never shrinks, so a loop over many records decodes without allocating; the decoded
// length, or -1 when the block is damaged (the checks of Decompress_LZ4).
int32_t decompress_lz4_block(const uint8_t* block, int64_t size, std::vector<uint8_t>& out);

class ByteStream {
public:
    enum Mode : int32_t { Reading = 0, WritingMemory = 1, WritingFile = 2 };

    // Growable write buffer on the C heap: capacity and count are 32-bit, growth is need * 1.5.
    struct Buffer {
        uint32_t capacity = 0;
        uint32_t count = 0;
        uint8_t* data = nullptr;
    };

    ByteStream();
    // Reads bytes that the caller keeps owning.
    ByteStream(const void* bytes, int32_t size);
    // Writes into the file at path (truncated). Check file_ok() to learn whether it opened.
    explicit ByteStream(const std::string& path);
    ~ByteStream();
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // Reads from bytes allocated with new[]; the stream owns them from now on.
    void set_data(uint8_t* bytes, int32_t size);

    // The stream's current bytes: the read data in mode 0, the buffer in mode 1, nothing otherwise.
    const uint8_t* data() const;
    int32_t size() const;

    void write(const void* bytes, int32_t n);
    void read(void* dest, int32_t n);
    void skip(int64_t n);

    template <class T> void write(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values are written whole");
        // Inline fast path: appending to a memory buffer that has room. Record writers make
        // dozens of these small writes per record.
        if (mode == WritingMemory && static_cast<uint32_t>(write_pos) == buffer.count &&
            buffer.capacity - buffer.count >= sizeof(T) &&
            buffer.count <= static_cast<uint32_t>(INT32_MAX) - sizeof(T)) {
            std::memcpy(buffer.data + buffer.count, &value, sizeof(T));
            buffer.count += static_cast<uint32_t>(sizeof(T));
            write_pos += static_cast<int32_t>(sizeof(T));
            return;
        }
        write(&value, static_cast<int32_t>(sizeof(T)));
    }
    template <class T> void read(T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values are read whole");
        // Inline fast path for the common case; anything else takes the checked slow path.
        if (data_byte_order == machine_byte_order && int64_t{read_size} - read_pos >= int64_t(sizeof(T)) &&
            read_pos >= 0) {
            std::memcpy(&value, read_data + read_pos, sizeof(T));
            read_pos += static_cast<int32_t>(sizeof(T));
            return;
        }
        read(&value, static_cast<int32_t>(sizeof(T)));
    }

    void write_string(const std::string& s);
    void read_string(std::string& s);
    void write_wstring(const std::u16string& s);
    void read_wstring(std::u16string& s);
    void write_string_vector(const std::vector<std::string>& v);
    void read_string_vector(std::vector<std::string>& v);
    // An 8-byte entry count, then each key and value as read_string reads them. The map is
    // emptied first; a key that comes again keeps its first value.
    void read_string_map(std::map<std::string, std::string>& m);
    void write_ruk_object(const RukObject& o);
    void read_ruk_object(RukObject& o);

    void Compress_LZ4();
    void Decompress_LZ4();
    // The block Compress_LZ4 would leave in the stream, written at the start of `block` instead
    // (which grows when too small and never shrinks); returns the block's length. The stream is
    // unchanged. With restart_writing, a loop over many records reuses both buffers.
    int32_t compress_lz4_into(std::vector<uint8_t>& block) const;
    // Makes a memory writer or a reader an empty memory writer, keeping the write buffer's
    // capacity; a file writer is left as it is.
    void restart_writing();
    // Makes a memory writer's buffer hold at least `bytes` without growing again (up to 2 GiB).
    void reserve(int64_t bytes);

    // Bytes between the read position and the end of the read data (0 when past it).
    int64_t remaining() const;
    // False when a file stream did not open or a write to it failed.
    bool file_ok() const;
    // In checked mode failures throw ByteStreamError instead of ending the program.
    void set_checked(bool on) { checked = on; }

    int32_t mode = WritingMemory;
    Buffer buffer;
    const uint8_t* read_data = nullptr;
    bool owns_read_data = false;
    int32_t read_size = 0;
    int32_t read_pos = 0;
    int32_t write_pos = 0;
    std::unique_ptr<std::ofstream> file;
    int32_t machine_byte_order = 0;
    int32_t data_byte_order = 0;
    int32_t swap_limit = 8;
    ByteStreamStringTable* string_table = nullptr;
    bool checked = false;

private:
    [[noreturn]] void fail(const char* message,
                           SourceLocation where = SourceLocation::current()) const;
    void read_bytes_unswapped(void* dest, int64_t n);
};

} // namespace brennic
