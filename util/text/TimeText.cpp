#include "util/text/TimeText.h"

#include <algorithm>
#include <cstdio>

namespace brennic {

std::string frames_to_time_text(int64_t frames) {
    const int64_t seconds = std::max<int64_t>(frames, 0) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

}  // namespace brennic
