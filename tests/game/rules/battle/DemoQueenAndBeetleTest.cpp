// What the crow queen and the beetle hold against the cats, headless in the demo's own battles:
// the queen cancels the first spell a cat casts and keeps the cats her round-end shriek would reach
// marked, and the beetle's ram scrapes the cat it shoves along the ground. Each is seen as the
// turn controller plays it, and a run without it shows the difference is its own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/rules/ai/AreaPreview.h"
#include "game/rules/ai/Brains.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace queen_and_beetle {
namespace {

// On her roof Marigold throws two fireballs at the crow of (8,7), one a turn: with the queen on the
// board the first is cancelled, its mana spent and the crow unhurt, and only the second burns it;
// a queen that has lost her readiness lets both through.
TEST(DemoQueenAndBeetle, TheCrowQueenCancelsTheFirstSpellACatCasts) {
    PassivesByName installed;
    struct Seen {
        std::vector<std::pair<int, int>> turns;
        int crow_health = 0;
        int counters_left = -1;
    };
    // Marigold's mana and the crow's health (its shield with it) at the end of each of her turns.
    const auto fireballs = [](bool ready) {
        Seen out;
        DemoBattle b({.level = "crowqueen", .placed = {{"Bramble", {1, 2}}, {"Pickle", {1, 7}}, {"Soot", {1, 3}}, {"Marigold", {5, 7}}}});
        EXPECT_TRUE(b.services.refusals.empty());
        Character* queen = spawn_near(b, "CrowQueen", {9, 3});
        Character* marigold = b.find("Marigold");
        Character* crow = b.find("Crow(8,7)");
        EXPECT_TRUE(queen && marigold && crow);
        if (!queen || !marigold || !crow) return out;
        b.services.script = all_wait(b);
        b.services.script[b.label(*queen)] = std::vector<std::vector<Step>>(12);
        b.services.script["Marigold"] = {{cast("Fireball", "Crow(8,7)")}, {cast("Fireball", "Crow(8,7)")}, {}};
        b.step(2);
        EXPECT_EQ(queen->status_stacks("Counterspell"), 1) << "she comes in ready";
        if (!ready) strip_passives_of_class(*queen, "Counterspell");
        out.crow_health = crow->health + crow->shield;
        b.services.after_turn = [&] {
            b.note_changes();
            if (b.control->current_character == marigold) out.turns.emplace_back(marigold->mana, crow->health + crow->shield);
        };
        EXPECT_TRUE(b.run_until([&] { return out.turns.size() >= 2; }, kAlleyStepLimit));
        out.counters_left = queen->status_stacks("Counterspell");
        return out;
    };
    const Seen ready = fireballs(true), unready = fireballs(false);
    ASSERT_EQ(ready.turns.size(), 2u);
    ASSERT_EQ(unready.turns.size(), 2u);
    EXPECT_EQ(ready.turns[0].first, unready.turns[0].first) << "the cancelled fireball is paid for all the same";
    EXPECT_EQ(ready.turns[0].second, ready.crow_health) << "and the crow is unhurt";
    EXPECT_LT(ready.turns[1].second, ready.crow_health) << "the second burns it";
    EXPECT_EQ(ready.counters_left, 0);
    EXPECT_LT(unready.turns[0].second, unready.crow_health) << "without her readiness the first burns it";
    EXPECT_LT(unready.turns[1].second, unready.turns[0].second);
}

// An overlay that gathers the cells the brains mark, the cursor of one deciding left out.
struct Marks : ai::PreviewOverlay {
    std::set<std::pair<int, int>> cells;
    void show(const Component&, const ai::AbilityPreview& preview) override {
        for (const ai::PreviewPiece& piece : preview.pieces)
            if (piece.clip != "TargetCursor") cells.insert({piece.cell.x, piece.cell.y});
        for (const ai::PreviewOutline& outline : preview.outlines)
            for (iVec2D cell : outline.cells) cells.insert({cell.x, cell.y});
    }
};

// While everyone waits on her roof, the cat beside the queen stands marked as one her shriek
// reaches, and neither the cat two cells off nor an empty cell is; without her marking nothing is.
TEST(DemoQueenAndBeetle, TheCatsTheCrowQueensShriekReachesStandMarkedAroundHer) {
    PassivesByName installed;
    ai::install_brains();
    for (const bool marking : {true, false}) {
        SCOPED_TRACE(marking ? "with her marking" : "without");
        DemoBattle b({.level = "crowqueen", .placed = {{"Bramble", {8, 3}}, {"Pickle", {7, 5}}, {"Soot", {1, 3}}, {"Marigold", {1, 5}}}});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* queen = spawn_near(b, "CrowQueen", {9, 3});
        ASSERT_NE(queen, nullptr);
        b.services.script = all_wait(b);
        b.services.script[b.label(*queen)] = std::vector<std::vector<Step>>(12);
        if (!marking) strip_passives_of_class(*queen, "DisplayDangerAOE");
        Marks marks;
        ai::set_preview_overlay(*b.director, &marks);
        b.step(30);
        ai::set_preview_overlay(*b.director, nullptr);
        ASSERT_EQ(queen->position(), iVec2D(9, 3));
        ASSERT_EQ(b.find("Bramble")->position(), iVec2D(8, 3));
        const std::set<std::pair<int, int>> expected = marking ? std::set<std::pair<int, int>>{{8, 3}} : std::set<std::pair<int, int>>{};
        EXPECT_EQ(marks.cells, expected);
    }
}

// The beetle rams Pickle beside it in the alley: its blow takes 3 from her and shoves her a cell
// off, and the ground she is dragged over takes 1 more after it; nothing of the drag stays on her.
TEST(DemoQueenAndBeetle, TheBeetlesRamScrapesTheCatItShovesAlongTheGround) {
    PassivesByName installed;
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = {{"Marigold", {1, 2}}, {"Bramble", {1, 3}}, {"Soot", {1, 6}}, {"Pickle", {3, 4}}}});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* beetle = spawn_near(b, "Beetle", {4, 4});
    Character* pickle = b.find("Pickle");
    ASSERT_NE(beetle, nullptr);
    ASSERT_NE(pickle, nullptr);
    ASSERT_EQ(beetle->position(), iVec2D(4, 4));
    b.services.script = all_wait(b);
    b.services.script[b.label(*beetle)] = {{cast("BeetleRam", "Pickle")}, {}, {}};
    // Pickle's health and cell each step, from the ram's start.
    std::vector<std::pair<int, iVec2D>> steps;
    bool rammed = false;
    b.services.before_action = [&](Character& c, const TurnAction& a) {
        if (&c == beetle && a.kind() == TurnActionKind::UseAbility && a.plain.ability && a.plain.ability->definition_name() == "BeetleRam")
            rammed = true;
    };
    const int start = pickle->health + pickle->shield;
    ASSERT_TRUE(b.run_until(
        [&] {
            if (rammed) steps.emplace_back(pickle->health + pickle->shield, pickle->position());
            return rammed && b.control->current_character != beetle;
        },
        kAlleyStepLimit));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().second, iVec2D(2, 4)) << "shoved a cell off, away from the beetle";
    // Her health as it changed: the ram's blow of 3, and after it the ground's 1.
    std::vector<int> healths{start};
    for (const auto& [health, cell] : steps)
        if (health != healths.back()) healths.push_back(health);
    EXPECT_EQ(healths, (std::vector<int>{start, start - 3, start - 4}));
    EXPECT_EQ(pickle->status_stacks("Drag"), 0);
}

}  // namespace
}  // namespace queen_and_beetle
}  // namespace brennic::demo_battle
