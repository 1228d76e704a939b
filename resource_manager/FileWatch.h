// Watches one loose data file so that code can poll it and reload its data after an edit.
// Only loose files in the data and mod folders are watched, never pack entries.
#pragma once

#include <filesystem>
#include <string>

namespace brennic {

class FileWatch {
public:
    FileWatch() = default;
    explicit FileWatch(const std::string& name);

    // Finds name in the folders, the data folder first, and remembers its write time.
    void set(const std::string& name);
    // True once for each settled change of the write time: a write less than 0.1 s old is
    // reported on a later call, so a file still being saved is not read half-written.
    bool changed();

    const std::string& path() const { return path_; }

private:
    std::filesystem::file_time_type last_write_{};
    std::string path_;
};

}  // namespace brennic
