// Grants whose amounts follow the owner's stats, through the battle's own stat recomputes and the
// granting passive's removal.
#include <gtest/gtest.h>

#include "game/rules/passives/stats/StatDependentPassive.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace stat_dependent_passive_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;

// A status and a passive granted at twice the owner's dexterity follow it as it rises; a status
// given a plain amount keeps it; all go with the grant.
TEST(StatDependentPassive, TheGrantsFollowTheOwnersStatsAndGoWithIt) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    c->recompute_stats(nullptr, true);
    const int dex = c->stats[Character::kDex];
    Passive* grant = b.attach("StatDependentPassive", c,
                              "{ passives { StrengthUp \"dex * 2\" AddCharisma \"dex\" LuckUp { stacks 3 } } }");
    ASSERT_NE(grant, nullptr);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 2 * dex);
    EXPECT_EQ(c->status_stacks("LuckUp"), 3);
    b.attach("AddDexterity", c, "2");
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 2 * (dex + 2)) << "raised with the dexterity";
    EXPECT_EQ(c->status_stacks("LuckUp"), 3) << "a plain amount stays";
    int charisma_stacks = 0;
    for (Passive* p : c->get_passives())
        if (p && !p->removed && p->IsA("AddCharisma")) charisma_stacks = p->stacks;
    EXPECT_EQ(charisma_stacks, dex + 2);
    grant->Remove();
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 0);
    EXPECT_EQ(bound_test::live(c, "AddCharisma"), 0);
}

}  // namespace
}  // namespace stat_dependent_passive_test
