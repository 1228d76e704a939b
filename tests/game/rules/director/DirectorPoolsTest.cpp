// The pools a campaign draws from hold what its save has unlocked, follow the chapter's aliases,
// and are built anew when a director opens its save: driven through the reward roll, a cat
// given its class and the director's console, on content loaded from files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"

namespace brennic::director {
namespace {

class CampaignPools : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(saves_folder.folder()) / "data_root";
        write("data/locked_content.ruk",
              "default_unlocked_classes [Colorless Fighter]\nlocked_items [GoldCrown]\nlocked_abilities [Meteor]\n");
        write("data/items/items.ruk",
              "Stick { kind weapon rarity common }\nGoldCrown { kind head rarity rare }\n"
              "Pebble { kind trinket rarity common }\n");
        write("data/item_pools/pools.ruk",
              "combat_reward_easy [Stick GoldCrown]\nconsumables [Pebble]\nchapter_two_loot [Pebble]\n"
              "chapter_mix [current_chapter_rare]\nchapter_three_rare [Pebble]\n");
        write("data/classes/classes.ruk",
              "Colorless { ability_pool [Swipe] }\nFighter { ability_pool [Bash Meteor] }\n"
              "Mage { ability_pool [Fireball] }\n");
        write("data/maps/alley.ruk", "enemy_pools { small [Rat] }\n");
        write("data/maps/chapter2.ruk", "item_pools { combat_reward_easy chapter_two_loot }\n");
        write("data/maps/chapter3.ruk", "item_pools { chapter_item_pool chapter_three }\n");
        write("data/combat_reward_table.ruk",
              "acts { 1 { chapters { 1 { normal { coins [1 1] food [1 1] item_chance 100% consumable_chance 0 } } } } }");
        use_root(root_.string());
        set_saves_user_folder(engine.context, saves_folder.folder());
        engine.seed_random(11);
        engine.context.use_content(content::load_game_content(load_errors));
    }
    void TearDown() override {
        engine.destroy_all();
        DataFolderTest::TearDown();
    }
    QuilDirector* open(const std::string& slot) {
        auto work = engine.use_streams();
        QuilDirector* d = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), slot);
        EXPECT_TRUE(d && d->open_error.empty()) << (d ? d->open_error : "no director");
        return d;
    }
    // The items of 200 rewards of a normal fight of the first chapter.
    std::map<std::string, int> reward_items(QuilDirector& d) {
        auto work = engine.use_streams();
        std::map<std::string, int> seen;
        for (int i = 0; i < 200; ++i) {
            d.act = 1;
            d.chapter = 1;
            d.node_kind = kNodeBattle;
            for (const items::Equipment& item : d.RollCombatRewards(0.0).items) seen[item.name] += 1;
        }
        return seen;
    }

    test::TempUserFolder saves_folder;
    Director engine;
    content::ContentErrors load_errors;
};

// A fight's reward item is drawn by the run's troll engine, which remembers it among the run's
// rolled items.
TEST_F(CampaignPools, RewardItemsAreRememberedAmongTheRunsRolledItems) {
    QuilDirector* d = open("steamcampaign01.sav");
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->troll_engine, nullptr);
    d->troll_engine->rolled_items.clear();
    EXPECT_EQ(reward_items(*d), (std::map<std::string, int>{{"Stick", 200}}));
    EXPECT_EQ(d->troll_engine->rolled_items, std::vector<std::string>{"Stick"});
}

TEST_F(CampaignPools, RewardsHoldOnlyWhatTheSaveUnlockedUntilItOpensAgainAfterAnUnlock) {
    QuilDirector* d = open("steamcampaign01.sav");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(reward_items(*d), (std::map<std::string, int>{{"Stick", 200}}));

    // Unlocked while the campaign runs: the pools built for this save stay as they were.
    d->save.database.BeginSave();
    EXPECT_TRUE(d->save.Unlock(saves::QuilSaveFile::Items, "GoldCrown"));
    d->save.SaveUnlocks();
    ASSERT_TRUE(d->save.Commit());
    EXPECT_EQ(reward_items(*d), (std::map<std::string, int>{{"Stick", 200}}));

    // The next time the slot is opened the crown is among the rewards.
    {
        auto work = engine.use_streams();
        d->destroy_entity();
    }
    d = open("steamcampaign01.sav");
    ASSERT_NE(d, nullptr);
    const std::map<std::string, int> after = reward_items(*d);
    EXPECT_GT(after.count("GoldCrown") ? after.at("GoldCrown") : 0, 60);
    EXPECT_GT(after.count("Stick") ? after.at("Stick") : 0, 60);

    // Another slot has unlocks of its own, not the first one's.
    {
        auto work = engine.use_streams();
        d->destroy_entity();
    }
    d = open("steamcampaign02.sav");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(reward_items(*d), (std::map<std::string, int>{{"Stick", 200}}));
}

TEST_F(CampaignPools, AChaptersMapLeadsItsRewardPoolsToItsOwnUntilAnotherCampaignOpens) {
    QuilDirector* d = open("steamcampaign01.sav");
    ASSERT_NE(d, nullptr);
    content::set_current_map(engine.context, "chapter2.ruk");
    EXPECT_EQ(reward_items(*d), (std::map<std::string, int>{{"Pebble", 200}}));
    // A map without aliases takes the chapter's away again.
    content::set_current_map(engine.context, "alley.ruk");
    EXPECT_EQ(reward_items(*d), (std::map<std::string, int>{{"Stick", 200}}));

    content::set_current_map(engine.context, "chapter2.ruk");
    {
        auto work = engine.use_streams();
        d->destroy_entity();
    }
    d = open("steamcampaign01.sav");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(reward_items(*d), (std::map<std::string, int>{{"Stick", 200}}));
}

// The pools are built before any chapter's map is set; an entry naming the alias a chapter map
// sets later still rolls into that chapter's pool, and the load does not call it unknown.
TEST_F(CampaignPools, AnEntryNamingAChapterAliasRollsIntoThePoolAMapSetsAfterTheBuild) {
    for (const std::string& message : load_errors.messages())
        EXPECT_EQ(message.find("current_chapter_rare"), std::string::npos) << message;
    QuilDirector* d = open("steamcampaign01.sav");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(reward_items(*d), (std::map<std::string, int>{{"Stick", 200}}));
    {
        auto work = engine.use_streams();
        EXPECT_EQ(cats::cat_content().RollItem("chapter_mix"), "current_chapter_rare");
    }
    content::set_current_map(engine.context, "chapter3.ruk");
    auto work = engine.use_streams();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cats::cat_content().RollItem("chapter_mix"), "Pebble");
}

TEST_F(CampaignPools, ACatGivenItsClassLearnsOnlyUnlockedAbilitiesAndTheJoinedPoolKeepsToUnlockedClasses) {
    QuilDirector* d = open("steamcampaign01.sav");
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    std::set<std::string> learned;
    for (int i = 0; i < 100; ++i) {
        cats::CatData cat;
        cat.set_class("Fighter", true);
        for (const std::string& spell : cat.abilities.spells)
            if (spell != "None") learned.insert(spell);
    }
    EXPECT_EQ(learned, std::set<std::string>{"Bash"});

    std::vector<std::string> jester;
    for (const RukObject& e : cats::cat_content().GetAbilityPool("Jester")) jester.push_back(e.get_string_or(""));
    EXPECT_EQ(jester, (std::vector<std::string>{"Swipe", "Bash"}));
    std::vector<std::string> minus;
    for (const RukObject& e : cats::cat_content().GetAbilityPool("JesterMinusColorless"))
        minus.push_back(e.get_string_or(""));
    EXPECT_EQ(minus, std::vector<std::string>{"Bash"});

    // The developer launcher's switch: pools built while it is on hold every entry.
    d->save.unlock_everything = true;
    content::director_pools(engine.context).ClearPoolCaches();
    std::vector<std::string> all;
    for (const RukObject& e : cats::cat_content().GetAbilityPool("Fighter")) all.push_back(e.get_string_or(""));
    EXPECT_EQ(all, (std::vector<std::string>{"Bash", "Meteor"}));
}

}  // namespace
}  // namespace brennic::director
