// How the developer console's commands read their words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brennic::director {

// A word read as a whole number, its base from its prefix ("0x" hexadecimal, a leading 0 octal,
// else decimal); nothing unless the whole word is one.
std::optional<int64_t> whole_number(const std::string& word);

}  // namespace brennic::director
