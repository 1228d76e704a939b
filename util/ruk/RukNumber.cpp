// Whole-number and floating readings of ruk tokens, matching the C library's strtol (base 0)
// and strtod in the "C" locale, but independent of the process locale and of a final zero byte.
#include "util/ruk/RukNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace brennic {
namespace {

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(const char* p, const char* end, std::string_view word) {
    if (static_cast<size_t>(end - p) < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (lower(p[i]) != word[i]) return false;
    return true;
}

}  // namespace

int32_t ruk_read_whole_number(std::string_view text, bool& complete) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && is_c_space(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';

    int base = 10;
    if (p < end && *p == '0') {
        // "0x" counts as a prefix only when a hex digit follows; otherwise the 0 alone is read.
        if (end - p > 2 && (p[1] == 'x' || p[1] == 'X') && hex_value(p[2]) >= 0) {
            base = 16;
            p += 2;
        } else {
            base = 8;
        }
    }

    // Saturates just past the 32-bit range; the clamp below gives the limits.
    constexpr uint64_t kCap = uint64_t{1} << 32;
    uint64_t magnitude = 0;
    const char* digits_start = p;
    for (; p < end; ++p) {
        int d = hex_value(*p);
        if (d < 0 || d >= base) break;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (magnitude > kCap) magnitude = kCap;
    }
    if (p == digits_start) {
        // Nothing converted: the C library points back at the start of the text.
        complete = text.empty();
        return 0;
    }
    complete = p == end;
    if (negative)
        return magnitude >= uint64_t{1} << 31 ? std::numeric_limits<int32_t>::min()
                                              : -static_cast<int32_t>(magnitude);
    return magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(magnitude);
}

double ruk_read_floating_number(std::string_view text, bool& complete) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && is_c_space(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const auto finish = [&](double value, const char* stop) {
        complete = stop == end;
        return negative ? -value : value;
    };

    if (p < end && (is_digit(*p) || *p == '.')) {
        if (*p == '0' && end - p > 2 && (p[1] == 'x' || p[1] == 'X')) {
            const char* h = p + 2;
            bool hex_body = hex_value(*h) >= 0 || (*h == '.' && end - h > 1 && hex_value(h[1]) >= 0);
            if (!hex_body) return finish(0.0, p + 1);
            double value = 0;
            auto r = std::from_chars(h, end, value, std::chars_format::hex);
            if (r.ec == std::errc::result_out_of_range) {
                std::string copy(p, r.ptr);
                value = std::strtod(copy.c_str(), nullptr);
            }
            return finish(value, r.ptr);
        }
        if (*p == '.' && !(end - p > 1 && is_digit(p[1]))) {
            complete = text.empty();
            return 0.0;
        }
        double value = 0;
        auto r = std::from_chars(p, end, value, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) {
            // Overflow or underflow: the C library's answer (infinity, zero or a subnormal).
            std::string copy(p, r.ptr);
            value = std::strtod(copy.c_str(), nullptr);
        } else if (r.ec != std::errc()) {
            complete = text.empty();
            return 0.0;
        }
        return finish(value, r.ptr);
    }
    if (starts_with_nocase(p, end, "infinity"))
        return finish(std::numeric_limits<double>::infinity(), p + 8);
    if (starts_with_nocase(p, end, "inf"))
        return finish(std::numeric_limits<double>::infinity(), p + 3);
    if (starts_with_nocase(p, end, "nan"))
        return finish(std::numeric_limits<double>::quiet_NaN(), p + 3);
    complete = text.empty();
    return 0.0;
}

}  // namespace brennic
