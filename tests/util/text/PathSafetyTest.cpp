// Which data names may be joined to a folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "util/files/PathSafety.h"

namespace brennic {
namespace {

// Drives two path functions from tables: one judges whether a relative name is acceptable, the
// other joins a name to a folder and gives the resolved path. Each test loops over its table and
// prints the failing input, so a new case needs only a new row.
struct SafeCase {
    std::string name;
    bool safe;
};

// The rows built with an explicit length keep their zero byte, which a plain literal would cut
// off. Two dots count only as a whole segment: data/x..y passes, data/.. does not.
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

struct ResolveCase {
    std::string folder;
    std::string name;
    // nullopt means refused; an empty string is a valid result, as for data/ joined with two dots.
    std::optional<std::string> resolved;
};

// Climbing may use up the folder but not pass it: from data/characters/ two steps reach top.ruk, a
// third is refused.
const ResolveCase kResolveCases[] = {
    {"data/characters/", "x.ruk", "data/characters/x.ruk"},
    {"data/characters/", "../shared/defs.ruk", "data/shared/defs.ruk"},
    {"data/characters/", "./a/../../b", "data/b"},
    {"data/characters/", "sub\\..\\x.ruk", "data/characters/x.ruk"},
    {"data/characters/", "../../top.ruk", "top.ruk"},
    {"data/", "a//../b", "data/b"},
    {"data/", "..", ""},
    {"data/", "as//written/./", "data/as//written/"},
    {"", "x.ruk", "x.ruk"},
    {"data/characters/", "../../../x.ruk", std::nullopt},
    {"data/", "a/../../../x", std::nullopt},
    {"", "../x", std::nullopt},
    {"", "..\\x", std::nullopt},
    {"data/", "/etc/passwd", std::nullopt},
    {"data/", "\\x", std::nullopt},
    {"data/", "C:/boot.ini", std::nullopt},
};

TEST(PathSafety, ResolvesDotSegmentsAndRefusesNamesThatClimbOut) {
    for (const auto& c : kResolveCases)
        EXPECT_EQ(resolve_relative_name(c.folder, c.name), c.resolved) << '"' << c.folder << "\" + \"" << c.name << '"';
}

}  // namespace
}  // namespace brennic
