// The demo's own battle, headless: the alley loaded through the level with the demo's team and
// enemies, played by a script of turns through the turn controller for two rounds and by the
// brains from the third on, through its waves to the end of the battle. The first two rounds are checked line by line against what the
// definitions give worked out by hand; every turn after that against the battle's invariants. The
// same seed ends in the same state with 1, 2 and 8 workers and in another process. Also: both
// demo levels load as drawn up, the three enemy kinds and their stronger variants, and the new
// texts in English and German.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "common/OtherProcessHash.h"
#include "common/WarningCapture.h"
#include "game/rules/battlefield/Trap.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// What must hold after every turn: no character stands on two cells or shares one, health stays
// within 0 and its maximum, and every death was heard exactly once. Each broken rule is a line.
std::vector<std::string> broken_invariants(DemoBattle& b) {
    std::vector<std::string> broken;
    std::map<std::pair<int32_t, int32_t>, std::string> taken;
    for (Character* c : b.characters()) {
        const std::string who = b.label(*c);
        if (c->health < 0 || c->health > c->max_health)
            broken.push_back(who + " has health " + std::to_string(c->health) + " of " + std::to_string(c->max_health));
        const int heard = b.deaths.count(c->id) ? b.deaths.at(c->id) : 0;
        if (heard != (c->dead ? 1 : 0)) broken.push_back(who + " was reported dead " + std::to_string(heard) + " times");
        if (!c->grid_object || c->grid_object->removed || c->dead) continue;
        int cells = 0;
        for (uint32_t y = 0; y < b.grid->cells.height; ++y)
            for (uint32_t x = 0; x < b.grid->cells.width; ++x)
                for (const Character* o : b.grid->characters_at({int32_t(x), int32_t(y)}, TacticsLayer::Any))
                    if (o == c) ++cells;
        if (cells != 1) broken.push_back(who + " stands on " + std::to_string(cells) + " cells");
        const iVec2D at = c->position();
        auto [it, fresh] = taken.emplace(std::pair{at.x, at.y}, who);
        if (!fresh) broken.push_back(who + " shares " + ScriptedServices::cell_text(at) + " with " + it->second);
    }
    return broken;
}

// The first two rounds of the alley, worked out from the definitions: the order by initiative
// (the pigeons and Soot 12, Pickle and Bramble 10 and the crow 10 after them, Marigold and the raccoon 8, ties as
// kAlleyTieOrder sets them, the same in both rounds), the enemies that have no written turn
// hunting, each hit the definition's damage (the pigeon's dive 5, a peck 4, the raccoon's toss 5
// and bite 4, Soot's volley three times 2, a slash 4, a scratch 3, a swipe 2, the fireball's splash
// 2, a burn 1) and a blow struck at a cat's side a quarter more, rounded up (a peck 5); the
// fireball's fire on the grass of its cell and the two grass cells beside it, the fire spreading
// to the last grass cell at the round's end, a straight diagonal shot blocked by Bramble, Pickle
// boxed in by the two pigeons, the pigeon's body blocking the walk onto its cell, each refused
// step giving way to the next one written, and the mend healing its 4.
const std::vector<std::string> kFirstTwoRounds = {
    "turn Pigeon(6,3)",
    "Pigeon(6,3) walks to (4,4)",
    "Pigeon(6,3) DiveBomb Soot",
    "Pigeon(6,3) waits",
    "Soot health 16->11",
    "turn Pigeon(8,6)",
    "Pigeon(8,6) walks to (3,5)",
    "Pigeon(8,6) Peck Pickle",
    "Pigeon(8,6) waits",
    "Pickle health 24->20",
    "turn Soot",
    "Soot walks to (3,2)",
    "Soot Volley Crow(7,2)",
    "Soot waits",
    "Crow(7,2) health 14->8",
    "turn Pickle",
    "Pickle walks to (3,4)",
    "Pickle BasicMelee Pigeon(6,3)",
    "Pickle waits",
    "Pigeon(6,3) health 11->9",
    "turn Bramble",
    "Bramble walks to (4,3)",
    "Bramble Slash Pigeon(6,3)",
    "Bramble waits",
    "Pigeon(6,3) health 9->5",
    "turn Crow(7,2)",
    "Crow(7,2) walks to (4,2)",
    "Crow(7,2) Peck Bramble",
    "Crow(7,2) waits",
    "Bramble health 32->28",
    "turn Raccoon(7,4)",
    "Raccoon(7,4) walks to (5,4)",
    "Raccoon(7,4) TrashToss Bramble",
    "Raccoon(7,4) waits",
    "Bramble health 28->23",
    "turn Marigold",
    "Marigold Fireball (5,2)",
    "Marigold waits",
    "Crow(7,2) health 8->6",
    "tile (4,2) GrassTile->FireTile",
    "tile (5,2) GrassTile->FireTile",
    "tile (5,3) GrassTile->FireTile",
    "turn Pigeon(6,3)",
    // The pigeon south of Bramble, which faces east: a blow at its side.
    "Pigeon(6,3) Peck Bramble",
    "Pigeon(6,3) waits",
    "Bramble health 23->18",
    "tile (4,3) GrassTile->FireTile",
    "turn Pigeon(8,6)",
    "Pigeon(8,6) Peck Pickle",
    "Pigeon(8,6) waits",
    "Pickle health 20->15",
    "turn Soot",
    "Soot cannot BasicShot to (5,4)",
    "Soot BasicShot Crow(7,2)",
    "Soot waits",
    "Crow(7,2) health 6->4",
    "turn Pickle",
    "Pickle cannot walk to (5,5)",
    "Pickle cannot Scratch to (5,4)",
    "Pickle Scratch Pigeon(6,3)",
    "Pickle waits",
    "Pigeon(6,3) health 5->2",
    "turn Bramble",
    "Bramble cannot walk to (4,4)",
    "Bramble cannot Slash to (5,4)",
    "Bramble Slash Pigeon(6,3)",
    "dies Pigeon(6,3) by Bramble",
    "Bramble waits",
    // Bramble stood on (4,3) when it caught fire: the burn it caught costs it 1 at its turn.
    "Bramble health 18->17",
    "Pigeon(6,3) health 2->0",
    "turn Crow(7,2)",
    "Crow(7,2) Peck Bramble",
    "Crow(7,2) waits",
    "Bramble health 17->13",
    // The crow stands in the fire of (4,2).
    "Crow(7,2) health 4->3",
    "turn Raccoon(7,4)",
    "Raccoon(7,4) walks to (5,3)",
    "Raccoon(7,4) Gnaw Bramble",
    "Raccoon(7,4) waits",
    "Bramble health 13->9",
    "turn Marigold",
    "Marigold walks to (2,3)",
    "Marigold Mend Bramble",
    "Marigold waits",
    "Bramble health 9->13",
};

TEST(DemoBattle, TheAlleyPlaysAsWorkedOutByHandThroughItsWavesToVictory) {
    std::unique_ptr<DemoBattle> battle = battle_thought_on({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    DemoBattle& b = *battle;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    ASSERT_EQ(b.characters().size(), 8u);
    // Checked after every turn from the first on.
    std::vector<std::string> broken;
    int turns = 0, wave_seen_at_turn = -1;
    b.services.after_turn = [&] {
        b.note_changes();
        ++turns;
        for (const std::string& line : broken_invariants(b)) broken.push_back("turn " + std::to_string(turns) + ": " + line);
        if (wave_seen_at_turn < 0 && b.level->current_wave >= 1) wave_seen_at_turn = turns;
    };
    // Who runs away, in the order they go.
    std::vector<std::string> ran_away;
    b.services.before_action = [&](Character& c, const TurnAction& a) {
        if (a.kind() == TurnActionKind::RunAway) ran_away.push_back(b.label(c));
    };

    ASSERT_TRUE(b.run_until([&] { return b.control->round >= 3; }, kAlleyStepLimit));
    const std::vector<std::string>& trace = b.services.trace;
    ASSERT_GE(trace.size(), kFirstTwoRounds.size());
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + std::ptrdiff_t(kFirstTwoRounds.size())), kFirstTwoRounds);
    EXPECT_EQ(b.level->current_wave, 0) << "the raccoon still holds the first wave";

    ASSERT_TRUE(b.run_until([&] { return b.level->victory || b.level->defeat; }, kAlleyStepLimit)) << "the battle never ended";
    EXPECT_TRUE(b.level->victory);
    EXPECT_FALSE(b.level->defeat);
    EXPECT_TRUE(broken.empty()) << broken.front();
    // The first wave ended, and then the second came: a pigeon elite and a raccoon champion, each
    // with twice its kind's health. The raccoon is first noted at 37 of its 40, at the end of the
    // turn it came in: Soot's pinning shot struck it at once.
    ASSERT_GT(wave_seen_at_turn, 0);
    EXPECT_EQ(b.level->current_wave, 3) << "past the last wave";
    const auto arrives = [&](const std::string& line) { return std::count(trace.begin(), trace.end(), line); };
    EXPECT_EQ(arrives("arrives Pigeon(11,2) at (11,2) health 22"), 1);
    EXPECT_EQ(arrives("arrives Raccoon(11,5) at (11,5) health 37"), 1);
    for (Character* c : b.characters())
        if (b.label(*c) == "Raccoon(11,5)") { EXPECT_EQ(c->max_health, 40); }
    // The whole first wave is gone before the second comes. In the fourth round the pigeon of
    // (8,6) dives at Bramble, hurt by every blow of the first wave, and leaves it 1; Bramble dies
    // at its own turn from its burn, at no one's hand. Marigold's fireball then finishes the
    // raccoon, catching Pickle at its edge, and bursts the crow's corpse (Soot's kill), which takes
    // no more than that one blow: the coin it carried drops where it lay. Last the pigeon of (8,6),
    // hurt, held by Soot's pinning shot and alone against the three cats, runs away at its turn,
    // and the second wave comes in in the turn after it, Soot's.
    const std::vector<std::string> last_dive = {"turn Pigeon(8,6)", "Bramble health 8->1"};
    const std::vector<std::string> burnt = {"turn Bramble", "dies Bramble", "Bramble health 1->0"};
    const std::vector<std::string> fireball = {"turn Marigold", "dies Raccoon(7,4) by Marigold", "Pickle health 15->13",
                                               "Raccoon(7,4) health 3->0", "arrives Coin(4,2) at (4,2) health 1"};
    const std::vector<std::string> flight = {"turn Pigeon(8,6)", "turn Soot", "arrives Pigeon(11,2) at (11,2) health 22"};
    const auto dive = std::search(trace.begin(), trace.end(), last_dive.begin(), last_dive.end());
    const auto bramble_death = std::search(trace.begin(), trace.end(), burnt.begin(), burnt.end());
    const auto raccoon_death = std::search(trace.begin(), trace.end(), fireball.begin(), fireball.end());
    const auto second_wave = std::search(trace.begin(), trace.end(), flight.begin(), flight.end());
    ASSERT_NE(dive, trace.end());
    ASSERT_NE(bramble_death, trace.end());
    ASSERT_NE(raccoon_death, trace.end());
    ASSERT_NE(second_wave, trace.end()) << "the second wave did not come in at Soot's turn, the one after the pigeon's";
    EXPECT_LT(dive, bramble_death);
    EXPECT_LT(std::find(trace.begin(), trace.end(), "dies Crow(7,2) by Soot"), raccoon_death);
    EXPECT_LT(bramble_death, raccoon_death);
    EXPECT_LT(raccoon_death, second_wave) << "the second wave came before the first was gone";
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.starts_with("dies Pigeon(8,6)"); }), 0);
    // The party's four cats (the fallen Bramble counted) outnumber the enemies: the last of the
    // first wave and three of the second run away at turns of their own. The cur, the nearest of
    // the second wave, falls before it takes a turn: Marigold's fireball catches it with the
    // raccoon, Soot's shot follows, and Marigold's next fireball finishes it.
    // Then the yard dog comes, its head and four paws standing on the board in this battle of no
    // passives; a paw falls to Pickle, another to Soot, a third to Marigold, the last to Pickle,
    // the head to Marigold, and the battle is won. The crow's body is gone from the field, and so
    // is every enemy that ran; the crow's coin lies there still, never picked up.
    EXPECT_EQ(ran_away, (std::vector<std::string>{"Pigeon(8,6)", "Pigeon(11,2)", "BinSpider(10,4)", "Raccoon(11,5)"}));
    std::set<std::string> dead, fighting;
    for (Character* c : b.characters()) {
        if (c->name == "Coin") {
            EXPECT_EQ(b.label(*c), "Coin(4,2)");
            EXPECT_EQ(c->position(), (iVec2D{4, 2}));
            continue;
        }
        (c->dead ? dead : fighting).insert(b.label(*c));
    }
    EXPECT_EQ(dead, (std::set<std::string>{"Bramble", "Pigeon(6,3)", "Raccoon(7,4)", "AlleyCur(10,6)", "YardDog(11,3)",
                                           "YardDogPaw(9,1)", "YardDogPaw(9,5)", "YardDogPaw(11,1)", "YardDogPaw(11,5)"}));
    EXPECT_EQ(fighting, (std::set<std::string>{"Marigold", "Pickle", "Soot"}));
    for (const char* death : {"dies AlleyCur(10,6) by Marigold", "dies YardDogPaw(9,5) by Pickle", "dies YardDogPaw(11,1) by Soot",
                              "dies YardDogPaw(11,5) by Marigold", "dies YardDogPaw(9,1) by Pickle", "dies YardDog(11,3) by Marigold"})
        EXPECT_EQ(arrives(death), 1) << death;
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.starts_with("dies "); }), 10);
    // The victory screen comes once, after the battle's closing pause.
    b.step(300);
    EXPECT_EQ(b.services.victories, 1);
}

// The invariants' own check: a character set on a second cell, a health past the maximum and a
// death heard twice are each caught.
TEST(DemoBattle, TheInvariantsCatchACharacterOnTwoCellsBadHealthAndADoubleDeath) {
    DemoBattle b({});
    ASSERT_TRUE(broken_invariants(b).empty()) << broken_invariants(b).front();
    Character* soot = b.find("Soot");
    Character* pickle = b.find("Pickle");
    ASSERT_TRUE(soot && pickle);
    b.grid->move_object(kNoCell, {0, 7}, soot->grid_object);
    pickle->health = pickle->max_health + 1;
    b.deaths[soot->id] = 1;
    const std::vector<std::string> broken = broken_invariants(b);
    EXPECT_NE(std::find(broken.begin(), broken.end(), "Soot stands on 2 cells"), broken.end());
    EXPECT_NE(std::find(broken.begin(), broken.end(), "Pickle has health 25 of 24"), broken.end());
    EXPECT_NE(std::find(broken.begin(), broken.end(), "Soot was reported dead 1 times"), broken.end());
    b.grid->move_object({0, 7}, kNoCell, soot->grid_object);
    pickle->health = pickle->max_health;
}

uint64_t alley_hash(int workers) {
    DemoBattle b({.workers = workers}, alley_script());
    b.run_until([&] { return b.level->victory || b.level->defeat; }, kAlleyStepLimit);
    b.step(60);
    return b.state_hash();
}

constexpr const char* kChildVariable = "QUILL_DEMO_BATTLE_CHILD";

// In the second process (started below with kChildVariable set) the test only prints its hash.
TEST(DemoBattle, SameSeedSameStateWithOneTwoAndEightWorkersAndInAnotherProcess) {
    if (test::is_other_process(kChildVariable)) {
        test::print_other_process_hash("demo-battle-hash", alley_hash(1));
        return;
    }
    auto other_process = test::start_other_process(kChildVariable, "DemoBattle.SameSeedSameState*");
    const uint64_t one = alley_hash(1);
    EXPECT_EQ(alley_hash(2), one);
    EXPECT_EQ(alley_hash(8), one);
    EXPECT_EQ(alley_hash(0), one);
    test::expect_other_process_hash(other_process, "demo-battle-hash", one);
    // Another seed plays otherwise: the hash sees the battle, not only the script.
    DemoBattle other({.seed = 7}, alley_script());
    other.run_until([&] { return other.level->victory || other.level->defeat; }, kAlleyStepLimit);
    other.step(60);
    EXPECT_NE(other.state_hash(), one);
}

// Every character the level makes draws its tie-break as it is set up, unique in the battle and
// known to the turn controller, so characters of equal initiative take their turns in the same
// order in every round (the alley has three such pairs).
TEST(DemoBattle, EqualInitiativesKeepTheOrderTheirSetUpDrewInEveryRound) {
    DemoBattle b({});
    std::set<int32_t> drawn;
    for (Character* c : b.characters()) {
        EXPECT_EQ(b.control->tiebreaks.count(c->tiebreak), 1u) << b.label(*c);
        drawn.insert(c->tiebreak);
    }
    EXPECT_EQ(drawn.size(), b.characters().size());

    // Each round's main turns, with the initiative each character began the round with.
    std::vector<std::vector<std::pair<const Character*, int32_t>>> rounds;
    int32_t recorded = 0;
    ASSERT_TRUE(b.run_until([&] {
        if (b.control->round != recorded && !b.control->turns.empty()) {
            recorded = b.control->round;
            auto& order = rounds.emplace_back();
            for (const TurnEntry& e : b.control->turns)
                if (const Character* c = e.character.get(); c && e.kind == TurnKind::Main)
                    order.emplace_back(c, c->round_start_initiative);
        }
        return b.control->round >= 4 || b.level->victory || b.level->defeat;
    }, kAlleyStepLimit));
    ASSERT_GE(rounds.size(), 2u);
    int pairs = 0;
    for (size_t r = 0; r + 1 < rounds.size(); ++r) {
        auto where = [](const auto& order, const Character* c) -> std::ptrdiff_t {
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i].first == c) return static_cast<std::ptrdiff_t>(i);
            return -1;
        };
        const auto& now = rounds[r];
        const auto& next = rounds[r + 1];
        for (size_t i = 0; i < now.size(); ++i)
            for (size_t j = i + 1; j < now.size(); ++j) {
                const std::ptrdiff_t a = where(next, now[i].first), z = where(next, now[j].first);
                if (a < 0 || z < 0 || now[i].second != now[j].second || next[size_t(a)].second != next[size_t(z)].second ||
                    now[i].second != next[size_t(a)].second)
                    continue;
                ++pairs;
                EXPECT_LT(a, z) << b.label(*now[i].first) << " and " << b.label(*now[j].first) << " swapped in round "
                                << r + 2;
            }
    }
    EXPECT_GE(pairs, 3) << "no tied pair lived through two rounds";
}

// On the rooftop Bramble walks by the bear trap and then into it: the trap's 5 damage and its
// Immobile hold (the other characters hunt meanwhile).
TEST(DemoBattle, OnTheRooftopACatThatWalksIntoTheBearTrapIsHurtAndHeld) {
    DemoBattle b({.level = "rooftop", .placed = kRooftopTeamCells}, {{"Bramble", {{walk({4, 7})}, {walk({5, 7})}}}});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    ASSERT_EQ(bramble->position(), (iVec2D{2, 4}));
    ASSERT_TRUE(b.run_until([&] { return b.control->round >= 3; }, 4000));
    const std::vector<std::string>& trace = b.services.trace;
    const auto into = std::find(trace.begin(), trace.end(), "Bramble walks to (5,7)");
    ASSERT_NE(into, trace.end());
    const std::vector<std::string> after(into, std::min(trace.end(), into + 3));
    EXPECT_EQ(after, (std::vector<std::string>{"Bramble walks to (5,7)", "Bramble waits", "Bramble health 32->27"}));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Bramble walks to (4,7)"), 1);
    EXPECT_EQ(bramble->position(), (iVec2D{5, 7}));
    EXPECT_EQ(bramble->status_stacks("Immobile"), 1);
}

// In the alley Bramble's headbutt stuns the pigeon that dove at Soot: the pigeon loses its next
// turn to the stun and acts again in the round after it.
TEST(DemoBattle, InTheAlleyAHeadbuttStunsThePigeonForItsNextTurn) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells},
                 {{"Pigeon(6,3)", {{walk({4, 4}), cast("DiveBomb", "Soot")}}},
                  {"Soot", {{}, {}}},
                  {"Pickle", {{}, {}}},
                  {"Bramble", {{walk({4, 3}), cast("Headbutt", "Pigeon(6,3)")}, {}}},
                  {"Raccoon(7,4)", {{}, {}}},
                  {"Marigold", {{}, {}}}});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* pigeon = b.find("Pigeon(6,3)");
    ASSERT_NE(pigeon, nullptr);
    ASSERT_TRUE(b.run_until([&] { return b.control->round >= 4; }, kAlleyStepLimit));
    const std::vector<std::string>& trace = b.services.trace;
    const auto headbutt = std::find(trace.begin(), trace.end(), "Bramble Headbutt Pigeon(6,3)");
    ASSERT_NE(headbutt, trace.end()) << "the headbutt was cast";
    // The pigeon's turns after the headbutt: the first is lost, the next is its own again.
    std::vector<std::string> pigeon_turns;
    for (auto it = headbutt; it != trace.end(); ++it)
        if (*it == "turn Pigeon(6,3)" && it + 1 != trace.end()) pigeon_turns.push_back(*(it + 1));
    ASSERT_GE(pigeon_turns.size(), 2u);
    EXPECT_EQ(pigeon_turns[0], "Pigeon(6,3) loses its turn");
    EXPECT_NE(pigeon_turns[1], "Pigeon(6,3) loses its turn");
    EXPECT_EQ(pigeon->status_stacks("Stun"), 0);
}

// --- The levels and the content -------------------------------------------------------------------

std::map<std::string, int> count_of(const std::vector<std::string>& names) {
    std::map<std::string, int> n;
    for (const std::string& s : names) ++n[s];
    return n;
}

TEST(DemoLevels, TheRooftopAndTheAlleyLoadAsDrawnUp) {
    struct Case {
        const char* level;
        uint32_t width, height;
        std::map<std::string, int> ground;
        iVec2D trap;
        std::vector<std::string> enemies;  // name, champion "+", elite "*"
        int32_t max_wave;
        std::vector<std::string> second_wave;  // what its spawn records of the second wave name
        std::vector<std::string> third_wave;   // and of the third
    };
    const Case cases[] = {
        {"rooftop", 10, 10, {{"FireTile", 3}, {"WaterTile", 6}, {"GrassTile", 10}, {"DirtTile", 4}, {"RoadTile", 77}},
         {5, 7}, {"Crow", "Pigeon", "Pigeon", "Raccoon+"}, 1, {"Firefly", "Hedgehog", "Prowler", "TinBeetle"}, {}},
        {"alley", 12, 8, {{"FireTile", 1}, {"WaterTile", 3}, {"GrassTile", 20}, {"RoadTile", 72}},
         {6, 5}, {"Crow", "Pigeon", "Pigeon", "Raccoon"}, 2, {"AlleyCur", "BinSpider", "Pigeon_Elite", "Raccoon_Champion"},
         {"YardDog", "YardDogPaw", "YardDogPaw", "YardDogPaw", "YardDogPaw"}},
    };
    for (const Case& k : cases) {
        DemoBattle b({.level = k.level});
        ASSERT_TRUE(b.services.refusals.empty()) << k.level << ": " << b.services.refusals.front();
        EXPECT_EQ(b.grid->cells.width, k.width) << k.level;
        EXPECT_EQ(b.grid->cells.height, k.height) << k.level;
        EXPECT_EQ(count_of(b.ground()), k.ground) << k.level;
        const TacticsTile* trap = b.grid->tile_at(k.trap, TacticsLayer::Traps);
        ASSERT_NE(trap, nullptr) << k.level;
        EXPECT_TRUE(trap->has_type(class_id::BearTrap)) << k.level;
        EXPECT_EQ(b.level->max_wave, k.max_wave) << k.level;
        std::vector<std::string> enemies;
        int cats = 0;
        for (Character* c : b.characters()) {
            if (c->is_player_cat) {
                ++cats;
                EXPECT_LE(c->position().x, 2) << k.level << ": the cats start on the left";
                continue;
            }
            enemies.push_back(c->name + (c->is_elite ? "*" : c->is_champion ? "+" : ""));
        }
        std::sort(enemies.begin(), enemies.end());
        EXPECT_EQ(enemies, k.enemies) << k.level;
        EXPECT_EQ(cats, 4) << k.level;
        std::vector<std::string> later_waves[2];
        const auto& records = b.level->level_resource->objects;
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].wave == 1 || records[i].wave == 2)
                later_waves[records[i].wave - 1].push_back(
                    b.level->spawns_file->object.child(std::to_string(b.level->ResolveSpawnId(i))).child("object").get_string_or(""));
        for (std::vector<std::string>& wave : later_waves) std::sort(wave.begin(), wave.end());
        EXPECT_EQ(later_waves[0], k.second_wave) << k.level;
        EXPECT_EQ(later_waves[1], k.third_wave) << k.level;
    }
}

// The team: four cats of four classes, each with its class's attack, its spells and its items.
TEST(DemoTeam, FourCatsOfDifferentClassesFightWithTheirSpellsAndItems) {
    DemoBattle b({});
    struct Case {
        const char* cat;
        const char* class_label;
        const char* attack;
        std::vector<std::string> spells;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"Bramble", "Fighter", "BasicMelee", {"Slash", "Headbutt"}, {"TinCanHelmet", "FighterCollar"}},
        {"Soot", "Hunter", "BasicShot", {"PinningShot", "Volley"}, {"PirateEyepatch"}},
        {"Marigold", "Mage", "BasicZap", {"Fireball", "Mend", "Rekindle"}, {"RoundSpectacles", "BellCollar"}},
        {"Pickle", "Colorless", "BasicMelee", {"Scratch", "Hiss"}, {"PaperCrown"}},
    };
    for (const Case& k : cases) {
        Character* c = b.find(k.cat);
        ASSERT_NE(c, nullptr) << k.cat;
        ASSERT_NE(c->cat, nullptr) << k.cat;
        EXPECT_EQ(c->kind_label, k.class_label) << k.cat;
        ASSERT_NE(c->basic_attack, nullptr) << k.cat;
        EXPECT_EQ(c->basic_attack->name, k.attack) << k.cat;
        ASSERT_NE(c->basic_move, nullptr) << k.cat;
        std::vector<std::string> spells;
        for (Ability* a : c->spells)
            if (a) spells.push_back(a->name);
        EXPECT_EQ(spells, k.spells) << k.cat;
        for (const std::string& item : k.items) EXPECT_TRUE(c->cat->HasItemEquipped(item)) << k.cat << " wears " << item;
    }
}

// A saved cat may name an ability its mod brought, after the mod is gone. The content refuses
// the name with a warning, which shows a box; the cat's slots are brought in step with its items
// at every decision, and each time the name was asked for again: a box at every decision of the
// cat's, all battle long. It is asked for once in the character's life.
TEST(DemoTeam, ASpellTheContentLacksIsWarnedOfOnceAndTheCatFightsWithTheRest) {
    test::WarningCapture warnings;
    auto battle = battle_thought_on(Options{.dress_cat = [](CatData& cat, size_t i) {
                                        if (i == 0) cat.abilities.spells[0] = "SlashOfAModThatIsGone";
                                    }},
                                    {}, 1);
    DemoBattle& b = *battle;
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    auto turns_of = [&b](const std::string& who) {
        return std::count(b.services.trace.begin(), b.services.trace.end(), "turn " + who);
    };
    ASSERT_TRUE(b.run_until([&] { return turns_of("Bramble") >= 4 || bramble->dead; }, 60000));
    EXPECT_GE(turns_of("Bramble"), 2);
    EXPECT_EQ(warnings.count_containing("no ability named SlashOfAModThatIsGone"), 1u);
    ASSERT_EQ(bramble->spells.size(), 4u);
    EXPECT_EQ(bramble->spells[0], nullptr);
    EXPECT_TRUE(std::any_of(bramble->spells.begin(), bramble->spells.end(), [](const Ability* a) { return a && a->name == "Headbutt"; }));
    ASSERT_NE(bramble->basic_move, nullptr) << "the rest of the cat's slots are filled";
}

// Each enemy kind with its two abilities, and its champion and elite: twice the health, and the
// flags that make their names and buffs.
TEST(DemoEnemies, ThreeKindsWithTwoAbilitiesAndTheirChampionsAndElites) {
    DemoBattle b({});
    struct Case {
        const char* kind;
        int32_t health;
        const char* attack;
        const char* spell;
    };
    const Case cases[] = {{"Pigeon", 11, "Peck", "DiveBomb"}, {"Crow", 14, "Peck", "Shriek"}, {"Raccoon", 20, "Gnaw", "TrashToss"}};
    for (const Case& k : cases) {
        for (const std::string variant : {"", "_Champion", "_Elite"}) {
            auto streams = b.director->use_streams();
            Character* c = b.services.create_character(b.scene->create_entity(), k.kind + variant, false, true);
            ASSERT_NE(c, nullptr) << k.kind << variant;
            EXPECT_EQ(c->max_health, variant.empty() ? k.health : 2 * k.health) << k.kind << variant;
            EXPECT_EQ(c->is_champion, !variant.empty()) << k.kind << variant;
            EXPECT_EQ(c->is_elite, variant == "_Elite") << k.kind << variant;
            ASSERT_NE(c->basic_attack, nullptr) << k.kind << variant;
            EXPECT_EQ(c->basic_attack->name, k.attack) << k.kind << variant;
            ASSERT_EQ(c->spells.size(), 1u) << k.kind << variant;
            EXPECT_EQ(c->spells[0]->name, k.spell) << k.kind << variant;
            EXPECT_EQ(c->faction, 2) << k.kind << variant;
        }
    }
}

class DemoBattleText : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"battle.csv", "cats.csv"}) {
            std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/" + file);
            std::stringstream text;
            text << in.rdbuf();
            CsvTable table;
            parse_csv(table, text.str());
            strings_database().load_table(table, file);
        }
    }
    void TearDown() override {
        strings_database().set_language("en");
        strings_database().clear_static_replacements();
    }
};

TEST_F(DemoBattleText, EnemiesAbilitiesAndTilesInEnglishAndGerman) {
    DemoBattle b({});
    struct Case {
        const char* en;
        const char* de;
    };
    // The raccoon's name as the battle shows it, its trick's name and description with its
    // figures, and a tile's description with a comma inside its quotes.
    Character* raccoon = b.find("Raccoon(7,4)");
    ASSERT_NE(raccoon, nullptr);
    Ability* toss = raccoon->spells.at(0);
    const TacticsTile* fire = b.grid->tile_at({6, 1}, TacticsLayer::Tiles);
    ASSERT_NE(fire, nullptr);
    // A cat shows its own name, whatever the language.
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    const std::vector<std::function<std::u16string()>> shown = {
        [&] {
            bramble->RefreshDisplayName();
            return bramble->shown_name;
        },
        [&] {
            raccoon->RefreshDisplayName();
            return raccoon->shown_name;
        },
        [&] { return toss->GetDisplayName(); },
        [&] { return toss->GetDescription(); },
        [&] { return strings_database().lookup(fire->desc_key, true); },
    };
    const Case cases[] = {
        {"Bramble", "Bramble"},
        {"Raccoon", "Waschbär"},
        {"Trash Toss", "Müllwurf"},
        {"Throw rubbish up to 4 cells for 5 damage.", "Wirft Müll bis zu 4 Felder weit: 5 Schaden."},
        {"Burns whoever stands in it.", "Verbrennt jeden, der darin steht."},
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        strings_database().set_language("en");
        EXPECT_EQ(wide_to_utf8(shown[i]()), cases[i].en);
        strings_database().set_language("de");
        EXPECT_EQ(wide_to_utf8(shown[i]()), cases[i].de);
    }
}

}  // namespace
}  // namespace brennic::demo_battle
