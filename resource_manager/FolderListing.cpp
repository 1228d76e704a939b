// Folder walks for the listings. Each folder is opened on its own, so one unreadable
// subfolder costs only its own entries.
#include "resource_manager/FolderListing.h"

#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLog.h"
#include "util/PathSafety.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void normalise(std::string& folder) {
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
}

bool folder_exists(const std::string& dir) {
    std::error_code ec;
    return fs::is_directory(dir.empty() ? "." : dir, ec);
}

// Calls visit(entry, relative) for every entry under dir, relative being the entry's path
// below dir with "/" separators. Links to folders are listed, not entered.
void walk(const std::string& dir, const std::string& relative_prefix, bool recursive,
          const std::function<void(const fs::directory_entry&, const std::string&)>& visit) {
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? "." : dir, ec);
    if (ec) {
        resource_error("skipped folder " + dir + ": " + ec.message());
        return;
    }
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string leaf = entry.path().filename().string();
        const std::string relative = relative_prefix + leaf;
        visit(entry, relative);
        std::error_code type_ec;
        if (recursive && entry.is_directory(type_ec) && !entry.is_symlink(type_ec))
            walk(dir + leaf + "/", relative + "/", recursive, visit);
    }
    if (ec)
        resource_error("listing of folder " + dir + " stopped early: " + ec.message());
}

bool folder_name_is_safe(const std::string& folder) {
    return folder.empty() || resource_name_is_safe(folder);
}

}  // namespace

std::vector<std::string> list_resource_files(std::string folder, const std::string& suffix, bool recursive) {
    normalise(folder);
    if (!folder_name_is_safe(folder))
        return {};
    std::set<std::string> found;
    for (const std::string& path : resource_pack_names()) {
        if (path.compare(0, folder.size(), folder) != 0 || !ends_with(path, suffix))
            continue;
        if (!recursive && path.find('/', folder.size()) != std::string::npos)
            continue;
        found.insert(path);
    }
    for (const std::string& root : file_cache().data_roots) {
        const std::string dir = root + folder;
        if (!folder_exists(dir))
            continue;
        walk(dir, folder, recursive, [&](const fs::directory_entry& entry, const std::string& resource) {
            if (ends_with(entry.path().filename().string(), suffix))
                found.insert(resource);
        });
    }
    return {found.begin(), found.end()};
}

std::vector<std::string> list_folder_files(std::string folder, const std::string& suffix, bool recursive) {
    normalise(folder);
    if (!folder_exists(folder))
        return {};
    std::set<std::string> found;
    walk(folder, folder, recursive, [&](const fs::directory_entry& entry, const std::string& path) {
        if (ends_with(entry.path().filename().string(), suffix))
            found.insert(path);
    });
    return {found.begin(), found.end()};
}

std::string find_newest_resource_file(std::string folder, const std::string& suffix) {
    normalise(folder);
    if (!folder_name_is_safe(folder))
        return {};
    std::string best;
    fs::file_time_type best_time{};
    for (const std::string& root : file_cache().data_roots) {
        const std::string dir = root + folder;
        if (!folder_exists(dir))
            continue;
        walk(dir, folder, true, [&](const fs::directory_entry& entry, const std::string& resource) {
            if (!ends_with(entry.path().filename().string(), suffix))
                return;
            std::error_code ec;
            const fs::file_time_type t = entry.last_write_time(ec);
            if (ec) {
                resource_error("cannot read the write time of " + entry.path().string() + ": " + ec.message());
                return;
            }
            if (best.empty() || t > best_time) {
                best = resource;
                best_time = t;
            }
        });
    }
    return best;
}

}  // namespace brennic
