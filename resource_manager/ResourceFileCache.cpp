// The file layer: finding a name in the data layers, caching its bytes, and
// gathering the mod layers of a name.
#include "resource_manager/ResourceFileCache.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <mutex>

#include "resource_manager/PackFile.h"
#include "resource_manager/ResourceLayers.h"
#include "resource_manager/ResourceLog.h"
#include "util/memory/FlatHashMap.h"
#include "util/diagnostics/Logger.h"
#include "util/files/PathSafety.h"

namespace brennic {
namespace {

struct FileLayer {
    FileCache cache;
    ResourceLayers layers;
    // Keys: the name itself (load_file_cached), full path + ".raw" (read_loose_file) and
    // name + ".rawpak" (read_pack_file). A null value is a name looked for and not found.
    FlatHashMap<std::string, FileRef> files;
    // Plain mutex over files and the layers' reads.
    std::mutex mutex;
};

FileLayer& layer() {
    static FileLayer instance;
    return instance;
}

// Looks key up in the cache, or fills it from source; a forced read that finds nothing keeps
// the previous record, so the old bytes stay in use.
template <class Source>
FileRef cached_read(const std::string& key, bool force, Source&& source) {
    FileLayer& l = layer();
    std::lock_guard lock(l.mutex);
    auto it = l.files.find(key);
    if (it != l.files.end() && it->second && !force)
        return it->second;
    std::shared_ptr<File> fresh = source(l);
    if (!fresh)
        return it == l.files.end() ? nullptr : it->second;
    // A record without its bytes must not stand in for the file when it is read without a cap.
    if (fresh->unread_size > 0)
        return fresh;
    l.files[key] = fresh;
    return fresh;
}

}  // namespace

FileCache& file_cache() { return layer().cache; }

ResourceLayers& resource_layers() { return layer().layers; }

PackFile& resource_pack() { return layer().layers.pack(); }

const std::set<std::string>& resource_pack_names() { return layer().layers.pack().names(); }

bool resource_name_is_safe(std::string_view name) {
    if (is_safe_relative_path(name))
        return true;
    resource_error("refused data name \"" + std::string(name) +
                   "\": it is absolute, has a drive letter or climbs out with \"..\"");
    return false;
}

void init_data_roots() {
    // The location file is looked for in the working folder, which is the data folder without it.
    ResourceLayers& layers = resource_layers();
    layers.set_folders({""});
    FileRef location = load_file_cached("resource_location.txt");
    if (!location)
        return;
    std::string text = location->to_text();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    layers.set_folders({text});
    // Every file would then be missing, each with a message of its own that does not say why.
    std::error_code error;
    const std::string& folder = layers.data_folder();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        Logger::warning("resource_location.txt names the data folder \"" + folder +
                            "\", which is not a folder: the game's data cannot be found there",
                        "ResourceManager");
}

void add_mod_folder(const std::string& folder) {
    if (folder.empty()) {
        resource_log("Mod Path is empty: ignored");
        return;
    }
    resource_layers().add_folder(folder);
    resource_log("Mod Path: " + folder);
}

FileRef load_file_cached(std::string_view name_view, bool force, int64_t max_bytes) {
    if (!resource_name_is_safe(name_view))
        return nullptr;
    const std::string name(name_view);
    return cached_read(name, force, [&](FileLayer& l) -> std::shared_ptr<File> {
        for (const ResourceLayer* source : l.layers.in_order())
            if (auto f = source->read(name, max_bytes))
                return f;
        return nullptr;
    });
}

FileRef read_loose_file(const std::string& full_path, bool force, int64_t max_bytes) {
    return cached_read(full_path + ".raw", force,
                       [&](FileLayer&) { return FolderLayer("").read(full_path, max_bytes); });
}

FileRef read_pack_file(std::string_view name_view, bool force, int64_t max_bytes) {
    if (!resource_name_is_safe(name_view))
        return nullptr;
    const std::string name(name_view);
    return cached_read(name + ".rawpak", force, [&](FileLayer& l) { return l.layers.pack_layer().read(name, max_bytes); });
}

std::vector<CombineFile> gather_combine_files(std::string_view name_view, bool force, int64_t max_bytes) {
    if (!resource_name_is_safe(name_view))
        return {};
    const std::string name(name_view);
    std::vector<CombineFile> layers;
    size_t base = SIZE_MAX;
    if (FileRef f = read_pack_file(name, force, max_bytes)) {
        base = layers.size();
        layers.push_back({f, kCombineFull});
    }
    // From the last mod folder down to the data folder: the full file of the earliest folder
    // wins, followed by its own patches and those of every folder before it.
    const std::vector<FolderLayer>& folders = resource_layers().folders();
    for (size_t i = folders.size(); i-- > 0;) {
        const std::string path = folders[i].path_of(name);
        if (FileRef f = read_loose_file(path, force, max_bytes)) {
            base = layers.size();
            layers.push_back({f, kCombineFull});
        }
        for (const auto& kind : kPatchKinds)
            if (FileRef f = read_loose_file(path + kind.suffix, force, max_bytes))
                layers.push_back({f, kind.mode});
    }
    if (base == SIZE_MAX)
        return {};
    layers.erase(layers.begin(), layers.begin() + static_cast<std::ptrdiff_t>(base));
    return layers;
}

bool resource_file_exists(std::string_view name_view) {
    if (!resource_name_is_safe(name_view))
        return false;
    const std::string name(name_view);
    FileLayer& l = layer();
    std::lock_guard lock(l.mutex);
    if (auto it = l.files.find(name); it != l.files.end() && it->second)
        return true;
    for (const ResourceLayer* source : l.layers.in_order())
        if (source->contains(name))
            return true;
    return false;
}

bool resource_has_mod_patch(std::string_view name) {
    if (!resource_file_exists(name))
        return false;
    const std::string n(name);
    for (const PatchKind& kind : kPatchKinds)
        if (resource_file_exists(n + kind.suffix))
            return true;
    return false;
}

std::vector<std::string> cached_file_keys() {
    FileLayer& l = layer();
    std::vector<std::string> keys;
    {
        std::lock_guard lock(l.mutex);
        for (const auto& [key, file] : l.files)
            if (file)
                keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void forget_cached_file(std::string_view name) {
    FileLayer& l = layer();
    std::lock_guard lock(l.mutex);
    if (auto it = l.files.find(name); it != l.files.end())
        it->second.reset();
}

void reset_file_cache() {
    FileLayer& l = layer();
    std::lock_guard lock(l.mutex);
    l.files.clear();
    l.layers.clear();
    l.cache.user_folder.clear();
}

}  // namespace brennic
