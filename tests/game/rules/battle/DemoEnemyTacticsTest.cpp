// How the demo's enemies pick and time their blows, headless in the demo's own battles: the rat
// king's slam aimed a turn ahead and the blow after it that goes for a cat the slam spared, rats
// that rush at the cat that felled one of theirs, and the rooftop's prowler that springs out of
// the way of a blow. Each is seen as the turn controller plays it, and a run without the passive
// (or with the cat stepping off) shows the difference is the passive's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace enemy_tactics {
namespace {

int distance_between(const Character& a, const Character& b) {
    int d = 1 << 20;
    for (iVec2D x : a.grid_object->occupied_tiles())
        for (iVec2D y : b.grid_object->occupied_tiles()) d = std::min(d, std::abs(x.x - y.x) + std::abs(x.y - y.y));
    return d;
}

// The king marks Pickle's cell with his slam on his turn and nothing is struck yet; as his next
// turn begins the slam comes down there: on Pickle when she stayed, on no one when she walked off
// in her turn between.
TEST(DemoEnemyTactics, TheRatKingsSlamLandsAsHisNextTurnBeginsOnlyOnACatStillOnItsCell) {
    PassivesByName installed;
    for (const bool steps_off : {false, true}) {
        SCOPED_TRACE(steps_off ? "Pickle steps off" : "Pickle stays");
        DemoBattle b({.level = "ratking", .placed = {{"Bramble", {1, 3}}, {"Soot", {1, 5}}, {"Marigold", {2, 6}}, {"Pickle", {6, 4}}}});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* king = b.find("RatKing(9,4)");
        Character* pickle = b.find("Pickle");
        ASSERT_NE(king, nullptr);
        ASSERT_NE(pickle, nullptr);
        ASSERT_EQ(distance_between(*king, *pickle), 3) << "in the slam's reach";
        b.services.script = all_wait(b);
        b.services.script["RatKing(9,4)"] = {{cast("ThroneSlam", "Pickle")}, {}, {}};
        const int start = pickle->health;
        // At the end of each of the king's turns: Pickle's health and the king's primed casts.
        std::vector<std::pair<int, int>> seen;
        b.services.after_turn = [&] {
            b.note_changes();
            if (b.control->current_character != king) return;
            seen.emplace_back(pickle->health, king->status_stacks("DelayedTrigger"));
            if (steps_off && seen.size() == 1)
                b.services.script["Pickle"] = std::vector<std::vector<Step>>(12, std::vector<Step>{walk({6, 7})});
        };
        ASSERT_TRUE(b.run_until([&] { return seen.size() >= 2; }, kAlleyStepLimit));
        const auto& t = b.services.trace;
        ASSERT_NE(std::find(t.begin(), t.end(), "RatKing(9,4) ThroneSlam Pickle"), t.end());
        EXPECT_EQ(seen[0].first, start) << "aimed, not struck";
        EXPECT_EQ(seen[0].second, 1) << "the slam waits primed on the king";
        EXPECT_EQ(seen[1].second, 0) << "it went off as his next turn began";
        if (steps_off) {
            EXPECT_EQ(pickle->position(), iVec2D(6, 7));
            EXPECT_EQ(seen[1].first, start) << "the slam came down on an empty cell";
        } else {
            EXPECT_EQ(pickle->position(), iVec2D(6, 4));
            EXPECT_LT(seen[1].first, start) << "the slam came down on her";
        }
    }
}

// The king's slam, primed on his turn, comes down on Pickle beside him as his next turn begins;
// what he then does with that turn, by his own brain, leaves her alone and goes for Bramble beside
// him, where a king without his taste for new targets strikes at her again.
TEST(DemoEnemyTactics, AfterHisSlamTheRatKingGoesForACatItDidNotStrike) {
    PassivesByName installed;
    ai::install_brains();
    // What the king's own brain struck at in the turn his slam came down, and at whom.
    const auto struck_at = [](bool different_targets) {
        DemoBattle b({.level = "ratking", .placed = {{"Bramble", {9, 6}}, {"Soot", {1, 5}}, {"Marigold", {2, 6}}, {"Pickle", {8, 4}}}});
        EXPECT_TRUE(b.services.refusals.empty());
        Character* king = b.find("RatKing(9,4)");
        Character* pickle = b.find("Pickle");
        Character* bramble = b.find("Bramble");
        EXPECT_TRUE(king && pickle && bramble);
        if (!king || !pickle || !bramble) return std::string("nobody");
        EXPECT_EQ(distance_between(*king, *pickle), 1);
        EXPECT_EQ(distance_between(*king, *bramble), 1);
        if (!different_targets) strip_passives_of_class(*king, "AlwaysHitDifferentTargets");
        // His face held to the gate narrows the blows his brain weighs; here he turns freely, so
        // that only his taste for new targets tells the two battles apart.
        strip_passives_of_class(*king, "LockOrientationFaceTile");
        king->lock_orientation = {0, 0};
        b.services.script = all_wait(b);
        // His court called in first, so that his brain weighs blows at the cats.
        b.services.script["RatKing(9,4)"] = {{cast_at("CallTheCourt", {11, 4})}, {cast("ThroneSlam", "Pickle")}};
        b.services.thinks = [king](const Character& c) { return &c == king; };
        int king_turns = 0, health_before = pickle->health;
        std::string target;
        b.services.before_action = [&](Character& c, const TurnAction& a) {
            if (&c != king || king_turns != 2 || !target.empty() || a.kind() != TurnActionKind::UseAbility || !a.plain.ability ||
                a.plain.ability->is_move)
                return;
            target = a.plain.ability->name + " at " + (a.plain.target == pickle->position() ? "Pickle" : a.plain.target == bramble->position() ? "Bramble" : "another cell");
            EXPECT_LT(pickle->health, health_before) << "the slam struck her first";
        };
        b.services.after_turn = [&] {
            b.note_changes();
            if (b.control->current_character == king) ++king_turns;
        };
        EXPECT_TRUE(b.run_until([&] { return king_turns >= 3; }, kAlleyStepLimit));
        return target;
    };
    // Which blow his brain picks (a swipe, or his second slam) is its own affair; whom it aims at is
    // the passive's.
    const auto aimed_at = [](const std::string& s) { return s.substr(s.rfind(" at ") + 4); };
    const std::string without = struck_at(false), with = struck_at(true);
    EXPECT_EQ(aimed_at(without), "Pickle") << without << ": without it he strikes again at the cat his slam struck";
    EXPECT_EQ(aimed_at(with), "Bramble") << with;
}

// Bramble fells the rat of (8,2) beside him in the rat king's battle: the rat of (8,7) rushes at
// him within Bramble's own turn, up to his side; without its passive it stays where it stood.
TEST(DemoEnemyTactics, RatsRushAtTheCatThatFelledOneOfTheirs) {
    PassivesByName installed;
    const auto rush = [](bool passive) {
        DemoBattle b({.level = "ratking", .placed = {{"Bramble", {7, 2}}, {"Soot", {1, 5}}, {"Marigold", {2, 6}}, {"Pickle", {1, 3}}}});
        EXPECT_TRUE(b.services.refusals.empty());
        Character* bramble = b.find("Bramble");
        Character* victim = b.find("Rat(8,2)");
        Character* other = b.find("Rat(8,7)");
        EXPECT_NE(bramble, nullptr);
        EXPECT_NE(victim, nullptr);
        EXPECT_NE(other, nullptr);
        if (!bramble || !victim || !other) return std::pair{-1, -1};
        if (!passive) strip_passives_of_class(*other, "MoveTowardsKillers");
        // The fire of its cell burns a point off it as its own turn, before Bramble's, begins: any
        // blow then fells it.
        victim->health = 2;
        b.services.script = all_wait(b);
        b.services.script["Bramble"] = {{cast("Slash", "Rat(8,2)")}};
        int before = -1, after = -1;
        b.services.before_action = [&](Character& c, const TurnAction& a) {
            if (&c == bramble && a.plain.ability && a.plain.ability->name == "Slash") before = distance_between(*other, *bramble);
        };
        b.services.after_turn = [&] {
            b.note_changes();
            if (b.control->current_character == bramble && before >= 0 && after < 0) after = distance_between(*other, *bramble);
        };
        EXPECT_TRUE(b.run_until([&] { return after >= 0; }, kAlleyStepLimit));
        const auto& t = b.services.trace;
        EXPECT_NE(std::find(t.begin(), t.end(), "dies Rat(8,2) by Bramble"), t.end());
        return std::pair{before, after};
    };
    const auto [with_before, with_after] = rush(true);
    const auto [without_before, without_after] = rush(false);
    EXPECT_EQ(with_before, 6);
    EXPECT_EQ(with_after, 1) << "it ran up beside Bramble";
    EXPECT_EQ(without_before, 6);
    EXPECT_EQ(without_after, 6);
}

// What became of the blows the cats aimed at the prowler in a battle of the rooftop.
struct Springs {
    int aimed = 0, sprung = 0, struck_where_it_was = 0;
};

// A battle of the rooftop with the prowler out in the open beside the cats, played until it falls:
// the cats hunt it, everyone else waits.
Springs prowler_struck_at(bool passive, uint64_t seed) {
    Springs seen;
    DemoBattle b({.level = "rooftop", .seed = seed, .placed = kRooftopTeamCells});
    EXPECT_TRUE(b.services.refusals.empty());
    Character* prowler = spawn_near(b, "Prowler", {3, 5});
    EXPECT_NE(prowler, nullptr);
    if (!prowler) return seen;
    const std::string label = b.label(*prowler);
    // In the open, and holding still: only its spring moves it.
    strip_passives_of_class(*prowler, "StealthUntilBasicAttack");
    strip_passives_of_class(*prowler, "MoveAwayWhenEnemyAdjacent");
    if (!passive) strip_passives_of_class(*prowler, "ChanceToBackflip");
    Script script = all_wait(b, 40);
    for (const char* cat : {"Bramble", "Pickle", "Soot", "Marigold"}) script.erase(cat);
    b.services.script = script;
    bool just_sprung = false;
    b.services.before_action = [&](Character& c, const TurnAction& a) {
        if (a.kind() != TurnActionKind::UseAbility || !a.plain.ability) return;
        if (&c == prowler && a.plain.ability->name == "ProwlerHop") {
            ++seen.sprung;
            just_sprung = true;
            return;
        }
        if (just_sprung && c.cat && a.plain.target != prowler->position()) ++seen.struck_where_it_was;
        just_sprung = false;
    };
    b.services.after_turn = [&] { b.note_changes(); };
    EXPECT_TRUE(b.run_until([&] { return prowler->dead; }, kAlleyStepLimit));
    // A cat's blow at it, written down as the cat decides on it.
    for (const std::string& line : b.services.trace)
        if (line.size() > label.size() && line.compare(line.size() - label.size() - 1, std::string::npos, " " + label) == 0 &&
            line.find(" walks to ") == std::string::npos && line.rfind("dies ", 0) != 0)
            ++seen.aimed;
    return seen;
}

// The rooftop's prowler is struck at again and again: some of the blows find it gone, sprung aside
// as the cat decided on the blow, so the blow comes down on the cell it left; without its passive
// it never springs.
TEST(DemoEnemyTactics, TheProwlerSpringsAsideFromSomeOfTheBlowsAimedAtIt) {
    PassivesByName installed;
    // Battles one after another until a dozen blows were aimed at it.
    const auto play = [](bool passive) {
        Springs seen;
        for (uint64_t seed = 1; seed <= 8 && seen.aimed < 12; ++seed) {
            const Springs one = prowler_struck_at(passive, seed);
            seen.aimed += one.aimed;
            seen.sprung += one.sprung;
            seen.struck_where_it_was += one.struck_where_it_was;
        }
        return seen;
    };
    const Springs with = play(true), without = play(false);
    EXPECT_GE(with.aimed, 12);
    EXPECT_GE(with.sprung, 1);
    EXPECT_LT(with.sprung, with.aimed) << "a quarter of the blows, not every one";
    EXPECT_EQ(with.struck_where_it_was, with.sprung) << "it springs before the blow lands";
    EXPECT_GE(without.aimed, 12);
    EXPECT_EQ(without.sprung, 0);
}

}  // namespace
}  // namespace enemy_tactics
}  // namespace brennic::demo_battle
