// The level-up offers: the options of each level's table, their reproducibility from the cat's
// seed, rerolls, the stat window, the skipping of complicated choices, and what taking an option
// does to the cat.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/cats/LevelUpOffer.h"
#include "tests/game/rules/cats/CatTestContent.h"

namespace brennic {
namespace {

using test::ruk;
using Type = LevelUpOption::Type;

// Small tables that force the outcomes the tests look for. Jester has no pools of its own, so its
// choices must come from elsewhere or fall back, and SkillShare is the one complicated passive.
// Adding an entry to a pool can change the expected options of several tests.
std::shared_ptr<CatContent> levelup_content() {
    auto c = std::make_shared<CatContent>();
    c->classes = ruk(R"(
        Colorless { ability_pool [Groom Hiss Nap] passive_pool [Lucky Sturdy]
                    levelup_stats [lck] }
        Fighter { ability_pool [Slash Headbutt Roar Cleave] passive_pool [Brawler ThickHide SkillShare]
                  complicated_passives [SkillShare] levelup_stats [con]
                  ability_groups { blades [Slash Cleave] heads [Headbutt] } }
        Jester { levelup_stats [cha] }
        Mage { ability_pool [Zap Frost] passive_pool [Scholar] levelup_stats [int] }
    )");
    // Only Slash and Headbutt have a next level here, the entry with a 2 after the name. Roar and
    // Cleave have none, so they serve as the abilities that cannot be raised.
    c->ability_definitions = ruk(R"(
        Slash { meta { class Fighter } } Slash2 { meta { class Fighter } }
        Headbutt { meta { class Fighter } } Headbutt2 { meta { class Fighter } }
        Roar { meta { class Fighter } } Cleave { meta { class Fighter } }
        Groom { } Hiss { } Nap { } Zap { meta { class Mage } } Frost { meta { class Mage } } Sunburn { }
    )");
    // The lower entries carry the effects under test. The numbers add to a base: Doubler's 2 on
    // top of the usual 1 gives a multiplier of 3.
    c->passive_definitions = ruk(R"(
        Lucky { } Sturdy { } Brawler { class Fighter } ThickHide { class Fighter } SkillShare { class Fighter }
        Scholar { class Mage } Fleas { } Itch { }
        Rerolly { passives { AddLevelUpRerolls 9 } }
        Doubler { passives { AddLevelUpStatMultiplier 2 } }
        Boundless { passives { AddLevelUpStatMultiplier 1e12 AddLevelUpRerolls 1e12 } }
        Chaotic { passives { JesterLevelUpRerolls 1 } }
        SharpFighter { passives { UpgradeLevelUpClassActives Fighter } }
        WiseFighter { passives { UpgradeLevelUpClassPassives Fighter } }
    )");
    // Two disorders are fewer than the four options of a screen, so a disorder offer runs dry on
    // purpose.
    c->passive_pools = ruk("all_disorders [Fleas Itch]");
    return c;
}

// The level is the one before the offer, since begin raises it: fighter(3) is offered the choices
// of level 4. Id and seed are fixed so that two calls with the same arguments give cats with the
// same offers.
CatData fighter(int32_t level, int64_t seed = 77) {
    CatData cat;
    cat.id = 5;
    cat.seed = seed;
    cat.class_name = "Fighter";
    cat.level = level;
    return cat;
}

std::vector<std::string> keys(const std::vector<LevelUpOption>& options) {
    std::vector<std::string> out;
    for (const LevelUpOption& o : options) out.push_back(o.key);
    return out;
}

std::vector<int32_t> types(const std::vector<LevelUpOption>& options) {
    std::vector<int32_t> out;
    for (const LevelUpOption& o : options) out.push_back(o.type);
    return out;
}

// The order of the members matters. The game must exist before its address is installed, and since
// members are destroyed in reverse, it is uninstalled before it goes away. GoogleTest builds a new
// fixture for each test, so tags and properties set on the game do not carry over.
class LevelUpOfferTest : public ::testing::Test {
protected:
    test::InstalledContent content{levelup_content()};
    SimpleCatGame game;
    ScopedCatGame installed{&game};
};

TEST_F(LevelUpOfferTest, EachLevelOffersWhatItsTableAsks) {
    struct Case {
        // The row's level is one below the level whose table is used, so the row with 5 tests the
        // upgrades of level 6.
        int32_t level_before;
        std::array<std::string, 4> spells;
        const char* prompt;
        std::vector<int32_t> types;
    };
    const Case cases[] = {
        // Two group abilities, a class ability, then the colorless slot which a free spell slot allows.
        {0, {"None", "None", "None", "None"}, "LEVELUP_PROMPT_ACTIVE",
         {Type::NewAbility, Type::NewAbility, Type::NewAbility, Type::NewAbility}},
        // Full spell slots and no reroll: the fourth choice is a stat with a heal.
        {0, {"Roar", "Zap", "Frost", "Nap"}, "LEVELUP_PROMPT_ACTIVE",
         {Type::NewAbility, Type::NewAbility, Type::NewAbility, Type::Stat}},
        {2, {"None", "None", "None", "None"}, "LEVELUP_PROMPT_PASSIVE",
         {Type::NewPassive, Type::NewPassive, Type::NewPassive, Type::NewPassive}},
        {3, {"None", "None", "None", "None"}, "LEVELUP_PROMPT_STAT", {Type::Stat, Type::Stat, Type::Stat, Type::Stat}},
        // Upgrades of the two spells that have a next level; then nothing is left but stats.
        {5, {"Slash", "Headbutt", "None", "None"}, "LEVELUP_PROMPT_UPGRADE_ACTIVE",
         {Type::UpgradeAbility, Type::UpgradeAbility, Type::Stat, Type::Stat}},
        {9, {"None", "None", "None", "None"}, "LEVELUP_PROMPT_STAT", {Type::Stat, Type::Stat, Type::Stat, Type::Stat}},
        {14, {"None", "None", "None", "None"}, "LEVELUP_PROMPT_STAT", {Type::Stat, Type::Stat, Type::Stat, Type::Stat}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level_before + 1);
        CatData cat = fighter(c.level_before);
        cat.abilities.spells = c.spells;
        LevelUpOffer offer;
        // begin works on the cat itself, not on a copy: the level is raised here, and the checks
        // below read it as the level of the offer.
        offer.begin(cat, {});
        EXPECT_EQ(cat.level, c.level_before + 1);
        EXPECT_EQ(offer.prompt, c.prompt);
        EXPECT_EQ(types(offer.shown()), c.types);
        for (const LevelUpOption& o : offer.shown()) {
            if (o.type == Type::Stat) {
                // Levels 4 and 8 give two points with a heal, level 10 on one point without.
                const bool high = cat.level >= 10;
                // Stats that stand in for a missing choice are worth less than those of a stat
                // level: at levels 1 and 6 they give one point, though still with the heal.
                EXPECT_EQ(o.amount, cat.level == 4 ? 2 : 1);
                EXPECT_EQ(o.full_heal, high ? 0 : 1);
            }
            if (o.type == Type::NewAbility) {
                // Rows with free slots hold "None", so this also fails if an empty choice is
                // offered as an ability.
                EXPECT_EQ(std::find(c.spells.begin(), c.spells.end(), o.key), c.spells.end()) << o.key << " is held";
            }
        }
    }
}

TEST_F(LevelUpOfferTest, NewChoicesAreNeverWhatTheCatHasOrWasOfferedOnTheScreen) {
    CatData cat = fighter(0);
    // The cat holds the upgraded form, not Slash itself, so a check against the held names alone
    // would let Slash through.
    cat.abilities.spells = {"Slash2", "None", "None", "None"};
    cat.abilities.passive_slots[0].name = "Brawler";
    cat.AddPassive("Rerolly", 1, 1);
    LevelUpOffer offer;
    offer.begin(cat, {});
    // Reroll returns false once no rerolls are left, which ends the loop. The options of the
    // earlier batches stay in the list, so the set below finds repeats across the whole history
    // and not just within one screen.
    while (offer.Reroll()) {}
    std::set<std::string> abilities;
    for (const LevelUpOption& o : offer.options) {
        if (o.type != Type::NewAbility) continue;
        EXPECT_NE(o.key, "Slash") << "the base of a held ability is excluded";
        EXPECT_TRUE(abilities.insert(o.key).second) << o.key << " offered twice";
    }
}

TEST_F(LevelUpOfferTest, TheSameCatAtTheSameLevelIsOfferedTheSameChoicesThroughItsRerolls) {
    for (int32_t level : {0, 2, 6, 11}) {
        SCOPED_TRACE(level);
        CatData a = fighter(level), b = fighter(level);
        // Both cats get the same spells and passive, so nothing separates them but the object they
        // live in.
        for (CatData* cat : {&a, &b}) {
            cat->abilities.spells = {"Slash", "Roar", "None", "None"};
            cat->abilities.passive_slots[0].name = "Rerolly";
        }
        LevelUpOffer first, second;
        first.begin(a, {});
        second.begin(b, {});
        EXPECT_EQ(first.initial_rerolls, 9);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(first.Reroll());
            EXPECT_TRUE(second.Reroll());
        }
        // The whole history is compared, four batches after three rerolls, so a difference in an
        // early batch is not hidden by a later one that agrees.
        EXPECT_EQ(keys(first.options), keys(second.options));
        EXPECT_EQ(a, b) << "the same automatic stat";
        // Another seed draws another history.
        CatData c = fighter(level, 78);
        // Spells and passive match the first two cats. That leaves the seed as the only cause of a
        // different history.
        c.abilities.spells = {"Slash", "Roar", "None", "None"};
        c.abilities.passive_slots[0].name = "Rerolly";
        LevelUpOffer third;
        third.begin(c, {});
        for (int i = 0; i < 3; ++i) third.Reroll();
        EXPECT_NE(keys(first.options), keys(third.options));
    }
}

TEST_F(LevelUpOfferTest, SevenStatOptionsInARowNameSevenStatsAndABatchRepeatsOnlyAfterAFullCycle) {
    CatData cat = fighter(11);
    cat.abilities.passive_slots[0].name = "Rerolly";
    LevelUpOffer offer;
    offer.begin(cat, {});
    for (int i = 0; i < 5; ++i) offer.Reroll();
    // The first batch and five rerolls of four options each: 4 + 5 * 4 = 24. The loops below index
    // by this size, so the test stops here if it is wrong.
    ASSERT_EQ(offer.options.size(), 24u);
    // The windows start at 0, 7 and 14. One from 21 would need 28 options, so the last three are
    // left out.
    for (size_t start = 0; start + 7 <= offer.options.size(); start += 7) {
        std::set<std::string> seven;
        for (size_t i = start; i < start + 7; ++i) seven.insert(offer.options[i].key);
        EXPECT_EQ(seven.size(), 7u) << "from option " << start;
    }
    // Batches do not line up with the cycles of seven: the second batch, options 4 to 7, takes its
    // last option from the next cycle. That option could repeat one of the three before it without
    // breaking the rule above, so batches need a check of their own.
    for (size_t batch = 0; batch < offer.options.size(); batch += 4) {
        std::set<std::string> four;
        for (size_t i = batch; i < batch + 4; ++i) four.insert(offer.options[i].key);
        EXPECT_EQ(four.size(), 4u) << "batch at " << batch;
    }
}

TEST_F(LevelUpOfferTest, ComplicatedChoicesWaitUntilTheClassHasBeenLevelledOftenEnough) {
    struct Case {
        int64_t seen;
        bool everything_unlocked;
        bool may_offer;
    };
    // The chance of skipping falls by a quarter for each time counted: 0 gives 1.0, 2 gives 0.5,
    // and 4 gives 0. The last row shows that unlocking everything sets it to 0 even with a count
    // of 0.
    const Case cases[] = {{0, false, false}, {2, false, true}, {4, false, true}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        // The key ends in the class name. Although it speaks of active abilities, it decides here
        // whether a passive is offered.
        game.properties = {{"SeenLevelupActiveAbilitiesCounter_Fighter", c.seen}};
        bool offered = false;
        // One offer proves little where chance decides, so the result is gathered over sixty
        // seeds: one sighting is enough for a row that may offer it, and a refused row must have
        // none.
        for (int64_t seed = 1; seed <= 60; ++seed) {
            CatData cat = fighter(2, seed);
            LevelUpOffer offer;
            LevelUpRun run;
            run.treat_all_unlocked = c.everything_unlocked;
            offer.begin(cat, run);
            EXPECT_DOUBLE_EQ(offer.complicated_skip_chance,
                             c.everything_unlocked ? 0.0 : std::max(0.0, 1.0 - 0.25 * double(c.seen)));
            for (const LevelUpOption& o : offer.options) offered = offered || o.key == "SkillShare";
        }
        EXPECT_EQ(offered, c.may_offer);
    }
}

TEST_F(LevelUpOfferTest, JestersGetARerollAndDrawGroupAbilitiesFromTheirClass) {
    CatData jester = fighter(0);
    jester.class_name = "Jester";
    LevelUpOffer offer;
    offer.begin(jester, {});
    EXPECT_EQ(offer.rerolls, 1);
    EXPECT_EQ(offer.initial_rerolls, 1);
    EXPECT_TRUE(offer.jester_like());

    // A Jester reroll effect turns the pools into the Jester ones once a reroll is used.
    CatData cat = fighter(0);
    // Rerolly supplies the rerolls and Chaotic the change of pools. Chaotic adds none to the
    // count, which is why 9 rerolls stand at 8 after one use.
    cat.abilities.passive_slots[0].name = "Rerolly";
    cat.abilities.passive_slots[1].name = "Chaotic";
    LevelUpOffer rerolled;
    rerolled.begin(cat, {});
    // Holding the effect is not enough. The pools are swapped by the reroll, so the first batch
    // still comes from the Fighter's.
    EXPECT_FALSE(rerolled.jester_like());
    ASSERT_TRUE(rerolled.Reroll());
    EXPECT_TRUE(rerolled.jester_like());
    EXPECT_EQ(rerolled.class_actives.names, rerolled.jester_actives.names);
    EXPECT_EQ(rerolled.rerolls, 8);
    EXPECT_EQ(rerolled.options.size(), 8u);

    // With no class passive to give, a Jester's colorless passive (turned into a class passive,
    // whose fallback is the colorless passive again) ends in a stat instead of going round.
    CatData empty_jester = fighter(2);
    empty_jester.class_name = "Jester";
    LevelUpOffer passives;
    passives.begin(empty_jester, {});
    // The check after this means nothing unless the pool is really empty, so the test stops here
    // if the content ever gives the Jester a passive.
    ASSERT_TRUE(passives.class_passives.names.empty());
    EXPECT_EQ(types(passives.shown()), (std::vector<int32_t>{Type::Stat, Type::Stat, Type::Stat, Type::Stat}));

    CatData none = fighter(0);
    LevelUpOffer plain;
    plain.begin(none, {});
    // A refused reroll must also leave the options alone, hence the check that there are still
    // four.
    EXPECT_FALSE(plain.Reroll()) << "no reroll left";
    EXPECT_EQ(plain.options.size(), 4u);
}

// The cat's level-up passives shape the offers of its level: the abilities of a named class come
// one level up (and at their own level when there is none above), its passives twice as strong,
// and every stat point, offered or added by the class, is multiplied.
TEST_F(LevelUpOfferTest, TheLevelUpPassivesRaiseWhatTheOffersGive) {
    // Counters that show each kind of option turned up at least once. Without them the checks
    // inside the conditions could pass by never running.
    size_t raised = 0, kept = 0, strong = 0;
    for (int64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        CatData sharp = fighter(0, seed);
        sharp.abilities.passive_slots[0].name = "SharpFighter";
        LevelUpOffer actives;
        actives.begin(sharp, {});
        for (const LevelUpOption& o : actives.shown()) {
            ASSERT_EQ(o.type, Type::NewAbility);
            EXPECT_NE(o.key, "None") << "an ability without a next level is offered as it is";
            // The offered key may already be the raised form, so it is brought back to its base
            // first: Slash2 gives Slash, and the key must then be the base with a 2.
            const std::string base = cat_content().BaseAbilityName(o.key);
            if (base == "Slash" || base == "Headbutt") {
                EXPECT_EQ(o.key, base + "2");
                ++raised;
            }
            if (o.key == "Roar" || o.key == "Cleave") ++kept;
        }
        CatData wise = fighter(2, seed);
        wise.abilities.passive_slots[0].name = "WiseFighter";
        LevelUpOffer passives;
        passives.begin(wise, {});
        for (const LevelUpOption& o : passives.shown()) {
            ASSERT_EQ(o.type, Type::NewPassive);
            const bool fighters = o.key == "Brawler" || o.key == "ThickHide" || o.key == "SkillShare";
            // A passive is raised through its amount and not its name: the Fighter's three come
            // with 2, the colorless ones stay at 1.
            EXPECT_EQ(o.amount, fighters ? 2 : 1) << o.key;
            strong += fighters ? 1 : 0;
        }
    }
    EXPECT_GT(raised, 0u);
    EXPECT_GT(kept, 0u);
    EXPECT_GT(strong, 0u);

    struct Case {
        const char* passive;
        int32_t multiplier;
    };
    for (const Case& c : {Case{"", 1}, Case{"Doubler", 3}}) {
        SCOPED_TRACE(c.passive);
        CatData cat = fighter(3);
        cat.abilities.passive_slots[0].name = c.passive;
        LevelUpOffer offer;
        offer.begin(cat, {});
        EXPECT_EQ(offer.stat_multiplier, c.multiplier);
        for (const LevelUpOption& o : offer.shown()) {
            ASSERT_EQ(o.type, Type::Stat);
            // With Doubler the multiplier is 1 + 2 = 3, so an option of level 4 is worth 2 * 3 = 6
            // points.
            EXPECT_EQ(o.amount, 2 * c.multiplier) << "level 4 offers two points a stat";
        }
        // The class's stat is one point before the multiplier, so it ends at exactly the
        // multiplier. The cat starts without permanent points, and begin adds this before any
        // option is taken.
        EXPECT_EQ(cat.permanent_stats.con, c.multiplier) << "the class's own stat";
    }
    // A mod's multiplier and rerolls past the int's range: as many as the int holds.
    CatData cat = fighter(3);
    cat.abilities.passive_slots[0].name = "Boundless";
    // Starting at 7 makes the sum itself go past the range: capping the multiplier alone is not
    // enough, since 7 + INT32_MAX no longer fits. The addition has to stop at the limit too, as
    // does the doubling of level 4 in the options.
    cat.permanent_stats.con = 7;
    LevelUpOffer offer;
    offer.begin(cat, {});
    EXPECT_EQ(offer.stat_multiplier, INT32_MAX);
    EXPECT_EQ(offer.initial_rerolls, INT32_MAX);
    for (const LevelUpOption& o : offer.shown()) EXPECT_EQ(o.amount, INT32_MAX);
    EXPECT_EQ(cat.permanent_stats.con, INT32_MAX);
}

TEST_F(LevelUpOfferTest, TheClassStatIsAddedBelowLevelTenAndTheTutorialAlwaysGivesIntelligence) {
    struct Case {
        int32_t level_before;
        int32_t act;
        const char* passive;
        const char* stat;
        int32_t added;
    };
    // The third row reaches level 10, where the stat is still named but no longer added. The last
    // row is act 0, where intelligence takes the place of the Fighter's constitution.
    const Case cases[] = {
        {3, 1, "None", "con", 1}, {3, 1, "Doubler", "con", 3}, {9, 1, "None", "con", 0}, {3, 0, "None", "int", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level_before);
        CatData cat = fighter(c.level_before);
        cat.abilities.passive_slots[0].name = c.passive;
        // A copy taken before begin, because begin changes the cat's stats in place and the check
        // needs the difference.
        const CatStats before = cat.permanent_stats;
        LevelUpOffer offer;
        LevelUpRun run;
        run.act = c.act;
        offer.begin(cat, run);
        EXPECT_EQ(offer.auto_stat, c.stat);
        EXPECT_EQ(offer.auto_stat_applied, c.added != 0);
        const int i = CatStats::index_of(c.stat);
        EXPECT_EQ(cat.permanent_stats[i] - before[i], c.added);
    }
}

TEST_F(LevelUpOfferTest, TheFirstLevelBringsABonusClassPassive) {
    CatData cat = fighter(0);
    LevelUpOffer offer;
    offer.begin(cat, {});
    // begin itself has put the bonus into the first free slot; no option has been taken yet.
    const std::string bonus = cat.abilities.passive_slots[0].name;
    EXPECT_TRUE(bonus == "Brawler" || bonus == "ThickHide") << bonus << " (SkillShare is complicated)";
    EXPECT_FALSE(offer.bonus_passive_text.empty());
}

TEST_F(LevelUpOfferTest, SuperchaosOffersJesterChoicesAndUpgradesAndStats) {
    game.global_tags = {"superchaos_levelups"};
    // Gives the Jester pools a class to draw from. The assertion after begin stops the test if
    // they are empty all the same, since the membership checks would then have nothing to compare
    // with.
    game.unlocked = {"Mage"};
    CatData cat = fighter(5);
    LevelUpOffer offer;
    offer.begin(cat, {});
    ASSERT_FALSE(offer.jester_actives.names.empty());
    EXPECT_EQ(offer.prompt, "LEVELUP_PROMPT_CHAOS");
    // No upgrade exists for this cat: a failing upgrade request is replaced by its backup.
    for (const LevelUpOption& o : offer.shown()) {
        SCOPED_TRACE(o.key);
        if (o.type == Type::NewAbility) {
            EXPECT_TRUE(offer.jester_actives.contains(o.key));
        } else if (o.type == Type::NewPassive) {
            EXPECT_TRUE(offer.jester_passives.contains(o.key));
        } else if (o.type != Type::Error) {  // a Jester kind whose backup fails as well has no fallback
            EXPECT_TRUE(o.type == Type::Stat && o.amount == 2 && o.full_heal == 1);
        }
    }
}

TEST_F(LevelUpOfferTest, QuestTagsOfferDisordersAndItemsOnTheirLevels) {
    game.global_tags = {"disorder_levelup_quest"};
    CatData cat = fighter(2);
    LevelUpOffer offer;
    offer.begin(cat, {});
    EXPECT_EQ(offer.prompt, "LEVELUP_PROMPT_DISORDER");
    EXPECT_EQ(types(offer.shown()), (std::vector<int32_t>{Type::Disorder, Type::Disorder, Type::Error, Type::Error}))
        << "two disorders in the pool, then nothing left to draw";

    game.global_tags = {"item_levelup_quest"};
    CatData other = fighter(0);
    LevelUpOffer items;
    LevelUpRun run;
    int rolls = 0;
    // Odd calls give Hat and even calls give Mask, so after two options both items are known and
    // further draws can bring nothing new. The lambda counts through a reference, which lets the
    // test see how often it was asked.
    run.roll_item = [&rolls](double, Random&) { return ++rolls % 2 ? std::string("Hat") : std::string("Mask"); };
    items.begin(other, run);
    EXPECT_EQ(items.prompt, "LEVELUP_PROMPT_ITEM");
    EXPECT_EQ(keys(items.shown()), (std::vector<std::string>{"Hat", "Mask", "Mask", "Mask"}))
        << "an item offered among the last twelve is drawn again, and the hundredth draw stands";
    // Calls 1 and 2 fill the first two options. The third takes calls 3 to 102 and the fourth 103
    // to 202. Both runs end on an even call, which is why Mask stands twice more.
    EXPECT_EQ(rolls, 1 + 1 + 100 + 100);
}

TEST_F(LevelUpOfferTest, TakingAnOptionChangesTheCatOnce) {
    struct Case {
        const char* what;
        LevelUpOption option;
        std::function<void(CatData&)> before;
        LevelUpTake::Outcome outcome;
        std::function<bool(const CatData&)> after;
    };
    auto option = [](int32_t type, const char* key, int32_t amount = 1, int32_t heal = 0) {
        LevelUpOption o;
        o.type = type;
        o.key = key;
        o.amount = amount;
        o.full_heal = heal;
        return o;
    };
    // The rows also pin where things go. Passives use slots 0 and 1 and disorders start at slot 2,
    // so "full passives" has to ask for a slot although 2 and 3 are free. In the constitution row
    // the heal must come after the stat, or health would stop at the old maximum.
    const Case cases[] = {
        {"stat", option(Type::Stat, "Strength", 2), {}, LevelUpTake::kDone,
         [](const CatData& c) { return c.permanent_stats.str == 2; }},
        {"constitution heals", option(Type::Stat, "Constitution", 1, 1),
         [](CatData& c) { c.carried_state.health = 1; }, LevelUpTake::kDone,
         [](const CatData& c) { return c.permanent_stats.con == 1 && c.carried_state.health == c.GetMaxHealth(); }},
        {"new ability", option(Type::NewAbility, "Roar"), {}, LevelUpTake::kDone,
         [](const CatData& c) { return c.abilities.spells[1] == "Roar"; }},
        {"full spells", option(Type::NewAbility, "Roar"),
         [](CatData& c) { c.abilities.spells = {"Slash", "Zap", "Frost", "Nap"}; }, LevelUpTake::kChooseSlot,
         [](const CatData& c) { return c.abilities.spells[3] == "Nap"; }},
        {"new passive", option(Type::NewPassive, "Sturdy", 2), {}, LevelUpTake::kDone,
         [](const CatData& c) { return c.abilities.passive_slots[0].name == "Sturdy" && c.abilities.passive_slots[0].level == 2; }},
        {"full passives", option(Type::NewPassive, "Sturdy"),
         [](CatData& c) { c.abilities.passive_slots[1].name = "Lucky"; c.abilities.passive_slots[0].name = "Brawler"; },
         LevelUpTake::kChooseSlot, [](const CatData& c) { return c.abilities.passive_slots[0].name == "Brawler"; }},
        {"upgrade", option(Type::UpgradeAbility, "Slash"), {}, LevelUpTake::kDone,
         [](const CatData& c) { return c.abilities.spells[0] == "Slash2"; }},
        {"upgrade of a spell no longer held", option(Type::UpgradeAbility, "Headbutt"), {}, LevelUpTake::kNothing,
         [](const CatData& c) { return c.abilities.spells[0] == "Slash"; }},
        {"disorder", option(Type::Disorder, "Fleas"), {}, LevelUpTake::kDone,
         [](const CatData& c) { return c.abilities.passive_slots[2].name == "Fleas"; }},
        {"error", option(Type::Error, ""), {}, LevelUpTake::kNothing, [](const CatData&) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatData cat = fighter(3);
        cat.abilities.spells = {"Slash", "None", "None", "None"};
        // Rows without a preparation hold an empty std::function, and calling one would throw.
        if (c.before) c.before(cat);
        LevelUpOffer offer;
        // Taking an option needs the cat and nothing else from begin. The offer keeps a pointer,
        // so the cat has to outlive it.
        offer.cat = &cat;
        EXPECT_EQ(offer.select_option(c.option).outcome, c.outcome);
        EXPECT_TRUE(c.after(cat));
        const CatData once = cat;
        // The block on a second click also holds while a slot is still being chosen, so a full cat
        // cannot start two choosers at once.
        EXPECT_EQ(offer.select_option(c.option).outcome, LevelUpTake::kNothing) << "a second click is ignored";
        EXPECT_EQ(cat, once);
    }
}

// An item goes to the game's backpack and not to the cat. The option carries the equipment itself
// next to the key.
TEST_F(LevelUpOfferTest, AnItemGoesToTheBackpack) {
    CatData cat = fighter(3);
    LevelUpOffer offer;
    offer.cat = &cat;
    LevelUpOption o;
    o.type = Type::Item;
    o.key = "Hat";
    o.item = Equipment("Hat");
    EXPECT_EQ(offer.select_option(o).outcome, LevelUpTake::kDone);
    ASSERT_EQ(game.backpack.size(), 1u);
    EXPECT_EQ(game.backpack[0].name, "Hat");
}

TEST_F(LevelUpOfferTest, TheSlotChooserReplacesOrCancelsAndACancelLetsAnotherOptionBeTaken) {
    CatData cat = fighter(3);
    cat.abilities.spells = {"Slash", "Zap", "Frost", "Nap"};
    cat.abilities.passive_slots[0].name = "Brawler";
    cat.abilities.passive_slots[1].name = "Lucky";
    cat.abilities.passive_slots[2].name = "Fleas";
    cat.abilities.passive_slots[3].name = "Itch";
    LevelUpOffer offer;
    offer.cat = &cat;
    LevelUpOption ability;
    ability.type = Type::NewAbility;
    ability.key = "Roar";
    const LevelUpTake take = offer.select_option(ability);
    ASSERT_EQ(take.outcome, LevelUpTake::kChooseSlot);
    EXPECT_EQ(take.chooser_mode, 0);
    EXPECT_EQ(take.prompt, "LEVELUP_REPLACE_ABILITY");
    const CatData unchanged = cat;
    // An answer of -1 cancels: the cat stays as it was and the mark of a chosen option is cleared.
    // Without that, the next select_option would be ignored as a second click.
    EXPECT_FALSE(offer.answer_slot(ability, -1));
    EXPECT_EQ(cat, unchanged);
    EXPECT_FALSE(offer.option_chosen);

    LevelUpOption passive;
    passive.type = Type::NewPassive;
    passive.key = "Sturdy";
    passive.amount = 2;
    EXPECT_EQ(offer.select_option(passive).chooser_mode, 1);
    // Passive slots are answered as 100 plus their index, so 101 replaces slot 1. Spell slots use
    // the bare index, which keeps the two apart.
    EXPECT_TRUE(offer.answer_slot(passive, 101));
    EXPECT_EQ(cat.abilities.passive_slots[1].name, "Sturdy");
    EXPECT_EQ(cat.abilities.passive_slots[1].level, 2);

    // The first offer has had its option taken, so the disorder needs a new one.
    LevelUpOffer again;
    again.cat = &cat;
    LevelUpOption disorder;
    disorder.type = Type::Disorder;
    disorder.key = "Mange";
    EXPECT_EQ(again.select_option(disorder).chooser_mode, 2);
    // Disorders share the numbering of the passives: 103 is slot 3, the second of the two that
    // hold disorders.
    EXPECT_TRUE(again.answer_slot(disorder, 103));
    EXPECT_EQ(cat.abilities.passive_slots[3].name, "Mange");
    // answer_slot acts on the option it is handed, with no select_option for that option first.
    // The bare 2 means the third spell.
    EXPECT_TRUE(again.answer_slot(ability, 2));
    EXPECT_EQ(cat.abilities.spells[2], "Roar");
    // There are four spell slots, so 7 is refused instead of writing past the end.
    EXPECT_FALSE(again.answer_slot(ability, 7)) << "no such spell slot";
}

}  // namespace
}  // namespace brennic
