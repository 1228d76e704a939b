// The two readings of a ruk scalar: the whole-number reading (C strtol with base 0, clamped to
// 32 bits) and the floating reading (C strtod with "." as the separator whatever the locale).
// Both read from a view, so tokens need no terminating zero.
#pragma once

#include <cstdint>
#include <string_view>

namespace brennic {

// complete is set when the reading stopped at the end of text; an empty text counts as complete.
int32_t ruk_read_whole_number(std::string_view text, bool& complete);
double ruk_read_floating_number(std::string_view text, bool& complete);

}  // namespace brennic
