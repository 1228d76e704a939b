// Buying from a shop on a run: the purse, the backpack and the entry decide whether it is bought;
// a bought entry is given, paid for and saved in one commit, and a refused one leaves the coins,
// the backpack and the save as they were.
#include "game/rules/shops/ShopPurchase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/shops/ShopStock.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace brennic::shops {
namespace {

// Runs a QuilDirector on a save slot in a temporary folder, buys from hand-built ShopState values
// through BuyItem, and checks the refusal, the director's live state and the shop's stock. Several
// tests then open the slot a second time to compare the file with that state. Tests set the purse
// and stores directly on the director before buying. The last two tests need no slot: they check
// how level-up candidates are picked from a party and what a refusal message says.
constexpr const char* kSlot = "steamcampaign01.sav";

class PurchaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to be set before the director is added, because the director has already
        // tried to open its slot when open_error is checked below.
        set_saves_user_folder(engine.context, saves.folder());
        auto streams = engine.use_streams();
        d = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), kSlot);
        // A fatal failure in SetUp makes googletest skip the test body, which is why the tests use
        // d without checking it.
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    }
    void TearDown() override { engine.destroy_all(); }
    // What the slot holds, as the next start of the program reads it.
    struct Saved {
        // Starts at -1, the same fallback GetIntProperty gets below, so a slot without the
        // property is not mistaken for an empty purse.
        int64_t coins = -1;
        std::vector<std::string> backpack;
    };
    // Reads through a save object of its own rather than the director's, so the result comes from
    // the file and not from the director's memory. The open is checked with EXPECT because
    // googletest's ASSERT macros cannot be used in a function that returns a value.
    Saved saved() {
        saves::QuilSaveFile save;
        save.set_user_folder(saves.folder());
        save.backup_count = 0;
        EXPECT_EQ(save.Open(kSlot), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        Saved s;
        s.coins = save.GetIntProperty("adventure_coins", -1);
        for (const items::Equipment& item : save.LoadEquipmentList(director::Inventory::kBackpackList)) s.backpack.push_back(item.name);
        return s;
    }

    // Declared before the engine and so destroyed after it: the folder is still there while the
    // engine goes.
    test::TempUserFolder saves;
    Director engine;
    QuilDirector* d = nullptr;
};

// Fills in only what a purchase test needs. Only Item and Familiar entries get a name here, so a
// test buying furniture has to name its piece itself.
ShopItem entry(ShopItemKind kind, int32_t cost, int32_t amount = 0, int32_t stock = 1) {
    ShopItem e;
    e.kind = kind;
    e.cost = cost;
    e.amount = amount;
    e.stock = stock;
    if (kind == ShopItemKind::Item) {
        e.name = "Pebble";
        e.item = items::Equipment("Pebble");
    }
    if (kind == ShopItemKind::Familiar) e.name = "Crow";
    return e;
}

// One purchase with the state before and after it. In a refused case the after values repeat the
// starting ones.
struct BuyCase {
    const char* what;
    int32_t coins;
    size_t backpack;
    ShopItem entry;
    int32_t coins_after;
    size_t backpack_after;
    Refusal refusal;
};

// The stock a shop of the running game rolls knows how many rewards Jack has handed out, each
// of which makes a rare piece of furniture more likely.
TEST_F(PurchaseTest, TheShopsStockKnowsHowManyRewardsJackHasGiven) {
    ASSERT_NE(d->progression, nullptr);
    EXPECT_EQ(stock_services(*d).jack_rep_reward_count, 0);
    // Changed on the live progression after a first call, so the second call shows that the count
    // is read afresh and not kept from before.
    d->progression->npcs[size_t(director::NPC::Jack)].rep_reward_count = 7;
    EXPECT_EQ(stock_services(*d).jack_rep_reward_count, 7);
}

TEST_F(PurchaseTest, CoinsBackpackAndEntryDecideThePurchase) {
    // Apart from the row one coin short, the refused rows hold 50 coins against a price of 5, so
    // the purse cannot be what refuses them. In the row near the top of the purse, 995 + 10 - 5 =
    // 1000 is cut to 999; cutting before paying would leave 994.
    const BuyCase cases[] = {
        {"an item at exactly the coins held", 10, 0, entry(ShopItemKind::Item, 10), 0, 1, Refusal::None},
        {"an item one coin short", 9, 0, entry(ShopItemKind::Item, 10), 9, 0, Refusal::CantAfford},
        {"an item into a backpack with room for one", 50, kBackpackCapacity - 1, entry(ShopItemKind::Item, 5), 45,
         kBackpackCapacity, Refusal::None},
        {"an item into a full backpack", 50, kBackpackCapacity, entry(ShopItemKind::Item, 5), 50, kBackpackCapacity,
         Refusal::BackpackFull},
        {"a blank collar on an adventure", 50, 0, entry(ShopItemKind::BlankCollar, 5), 50, 0, Refusal::BlankCollarOnAdventure},
        {"a sold-out entry", 50, 0, entry(ShopItemKind::Item, 5, 0, 0), 50, 0, Refusal::SoldOut},
        {"an empty entry", 50, 0, entry(ShopItemKind::Empty, 5), 50, 0, Refusal::NothingToGive},
        {"a level-up with no cat to take it", 50, 0, entry(ShopItemKind::LevelUp, 5), 50, 0, Refusal::NoLevelUpCandidate},
        // The coins come first, then the price, then the purse is kept to 999.
        {"coins bought near the top of the purse", 995, 0, entry(ShopItemKind::Coins, 5, 10), 999, 0, Refusal::None},
        {"food", 3, 0, entry(ShopItemKind::Food, 3, 7), 0, 0, Refusal::None},
        {"a familiar", 8, 0, entry(ShopItemKind::Familiar, 2), 6, 0, Refusal::None},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one director, so coins, food, backpack and companions are set again to
        // keep one row's purchase out of the next.
        d->inventory->coins = c.coins;
        d->inventory->food = 1;
        d->inventory->items.backpack.clear();
        for (size_t i = 0; i < c.backpack; ++i) d->inventory->add_item("Stick", items::Inventory::kBackpack);
        d->companions.clear();
        // Puts the starting state in the slot, so that a refused purchase can be compared with it.
        // Without this the row one coin short would find the 0 coins of the row before instead of
        // its own 9.
        d->SaveAdventure();
        // The third value is true for the house shops further down and false for shops on a run.
        // The last is pick_n, where -1 sets no limit on picks.
        ShopState shop{"ItemShopSmall", {c.entry}, false, -1};
        EXPECT_EQ(BuyItem(*d, shop, 0, {}), c.refusal);
        EXPECT_EQ(d->inventory->coins, c.coins_after);
        EXPECT_EQ(d->inventory->items.backpack.size(), c.backpack_after);
        const bool bought = c.refusal == Refusal::None;
        EXPECT_EQ(shop.stock[0].stock, c.entry.stock - (bought ? 1 : 0));
        // Food starts at 1, so the food row ends at 1 + 7 = 8 and the other rows stay at 1.
        EXPECT_EQ(d->inventory->food, 1 + (bought && c.entry.kind == ShopItemKind::Food ? c.entry.amount : 0));
        EXPECT_EQ(d->companions.size(), bought && c.entry.kind == ShopItemKind::Familiar ? 1u : 0u);
        // What the slot holds after a restart is what the run holds now: both or neither.
        const Saved s = saved();
        EXPECT_EQ(s.coins, c.coins_after);
        EXPECT_EQ(s.backpack.size(), c.backpack_after);
    }
}

TEST_F(PurchaseTest, ABoughtItemIsInTheBackpackAfterARestartEachUnitAnItemOfItsOwn) {
    d->inventory->coins = 30;
    ShopState shop{"ItemShopSmall", {entry(ShopItemKind::Item, 10, 0, 2)}, false, -1};
    ASSERT_EQ(BuyItem(*d, shop, 0, {}), Refusal::None);
    ASSERT_EQ(BuyItem(*d, shop, 0, {}), Refusal::None);
    // The two purchases leave 30 - 10 - 10 = 10 coins, enough for a third, so it is the stock of
    // two that refuses it.
    EXPECT_EQ(BuyItem(*d, shop, 0, {}), Refusal::SoldOut);
    EXPECT_EQ(saved().backpack, (std::vector<std::string>{"Pebble", "Pebble"}));
    // The 30 coins were set without a SaveAdventure call, so the 10 found in the slot was written
    // by the purchases themselves.
    EXPECT_EQ(saved().coins, 10);
}

TEST_F(PurchaseTest, APickLimitLocksTheRestOfTheStock) {
    d->inventory->coins = 30;
    ShopState shop{"TreasureEasy", {entry(ShopItemKind::Food, 1, 2), entry(ShopItemKind::Coins, 1, 2, 3)}, false, 1};
    // Buys the second entry, which still had two of its three units left, and uses up the only
    // pick. Both entries must then count as sold out, including the first, which was never bought.
    ASSERT_EQ(BuyItem(*d, shop, 1, {}), Refusal::None);
    EXPECT_EQ(shop.pick_n, 0);
    EXPECT_TRUE(shop.stock[0].sold_out());
    EXPECT_TRUE(shop.stock[1].sold_out());
    EXPECT_EQ(BuyItem(*d, shop, 0, {}), Refusal::SoldOut);
}

TEST_F(PurchaseTest, AHouseShopsFurnitureGoesIntoTheHousesStoresPlainOrRareAndIsSaved) {
    d->house_inventory->house_gold = 30;
    ShopItem basket = entry(ShopItemKind::Furniture, 10, 0, 2);
    basket.name = "Basket";
    ShopState shop{"JackShop", {basket}, true, -1};
    // Replaces the unlock definitions with a single entry that has an empty body, so nothing in it
    // can hold the trigger back.
    d->progression->progression_unlocks = RukObject::load_from_text("trigger_tink_tips { }");
    // The new pieces are found by their place after this count, so the test does not depend on how
    // many the house starts with.
    const size_t before = d->house_inventory->pieces().size();
    ASSERT_EQ(BuyItem(*d, shop, 0, {}), Refusal::None);
    EXPECT_NE(std::find(d->progression->completed_entries.begin(), d->progression->completed_entries.end(), "trigger_tink_tips"),
              d->progression->completed_entries.end())
        << "a piece bought in a house shop may start Tink's tips";
    // For furniture the amount chooses the form: the first purchase, at 0, gives a plain piece,
    // and this one, at 1, gives a rare piece, marked by the bit 2 in its flags.
    shop.stock[0].amount = 1;
    ASSERT_EQ(BuyItem(*d, shop, 0, {}), Refusal::None);
    EXPECT_EQ(d->house_inventory->house_gold, 10);
    // Has to stop the test on failure, since the next lines index the two new pieces.
    ASSERT_EQ(d->house_inventory->pieces().size(), before + 2);
    const auto& plain = *d->house_inventory->pieces()[before];
    const auto& rare = *d->house_inventory->pieces()[before + 1];
    EXPECT_EQ(plain.name, "Basket");
    EXPECT_EQ(plain.flags & 2, 0);
    EXPECT_EQ(rare.flags & 2, 2);
    EXPECT_TRUE(plain.room.empty()) << "a bought piece waits in the build drawer";
    // Two in stock, both bought.
    EXPECT_EQ(BuyItem(*d, shop, 0, {}), Refusal::SoldOut);
}

// A house shop's blank collar is one more for the house, with its class drawn at once from the
// unlocked classes (never the colourless one); with none unlocked it waits with an empty class.
TEST_F(PurchaseTest, AHouseShopsBlankCollarAddsACollarAndDrawsItsClassFromTheUnlockedOnes) {
    d->house_inventory->house_gold = 21;
    d->house_inventory->blank_collars = 2;
    // Two classes to match the two collars set above. Count and list must grow together: three
    // purchases take both from 2 to 5, and the gold from 21 to 0 at 7 each.
    d->progression->blank_collar_classes = {"Fighter", "Fighter"};
    ShopState shop{"TracyHouseShop", {entry(ShopItemKind::BlankCollar, 7, 0, 3)}, true, -1};
    // No class unlocked yet: the collar waits with an empty class.
    ASSERT_EQ(d->save.GetUnlockedClasses(false), std::vector<std::string>{});
    ASSERT_EQ(BuyItem(*d, shop, 0, {}), Refusal::None);
    EXPECT_EQ(d->progression->blank_collar_classes.back(), "");
    // Only the colourless class and the Hunter: every draw is the Hunter.
    d->save.UnlockClass("Colorless");
    // With the colourless class left out of the draw, one candidate remains, which makes a random
    // choice predictable enough to test.
    d->save.UnlockClass("Hunter");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(BuyItem(*d, shop, 0, {}), Refusal::None);
        EXPECT_EQ(d->progression->blank_collar_classes.back(), "Hunter");
    }
    EXPECT_EQ(d->house_inventory->house_gold, 0);
    EXPECT_EQ(d->house_inventory->blank_collars, 5);
    EXPECT_EQ(d->progression->blank_collar_classes.size(), 5u);
    // In the save: the next start finds the five collars.
    saves::QuilSaveFile save;
    save.set_user_folder(saves.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open(kSlot), SQLSaveFile::OpenStatus::Ok) << save.error_message();
    EXPECT_EQ(save.GetIntProperty("blank_collars", -1), 5);
}

TEST_F(PurchaseTest, AHouseShopIsPaidInHouseGoldAndItsItemsGoToTheStorage) {
    d->house_inventory->house_gold = 12;
    // With no coins and exactly the price in house gold, a purchase charged to the run's purse
    // could not succeed.
    d->inventory->coins = 0;
    ShopState shop{"JackShop", {entry(ShopItemKind::Item, 12)}, true, -1};
    ASSERT_EQ(BuyItem(*d, shop, 0, {}), Refusal::None);
    EXPECT_EQ(d->house_inventory->house_gold, 0);
    EXPECT_EQ(d->inventory->items.storage.size(), 1u);
    EXPECT_TRUE(d->inventory->items.backpack.empty());
}

// A bought level-up goes to the cats of the lowest priority: their level, a hundred less with
// "AlwaysChosenForLevelUp", last of all a cat that may not level up (whose item forbids it).
TEST(LevelUpCandidates, TheLowestPriorityWinsWithTiesKeptInPartyOrder) {
    Director engine;
    // A small content set stands in for the game's: one passive that makes a cat always chosen and
    // one item that forbids levelling up.
    auto content = std::make_shared<cats::CatContent>();
    content->passive_definitions = RukObject::load_from_text("Chosen { passives { AlwaysChosenForLevelUp 1 } }");
    content->items = RukObject::load_from_text("Shackle { prevent_level_up true }");
    auto database = std::make_shared<ContentDatabase>();
    database->put<cats::CatContent>("cats", content);
    engine.context.use_content(database);
    auto work = engine.use_streams();
    struct Cat {
        int32_t level;
        bool chosen;
        bool shackled;
    };
    struct Case {
        const char* what;
        std::vector<Cat> party;
        std::vector<size_t> candidates;
    };
    // The candidates are indexes into the party. In the first row the chosen cat counts as 20 -
    // 100 = -80, below the other's 5. In the third, level 9 loses to 12 because of its item. In
    // the fourth, levels 2 and 4 both win, so level does not rank cats that may not level up.
    const Case cases[] = {
        {"the chosen cat at 20 before one at 5", {{5, false, false}, {20, true, false}}, {1}},
        {"two at the lowest level", {{3, false, false}, {7, false, false}, {3, false, false}}, {0, 2}},
        {"a cat that may not level up comes last", {{9, false, true}, {12, false, false}}, {1}},
        {"no cat may level up: all of them", {{2, false, true}, {4, false, true}}, {0, 1}},
        {"an empty party", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sized once before the loop, because the party holds pointers to these elements and a
        // growing vector would leave them dangling.
        std::vector<cats::CatData> cats(c.party.size());
        std::vector<cats::CatData*> party;
        for (size_t i = 0; i < c.party.size(); ++i) {
            // Ids run from 1 in party order, so id - 1 turns a returned cat back into its index
            // below.
            cats[i].id = int64_t(i + 1);
            cats[i].level = c.party[i].level;
            if (c.party[i].chosen) {
                cats[i].abilities.passive_slots[0].name = "Chosen";
                cats[i].abilities.passive_slots[0].level = 1;
            }
            if (c.party[i].shackled) {
                cats[i].equipment.slots[0] = items::Equipment("Shackle");
                cats[i].equipment.slots[0].id = 77;
            }
            party.push_back(&cats[i]);
        }
        std::vector<size_t> got;
        for (cats::CatData* cat : level_up_candidates(party)) got.push_back(size_t(cat->id - 1));
        EXPECT_EQ(got, c.candidates);
    }
}

TEST(PurchaseMessages, ARefusalNamesTheShopAndTheEntry) {
    ShopItem e = entry(ShopItemKind::BlankCollar, 5);
    e.slot = 3;
    // Needs no director or shop, only the refusal, the shop's name and the entry. The checks look
    // for parts of the text, so wording around them may change.
    const std::string m = refusal_message(Refusal::BlankCollarOnAdventure, "ItemShopLarge", e);
    EXPECT_NE(m.find("shop \"ItemShopLarge\", entry BlankCollar in slot 3"), std::string::npos) << m;
    EXPECT_NE(m.find("nothing was paid"), std::string::npos) << m;
}

}  // namespace
}  // namespace brennic::shops
