// Listing of data folders across the data layers (the data folder, each mod folder, the pack),
// and of one real folder on disk.
#pragma once

#include <string>
#include <vector>

namespace brennic {

// Resource paths under folder (with or without its trailing "/") whose file names end with
// suffix, from every layer, sorted by bytes, each once. A subfolder that
// cannot be read is skipped with a log line.
std::vector<std::string> list_resource_files(std::string folder, const std::string& suffix, bool recursive);

// Paths under one real folder whose names end with suffix; no layering.
std::vector<std::string> list_folder_files(std::string folder, const std::string& suffix, bool recursive);

// The resource path of the most recently written matching file under folder across the data
// folders (not the pack); the first found wins a tie. Empty when none matches.
std::string find_newest_resource_file(std::string folder, const std::string& suffix);

}  // namespace brennic
