// The new day's NPC pass as the house's day end runs it: what the day's entries left for tomorrow
// lands on the next day, the house shops restock by their calendar, Tracy's idols and the blank
// collars' classes are drawn, and the organ grinder keeps only what he may say.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/house/HouseNight.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/director/ProgressionFixture.h"
#include "tests/game/rules/house/HouseTestSupport.h"

namespace brennic::director {
namespace npc_day_test {

using namespace progression_test;
using Sequence = saves::ProgressRecord::NpcSequence;
using shops::ShopItemKind;

// first_home and home_with_key both answer a won run, the second with has_key set; lost_once
// answers a lost one and names an NPC and a sequence the test data lacks. Sequences are expected
// to queue in the order the entries stand here.
const char* kEntries = R"(
    first_home {
        complete_adventure yes
        unlock_npc_tomorrow tracy
        trigger_npc_sequence_tomorrow tracy_intro
        set_savefile_flag_tomorrow tracy_moved_in
    }
    home_with_key { complete_adventure yes require_flag has_key trigger_npc_sequence_tomorrow tink_key }
    lost_once { fail_adventure yes trigger_npc_sequence_tomorrow nobody_says_this unlock_npc_tomorrow nobody }
)";

// One group with one item per shop makes the kind of a random roll known beforehand. The rolls
// give 3, 7 and 1 goods, and the amounts 3, 4 and 9 tell which table a stock came from.
const char* kShops = R"(
    JackShop { breakdown { goods 3 } item_groups { goods { Food { amount 3 cost 2 } } } }
    TracyHouseShop { breakdown { goods 7 } item_groups { goods { Coins { amount 4 cost 1 } } } }
    TracyHouseShopSpecialDay { breakdown { goods 1 } item_groups { goods { Food { amount 9 cost 1 } } } }
)";

// Runs whole day ends against a small data folder. The tests get their director from enter() and
// hand it back with close().
class NewDayTest : public ProgressionSaveTest {
protected:
    // The two scripts tie tracy_intro and tink_key to their NPCs; nobody_says_this stands in
    // neither, and the lost run's row relies on that.
    void SetUp() override {
        ProgressionSaveTest::SetUp();
        write("data/house.ruk", test::kTestHouseRuk);
        write("data/npc_scripts/tracy_progression.ruk", "sequences { tracy_intro { dialog HELLO } }");
        write("data/npc_scripts/tink_progression.ruk", "sequences { tink_key { dialog KEY } }");
        use_root(root_.string());
        use_favour_data("tracy_idols [ MoonIdol SunIdol ]", [](content::SpawnContent& c, cats::CatContent&) {
            c.shops = RukObject::load_from_text(kShops);
        });
    }
    // The house's day ended as the end-day sign ends it.
    void end_the_day(QuilDirector& d) {
        // These are ASSERTs inside a helper, so a failure returns from here and not from the test:
        // the row's after checks would still run.
        house::HouseDay today, tomorrow;
        ASSERT_TRUE(house::load_house_day(d, today));
        ASSERT_TRUE(house::end_day(d, today, tomorrow).committed);
    }
};

// One day played through: before, then moment, both inside one open save, then the commit, the day
// end, and after while the director is still open.
struct Row {
    const char* what;
    // The day the house ends (day 0 is a Friday, so the night of day 1 leads into a Sunday).
    int64_t day;
    std::function<void(GlobalProgressionData&, QuilDirector&)> before;
    // The moment of the day, before it ends.
    std::function<void(GlobalProgressionData&)> moment;
    std::function<void(GlobalProgressionData&, QuilDirector&)> after;
};

// Set against the stock's size, the count shows whether padding or a special order stands among
// the rolled goods.
size_t count_kind(const std::vector<shops::ShopItem>& stock, ShopItemKind kind) {
    size_t n = 0;
    for (const shops::ShopItem& e : stock) n += e.kind == kind ? 1 : 0;
    return n;
}

// Rows share nothing but the captured warnings: the saves are wiped and a new director is entered
// for each one.
TEST_F(NewDayTest, WhatTheDayLeftForTomorrowLandsWhenTheHouseEndsTheDay) {
    auto nothing = [](GlobalProgressionData&, QuilDirector&) {};
    auto no_moment = [](GlobalProgressionData&) {};
    const std::vector<Row> rows = {
        {"a run won: Tracy moves in the next day, her sequence waits and the flag is set", 3, nothing,
         [](GlobalProgressionData& p) {
             p.CompleteAdventure();
             EXPECT_FALSE(p.npcs[NPC::Tracy].unlocked) << "not before the day ends";
             EXPECT_TRUE(p.queued_npc_sequences.empty());
         },
         [](GlobalProgressionData& p, QuilDirector& d) {
             EXPECT_TRUE(p.npcs[NPC::Tracy].unlocked);
             // has_key is not set in this row, so home_with_key stays out and a single sequence
             // arrives.
             EXPECT_EQ(p.queued_npc_sequences, (std::vector<Sequence>{{NPC::Tracy, "tracy_intro"}}));
             EXPECT_EQ(d.save.GetIntProperty("tracy_moved_in", 0), 1);
             // What was applied has to leave the lists, or the next day end would apply it again.
             EXPECT_TRUE(p.npcs_to_unlock_tomorrow.empty());
             EXPECT_TRUE(p.sequences_to_trigger_tomorrow.empty());
             EXPECT_TRUE(p.savefile_flags_tomorrow.empty());
             EXPECT_EQ(p.CurrentNPCSequence(NPC::Tracy), "tracy_intro");
         }},
        {"a run won with the flag its entry requires queues that entry's sequence too", 3,
         [](GlobalProgressionData&, QuilDirector& d) { d.save.SetBoolProperty("has_key", true); },
         [](GlobalProgressionData& p) { p.CompleteAdventure(); },
         [](GlobalProgressionData& p, QuilDirector&) {
             EXPECT_EQ(p.queued_npc_sequences,
                       (std::vector<Sequence>{{NPC::Tracy, "tracy_intro"}, {NPC::Tink, "tink_key"}}))
                 << "in the order their entries stand in the file";
         }},
        {"a run lost: a sequence no script holds waits under no NPC and nobody plays it", 3, nothing,
         [](GlobalProgressionData& p) { p.FailAdventure(); },
         [](GlobalProgressionData& p, QuilDirector&) {
             // With no script to name its speaker the sequence is kept under NPC_AUTO, and asking
             // for each NPC from 0 to NPC_COUNT - 1 must not turn it up.
             EXPECT_EQ(p.queued_npc_sequences, (std::vector<Sequence>{{NPC::NPC_AUTO, "nobody_says_this"}}));
             EXPECT_TRUE(p.npcs_to_unlock_tomorrow.empty()) << "an unknown NPC is reported with its entry and left out";
             for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) EXPECT_EQ(p.CurrentNPCSequence(npc), "");
         }},
        {"a sequence already finished is not queued again the next day", 3,
         [](GlobalProgressionData& p, QuilDirector&) { p.finished_npc_sequences.push_back({NPC::Tracy, "tracy_intro"}); },
         [](GlobalProgressionData& p) { p.CompleteAdventure(); },
         [](GlobalProgressionData& p, QuilDirector&) { EXPECT_TRUE(p.queued_npc_sequences.empty()); }},
        {"the organ grinder not yet met says nothing; once met he keeps his and is renamed", 3,
         [](GlobalProgressionData& p, QuilDirector&) {
             // Organ is still locked, so organ_song is dropped while Tink's sequence stays. The
             // name fields are those of the next row, where they do bring a rename.
             p.queued_npc_sequences = {{NPC::Organ, "organ_song"}, {NPC::Tink, "tink_key"}};
             p.organname_set = true;
             p.organ_name = "Old Name";
             p.owner_is_current_user = true;
         },
         no_moment,
         [](GlobalProgressionData& p, QuilDirector&) {
             EXPECT_EQ(p.queued_npc_sequences, (std::vector<Sequence>{{NPC::Tink, "tink_key"}}))
                 << "his rename waits for him as well";
         }},
        {"the organ grinder met: the owner's new name asks for a rename", 3,
         [](GlobalProgressionData& p, QuilDirector&) {
             // The unlock is what differs from the row before: organ_song now stays, and
             // organ_rename is queued behind it.
             p.npcs[NPC::Organ].unlocked = true;
             p.queued_npc_sequences = {{NPC::Organ, "organ_song"}};
             p.organname_set = true;
             p.organ_name = "Old Name";
             p.owner_is_current_user = true;
         },
         no_moment,
         [](GlobalProgressionData& p, QuilDirector&) {
             EXPECT_EQ(p.queued_npc_sequences,
                       (std::vector<Sequence>{{NPC::Organ, "organ_song"}, {NPC::Organ, "organ_rename"}}));
         }},
        {"on a Sunday Jack's empty stall fills to his level and two", 1,
         [](GlobalProgressionData& p, QuilDirector&) { p.npcs[NPC::Jack].shop_level = 1; }, no_moment,
         [](GlobalProgressionData& p, QuilDirector&) {
             // Day 1 is a Saturday, so the new day is a Sunday. Level 1 and two make 3 places, and
             // JackShop rolls 3 goods, so nothing is padded.
             ASSERT_EQ(p.jack_shop_stock.size(), 3u);
             EXPECT_EQ(count_kind(p.jack_shop_stock, ShopItemKind::Food), 3u);
             EXPECT_TRUE(p.jack_shop_restocked);
         }},
        {"on a weekday an empty stall waits and a stall of the right size stays", 3,
         [](GlobalProgressionData& p, QuilDirector&) { p.npcs[NPC::Jack].shop_level = 0; }, no_moment,
         [](GlobalProgressionData& p, QuilDirector&) {
             // Day 3 is a Monday and leads into a Tuesday, so the empty stall is left alone and
             // the restocked flag stays false.
             EXPECT_TRUE(p.jack_shop_stock.empty());
             EXPECT_FALSE(p.jack_shop_restocked);
         }},
        {"a stall whose level grew is rolled again on any day, then padded to its size", 3,
         [](GlobalProgressionData& p, QuilDirector&) {
             p.npcs[NPC::Jack].shop_level = 2;
             // Two items are the size for level 0, while level 2 asks for four; that mismatch
             // brings the roll without waiting for a Sunday.
             p.jack_shop_stock.resize(2);
         },
         no_moment,
         [](GlobalProgressionData& p, QuilDirector&) {
             // The roll gives 3 Food, one short of 2 + 2 = 4, so an Empty item takes the last
             // place.
             ASSERT_EQ(p.jack_shop_stock.size(), 4u);
             EXPECT_EQ(count_kind(p.jack_shop_stock, ShopItemKind::Food), 3u);
             EXPECT_EQ(p.jack_shop_stock[3].kind, ShopItemKind::Empty);
         }},
        {"Tracy's stock is rolled daily, cut to five and her special order put last", 3,
         [](GlobalProgressionData& p, QuilDirector&) {
             shops::ShopItem order;
             order.kind = ShopItemKind::Item;
             order.name = "MoonIdol";
             p.tracy_special_items = {order};
         },
         no_moment,
         [](GlobalProgressionData& p, QuilDirector&) {
             // The table rolls 7 Coins, the cut leaves 5 and the order makes it 6. The order has
             // to join after the cut, or it could be cut off itself.
             ASSERT_EQ(p.tracy_house_shop_stock.size(), 6u);
             EXPECT_EQ(count_kind(p.tracy_house_shop_stock, ShopItemKind::Coins), 5u);
             EXPECT_EQ(p.tracy_house_shop_stock.back().name, "MoonIdol");
             EXPECT_EQ(p.tracy_special_items.size(), 1u) << "the order itself stays";
             EXPECT_TRUE(p.tracy_shop_restocked);
         }},
        {"on a Saturday Tracy opens her special day", 0, nothing, no_moment,
         [](GlobalProgressionData& p, QuilDirector&) {
             // Day 0's night leads into the Saturday. An amount of 9 comes from
             // TracyHouseShopSpecialDay; the daily table would give 4.
             ASSERT_EQ(p.tracy_house_shop_stock.size(), 1u);
             EXPECT_EQ(p.tracy_house_shop_stock[0].amount, 9);
         }},
        {"the idol pool fills once and each blank collar gets a class", 3,
         [](GlobalProgressionData&, QuilDirector& d) {
             d.house_inventory->blank_collars = 2;
             d.save.Unlock(QuilSaveFile::Classes, "Mage");
         },
         no_moment,
         [](GlobalProgressionData& p, QuilDirector&) {
             // The order of the pool is left open, so a copy is sorted first. Comparing the whole
             // list also catches an idol put in twice.
             std::vector<std::string> pool = p.tracy_idol_pool;
             std::sort(pool.begin(), pool.end());
             EXPECT_EQ(pool, (std::vector<std::string>{"MoonIdol", "SunIdol"}));
             ASSERT_EQ(p.blank_collar_classes.size(), 2u);
             for (const std::string& c : p.blank_collar_classes) EXPECT_NE(c, "Colorless");
         }},
    };
    test::WarningCapture warnings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // This comes before enter(), so that the new director does not start from the previous
        // row's queue and unlocks.
        std::filesystem::remove_all(std::filesystem::path(folder.folder()) / "saves");
        QuilDirector* d = enter(kEntries);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        auto work = engine.use_streams();
        GlobalProgressionData& p = *d->progression;
        d->current_day = row.day;
        // The row's changes are made within this save and committed before the day ends, because
        // end_day makes a commit of its own.
        d->save.database.BeginSave();
        row.before(p, *d);
        row.moment(p);
        ASSERT_TRUE(d->save.Commit());
        end_the_day(*d);
        row.after(p, *d);
        close(d);
    }
    // A single row loses a run, so the report is expected once over the whole table; another row
    // calling FailAdventure would change this count.
    EXPECT_EQ(warnings.count_containing("data/adventure_progression_unlocks.ruk: entry lost_once: unknown npc: nobody"), 1u);
}

// The developer's test house makes the day's strays without a day having passed: what the day's
// entries left for tomorrow lands then too, before the strays come.
TEST_F(NewDayTest, MakingTheStraysBringsWhatWaitedForTomorrowWithoutADayPassing) {
    QuilDirector* d = enter(kEntries);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    // The save stays open until after the strays are made, so the flag they bring is written
    // within it.
    d->save.database.BeginSave();
    p.CompleteAdventure();
    ASSERT_FALSE(p.npcs[NPC::Tracy].unlocked);
    house::HouseDay today;
    ASSERT_TRUE(house::load_house_day(*d, today));
    // The night context holds pointers to this local and to the director's members, so they must
    // outlive the generate_strays call.
    int32_t food = 50;
    house::NightContext night;
    night.cats = d->cat_database;
    night.current_day = &d->current_day;
    night.house_food = &food;
    night.save = &d->save;
    night.progression = &p;
    const size_t before = today.cats.size();
    house::generate_strays(today, night);
    EXPECT_GT(today.cats.size(), before) << "no stray came";
    EXPECT_TRUE(p.npcs[NPC::Tracy].unlocked);
    EXPECT_EQ(p.queued_npc_sequences, (std::vector<Sequence>{{NPC::Tracy, "tracy_intro"}}));
    EXPECT_EQ(d->save.GetIntProperty("tracy_moved_in", 0), 1);
    // The lists are emptied on this path too, so a day end that follows finds nothing to apply a
    // second time.
    EXPECT_TRUE(p.npcs_to_unlock_tomorrow.empty());
    EXPECT_TRUE(p.sequences_to_trigger_tomorrow.empty());
    EXPECT_TRUE(p.savefile_flags_tomorrow.empty());
    ASSERT_TRUE(d->save.Commit());
    close(d);
}

}  // namespace npc_day_test
}  // namespace brennic::director
