// The guises: a faction disguise until the owner's turn, and the bounty the hunted carries.

#include "tests/game/rules/passives/bosses/ArenaFixture.h"

namespace boss_countdown_test {
namespace {

// Shown as one of another side, the owner is taken for a friend by that side until its own next
// turn starts; one who sees hidden things is not fooled.
TEST(FactionDisguise, TheOwnerPassesForOneOfTheFactionItShowsUntilItsTurnStarts) {
    for (bool sees_hidden : {false, true}) {
        SCOPED_TRACE(sees_hidden ? "a foe that sees hidden things" : "a plain foe");
        Arena a;
        a.f->sees_hidden = sees_hidden;
        ASSERT_TRUE(a.f->IsEnemy(a.o));
        auto* guise = static_cast<FactionDisguise*>(a.b.apply("FactionDisguise", a.o, 1));
        ASSERT_NE(guise, nullptr);
        EXPECT_EQ(guise->faction, -1);
        a.o->recompute_stats(nullptr, false);
        EXPECT_TRUE(a.f->IsEnemy(a.o)) << "no faction shown yet";
        guise->faction = a.f->faction;
        a.o->recompute_stats(nullptr, false);
        EXPECT_EQ(a.f->IsEnemy(a.o), sees_hidden);
        a.b.begin_turn(a.o);
        EXPECT_EQ(live(a.o, "FactionDisguise"), 0);
        a.o->recompute_stats(nullptr, false);
        EXPECT_TRUE(a.f->IsEnemy(a.o));
    }
}

// A bounty loads its stacks onto what the owner carries, once, as it lands; a character that
// spends from the party's purse carries nothing more.
TEST(EventBounty, TheBountyIsCoinsTheHuntedCarries) {
    for (bool party_purse : {false, true}) {
        SCOPED_TRACE(party_purse ? "party purse" : "own purse");
        Arena a;
        a.o->held_coins = 2;
        a.o->access_to_player_inventory = party_purse;
        ASSERT_NE(a.b.apply("EventBounty", a.o, 5, "", a.f), nullptr);
        EXPECT_EQ(a.o->held_coins, party_purse ? 2 : 7);
        a.b.apply("EventBounty", a.o, 3, "", a.f);
        EXPECT_EQ(a.o->held_coins, party_purse ? 2 : 7) << "the larger count stays; nothing more is loaded";
        EXPECT_EQ(a.o->status_stacks("EventBounty"), 5);
    }
}

}  // namespace
}  // namespace boss_countdown_test
