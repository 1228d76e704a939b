// A file record's text: every carriage return goes, wherever it stands, and every other byte
// stays (zero bytes too).
#include <gtest/gtest.h>

#include <string>

#include "resource_manager/ResourceFile.h"

namespace brennic {
namespace {

TEST(ResourceFileText, DropsEveryCarriageReturnAndKeepsTheRest) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"empty", "", ""},
        {"no returns", "a { b 1 }\n", "a { b 1 }\n"},
        {"line ends", "a\r\nb\r\n", "a\nb\n"},
        {"at the start and the end", "\rab\r", "ab"},
        {"in a row", "a\r\r\rb", "ab"},
        {"only returns", "\r\r", ""},
        {"a lone return mid-line", "x\ry", "xy"},
        {"zero bytes kept", std::string("a\0\rb\0", 5), std::string("a\0b\0", 4)},
    };
    for (const auto& c : cases) {
        File f;
        f.data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        f.size = static_cast<int32_t>(c.bytes.size());
        EXPECT_EQ(f.to_text(), c.text) << c.name;
    }
}

TEST(ResourceFileText, AFileWithoutBytesIsEmptyText) {
    File unread;  // over the reader's cap: no data, size 0
    EXPECT_EQ(unread.to_text(), "");
}

}  // namespace
}  // namespace brennic
