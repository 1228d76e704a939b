// Level files built byte by byte from the format description, and furniture metadata files.
#include "resource_manager/LevelFile.h"

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace brennic {
namespace {

// Little-endian writer for fixtures; independent of ByteStream.
struct LevelBuilder {
    std::vector<uint8_t> b;
    LevelBuilder& u8(uint32_t v) { b.push_back(uint8_t(v)); return *this; }
    // u8 keeps only the low 8 bits, so the low byte goes first and the shifted high byte second.
    LevelBuilder& u16(uint32_t v) { u8(v); return u8(v >> 8); }
    LevelBuilder& i32(int64_t v) { for (int i = 0; i < 4; ++i) u8(uint32_t(uint64_t(v) >> (8 * i))); return *this; }
    LevelBuilder& text(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
    // Nine 32-bit numbers, 36 bytes: a reserved value, the four sizes, the origin (-4, 2) and two
    // more reserved values. The fixed values all differ, so a reader that swapped two fields would
    // be noticed.
    LevelBuilder& header(int32_t width, int32_t height, int32_t layers, int32_t objects) {
        return i32(11).i32(width).i32(height).i32(layers).i32(objects).i32(-4).i32(2).i32(22).i32(33);
    }
    // Four name lengths must follow the header. Zero means no text follows, so these take 16
    // bytes.
    LevelBuilder& default_names() { return i32(0).i32(0).i32(0).i32(0); }
};

// The message is copied out whether or not the parse succeeded, so a caller's string never keeps
// an older one.
bool parse(const std::vector<uint8_t>& b, LevelResource& level, std::string* error = nullptr) {
    std::string e;
    const bool ok = parse_level(b.data(), b.size(), level, e);
    if (error) *error = e;
    return ok;
}

TEST(LevelFile, EmptyLevelOfFiftyTwoBytes) {
    LevelBuilder f;
    f.header(0, 0, 0, 0).default_names();
    // 36 bytes of header and 16 of name lengths; a change to either helper shows up here first.
    ASSERT_EQ(f.b.size(), 52u);
    LevelResource level;
    ASSERT_TRUE(parse(f.b, level));
    EXPECT_TRUE(level.layers.empty());
    EXPECT_TRUE(level.objects.empty());
    EXPECT_EQ(level.spawn_table_name, "spawns.ruk");
    EXPECT_EQ(level.tile_table_name, "tiles.ruk");
    EXPECT_EQ(level.reserved1, 11);
    EXPECT_EQ(level.origin_x, -4);
    EXPECT_EQ(level.origin_y, 2);
    EXPECT_EQ(level.reserved2, 22);
    EXPECT_EQ(level.reserved3, 33);
}

// The limits hold at their edge: the largest level the game takes loads, one cell, layer or
// record more is refused with a reason, whatever bytes follow.
TEST(LevelFile, LevelsBeyondTheDocumentedSizeAreRefused) {
    struct Case {
        int32_t width, height, layers, objects;
        const char* refusal;  // null: loads
    };
    const Case cases[] = {
        {32, 32, 1, 0, nullptr},
        {1, 1, 16, 128, nullptr},
        {64, 64, 1, 0, "a board of 64 x 64 cells is larger than the game takes (32 x 32)"},
        {33, 1, 1, 0, "a board of 33 x 1 cells is larger than the game takes (32 x 32)"},
        {1, 33, 1, 0, "a board of 1 x 33 cells is larger than the game takes (32 x 32)"},
        {1000, 1000, 1, 0, "a board of 1000 x 1000 cells is larger than the game takes (32 x 32)"},
        {1, 1, 17, 0, "17 layers are more than the game takes (16)"},
        {1, 1, 1, 129, "129 spawn records are more than the game takes (128)"},
    };
    for (const Case& k : cases) {
        LevelBuilder f;
        f.header(k.width, k.height, k.layers, k.objects).default_names();
        // The body is written in full, so a refusal cannot come from missing bytes. Cells hold 1
        // because 65535 would announce a list of choices.
        for (int64_t i = 0; i < int64_t{k.width} * k.height * k.layers; ++i) f.u16(1);
        // A plain spawn record is 8 bytes: x, y and value of two bytes each, the wave, and one
        // more byte.
        for (int32_t i = 0; i < k.objects; ++i) f.u16(0).u16(0).u16(1).u8(0).u8(0);
        LevelResource level;
        std::string error;
        const bool ok = parse(f.b, level, &error);
        if (!k.refusal) {
            EXPECT_TRUE(ok) << k.width << " x " << k.height << ": " << error;
            continue;
        }
        EXPECT_FALSE(ok) << k.refusal;
        EXPECT_NE(error.find(k.refusal), std::string::npos) << error;
        // A refused level must not be left half filled.
        EXPECT_TRUE(level.layers.empty());
    }
}

TEST(LevelFile, CellsRunColumnFastestRowByRowLayerByLayer) {
    LevelBuilder f;
    f.header(3, 2, 2, 0).default_names();
    // Numbering the cells in file order makes each position predictable: layer * 6 + row * 3 +
    // column + 1.
    for (uint32_t v = 1; v <= 12; ++v) f.u16(v);
    LevelResource level;
    ASSERT_TRUE(parse(f.b, level));
    ASSERT_EQ(level.layers.size(), 2u);
    std::vector<uint16_t> seen;
    for (const auto& layer : level.layers) {
        ASSERT_EQ(layer.size(), 2u);
        for (const auto& row : layer) {
            ASSERT_EQ(row.size(), 3u);
            for (const auto& cell : row) seen.push_back(cell.value);
        }
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(level.layers[0][1][0].value, 4);
    // Layer 1, row 0, column 2 gives 6 + 0 + 2 + 1 = 9.
    EXPECT_EQ(level.layers[1][0][2].value, 9);
}

TEST(LevelFile, ChoiceCellsAndObjectsTakeTheirListedBytes) {
    LevelBuilder f;
    f.header(2, 1, 1, 3);
    // Only the first of the four names is given; its length of 8 matches "boss.ruk" exactly, as
    // there is no terminator.
    f.i32(8).text("boss.ruk").i32(0).i32(0).i32(0);
    // 65535 marks a choice cell. Then come the number of choices, the roll index and one value and
    // weight pair per choice: 7 with weight 1 and 9 with weight 3.
    f.u16(65535).u8(2).u8(3).u16(7).u16(1).u16(9).u16(3); // choice cell: total 4
    f.u16(65535).u8(0).u8(0);                              // choice cell with no choices
    f.u16(uint16_t(-2)).u16(5).u16(40).u8(2).u8(0xEE);    // plain object: 8 bytes
    // In a spawn record 65535 stands in the value field. The number of choices and the roll index
    // follow the usual 8 bytes, then 4 bytes for each choice, here 12 with weight 5.
    f.u16(1).u16(2).u16(65535).u8(1).u8(0).u8(1).u8(9).u16(12).u16(5); // 10 + 4 bytes
    f.u16(3).u16(4).u16(0).u8(7).u8(0);
    f.text("trailing bytes are ignored");
    LevelResource level;
    ASSERT_TRUE(parse(f.b, level));
    EXPECT_EQ(level.spawn_table_name, "boss.ruk");
    EXPECT_EQ(level.tile_table_name, "tiles.ruk");
    const LevelCell& c = level.layers[0][0][0];
    EXPECT_EQ(c.value, 65535);
    EXPECT_EQ(c.choice_count, 2);
    EXPECT_EQ(c.roll_index, 3);
    EXPECT_FLOAT_EQ(c.total_weight, 4.0f);
    ASSERT_EQ(c.choices.size(), 2u);
    EXPECT_EQ(c.choices[1].value, 9);
    EXPECT_EQ(c.choices[1].weight, 3);
    // With no choices the cell ends after its 4 bytes; reading more would shift the records that
    // follow.
    EXPECT_TRUE(level.layers[0][0][1].choices.empty());
    EXPECT_EQ(level.layers[0][0][1].total_weight, 0.0f);
    ASSERT_EQ(level.objects.size(), 3u);
    // Coordinates are signed: the bytes FE FF, 65534 if read unsigned, must come back as -2.
    EXPECT_EQ(level.objects[0].x, -2);
    EXPECT_EQ(level.objects[0].value, 40);
    EXPECT_EQ(level.objects[0].wave, 2);
    EXPECT_EQ(level.objects[1].choice_count, 1);
    EXPECT_EQ(level.objects[1].roll_index, 9);
    EXPECT_EQ(level.objects[1].choices[0].value, 12);
    EXPECT_FLOAT_EQ(level.objects[1].total_weight, 5.0f);
    EXPECT_EQ(level.objects[2].x, 3);
    EXPECT_EQ(level.objects[2].wave, 7);
}

TEST(LevelFile, ZeroNameLengthGivesTheDefaultAndReadsNothing) {
    LevelBuilder f;
    // The second name shows that the zero before it consumed nothing: one byte too many or too few
    // and its length would no longer read as 5.
    f.header(0, 0, 0, 0).i32(0).i32(5).text("t.ruk").i32(0).i32(0);
    LevelResource level;
    ASSERT_TRUE(parse(f.b, level));
    EXPECT_EQ(level.spawn_table_name, "spawns.ruk");
    EXPECT_EQ(level.tile_table_name, "t.ruk");
}

TEST(LevelFile, EveryTruncationIsRefused) {
    LevelBuilder f;
    // The 79 bytes contain each part of variable length: a name, a choice cell, a plain cell and a
    // record with a choice. The cuts below therefore fall inside all of them.
    f.header(2, 1, 1, 1).i32(3).text("s.r").i32(0).i32(0).i32(0);
    f.u16(65535).u8(1).u8(0).u16(4).u16(1).u16(6);
    f.u16(0).u16(0).u16(65535).u8(1).u8(0).u8(1).u8(0).u16(3).u16(1);
    LevelResource whole;
    // The uncut file has to load, or the refusals below would prove nothing about truncation.
    ASSERT_TRUE(parse(f.b, whole));
    for (size_t n = 0; n < f.b.size(); ++n) {
        std::vector<uint8_t> cut(f.b.begin(), f.b.begin() + long(n));
        LevelResource level;
        std::string error;
        EXPECT_FALSE(parse(cut, level, &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
        // Unlike furniture files, a cut level keeps nothing of what came before the damage.
        EXPECT_TRUE(level.layers.empty()) << n;
        EXPECT_TRUE(level.objects.empty()) << n;
    }
}

TEST(LevelFile, HostileHeadersAreRefusedBeforeAnyAllocation) {
    struct Case {
        const char* what;
        int32_t width, height, layers, objects;
    };
    // Three sizes of 0x7FFFFFFF multiply to about 2^93, beyond 64 bits. The empty grids are the
    // opposite trap: with a width or height of 0 they need no cell bytes at all, so comparing
    // against the file's length would let billions of rows or layers through.
    const Case cases[] = {
        {"negative width", -1, 1, 1, 0},
        {"negative layers", 1, 1, -5, 0},
        {"negative objects", 0, 0, 0, -1},
        {"huge grid", 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0},
        {"huge grid of one row", 0x7FFFFFFF, 1, 1, 0},
        {"many empty rows", 0, 0x7FFFFFFF, 0x7FFFFFFF, 0},
        {"many empty layers", 5, 0, 0x7FFFFFFF, 0},
        {"huge object count", 0, 0, 0, 0x7FFFFFFF},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        LevelBuilder f;
        f.header(c.width, c.height, c.layers, c.objects).default_names();
        // Only 8 bytes follow the names, far fewer than the large grids with cells would need.
        f.u16(1).u16(2).u16(3).u16(4);
        LevelResource level;
        std::string error;
        EXPECT_FALSE(parse(f.b, level, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Building even one of the huge tables would take far longer, so the time limit catches a
    // check that comes too late.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(LevelFile, BadTableNamesAreRefused) {
    struct Case {
        const char* what;
        int32_t length;
        std::string name;
    };
    const Case cases[] = {
        {"negative length", -3, ""},
        {"length past the end", 1000, "abc"},
        {"climbs out of data", 9, "../x.ruk"},
        {"absolute", 10, "/etc/x.ruk"},
        {"drive letter", 8, "C:\\x.ruk"},
    };
    for (const auto& c : cases) {
        LevelBuilder f;
        // The sizes are all 0 and the other names default, so the first name is the only thing
        // that can be refused.
        f.header(0, 0, 0, 0).i32(c.length).text(c.name).i32(0).i32(0).i32(0);
        LevelResource level;
        std::string error;
        EXPECT_FALSE(parse(f.b, level, &error)) << c.what;
        // The default must survive; a rejected name may not reach the level even for a moment a
        // caller could see.
        EXPECT_EQ(level.spawn_table_name, "spawns.ruk") << c.what;
    }
}

TEST(LevelFile, DecodeReportsARefusedFile) {
    auto file = std::make_shared<File>();
    // Ten bytes end inside the 36-byte header, so decode has to fail.
    const uint8_t bytes[10] = {};
    file->name = "levels/broken.lvl";
    file->data = bytes;
    file->size = 10;
    LevelResource level;
    // Set before decoding to show that a failed decode leaves the name alone.
    level.name = "levels/broken.lvl";
    EXPECT_FALSE(level.decode(file));
    EXPECT_EQ(level.name, "levels/broken.lvl");
    EXPECT_TRUE(level.layers.empty());
}

} // namespace
} // namespace brennic
