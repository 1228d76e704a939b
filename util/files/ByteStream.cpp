// ByteStream: bounds-checked reads, the growable write buffer, string encodings and LZ4 blocks.
#include "util/files/ByteStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include <lz4.h>

#include "util/files/ByteStreamStringTable.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic {

namespace {

// LZ4 cannot expand a block by more than this factor (a length byte of 255 adds at most 255
// bytes of match), so a stored size above it is a lie and must not become an allocation.
constexpr int64_t kLz4MaxRatio = 255;
constexpr int64_t kLz4MaxInput = 0x7E000000;

} // namespace

int32_t ByteStreamStringTable::index_of(const std::string& s) {
    if (strings.empty() && !frozen) {
        changed = true;
        strings.emplace_back();
        index.emplace(std::string(), 0);
    }
    if (auto it = index.find(s); it != index.end()) return it->second;
    if (frozen) return -1;
    changed = true;
    const auto pos = static_cast<int32_t>(strings.size());
    strings.push_back(s);
    index.emplace(s, pos);
    return pos;
}

ByteStream::ByteStream() : mode(WritingMemory) {}

ByteStream::ByteStream(const void* bytes, int32_t size)
    : mode(Reading), read_data(static_cast<const uint8_t*>(bytes)), read_size(std::max(size, 0)) {}

ByteStream::ByteStream(const std::string& path)
    : mode(WritingFile), file(std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc)) {}

ByteStream::~ByteStream() {
    if (owns_read_data) delete[] read_data;
    if (file) file->close();
    std::free(buffer.data);
}

void ByteStream::set_data(uint8_t* bytes, int32_t size) {
    if (owns_read_data) delete[] read_data;
    mode = Reading;
    read_data = bytes;
    read_size = std::max(size, 0);
    read_pos = 0;
    write_pos = 0;
    owns_read_data = true;
}

const uint8_t* ByteStream::data() const {
    if (mode == Reading) return read_data;
    if (mode == WritingMemory) return buffer.data;
    return nullptr;
}

int32_t ByteStream::size() const {
    if (mode == Reading) return read_size;
    if (mode == WritingMemory) return static_cast<int32_t>(buffer.count);
    return 0;
}

int64_t ByteStream::remaining() const {
    return std::max<int64_t>(0, int64_t{read_size} - int64_t{read_pos});
}

bool ByteStream::file_ok() const { return file && file->good(); }

void ByteStream::fail(const char* message, SourceLocation where) const {
    if (checked) throw ByteStreamError(message, read_pos);
    Logger::raise_error(message, "auto", where);
}

void ByteStream::write(const void* bytes, int32_t n) {
    if (n <= 0) return;
    if (mode == WritingMemory) {
        const auto* src = static_cast<const uint8_t*>(bytes);
        // Appending the stream's own bytes must survive the buffer moving when it grows.
        const auto at = reinterpret_cast<uintptr_t>(src);
        const auto base = reinterpret_cast<uintptr_t>(buffer.data);
        const bool own = buffer.data && at >= base && at < base + buffer.count;
        const uint64_t need = uint64_t(uint32_t(write_pos)) + uint64_t(n);
        // write_pos is 32-bit signed; a blob of 2 GiB cannot be addressed, let alone read back.
        if (need > uint64_t(std::numeric_limits<int32_t>::max())) fail("ByteStream too large");
        if (need > buffer.count) {
            if (buffer.capacity < need) {
                const double grown = double(need) * 1.5;
                uint32_t cap = grown >= double(std::numeric_limits<uint32_t>::max())
                                   ? uint32_t(need)
                                   : uint32_t(grown);
                if (cap < need) cap = uint32_t(need);
                auto* p = static_cast<uint8_t*>(std::realloc(buffer.data, cap));
                if (!p) fail("ByteStream out of memory");
                buffer.data = p;
                buffer.capacity = cap;
                if (own) src = p + (at - base);
            }
            // Only a gap left by a write position past the end needs zeros; the rest is
            // overwritten below.
            if (uint32_t(write_pos) > buffer.count)
                std::memset(buffer.data + buffer.count, 0, uint32_t(write_pos) - buffer.count);
            buffer.count = uint32_t(need);
        }
        std::memmove(buffer.data + write_pos, src, size_t(n));
        write_pos += n;
    } else if (mode == WritingFile) {
        file->write(static_cast<const char*>(bytes), n);
    }
}

void ByteStream::read_bytes_unswapped(void* dest, int64_t n) {
    if (n < 0 || n > remaining()) fail("out of bounds");
    if (n > 0) std::memcpy(dest, read_data + read_pos, size_t(n));
    read_pos += int32_t(n);
}

void ByteStream::read(void* dest, int32_t n) {
    read_bytes_unswapped(dest, n);
    if (data_byte_order != machine_byte_order && n <= swap_limit) {
        auto* b = static_cast<uint8_t*>(dest);
        std::reverse(b, b + n);
    }
}

void ByteStream::skip(int64_t n) {
    if (mode == WritingMemory) fail("CANT SKIP WHEN WRITING");
    if (mode != Reading) return;
    // A skip is checked like a read: a negative or oversized count must not move the position
    // outside the data, where a later read would start from a wrapped offset.
    if (n < 0 || n > remaining()) fail("out of bounds");
    read_pos += int32_t(n);
}

void ByteStream::write_string(const std::string& s) {
    if (string_table) {
        const int32_t i = string_table->index_of(s);
        if (i >= 0) {
            write(i);
            return;
        }
        write(-static_cast<int32_t>(s.size()));
    } else {
        write(static_cast<int64_t>(s.size()));
    }
    write(s.data(), static_cast<int32_t>(s.size()));
}

void ByteStream::read_string(std::string& s) {
    int64_t count = 0;
    if (string_table) {
        int32_t v = 0;
        read(v);
        if (v >= 0) {
            const auto& strings = string_table->strings;
            s = size_t(v) < strings.size() ? strings[size_t(v)] : std::string();
            return;
        }
        // The writer stores -length as int32, so -2^31 has no positive length: it reads as empty.
        count = v == std::numeric_limits<int32_t>::min() ? 0 : -int64_t{v};
    } else {
        read(count);
    }
    s.clear();
    if (count <= 0) return;
    if (count > remaining()) fail("out of bounds");
    s.assign(reinterpret_cast<const char*>(read_data + read_pos), size_t(count));
    read_pos += int32_t(count);
}

void ByteStream::write_wstring(const std::u16string& s) {
    write(static_cast<int64_t>(s.size()));
    write(s.data(), static_cast<int32_t>(s.size() * 2));
}

void ByteStream::read_wstring(std::u16string& s) {
    int64_t count = 0;
    read(count);
    s.clear();
    if (count <= 0) return;
    if (count > remaining() / 2) fail("out of bounds");
    s.resize(size_t(count));
    for (auto& unit : s) read(unit);
}

void ByteStream::write_string_vector(const std::vector<std::string>& v) {
    write(static_cast<int64_t>(v.size()));
    for (const auto& s : v) write_string(s);
}

void ByteStream::read_string_vector(std::vector<std::string>& v) {
    int64_t count = 0;
    read(count);
    v.clear();
    if (count <= 0) return;
    // Every stored string takes at least its 4- or 8-byte prefix, so the bytes left bound the
    // count: a hostile count must not turn into a huge reservation.
    const int64_t min_size = string_table ? 4 : 8;
    if (count > remaining() / min_size) fail("out of bounds");
    v.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) read_string(v.emplace_back());
}

void ByteStream::read_string_map(std::map<std::string, std::string>& m) {
    uint64_t count = 0;
    read(&count, 8);
    m.clear();
    std::string key;
    std::string value;
    // Entries are read one by one until the count or the stream runs out; a count larger than
    // the stream stops with the read error, not with a huge allocation.
    for (uint64_t i = 0; i < count; ++i) {
        read_string(key);
        read_string(value);
        m.emplace(key, value);
    }
}

void ByteStream::write_ruk_object(const RukObject& o) {
    const std::string text = o.to_string();
    write(static_cast<int64_t>(text.size()));
    write(text.data(), static_cast<int32_t>(text.size()));
}

void ByteStream::read_ruk_object(RukObject& o) {
    int64_t length = 0;
    read(length);
    std::string_view text;
    if (length > 0) {
        if (length > remaining()) fail("out of bounds");
        text = std::string_view(reinterpret_cast<const char*>(read_data + read_pos), size_t(length));
        read_pos += int32_t(length);
    }
    // The document is a temporary: its first child moves out instead of being copied, which
    // for a large blob cost as much as the parse itself.
    RukObject doc = RukObject::load_from_text(text);
    if (doc.children.empty())
        o = RukObject::shared_null;
    else
        o = std::move(doc.children.front());
}

namespace {

int64_t lz4_bound(int32_t n) { return n <= kLz4MaxInput ? int64_t{n} + n / 255 + 16 : 0; }

// Writes the stored size and the block into `out` (bound + 4 bytes); the block's length, or 0.
// The compressor's state is kept per thread and reset the cheap way: the plain call clears its
// 16 KiB table each time, which for a few hundred bytes of record costs more than compressing.
int lz4_block_with_size(const uint8_t* src, int32_t n, uint8_t* out, int64_t bound) {
    struct FreeLz4Stream {
        void operator()(LZ4_stream_t* s) const { LZ4_freeStream(s); }
    };
    thread_local std::unique_ptr<LZ4_stream_t, FreeLz4Stream> state(LZ4_createStream());
    const uint32_t stored = uint32_t(n);
    std::memcpy(out, &stored, 4);
    if (!state || bound <= 0) return 0;
    // A fresh chain: the block depends on no earlier input and decodes on its own.
    LZ4_resetStream_fast(state.get());
    return LZ4_compress_fast_continue(state.get(), reinterpret_cast<const char*>(src),
                                      reinterpret_cast<char*>(out + 4), n, int(bound), 1);
}

}  // namespace

void ByteStream::Compress_LZ4() {
    const int32_t n = size();
    const int64_t bound = lz4_bound(n);
    auto* block = new uint8_t[size_t(bound) + 4];
    const int result = lz4_block_with_size(data(), n, block, bound);
    if (result <= 0) {
        delete[] block;
        fail("Error compressing ByteStream");
    }
    set_data(block, result + 4);
}

int32_t ByteStream::compress_lz4_into(std::vector<uint8_t>& block) const {
    const int32_t n = size();
    const int64_t bound = lz4_bound(n);
    if (block.size() < size_t(bound) + 4) block.resize(size_t(bound) + 4);
    const int result = lz4_block_with_size(data(), n, block.data(), bound);
    if (result <= 0) fail("Error compressing ByteStream");
    return result + 4;
}

void ByteStream::reserve(int64_t bytes) {
    if (mode != WritingMemory || bytes <= int64_t{buffer.capacity}) return;
    if (bytes > int64_t{std::numeric_limits<int32_t>::max()}) fail("ByteStream too large");
    auto* p = static_cast<uint8_t*>(std::realloc(buffer.data, size_t(bytes)));
    if (!p) fail("ByteStream out of memory");
    buffer.data = p;
    buffer.capacity = uint32_t(bytes);
}

void ByteStream::restart_writing() {
    // A file writer stays one: its bytes are already on their way to the file.
    if (mode == WritingFile) return;
    if (owns_read_data) delete[] read_data;
    owns_read_data = false;
    read_data = nullptr;
    read_size = 0;
    read_pos = 0;
    mode = WritingMemory;
    write_pos = 0;
    buffer.count = 0;
}

int32_t decompress_lz4_block(const uint8_t* block, int64_t size, std::vector<uint8_t>& out) {
    if (size < 4 || !block) return -1;
    uint32_t stored = 0;
    std::memcpy(&stored, block, 4);
    const int64_t packed = size - 4;
    // The stored size is checked before it becomes an allocation: no LZ4 block of this length
    // can hold more, and the stream could not address more than 2 GiB anyway.
    if (packed > std::numeric_limits<int32_t>::max() || stored > uint32_t(std::numeric_limits<int32_t>::max()) ||
        int64_t{stored} > packed * kLz4MaxRatio + 16)
        return -1;
    if (out.size() < size_t{stored} + 1) out.resize(size_t{stored} + 1);
    const int result = LZ4_decompress_safe(reinterpret_cast<const char*>(block + 4), reinterpret_cast<char*>(out.data()),
                                           int(packed), int(stored));
    // A block that decodes to fewer bytes than announced would leave a tail of garbage.
    if (result < 0 || uint32_t(result) != stored) return -1;
    return int32_t(stored);
}

void ByteStream::Decompress_LZ4() {
    const int32_t n = size();
    if (n < 4) fail("Error decompressing ByteStream");
    uint32_t stored = 0;
    std::memcpy(&stored, data(), 4);
    const int64_t packed = int64_t{n} - 4;
    // The stored size is checked before it becomes an allocation: no LZ4 block of this length
    // can hold more, and the stream could not address more than 2 GiB anyway.
    if (stored > uint32_t(std::numeric_limits<int32_t>::max()) ||
        int64_t{stored} > packed * kLz4MaxRatio + 16)
        fail("Error decompressing ByteStream");
    auto* out = new uint8_t[stored == 0 ? 1 : stored];
    const int result = LZ4_decompress_safe(reinterpret_cast<const char*>(data() + 4),
                                           reinterpret_cast<char*>(out), int(packed), int(stored));
    // A block that decodes to fewer bytes than announced would leave a tail of garbage.
    if (result < 0 || uint32_t(result) != stored) {
        delete[] out;
        fail("Error decompressing ByteStream");
    }
    set_data(out, int32_t(stored));
}

} // namespace brennic
