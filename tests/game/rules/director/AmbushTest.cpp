// Who strikes first in a battle from the map: the party cats' "ChanceToAmbush" rolls, and the
// first round the two ambush flags and "always_ambushed" leave.
#include "game/rules/director/Ambush.h"

#include <gtest/gtest.h>

#include "game/rules/cats/CatData.h"
#include "tests/game/rules/cats/CatTestContent.h"

namespace brennic::director {
namespace {

TEST(Ambush, FirstRoundFactionsFollowTheFlagsAndTheTag) {
    const std::array<bool, 14> none{};
    std::array<bool, 14> enemies{};
    for (size_t f : {2, 3, 8, 9, 10, 13}) enemies[f] = true;
    std::array<bool, 14> allies{};
    allies[1] = true;
    struct Case {
        bool enemy, party, always;
        bool restricted;
        std::array<bool, 14> factions;
    };
    const Case cases[] = {
        {false, false, false, false, none}, {true, false, false, true, enemies}, {false, true, false, true, allies},
        {true, true, false, false, none},
        // The tag: the enemies strike first unless the party ambushes, which it then cancels.
        {false, false, true, true, enemies}, {true, false, true, true, enemies}, {false, true, true, false, none},
        {true, true, true, true, enemies},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemy << c.party << c.always);
        const FirstRound round = ambush_first_round(c.enemy, c.party, c.always);
        EXPECT_EQ(round.restricted, c.restricted);
        EXPECT_EQ(round.factions, c.factions);
    }
}

TEST(Ambush, EachChanceToAmbushRollsWithTheCatsLuck) {
    auto content = std::make_shared<cats::CatContent>();
    content->classes = RukObject::load_from_text("Scout { innate_passives { ChanceToAmbush \"25%\" } } Plain { }");
    content->passive_definitions = RukObject::load_from_text("Lucky { stats { lck 15 } }");
    test::InstalledContent installed(content);
    cats::CatData scout, plain, lucky;
    scout.class_name = "Scout";
    plain.class_name = "Plain";
    lucky.class_name = "Scout";
    lucky.abilities.passive_slots[0] = {"Lucky", 1};
    // A cat of luck 5 rolls a plain uniform number per entry (the third draw of the luck roll,
    // which its luck leaves unskewed): it ambushes below 0.25.
    int hits = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        Random r{0, 0, 0, 0}, copy{0, 0, 0, 0};
        random_seed(r, seed);
        copy = r;
        const bool ambush = roll_party_ambush({&scout}, r);
        random_unit(copy);
        random_unit(copy);
        EXPECT_EQ(ambush, random_unit(copy) < 0.25) << seed;
        hits += ambush ? 1 : 0;
    }
    EXPECT_GT(hits, 60);
    EXPECT_LT(hits, 140);
    // No entry: no roll and no ambush.
    Random r{0, 0, 0, 0};
    random_seed(r, 3);
    Random before = r;
    EXPECT_FALSE(roll_party_ambush({&plain, nullptr}, r));
    EXPECT_EQ(random_next(r), random_next(before));
    // Luck 20 skews the roll low, so the same chance wins far more often.
    int lucky_hits = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        random_seed(r, seed);
        lucky_hits += roll_party_ambush({&lucky}, r) ? 1 : 0;
    }
    EXPECT_GT(lucky_hits, hits + 70);
}

}  // namespace
}  // namespace brennic::director
