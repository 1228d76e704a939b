// The nemesis's rules on a chapter map: when it comes (head start, repeat, never), where it
// appears, how far it walks toward the party each finished encounter, when it meets the party,
// and a spawn node the map lacks named instead of ending the game.
#include "game/rules/map/Nemesis.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/game/rules/map/MapTestSupport.h"

using namespace brennic;
using namespace brennic::map;
using namespace brennic::map_test;

namespace {

// A road a - b - c - d - e; the party stands at the gate "a".
const char* kRoad =
    "clips [ {name a x 0 y 0} {name b x 150 y 0} {name c x 300 y 0} {name d x 450 y 0} {name e x 600 y 0} ]\n"
    "camera_bounds [0 700 0 100]\n";
// Each next points away from the gate, so a nemesis coming from e walks against the written
// direction of the links.
const char* kRoadNodes =
    "nodes { a { type enter next b } b { type battle next c } c { type battle next d } d { type battle next e }\n"
    "        e { type home } }\n";

// The test library builds a new fixture for each test, so nemesis starts uncounted and off the map
// every time. Tests that need a second run declare their own NemesisRules.
class Nemesis : public MapFolder {
protected:
    // EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a map. Each call also empties errors, since make ends in load, so
    // messages must be checked before the next road is made.
    std::unique_ptr<ChapterMap> road(const std::string& nemesis_name) {
        auto m = make(std::string(kRoadNodes) + nemesis_name, kRoad);
        EXPECT_TRUE(m) << refusal;
        return m;
    }
    MapNode* at(ChapterMap& m, const char* name) { return m.FindNode(name, 0); }
    NemesisRules nemesis;
};

// With head_start 2 the first tick brings nothing and the second places the nemesis on e. The
// third starts the walk: tick hands out the first step, e to d, and each arrive hands out the
// next, d to c and c to b, until arriving at the party's node returns null and sets fight.
TEST_F(Nemesis, ItComesAfterItsHeadStartAndWalksItsAdvanceTowardTheParty) {
    auto m = road("nemesis { head_start 2 spawn_node e advance 3 }");
    MapNode* party = at(*m, "b");
    EXPECT_EQ(nemesis.tick(*m, party, rules, errors).spawned, nullptr);
    const NemesisRules::Tick came = nemesis.tick(*m, party, rules, errors);
    EXPECT_EQ(came.spawned, at(*m, "e"));
    EXPECT_EQ(came.next, nullptr) << "it does not move in the tick it comes";
    EXPECT_EQ(nemesis.count, 1);
    // Three steps a turn, the party two nodes away: it meets the party on the second.
    const NemesisRules::Tick walk = nemesis.tick(*m, party, rules, errors);
    EXPECT_EQ(walk.next, at(*m, "d"));
    EXPECT_EQ(nemesis.timer, 0);
    bool fight = false;
    EXPECT_EQ(nemesis.arrive(at(*m, "d"), party, fight), at(*m, "c"));
    EXPECT_FALSE(fight);
    EXPECT_EQ(nemesis.arrive(at(*m, "c"), party, fight), at(*m, "b"));
    EXPECT_EQ(nemesis.arrive(at(*m, "b"), party, fight), nullptr);
    EXPECT_TRUE(fight);
    EXPECT_TRUE(nemesis.meets(party));
    EXPECT_TRUE(errors.empty()) << map_messages(errors);
}

TEST_F(Nemesis, AnAdvanceOfOneWaitsForTheNextEncounter) {
    auto m = road("nemesis { head_start 0 spawn_node e }");
    MapNode* party = at(*m, "a");
    EXPECT_EQ(nemesis.tick(*m, party, rules, errors).spawned, at(*m, "e"));
    EXPECT_EQ(nemesis.tick(*m, party, rules, errors).next, at(*m, "d"));
    // Starts as true so that the check below proves arrive writes false and does not merely leave
    // the flag alone.
    bool fight = true;
    EXPECT_EQ(nemesis.arrive(at(*m, "d"), party, fight), nullptr);
    EXPECT_FALSE(fight);
    // One step per tick: the first walking tick went from e to d, and this one goes on from d to
    // c.
    EXPECT_EQ(nemesis.tick(*m, party, rules, errors).next, at(*m, "c"));
    // A mod's advance at the int's bottom waits as any below one does, and does not wrap.
    auto bottom = road("nemesis { head_start 0 spawn_node e advance -2147483648 }");
    NemesisRules n;
    ASSERT_NE(n.tick(*bottom, at(*bottom, "a"), rules, errors).spawned, nullptr);
    EXPECT_EQ(n.tick(*bottom, at(*bottom, "a"), rules, errors).next, at(*bottom, "d"));
    EXPECT_EQ(n.arrive(at(*bottom, "d"), at(*bottom, "a"), fight), nullptr);
    // The stored advance must come through the walk unchanged, so steps are not counted down in
    // it.
    EXPECT_EQ(n.advance, INT32_MIN);
}

TEST_F(Nemesis, AfterTheFightRepeatDecidesWhetherItReturns) {
    struct Case {
        const char* repeat;
        int ticks_to_return;  // 0: never
    };
    // A missing repeat and a word that is not understood both bring it back after 1 tick here,
    // where head_start is also 1. With "repeat 3" ticks 1 and 2 bring nothing and the third does.
    const Case cases[] = {{"", 1}, {"repeat 3", 3}, {"repeat never", 0}, {"repeat soon", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeat);
        auto m = road(std::string("nemesis { head_start 1 spawn_node e ") + c.repeat + " }");
        NemesisRules n;
        ASSERT_NE(n.tick(*m, at(*m, "a"), rules, errors).spawned, nullptr);
        n.tick(*m, at(*m, "a"), rules, errors);  // it walks, and the count starts again
        // Called after the walking tick, so the wait is measured from a count that has just
        // started again.
        n.fought();
        int returned_after = 0;
        // Stops at the first return. Fifty ticks without one stand for never and leave
        // returned_after at 0, the value the table uses for it.
        for (int i = 1; i <= 50 && returned_after == 0; ++i)
            if (n.tick(*m, at(*m, "a"), rules, errors).spawned != nullptr) returned_after = i;
        EXPECT_EQ(returned_after, c.ticks_to_return);
    }
}

TEST_F(Nemesis, ItAppearsOnAnyNodeOfItsNameWithEqualChance) {
    // The layout has two clips named "start", which gives two nodes of that name. No spawn_node is
    // written, so this also covers the default name.
    auto m = make("nodes { a { type enter next [start start] } start { type battle } }\n"
                  "nemesis { head_start 0 }\n",
                  "clips [ {name a x 0 y 0} {name start x 150 y 0} {name start x 300 y 0} ] camera_bounds [0 400 0 100]");
    ASSERT_TRUE(m) << refusal;
    std::map<MapNode*, int> seen;
    for (int i = 0; i < 400; ++i) {
        // A new object each round comes on its first tick, as head_start is 0. The generator is
        // shared and not reseeded, so every round draws further along the same stream.
        NemesisRules n;
        seen[n.tick(*m, m->marker, rules, errors).spawned] += 1;
    }
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [spawn, times] : seen) {
        EXPECT_EQ(spawn->name, "start");
        // An even choice gives about 200 of 400 for each node, with a standard deviation of 10, so
        // 150 leaves wide room. The fixed seed makes the result the same on every run.
        EXPECT_GT(times, 150);
    }
}

TEST_F(Nemesis, WithoutANemesisOrItsSpawnNodeNothingComes) {
    auto plain = road("");
    EXPECT_EQ(nemesis.tick(*plain, at(*plain, "a"), rules, errors).spawned, nullptr);
    EXPECT_EQ(nemesis.timer, 1) << "the timer counts all the same";
    // A separate object, because the one above has already counted a tick.
    NemesisRules lost;
    auto m = road("nemesis { head_start 0 spawn_node lair }");
    EXPECT_EQ(lost.tick(*m, at(*m, "a"), rules, errors).spawned, nullptr);
    // The failed spawn leaves the nemesis off the map, and the message below names the key and the
    // missing node.
    EXPECT_EQ(lost.node, nullptr);
    EXPECT_TRUE(map_has_message(
        errors, R"(data/maps/test.ruk: key "nemesis.spawn_node": names no node "lair"; the nemesis stays away (no mod folder))"))
        << map_messages(errors);
}

// Neither node has a next, so no path joins b to the party on a. The walking tick then returns no
// step, and the nemesis stays on b instead of being removed or moved.
TEST_F(Nemesis, APartyItCannotReachKeepsItWhereItIs) {
    auto m = make("nodes { a { type enter } b { type battle } }\nnemesis { head_start 0 spawn_node b }\n",
                  "clips [ {name a x 0 y 0} {name b x 150 y 0} ] camera_bounds [0 400 0 100]");
    ASSERT_TRUE(m) << refusal;
    ASSERT_NE(nemesis.tick(*m, m->marker, rules, errors).spawned, nullptr);
    EXPECT_EQ(nemesis.tick(*m, m->marker, rules, errors).next, nullptr);
    EXPECT_EQ(nemesis.node, m->FindNode("b", 0));
}

}  // namespace
