#include "util/text/TimeText.h"

#include <algorithm>

#include "util/text/Strings.h"

namespace brennic {

// A negative count (a save's timer written by hand) shows as no time rather than as minus signs
// between the colons.
std::string frames_to_time_text(int64_t frames) { return format_play_time(std::max<int64_t>(frames, 0)); }

}  // namespace brennic
