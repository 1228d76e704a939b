// Files that come from outside (the data folder, mods, the user folder) are opened only when
// they are regular files: opening a FIFO for reading blocks until a writer appears, and a
// device or a folder gives nonsense.
#pragma once
#include <string>

namespace brennic {

// True when the path names a regular file (after following links).
bool is_regular_file(const std::string& path);

}  // namespace brennic
