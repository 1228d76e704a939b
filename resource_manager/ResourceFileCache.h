// The file layer under the resource cache: the user's writable folder, the data layers (the
// data folder, the mod folders and the resource pack: ResourceLayers.h) and a cache of raw file
// bytes.
// Every operation here takes the layer's own mutex; none calls into the resource cache.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "resource_manager/ResourceFile.h"
#include "resource_manager/ResourceLayers.h"

namespace brennic {

class PackFile;

struct FileCache {
    // The user's writable folder, ending in a separator once set up.
    std::string user_folder;
};

FileCache& file_cache();

// The layers the file layer reads from: the data folder and mod folders, set during start-up,
// and the pack.
ResourceLayers& resource_layers();
// The resource pack the file layer reads from; opened by the application at start-up.
PackFile& resource_pack();

// Start-up, in this order: user folder, data root, pack, mod folders.
// The user folder inside the preference folder that the platform layer found (the start-up passes
// it in, so this layer reads no window system): the profile's folder, after the one-time move of
// an older flat layout into it. An empty preference folder (the system could not make one) leaves
// the user folder empty: settings and logs never go to the working folder, which is usually the
// game's data folder.
void init_user_folder_in(const std::string& preference_folder, const std::string& profile);
// Why the user folder cannot hold the settings and logs (it is missing, or a file cannot be
// created in it), naming the folder; empty when it can. Creates its "logs" folder on the way.
std::string user_folder_fault();
// The data folder: the text of "resource_location.txt" in the working folder, else the working
// folder itself.
void init_data_roots();
// Appends a mod folder given on the command line, adding the trailing "/" it lacks. An empty
// text adds nothing: it would make the file system's root a data root.
void add_mod_folder(const std::string& folder);

// The readers below take a cap (0: none): a file over max_bytes is not read, and its record
// holds only its size (File::unread_size).
// The first copy of name found (the folders in order, then the pack), or null.
FileRef load_file_cached(std::string_view name, bool force = false, int64_t max_bytes = 0);
// The loose file at exactly this path, or null.
FileRef read_loose_file(const std::string& full_path, bool force = false, int64_t max_bytes = 0);
// The pack's entry of this name, or null.
FileRef read_pack_file(std::string_view name, bool force = false, int64_t max_bytes = 0);
// The layers of name: the winning full file, its layer's patch files, then the patch files
// of every higher layer. Empty when no full file exists anywhere.
std::vector<CombineFile> gather_combine_files(std::string_view name, bool force = false, int64_t max_bytes = 0);
bool resource_file_exists(std::string_view name);
bool resource_has_mod_patch(std::string_view name);
// Drops the record cached under the plain name; holders of the record keep their bytes.
void forget_cached_file(std::string_view name);
// The keys of the records the cache holds a file for, sorted.
std::vector<std::string> cached_file_keys();

// Sorted stored paths of the pack (empty when none is open).
const std::set<std::string>& resource_pack_names();

// Checks a name asked for by data or code; an unsafe one is logged and counts as not found.
bool resource_name_is_safe(std::string_view name);

// Forgets every cached file, the folders, the user folder and the pack (tests and tools).
void reset_file_cache();

}  // namespace brennic
