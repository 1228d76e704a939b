// The file layer: finding a name under the data roots or in the pack, caching its bytes, and
// gathering the mod layers of a name.
#include "resource_manager/ResourceFileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "resource_manager/PackFile.h"
#include "resource_manager/ResourceLog.h"
#include "util/FlatHashMap.h"
#include "util/PathSafety.h"

namespace brennic {
namespace {

struct FileLayer {
    FileCache cache;
    // Keys: the name itself (load_file_cached), full path + ".raw" (read_loose_file) and
    // name + ".rawpak" (read_pack_file). A null value is a name looked for and not found.
    FlatHashMap<std::string, FileRef> files;
    std::unique_ptr<PackFile> pack = std::make_unique<PackFile>();
    // Plain mutex over files and pack: the pack shares one stream, so every read is serialised.
    std::mutex mutex;
};

FileLayer& layer() {
    static FileLayer instance;
    return instance;
}

// Reads a regular file whole. Folders, devices and pipes do not count as files: a folder
// opens fine on Linux and reports a nonsense size, and a pipe would block.
std::shared_ptr<File> read_whole_file(const std::string& path, const std::string& record_name, int64_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    if (max_bytes > 0 && st.st_size > max_bytes) {
        ::close(fd);
        auto file = std::make_shared<File>();
        file->name = record_name;
        file->unread_size = st.st_size;
        return file;
    }
    if (st.st_size > INT32_MAX) {
        ::close(fd);
        resource_error("file too large for a resource (over 2 GiB): " + path);
        return nullptr;
    }
    const auto size = static_cast<size_t>(st.st_size);
    auto file = std::make_shared<File>();
    file->name = record_name;
    // Eight spare bytes after the contents, zeroed, for readers that look a word ahead.
    file->storage = std::make_unique<uint8_t[]>(size + 8);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, file->storage.get() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != size) {
        resource_error("short read of " + path + ": " + std::to_string(got) + " of " + std::to_string(size) +
                       " bytes");
        return nullptr;
    }
    file->data = file->storage.get();
    file->size = static_cast<int32_t>(size);
    file->owns_data = true;
    return file;
}

std::shared_ptr<File> read_from_pack(PackFile& pack, const std::string& name, int64_t max_bytes) {
    if (const int64_t size = pack.size_of(name); max_bytes > 0 && size > max_bytes) {
        auto file = std::make_shared<File>();
        file->name = name;
        file->unread_size = size;
        return file;
    }
    PackFile::Contents contents = pack.read(name);
    if (!contents.data)
        return nullptr;
    auto file = std::make_shared<File>();
    file->name = name;
    file->storage = std::move(contents.data);
    file->data = file->storage.get();
    file->size = contents.size;
    file->owns_data = true;
    return file;
}

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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

PackFile& resource_pack() { return *layer().pack; }

const std::set<std::string>& resource_pack_names() { return layer().pack->names(); }

bool resource_name_is_safe(std::string_view name) {
    if (is_safe_relative_path(name))
        return true;
    resource_error("refused data name \"" + std::string(name) +
                   "\": it is absolute, has a drive letter or climbs out with \"..\"");
    return false;
}

void init_data_roots() {
    FileCache& c = file_cache();
    c.data_roots.push_back("");
    FileRef location = load_file_cached("resource_location.txt");
    if (!location)
        return;
    std::string text = location->to_text();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    c.data_roots[0] = text;
}

void add_mod_folder(const std::string& folder) {
    if (folder.empty()) {
        resource_log("Mod Path is empty: ignored");
        return;
    }
    std::string root = folder;
    if (root.empty() || root.back() != '/')
        root.push_back('/');
    file_cache().data_roots.push_back(root);
    resource_log("Mod Path: " + folder);
}

FileRef load_file_cached(std::string_view name_view, bool force, int64_t max_bytes) {
    if (!resource_name_is_safe(name_view))
        return nullptr;
    const std::string name(name_view);
    return cached_read(name, force, [&](FileLayer& l) -> std::shared_ptr<File> {
        for (const std::string& root : l.cache.data_roots)
            if (auto f = read_whole_file(root + name, name, max_bytes))
                return f;
        return read_from_pack(*l.pack, name, max_bytes);
    });
}

FileRef read_loose_file(const std::string& full_path, bool force, int64_t max_bytes) {
    return cached_read(full_path + ".raw", force,
                       [&](FileLayer&) { return read_whole_file(full_path, full_path, max_bytes); });
}

FileRef read_pack_file(std::string_view name_view, bool force, int64_t max_bytes) {
    if (!resource_name_is_safe(name_view))
        return nullptr;
    const std::string name(name_view);
    return cached_read(name + ".rawpak", force, [&](FileLayer& l) { return read_from_pack(*l.pack, name, max_bytes); });
}

std::vector<CombineFile> gather_combine_files(std::string_view name_view, bool force, int64_t max_bytes) {
    if (!resource_name_is_safe(name_view))
        return {};
    const std::string name(name_view);
    static constexpr struct {
        const char* suffix;
        int32_t mode;
    } kPatchKinds[] = {{".append", kCombineAppend}, {".merge", kCombineMerge}, {".patch", kCombinePatch}};

    std::vector<CombineFile> layers;
    size_t base = SIZE_MAX;
    if (FileRef f = read_pack_file(name, force, max_bytes)) {
        base = layers.size();
        layers.push_back({f, kCombineFull});
    }
    // From the last mod folder down to the data root: the full file of the lowest-numbered
    // root wins, followed by its own patches and those of every root before it.
    const std::vector<std::string>& roots = file_cache().data_roots;
    for (size_t i = roots.size(); i-- > 0;) {
        const std::string path = roots[i] + name;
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
    if (l.pack->contains(name))
        return true;
    for (const std::string& root : l.cache.data_roots)
        if (is_regular_file(root + name))
            return true;
    return false;
}

bool resource_has_mod_patch(std::string_view name) {
    if (!resource_file_exists(name))
        return false;
    const std::string n(name);
    return resource_file_exists(n + ".append") || resource_file_exists(n + ".merge") ||
           resource_file_exists(n + ".patch");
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
    l.pack = std::make_unique<PackFile>();
    l.cache.data_roots.clear();
    l.cache.user_folder.clear();
}

}  // namespace brennic
