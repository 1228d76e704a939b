// The layers data files come from, each behind one small interface (contains, read, list): the
// game's data folder, every mod folder in the order the command line gave them, then the
// resource pack. A name is looked up in that order; the file layer (ResourceFileCache.h) checks
// names, caches what is read and stacks a file's mod patches. The layers take names as given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "resource_manager/ResourceFile.h"

namespace brennic {

class PackFile;

// The patch files a layer may hold beside a full file, in the order they apply.
struct PatchKind {
    const char* suffix;
    CombineMode mode;
};
inline constexpr PatchKind kPatchKinds[] = {
    {".append", kCombineAppend}, {".merge", kCombineMerge}, {".patch", kCombinePatch}};

class ResourceLayer {
public:
    virtual ~ResourceLayer() = default;
    // What messages call the layer: the folder as given, or the pack's path.
    virtual const std::string& origin() const = 0;
    // Whether the layer holds a file of this name: a regular file, or a pack entry.
    virtual bool contains(const std::string& name) const = 0;
    // The file's bytes, or null when the layer does not hold it. A file over max_bytes (0: no
    // cap) is not read: the record holds only its size (File::unread_size).
    virtual std::shared_ptr<File> read(const std::string& name, int64_t max_bytes) const = 0;
    // Adds the names under folder ("" or ending in "/") whose file names end with suffix.
    virtual void list(const std::string& folder, const std::string& suffix, bool recursive,
                      std::set<std::string>& found) const = 0;
};

// A folder on disk: the data folder or a mod folder. Names are joined to the folder by plain
// concatenation, so the folder ends in a separator, or is empty for the working folder.
class FolderLayer final : public ResourceLayer {
public:
    explicit FolderLayer(std::string folder);

    const std::string& origin() const override { return folder_; }
    bool contains(const std::string& name) const override;
    std::shared_ptr<File> read(const std::string& name, int64_t max_bytes) const override;
    void list(const std::string& folder, const std::string& suffix, bool recursive,
              std::set<std::string>& found) const override;

    std::string path_of(const std::string& name) const { return folder_ + name; }
    // Calls visit(entry, name) for every entry under folder ("" or ending in "/"), name being the
    // entry's name in this layer. Links to folders are listed, not entered; a subfolder that
    // cannot be read is skipped with a log line. A missing folder visits nothing.
    void walk(const std::string& folder, bool recursive,
              const std::function<void(const std::filesystem::directory_entry&, const std::string&)>& visit) const;

private:
    std::string folder_;
};

// The pack's entries as a layer; the pack itself is opened by the start-up.
class PackLayer final : public ResourceLayer {
public:
    explicit PackLayer(PackFile& pack) : pack_(pack) {}

    const std::string& origin() const override;
    bool contains(const std::string& name) const override;
    std::shared_ptr<File> read(const std::string& name, int64_t max_bytes) const override;
    void list(const std::string& folder, const std::string& suffix, bool recursive,
              std::set<std::string>& found) const override;

private:
    PackFile& pack_;
};

// The data folder, the mod folders and the pack. The folders are set during start-up, before
// any other thread loads a file, and only read afterwards.
class ResourceLayers {
public:
    ResourceLayers();
    ~ResourceLayers();
    ResourceLayers(const ResourceLayers&) = delete;
    ResourceLayers& operator=(const ResourceLayers&) = delete;

    // Every layer in lookup order: the folders, then the pack.
    std::vector<const ResourceLayer*> in_order() const;
    // The data folder first, then the mod folders.
    const std::vector<FolderLayer>& folders() const { return folders_; }
    std::span<const FolderLayer> mod_folders() const;
    // The data folder as given ("" before it is set, and for the working folder).
    const std::string& data_folder() const;
    PackFile& pack() { return *pack_; }
    const PackLayer& pack_layer() const { return *pack_layer_; }

    // The first folder is the data folder; a non-empty folder lacking its trailing "/" gets one.
    void set_folders(const std::vector<std::string>& folders);
    void add_folder(const std::string& folder);
    // The mod folders that hold name or one of its patch files, in order; none for a name that
    // climbs out of a folder.
    std::vector<std::string> mod_folders_holding(const std::string& name) const;
    // Forgets the folders and closes the pack.
    void clear();

private:
    std::vector<FolderLayer> folders_;
    std::unique_ptr<PackFile> pack_;
    std::unique_ptr<PackLayer> pack_layer_;
};

}  // namespace brennic
