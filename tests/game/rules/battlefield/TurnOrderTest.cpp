// The round's turn list: initiative order with random but stable ties, the interleave patterns,
// and the placement of bonus turns, against lists worked out by hand from the placement rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/battlefield/TurnOrder.h"

using namespace brennic::battlefield;

namespace brennic::test {
namespace {

// Renders one digit per element, so a pattern compares as text; this reads correctly only while
// each value is 0 to 9.
std::string bits(const std::vector<uint8_t>& p) {
    std::string s;
    for (uint8_t b : p) s += char('0' + b);
    return s;
}

TEST(TurnOrder, InterleavePatterns) {
    // n counts the zeros and c the ones, so each expected string is n + c long: 2 and 3 give the
    // five characters "10101". With a count of zero the pattern is all of the other digit.
    struct Case {
        int n, c;
        // Chooses between the two functions, not the first digit: for three zeros and one one,
        // true gives "0010" and false "0100"; for two of each, true gives "0101" and false "1010".
        bool ones_first;
        const char* expected;
    } cases[] = {
        {2, 3, false, "10101"}, {3, 1, false, "0100"}, {3, 1, true, "0010"},
        {2, 2, true, "0101"},   {2, 2, false, "1010"}, {3, 0, false, "000"},
        {0, 2, false, "11"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(bits(k.ones_first ? PatternOnesFirst(k.n, k.c) : Pattern(k.n, k.c)), k.expected)
            << k.n << " zeros, " << k.c << " ones";
}

// Names and kinds of a list: "E1 A0 ..." (name then kind number).
std::string describe(const TurnList& list) {
    std::string s;
    for (const TurnEntry& e : list) {
        if (!s.empty()) s += ' ';
        const Character* c = e.character.get();
        // An entry whose handle yields no character prints as "-". The digit is the enumerator's
        // value, so renumbering TurnKind would break the expected strings of the placement test.
        s += (c ? c->name : std::string("-")) + std::to_string(static_cast<int>(e.kind));
    }
    return s;
}

// Initiative ties and bonus turns, each round built afresh, against a sort by initiative and
// tie-break: the main turns come out in that order whatever the shuffle drew.
TEST(TurnOrder, MainTurnsFollowInitiativeThenTieBreakForEverySeed) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        BattleFixture b(seed);
        std::vector<Character*> all;
        const int initiative[] = {5, 9, 5, 5, 1, 9, 5};
        for (int i = 0; i < 7; ++i) all.push_back(b.add(std::string(1, char('A' + i)), initiative[i]));
        std::vector<Character*> expected = all;
        // Higher values go first in both keys: B and F (9) lead, then A, C, D and G (5) by falling
        // tiebreak, then E (1). The tiebreaks are read here, before the round is built, so
        // building must not change them.
        std::sort(expected.begin(), expected.end(), [](const Character* x, const Character* y) {
            return x->initiative != y->initiative ? x->initiative > y->initiative : x->tiebreak > y->tiebreak;
        });
        auto streams = b.director->use_streams();
        int64_t next = 0;
        const TurnList list = TurnOrderBuilder(next).build_round(all);
        std::vector<Character*> got;
        for (const TurnEntry& e : list) got.push_back(e.character.get());
        EXPECT_EQ(got, expected) << "seed " << seed;
        // The builder advances the caller's counter by one for each entry: seven main turns and no
        // bonus turns take it from 0 to 7.
        EXPECT_EQ(next, 7);
    }
}

// One round to build: the fighters in the order they are added, and the list expected in the
// notation of describe().
struct PlacementCase {
    const char* what;
    // Characters: name, initiative, player cat, and their turn data.
    struct Who {
        const char* name;
        int initiative;
        // Sets both is_player_cat and has_cat_data; the dispersed and grouped turns are placed
        // around such characters.
        bool cat;
        TurnOrderData data;
    };
    std::vector<Who> who;
    const char* expected;
};

TurnOrderData dispersed(int n) {
    TurnOrderData d;
    d.dispersed_bonus_turns = n;
    return d;
}

// In the first case E's main turn keeps its initiative place between A and B. Without it the list
// reads E A B E C, the pattern 10010 with cats as zeros: one bonus turn opens the round and the
// other comes before C.
TEST(TurnOrder, BonusTurnPlacement) {
    TurnOrderData group_before_cats;
    group_before_cats.disperse_main_turns = true;
    group_before_cats.dispersed_bonus_turns_before_cats = true;
    TurnOrderData group;
    group.disperse_main_turns = true;
    // R has the lowest initiative and no main turn, yet both its entries, of kind 3, come ahead of
    // A.
    TurnOrderData round_start_only;
    round_start_only.takes_main_turn = false;
    round_start_only.round_start_bonus_turns = 2;
    // The stacked turn directly follows F's main turn and the round-end turn closes the list after
    // A; both print as kind 1, so only position tells them apart.
    TurnOrderData first_is_main;
    first_is_main.first_turn_is_main_turn = true;
    first_is_main.stacked_bonus_turns = 1;
    first_is_main.round_end_bonus_turns = 1;
    TurnOrderData even;
    even.evenly_dispersed_bonus_turns = 1;
    const std::vector<PlacementCase> cases = {
        {"two dispersed turns among three cats",
         {{"A", 9, true, {}}, {"E", 8, false, dispersed(2)}, {"B", 7, true, {}}, {"C", 6, true, {}}},
         "E1 A0 E0 B0 E1 C0"},
        {"no cats: right after its main turn",
         {{"X", 9, false, {}}, {"E", 8, false, dispersed(2)}, {"Y", 7, false, {}}},
         "X0 E0 E1 E1 Y0"},
        {"no cats and the last main turn: wraps to the front",
         {{"X", 9, false, {}}, {"E", 1, false, dispersed(2)}},
         "E1 E1 X0 E0"},
        {"group before cats", {{"A", 9, true, {}}, {"G", 8, false, group_before_cats}, {"B", 7, true, {}}, {"H", 6, false, group_before_cats}},
         "G0 A0 H0 B0"},
        {"group after cats", {{"A", 9, true, {}}, {"G", 8, false, group}, {"B", 7, true, {}}, {"H", 6, false, group}},
         "A0 G0 B0 H0"},
        {"a group of one is ordinary", {{"A", 9, true, {}}, {"G", 8, false, group}, {"B", 7, true, {}}}, "A0 G0 B0"},
        {"no main turn, two round-start turns", {{"A", 9, true, {}}, {"R", 1, false, round_start_only}}, "R3 R3 A0"},
        {"first turn is the main turn", {{"F", 9, false, first_is_main}, {"A", 8, true, {}}}, "F0 F1 A0 F1"},
        {"evenly dispersed outside a group", {{"A", 9, true, {}}, {"V", 8, false, even}, {"B", 7, true, {}}}, "V1 A0 V0 B0"},
    };
    for (const PlacementCase& k : cases) {
        BattleFixture b;
        std::vector<Character*> all;
        for (const auto& w : k.who) {
            Character* c = b.add(w.name, w.initiative);
            // The flags and turn data are set after add() but before build_round(), which reads
            // them to place the turns.
            c->is_player_cat = c->has_cat_data = w.cat;
            c->turn_order = w.data;
            all.push_back(c);
        }
        auto streams = b.director->use_streams();
        int64_t next = 0;
        EXPECT_EQ(describe(TurnOrderBuilder(next).build_round(all)), k.expected) << k.what;
    }
}

// The counter is captured by reference, so calls through the original, the moved and the copied
// action all add to the same runs.
TEST(TurnAction, CopyAndMoveKeepTheFieldsAndOwnTheCallback) {
    int runs = 0;
    TurnAction a = TurnAction::make_callback([&runs] { ++runs; });
    a.plain.target = {3, 4};
    a.ai_chosen = 1;
    TurnAction& self = a;
    a = self;  // a copy onto itself keeps its callback
    ASSERT_TRUE(a.callback);
    a.callback();
    EXPECT_EQ(runs, 1);

    TurnAction moved(std::move(a));
    // Moving empties only the callback of the source; its kind and plain fields stay readable, as
    // the next two checks show.
    EXPECT_FALSE(a.callback);  // NOLINT(bugprone-use-after-move): the moved-from record is specified
    EXPECT_EQ(a.kind(), TurnActionKind::Callback);
    EXPECT_EQ(a.plain.target.x, 3);
    EXPECT_EQ(moved.ai_chosen, 1);
    TurnAction copy;
    copy = moved;
    // Copy and source each hold a callable callback after the assignment, so these two calls take
    // runs from 1 to 3.
    copy.callback();
    moved.callback();
    EXPECT_EQ(runs, 3);
    // A move onto itself must not run the usual emptying of the source, or the callback would be
    // lost.
    copy = std::move(copy);
    ASSERT_TRUE(copy.callback);
}

}  // namespace
}  // namespace brennic::test
