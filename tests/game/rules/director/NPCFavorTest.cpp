// The NPCs by key and their favour levels: the level worked on, finishing it as often as it
// repeats (or forever), the level number the map shows, the favour that readies a reward, and
// what Butch's and Tracy's levels ask of a cat.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/director/ProgressionFixture.h"
#include "util/text/StringsDatabase.h"

namespace brennic::director {
namespace {

using namespace progression_test;
using Level = saves::ProgressRecord::FavorLevelCount;

TEST(NPCKeys, KeysAndAliasesParseWithoutRegardToCaseAndAnUnknownOneIsReported) {
    test::WarningCapture warnings;
    const std::pair<const char*, NPC::NPC> cases[] = {
        {"beanies", NPC::Beanies}, {"BUTCH", NPC::Butch},      {"Babyjack", NPC::Jack},  {"jack", NPC::Jack},
        {"OrganGrinder", NPC::Organ}, {"organ", NPC::Organ}, {"Steven", NPC::Steven}, {"auto", NPC::NPC_AUTO},
    };
    for (const auto& [key, npc] : cases) EXPECT_EQ(NPC::string_to_npc(key, "here"), npc) << key;
    EXPECT_TRUE(warnings.texts.empty());
    EXPECT_EQ(NPC::string_to_npc("Nobody", "data/x.ruk: entry y"), NPC::NPC_COUNT);
    EXPECT_EQ(warnings.count_containing("data/x.ruk: entry y: unknown npc: nobody"), 1u);
    EXPECT_EQ(NPCFavor::FavorDataName(NPC::Organ), "OrganGrinder");
    EXPECT_EQ(NPCFavor::FavorDataName(NPC::NPC_COUNT), "");
}

TEST_F(ProgressionSaveTest, FavourLevelsRepeatAsTheyAskThenMoveOn) {
    use_favour_data(R"(
        Tink { kitten_1 { favor 3 repeat 3 } kitten_2 { favor 5 repeat infinite level_display max } }
        Butch { retired_1 { required_act 3 required_chapter 4 required_difficulty 2 } }
        Tracy { old_1 { required_age 12 } old_2 { } }
    )");
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    auto& tink = p.npcs[NPC::Tink];

    EXPECT_EQ(NPCFavor::CurrentLevel(p, NPC::Tink).name, "kitten_1");
    EXPECT_EQ(NPCFavor::LevelDisplay(p, NPC::Tink), 0);
    p.AddFavor(NPC::Tink, nullptr, 2);
    EXPECT_FALSE(tink.reward_ready);
    p.AddFavor(NPC::Tink, nullptr, 1);
    EXPECT_TRUE(tink.reward_ready);
    p.AddFavor(NPC::Tink, nullptr, -9);
    EXPECT_TRUE(tink.reward_ready) << "adding favour never takes a ready reward back";

    for (int32_t done = 1; done <= 2; ++done) {
        NPCFavor::AdvanceLevel(p, NPC::Tink);
        EXPECT_EQ(tink.current_favor_level, "kitten_1");
        EXPECT_EQ(tink.favor_level_repeats, done);
        EXPECT_EQ(tink.favor, 0);
        EXPECT_FALSE(tink.reward_ready);
        EXPECT_TRUE(tink.completed_favor_levels.empty());
    }
    NPCFavor::AdvanceLevel(p, NPC::Tink);
    EXPECT_EQ(tink.completed_favor_levels, (std::vector<Level>{{"kitten_1", 3}}));
    EXPECT_EQ(tink.current_favor_level, "kitten_2");
    EXPECT_EQ(tink.favor_level_repeats, 0);
    EXPECT_EQ(NPCFavor::LevelDisplay(p, NPC::Tink), -1) << "a level shown as the maximum";
    // The last level repeats forever and is never recorded as finished.
    for (int i = 0; i < 3; ++i) NPCFavor::AdvanceLevel(p, NPC::Tink);
    EXPECT_EQ(tink.current_favor_level, "kitten_2");
    EXPECT_EQ(tink.favor_level_repeats, 0);
    EXPECT_EQ(tink.completed_favor_levels.size(), 1u);

    EXPECT_EQ(NPCFavor::RequiredAct(p), 3);
    EXPECT_EQ(NPCFavor::RequiredChapter(p), 4);
    EXPECT_EQ(NPCFavor::RequiredDifficulty(p), 2);
    EXPECT_EQ(NPCFavor::RequiredAge(p), 12);
    NPCFavor::AdvanceLevel(p, NPC::Tracy);
    EXPECT_EQ(p.npcs[NPC::Tracy].current_favor_level, "old_2");
    EXPECT_EQ(NPCFavor::RequiredAge(p), 12) << "a level that does not say keeps the last age";
    // After the last level the NPC offers it again, and each cash-in records it once more with
    // the repeats counted on.
    NPCFavor::AdvanceLevel(p, NPC::Tracy);
    NPCFavor::AdvanceLevel(p, NPC::Tracy);
    EXPECT_EQ(p.npcs[NPC::Tracy].completed_favor_levels, (std::vector<Level>{{"old_1", 1}, {"old_2", 1}, {"old_2", 2}}));
    EXPECT_EQ(NPCFavor::CurrentLevel(p, NPC::Frank).exists(), false) << "an NPC the data has no levels for";
}

}  // namespace
}  // namespace brennic::director

namespace brennic::director {
namespace {

using namespace progression_test;

// A ready reward cashed in: the level is finished and its rewards go to the house, the storage,
// the save and Tracy's shop; with no reward ready nothing is granted.
TEST_F(ProgressionSaveTest, ACashedInRewardGrantsWhatItsLevelListsOnce) {
    test::WarningCapture warnings;
    use_favour_data(R"(
        Tracy {
            tracy_1 { favor 1 food 5 coins 3 shop_level_up 2 house_upgrade porch gift_item disorder_needle
                      set_savefile_flag tracy_rewarded tracy_special_item { type random_unique_idol cost 4 }
                      tracy_special_item { type mystery cost 2 } }
            tracy_2 { favor 1 tracy_special_item { type random_unique_idol cost 4 } storage_expansion yes }
        }
        tracy_idols [ IdolOfYarn ]
    )");
    UserShell shell;
    engine.context.shell = &shell;
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    const int32_t food = d->house_inventory->house_food;
    p.CacheInReward(NPC::Tracy);
    EXPECT_EQ(d->house_inventory->house_food, food) << "no reward was ready";
    p.AddFavor(NPC::Tracy, nullptr, 1);
    p.CacheInReward(NPC::Tracy);
    EXPECT_EQ(d->house_inventory->house_food, food + 5);
    EXPECT_EQ(d->house_inventory->house_gold, 3);
    EXPECT_EQ(p.npcs[NPC::Tracy].shop_level, 2);
    EXPECT_EQ(d->house_inventory->pending_upgrades, std::vector<std::string>{"porch"});
    ASSERT_EQ(d->inventory->items.storage.size(), 1u);
    EXPECT_EQ(d->inventory->items.storage.begin()->second.name, "LearnDisorder");
    EXPECT_EQ(d->save.GetIntProperty("tracy_rewarded", 0), 1);
    ASSERT_EQ(p.tracy_special_items.size(), 2u);
    EXPECT_EQ(p.tracy_special_items[0].name, "IdolOfYarn");
    EXPECT_EQ(p.tracy_special_items[0].kind, shops::ShopItemKind::Furniture);
    EXPECT_EQ(p.tracy_special_items[0].serial, 1);
    EXPECT_EQ(p.tracy_special_items[1].kind, shops::ShopItemKind::Empty) << "a type no shop knows";
    EXPECT_EQ(p.tracy_special_items[1].cost, 2);
    EXPECT_EQ(p.tracy_special_items[1].serial, 2);
    EXPECT_EQ(p.tracy_idols_given, std::vector<std::string>{"IdolOfYarn"});
    EXPECT_EQ(p.npcs[NPC::Tracy].current_favor_level, "tracy_2");
    EXPECT_EQ(shell.achievements, std::vector<std::string>{"tracy_1"});
    p.CacheInReward(NPC::Tracy);
    EXPECT_EQ(d->house_inventory->house_food, food + 5) << "cashed in twice without new favour";

    // The second level's idol finds the pool given out: reported with the file and the level,
    // and passed over; the level's other rewards are granted.
    p.AddFavor(NPC::Tracy, nullptr, 1);
    p.CacheInReward(NPC::Tracy);
    EXPECT_EQ(p.tracy_special_items.size(), 2u);
    EXPECT_EQ(d->house_inventory->storage_upgrades, 1);
    EXPECT_EQ(warnings.count_containing(
                  "data/npc_favor_unlocks.ruk: Tracy.tracy_2: unlocked a tracy idol but the idol list was empty"),
              1u);
    engine.context.shell = nullptr;
}

// A gift from a named pool: an item drawn from that pool goes into the storage.
TEST_F(ProgressionSaveTest, AGiftFromAPoolPutsAnItemOfThatPoolIntoTheStorage) {
    use_favour_data("Tink { tink_1 { favor 1 gift_item_from_pool gifts } }", [](content::SpawnContent& spawn,
                                                                               cats::CatContent& cats) {
        cats.items = RukObject::load_from_text("Stick { kind weapon } Pebble { kind trinket } Crown { kind head }");
        spawn.item_pool_files = {
            {"data/item_pools/rewards.ruk", RukObject::load_from_text("gifts [Stick Pebble] other [Crown]")}};
    });
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    std::set<std::string> gifts;
    for (int i = 0; i < 20; ++i) {
        p.AddFavor(NPC::Tink, nullptr, 1);
        p.CacheInReward(NPC::Tink);
    }
    ASSERT_EQ(d->inventory->items.storage.size(), 20u) << "one gift per cash-in";
    for (const auto& [id, item] : d->inventory->items.storage) gifts.insert(item.name);
    EXPECT_EQ(gifts, (std::set<std::string>{"Stick", "Pebble"}));
}

// Tracy's bonus rare item, drawn from its own pool, waits in her special list as the one entry so
// marked; a second one takes the place of the first instead of standing beside it.
TEST_F(ProgressionSaveTest, OneBonusRareItemWaitsInTracysSpecialListAndANewOneReplacesIt) {
    use_favour_data(R"(
        Tracy {
            tracy_1 { favor 1 tracy_special_item { type bonus_rare_item cost 7 }
                      tracy_special_item { type autofeeder cost 3 } }
            tracy_2 { favor 1 tracy_special_item { type bonus_rare_item cost 9 } }
        }
    )",
                    [](content::SpawnContent& spawn, cats::CatContent& cats) {
                        cats.items = RukObject::load_from_text(
                            "Stick { kind weapon } Crown { kind head rarity rare } Lute { kind weapon rarity rare }");
                        spawn.item_pool_files = {
                            {"data/item_pools/rewards.ruk",
                             RukObject::load_from_text("gifts [Stick] tracy_houseshop_bonusrare [Crown Lute]")}};
                    });
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    p.AddFavor(NPC::Tracy, nullptr, 1);
    p.CacheInReward(NPC::Tracy);
    ASSERT_EQ(p.tracy_special_items.size(), 2u);
    const shops::ShopItem first = p.tracy_special_items[0];
    EXPECT_EQ(first.kind, shops::ShopItemKind::Item);
    EXPECT_TRUE(first.name == "Crown" || first.name == "Lute") << first.name;
    EXPECT_EQ(first.item.name, first.name);
    EXPECT_NE(first.item.id, -1) << "the entry holds a new item";
    EXPECT_EQ(first.amount, -101);
    EXPECT_EQ(first.cost, 7);
    EXPECT_EQ(first.serial, 1);
    EXPECT_EQ(p.tracy_special_items[1].name, "autofeeder");

    p.AddFavor(NPC::Tracy, nullptr, 1);
    p.CacheInReward(NPC::Tracy);
    ASSERT_EQ(p.tracy_special_items.size(), 2u) << "the second bonus rare item replaces the first";
    EXPECT_EQ(p.tracy_special_items[0].kind, shops::ShopItemKind::Item);
    EXPECT_EQ(p.tracy_special_items[0].amount, -101);
    EXPECT_EQ(p.tracy_special_items[0].cost, 9);
    EXPECT_EQ(p.tracy_special_items[0].serial, 3);
    EXPECT_NE(p.tracy_special_items[0].item.id, first.item.id);
    EXPECT_EQ(p.tracy_special_items[1].name, "autofeeder");
}

// Beanies' needle teaches a skill of the cats given to him: one of a class when any cat left him
// one (an ability two times in three when he has both kinds), a colourless one only otherwise;
// each needle uses up what the cats left, and without donated skills he gives nothing.
TEST_F(ProgressionSaveTest, BeaniesNeedleTeachesASkillOfTheCatsGivenToHim) {
    use_favour_data("Beanies { needle { favor 1 gift_item beanies_ability_needle } }",
                    [](content::SpawnContent&, cats::CatContent& cats) {
                        cats.ability_definitions = RukObject::load_from_text(R"(
                            Snipe { meta { class Hunter } } Snipe2 { meta { class Hunter } }
                            Grey { meta { class Colorless } } Plain { meta { } } Odd { meta { class [Hunter] } }
                        )");
                        cats.passive_definitions = RukObject::load_from_text("Keen { class Hunter } Faded { }");
                    });
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    // The shares are counted over a few hundred draws: a stream of its own keeps them the same
    // at every run.
    random_seed(engine.random, 20270104);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    struct Case {
        const char* what;
        std::array<std::string, 4> spells;
        std::array<std::string, 2> passives;
        std::set<std::string> abilities_taught, passives_taught;
        // The share of abilities among the needles, when both kinds may come.
        double ability_share;
    };
    const Case cases[] = {
        {"a class's skills before colourless ones",
         {"Snipe2", "Grey", "None", "None"}, {"Keen", "Faded"}, {"Snipe"}, {"Keen"}, 2.0 / 3.0},
        {"colourless passives only", {"None", "None", "None", "None"}, {"Faded", "None"}, {}, {"Faded"}, 0.0},
        {"colourless abilities only, a class that is no name counting as none",
         {"Grey", "Plain", "Odd", "None"}, {"None", "None"}, {"Grey", "Plain", "Odd"}, {}, 1.0},
        {"a class's passive before colourless abilities", {"Grey", "None", "None", "None"}, {"None", "Keen"}, {},
         {"Keen"}, 0.0},
    };
    cats::CatData* cat = d->cat_database->CreateCat(0);
    ASSERT_NE(cat, nullptr);
    for (const Case& c : cases) {
        cat->abilities.spells = c.spells;
        for (size_t i = 0; i < 2; ++i) cat->abilities.passive_slots[i].name = c.passives[i];
        d->inventory->items.storage.clear();
        constexpr int kNeedles = 300;
        int abilities = 0;
        std::set<std::string> abilities_taught, passives_taught;
        for (int i = 0; i < kNeedles; ++i) {
            p.AddFavor(NPC::Beanies, cat, 1);
            p.CacheInReward(NPC::Beanies);
            EXPECT_TRUE(p.donated_abilities.empty() && p.donated_passives.empty()) << c.what << ": used up";
        }
        ASSERT_EQ(d->inventory->items.storage.size(), size_t(kNeedles)) << c.what;
        for (const auto& [id, needle] : d->inventory->items.storage) {
            if (needle.name == "LearnAbility") {
                ++abilities;
                abilities_taught.insert(needle.str_aux);
            } else {
                EXPECT_EQ(needle.name, "LearnPassive") << c.what;
                passives_taught.insert(needle.str_aux);
            }
        }
        EXPECT_EQ(abilities_taught, c.abilities_taught) << c.what;
        EXPECT_EQ(passives_taught, c.passives_taught) << c.what;
        EXPECT_NEAR(double(abilities) / kNeedles, c.ability_share, 0.08) << c.what;
    }

    // A cat given to another NPC leaves Beanies nothing, and a needle without skills is no needle.
    d->inventory->items.storage.clear();
    p.AddFavor(NPC::Tink, cat, 1);
    p.AddFavor(NPC::Beanies, nullptr, 1);
    p.CacheInReward(NPC::Beanies);
    EXPECT_TRUE(d->inventory->items.storage.empty());
    EXPECT_TRUE(p.donated_abilities.empty() && p.donated_passives.empty());
}

// A gift and Beanies' needle reach the storage as any item does: an item whose "on_store" turns it
// into house gold is not kept as an item, and the needle so turned teaches nothing.
TEST_F(ProgressionSaveTest, AGiftOrANeedleTheStorageConvertsBecomesHouseGold) {
    use_favour_data(R"(
        Tink { purse { favor 1 gift_item Purse } stick { favor 1 gift_item Stick } }
        Beanies { needle { favor 1 gift_item beanies_ability_needle } }
    )",
                    [](content::SpawnContent&, cats::CatContent& cats) {
                        cats.items = RukObject::load_from_text(R"(
                            Purse { on_store become_aux_coins aux 6 } Stick { kind weapon }
                            LearnPassive { on_store become_aux_coins aux 2 }
                        )");
                        cats.passive_definitions = RukObject::load_from_text("Keen { class Hunter }");
                    });
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    cats::CatData* cat = d->cat_database->CreateCat(0);
    ASSERT_NE(cat, nullptr);
    cat->abilities.passive_slots[0].name = "Keen";
    struct Case {
        const char* what;
        NPC::NPC npc;
        bool with_cat;
        std::vector<std::string> stored;
        int32_t gold;
    };
    const Case cases[] = {
        {"a purse given", NPC::Tink, false, {}, 6},
        {"a stick given", NPC::Tink, false, {"Stick"}, 0},
        {"a needle that turns into gold", NPC::Beanies, true, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d->inventory->items.storage.clear();
        const int32_t gold = d->house_inventory->house_gold;
        p.AddFavor(c.npc, c.with_cat ? cat : nullptr, 1);
        p.CacheInReward(c.npc);
        std::vector<std::string> stored;
        for (const auto& [id, item] : d->inventory->items.storage) stored.push_back(item.name);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(d->house_inventory->house_gold - gold, c.gold);
    }
}

// A mod's favour and rewards at the int's top stay there however often they come: the favour,
// the shop's level and the count of repeated rewards, over a last level that repeats.
TEST_F(ProgressionSaveTest, FavourAndRewardsAtTheIntsTopStayThere) {
    use_favour_data(R"(
        Tracy { tracy_1 { favor 1 shop_level_up 2147483647 rep_reward_count 2147483647 storage_expansion yes } }
    )");
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    d->house_inventory->storage_upgrades = INT32_MAX - 1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("cash-in " + std::to_string(i + 1));
        p.AddFavor(NPC::Tracy, nullptr, INT32_MAX);
        p.AddFavor(NPC::Tracy, nullptr, INT32_MAX);
        EXPECT_EQ(p.npcs[NPC::Tracy].favor, INT32_MAX);
        EXPECT_TRUE(p.npcs[NPC::Tracy].reward_ready);
        p.CacheInReward(NPC::Tracy);
        EXPECT_EQ(p.npcs[NPC::Tracy].shop_level, INT32_MAX);
        EXPECT_EQ(p.npcs[NPC::Tracy].rep_reward_count, INT32_MAX);
        EXPECT_EQ(d->house_inventory->storage_upgrades, INT32_MAX);
    }
}

// Who takes which cat: Steven every one, the organ grinder only the dead, the others living cats
// of what they ask while they are open for cats and have no reward waiting.
TEST_F(ProgressionSaveTest, EachNpcTakesTheCatsItAsksForWhileItIsOpen) {
    use_favour_data(R"(
        Butch { retired_2 { favor 2 required_act 1 required_chapter 2 } }
        Jack { jack_1 { favor 2 } }
    )");
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    for (auto& npc : p.npcs) npc.unlocked = npc.accepting_cats = true;
    enum Look { Plain, Dead, Retired1_2, Retired1_1, Injured, Disordered };
    auto cat_of = [](Look look) {
        cats::CatData c;
        if (look == Dead) c.flags |= cats::cat_flags::kDied;
        if (look == Retired1_2 || look == Retired1_1) {
            c.flags |= cats::cat_flags::kRetired;
            c.best_act = 1;
            c.best_chapter = look == Retired1_2 ? 2 : 1;
        }
        if (look == Injured) c.injury_counts[3] = 1;
        if (look == Disordered) c.abilities.passive_slots[cats::CatAbilitySlots::kDisorder1].name = "Fearful";
        return c;
    };
    struct Case {
        NPC::NPC npc;
        Look look;
        bool takes;
    };
    const Case cases[] = {
        {NPC::Steven, Dead, true},        {NPC::Steven, Plain, true},     {NPC::Organ, Dead, true},
        {NPC::Organ, Plain, false},       {NPC::Tink, Dead, false},       {NPC::Frank, Retired1_1, true},
        {NPC::Frank, Plain, false},       {NPC::Butch, Retired1_2, true}, {NPC::Butch, Retired1_1, false},
        {NPC::Jack, Injured, true},       {NPC::Jack, Plain, false},      {NPC::Jack, Dead, false},
        {NPC::Beanies, Disordered, true}, {NPC::Beanies, Plain, false},
    };
    for (const Case& c : cases) EXPECT_EQ(NPCFavor::AcceptsCat(p, c.npc, cat_of(c.look)), c.takes) << c.npc << " " << c.look;

    // Closed: a waiting reward, not taking cats, or locked; Steven takes them all the same.
    p.npcs[NPC::Jack].reward_ready = true;
    EXPECT_FALSE(NPCFavor::AcceptsCat(p, NPC::Jack, cat_of(Injured)));
    p.npcs[NPC::Frank].accepting_cats = false;
    EXPECT_FALSE(NPCFavor::AcceptsCat(p, NPC::Frank, cat_of(Retired1_1)));
    p.npcs[NPC::Steven].unlocked = false;
    EXPECT_TRUE(NPCFavor::AcceptsCat(p, NPC::Steven, cat_of(Dead)));
    // Beanies with five side quests open takes no more.
    p.open_side_quests.assign(5, "quest");
    EXPECT_FALSE(NPCFavor::AcceptsCat(p, NPC::Beanies, cat_of(Disordered)));
}

TEST_F(ProgressionSaveTest, TheMapTooltipSaysWhatAnNpcAsksForAndItsNextReward) {
    use_favour_data(R"(
        Tracy { tracy_1 { favor 2 required_age 12 reward_text REWARD_IDOL } }
        Butch { b1 { required_act 3 required_chapter 4 required_difficulty 2 } b2 { required_act 2 required_chapter 4 } b3 { } }
        Steven { s1 { reward_text REWARD_IDOL } }
    )");
    strings_database().load_table({{"key", "en"},
                                   {"NPC_MAP_TOOLTIP_TRACY", "Cats of {age} days"},
                                   {"NPC_MAP_TOOLTIP_NEXTREWARD", "Next: {reward}"},
                                   {"REWARD_IDOL", "an idol"},
                                   {"NPC_MAP_TOOLTIP_CLOSED", "Closed"},
                                   {"NPC_MAP_TOOLTIP_STEVEN", "Any cat"},
                                   {"NPC_MAP_TOOLTIP_BUTCH1", "Butch 1"},
                                   {"NPC_MAP_TOOLTIP_BUTCH10", "Butch 10"}},
                                  "npcs.csv");
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    EXPECT_EQ(NPCFavor::MapTooltip(p, NPC::Tracy), u"Closed") << "a locked NPC is closed and announces nothing";
    EXPECT_EQ(NPCFavor::MapTooltip(p, NPC::Steven), u"Any cat\n\nNext: an idol") << "Steven is never closed";
    for (auto& npc : p.npcs) npc.unlocked = npc.accepting_cats = true;
    EXPECT_EQ(NPCFavor::MapTooltip(p, NPC::Tracy), u"Cats of 12 days\n\nNext: an idol");
    p.npcs[NPC::Tracy].reward_ready = true;
    EXPECT_EQ(NPCFavor::MapTooltip(p, NPC::Tracy), u"Closed");
    // Butch's line by the act, chapter and difficulty his level asks for.
    EXPECT_EQ(NPCFavor::MapTooltip(p, NPC::Butch), u"Butch 10");
    NPCFavor::AdvanceLevel(p, NPC::Butch);
    EXPECT_EQ(NPCFavor::MapTooltip(p, NPC::Butch), u"ERROR(this is a bug)");
    NPCFavor::AdvanceLevel(p, NPC::Butch);
    EXPECT_EQ(NPCFavor::MapTooltip(p, NPC::Butch), u"Butch 1");
}

// The developer's shortcut fills and cashes in level after level and stops at one that repeats
// forever; a last level offered again once finished ends it too rather than looping for ever.
TEST_F(ProgressionSaveTest, MaxFavourCashesInLevelsUpToOneThatRepeatsForeverAndEnds) {
    use_favour_data(R"(
        Tink { kitten_1 { favor 3 repeat 2 } kitten_2 { favor 5 } kitten_max { favor 6 repeat infinite } }
        Butch { b1 { favor 1 } b2 { favor 2 } }
    )");
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    p.MaxFavor(NPC::Tink);
    EXPECT_EQ(p.npcs[NPC::Tink].completed_favor_levels, (std::vector<Level>{{"kitten_1", 2}, {"kitten_2", 1}}));
    EXPECT_EQ(p.npcs[NPC::Tink].current_favor_level, "kitten_max");
    EXPECT_FALSE(p.npcs[NPC::Tink].reward_ready);
    p.MaxFavor(NPC::Butch);
    EXPECT_EQ(p.npcs[NPC::Butch].completed_favor_levels, (std::vector<Level>{{"b1", 1}, {"b2", 1}}))
        << "the finished last level is not cashed in again";
    p.MaxFavor(NPC::Frank);
    EXPECT_TRUE(p.npcs[NPC::Frank].completed_favor_levels.empty()) << "an NPC without levels is left alone";
}

// The offices' clips as the story moves on, and the classes a departing cat may get.
TEST_F(ProgressionSaveTest, OfficeClipsFollowThePlotAndDepartingCatsGetTheUnlockedAndTheCollarsClasses) {
    auto work = engine.use_streams();
    QuilDirector* d = enter_and_begin();
    ASSERT_NE(d, nullptr);
    GlobalProgressionData& p = *d->progression;
    struct Case {
        const char* clip;
        int64_t homeless, met;
        const char* shown;
    };
    const Case cases[] = {
        {"BeaniesOffice", 0, 0, "BeaniesOffice"}, {"BeaniesOffice", 1, 0, "BeaniesOffice2"}, {"FrankOffice", 1, 0, "FrankOffice"},
        {"FrankOffice", 0, 2, "FrankOffice2"},    {"TracyOffice", 1, 1, "TracyOffice"},
    };
    for (const Case& c : cases) {
        d->save.CacheIntProperty("PlotFlag_Beanies_Homeless", c.homeless);
        d->save.CacheIntProperty("PlotFlag_FrankBeanies", c.met);
        std::string clip = c.clip;
        p.OfficeClipName(clip);
        EXPECT_EQ(clip, c.shown) << c.clip << " " << c.homeless << " " << c.met;
    }
    d->save.UnlockClass("Mage");
    p.blank_collar_classes = {"Tank", "Mage"};
    std::vector<std::string> out = {"left over"};
    std::vector<std::string> expected = d->save.GetUnlockedClasses(false);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), "Colorless"), 0);
    expected.insert(expected.end(), {"Tank", "Mage"});
    EXPECT_EQ(&p.DepartureClassList(out), &out);
    EXPECT_EQ(out, expected) << "the unlocked classes, then every collar's class, a repeat kept";
}

}  // namespace
}  // namespace brennic::director
