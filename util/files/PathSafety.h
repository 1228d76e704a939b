// Checks a data name before it is joined to a folder: names come from data files, mods and
// the command line, and must not reach outside the folder they are looked up in.
#pragma once

#include <string_view>

namespace brennic {

// True for a relative name that stays inside its folder: not empty, not absolute ("/" or "\"
// first), no drive letter ("C:"), no ".." component (either separator), no zero byte.
bool is_safe_relative_path(std::string_view name);

}  // namespace brennic
