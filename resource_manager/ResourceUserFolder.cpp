// Where the user's writable folder is, and the one-time move of an older flat layout of the
// preference folder into a per-profile folder.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Paths.h"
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

void init_user_folder(const std::string& organisation, const std::string& application,
                      const std::string& profile) {
    init_user_folder_in(preference_path(organisation, application), profile);
}

void init_user_folder_in(const std::string& preference_folder, const std::string& profile_in) {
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

}  // namespace brennic
