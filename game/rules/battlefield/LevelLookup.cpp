/*
 * Tries a level name as a complete path, then as a file directly in the level folder, and last by
 * searching the folder listing for the file name. The first reading that succeeds returns at once,
 * so only the search can report a name found twice.
 */
#include "game/rules/battlefield/LevelLookup.h"

#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"

namespace brennic::battlefield {

namespace {

constexpr const char* kLevelFolder = "levels";
constexpr const char* kLevelSuffix = ".lvl";

bool has_level_suffix(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

LevelLookup find_level_file(const std::string& name) {
    LevelLookup out;
    // A whole path from the data root, as the map's level selection gives it.
    if (has_level_suffix(name, kLevelSuffix) && resource_file_exists(name)) {
        out.path = name;
        return out;
    }
    const std::string direct = std::string(kLevelFolder) + "/" + name + kLevelSuffix;
    if (resource_file_exists(direct)) {
        out.path = direct;
        return out;
    }
    // An empty name stops here, since its tail "/.lvl" names no level.
    if (name.empty()) return out;
    const std::string tail = "/" + name + kLevelSuffix;
    std::vector<std::string> matches;
    for (const std::string& path : list_resource_files(kLevelFolder, kLevelSuffix, true))
        if (has_level_suffix(path, tail)) matches.push_back(path);
    if (matches.empty()) return out;
    // The first match in listing order wins, and the lines repeat it among the others.
    out.path = matches.front();
    if (matches.size() >= 2) {
        out.lines.push_back("Level name exists in multiple folders: " + name);
        out.lines.insert(out.lines.end(), matches.begin(), matches.end());
    }
    return out;
}

}  // namespace brennic::battlefield
