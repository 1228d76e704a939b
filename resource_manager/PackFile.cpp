// PackFile: table loading with validation against the file's length, lookups and reads.
#include "resource_manager/PackFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


#include "resource_manager/PackTable.h"
#include "util/diagnostics/Logger.h"
#include "util/files/PathSafety.h"

namespace brennic {

namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The lower-case key of a request, in a buffer the thread keeps: a read costs no allocation for
// its key.
const std::string& request_key(const std::string& path) {
    thread_local std::string key;
    key.assign(path);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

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
    // A missing pack is normal (loose files), but a damaged one takes every file it holds with
    // it: without a word the player would meet only the missing data, never its cause.
    Logger::warning(path + ": damaged resource pack (" + problem + "); using loose files only", "PackFile");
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
    PackTable table;
    if (!read_pack_table(fd_, file_size, table, problem))
        return false;
    if (table.contents_size > file_size - table.data_start) {
        problem = "contents need " + std::to_string(table.contents_size) + " bytes after the table, file has " +
                  std::to_string(file_size - table.data_start);
        return false;
    }
    entries_.reserve(table.records.size());
    for (PackRecord& record : table.records) {
        // Listed names are joined to the folders when loose files are looked up, so a name
        // that climbs out of a folder is never listed nor read.
        if (!is_safe_relative_path(record.path)) {
            Logger::log(path_ + ": ignoring pack entry with unsafe name \"" + record.path + "\"", "PackFile");
            continue;
        }
        // A path stored in lower case is the one a request names exactly, so it keeps its
        // key against any spelling with capitals, whichever record comes later.
        std::string key = lower_ascii(record.path);
        const bool exact = key == record.path;
        PackEntry& entry = entries_[std::move(key)];
        if (exact || !entry.exact) entry = PackEntry{record.offset, record.size, exact};
        // Packs store their paths in order, so each name goes at the end of the set.
        names_.insert(names_.end(), std::move(record.path));
    }
    data_start_ = table.data_start;
    return true;
}

PackFile::Contents PackFile::read(const std::string& path) {
    Contents out;
    if (!loaded_) return out;
    const auto it = entries_.find(request_key(path));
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
    return loaded_ && entries_.contains(request_key(path));
}

int64_t PackFile::size_of(const std::string& path) const {
    if (!loaded_) return -1;
    const auto it = entries_.find(request_key(path));
    return it == entries_.end() ? -1 : it->second.size;
}

} // namespace brennic
