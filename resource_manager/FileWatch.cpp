// Polling of a watched file's last write time.
#include "resource_manager/FileWatch.h"

#include <chrono>
#include <system_error>

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLog.h"
#include "util/files/PathSafety.h"

namespace brennic {

namespace fs = std::filesystem;

// Binds a resource name to the first folder that holds the file, then reports edits by comparing
// its write time with the remembered one. Until set finds a file the path is empty and changed
// answers false.
FileWatch::FileWatch(const std::string& name) { set(name); }

void FileWatch::set(const std::string& name) {
    if (!resource_name_is_safe(name))
        return;
    for (const FolderLayer& folder : resource_layers().folders()) {
        const std::string candidate = folder.path_of(name);
        std::error_code ec;
        const bool found = fs::exists(candidate, ec);
        if (ec)
            resource_error("cannot test " + candidate + ": " + ec.message());
        if (found) {
            path_ = candidate;
            break;
        }
    }
    std::error_code ec;
    last_write_ = path_.empty() ? fs::file_time_type::min() : fs::last_write_time(path_, ec);
    // The minimum stands for an unknown time, so the first settled time that can be read counts as
    // a change.
    if (ec)
        last_write_ = fs::file_time_type::min();
}

bool FileWatch::changed() {
    if (path_.empty())
        return false;
    std::error_code ec;
    const fs::file_time_type now_written = fs::last_write_time(path_, ec);
    if (ec || now_written == last_write_)
        return false;
    // The remembered time stays as it was, so a write 40 ms old is reported by a later poll.
    if (fs::file_time_type::clock::now() - now_written <= std::chrono::milliseconds(100))
        return false;
    last_write_ = now_written;
    return true;
}

}  // namespace brennic
