// PackFile: table loading with validation against the file's length, lookups and reads.
#include "resource_manager/PackFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <absl/container/flat_hash_set.h>

#include "util/Logger.h"
#include "util/PathSafety.h"

namespace brennic {

namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

constexpr int64_t kRecordMinBytes = 2 + 4; // path length and size, empty path

// The table is read through a buffer: its records are a few bytes each, and a system call per
// field would cost more than the whole table.
class TableReader {
public:
    TableReader(int fd, int64_t file_size) : fd_(fd), file_size_(file_size), buffer_(size_t{1} << 16) {}

    int64_t position() const { return pos_; }

    bool read(void* dest, int64_t n) {
        if (n > file_size_ - pos_) return false;
        auto* out = static_cast<char*>(dest);
        while (n > 0) {
            if (begin_ == end_ && !refill()) return false;
            const int64_t take = std::min<int64_t>(n, end_ - begin_);
            std::memcpy(out, buffer_.data() + begin_, size_t(take));
            out += take;
            begin_ += take;
            pos_ += take;
            n -= take;
        }
        return true;
    }

private:
    bool refill() {
        for (;;) {
            const ssize_t got = ::pread(fd_, buffer_.data(), buffer_.size(), pos_);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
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

} // namespace

PackFile::~PackFile() { close(); }

void PackFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool PackFile::open(const std::string& path) {
    close();
    path_ = path;
    // Not blocking: a FIFO or device under the pack's name must not hang start-up in open().
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        Logger::log(path + ": not a regular file; using loose files only", "PackFile");
        return false;
    }
    std::string problem;
    if (!load_table(problem)) {
        entries_.clear();
        names_.clear();
        data_start_ = 0;
    } else {
        loaded_ = true;
        return true;
    }
    close();
    Logger::log(path + ": damaged resource pack (" + problem + "); using loose files only", "PackFile");
    return false;
}

bool PackFile::read_at(int64_t offset, void* dest, int64_t n) const {
    auto* out = static_cast<char*>(dest);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, size_t(n), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += got;
        n -= got;
    }
    return true;
}

bool PackFile::load_table(std::string& problem) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    const int64_t file_size = st.st_size;
    if (file_size < 4) {
        problem = "shorter than its 4-byte header";
        return false;
    }
    TableReader in(fd_, file_size);
    int32_t count = 0;
    in.read(&count, 4);
    // Every record takes at least six bytes, so the file's length bounds the count before the
    // count can drive any work.
    if (count > 0 && count > (file_size - 4) / kRecordMinBytes) {
        problem = "count " + std::to_string(count) + " does not fit in " + std::to_string(file_size) + " bytes";
        return false;
    }
    if (count > 0) entries_.reserve(size_t(count));
    int64_t offset = 0;
    std::string name;
    absl::flat_hash_set<std::string> exact_keys;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t record_at = in.position();
        int16_t length = 0;
        int32_t size = 0;
        if (!in.read(&length, 2) || length < 0) {
            problem = "bad path length in record " + std::to_string(i) + " at byte " + std::to_string(record_at);
            return false;
        }
        name.resize(size_t(length));
        if (!in.read(name.data(), length) || !in.read(&size, 4) || size < 0) {
            problem = "record " + std::to_string(i) + " at byte " + std::to_string(record_at) + " is cut off";
            if (size < 0) problem = "negative size in record " + std::to_string(i);
            return false;
        }
        if (const auto zero = name.find('\0'); zero != std::string::npos) name.resize(zero);
        // Listed names are joined to the data roots when loose files are looked up, so a name
        // that climbs out of the root is never listed nor read.
        if (!is_safe_relative_path(name)) {
            Logger::log(path_ + ": ignoring pack entry with unsafe name \"" + name + "\"", "PackFile");
        } else {
            // A path stored in lower case is the one a request names exactly, so it keeps its
            // key against any spelling with capitals, whichever record comes later.
            std::string key = lower_ascii(name);
            const bool exact = key == name;
            if (exact) {
                exact_keys.insert(key);
                entries_[std::move(key)] = PackEntry{offset, size};
            } else if (!exact_keys.contains(key)) {
                entries_[std::move(key)] = PackEntry{offset, size};
            }
            names_.insert(name);
        }
        offset += size;
    }
    data_start_ = in.position();
    if (offset > file_size - data_start_) {
        problem = "contents need " + std::to_string(offset) + " bytes after the table, file has " +
                  std::to_string(file_size - data_start_);
        return false;
    }
    return true;
}

PackFile::Contents PackFile::read(const std::string& path) {
    Contents out;
    if (!loaded_) return out;
    const auto it = entries_.find(lower_ascii(path));
    if (it == entries_.end()) return out;
    const PackEntry& e = it->second;
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size_t(e.size));
    if (!read_at(data_start_ + e.offset, bytes.get(), e.size)) {
        // The table was checked at open; a short read means the file changed under us.
        Logger::log(path_ + ": short read of \"" + path + "\"", "PackFile");
        return out;
    }
    out.data = std::move(bytes);
    out.size = e.size;
    return out;
}

bool PackFile::contains(const std::string& path) const {
    return loaded_ && entries_.contains(lower_ascii(path));
}

int64_t PackFile::size_of(const std::string& path) const {
    if (!loaded_) return -1;
    const auto it = entries_.find(lower_ascii(path));
    return it == entries_.end() ? -1 : it->second.size;
}

} // namespace brennic
