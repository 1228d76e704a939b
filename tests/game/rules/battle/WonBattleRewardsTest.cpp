// A won battle of a campaign is paid by its director: the battle's victory asks the battle
// services for the reward, and the default services ask the campaign director of their engine
// director, which pays the coins, food and items into the adventure's inventory.
#include <gtest/gtest.h>

#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace brennic {
namespace {

using demo_battle::DemoBattle;
using demo_battle::Options;

struct Campaign {
    test::TempUserFolder folder;
    director::QuilDirector* director = nullptr;
};

// The alley with a campaign director on the demo's reward table; every enemy falls after a few
// steps, the second wave's as soon as it arrives, and the battle is played to its victory screen.
Level* win_alley(DemoBattle& b) {
    EXPECT_NE(b.level, nullptr);
    if (b.level == nullptr) return nullptr;
    b.step(5);
    const auto fell_the_enemies = [&] {
        for (Character* c : scene_characters(*b.level))
            if (!c->IsPlayerCatWithData() && c->kill_required_now) c->dead = true;
    };
    fell_the_enemies();
    EXPECT_TRUE(b.run_until(
        [&] {
            if (b.level->current_wave >= 1) fell_the_enemies();
            return b.services.victories > 0;
        },
        6000))
        << "no victory";
    return b.level;
}

TEST(WonBattleRewards, TheCampaignDirectorPaysAWonFightIntoItsInventoryAndNothingWithoutOne) {
    struct Case {
        const char* what;
        bool campaign;
        bool house_defence;
    };
    const Case cases[] = {
        {"a fight of the run", true, false},
        {"a house defence", true, true},
        {"no campaign", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Campaign campaign;
        Options options;
        options.prepare = [&](Director& d) {
            if (!c.campaign) return;
            director::set_saves_user_folder(d.context, campaign.folder.folder());
            demo_battle::use_demo_folder();
            content::ContentErrors errors;
            d.context.use_content(content::load_game_content(errors));
            auto work = d.use_streams();
            campaign.director = d.shared_scene->AddComponent<director::QuilDirector>(d.shared_scene->create_entity(),
                                                                                    std::string("test00.sav"));
            ASSERT_NE(campaign.director, nullptr);
            campaign.director->act = 1;
            campaign.director->chapter = 1;
            campaign.director->node_kind = director::kNodeBattle;
            campaign.director->house_boss_fight = c.house_defence;
            campaign.director->inventory->coins = 10;
            campaign.director->inventory->food = 3;
        };
        DemoBattle b(options);
        Level* level = win_alley(b);
        ASSERT_NE(level, nullptr);
        if (!c.campaign) {
            EXPECT_EQ(level->reward_coins, 0);
            EXPECT_EQ(level->reward_food, 0);
            EXPECT_TRUE(level->reward_items.empty());
            continue;
        }
        ASSERT_NE(campaign.director, nullptr);
        director::Inventory& inventory = *campaign.director->inventory;
        if (c.house_defence) {
            EXPECT_EQ(level->reward_coins, 0);
            EXPECT_EQ(inventory.coins, 10);
            EXPECT_EQ(campaign.director->node_kind, director::kNodeBattle) << "a house defence leaves the fight's kind";
            continue;
        }
        // Act 1, chapter 1, a normal fight at level 0: 4 to 7 coins, 2 to 4 food.
        EXPECT_GE(level->reward_coins, 4);
        EXPECT_LE(level->reward_coins, 7);
        EXPECT_GE(level->reward_food, 2);
        EXPECT_LE(level->reward_food, 4);
        EXPECT_EQ(inventory.coins, 10 + level->reward_coins);
        EXPECT_EQ(inventory.food, 3 + level->reward_food);
        EXPECT_EQ(campaign.director->node_kind, 0) << "the fight is paid once";
        std::vector<std::string> backpack;
        for (const auto& [id, item] : inventory.items.backpack) backpack.push_back(item.name);
        EXPECT_EQ(backpack, level->reward_items);
    }
}

}  // namespace
}  // namespace brennic
