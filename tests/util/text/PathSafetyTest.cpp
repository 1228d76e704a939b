// Which data names may be joined to a folder.
#include <gtest/gtest.h>

#include <string>

#include "util/files/PathSafety.h"

namespace brennic {
namespace {

struct SafeCase {
    std::string name;
    bool safe;
};

const SafeCase kSafeCases[] = {
    {"data/house.ruk", true},
    {"a", true},
    {"data/..hidden/x", true},
    {"data/x..y", true},
    {"./data/a", true},
    {"", false},
    {"/etc/passwd", false},
    {"\\windows\\x", false},
    {"C:/x", false},
    {"c:x", false},
    {"..", false},
    {"../x", false},
    {"data/../../x", false},
    {"data/..", false},
    {"data\\..\\x", false},
    {std::string("data/a\0b", 8), false},
    {std::string("a\0", 2), false},
    {"...", true},
    {"data/.../x", true},
    {".", true},
    {"data/", true},
    {"..\\x", false},
    {"x/..\\y", false},
    {"data//..", false},
    {"data\\..", false},
};

TEST(PathSafety, RefusesNamesThatLeaveTheirFolder) {
    for (const auto& c : kSafeCases)
        EXPECT_EQ(is_safe_relative_path(c.name), c.safe) << '"' << c.name << '"';
}

}  // namespace
}  // namespace brennic
