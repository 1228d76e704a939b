// The scalar readings must agree with the C library's strtol (base 0, then clamped to 32 bits)
// and strtod in the "C" locale, which define them; tokens are read without a final zero byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/ruk/RukNumber.h"

using namespace brennic;

namespace {

// The tokens include cut-off prefixes and exponents, doubled signs, leading white space, both
// sides of the 32-bit limits, and values beyond what a double can hold.
const char* const kTokens[] = {
    "", "0", "-0", "+0", "7", "-7", "010", "08", "0x", "0x1A", "0XfF", "0xg", "-0x10", "0x1p3",
    "0x.8p1", "0x1.8", "0x1p", "1e3", "1e", "1e+", "1.5e-3", ".5", "5.", ".", "-.5", "+-5", "--5",
    "1.2.3", "12abc", "inf", "-INF", "infinity", "Infinit", "nan", "NaN", "nanx", "in", "2147483647",
    "2147483648", "-2147483648", "-2147483649", "99999999999999999999", "1e400", "-1e400", "1e-400",
    "4.9e-324", "2.2250738585072014e-308", "0x7fffffff", "0x80000000", "0xffffffffffffffffff",
    "\v12", "\f-3", "5%", "%", "-", "+", "abc", "0.1", "123456789012345678901234567890.5",
    "0000000000000000000000000001", "1_000", "\xC3\xA9", "0e", "0x0", "0b101", "1,5",
};

TEST(RukNumber, WholeReadingMatchesStrtol) {
    for (const char* token : kTokens) {
        char* end = nullptr;
        errno = 0;
        // Base 0 lets the prefix choose the base: 010 reads as 8 and 0x1A as 26, while 08 stops
        // after the zero and is incomplete.
        long expected = std::strtol(token, &end, 0);
        // A long may be wider than 32 bits, so the expected value is clamped: 2147483648 becomes
        // 2147483647.
        expected = std::min<long>(std::max<long>(expected, INT_MIN), INT_MAX);
        // Complete means that the reading stopped at the end of the token. The empty token
        // therefore counts as complete, with the value 0.
        const bool expected_complete = *end == '\0';
        // The token is copied so nothing after it can be read.
        const std::string copy(token);
        bool complete = false;
        const int32_t value = ruk_read_whole_number(std::string_view(copy.data(), copy.size()), complete);
        EXPECT_EQ(value, expected) << '"' << token << '"';
        EXPECT_EQ(complete, expected_complete) << '"' << token << '"';
    }
}

TEST(RukNumber, FloatingReadingMatchesStrtod) {
    for (const char* token : kTokens) {
        char* end = nullptr;
        const double expected = std::strtod(token, &end);
        const bool expected_complete = *end == '\0';
        const std::string copy(token);
        bool complete = false;
        const double value = ruk_read_floating_number(copy, complete);
        // NaN does not equal itself, so it needs its own check.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(value)) << '"' << token << '"';
        else
            EXPECT_EQ(value, expected) << '"' << token << '"';
        EXPECT_EQ(complete, expected_complete) << '"' << token << '"';
    }
}

TEST(RukNumber, ReadsOnlyInsideTheView) {
    const char text[] = "12345";
    bool complete = false;
    // More digits follow the view in memory. A reading that ran past its end would not give 12,
    // and complete refers to the end of the view, not of the array.
    EXPECT_EQ(ruk_read_whole_number(std::string_view(text, 2), complete), 12);
    EXPECT_TRUE(complete);
    EXPECT_EQ(ruk_read_floating_number(std::string_view(text, 3), complete), 123.0);
    EXPECT_TRUE(complete);
}

}  // namespace
