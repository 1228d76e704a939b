// The folder and pack layers, and the ordered set of them.
#include "resource_manager/ResourceLayers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include "resource_manager/PackFile.h"
#include "resource_manager/ResourceLog.h"
#include "util/diagnostics/Logger.h"
#include "util/files/PathSafety.h"
#include "util/text/Strings.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

// Shown, not only logged: the caller can only tell that it got nothing.
void unreadable(const std::string& path, const std::string& reason) {
    Logger::warning(path + " cannot be read: " + reason, "ResourceManager");
}

// Reads a regular file whole. Folders, devices and pipes do not count as files: a folder
// opens fine on Linux and reports a nonsense size, and a pipe would block. Only a name that is
// not there passes in silence: a file that is there but cannot be read is reported with the
// reason, or the player would be told it is missing.
std::shared_ptr<File> read_whole_file(const std::string& path, const std::string& record_name, int64_t max_bytes) {
    // O_NONBLOCK lets the open of a pipe with no writer return at once, so the regular-file check
    // below can turn it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means a file stands where the path needs a folder ("a.txt/b" with a.txt a file),
        // so the name is as absent as with ENOENT.
        if (error != ENOENT && error != ENOTDIR)
            unreadable(path, std::strerror(error));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The reason is taken before close, which may overwrite errno.
        unreadable(path, std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        unreadable(path, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
        ::close(fd);
        return nullptr;
    }
    // Tested before the 2 GiB limit: with a cap of 1000, a 3 GiB file gives a size-only record,
    // without a cap null. A file of exactly max_bytes is read. unread_size is above zero here,
    // which is how cached_read knows not to keep the record.
    if (max_bytes > 0 && st.st_size > max_bytes) {
        ::close(fd);
        auto file = std::make_shared<File>();
        file->name = record_name;
        file->unread_size = st.st_size;
        return file;
    }
    // File::size is an int32_t, so 2147483647 bytes is the most a record can describe.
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
    // One read may return less than asked, so the loop goes on from got; an interrupted call is
    // retried, while end of file or another error ends it. An empty file skips the loop and yields
    // a record of size 0 with non-null data: found, not missing.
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

// "mods/a" becomes "mods/a/", and "mods/a/" is kept. An empty folder must stay empty, as "/" would
// turn the working folder into the file system's root.
std::string with_separator(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    return folder;
}

}  // namespace

FolderLayer::FolderLayer(std::string folder) : folder_(with_separator(std::move(folder))) {}

// stat follows links, so a link to a regular file counts. It does not need the right to read the
// file, so true is no promise that read succeeds.
bool FolderLayer::contains(const std::string& name) const {
    struct stat st {};
    return ::stat(path_of(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::shared_ptr<File> FolderLayer::read(const std::string& name, int64_t max_bytes) const {
    return read_whole_file(path_of(name), name, max_bytes);
}

void FolderLayer::walk(const std::string& folder, bool recursive,
                       const std::function<void(const fs::directory_entry&, const std::string&)>& visit) const {
    const std::string dir = path_of(folder);
    std::error_code ec;
    if (!fs::is_directory(dir.empty() ? "." : dir, ec))
        return;
    fs::directory_iterator it(dir.empty() ? "." : dir, ec);
    if (ec) {
        resource_error("skipped folder " + dir + ": " + ec.message());
        return;
    }
    // increment(ec) reports failure instead of throwing and leaves the iterator at the end, so ec
    // is looked at after the loop. A folder is visited before its contents.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = folder + entry.path().filename().string();
        visit(entry, name);
        std::error_code type_ec;
        if (recursive && entry.is_directory(type_ec) && !entry.is_symlink(type_ec))
            walk(name + "/", recursive, visit);
    }
    if (ec)
        resource_error("listing of folder " + dir + " stopped early: " + ec.message());
}

void FolderLayer::list(const std::string& folder, const std::string& suffix, bool recursive,
                       std::set<std::string>& found) const {
    walk(folder, recursive, [&](const fs::directory_entry& entry, const std::string& name) {
        if (ends_with(entry.path().filename().string(), suffix))
            found.insert(name);
    });
}

const std::string& PackLayer::origin() const { return pack_.path(); }

bool PackLayer::contains(const std::string& name) const { return pack_.contains(name); }

// The cap is compared with the entry's size before any contents are fetched.
std::shared_ptr<File> PackLayer::read(const std::string& name, int64_t max_bytes) const {
    if (const int64_t size = pack_.size_of(name); max_bytes > 0 && size > max_bytes) {
        auto file = std::make_shared<File>();
        file->name = name;
        file->unread_size = size;
        return file;
    }
    PackFile::Contents contents = pack_.read(name);
    if (!contents.data)
        return nullptr;
    auto file = std::make_shared<File>();
    file->name = name;
    file->storage = std::move(contents.data);
    // Taken from storage, because the move above emptied contents.data.
    file->data = file->storage.get();
    file->size = contents.size;
    file->owns_data = true;
    return file;
}

void PackLayer::list(const std::string& folder, const std::string& suffix, bool recursive,
                     std::set<std::string>& found) const {
    for (const std::string& path : pack_.names()) {
        // Pack entries are bare paths, so the folder is matched as a prefix; its trailing "/"
        // keeps "map/" from matching "maps/x", and "" matches every path.
        if (path.compare(0, folder.size(), folder) != 0 || !ends_with(path, suffix))
            continue;
        // With folder "data/maps/" the search starts at index 10: "data/maps/c.csv" has no further
        // slash and stays, "data/maps/a/b.csv" has one at 11 and is left out.
        if (!recursive && path.find('/', folder.size()) != std::string::npos)
            continue;
        found.insert(path);
    }
}

// The pack layer holds a reference to *pack_, so pack_ must stay declared before pack_layer_ in
// the class: members are initialised in that order.
ResourceLayers::ResourceLayers()
    : pack_(std::make_unique<PackFile>()), pack_layer_(std::make_unique<PackLayer>(*pack_)) {}

// Defined here because the header only forward-declares PackFile, and unique_ptr needs the full
// type to delete it.
ResourceLayers::~ResourceLayers() = default;

// The pointers lead into folders_ and pack_layer_, so they are good only until set_folders,
// add_folder or clear runs.
std::vector<const ResourceLayer*> ResourceLayers::in_order() const {
    std::vector<const ResourceLayer*> out;
    out.reserve(folders_.size() + 1);
    for (const FolderLayer& f : folders_)
        out.push_back(&f);
    out.push_back(pack_layer_.get());
    return out;
}

std::span<const FolderLayer> ResourceLayers::mod_folders() const {
    // subspan(1) on an empty span is undefined, hence the test; with only the data folder set the
    // result is empty.
    return folders_.empty() ? std::span<const FolderLayer>() : std::span<const FolderLayer>(folders_).subspan(1);
}

const std::string& ResourceLayers::data_folder() const {
    static const std::string none;
    return folders_.empty() ? none : folders_.front().origin();
}

// Drops mod folders too, so it has to run before add_folder.
void ResourceLayers::set_folders(const std::vector<std::string>& folders) {
    folders_.clear();
    for (const std::string& f : folders)
        folders_.emplace_back(f);
}

// Position alone marks the data folder: added to an empty list, this folder would take that role.
void ResourceLayers::add_folder(const std::string& folder) { folders_.emplace_back(folder); }

std::vector<std::string> ResourceLayers::mod_folders_holding(const std::string& name) const {
    std::vector<std::string> out;
    if (!is_safe_relative_path(name))
        return out;
    for (const FolderLayer& mod : mod_folders()) {
        bool holds = mod.contains(name);
        for (const PatchKind& kind : kPatchKinds)
            holds = holds || mod.contains(name + kind.suffix);
        if (holds)
            out.push_back(mod.origin());
    }
    return out;
}

// Replacing pack_ destroys the pack the old layer refers to, so the layer must be rebuilt right
// after it; references handed out earlier by pack() or pack_layer() end here.
void ResourceLayers::clear() {
    folders_.clear();
    pack_ = std::make_unique<PackFile>();
    pack_layer_ = std::make_unique<PackLayer>(*pack_);
}

}  // namespace brennic
