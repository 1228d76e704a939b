// Text view of a file record.
#include "resource_manager/ResourceFile.h"

#include <cstring>

namespace brennic {

std::string File::to_text() const {
    std::string text;
    if (size <= 0 || data == nullptr) return text;
    text.reserve(static_cast<size_t>(size));
    // Run by run between carriage returns: most files have none, or one a line.
    const char* p = reinterpret_cast<const char*>(data);
    const char* const end = p + size;
    while (p < end) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        if (cr == nullptr) {
            text.append(p, static_cast<size_t>(end - p));
            break;
        }
        text.append(p, static_cast<size_t>(cr - p));
        p = cr + 1;
    }
    return text;
}

}  // namespace brennic
