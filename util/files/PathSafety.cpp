// Relative-name checks shared by every reader that joins names to folders.
#include "util/files/PathSafety.h"

#include <vector>

namespace brennic {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_absolute(std::string_view name) {
    if (!name.empty() && is_separator(name.front())) return true;
    // A drive letter is refused on every platform: the same data runs on Windows installs.
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

bool is_safe_relative_path(std::string_view name) {
    if (name.empty() || is_absolute(name))
        return false;
    // One pass over the bytes: every pack entry and resource request is checked, and finding
    // each separator by a search of its own cost some 800 instructions a name.
    const size_t n = name.size();
    size_t segment = 0;
    for (size_t i = 0; i <= n; ++i) {
        const char c = i < n ? name[i] : '/';
        if (c == '\0') return false;
        if (c == '/' || c == '\\') {
            if (i - segment == 2 && name[segment] == '.' && name[segment + 1] == '.') return false;
            segment = i + 1;
        }
    }
    return true;
}

std::optional<std::string> resolve_relative_name(std::string_view folder, std::string_view name) {
    if (is_absolute(name)) return std::nullopt;
    std::string joined;
    joined.reserve(folder.size() + name.size());
    joined.append(folder).append(name);
    std::string out;
    out.reserve(joined.size());
    // Where each kept segment starts in out, so that ".." can take it back. Empty segments
    // ("a//b") keep their separator but are no segment of their own, as a file system reads them.
    std::vector<size_t> kept;
    const size_t n = joined.size();
    size_t segment = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && !is_separator(joined[i])) continue;
        const std::string_view part = std::string_view(joined).substr(segment, i - segment);
        if (part == "..") {
            if (kept.empty()) return std::nullopt;
            out.resize(kept.back());
            kept.pop_back();
        } else if (part != ".") {
            if (!part.empty()) kept.push_back(out.size());
            out.append(part);
            if (i < n) out.push_back(joined[i]);
        }
        segment = i + 1;
    }
    return out;
}

}  // namespace brennic
