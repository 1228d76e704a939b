// Listings across the data layers, and of one real folder.
#include "resource_manager/FolderListing.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLog.h"
#include "util/text/Strings.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

// Collects file names from the resource layers or from one real folder, after giving a non-empty
// folder name its closing slash. Names looked up in the layers must pass the safety check,
// otherwise the result is empty; a real folder is taken as given. The listings gather into a set,
// so they come out sorted, and a name found in several layers appears once. The search for the
// newest file walks the folder layers only.
void normalise(std::string& folder) {
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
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
    for (const ResourceLayer* layer : resource_layers().in_order())
        layer->list(folder, suffix, recursive, found);
    return {found.begin(), found.end()};
}

std::vector<std::string> list_folder_files(std::string folder, const std::string& suffix, bool recursive) {
    normalise(folder);
    std::set<std::string> found;
    // A layer over no folder names each entry by its path as given.
    FolderLayer("").list(folder, suffix, recursive, found);
    return {found.begin(), found.end()};
}

std::string find_newest_resource_file(std::string folder, const std::string& suffix) {
    normalise(folder);
    if (!folder_name_is_safe(folder))
        return {};
    std::string best;
    fs::file_time_type best_time{};
    for (const FolderLayer& layer : resource_layers().folders()) {
        layer.walk(folder, true, [&](const fs::directory_entry& entry, const std::string& resource) {
            if (!ends_with(entry.path().filename().string(), suffix))
                return;
            std::error_code ec;
            const fs::file_time_type t = entry.last_write_time(ec);
            // A file whose time cannot be read is logged and passed over, and the search goes on.
            if (ec) {
                resource_error("cannot read the write time of " + entry.path().string() + ": " + ec.message());
                return;
            }
            // The first match is taken whatever its time, since the file clock's epoch may lie
            // later than real file times. On equal times the earlier find stays.
            if (best.empty() || t > best_time) {
                best = resource;
                best_time = t;
            }
        });
    }
    return best;
}

}  // namespace brennic
