// Play times as the save selection screen shows them.
#pragma once

#include <cstdint>
#include <string>

namespace brennic {

// Sixtieths of a second as hours, ":", two-digit minutes, ":", two-digit seconds ("1:02:09");
// the hours take as many digits as they need.
std::string frames_to_time_text(int64_t frames);

}  // namespace brennic
