// A revival in the demo's alley, headless: Soot falls to the pigeon's dive, Marigold's Rekindle
// brings it back on the cell where it fell, and Soot takes its turns again. A cat's body stays on
// the field, so only a heal that may revive reaches it: the plain Mend cast on the same body
// leaves Soot down.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// The place of the first line equal to `line` at or after `from`, or the trace's end.
std::ptrdiff_t revival_line_at(const std::vector<std::string>& trace, const std::string& line, std::ptrdiff_t from = 0) {
    return std::find(trace.begin() + from, trace.end(), line) - trace.begin();
}

bool has_corpse_counter(const Character& c) {
    bool found = false;
    const_cast<Character&>(c).for_each_passive([&](Passive* p) { found |= p->type_name() == "CorpseCounter"; });
    return found;
}

TEST(DemoRevival, SootFallsIsRekindledWhereItFellAndFightsAgainToVictory) {
    // From the third round the brains play on: cats that only hunt lose to the alley's enemies.
    std::unique_ptr<DemoBattle> battle = battle_thought_on({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, revival_script());
    DemoBattle& b = *battle;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    weaken_soot(b);
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    ASSERT_TRUE(soot->indestructible_corpse) << "a cat's body must stay for the revival";
    bool seen_dead = false;
    b.services.after_turn = [&] {
        b.note_changes();
        seen_dead |= soot->dead;
    };
    ASSERT_TRUE(b.run_until([&] { return b.control->round >= 3; }, kAlleyStepLimit));
    const std::vector<std::string> trace = b.services.trace;
    const auto end = static_cast<std::ptrdiff_t>(trace.size());

    const std::ptrdiff_t dies = revival_line_at(trace, "dies Soot by Pigeon(6,3)");
    const std::ptrdiff_t cast = revival_line_at(trace, "Marigold Rekindle (1,4)", dies);
    const std::ptrdiff_t healed = revival_line_at(trace, "Soot health 0->5", cast);
    const std::ptrdiff_t revived = revival_line_at(trace, "revives Soot at (1,4)", cast);
    const std::ptrdiff_t turn = revival_line_at(trace, "turn Soot", revived);
    const std::ptrdiff_t shot = revival_line_at(trace, "Soot BasicShot Crow(7,2)", turn);
    ASSERT_LT(dies, end) << "Soot never fell";
    ASSERT_LT(cast, end) << "Rekindle was not cast on Soot's body";
    EXPECT_LT(healed, end);
    ASSERT_LT(revived, end) << "Soot was not revived";
    ASSERT_LT(turn, end) << "the revived Soot never had a turn";
    EXPECT_LT(shot, end) << "the revived Soot did not act";
    // While down, Soot had no turn of its own.
    EXPECT_EQ(std::find(trace.begin() + dies, trace.begin() + revived, "turn Soot"), trace.begin() + revived);
    // Revived, not merely healed: alive, counted once as dead, no corpse count left on it, and
    // back on its cell as a fighter.
    EXPECT_TRUE(seen_dead);
    EXPECT_FALSE(soot->dead);
    EXPECT_EQ(b.deaths[soot->id], 1);
    EXPECT_FALSE(has_corpse_counter(*soot));
    EXPECT_EQ(b.find("Soot"), soot);

    ASSERT_TRUE(b.run_until([&] { return b.level->victory || b.level->defeat; }, kAlleyStepLimit)) << "the battle never ended";
    EXPECT_TRUE(b.level->victory);
}

// Rekindle's "can_revive" is what lets the heal reach a cat's body: a Mend cast on it is spent
// and the cat stays down for the rest of the written rounds. A body that may not be revived
// stays down under Rekindle too: the heal goes through the revival, which refuses it.
TEST(DemoRevival, OnlyAHealThatMayReviveBringsTheFallenCatBack) {
    struct Case {
        const char* spell;
        bool unrevivable;
        bool revived;
    };
    for (const Case& k : {Case{"Rekindle", false, true}, Case{"Mend", false, false}, Case{"Rekindle", true, false}}) {
        SCOPED_TRACE(std::string(k.spell) + (k.unrevivable ? " on an unrevivable body" : ""));
        DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, revival_script(k.spell));
        weaken_soot(b);
        Character* soot = b.find("Soot");
        ASSERT_NE(soot, nullptr);
        soot->unrevivable = k.unrevivable;
        ASSERT_TRUE(b.run_until([&] { return b.control->round >= 3; }, kAlleyStepLimit)) << k.spell;
        const std::vector<std::string>& trace = b.services.trace;
        const std::ptrdiff_t dies = revival_line_at(trace, "dies Soot by Pigeon(6,3)");
        ASSERT_LT(dies, std::ptrdiff_t(trace.size())) << k.spell;
        EXPECT_LT(revival_line_at(trace, std::string("Marigold ") + k.spell + " (1,4)", dies), std::ptrdiff_t(trace.size()))
            << k.spell << " was not cast on the body";
        EXPECT_EQ(soot->dead, !k.revived) << k.spell;
        EXPECT_EQ(soot->health, k.revived ? 5 : 0) << k.spell;
        EXPECT_EQ(revival_line_at(trace, "revives Soot at (1,4)") < std::ptrdiff_t(trace.size()), k.revived) << k.spell;
        EXPECT_EQ(revival_line_at(trace, "turn Soot", dies) < std::ptrdiff_t(trace.size()), k.revived) << k.spell;
    }
}

// The same seed gives the same revival: two runs end in the same state.
TEST(DemoRevival, TheRevivalPlaysTheSameTwice) {
    auto run = [] {
        DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, revival_script());
        weaken_soot(b);
        b.run_until([&] { return b.level->victory || b.level->defeat; }, kAlleyStepLimit);
        return std::pair{b.services.trace, b.state_hash()};
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

}  // namespace
}  // namespace brennic::demo_battle
