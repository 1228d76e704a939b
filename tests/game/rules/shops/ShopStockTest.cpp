// Rolling a shop's stock from its definition: the breakdown's positions past the existing entries
// are rolled, a group's entry becomes a priced stock entry by its key and fields, duplicates are
// redrawn up to twenty times, the slots follow "stock_fill_order", and a seeded stream gives the
// same stock again.
#include "game/rules/shops/ShopStock.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::shops {
namespace {

// Definitions are written inline as text and parsed here, so each test shows the data it depends
// on beside its expectations.
RukObject ruk(const char* text) { return RukObject::load_from_text(text); }

// The items the fake item draw gives: the pool's name and a number drawn from the stream, so
// that what the draw gives depends on the seed the way the game's pools do.
class StockTest : public ::testing::Test {
protected:
    // The services get the addresses of this fixture's own items and furniture, and the draw
    // callback captures the fixture. A test can therefore assign a new object to items and the
    // next roll reads it without wiring anything again.
    StockTest() {
        // Pool "one" gives "Pebble" without touching the stream, which makes a duplicate certain
        // when a test wants one. Another pool appends an index from 0 to 2, so pool p gives p0, p1
        // or p2 depending on the seed.
        services.roll_item = [this](const RukObject& draw, double luck, Random& r) {
            ++item_draws;
            lucks.insert(luck);
            const std::string pool = draw.get_string_or("?");
            return pool == "one" ? std::string("Pebble") : pool + std::to_string(random_index(3, r));
        };
        items = ruk("Pebble { rarity common } Stick { } Pebble_wide { rarity rare }");
        furniture = ruk("Chair { } Throne { special true } Lamp { }");
        services.items = &items;
        services.furniture = &furniture;
        // The price is the length of the name, so Chair costs 5 and Lamp 4. A rare piece would
        // cost 100 more, which makes a wrong rare flag visible in the cost alone.
        services.furniture_price = [](const std::string& piece, bool rare) { return int32_t(piece.size()) + (rare ? 100 : 0); };
    }
    // The generator is made and seeded anew on each call, so a roll depends on its arguments and
    // the services, not on earlier rolls. The existing list is taken by value, so the caller's
    // copy can be rolled from again.
    std::vector<ShopItem> roll(const RukObject& def, std::vector<ShopItem> existing = {}, uint64_t seed = 1,
                               double luck = 0.0) {
        Random r;
        random_seed(r, seed);
        return RollStock(def, luck, std::move(existing), "breakdown", services, r);
    }

    StockServices services;
    RukObject items, furniture;
    // Counts over the whole test, redraws included; roll does not reset it, so a test that rolls
    // twice sets it back to 0 in between.
    int item_draws = 0;
    // Being a set, it holds one value exactly when the item draws all received the same luck.
    std::set<double> lucks;
};

// One row: the text of a group's single entry and the fields the rolled stock entry must have. An
// empty name means that the kind carries none.
struct EntryCase {
    const char* what;
    const char* group;
    ShopItemKind kind;
    const char* name;
    int32_t cost, stock, amount;
    bool mandatory, duplicates;
};

// One entry per group, so the draw is fixed whatever the stream gives.
const EntryCase kEntries[] = {
    {"food with its defaults", "Food { }", ShopItemKind::Food, "", 10, 1, 5, false, false},
    {"coins with an amount and a price", "Coins { amount 30 cost 4 stock 2 }", ShopItemKind::Coins, "", 4, 2, 30, false, false},
    {"a level-up sold out from the start", "LevelUp { stock 0 cost 25 }", ShopItemKind::LevelUp, "", 25, 0, 0, false, false},
    {"auto on a kind with no automatic price", "BlankCollar { cost auto }", ShopItemKind::BlankCollar, "", 10, 1, 0, false, false},
    {"a familiar from its list", "Familiar { pool [Crow] mandatory true }", ShopItemKind::Familiar, "Crow", 10, 1, 0, true, false},
    {"mistyped fields take their defaults", "Food { amount x cost [1] stock no mandatory 1 allow_duplicates yes }",
     ShopItemKind::Food, "", 10, 1, 5, false, false},
    {"an item priced by its rarity", "Item { pool one }", ShopItemKind::Item, "Pebble", 7, 1, 0, false, false},
    {"an item with a price of its own", "Item { pool one cost 3 allow_duplicates true }", ShopItemKind::Item, "Pebble", 3, 1, 0,
     false, true},
    {"an unknown key is an empty entry", "Sword { cost 2 }", ShopItemKind::Empty, "", 2, 1, 0, false, false},
};

TEST_F(StockTest, AnEntryIsBuiltFromItsKeyAndFields) {
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.what);
        // The two prices differ from each other and from the default of 10, so the cost tells
        // which rule was used: a common Pebble costs 7, a missed rarity would give 2, and an
        // ignored table 10.
        const RukObject def = ruk((std::string("breakdown { g 1 } item_rarity_costs { common 7 none 2 } item_groups { g { ") +
                                   c.group + " } }").c_str());
        const std::vector<ShopItem> stock = roll(def);
        ASSERT_EQ(stock.size(), 1u);
        EXPECT_EQ(stock[0].kind, c.kind);
        EXPECT_EQ(stock[0].name, c.name);
        EXPECT_EQ(stock[0].cost, c.cost);
        EXPECT_EQ(stock[0].stock, c.stock);
        EXPECT_EQ(stock[0].amount, c.amount);
        EXPECT_EQ(stock[0].mandatory, c.mandatory);
        EXPECT_EQ(stock[0].allow_duplicates, c.duplicates);
        EXPECT_EQ(stock[0].slot, 0);
        // An item entry carries its name twice, on the entry and on the item inside it, and the
        // two must agree.
        if (c.kind == ShopItemKind::Item) { EXPECT_EQ(stock[0].item.name, c.name); }
    }
}

TEST_F(StockTest, AnItemWithoutARarityIsPricedByTheNoneRowElseTen) {
    // Replaces the fixture's Pebble with one that has no rarity; the services see it because they
    // point at this same object.
    items = ruk("Pebble { }");
    const RukObject with_row = ruk("breakdown { g 1 } item_rarity_costs { none 2 } item_groups { g { Item { pool one } } }");
    // "cost auto" asks for the same pricing by rarity as leaving the cost out, and with no cost
    // table at all it ends at the default of 10.
    const RukObject without = ruk("breakdown { g 1 } item_groups { g { Item { pool one cost auto } } }");
    EXPECT_EQ(roll(with_row)[0].cost, 2);
    EXPECT_EQ(roll(without)[0].cost, 10);
}

TEST_F(StockTest, FurnitureIsAPieceThatIsNotSpecialPricedByTheFurniturePrice) {
    const RukObject def = ruk("breakdown { g 1 } item_groups { g { Furniture { } } }");
    std::set<std::string> pieces;
    // One roll gives one piece, so many seeds are needed for both ordinary pieces to turn up and
    // for Throne, which is special, to have had its chance to appear wrongly. The seeds are fixed,
    // so the outcome repeats.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        const ShopItem e = roll(def, {}, seed)[0];
        pieces.insert(e.name);
        // Jack has handed out no reward: no piece is rare.
        EXPECT_EQ(e.amount, 0);
        EXPECT_EQ(e.cost, int32_t(e.name.size()));
    }
    EXPECT_EQ(pieces, (std::set<std::string>{"Chair", "Lamp"}));
}

TEST_F(StockTest, TheBreakdownTopsUpTheExistingListAndNeverShortensIt) {
    // The counts lay out four positions in order: 0 and 1 belong to a, 2 to b, 3 to the missing
    // group. Two existing entries already cover the positions of a, so no Food is rolled and the
    // first new entry is the Coins of b.
    const RukObject def = ruk("breakdown { a 2 b 1 missing 1 } item_groups { a { Food { } } b { Coins { amount 9 } } }");
    std::vector<ShopItem> existing(2);
    existing[0].name = "kept0";
    existing[1].name = "kept1";
    existing[1].slot = 5;
    const std::vector<ShopItem> stock = roll(def, existing);
    ASSERT_EQ(stock.size(), 4u);
    EXPECT_EQ(stock[0].name, "kept0");
    EXPECT_EQ(stock[1].slot, 5) << "an existing entry is left as it is";
    EXPECT_EQ(stock[2].kind, ShopItemKind::Coins);
    EXPECT_EQ(stock[2].slot, 2);
    // A group the breakdown names but the definition lacks gives an empty entry.
    EXPECT_EQ(stock[3].kind, ShopItemKind::Empty);
    EXPECT_EQ(stock[3].cost, 10);
    EXPECT_EQ(stock[3].stock, 1);
    EXPECT_EQ(stock[3].slot, 3);

    // Six entries exceed the four positions, so nothing is rolled and nothing is cut off.
    std::vector<ShopItem> longer(6);
    EXPECT_EQ(roll(def, longer).size(), 6u);
    // No breakdown, a count of 0 and a count that is not a number each ask for no positions, which
    // leaves the two existing entries alone.
    for (const char* text : {"item_groups { a { Food { } } }", "breakdown { a 0 b x } item_groups { a { Food { } } }"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(roll(ruk(text), existing).size(), 2u);
    }
}

TEST_F(StockTest, ADuplicateIsRedrawnTwentyTimesThenTakenAllTheSame) {
    const RukObject def = ruk("breakdown { g 2 } item_groups { g { Item { pool one } } }");
    const std::vector<ShopItem> stock = roll(def);
    ASSERT_EQ(stock.size(), 2u);
    EXPECT_EQ(stock[1].name, "Pebble");
    // The first entry takes one draw. The second can only draw Pebble again, so it uses up its
    // twenty draws and keeps the last one.
    EXPECT_EQ(item_draws, 1 + 20);

    // The same name under another kind is no duplicate; an entry that allows duplicates is taken at once.
    item_draws = 0;
    // The expected three draws are one for i, none for f, whose name comes from its own list, and
    // one for each of the two entries of d. If the flag of d were ignored, each of those would be
    // redrawn up to the limit.
    const RukObject kinds = ruk("breakdown { i 1 f 1 d 2 } item_groups { i { Item { pool one } } "
                                "f { Familiar { pool [Pebble] } } d { Item { pool one allow_duplicates true } } }");
    const std::vector<ShopItem> mixed = roll(kinds);
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[1].kind, ShopItemKind::Familiar);
    EXPECT_EQ(item_draws, 3);
}

TEST_F(StockTest, TheSameSeedRollsTheSameStockAndTheWeightsShowOverSeeds) {
    // Duplicates are allowed so that redrawing cannot bend the weights: otherwise a second Food in
    // the same stock would be drawn again and often turn into an item.
    const RukObject def = ruk("breakdown { g 3 } item_groups { g { Item { pool p weight 3 allow_duplicates true } "
                              "Food { weight 1 allow_duplicates true } Coins { weight 0 } } }");
    std::map<ShopItemKind, int> kinds;
    std::set<std::string> names;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const std::vector<ShopItem> a = roll(def, {}, seed, 0.5), b = roll(def, {}, seed, 0.5);
        ASSERT_EQ(a.size(), 3u);
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].kind, b[i].kind) << seed;
            EXPECT_EQ(a[i].name, b[i].name) << seed;
            kinds[a[i].kind] += 1;
            names.insert(a[i].name);
        }
    }
    EXPECT_EQ(kinds.count(ShopItemKind::Coins), 0u) << "a weight of 0 is never drawn";
    // 600 draws at 3 to 1: about 450 items.
    EXPECT_GT(kinds[ShopItemKind::Item], 390);
    // The spread of such a count is about 10.6 (the root of 600 x 0.75 x 0.25), so a margin of 60
    // on either side leaves room for chance but still catches wrong weights.
    EXPECT_LT(kinds[ShopItemKind::Item], 510);
    // The empty name comes from the Food entries, the other three from pool p.
    EXPECT_EQ(names, (std::set<std::string>{"", "p0", "p1", "p2"}));
    EXPECT_EQ(lucks, std::set<double>{0.5}) << "the item draws take the shop's luck";
}

TEST(StockSlots, SlotsFollowTheFillOrderForTheStocksSize) {
    // The key is the number of entries in the stock and the list gives their slots in order. The
    // row for 3 is one slot short on purpose, and there is no row for 4.
    const RukObject def = RukObject::load_from_text("stock_fill_order { 2 [4 1] 3 [0 2] }");
    std::vector<ShopItem> two(2), three(3), four(4);
    EXPECT_EQ(assign_slots("Small", def, two), "");
    EXPECT_EQ(two[0].slot, 4);
    EXPECT_EQ(two[1].slot, 1);
    // Without an order for its size, an entry's slot is its position.
    four[0].slot = 3;
    EXPECT_EQ(assign_slots("Small", def, four), "");
    for (int n = 0; n < 4; ++n) EXPECT_EQ(four[size_t(n)].slot, n);
    const std::string problem = assign_slots("Small", def, three);
    EXPECT_NE(problem.find("shop \"Small\""), std::string::npos) << problem;
    EXPECT_NE(problem.find("\"3\" gives 2 slots for 3 entries"), std::string::npos) << problem;
    // The short row has no third value, so the third entry has its position as its slot even
    // though a problem is reported.
    EXPECT_EQ(three[2].slot, 2);
}

}  // namespace
}  // namespace brennic::shops
