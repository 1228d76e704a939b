// Content sources over the resource manager's mod folders, and the messages of a load.
#include "game/rules/content/ContentSource.h"

#include "resource_manager/ResourceFileCache.h"

namespace brennic {

ContentSource content_source_of(std::string_view file) {
    return ContentSource{std::string(file), resource_layers().mod_folders_holding(std::string(file))};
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
