// A whole run of the demo, headless: a new slot's party sets out from the house, walks the alley's
// road node by node to the rat king, climbs onto the rooftops, walks on to the crows' queen and,
// past her fall, comes home. Every battle is fought by the brains on both sides from a fixed seed
// (a seasoned party, whose last enemies fall if the fight outlasts its first rounds); the events,
// shops and level-ups are passed through as a player who takes nothing would, and the run is saved
// on its map after every node. The road's figures (battles, rounds, turns, fixed steps) are
// printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tests/game/support/WholeRunWalk.h"

using namespace brennic::director;
using namespace brennic::whole_run;

namespace brennic {
namespace {

class WholeRun : public ::testing::Test, protected RunWorld {
protected:
    WholeRun() {
        // The party is a seasoned one, far stronger than a new player's: the walk shows the road,
        // not the balance (the new party's bench measures that), so its fights must not be lost to
        // a bad draw. Even so the brains of a worn party may not beat the queen: past the fifth
        // round the enemies of a fight still undecided fall.
        view.shortcuts = {30, 2, 5};
    }
};

TEST_F(WholeRun, ANewSlotsPartyWalksTheAlleyAndTheRooftopsPastBothBossesAndComesHome) {
    QuilDirector* d = set_out(5);
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    const WalkedRun run = walk(*d);
    std::cout << "a whole run of the demo:\n" << figures(run);
    for (const auto& n : run.nodes) std::cout << "  entered " << n << "\n";
    ASSERT_FALSE(run.battles.empty());
    EXPECT_FALSE(run.stalled) << "the road stopped after " << run.nodes.back() << ": " << run.stall;
    for (const FoughtBattle& b : run.battles)
        EXPECT_TRUE(b.won) << b.chapter << " " << b.node << " (" << b.level << ") was lost" << (b.defeated ? ", its defeat shown" : "")
                           << (b.level_defeat ? ", the level's defeat set" : "");
    EXPECT_TRUE(run.notices.empty()) << "a notice showed after " << run.notices.front();
    EXPECT_TRUE(run.unsaved.empty()) << "the run was not saved on " << run.unsaved.front();
    EXPECT_EQ(run.maps, (std::vector<std::string>{"alley.ruk", "rooftop.ruk"})) << "the road does not lead from the alley onto the rooftops";
    ASSERT_TRUE(run.home) << "the party never came home; the last node entered: " << (run.nodes.empty() ? "" : run.nodes.back());
    // Both chapters' bosses were fought, the queen last.
    std::vector<std::string> bosses;
    for (const FoughtBattle& b : run.battles)
        if (b.node == "boss") bosses.push_back(b.chapter);
    EXPECT_EQ(bosses, (std::vector<std::string>{"alley.ruk", "rooftop.ruk"}));
    EXPECT_EQ(run.battles.back().node, "boss");
    EXPECT_EQ(std::count(view.places.begin(), view.places.end(), std::pair<Place, std::string>{Place::EndingSequence, ""}), 1);
    // Home in triumph: the run is over and counted, its party kept.
    EXPECT_FALSE(d->IsOnAdventure(false));
    EXPECT_EQ(d->save.GetIntProperty("on_adventure", -1), 0);
    EXPECT_EQ(d->progression->adventures_completed, 1);
}

// The same seed sets a new slot's party out on the same road in any process: the slot's new save
// draws a fresh generator, which must not take the seed's place.
TEST(WholeRunSeed, TwoNewSlotsSetOutFromOneSeedOnTheSameRoad) {
    std::vector<std::string> roads;
    for (int i = 0; i < 2; ++i) {
        RunWorld world;
        QuilDirector* d = world.set_out(5);
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        roads.push_back(world.first_road(*d));
        ASSERT_FALSE(roads.back().empty()) << "no map showed: " << world.where_it_stands(*d);
    }
    EXPECT_EQ(roads[0], roads[1]);
}

}  // namespace
}  // namespace brennic
