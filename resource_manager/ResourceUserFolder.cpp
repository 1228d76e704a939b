// Where the user's writable folder is, and the one-time move of an older flat layout of the
// preference folder into a per-profile folder.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLog.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

// Folders of other profiles stay where they are: "local" and the decimal user ids.
bool is_profile_folder_name(const std::string& name) {
    return name == "local" ||
           (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

bool exists_quietly(const fs::path& p) {
    std::error_code ec;
    const bool found = fs::exists(p, ec);
    if (ec)
        resource_error("cannot test " + p.string() + ": " + ec.message());
    return found;
}

// Moves the flat layout of U into U/P. The listing is taken whole before anything moves, so
// the moves cannot disturb it; a failed move is logged and the others still happen.
void move_flat_layout(const fs::path& base, const std::string& profile) {
    const fs::path target = base / profile;
    std::error_code ec;
    fs::create_directory(target, ec);
    if (ec) {
        resource_error("cannot create profile folder " + target.string() + ": " + ec.message());
        return;
    }
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    if (ec) {
        resource_error("cannot list " + base.string() + ": " + ec.message());
        return;
    }
    for (const fs::path& entry : entries) {
        const std::string leaf = entry.filename().string();
        if (leaf == profile || is_profile_folder_name(leaf))
            continue;
        fs::rename(entry, target / leaf, ec);
        if (ec)
            resource_error("cannot move " + entry.string() + " into " + target.string() + ": " + ec.message());
    }
}

}  // namespace

void init_user_folder_in(const std::string& preference_folder, const std::string& profile_in) {
    if (preference_folder.empty()) {
        resource_error("the system gave no preference folder: there is no user folder");
        file_cache().user_folder.clear();
        return;
    }
    std::string folder = preference_folder;
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    std::string profile = profile_in;
    const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
    bool flat_settings = exists_quietly(base / "settings.txt");
    if (profile.empty()) {
        profile = "local";
    } else if (flat_settings && !exists_quietly(base / profile)) {
        move_flat_layout(base, profile);
        // Tested again: a move into "local" has just taken the flat settings away, and the
        // user folder must follow them into the profile folder.
        flat_settings = exists_quietly(base / "settings.txt");
    }
    if (!(profile == "local" && flat_settings)) {
        folder += profile + "/";
        std::error_code ec;
        if (!fs::exists(folder, ec)) {
            fs::create_directory(folder, ec);
            if (ec)
                resource_error("cannot create user folder " + folder + ": " + ec.message());
        }
    }
    file_cache().user_folder = folder;
}

std::string user_folder_fault() {
    const std::string& folder = file_cache().user_folder;
    const std::string lead = "Quillmoor cannot keep its settings and logs: ";
    if (folder.empty())
        return lead + "no user folder could be made (is HOME set, and can it be written?)";
    std::error_code ec;
    // Tested without its trailing separator, which would hide a file of that name.
    if (!fs::exists(fs::path(folder).parent_path(), ec)) {
        // Its creation failed at start-up (a parent folder that takes no writes): try once more
        // for the reason.
        fs::create_directories(folder, ec);
        if (ec)
            return lead + "the user folder " + folder + " cannot be made (" + ec.message() + ")";
    }
    if (!fs::is_directory(folder, ec))
        return lead + "the user folder " + folder + " is not a folder";
    fs::create_directories(folder + "logs", ec);
    if (ec)
        return lead + "the folder " + folder + "logs cannot be made (" + ec.message() + ")";
    // Permission bits say nothing for root and nothing of read-only mounts: only a real file
    // shows that the folder takes writes.
    const std::string probe = folder + "logs/.write_test";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return lead + "the folder " + folder + "logs cannot be written (" + std::strerror(errno) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

}  // namespace brennic
