// Item pools from their definitions, and rolls: by weight and luck as the seeded stream gives them,
// the same on every run, and ending even where pools lead back to each other.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

using namespace brennic::content;

namespace brennic {
namespace {

struct Built {
    ItemPools pools;
    ContentErrors errors;
};

void build(Built& b, const std::string& text, const RukObject& items = RukObject::shared_null,
           std::function<bool(const std::string&)> unlocked = nullptr) {
    static std::vector<RukObject> kept;
    kept.push_back(RukObject::load_from_text(text));
    b.pools.build({{"data/item_pools/pools.ruk", &kept.back()}}, items, unlocked, b.errors);
}

std::vector<std::pair<std::string, double>> entries_of(const ItemPool& pool) {
    std::vector<std::pair<std::string, double>> out;
    for (const ItemPoolEntry& e : pool.entries) out.emplace_back(e.name, e.weight);
    return out;
}

using Entries = std::vector<std::pair<std::string, double>>;

TEST(ItemPools, EntryFormsGiveNamesWeightsAndLuck) {
    Built b;
    build(b, "W [Stick Acorn]\n"
             "R { Cane 3 Jar auto Cap { } }\n"
             "Jar [a b c d e f g]\n"
             "W [Pebble]\n",
          RukObject::shared_null, [](const std::string& name) { return name != "Cap"; });
    EXPECT_EQ(entries_of(b.pools.GetItemPool("W")), (Entries{{"Stick", 1}, {"Acorn", 1}, {"Pebble", 1}}));
    EXPECT_FALSE(b.pools.GetItemPool("W").luck_applies);
    // A locked item leaves the pool but its keyed form still lets luck act.
    EXPECT_EQ(entries_of(b.pools.GetItemPool("R")), (Entries{{"Cane", 3}, {"Jar", -1}}));
    EXPECT_TRUE(b.pools.GetItemPool("R").luck_applies);
    EXPECT_TRUE(b.errors.empty());
}

TEST(ItemPools, AutorarityPoolsSortByRarityAndAnUnratedItemIsSaid) {
    Built b;
    const RukObject items = RukObject::load_from_text("Bell { rarity common } Crown { rarity legendary } Rag { }");
    build(b, "Shop!autorarity [Bell Crown Rag]", items);
    for (const char* rarity : {"common", "uncommon", "rare", "very_rare", "legendary"})
        EXPECT_TRUE(b.pools.HasItemPool(std::string("Shop") + rarity)) << rarity;
    EXPECT_FALSE(b.pools.HasItemPool("Shop"));
    EXPECT_EQ(entries_of(b.pools.GetItemPool("Shopcommon")), (Entries{{"Bell", 1}}));
    EXPECT_EQ(entries_of(b.pools.GetItemPool("Shoplegendary")), (Entries{{"Crown", 1}}));
    EXPECT_TRUE(b.pools.GetItemPool("Shoprare").entries.empty());
    ASSERT_EQ(b.errors.messages().size(), 1u);
    EXPECT_EQ(b.errors.messages()[0].rfind("data/item_pools/pools.ruk: key \"Shop!autorarity.Rag\": added item without "
                                           "specified rarity to an autorarity item pool: Rag",
                                           0),
              0u)
        << b.errors.messages()[0];
}

// Every entry of a plain pool should name an item, a pool (of any file, loaded before or after it)
// or an alias a map can set; one that names none of them is said, naming its file and key. It
// stays in the pool all the same, so a roll landing on it gives the name itself.
TEST(ItemPools, APlainPoolEntryNamingNoItemPoolOrAliasIsSaidAndKept) {
    Built b;
    const RukObject items = RukObject::load_from_text("Bell { rarity common } Crown { rarity rare }");
    const RukObject first = RukObject::load_from_text(
        "Shop [Bell Ghost later current_chapter_rare]\nWeighed { Crown 2 Phantom 1 Shop 1 }\n");
    const RukObject second = RukObject::load_from_text("later [Crown]\n");
    b.pools.build({{"data/item_pools/pools.ruk", &first}, {"mods/lava/data/item_pools/more.ruk", &second}}, items, nullptr,
                  b.errors, {"current_chapter_rare"});
    EXPECT_EQ(entries_of(b.pools.GetItemPool("Shop")),
              (Entries{{"Bell", 1}, {"Ghost", 1}, {"later", 1}, {"current_chapter_rare", 1}}));
    EXPECT_EQ(entries_of(b.pools.GetItemPool("Weighed")), (Entries{{"Crown", 2}, {"Phantom", 1}, {"Shop", 1}}));
    ASSERT_EQ(b.errors.messages().size(), 2u);
    EXPECT_EQ(b.errors.messages()[0].rfind(
                  "data/item_pools/pools.ruk: key \"Shop.Ghost\": no item, item pool or map alias named \"Ghost\"", 0),
              0u)
        << b.errors.messages()[0];
    EXPECT_EQ(b.errors.messages()[1].rfind("data/item_pools/pools.ruk: key \"Weighed.Phantom\": no item, item pool or map "
                                           "alias named \"Phantom\"",
                                           0),
              0u)
        << b.errors.messages()[1];
    Random r;
    random_seed(r, 5);
    std::map<std::string, int> rolled;
    for (int i = 0; i < 400; ++i) ++rolled[b.pools.RollItem("Weighed", 0, items, r)];
    EXPECT_GT(rolled["Phantom"], 0);
    EXPECT_GT(rolled["Crown"], 0);
    EXPECT_GT(rolled["Ghost"], 0);
    // The alias is not set, so its entry is a name like any other; set, it rolls into its target.
    EXPECT_GT(rolled["current_chapter_rare"], 0);
    b.pools.SetItemPoolAlias("current_chapter_rare", "later");
    rolled.clear();
    for (int i = 0; i < 400; ++i) ++rolled[b.pools.RollItem("Shop", 0, items, r)];
    EXPECT_EQ(rolled.count("current_chapter_rare"), 0u);
    EXPECT_GT(rolled["Crown"], 0);
}

TEST(ItemPools, RollsFollowPoolsAliasesAndValuePools) {
    Built b;
    build(b, "Top { Inner 1 }\nInner [Gem]\nEmpty [ ]\nToEmpty { Empty 1 Gold 0 }\n");
    Random r;
    random_seed(r, 7);
    EXPECT_EQ(b.pools.RollItem("Top", 0, RukObject::shared_null, r), "Gem");
    EXPECT_EQ(b.pools.RollItem("Nothing", 0, RukObject::shared_null, r), "Garbage");
    // An empty pool weighs 0, and a weight of 0 is drawn only when nothing else weighs more.
    EXPECT_EQ(b.pools.RollItem("ToEmpty", 0, RukObject::shared_null, r), "Garbage");
    b.pools.SetItemPoolAlias("current_chapter", "Inner");
    b.pools.SetItemPoolAlias("nowhere", "NoSuchPool");
    EXPECT_EQ(b.pools.RollItem("current_chapter", 0, RukObject::shared_null, r), "Gem");
    EXPECT_TRUE(b.pools.HasItemPool("nowhere"));
    EXPECT_EQ(b.pools.RollItem("nowhere", 0, RukObject::shared_null, r), "Garbage");
    const RukObject value = RukObject::load_from_text("v { Ring { weight 1 } Inner { weight 0 } } a [Pin]");
    EXPECT_EQ(b.pools.RollFromItemPool(b.pools.pool_of(value.child("v")), 0, r), "Ring");
    EXPECT_EQ(b.pools.RollFromItemPool(b.pools.pool_of(value.child("a")), 5, r), "Pin");
}

// Pools that lead back to each other end in the fallback item instead of recursing until the
// stack runs out.
TEST(ItemPools, PoolsThatLeadBackToEachOtherEndInTheFallback) {
    Built b;
    build(b, "Ping [Pong]\nPong [Ping]\nSelf { Self 1 }\n");
    Random r;
    random_seed(r, 3);
    EXPECT_EQ(b.pools.RollItem("Ping", 0, RukObject::shared_null, r), "Garbage");
    EXPECT_EQ(b.pools.RollItem("Self", 4, RukObject::shared_null, r), "Garbage");
}

// Chi-square over many draws of a seeded stream against the weights and the luck's skew: the
// luck roll is the largest of luck + 1 uniform draws, whose distribution function is x^(luck+1).
TEST(ItemPools, LuckWeightedDrawsFollowTheirDistributionAndRepeat) {
    Built b;
    build(b, "P { A 1 B 2 C 3 D 4 }\n");
    const ItemPool& pool = b.pools.GetItemPool("P");
    const std::vector<double> cumulative = {0.1, 0.3, 0.6, 1.0};
    for (double luck : {0.0, 1.0, 3.0, -2.0}) {
        SCOPED_TRACE("luck " + std::to_string(luck));
        Random r;
        random_seed(r, 20261218);
        constexpr int kDraws = 40000;
        std::map<std::string, int> counts;
        std::string sequence;
        for (int i = 0; i < kDraws; ++i) {
            const std::string item = b.pools.RollFromItemPool(pool, luck, r);
            ++counts[item];
            if (i < 64) sequence += item;
        }
        auto cdf = [luck](double x) {
            return luck >= 0 ? std::pow(x, luck + 1) : 1 - std::pow(1 - x, -luck + 1);
        };
        double chi2 = 0, previous = 0;
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i) {
            const double expected = (cdf(cumulative[size_t(i)]) - cdf(previous)) * kDraws;
            previous = cumulative[size_t(i)];
            const double d = counts[names[i]] - expected;
            chi2 += d * d / expected;
        }
        // 3 degrees of freedom: 16.27 is exceeded by chance once in a thousand.
        EXPECT_LT(chi2, 16.27);
        // The same seed gives the same draws.
        Random again;
        random_seed(again, 20261218);
        std::string repeat;
        for (int i = 0; i < 64; ++i) repeat += b.pools.RollFromItemPool(pool, luck, again);
        EXPECT_EQ(repeat, sequence);
    }
}

TEST(ChapterRolls, EnemiesAndCorpsesComeFromTheMapsPools) {
    SpawnContent c;
    c.maps["alley.ruk"] = RukObject::load_from_text(
        "enemy_pools { small Rat medium [Gull Gull Crow] large [Ghost Mute Bony] }");
    c.maps["roof.ruk"] = RukObject::load_from_text("enemy_pools { medium [Pigeon] }");
    const RukObject characters = RukObject::load_from_text(
        "Ghost { properties { corpse_health 0 } } Mute { properties { hint_no_corpse true } } "
        "Bony { passives { DeathRattle { } } } Gull { }");
    Random r;
    random_seed(r, 11);
    // A plain string is no pool.
    EXPECT_EQ(c.roll_chapter_enemy("alley.ruk", "small", "default", r), "Fly");
    EXPECT_EQ(c.roll_chapter_enemy("roof.ruk", "medium", "default", r), "Pigeon");
    // A map that does not exist reads the alley.
    EXPECT_NE(c.roll_chapter_enemy("nowhere.ruk", "medium", "default", r), "TomTom");
    EXPECT_EQ(c.roll_chapter_enemy("alley.ruk", "huge", "default", r), "default");
    // No large character leaves a corpse.
    EXPECT_EQ(c.roll_chapter_corpse("alley.ruk", "large", "default", characters, r), "Shambler");
    EXPECT_EQ(c.roll_chapter_corpse("alley.ruk", "medium", "default", characters, r).size() > 0, true);
    int gulls = 0;
    for (int i = 0; i < 300; ++i) gulls += c.roll_chapter_enemy("alley.ruk", "medium", "default", r) == "Gull";
    // Listed twice of three: about two thirds.
    EXPECT_GT(gulls, 160);
    EXPECT_LT(gulls, 240);
}

}  // namespace
}  // namespace brennic
