// The pack table reader: buffered positioned reads, every field checked against the file's length.
#include "resource_manager/PackTable.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brennic {
namespace {

constexpr int64_t kRecordMinBytes = 2 + 4;  // path length and size, empty path

// The table is read through a buffer: its records are a few bytes each, and a system call per
// field would cost more than the whole table.
class TableReader {
public:
    TableReader(int fd, int64_t file_size) : fd_(fd), file_size_(file_size), buffer_(size_t{1} << 16) {}

    int64_t position() const { return pos_; }

    bool read(void* dest, int64_t n) {
        if (n > file_size_ - pos_)
            return false;
        auto* out = static_cast<char*>(dest);
        while (n > 0) {
            if (begin_ == end_ && !refill())
                return false;
            const int64_t take = std::min<int64_t>(n, end_ - begin_);
            std::memcpy(out, buffer_.data() + begin_, size_t(take));
            out += take;
            begin_ += take;
            pos_ += take;
            n -= take;
        }
        return true;
    }

    // Little-endian, whatever the machine's order.
    template <class T>
    bool read_le(T& value) {
        unsigned char b[sizeof(T)];
        if (!read(b, sizeof(T)))
            return false;
        std::make_unsigned_t<T> v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v = static_cast<std::make_unsigned_t<T>>(v | (static_cast<std::make_unsigned_t<T>>(b[i]) << (8 * i)));
        value = static_cast<T>(v);
        return true;
    }

private:
    bool refill() {
        for (;;) {
            const ssize_t got = ::pread(fd_, buffer_.data(), buffer_.size(), pos_);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            begin_ = 0;
            end_ = got;
            return true;
        }
    }

    int fd_;
    int64_t file_size_;
    int64_t pos_ = 0;
    std::vector<char> buffer_;
    int64_t begin_ = 0;
    int64_t end_ = 0;
};

std::string entry_at(int64_t index, int64_t byte) {
    return "entry " + std::to_string(index + 1) + " (at byte " + std::to_string(byte) + ")";
}

}  // namespace

bool read_pack_table(int fd, int64_t file_size, PackTable& table, std::string& problem) {
    table = PackTable{};
    TableReader in(fd, file_size);
    int32_t count = 0;
    if (!in.read_le(count)) {
        problem = "shorter than its 4-byte entry count";
        return false;
    }
    if (count < 0) {
        problem = "the entry count is negative (" + std::to_string(count) + ")";
        return false;
    }
    // Every record takes at least six bytes, so the file's length bounds the count before the
    // count can drive any work.
    if (count > (file_size - 4) / kRecordMinBytes) {
        problem = "the entry count " + std::to_string(count) + " does not fit in " + std::to_string(file_size) +
                  " bytes";
        return false;
    }
    table.records.reserve(size_t(count));
    int64_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t record_at = in.position();
        int16_t length = 0;
        if (!in.read_le(length) || length < 0) {
            problem = "bad path length in " + entry_at(i, record_at);
            return false;
        }
        PackRecord record;
        record.path.resize(size_t(length));
        if (!in.read(record.path.data(), length) || !in.read_le(record.size)) {
            problem = entry_at(i, record_at) + " is cut off";
            return false;
        }
        if (record.size < 0) {
            problem = "negative size in " + entry_at(i, record_at);
            return false;
        }
        if (const auto zero = record.path.find('\0'); zero != std::string::npos)
            record.path.resize(zero);
        record.offset = offset;
        offset += record.size;
        table.records.push_back(std::move(record));
    }
    table.data_start = in.position();
    table.contents_size = offset;
    return true;
}

}  // namespace brennic
