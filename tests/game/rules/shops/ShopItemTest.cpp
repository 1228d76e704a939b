// A stock entry's save form: written whole and read back, older records read without the fields
// they lack, and a damaged list or entry refused through the stream instead of read.
#include "game/rules/shops/ShopItem.h"

#include <gtest/gtest.h>

#include "util/files/ByteStream.h"

namespace brennic::shops {
namespace {

// Builds shop entries and hand-written byte records, passes them through SerializeShopItem or
// SerializeShopItems, and compares what comes out. The same two functions write and read: an empty
// ByteStream collects the record, and one built over existing bytes is read from. Old records are
// put together without the serializer, so a mistake shared by its writing and reading sides cannot
// hide. The last test checks the kind numbers and keys those records rely on.
ShopItem full_entry() {
    ShopItem e;
    e.kind = ShopItemKind::Furniture;
    e.slot = 4;
    e.cost = 120;
    e.stock = 2;
    e.name = "Chair";
    e.amount = 1;
    e.mandatory = true;
    e.allow_duplicates = true;
    e.serial = 77;
    e.display_name = u"shown only";
    return e;
}

// A record as an older build wrote it, field by field from the format's table.
std::vector<uint8_t> old_record(int32_t version) {
    ByteStream s;
    s.write(version);
    s.write(int32_t{16});  // Food
    s.write(int32_t{3});
    s.write(int32_t{9});
    s.write(int32_t{1});
    s.write_string("");
    if (version >= 2) s.write(int32_t{12});
    s.write(int32_t{5});  // the item record's version, then "no item"
    s.write(uint8_t{0});
    s.write(uint8_t{1});  // mandatory
    // This version 4 flag stands before the version 3 serial, so a version 4 record is not a
    // version 3 record with a byte added at the end.
    if (version >= 4) s.write(uint8_t{1});
    if (version >= 3) s.write(int32_t{41});
    return {s.data(), s.data() + s.size()};
}

TEST(ShopItemRecord, AListReadsBackInOrderWithoutItsShownNames) {
    std::vector<ShopItem> list{full_entry(), ShopItem{}, full_entry()};
    list[1].kind = ShopItemKind::Item;
    list[1].name = "Pebble";
    list[1].item = items::Equipment("Pebble");
    // Sets the third entry apart from the first (slot 0 against 4), so a list read back in the
    // wrong order is noticed.
    list[2].slot = 0;
    ByteStream out;
    SerializeShopItems(list, out);
    ByteStream in(out.data(), out.size());
    // The target starts with one entry: a reader that appended instead of replacing would end with
    // four, not three.
    std::vector<ShopItem> back{ShopItem{}};
    SerializeShopItems(back, in);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(in.remaining(), 0);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].kind, list[i].kind);
        EXPECT_EQ(back[i].slot, list[i].slot);
        EXPECT_EQ(back[i].cost, list[i].cost);
        EXPECT_EQ(back[i].stock, list[i].stock);
        EXPECT_EQ(back[i].name, list[i].name);
        EXPECT_EQ(back[i].amount, list[i].amount);
        EXPECT_EQ(back[i].mandatory, list[i].mandatory);
        EXPECT_EQ(back[i].allow_duplicates, list[i].allow_duplicates);
        EXPECT_EQ(back[i].serial, list[i].serial);
        EXPECT_TRUE(back[i].display_name.empty());
    }
    EXPECT_EQ(back[1].item.name, "Pebble");
    EXPECT_NE(back[1].item.id, -1);
}

TEST(ShopItemRecord, OlderRecordsReadWithoutTheFieldsTheyLack) {
    struct Case {
        int32_t version, amount;
        bool duplicates;
        int32_t serial;
    };
    // Each row expects the default for a field its version lacks: version 1 gives amount 0,
    // version 2 brings 12, version 3 the serial 41, and version 4 the duplicates flag.
    for (const Case c : {Case{1, 0, false, 0}, Case{2, 12, false, 0}, Case{3, 12, false, 41}, Case{4, 12, true, 41}}) {
        SCOPED_TRACE(c.version);
        const std::vector<uint8_t> bytes = old_record(c.version);
        ByteStream in(bytes.data(), int32_t(bytes.size()));
        ShopItem e;
        SerializeShopItem(e, in);
        // Bytes left over here would be taken for the start of the next entry when records follow
        // each other in a list.
        EXPECT_EQ(in.remaining(), 0);
        EXPECT_EQ(e.kind, ShopItemKind::Food);
        EXPECT_EQ(e.slot, 3);
        EXPECT_EQ(e.cost, 9);
        EXPECT_EQ(e.amount, c.amount);
        EXPECT_TRUE(e.mandatory);
        EXPECT_EQ(e.allow_duplicates, c.duplicates);
        EXPECT_EQ(e.serial, c.serial);
        EXPECT_TRUE(e.item.empty());
    }
}

TEST(ShopItemRecord, ADamagedRecordIsRefusedByTheStream) {
    std::vector<uint8_t> unknown_kind = old_record(4);
    // Byte 4 is the low byte of the kind, just after the four-byte version, so Food's 16 becomes
    // 2.
    unknown_kind[4] = 2;
    std::vector<uint8_t> newer = old_record(4);
    newer[0] = 5;
    ByteStream count;
    count.write(int64_t{1} << 40);
    std::vector<uint8_t> huge_count(count.data(), count.data() + count.size());
    // Adds 40 zero bytes after the eight-byte count, so there is data to read, yet far too little
    // for 2^40 entries.
    huge_count.resize(huge_count.size() + 40);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool list;
        const char* says;
    };
    const Case cases[] = {
        {"a kind no entry has", unknown_kind, false, "unknown kind 2"},
        {"a newer version", newer, false, "newer"},
        {"a count no list of that length holds", huge_count, true, "counts 1099511627776 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteStream in(c.bytes.data(), int32_t(c.bytes.size()));
        in.set_checked(true);
        std::vector<ShopItem> list;
        ShopItem e;
        try {
            if (c.list)
                SerializeShopItems(list, in);
            else
                SerializeShopItem(e, in);
            // Reached only when the read returns without throwing.
            ADD_FAILURE() << "read";
        } catch (const ByteStreamError& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

TEST(ShopItemKinds, KeysNameTheSavedKindNumbers) {
    // Saves hold these numbers, so renumbering the kinds would change what existing records mean.
    EXPECT_EQ(static_cast<int32_t>(shop_item_kind("LevelUp")), 12);
    EXPECT_EQ(static_cast<int32_t>(shop_item_kind("BlankCollar")), 18);
    EXPECT_EQ(shop_item_kind("Empty"), ShopItemKind::Empty);
    // An unmatched key gives the same result as the key "Empty", so a caller cannot tell the two
    // apart by the value.
    EXPECT_EQ(shop_item_kind("item"), ShopItemKind::Empty) << "keys are exact";
    EXPECT_EQ(shop_item_kind_key(ShopItemKind::Furniture), "Furniture");
}

}  // namespace
}  // namespace brennic::shops
