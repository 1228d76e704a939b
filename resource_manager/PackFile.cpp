// PackFile: table loading with validation against the file's length, lookups and reads.
#include "resource_manager/PackFile.h"

#include <sys/stat.h>

#include <cstring>

#include <absl/container/flat_hash_set.h>

#include "util/Logger.h"
#include "util/PathSafety.h"
#include "util/RegularFile.h"

namespace brennic {

namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

constexpr int64_t kRecordMinBytes = 2 + 4; // path length and size, empty path

} // namespace

bool PackFile::open(const std::string& path) {
    path_ = path;
    if (!is_regular_file(path)) {
        // Missing is the usual case (loose files only); anything else there is worth a line.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            Logger::log(path + ": not a regular file; using loose files only", "PackFile");
        return false;
    }
    stream_.open(path, std::ios::binary);
    if (!stream_.is_open()) return false;
    std::string problem;
    if (!load_table(problem)) {
        entries_.clear();
        names_.clear();
        data_start_ = 0;
        stream_.close();
        Logger::log(path + ": damaged resource pack (" + problem + "); using loose files only", "PackFile");
        return false;
    }
    loaded_ = true;
    return true;
}

bool PackFile::load_table(std::string& problem) {
    stream_.seekg(0, std::ios::end);
    const int64_t file_size = stream_.tellg();
    stream_.seekg(0, std::ios::beg);
    if (file_size < 4) {
        problem = "shorter than its 4-byte header";
        return false;
    }
    int64_t pos = 0;
    auto read_exact = [&](void* dest, int64_t n) {
        if (n > file_size - pos) return false;
        stream_.read(static_cast<char*>(dest), n);
        if (stream_.gcount() != n) return false;
        pos += n;
        return true;
    };
    int32_t count = 0;
    read_exact(&count, 4);
    // Every record takes at least six bytes, so the file's length bounds the count before the
    // count can drive any work.
    if (count > 0 && count > (file_size - 4) / kRecordMinBytes) {
        problem = "count " + std::to_string(count) + " does not fit in " + std::to_string(file_size) + " bytes";
        return false;
    }
    int64_t offset = 0;
    std::string name;
    absl::flat_hash_set<std::string> exact_keys;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t record_at = pos;
        int16_t length = 0;
        int32_t size = 0;
        if (!read_exact(&length, 2) || length < 0) {
            problem = "bad path length in record " + std::to_string(i) + " at byte " + std::to_string(record_at);
            return false;
        }
        name.resize(size_t(length));
        if (!read_exact(name.data(), length) || !read_exact(&size, 4) || size < 0) {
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
    data_start_ = pos;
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
    stream_.clear();
    stream_.seekg(data_start_ + e.offset, std::ios::beg);
    stream_.read(reinterpret_cast<char*>(bytes.get()), e.size);
    if (stream_.gcount() != e.size) {
        // The table was checked at open; a short read means the file changed under us.
        Logger::log(path_ + ": short read of \"" + path + "\"", "PackFile");
        stream_.clear();
        return out;
    }
    out.data = std::move(bytes);
    out.size = e.size;
    return out;
}

bool PackFile::contains(const std::string& path) const {
    return loaded_ && entries_.contains(lower_ascii(path));
}

} // namespace brennic
