// Furniture metadata: records built byte by byte from the format description, the write-back
// through a temporary file, and the lookup through the resource manager.
#include "resource_manager/FurnitureInfo.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Builds furniture files in memory and checks what the reader, the writer and the resource manager
// make of them. Builder appends little-endian bytes and returns itself, so a fixture reads as a
// header of two 32-bit numbers (a value and the count of pieces) followed by its records. The
// parser tests hand such bytes straight to parse_furniture_info, and several compare encode() with
// a second Builder. Tests that touch files work in a directory of their own, and those that go
// through FurnitureMetaResource::Get reset the shared caches before and after.
struct Builder {
    Bytes b;
    Builder& u8(uint32_t v) { b.push_back(uint8_t(v)); return *this; }
    // The detour through uint64_t makes the shift work on the bit pattern, so negative values come
    // out in two's complement: -4 becomes FC FF FF FF.
    Builder& i32(int64_t v) { for (int i = 0; i < 4; ++i) u8(uint32_t(uint64_t(v) >> (8 * i))); return *this; }
    Builder& i64(int64_t v) { for (int i = 0; i < 8; ++i) u8(uint32_t(uint64_t(v) >> (8 * i))); return *this; }
    // A record is 8 bytes of name length, the name, 4 reserved bytes and 576 tiles (24 rows of
    // 24), so 588 bytes plus the name. With tile left at -1 no index matches and every tile gets
    // fill; otherwise that one tile gets kind.
    Builder& record(const std::string& name, int32_t reserved, uint8_t fill, int tile = -1, uint8_t kind = 0) {
        i64(int64_t(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        i32(reserved);
        for (int t = 0; t < 576; ++t) u8(t == tile ? kind : fill);
        return *this;
    }
};

class FurnitureInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::set_error_suppression(false, true); // no warning boxes in tests
        // Process id and test name together keep tests that run at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() /
               ("furntest_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed skips TearDown, and its process id can come round again.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file that cannot be opened reads as no bytes, so a comparison with expected contents fails
    // instead of throwing.
    static Bytes read_file(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
};

// Drops the message, and true does not mean undamaged: the parser also returns true when it kept
// only the pieces before the damage. Tests that care about damage call parse_furniture_info
// themselves.
bool parse(const Bytes& b, FurnitureMetaResource& meta) {
    std::string error;
    return parse_furniture_info(b.data(), b.size(), meta, error);
}

TEST_F(FurnitureInfoTest, EmptyResourceEncodesAsEightBytes) {
    FurnitureMetaResource meta;
    meta.header_value = 1;
    EXPECT_EQ(meta.encode(), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FurnitureInfoTest, FirstRecordOfANameWinsAndCountKeepsTheFileValue) {
    Builder f;
    f.i32(1).i32(2).record("sofa", 5, 1).record("sofa", 6, 2);
    FurnitureMetaResource meta;
    ASSERT_TRUE(parse(f.b, meta));
    // The count still holds the 2 from the header although one footprint was kept. This has to be
    // checked before encode(), which changes it.
    EXPECT_EQ(meta.count, 2);
    ASSERT_EQ(meta.footprints.size(), 1u);
    EXPECT_EQ(meta.footprints["sofa"].reserved, 5);
    EXPECT_EQ(meta.footprints["sofa"].tiles[100], 1);
    Builder expected;
    expected.i32(1).i32(1).record("sofa", 5, 1);
    EXPECT_EQ(meta.encode(), expected.b);
    // encode() stored the number of footprints it wrote back into the resource, so 2 has become 1.
    EXPECT_EQ(meta.count, 1);
}

TEST_F(FurnitureInfoTest, RecordsAreWrittenInByteOrderOfTheirNames) {
    Builder f;
    f.i32(7).i32(3).record("b", 0, 0).record("a", 0, 0).record("B", 0, 0);
    FurnitureMetaResource meta;
    ASSERT_TRUE(parse(f.b, meta));
    Builder expected;
    // Capitals sort first because bytes are compared, not letters: B is 0x42, a is 0x61, b is
    // 0x62.
    expected.i32(7).i32(3).record("B", 0, 0).record("a", 0, 0).record("b", 0, 0);
    EXPECT_EQ(meta.encode(), expected.b);
}

TEST_F(FurnitureInfoTest, TileOfRowThreeColumnFiveIsByteSeventySeven) {
    Builder f;
    // Tiles are stored row by row, so row 3, column 5 is 3 * 24 + 5 = 77. It alone gets 4; the
    // rest stay 0.
    f.i32(1).i32(1).record("lamp", 0, 0, 3 * 24 + 5, 4);
    // Byte 8 + L + 4 + 77 of the record, the record starting after the 8-byte header.
    ASSERT_EQ(f.b[8 + 8 + 4 + 4 + 77], 4);
    FurnitureMetaResource meta;
    ASSERT_TRUE(parse(f.b, meta));
    EXPECT_EQ(meta.footprints["lamp"].tiles[3 * 24 + 5], 4);
    EXPECT_EQ(meta.footprints["lamp"].tiles[3 * 24 + 4], 0);
}

TEST_F(FurnitureInfoTest, ADamagedFileKeepsThePiecesBeforeTheDamageAndNamesWhereItBegins) {
    Builder good;
    good.i32(1).i32(2).record("a", 0, 3).record("bb", 0, 3);
    // End of the first record: 8 header bytes plus 589 for the one-letter name, so 597.
    const size_t first = 8 + (8 + 1 + 4 + 576);
    // Tries each proper prefix, 0 to 1186 of the 1187 bytes. The header declares 2 pieces, so
    // every cut loses something and must leave a message.
    for (size_t n = 0; n < good.b.size(); ++n) {
        const Bytes cut(good.b.begin(), good.b.begin() + long(n));
        FurnitureMetaResource meta;
        std::string error;
        const bool read = parse_furniture_info(cut.data(), cut.size(), meta, error);
        // Only a cut inside the 8-byte header makes the parser return false; later damage still
        // counts as read.
        EXPECT_EQ(read, n >= 8) << n;
        EXPECT_FALSE(error.empty()) << n;
        if (n < 8) {
            EXPECT_NE(error.find("count of pieces"), std::string::npos) << error;
            // From 8 to 596 bytes the first record is incomplete. Even with a single tile missing
            // it is not kept in part.
            EXPECT_TRUE(meta.footprints.empty()) << n;
        } else if (n < first) {
            EXPECT_NE(error.find("piece 1 of the 2"), std::string::npos) << error;
            EXPECT_NE(error.find("the 0 pieces before it load"), std::string::npos) << error;
            EXPECT_TRUE(meta.footprints.empty()) << n;
        } else {
            // At exactly 597 bytes the cut falls between two records, and it is still reported
            // because the declared count is not reached.
            EXPECT_NE(error.find("piece 2 of the 2"), std::string::npos) << error;
            // Once its name is read it is named, else the piece it follows is.
            EXPECT_NE(error.find(n >= first + 10 ? "(\"bb\")" : "after \"a\""), std::string::npos) << n << ": " << error;
            // Stops here if the piece is missing, since at() below would throw.
            ASSERT_EQ(meta.footprints.size(), 1u) << n;
            EXPECT_EQ(meta.footprints.at("a").tiles[575], 3) << n;
        }
    }
    struct Case {
        const char* what;
        Bytes bytes;
        size_t loaded;
        const char* message;
    };
    Builder huge, long_name, negative, longer;
    huge.i32(1).i32(0x7FFFFFFF).record("a", 0, 0);
    // The second record is nothing but its length field, 2^40 = 1099511627776, with no name bytes
    // behind it.
    long_name.i32(1).i32(2).record("a", 0, 0).i64(int64_t{1} << 40);
    negative.i32(1).i32(-4).record("a", 0, 0);
    // One piece is declared and two are present; the leftover record for "b" is 8 + 1 + 4 + 576 =
    // 589 bytes, the number in the message.
    longer.i32(1).i32(1).record("a", 0, 0).record("b", 0, 0);
    const Case cases[] = {
        {"a count larger than the pieces", huge.b, 1, "piece 2 of the 2147483647 it declares, after \"a\", is cut short"},
        {"a name longer than the file", long_name.b, 1, "has a name of 1099511627776 bytes"},
        {"a negative count", negative.b, 0, "declares -4 pieces"},
        {"a count smaller than the pieces", longer.b, 1, "589 bytes follow the 1 pieces it declares, after \"a\""},
    };
    for (const Case& c : cases) {
        FurnitureMetaResource meta;
        std::string error;
        // Each of these has a whole header, so the parser returns true and the damage shows only
        // in the message and in the number of pieces loaded.
        EXPECT_TRUE(parse_furniture_info(c.bytes.data(), c.bytes.size(), meta, error)) << c.what;
        EXPECT_EQ(meta.footprints.size(), c.loaded) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    FurnitureMetaResource meta;
    std::string error;
    // The counterpart of the cuts above: the whole file leaves the message empty, so a non-empty
    // message is what tells damage from success.
    EXPECT_TRUE(parse_furniture_info(good.b.data(), good.b.size(), meta, error));
    EXPECT_EQ(error, "");
}

// The demo's file, written by the footprint tool from its text description.
TEST_F(FurnitureInfoTest, ReadsTheFileTheFootprintToolWrote) {
    const Bytes file = read_file(fs::path(QUILL_SOURCE_DIR) / "demo" / "data" / "furniture_info.data");
    FurnitureMetaResource meta;
    std::string error;
    ASSERT_TRUE(parse_furniture_info(file.data(), file.size(), meta, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(meta.header_value, 1);
    EXPECT_EQ(size_t(meta.count), meta.footprints.size());
    // The cat tree: a support under its trunk at the anchor's row, a perch beside the trunk, and
    // a trunk that ends in a cap with nothing over the perch.
    const FurnitureFootprint& tree = meta.footprints.at("object_cattree1");
    // The index is row * 24 + column, here row 11, column 12.
    EXPECT_EQ(tree.tiles[11 * 24 + 12], 3);
    EXPECT_EQ(tree.tiles[12 * 24 + 12], 1);
    EXPECT_EQ(tree.tiles[13 * 24 + 13], 2);
    EXPECT_EQ(tree.tiles[15 * 24 + 12], 1);
    EXPECT_EQ(tree.tiles[15 * 24 + 13], 0);
    EXPECT_EQ(tree.tiles[12 * 24 + 13], 0);
    EXPECT_EQ(meta.footprints.at("poop").tiles[12 * 24 + 12], 5);
    // Equality of all bytes also requires the file to hold its records in byte order of their
    // names, without duplicates and with the right count, because encode() writes them so.
    EXPECT_EQ(meta.encode(), file) << "the tool writes what the game would";
}

TEST_F(FurnitureInfoTest, TheGameGetsThePiecesBeforeTheDamage) {
    // Both caches outlive a single test; without this, Get could return what an earlier test
    // loaded under the same name.
    reset_file_cache();
    ResourceManager::clear();
    resource_layers().set_folders({dir_.string() + "/"});
    Builder f;
    f.i32(1).i32(3).record("bed", 0, 1).record("lamp", 0, 2);
    // The file shrinks from 1191 to 1091 bytes, which ends it inside the tiles of "lamp" (476 of
    // 576 left) and leaves "bed" whole. The third declared piece was never there.
    f.b.resize(f.b.size() - 100);
    {
        // The inner scope closes the stream, so the bytes are on disk before Get reads them.
        std::ofstream out(dir_ / "data" / "furniture_info.data", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.b.data()), std::streamsize(f.b.size()));
    }
    auto meta = FurnitureMetaResource::Get();
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->footprints.size(), 1u);
    EXPECT_EQ(meta->footprints.at("bed").tiles[0], 1);
    // Nothing read from this directory may stay cached, as TearDown deletes it.
    reset_file_cache();
    ResourceManager::clear();
}

TEST_F(FurnitureInfoTest, WriteReplacesTheFileThroughATemporaryFile) {
    const fs::path target = dir_ / "data" / "furniture_info.data";
    std::ofstream(target) << "old contents";
    FurnitureMetaResource meta;
    meta.header_value = 1;
    // Indexing creates the footprint; the expected record below relies on its reserved number and
    // other tiles starting at 0.
    meta.footprints["chair"].tiles[0] = 2;
    ASSERT_TRUE(meta.write_to_path(target.string()));
    Builder expected;
    expected.i32(1).i32(1).record("chair", 0, 0, 0, 2);
    EXPECT_EQ(read_file(target), expected.b);
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));

    // A target that cannot be replaced keeps what it held, and no temporary file is left.
    EXPECT_FALSE(meta.write_to_path((dir_ / "missing" / "x.data").string()));
    // A directory with something in it cannot be replaced by a file, so this write fails at the
    // last step, when there may already be a temporary file to remove.
    const fs::path blocked = dir_ / "blocked";
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(meta.write_to_path(blocked.string()));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_FALSE(fs::exists(blocked.string() + ".tmp"));
}

TEST_F(FurnitureInfoTest, GetReadsAndWriteSavesUnderTheDataRoot) {
    reset_file_cache();
    ResourceManager::clear();
    resource_layers().set_folders({dir_.string() + "/"});
    Builder f;
    f.i32(1).i32(1).record("bed", 9, 5);
    {
        std::ofstream out(dir_ / "data" / "furniture_info.data", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.b.data()), std::streamsize(f.b.size()));
    }
    auto meta = FurnitureMetaResource::Get();
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->footprints.at("bed").reserved, 9);
    meta->footprints["table"].tiles[1] = 1;
    meta->write(FurnitureMetaResource::kFileName);
    Builder expected;
    // The count is 2 although the file read said 1, and the added piece follows "bed" in byte
    // order.
    expected.i32(1).i32(2).record("bed", 9, 5).record("table", 0, 0, 1, 1);
    EXPECT_EQ(read_file(dir_ / "data" / "furniture_info.data"), expected.b);
    reset_file_cache();
    ResourceManager::clear();
}

} // namespace
} // namespace brennic
