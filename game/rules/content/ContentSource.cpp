// Content sources over the resource manager's data roots, and the messages of a load.
#include "game/rules/content/ContentSource.h"

#include <filesystem>

#include "resource_manager/ResourceFileCache.h"

namespace brennic {

ContentSource content_source_of(std::string_view file) {
    ContentSource source{std::string(file), {}};
    const std::vector<std::string>& roots = file_cache().data_roots;
    // Root 0 is the base data; every later root is a mod folder.
    for (size_t i = 1; i < roots.size(); ++i) {
        for (const char* suffix : {"", ".append", ".merge", ".patch"}) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(roots[i] + std::string(file) + suffix, ec)) {
                source.mod_folders.push_back(roots[i]);
                break;
            }
        }
    }
    return source;
}

void ContentErrors::add(const ContentSource& source, std::string_view key, std::string_view problem) {
    std::string text = source.file + ": key \"" + std::string(key) + "\": " + std::string(problem);
    if (source.mod_folders.empty()) {
        text += " (no mod folder)";
    } else {
        text += source.mod_folders.size() == 1 ? " (mod folder " : " (mod folders ";
        for (size_t i = 0; i < source.mod_folders.size(); ++i)
            text += (i ? ", \"" : "\"") + source.mod_folders[i] + "\"";
        text += ")";
    }
    messages_.push_back(std::move(text));
}

}  // namespace brennic
