// The resource cache over the file layer: key building, layered and plain decodes, forced
// reloads and releases.
#include "resource_manager/ResourceManager.h"

#include <mutex>

#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceTypes.h"
#include "util/core/ProcessHooks.h"
#include "util/memory/FlatHashMap.h"

namespace brennic {
namespace {

struct ResourceCache {
    FlatHashMap<std::string, std::shared_ptr<ResourceBase>> resources;
    int32_t reload_depth = 0;
    // Recursive: decoding one resource may fetch another on the same thread (include files).
    // Always taken before the file layer's mutex.
    std::recursive_mutex mutex;
};

// The decoded objects go with the process hooks: the next test, or a second game made in the
// process, decodes its own copy instead of being handed one an earlier user changed. The file
// layer keeps the bytes it read.
class CacheReset final : public ProcessHookBase {
public:
    CacheReset() : ProcessHookBase("resource cache") {}
    void reset() override { ResourceManager::clear(); }
};

ResourceCache& cache() {
    static ResourceCache instance;
    static CacheReset reset;
    return instance;
}

// Marks a forced decode in progress for its whole length, also when the decode throws (the
// ruk reader throws until the logger installs its error handler).
class ReloadScope {
public:
    ReloadScope(int32_t& depth, bool active) : depth_(depth), active_(active) { depth_ += active_ ? 1 : 0; }
    ~ReloadScope() { depth_ -= active_ ? 1 : 0; }
    ReloadScope(const ReloadScope&) = delete;
    ReloadScope& operator=(const ReloadScope&) = delete;

private:
    int32_t& depth_;
    bool active_;
};

void make_key(std::string& key, const char* tag, std::string_view name) {
    key.assign(tag);
    key.push_back('_');
    key.append(name);
}

}  // namespace

std::shared_ptr<ResourceBase> ResourceManager::get_resource(const ResourceTypeInfo& type, std::string_view name,
                                                            bool force) {
    ResourceCache& c = cache();
    std::lock_guard lock(c.mutex);
    force = force || c.reload_depth > 0;
    if (!force) {
        // The hit path builds its key in a reused buffer: it is the path every frame takes.
        thread_local std::string probe;
        make_key(probe, type.tag, name);
        if (auto it = c.resources.find(probe); it != c.resources.end() && it->second)
            return it->second;
    }
    if (!resource_name_is_safe(name))
        return nullptr;

    // The miss path owns its key: a decode may re-enter the manager and reuse the buffer.
    std::string key;
    make_key(key, type.tag, name);
    c.resources[key].reset();

    std::shared_ptr<ResourceBase> obj;
    bool ok = false;
    if (type.layered && resource_has_mod_patch(name)) {
        std::vector<CombineFile> layers = gather_combine_files(name, force, type.max_bytes);
        if (!layers.empty()) {
            obj = type.make();
            obj->name = std::string(name);
            ReloadScope scope(c.reload_depth, force);
            ok = obj->combined_decode(std::move(layers));
        }
    } else if (FileRef file = load_file_cached(name, force, type.max_bytes)) {
        obj = type.make();
        obj->name = std::string(name);
        ReloadScope scope(c.reload_depth, force);
        ok = obj->decode(file);
    }
    if (!ok)
        obj.reset();
    // Looked up again: the decode may have added entries and moved the table.
    c.resources[key] = obj;
    return obj;
}

void ResourceManager::release_resource(const ResourceTypeInfo& type, std::string_view name) {
    ResourceCache& c = cache();
    std::lock_guard lock(c.mutex);
    std::string key;
    make_key(key, type.tag, name);
    auto it = c.resources.find(key);
    if (it == c.resources.end() || !it->second)
        return;
    forget_cached_file(it->second->name);
    it->second.reset();
}

std::vector<std::shared_ptr<CSVResource>> ResourceManager::load_all_csv(const std::string& folder,
                                                                        const std::string& extension, bool force) {
    ResourceCache& c = cache();
    std::lock_guard lock(c.mutex);
    const std::vector<std::string> names = list_resource_files(folder, extension, false);
    std::vector<std::shared_ptr<CSVResource>> tables;
    tables.reserve(names.size());
    for (const std::string& n : names)
        tables.push_back(get<CSVResource>(n, force));
    return tables;
}

void ResourceManager::clear() {
    ResourceCache& c = cache();
    std::lock_guard lock(c.mutex);
    c.resources.clear();
    c.reload_depth = 0;
}

std::shared_ptr<BinaryResource> get_binary_resource(std::string_view name) {
    return ResourceManager::get<BinaryResource>(name);
}

}  // namespace brennic
