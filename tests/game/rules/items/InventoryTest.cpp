// The inventory's locations: where an inserted or moved item lands, the sorted lists, order keys,
// the storage's room, and what storing at home turns an item into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/Inventory.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "util/ruk/RukError.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

// Checks the inventory by inserting, moving, sorting and numbering items and counting what each
// location holds afterwards, then checks the answers an item draws from its definition. The
// inventory tests work through a fixture that installs this content and a game with one party cat,
// because storing an item at home can turn it into the game's gold. The last two tests ask items
// directly and need only installed content. Items are built by name, so the content has to be
// installed before they are asked anything.
std::shared_ptr<CatContent> inventory_content() {
    auto c = std::make_shared<CatContent>();
    c->items = ruk(R"(
        Hat { kind head rarity common }
        Gem { kind trinket rarity legendary }
        Purse { kind trinket on_store become_aux_coins aux 7 }
        Chair { kind trinket on_store become_rare_furniture }
        Letter { kind trinket quest_item true }
        Note { kind trinket quest_item true rarity sidequest }
        OldMap { kind trinket quest_item true legacy_quest true }
    )");
    return c;
}

// Members are built in the order they are declared and destroyed in reverse. The content is
// therefore installed first, and scope, which is given the game's address, is built after the game
// and ends before it.
struct Fixture {
    test::InstalledContent content{inventory_content()};
    items::Inventory inventory;
    SimpleCatGame game;
    ScopedCatGame scope{&game};
    CatData party_cat;

    // Cat 40 is the only cat in the party, so in the insertion table owner 40 means a party cat,
    // while 41 and -1 mean none.
    Fixture() {
        game.shared_inventory = &inventory;
        party_cat.id = 40;
        game.adventure_cats = {&party_cat};
    }
    // Gives the item names in the order get_items lists them, with no filter, so a test can
    // compare a whole ordering as plain strings.
    std::vector<std::string> names(int32_t location, bool sorted = false) {
        std::vector<std::string> out;
        for (const Equipment* item : inventory.get_items(location, {}, sorted)) out.push_back(item->name);
        return out;
    }
};

TEST(Inventory, InsertionLandsWhereTheLocationSays) {
    struct Case {
        const char* what;
        const char* item;
        int32_t location;
        // Decides the outcome in the kAutomatic rows: an item off cat 40 goes to the backpack, one
        // off 41 or -1 is not kept anywhere.
        int64_t owner;
        // Replaces the item's flags outright. The rows that add kTemporary or kInnate to the
        // common value expect the insertion to keep nothing, even though they name a real
        // location.
        int32_t flags;
        // Whether the game accepts gold. With it a stored Purse becomes 7 gold, its aux value, and
        // leaves no item behind. It does nothing for the Chair, which stays an item in the
        // storage.
        bool house_takes_gold;
        int backpack, storage, trash;
        int32_t house_gold;
    };
    const Case cases[] = {
        {"backpack", "Hat", items::Inventory::kBackpack, -1, 6, false, 1, 0, 0, 0},
        {"storage", "Hat", items::Inventory::kStorage, -1, 6, false, 0, 1, 0, 0},
        {"trash is no insertion", "Hat", items::Inventory::kTrash, -1, 6, false, 0, 0, 0, 0},
        {"off a party cat", "Hat", items::Inventory::kAutomatic, 40, 6, false, 1, 0, 0, 0},
        {"off a cat outside the party", "Hat", items::Inventory::kAutomatic, 41, 6, false, 0, 0, 0, 0},
        {"off no cat", "Hat", items::Inventory::kAutomatic, -1, 6, false, 0, 0, 0, 0},
        {"dropped", "Hat", items::Inventory::kNowhere, -1, 6, false, 0, 0, 0, 0},
        {"never unequipped", "Hat", items::Inventory::kMustNotUnequip, -1, 6, false, 0, 0, 0, 0},
        {"outside the table", "Hat", 17, -1, 6, false, 0, 0, 0, 0},
        {"an outfit's item", "Hat", items::Inventory::kBackpack, -1, 6 | Equipment::kTemporary, false, 0, 0, 0, 0},
        {"a locked item", "Hat", items::Inventory::kStorage, -1, 6 | Equipment::kInnate, false, 0, 0, 0, 0},
        {"coins at home", "Purse", items::Inventory::kStorage, -1, 6, true, 0, 0, 0, 7},
        {"coins in the backpack stay an item", "Purse", items::Inventory::kBackpack, -1, 6, true, 1, 0, 0, 0},
        // With nothing at home to take the coins or the furniture, storing keeps the item.
        {"coins without a house", "Purse", items::Inventory::kStorage, -1, 6, false, 0, 1, 0, 0},
        {"furniture without a house", "Chair", items::Inventory::kStorage, -1, 6, true, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, so the item counts and the gold are measured from zero.
        Fixture f;
        f.game.takes_gold = c.house_takes_gold;
        Equipment item(c.item);
        item.flags = c.flags;
        f.inventory.insert_item(item, c.location, c.owner);
        EXPECT_EQ(int(f.inventory.backpack.size()), c.backpack) << c.what;
        EXPECT_EQ(int(f.inventory.storage.size()), c.storage) << c.what;
        EXPECT_EQ(int(f.inventory.trash.size()), c.trash) << c.what;
        EXPECT_EQ(f.game.house_gold, c.house_gold) << c.what;
        // Only rows that expect a kept item look it up, because the result of find_item is
        // dereferenced here and the other rows leave nothing to find.
        if (c.backpack + c.storage == 1) { EXPECT_EQ(f.inventory.find_item(item.id)->name, c.item) << c.what; }
    }
}

TEST(Inventory, TheSameRecordInsertedTwiceIsOneEntry) {
    Fixture f;
    Equipment hat("Hat");
    f.inventory.insert_item(hat, items::Inventory::kBackpack, -1);
    // The id stays the same while the record changes, so reading 3 back under that id shows that
    // the second insertion replaced the first and was not ignored.
    hat.aux = 3;
    f.inventory.insert_item(hat, items::Inventory::kBackpack, -1);
    ASSERT_EQ(f.inventory.backpack.size(), 1u);
    EXPECT_EQ(f.inventory.backpack.at(hat.id).aux, 3);
}

TEST(Inventory, MovingTakesTheItemOutOfEveryPlaceAndTheTrashKeepsItUnconverted) {
    struct Case {
        const char* what;
        const char* item;
        int32_t to;
        // Whether move_item returns an item. It gives null when the item is dropped and also when
        // storing it turned it into gold, since no item is left to point to.
        bool found_after;
        int backpack, storage, trash;
        int32_t house_gold;
    };
    const Case cases[] = {
        {"to the storage", "Hat", items::Inventory::kStorage, true, 0, 1, 0, 0},
        {"to the trash", "Hat", items::Inventory::kTrash, true, 0, 0, 1, 0},
        {"back to the backpack", "Hat", items::Inventory::kBackpack, true, 1, 0, 0, 0},
        {"dropped", "Hat", items::Inventory::kNowhere, false, 0, 0, 0, 0},
        {"coins stored at home", "Purse", items::Inventory::kStorage, false, 0, 0, 0, 7},
        {"coins thrown away", "Purse", items::Inventory::kTrash, true, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.game.takes_gold = true;
        Equipment item(c.item);
        // Every row starts from the backpack, so a backpack count of 0 afterwards proves the item
        // was taken out. The row that moves it back to the backpack must still end with one entry,
        // not two.
        f.inventory.insert_item(item, items::Inventory::kBackpack, -1);
        Equipment* moved = f.inventory.move_item(item.id, c.to);
        EXPECT_EQ(moved != nullptr, c.found_after) << c.what;
        if (moved) { EXPECT_EQ(moved->name, c.item) << c.what; }
        EXPECT_EQ(int(f.inventory.backpack.size()), c.backpack) << c.what;
        EXPECT_EQ(int(f.inventory.storage.size()), c.storage) << c.what;
        EXPECT_EQ(int(f.inventory.trash.size()), c.trash) << c.what;
        EXPECT_EQ(f.game.house_gold, c.house_gold) << c.what;
    }
    Fixture f;
    // An id the inventory does not hold gives null and is no error.
    EXPECT_EQ(f.inventory.move_item(12345, items::Inventory::kStorage), nullptr);
}

TEST(Inventory, SortedListsPutQuestItemsFirstThenOrderThenAge) {
    Fixture f;
    // Index by insertion: 0 Hat, 1 Gem, 2 Note, 3 Letter, 4 Purse, 5 OldMap. The checks below use
    // these indices.
    std::vector<int64_t> ids;
    for (const char* name : {"Hat", "Gem", "Note", "Letter", "Purse", "OldMap"}) {
        Equipment item(name);
        f.inventory.insert_item(item, items::Inventory::kBackpack, -1);
        ids.push_back(item.id);
    }
    // The Gem is given an order key: numbered items go before the new ones (9999999).
    f.inventory.find_item(ids[1])->sort_order = 5;
    // Letter and OldMap are in quest category 2 and come before Note in category 1. Then the Gem
    // leads with order 5, and Hat and Purse, which share the default order, fall back to the order
    // they were inserted in.
    EXPECT_EQ(f.names(items::Inventory::kBackpack, true),
              (std::vector<std::string>{"Letter", "OldMap", "Note", "Gem", "Hat", "Purse"}));
    // Numbered from 4000000 in that order.
    f.inventory.renumber_backpack();
    // Letter is first in the sorted list and gets 4000000 itself; Purse is sixth and gets 4000000
    // + 5.
    EXPECT_EQ(f.inventory.find_item(ids[3])->sort_order, 4000000);
    EXPECT_EQ(f.inventory.find_item(ids[4])->sort_order, 4000005);
    // Unknown ids hold their place in the count; the quest items still lead.
    f.inventory.set_order({ids[4], 999, ids[0], ids[1]}, 1000);
    // Counting from 1000, the Purse gets 1000, the unknown id 999 uses up 1001, the Hat gets 1002
    // and the Gem 1003.
    EXPECT_EQ(f.inventory.find_item(ids[0])->sort_order, 1002);
    EXPECT_EQ(f.names(items::Inventory::kBackpack, true),
              (std::vector<std::string>{"Letter", "OldMap", "Note", "Purse", "Hat", "Gem"}));
    // kAutomatic only tells an insertion to choose a place. It holds no items of its own, so its
    // list is empty although the backpack is full.
    EXPECT_TRUE(f.inventory.get_items(items::Inventory::kAutomatic).empty());
    const auto quests = f.inventory.get_items(items::Inventory::kBackpack, [](const Equipment& e) { return e.IsQuestItem(); });
    EXPECT_EQ(quests.size(), 3u);
}

TEST(Inventory, TheStorageHasRoomForItsCapacityOfItemsOtherThanQuestItems) {
    EXPECT_EQ(items::Inventory::storage_capacity_for(0, 0), 9);
    EXPECT_EQ(items::Inventory::storage_capacity_for(2, 3), 28);
    EXPECT_EQ(items::Inventory::storage_capacity_for(30, 0), 400);
    Fixture f;
    Equipment a("Hat"), b("Gem"), c("Hat"), letter("Letter");
    // The Letter goes in first to show that it takes no room: with a capacity of 2 the storage
    // then holds Letter and Hat, and the Gem still fits. Once the Gem is in, two ordinary items
    // fill it and the second Hat is refused.
    f.inventory.insert_item(letter, items::Inventory::kStorage, -1);
    f.inventory.insert_item(a, items::Inventory::kStorage, -1);
    EXPECT_TRUE(f.inventory.has_room(items::Inventory::kStorage, b, 2));
    f.inventory.insert_item(b, items::Inventory::kStorage, -1);
    EXPECT_FALSE(f.inventory.has_room(items::Inventory::kStorage, c, 2));
    // What is there already fits; quest items and other places never fill.
    EXPECT_TRUE(f.inventory.has_room(items::Inventory::kStorage, a, 2));
    EXPECT_TRUE(f.inventory.has_room(items::Inventory::kStorage, Equipment("Note"), 2));
    EXPECT_TRUE(f.inventory.has_room(items::Inventory::kBackpack, c, 2));
    EXPECT_TRUE(f.inventory.has_room(items::Inventory::kTrash, c, 2));
}

TEST(EquipmentRecord, RarityAndQuestRanksComeFromTheDefinition) {
    test::InstalledContent content{inventory_content()};
    struct Case {
        const char* item;
        int32_t rarity_rank, quest_category;
        bool legacy;
    };
    // An item without a rarity ranks 0. A quest item is in category 2 unless its rarity is
    // sidequest, which puts it in category 1. "Nothing" has no definition and answers with zeros
    // and false.
    const Case cases[] = {
        {"Hat", 2, 0, false}, {"Gem", 11, 0, false}, {"Note", 9, 1, false},
        {"Letter", 0, 2, false}, {"OldMap", 0, 2, true}, {"Nothing", 0, 0, false},
    };
    for (const Case& c : cases) {
        const Equipment item(c.item);
        EXPECT_EQ(item.GetRarityRank(), c.rarity_rank) << c.item;
        EXPECT_EQ(item.GetQuestCategory(), c.quest_category) << c.item;
        EXPECT_EQ(item.IsLegacyQuest(), c.legacy) << c.item;
    }
    // The answer follows the on_store word alone, with no game installed. Whether the conversion
    // really happens is settled at insertion, where an item that nothing at home can take is
    // stored as it is.
    EXPECT_EQ(Equipment("Purse").GetStoreDestination(), "coins");
    EXPECT_EQ(Equipment("Chair").GetStoreDestination(), "furniture");
    EXPECT_EQ(Equipment("Hat").GetStoreDestination(), "storage");
}

// Which items wear from a run: the definition's own word counts first, a modifier and an item that
// spends no uses never; without a word every item but a legacy quest item, a sticky one and a
// cursed one. A word that is not a flag is reported.
TEST(EquipmentRecord, WhetherARunWearsAnItemFollowsItsDefinitionThenItsKind) {
    auto c = std::make_shared<CatContent>();
    c->items = ruk(R"(
        Hat { kind head }
        Tag { kind modifier degrade_after_adventure true }
        OldMap { kind trinket quest_item true legacy_quest true }
        Letter { kind trinket quest_item true }
        Glue { kind weapon sticky true }
        StuckButWorn { kind weapon sticky true degrade_after_adventure true }
        Hex { kind head cursed true }
        Stone { kind trinket degrade_after_adventure false }
        Odd { kind trinket degrade_after_adventure yes }
    )");
    test::InstalledContent content{c};
    struct Case {
        const char* item;
        int32_t flags;
        bool degrades;
    };
    // Tag shows that the modifier kind beats the definition's own "true", and StuckButWorn that
    // this word beats sticky. The Hat rows get the same marks from the item's flags instead of its
    // definition.
    const Case cases[] = {
        {"Hat", 0, true},
        {"Hat", Equipment::kNoWear, false},
        {"Hat", Equipment::kSticky, false},
        {"Hat", Equipment::kCursedMark, false},
        {"Tag", 0, false},
        {"OldMap", 0, false},
        {"Letter", 0, true},
        {"Glue", 0, false},
        {"StuckButWorn", 0, true},
        {"Hex", 0, false},
        {"Stone", 0, false},
        {"Nothing", 0, true},
    };
    for (const Case& k : cases) {
        Equipment item(k.item);
        // The row's flags are added to those the item was built with, not put in their place, so a
        // row with 0 tests the item as its definition makes it.
        item.flags |= k.flags;
        EXPECT_EQ(item.DegradesAfterAdventure(), k.degrades) << k.item << " with flags " << k.flags;
    }
    // The collector must be open before the call, because the bad word is reported while the
    // question is answered. The answer itself is not checked.
    ScopedRukErrors errors;
    Equipment("Odd").DegradesAfterAdventure();
    EXPECT_TRUE(errors.any());
}

}  // namespace
}  // namespace brennic
