// The house's "house_state" record: the bytes of a hand-written record, the record our writer
// makes, and records that end early, come from a newer build or carry bytes after the last cat,
// which refuse the slot and leave it as it was.
#include <gtest/gtest.h>

#include "game/rules/house/HouseState.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/files/ByteStream.h"

using namespace brennic::house;
using namespace brennic::saves;

using namespace brennic;
using test::Bytes;
using test::TempUserFolder;

namespace {


// Two cats: one in "Floor1_Large" at (1.5, 2) with draw order 7, one outdoors at (-3, 4.25).
std::vector<uint8_t> two_cats() {
    // The record starts with two 32-bit numbers, the version and the count of cats. A cat is its
    // 64-bit id, its area's name, then x, y and the draw order as doubles; an empty name means
    // outdoors.
    return Bytes{}
        .i32(0)
        .i32(2)
        .i64(41).str("Floor1_Large").f64(1.5).f64(2.0).f64(7.0)
        .i64(42).str("").f64(-3.0).f64(4.25).f64(0.0)
        .b;
}

// Brings both ways of failing into one string: a refusal comes back as the reader's message, a
// read past the end as "stream: " and the error. Empty means the record was read.
std::string read(const std::vector<uint8_t>& bytes, HouseState& state) {
    ByteStream s(bytes.data(), int32_t(bytes.size()));
    // Makes a read past the end throw, which the short records below depend on.
    s.set_checked(true);
    try {
        return read_house_state(s, state);
    } catch (const ByteStreamError& e) {
        return std::string("stream: ") + e.what();
    }
}

}  // namespace

TEST(HouseStateRecord, ReadsAHandWrittenRecordAndWritesTheSameBytes) {
    HouseState state;
    ASSERT_EQ(read(two_cats(), state), "");
    ASSERT_EQ(state.cats.size(), 2u);
    EXPECT_EQ(state.cats[0], (HouseCatPlacement{41, "Floor1_Large", 1.5, 2.0, 7}));
    EXPECT_EQ(state.cats[1], (HouseCatPlacement{42, "", -3.0, 4.25, 0}));
    ByteStream out;
    write_house_state(out, state);
    // Comparing bytes and not fields also holds the writer to the order and width of the values,
    // such as the draw order going out as a double although it is kept as a whole number.
    EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.size()), two_cats());
}

TEST(HouseStateRecord, AnEmptyHouseIsEightBytes) {
    ByteStream out;
    write_house_state(out, HouseState{});
    EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.size()), Bytes{}.i32(0).i32(0).b);
}

// -7.9 becomes -7; rounding down or to the nearest would give -8.
TEST(HouseStateRecord, DrawOrdersAreTruncatedTowardZero) {
    std::vector<uint8_t> bytes = Bytes{}.i32(0).i32(1).i64(5).str("").f64(0).f64(0).f64(-7.9).b;
    HouseState state;
    ASSERT_EQ(read(bytes, state), "");
    EXPECT_EQ(state.cats[0].draw_order, -7);
}

// Cuts the record at each length from 0 up to one byte short. The cat with id 9 is there
// beforehand, so a reader that fills the state before it has read the whole record fails here.
TEST(HouseStateRecord, EveryTruncationIsRefusedAndLeavesTheStateAlone) {
    const std::vector<uint8_t> whole = two_cats();
    for (size_t n = 0; n < whole.size(); ++n) {
        HouseState state;
        state.cats.push_back({9, "keep", 0, 0, 0});
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));
        EXPECT_NE(read(cut, state), "") << n << " bytes";
        ASSERT_EQ(state.cats.size(), 1u) << n;
        EXPECT_EQ(state.cats[0].cat_id, 9) << n;
    }
}

TEST(HouseStateRecord, RefusesWhatThisBuildCannotRead) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Each message names its own reason, so a record refused for the wrong one fails too. A
    // million cats in an eight-byte record are refused by the count, while the name's length of 1
    // << 30 gets as far as the stream. A draw order of 1e300 is a valid double but fits no
    // integer.
    const Case cases[] = {
        {"newer version", Bytes{}.i32(1).i32(0).b, "version 1"},
        {"negative version", Bytes{}.i32(-1).i32(0).b, "version -1"},
        {"negative count", Bytes{}.i32(0).i32(-2).b, "promises -2 cats"},
        {"count beyond the bytes", Bytes{}.i32(0).i32(1000000).b, "promises 1000000 cats"},
        {"bytes after the last cat", Bytes{}.i32(0).i32(0).i32(0).b, "4 bytes follow"},
        {"name longer than the record", Bytes{}.i32(0).i32(1).i64(1).i64(1 << 30).f64(0).f64(0).f64(0).b, "stream"},
        {"draw order not a number", Bytes{}.i32(0).i32(1).i64(3).str("").f64(0).f64(0).f64(1e300).b, "draw order"},
    };
    for (const Case& c : cases) {
        HouseState state;
        const std::string why = read(c.bytes, state);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(state.cats.empty()) << c.what;
    }
}

TEST(HouseStateRecord, ASlotWithANewerRecordIsRefusedAndNotWritten) {
    TempUserFolder dir;
    // Put together by hand because the writer makes version 0 records: version 3, a count of 0,
    // then six bytes that this build does not know.
    const std::vector<uint8_t> newer = Bytes{}.i32(3).i32(0).raw("future", 6).b;
    {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        HouseState none;
        // A slot without the record is Missing, which is different from Refused. The message
        // pointer may be null when the caller does not want the text.
        EXPECT_EQ(load_house_state(save, none, nullptr), HouseStateLoad::Missing);
        save.database.BeginSave();
        ByteStream blob(newer.data(), int32_t(newer.size()));
        save.SaveFile("house_state", blob);
        save.Commit();
    }
    // A second save object opens the slot again after the block above has ended the first, so the
    // record is read back from the file.
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    HouseState state;
    std::string message;
    EXPECT_EQ(load_house_state(save, state, &message), HouseStateLoad::Refused);
    EXPECT_NE(message.find("campaign01.sav"), std::string::npos) << message;
    EXPECT_NE(message.find("\"house_state\""), std::string::npos) << message;
    EXPECT_NE(message.find("version 3"), std::string::npos) << message;
    // Closed before the query, which opens the slot's file on its own.
    save.Close();
    const std::string hex = test::query(dir.slot("campaign01.sav"), "SELECT hex(data) FROM files WHERE key = 'house_state'");
    // The same fourteen bytes as were stored: refusing the record must not rewrite it, or the
    // newer build would lose its data.
    EXPECT_EQ(hex, "0300000000000000667574757265");
}

TEST(HouseStateRecord, SavedWithTheNightFlagAndReadBack) {
    TempUserFolder dir;
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    HouseState state;
    state.cats = {{7, "Kitchen", 0.5, 1.0, 3}};
    ASSERT_TRUE(save_house_state(save, state, true));
    // The fallback is 0, so a 1 shows that the flag was stored along with the record.
    EXPECT_EQ(save.GetIntProperty("house_night", 0), 1);
    HouseState back;
    ASSERT_EQ(load_house_state(save, back, nullptr), HouseStateLoad::Read);
    EXPECT_EQ(back, state);
}
