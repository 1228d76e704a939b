// Text view of a file record.
#include "resource_manager/ResourceFile.h"

namespace brennic {

std::string File::to_text() const {
    std::string text;
    text.reserve(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i)
        if (data[i] != '\r')
            text.push_back(static_cast<char>(data[i]));
    return text;
}

}  // namespace brennic
