// Content sources over the resource manager's mod folders, and the messages of a load.
#include "game/rules/content/ContentSource.h"

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/ruk/RukError.h"

namespace brennic::content {

// The folders are looked up at the moment of the call and kept by value, so a message built from
// the result names the layers as they stood then.
ContentSource content_source_of(std::string_view file) {
    return ContentSource{std::string(file), resource_layers().mod_folders_holding(std::string(file))};
}

void ContentErrors::add(const ContentSource& source, std::string_view key, std::string_view problem) {
    std::string text = source.file + ": key \"" + std::string(key) + "\": " + std::string(problem);
    if (source.mod_folders.empty()) {
        text += " (no mod folder)";
    } else {
        text += source.mod_folders.size() == 1 ? " (mod folder " : " (mod folders ";
        // The separator goes before each name but the first: one folder gives "a", two give "a",
        // "b".
        for (size_t i = 0; i < source.mod_folders.size(); ++i)
            text += (i ? ", \"" : "\"") + source.mod_folders[i] + "\"";
        text += ")";
    }
    messages_.push_back(std::move(text));
}

void ContentErrors::add_file_left_out(const ContentSource& source, std::string_view problem) {
    // A whole file has no key, so its message reads key "". add() has just appended that message,
    // so messages_.back() is the same text for the second list.
    add(source, "", problem);
    files_left_out_.push_back(messages_.back());
}

// A resource that is null without a parse error gives the same empty table as a broken file, but
// only the broken file is recorded.
const RukObject& load_content_ruk(const std::string& path, ContentErrors& errors) {
    static const RukObject empty;
    ScopedRukErrors ruk_errors;
    auto resource = ResourceManager::get<RukResource>(path);
    if (ruk_errors.any()) {
        errors.add_file_left_out(content_source_of(path), ruk_errors.first() + "; the file is left out");
        return empty;
    }
    return resource ? resource->object : empty;
}

RukObject take_content_ruk(const std::string& path, ContentErrors& errors) {
    std::shared_ptr<RukResource> resource;
    {
        ScopedRukErrors ruk_errors;
        resource = ResourceManager::get<RukResource>(path);
        if (ruk_errors.any()) {
            // Dropped too, so that the next load reads it again and says so again.
            ResourceManager::release<RukResource>(path);
            errors.add_file_left_out(content_source_of(path), ruk_errors.first() + "; the file is left out");
            return RukObject();
        }
    }
    if (!resource) return RukObject();
    // This has to come before the count is read: a reference held by the cache would count as
    // another holder and force the copy.
    ResourceManager::release<RukResource>(path);
    // A count of 1 is the local pointer alone, so the tree can be moved out. With 2 or more,
    // moving would empty the tree under the other holder.
    if (resource.use_count() > 1) return resource->object;
    return std::move(resource->object);
}

}  // namespace brennic::content
