// Checks a data name before it is joined to a folder: names come from data files, mods and
// the command line, and must not reach outside the folder they are looked up in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brennic {

// True for a relative name that stays inside its folder: not empty, not absolute ("/" or "\"
// first), no drive letter ("C:"), no ".." component (either separator), no zero byte.
bool is_safe_relative_path(std::string_view name);

// The name that `name`, written relative to `folder` (a safe name ending in a separator, or
// empty), stands for: "." segments are dropped and each ".." takes back the segment before it,
// by the text alone. Everything else stays as written, so a name without "." or ".." segments
// comes back as folder + name. Nothing when name is absolute or has a drive letter, or when a
// ".." climbs above the folders' common root.
std::optional<std::string> resolve_relative_name(std::string_view folder, std::string_view name);

}  // namespace brennic
