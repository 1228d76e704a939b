// What the crow queen and the beetle hold against the cats, headless in the demo's own battles:
// the queen cancels the first spell a cat casts and keeps the cats her round-end shriek would reach
// marked, her consort guards his front with his wings and flinches and falls with her, and the
// beetle's ram scrapes the cat it shoves along the ground. Each is seen as the turn controller
// plays it, and a run without it shows the difference is its own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/rules/ai/AreaPreview.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/characters/CharacterView.h"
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

// On the queen's roof her consort faces the cats (west). Bramble slashes at him from in front in
// two turns and Pickle scratches him from behind in one; everyone else waits. Bramble's first
// slash glances off the consort's wings and the consort pecks him back; the second (the wings have
// stopped 6 by then) glances off too, but is answered by a shriek that frightens the cats beside
// him, and no peck. Pickle's scratch from behind hurts him. A consort without his guard is hurt by
// the first slash and answers nothing.
TEST(DemoQueenAndBeetle, TheCrowConsortsWingsStopBlowsFromInFrontUntilTheyAreSpent) {
    PassivesByName installed;
    struct Turn {
        std::string who;
        int consort_lost = 0;
        int bramble_lost = 0;
        int bramble_fear = 0;
    };
    const auto play = [](bool guard) {
        std::vector<Turn> turns;
        DemoBattle b({.level = "crowqueen", .placed = {{"Bramble", {3, 4}}, {"Pickle", {5, 4}}, {"Soot", {1, 8}}, {"Marigold", {1, 9}}}});
        EXPECT_TRUE(b.services.refusals.empty());
        Character* consort = spawn_near(b, "CrowConsort", {4, 4});
        Character* bramble = b.find("Bramble");
        EXPECT_TRUE(consort && bramble);
        if (!consort || !bramble) return turns;
        EXPECT_EQ(consort->position(), iVec2D(4, 4));
        consort->Face({-1, 0}, true, false);
        if (!guard) {
            strip_passives_of_class(*consort, "FinalBossShield");
            strip_passives_of_class(*consort, "FinalBossShieldHealth");
        }
        const std::string label = b.label(*consort);
        b.services.script = all_wait(b);
        b.services.script["Bramble"] = {{cast("Slash", label)}, {cast("Slash", label)}, {}, {}};
        b.services.script["Pickle"] = {{cast("Scratch", label)}, {}, {}};
        b.step(2);
        int consort_was = consort->health + consort->shield, bramble_was = bramble->health + bramble->shield;
        b.services.after_turn = [&] {
            b.note_changes();
            Character* now = b.control->current_character;
            const int consort_is = consort->health + consort->shield, bramble_is = bramble->health + bramble->shield;
            if (now == bramble || now == b.find("Pickle"))
                turns.push_back({now == bramble ? "Bramble" : "Pickle", consort_was - consort_is, bramble_was - bramble_is,
                                 bramble->status_stacks("Fear")});
            consort_was = consort_is;
            bramble_was = bramble_is;
        };
        EXPECT_TRUE(b.run_until([&] { return turns.size() >= 3 || consort->dead; }, kAlleyStepLimit));
        return turns;
    };
    const auto of = [](const std::vector<Turn>& turns, const std::string& who) {
        std::vector<Turn> out;
        for (const Turn& t : turns)
            if (t.who == who) out.push_back(t);
        return out;
    };
    const std::vector<Turn> guarded = play(true), open = play(false);
    const std::vector<Turn> slashes = of(guarded, "Bramble"), scratches = of(guarded, "Pickle");
    ASSERT_EQ(slashes.size(), 2u);
    ASSERT_EQ(scratches.size(), 1u);
    EXPECT_EQ(slashes[0].consort_lost, 0) << "the first slash glances off his wings";
    EXPECT_GT(slashes[0].bramble_lost, 0) << "and he pecks Bramble back";
    EXPECT_EQ(slashes[0].bramble_fear, 0);
    EXPECT_EQ(slashes[1].consort_lost, 0) << "the second glances off too";
    EXPECT_EQ(slashes[1].bramble_lost, 0) << "his wings spent, he pecks back no more";
    EXPECT_GT(slashes[1].bramble_fear, 0) << "he shrieks instead";
    EXPECT_GT(scratches[0].consort_lost, 0) << "from behind he is hurt";
    const std::vector<Turn> unguarded = of(open, "Bramble");
    ASSERT_FALSE(unguarded.empty());
    EXPECT_GT(unguarded[0].consort_lost, 0) << "without his guard the slash hurts him";
    EXPECT_EQ(unguarded[0].bramble_lost, 0) << "and nothing answers it";
    EXPECT_EQ(unguarded[0].bramble_fear, 0);
}

// A view that notes the animations each character is asked to play.
struct PlayedAnimations : CharacterView {
    std::vector<std::pair<const Character*, std::string>> played;
    bool play(Character& c, const std::string& name, std::function<void()>) override {
        played.emplace_back(&c, name);
        return true;
    }
};

// The queen and her consort on her roof, Bramble beside her; everyone else waits. Bramble's basic
// swipe on the queen (not a spell, which she would cancel) makes her consort, a cell away from her
// and unhurt, flinch with her; the blow that fells her fells him too. Without her tie to him he
// neither flinches nor falls.
TEST(DemoQueenAndBeetle, TheCrowQueensConsortFlinchesAtHerWoundsAndFallsWithHer) {
    PassivesByName installed;
    for (const bool tied : {true, false}) {
        SCOPED_TRACE(tied ? "tied to her consort" : "without the tie");
        DemoBattle b({.level = "crowqueen", .placed = {{"Bramble", {8, 3}}, {"Pickle", {1, 7}}, {"Soot", {1, 3}}, {"Marigold", {1, 5}}}});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        PlayedAnimations view;
        characters::set_character_view(*b.director, &view);
        Character* queen = spawn_near(b, "CrowQueen", {9, 3});
        Character* consort = spawn_near(b, "CrowConsort", {9, 6});
        Character* bramble = b.find("Bramble");
        ASSERT_TRUE(queen && consort && bramble);
        ASSERT_EQ(queen->position(), iVec2D(9, 3));
        if (!tied) strip_passives_of_class(*queen, "FinalBossSyncAnimations");
        b.services.script = all_wait(b);
        b.services.script[b.label(*queen)] = std::vector<std::vector<Step>>(12);
        b.services.script[b.label(*consort)] = std::vector<std::vector<Step>>(12);
        b.services.script["Bramble"] = {{cast("BasicMelee", b.label(*queen))}, {}, {}};
        // Their health, and what was played, from the moment Bramble's swipe sets out.
        int queen_was = 0, consort_was = 0;
        bool swiping = false, swiped = false;
        b.services.before_action = [&](Character& c, const TurnAction& a) {
            if (&c != bramble || a.kind() != TurnActionKind::UseAbility) return;
            swiping = true;
            queen_was = queen->health + queen->shield;
            consort_was = consort->health + consort->shield;
            view.played.clear();
        };
        b.services.after_turn = [&] {
            b.note_changes();
            if (swiping && b.control->current_character == bramble) swiped = true;
        };
        ASSERT_TRUE(b.run_until([&] { return swiped; }, kAlleyStepLimit));
        ASSERT_LT(queen->health + queen->shield, queen_was) << "Bramble's swipe hurt her";
        EXPECT_EQ(consort->health + consort->shield, consort_was) << "and not him";
        int flinches = 0;
        for (const auto& [who, name] : view.played)
            if (who == consort && (name == "hit" || name == "critical")) ++flinches;
        EXPECT_EQ(flinches, tied ? 1 : 0);
        // No blow takes more than 7 of her feathers: she is brought down blow by blow.
        for (int blow = 0; blow < 30 && !queen->dead; ++blow) {
            queen->ReceiveDamage(sure_blow_from(bramble, 7));
            b.step(2);
        }
        b.step(60);
        ASSERT_TRUE(queen->dead);
        EXPECT_EQ(consort->dead, tied);
        characters::set_character_view(*b.director, nullptr);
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
