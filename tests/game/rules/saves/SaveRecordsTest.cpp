// Item, item list and furniture records: the bytes our writer makes, older records written by
// hand, and records a newer build or a damaged file left.
#include <gtest/gtest.h>

#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/saves/SaveRecords.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"

using namespace brennic::house;
using namespace brennic::items;
using namespace brennic::saves;

using namespace brennic;
using test::Bytes;
using test::TempUserFolder;

namespace {

// Copies the stream's whole content, so a comparison with a hand-built vector also fails on a
// missing or extra byte at the end.
std::vector<uint8_t> bytes_of(const ByteStream& s) { return std::vector<uint8_t>(s.data(), s.data() + s.size()); }


// Sets each field the current record stores, with numbers that all differ (3, 4, 32, 17, 2, 1), so
// two fields written in the wrong order show up in the byte comparison.
Equipment sword() {
    Equipment e;
    e.id = 12;
    e.name = "Sword";
    e.str_aux = "sharp";
    e.durability = 3;
    e.aux = 4;
    e.flags = 0x20;
    e.sort_order = 17;
    e.hint_destination = 2;
    e.storage_state = 1;
    return e;
}

}  // namespace

TEST(EquipmentRecord, WritesTheLayoutByteForByte) {
    Equipment empty;
    ByteStream a;
    SerializeEquipment(empty, a);
    // An empty slot takes five bytes: the 32-bit version 5 and a zero presence byte, with nothing
    // after it.
    EXPECT_EQ(bytes_of(a), Bytes().i32(5).u8(0).b);
    // A set id with no name is an empty slot too.
    Equipment nameless;
    nameless.id = 4;
    ByteStream b;
    SerializeEquipment(nameless, b);
    EXPECT_EQ(bytes_of(b), Bytes().i32(5).u8(0).b);
    Equipment item = sword();
    ByteStream c;
    SerializeEquipment(item, c);
    // The presence byte 1 is followed by two strings, four 32-bit numbers and two single bytes.
    // The id 12 is not among them, so a reader has to supply one.
    EXPECT_EQ(bytes_of(c), Bytes().i32(5).u8(1).str("Sword").str("sharp").i32(3).i32(4).i32(0x20).i32(17).u8(2).u8(1).b);
}

TEST(EquipmentRecord, ReadsOlderVersionsIntoTheItemsDefaults) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Equipment expected;
    };
    // Builds the expected item from a default Equipment and changes just what the record carries,
    // so fields that a version lacks are compared with the type's own defaults.
    auto with = [](auto change) {
        Equipment e;
        e.name = "Sword";
        change(e);
        return e;
    };
    // Each version has its own layout. Version 0 carries a 64-bit 99 after the name and two
    // trailing 9s that reach no expected field; version 1 has flags in their place; version 3 also
    // has the second string and the sort order.
    const Case cases[] = {
        {"version 0", Bytes().i32(0).u8(1).str("Sword").i64(99).i32(3).i32(4).u8(9).i32(9).b,
         with([](Equipment& e) { e.durability = 3, e.aux = 4; })},
        {"version 1", Bytes().i32(1).u8(1).str("Sword").i32(3).i32(4).i32(0x20).b,
         with([](Equipment& e) { e.durability = 3, e.aux = 4, e.flags = 0x20; })},
        {"version 3", Bytes().i32(3).u8(1).str("Sword").str("x").i32(3).i32(4).i32(0x20).i32(8).b,
         with([](Equipment& e) { e.str_aux = "x", e.durability = 3, e.aux = 4, e.flags = 0x20, e.sort_order = 8; })},
    };
    for (const Case& c : cases) {
        ByteStream in(c.bytes.data(), int32_t(c.bytes.size()));
        Equipment read;
        // The same function reads and writes, and the stream decides which: one built over
        // existing bytes is read, a default-constructed one is written.
        SerializeEquipment(read, in);
        // The record holds no id and -1 marks an empty slot, so reading a present item has to give
        // it another id.
        EXPECT_NE(read.id, -1) << c.what;
        EXPECT_EQ(read.name, c.expected.name) << c.what;
        EXPECT_EQ(read.str_aux, c.expected.str_aux) << c.what;
        EXPECT_EQ(read.durability, c.expected.durability) << c.what;
        EXPECT_EQ(read.aux, c.expected.aux) << c.what;
        EXPECT_EQ(read.flags, c.expected.flags) << c.what;
        EXPECT_EQ(read.sort_order, c.expected.sort_order) << c.what;
        // None of these versions stores the last two bytes of version 5, so both fields must come
        // out at these defaults.
        EXPECT_EQ(read.hint_destination, 255) << c.what;
        EXPECT_EQ(read.storage_state, 0) << c.what;
        // Values that are dropped must still be consumed. In a list the next item starts where
        // this one ends, so an unread byte would shift everything after it.
        EXPECT_EQ(in.remaining(), 0) << c.what;
    }
    // An absent item leaves the target as it was.
    const auto absent = Bytes().i32(5).u8(0).b;
    ByteStream in(absent.data(), int32_t(absent.size()));
    Equipment kept = sword();
    SerializeEquipment(kept, in);
    EXPECT_EQ(kept.id, 12);
    EXPECT_EQ(kept.name, "Sword");
}

TEST(EquipmentRecord, ListsRoundTripWithNewIds) {
    TempUserFolder dir;
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    Equipment a = sword(), b = sword(), c;
    b.name = "Shield";
    b.id = 13;
    // The default item c is passed on purpose: it is stored as an empty slot and keeps the third
    // position, so the list comes back with three entries, not two.
    save.SaveEquipmentList("inventory_backpack", {&a, &b, &c});
    // Loaded items take ids drawn after this one, whatever the ids they were saved with.
    const int64_t drawn_before = next_equipment_id();
    const std::vector<Equipment> back = save.LoadEquipmentList("inventory_backpack");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].name, "Sword");
    EXPECT_EQ(back[0].str_aux, "sharp");
    EXPECT_EQ(back[0].storage_state, 1);
    EXPECT_EQ(back[1].name, "Shield");
    EXPECT_NE(back[0].id, back[1].id);
    EXPECT_GT(back[0].id, drawn_before);
    EXPECT_GT(back[1].id, drawn_before);
    EXPECT_EQ(back[2].id, -1);
    EXPECT_TRUE(save.LoadEquipmentList("inventory_trash").empty());
}

// Records a newer build wrote, and counts that promise more than the blob holds, are refused
// before anything is allocated or overwritten.
TEST(EquipmentRecord, RefusesNewerRecordsAndImpossibleCounts) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Each blob starts with the item count, then the first item's version. In the huge count case
    // five bytes follow the count, room for one empty item (version and presence byte) against
    // 2147483647 promised.
    const Case cases[] = {
        {"newer item", Bytes().i32(1).i32(6).u8(1).str("Sword").i32(1).i32(1).i32(1).i32(1).u8(1).u8(1).u8(7).b,
         "item record version 6 was saved by a newer version"},
        {"negative version", Bytes().i32(1).i32(-3).u8(0).b, "invalid version"},
        {"huge count", Bytes().i32(0x7fffffff).i32(5).u8(0).b, "does not fit"},
        {"negative count", Bytes().i32(-1).b, "does not fit"},
    };
    for (const Case& c : cases) {
        ByteStream in(c.bytes.data(), int32_t(c.bytes.size()));
        // Checking is switched on before the read because the refusals are expected as
        // ByteStreamError exceptions.
        in.set_checked(true);
        try {
            read_equipment_list(in);
            ADD_FAILURE() << c.what << " was read";
        } catch (const ByteStreamError& e) {
            // The text is compared as well as the type, so a newer item that failed merely by
            // running out of bytes would not pass for a version refusal.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// A list the game cannot read is refused with a warning naming the file and the list; the slot
// stays open, its other lists read, and the row is left as it was. (The inventory's own lists are
// checked as the slot opens, and refuse it: a list of another name shows the loader's answer.)
TEST(EquipmentRecord, ANewerListInTheSaveIsRefusedAndNamesTheFile) {
    // Captures from before the first open, so the count of one further down also shows that
    // neither opening the slot nor writing the lists warned.
    test::WarningCapture warnings;
    TempUserFolder dir;
    const std::string path = dir.slot("campaign01.sav");
    {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
        // One item of version 6 whose presence byte is 0: the version alone must cause the
        // refusal, even though the item is empty.
        const auto newer = Bytes().i32(1).i32(6).u8(0).b;
        ByteStream blob;
        blob.write(newer.data(), int32_t(newer.size()));
        // Stored as a raw blob because SaveEquipmentList would write version 5.
        save.SaveFile("inventory_stash", blob);
        Equipment item = sword();
        save.SaveEquipmentList("inventory_kept", {&item});
    }
    // Taken after the block has ended the first save, so the comparison at the end covers what the
    // second opening and its loads do to the file.
    const std::string before = test::read_file(path);
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    EXPECT_TRUE(save.LoadEquipmentList("inventory_stash").empty());
    ASSERT_EQ(warnings.texts.size(), 1u);
    for (const char* part : {"campaign01.sav", "\"inventory_stash\"", "newer version", "left as it is"})
        EXPECT_NE(warnings.texts[0].find(part), std::string::npos) << part << ": " << warnings.texts[0];
    const std::vector<Equipment> trash = save.LoadEquipmentList("inventory_kept");
    ASSERT_EQ(trash.size(), 1u);
    EXPECT_EQ(trash[0].name, "Sword");
    // Closed before the comparison, so that a change still waiting in SQLite's write-ahead log
    // would have reached the file.
    save.Close();
    EXPECT_EQ(test::read_file(path), before);
}

TEST(FurnitureRecord, LayoutRoundTripAndOldRecords) {
    FurniturePieceEntry piece;
    piece.id = 9;
    piece.name = "Lamp";
    piece.flags = 2;
    piece.room = "attic";
    piece.x = 3;
    piece.y = -4;
    piece.scale_x = -1;
    piece.scale_y = 1;
    piece.depth = 7;
    ByteStream out;
    SerializeFurniture(piece, out);
    // The flags take 64 bits, and the depth comes before the two scales. The id 9 is not in the
    // bytes.
    EXPECT_EQ(bytes_of(out), Bytes().i32(1).str("Lamp").i64(2).str("attic").i32(3).i32(-4).i32(7).i32(-1).i32(1).b);

    TempUserFolder dir;
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    save.Save(piece);
    FurniturePieceEntry back;
    save.Load(9, back);
    // The id comes from the key passed to Load, since the record does not hold it.
    EXPECT_EQ(back.id, 9);
    EXPECT_EQ(back.name, "Lamp");
    EXPECT_EQ(back.flags, 2);
    EXPECT_EQ(back.room, "attic");
    EXPECT_EQ(back.y, -4);
    EXPECT_EQ(back.depth, 7);
    EXPECT_EQ(back.scale_x, -1);

    // Version 0 has no flags: the entry keeps its own.
    const auto v0 = Bytes().i32(0).str("Rug").str("").i32(1).i32(2).i32(0).i32(1).i32(1).b;
    ByteStream in(v0.data(), int32_t(v0.size()));
    FurniturePieceEntry old;
    old.flags = 2;
    // The flags are set to 2 beforehand because a reader that reset them to zero would go
    // unnoticed on a default entry.
    SerializeFurniture(old, in);
    EXPECT_EQ(old.name, "Rug");
    EXPECT_EQ(old.flags, 2);
    EXPECT_EQ(old.y, 2);
    EXPECT_EQ(in.remaining(), 0);

    // Version 1 is the current furniture record, so 2 is the first that must be refused.
    const auto newer = Bytes().i32(2).str("Rug").b;
    ByteStream refused(newer.data(), int32_t(newer.size()));
    refused.set_checked(true);
    EXPECT_THROW(SerializeFurniture(old, refused), ByteStreamError);
}

// A furniture row that is missing, empty or cut short is refused with a warning naming the file
// and the piece; the entry is left as it was, the other rows read, and the file is not written.
TEST(FurnitureRecord, ARowThatDoesNotReadIsRefusedAndNamesTheFile) {
    TempUserFolder dir;
    const std::string path = dir.slot("campaign01.sav");
    FurniturePieceEntry lamp;
    lamp.id = 7;
    lamp.name = "Lamp";
    {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
        // Row 5 exists but has no bytes, while row 4 is never stored; both must give the same
        // "missing or empty" message.
        ByteStream empty;
        save.database.StoreBlob("furniture", 5, empty);
        // The record stops after its name, where the 64-bit flags should begin, so the read runs
        // out of bounds partway through.
        const auto cut = Bytes().i32(1).str("Lamp").b;
        ByteStream short_row;
        short_row.write(cut.data(), int32_t(cut.size()));
        save.database.StoreBlob("furniture", 6, short_row);
        save.Save(lamp);
    }
    const std::string before = test::read_file(path);
    struct Case {
        int64_t id;
        std::vector<std::string> message_holds;
    };
    const Case cases[] = {
        {4, {"could not load furniture from save file ", "campaign01.sav", "(furniture 4: missing or empty)"}},
        {5, {"could not load furniture from save file ", "campaign01.sav", "(furniture 5: missing or empty)"}},
        {6, {"could not load furniture from save file ", "campaign01.sav", "(furniture 6: ", "out of bounds"}},
    };
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the expected count at one warning instead of adding
        // up over the loop.
        test::WarningCapture warnings;
        FurniturePieceEntry piece;
        piece.name = "untouched";
        EXPECT_FALSE(save.Load(c.id, piece)) << c.id;
        // Row 6 does hold a readable name, "Lamp". The old name surviving shows that a partly read
        // record does not reach the caller's entry.
        EXPECT_EQ(piece.name, "untouched") << c.id;
        // The requested id must not be left in the entry either, or a failed load would look like
        // a loaded piece.
        EXPECT_EQ(piece.id, FurniturePieceEntry{}.id) << c.id;
        ASSERT_EQ(warnings.texts.size(), 1u) << c.id;
        for (const std::string& part : c.message_holds)
            EXPECT_NE(warnings.texts[0].find(part), std::string::npos) << part << ": " << warnings.texts[0];
    }
    FurniturePieceEntry back;
    // Read after the three refusals, to show that they leave the save usable for its sound row.
    ASSERT_TRUE(save.Load(7, back));
    EXPECT_EQ(back.name, "Lamp");
    save.Close();
    EXPECT_EQ(test::read_file(path), before);
}
