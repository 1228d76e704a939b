// Relative-name check shared by every reader that joins names to folders.
#include "util/files/PathSafety.h"

namespace brennic {

bool is_safe_relative_path(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    // A drive letter is refused on every platform: the same data runs on Windows installs.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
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

}  // namespace brennic
