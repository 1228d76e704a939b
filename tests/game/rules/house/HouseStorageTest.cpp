// The house's storage kept within its room: broken items go to the trash whatever the room, and
// past the room the last items in the storage's order (quest items never count nor move).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/cats/CatGame.h"
#include "game/rules/house/HouseStorage.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "tests/game/rules/cats/CatTestContent.h"

namespace brennic {
namespace {

using items::Equipment;
using items::Inventory;

// Runs keep_storage_within over a table of storages and checks which items land in the trash and
// in what order. Each row gets its own content, inventory and game, and its items are written
// straight into the storage map. Rows name items by index, so the indices are turned into the ids
// the items received before the two returned lists are compared. The content offers two ordinary
// items, which count against the room, and two quest items, which do not.
std::shared_ptr<cats::CatContent> storage_content() {
    auto c = std::make_shared<cats::CatContent>();
    c->items = test::ruk(R"(
        Hat { kind head rarity common }
        Gem { kind trinket rarity legendary }
        Letter { kind trinket quest_item true }
        Note { kind trinket quest_item true rarity sidequest }
    )");
    return c;
}

struct Stored {
    const char* name;
    int32_t order;
    // Copied to storage_state. The rows expect an item with 5 to leave as broken, while items with
    // 0, 3 or 4 stay as long as there is room.
    int32_t state = 0;
};

TEST(HouseStorage, BrokenItemsAndTheLastPastTheRoomGoToTheTrash) {
    struct Case {
        const char* what;
        std::vector<Stored> items;
        int32_t capacity;
        // Indices into items, in the order they are moved.
        std::vector<int> broken, overflow;
    };
    // In the row where the broken leave first, the Gem goes before the room is counted: three Hats
    // remain for a room of 1, so the two with the highest order, indices 2 and 3, overflow.
    const Case cases[] = {
        {"within the room nothing moves", {{"Hat", 3}, {"Gem", 1}}, 9, {}, {}},
        {"one past the room: the highest order goes", {{"Hat", 5}, {"Gem", 9}, {"Hat", 1}}, 2, {}, {1}},
        {"a tie on order: the highest id goes", {{"Hat", 4}, {"Gem", 4}, {"Hat", 4}}, 2, {}, {2}},
        {"two past the room", {{"Hat", 1}, {"Hat", 2}, {"Hat", 3}, {"Hat", 4}}, 2, {}, {2, 3}},
        {"quest items take no room and never move for it", {{"Letter", 9}, {"Note", 8}, {"Hat", 1}}, 1, {}, {}},
        {"quest items only, no room", {{"Letter", 2}, {"Note", 1}}, 0, {}, {}},
        {"no room at all", {{"Hat", 2}, {"Gem", 1}, {"Letter", 0}}, 0, {}, {1, 0}},
        {"a broken item goes though there is room", {{"Hat", 1, 5}, {"Gem", 2}}, 9, {0}, {}},
        {"worn is not broken", {{"Hat", 1, 3}, {"Gem", 2, 4}}, 9, {}, {}},
        {"a broken quest item goes too", {{"Letter", 1, 5}, {"Hat", 2}}, 9, {0}, {}},
        {"the broken leave first, then the overflow", {{"Hat", 1}, {"Gem", 2, 5}, {"Hat", 3}, {"Hat", 4}}, 1, {1}, {2, 3}},
        {"a negative room holds nothing", {{"Hat", 1}}, -4, {}, {0}},
    };
    for (const Case& c : cases) {
        test::InstalledContent content{storage_content()};
        Inventory inventory;
        cats::SimpleCatGame game;
        game.shared_inventory = &inventory;
        cats::ScopedCatGame scope{&game};
        std::vector<int64_t> ids;
        for (const Stored& s : c.items) {
            Equipment item(s.name);
            item.sort_order = s.order;
            item.storage_state = s.state;
            inventory.storage[item.id] = item;
            // The ids are kept in row order. The tie row relies on later items having higher ids:
            // of three items with order 4, index 2 is the one that must go.
            ids.push_back(item.id);
        }
        // The overflow is listed in ascending storage order, not from the end backwards: with no
        // room, the Gem (order 1) comes before the Hat (order 2), hence {1, 0}.
        const house::StorageTrimmed trimmed = house::keep_storage_within(inventory, c.capacity);
        std::vector<int64_t> broken, overflow;
        for (int i : c.broken) broken.push_back(ids[size_t(i)]);
        for (int i : c.overflow) overflow.push_back(ids[size_t(i)]);
        EXPECT_EQ(trimmed.broken, broken) << c.what;
        EXPECT_EQ(trimmed.overflow, overflow) << c.what;
        EXPECT_EQ(inventory.trash.size(), broken.size() + overflow.size()) << c.what;
        // Storage and trash together must still hold as many items as the row put in, so a trimmed
        // item is neither lost nor left in both places.
        EXPECT_EQ(inventory.storage.size() + inventory.trash.size(), c.items.size()) << c.what;
        for (int64_t id : broken) EXPECT_EQ(inventory.trash.count(id), 1u) << c.what;
        for (int64_t id : overflow) EXPECT_EQ(inventory.trash.count(id), 1u) << c.what;
    }
}

}  // namespace
}  // namespace brennic
