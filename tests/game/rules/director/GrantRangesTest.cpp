// Every way coins and food come to the run or the house stops at the range the slot accepts at
// its open: a grant past it would be saved, and the slot refused from then on.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/shops/ShopPurchase.h"
#include "tests/game/rules/director/ProgressionFixture.h"

namespace brennic::director {
namespace {

using namespace progression_test;

// Drives each kind of grant from a balance near its limit and checks the clamped result three
// times: in the live director, in the saved slot's properties, and by the slot opening again.
// shop_selling, buy and cash_in wrap the steps of a grant so that a table row can name one as its
// action. Every row runs on a fresh slot, and the director must be closed before a plain
// QuilSaveFile opens the same slot.
shops::ShopState shop_selling(shops::ShopItemKind kind, int32_t amount, bool house_shop) {
    shops::ShopItem e;
    e.kind = kind;
    e.amount = amount;
    e.stock = 1;
    shops::ShopState shop;
    shop.name = "Corner";
    shop.house_shop = house_shop;
    shop.stock = {e};
    return shop;
}

// The grant is given, then saved as the game saves after it.
void buy(QuilDirector& d, shops::ShopItemKind kind, int32_t amount, bool house_shop) {
    shops::ShopState shop = shop_selling(kind, amount, house_shop);
    EXPECT_EQ(shops::BuyItem(d, shop, 0, {}), shops::Refusal::None);
}

// The favour has to be added first: one point meets the level's cost of 1 in the test's favour
// data, and only then is there a reward to cash in.
void cash_in(QuilDirector& d) {
    d.progression->AddFavor(NPC::Tracy, nullptr, 1);
    d.progression->CacheInReward(NPC::Tracy);
    d.SaveAtHouse();
}

TEST_F(ProgressionSaveTest, EveryGrantOfCoinsOrFoodStaysWithinWhatTheSlotAcceptsSoTheSlotOpensAgain) {
    // Tracy's levels repeat forever: a big reward of food and gold, then one that takes them.
    use_favour_data("Tracy { big { favor 1 repeat infinite food 2000000000 coins 2000000000 } }");
    using Kind = shops::ShopItemKind;
    // The same four balances appear before and after the grant, so a row also shows that the ones
    // it should not touch stay as they were.
    struct Case {
        const char* what;
        int32_t coins, food, house_gold, house_food;  // held before
        std::function<void(QuilDirector&)> grant;
        int32_t coins_after, food_after, house_gold_after, house_food_after;
    };
    // Run coins stop at 999 (990 + 50 gives 999, not 1040), while food and house gold stop at
    // INT32_MAX, and nothing goes below 0 (5 - 50 gives 0). The favour row starts at 500000000
    // because adding the reward's 2000000000 passes 2147483647. The last row also expects the
    // run's own coins and food to be emptied on the way home.
    const Case cases[] = {
        {"run's shop: coins past 999", 990, 0, 0, 0, [](QuilDirector& d) { buy(d, Kind::Coins, 50, false); }, 999, 0, 0, 0},
        {"run's shop: coins taken below 0", 5, 0, 0, 0, [](QuilDirector& d) { buy(d, Kind::Coins, -50, false); }, 0, 0, 0, 0},
        {"run's shop: food past int32", 0, INT32_MAX - 5, 0, 0, [](QuilDirector& d) { buy(d, Kind::Food, 50, false); }, 0,
         INT32_MAX, 0, 0},
        {"run's shop: food taken below 0", 0, 5, 0, 0, [](QuilDirector& d) { buy(d, Kind::Food, -50, false); }, 0, 0, 0, 0},
        {"house shop: gold taken below 0", 0, 0, 5, 0, [](QuilDirector& d) { buy(d, Kind::Coins, -50, true); }, 0, 0, 0, 0},
        {"house shop: food taken below 0", 0, 0, 0, 5, [](QuilDirector& d) { buy(d, Kind::Food, -50, true); }, 0, 0, 0, 0},
        {"house shop: gold past int32", 0, 0, INT32_MAX - 5, 0, [](QuilDirector& d) { buy(d, Kind::Coins, 50, true); }, 0, 0,
         INT32_MAX, 0},
        {"favour reward: house food and gold past int32", 0, 0, 500000000, 500000000, cash_in, 0, 0, INT32_MAX, INT32_MAX},
        {"side quest pay: house gold past int32", 0, 0, INT32_MAX - 5, 0,
         [](QuilDirector& d) {
             d.progression->CompleteSideQuest(items::Equipment("Acorn"));
             d.SaveAtHouse();
         },
         0, 0, INT32_MAX, 0},
        {"run's coins and food come home past int32", 999, INT32_MAX, INT32_MAX - 5, INT32_MAX - 5,
         [](QuilDirector& d) { d.CompleteReturnHome(false); }, 0, 0, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a row would open the slot the row before it saved.
        QuilSaveFile::DeleteSlot(kSlot, folder.folder());
        {
            QuilDirector* d = make_director();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->open_error.empty()) << d->open_error;
            auto work = engine.use_streams();
            // Balances are set directly on the components, after the open, so no other grant has a
            // part in reaching them.
            d->inventory->coins = c.coins;
            d->inventory->food = c.food;
            d->house_inventory->house_gold = c.house_gold;
            d->house_inventory->house_food = c.house_food;
            c.grant(*d);
            EXPECT_EQ(d->inventory->coins, c.coins_after);
            EXPECT_EQ(d->inventory->food, c.food_after);
            EXPECT_EQ(d->house_inventory->house_gold, c.house_gold_after);
            EXPECT_EQ(d->house_inventory->house_food, c.house_food_after);
            // Not every grant above saves by itself, so this puts the final balances in the slot
            // before it closes.
            d->SaveAtHouse();
            close(d);
        }
        QuilSaveFile save;
        save.set_user_folder(folder.folder());
        save.backup_count = 0;
        // A refused slot is recorded as a failure and the loop moves on, so one bad range does not
        // hide the results of the later rows.
        if (save.Open(kSlot) != SQLSaveFile::OpenStatus::Ok) {
            ADD_FAILURE() << "the slot is refused: " << save.error_message();
            continue;
        }
        // The default of -1 matches no expected balance, so a property that was never written
        // fails the check instead of passing as 0.
        EXPECT_EQ(save.GetIntProperty("adventure_coins", -1), c.coins_after);
        EXPECT_EQ(save.GetIntProperty("adventure_food", -1), c.food_after);
        EXPECT_EQ(save.GetIntProperty("house_gold", -1), c.house_gold_after);
        EXPECT_EQ(save.GetIntProperty("house_food", -1), c.house_food_after);
        save.Close();
    }
}

}  // namespace
}  // namespace brennic::director
