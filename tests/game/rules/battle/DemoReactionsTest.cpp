// The reactions, death rattles, triggers and auras of the demo's own battles, headless: each is
// seen in a battle of the demo's levels as the turn controller plays it, and a run without the
// passive shows the difference is the passive's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// The beetle braces in its shell when a blow hurts it: Bramble's slash in the alley's first round
// leaves it one Brace, and none without its trigger.
TEST(DemoReactions, ABeetleStruckInTheAlleyBraces) {
    PassivesByName installed;
    for (const bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "with its trigger" : "without");
        DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, {{"Bramble", {{cast("Slash", "Beetle(3,3)")}}}});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* beetle = spawn_near(b, "Beetle", {3, 3});
        ASSERT_NE(beetle, nullptr);
        ASSERT_EQ(b.label(*beetle), "Beetle(3,3)");
        EXPECT_EQ(beetle->status_stacks("Brace"), 0);
        if (!trigger) strip_passives_of_class(*beetle, "StatusOnTookDamage");
        const int before = beetle->health + beetle->shield;
        int brace = -1, lost = -1;
        b.services.after_turn = [&] {
            b.note_changes();
            const auto& t = b.services.trace;
            if (brace < 0 && std::find(t.begin(), t.end(), "Bramble Slash Beetle(3,3)") != t.end()) {
                brace = beetle->status_stacks("Brace");
                lost = before - (beetle->health + beetle->shield);
            }
        };
        ASSERT_TRUE(b.run_until([&] { return brace >= 0; }, kAlleyStepLimit)) << "the slash was never struck";
        EXPECT_GT(lost, 0) << "the slash hurt it";
        EXPECT_EQ(brace, trigger ? 1 : 0);
    }
}

// The crow queen's court strikes harder beside her: on her roof a crow within 2 cells of her pecks
// the cat beside it for 1 more than it does without her aura, a crow farther off for the same.
TEST(DemoReactions, TheCrowBesideTheQueenPecksHarder) {
    PassivesByName installed;
    // What each crow's first peck took from the cat it struck.
    auto pecks = [](bool aura) {
        Script script;
        for (const char* cat : {"Bramble", "Pickle", "Soot", "Marigold"}) script[cat] = {{}, {}};
        DemoBattle b({.level = "crowqueen", .placed = {{"Bramble", {7, 2}}, {"Pickle", {7, 7}}, {"Soot", {1, 3}}, {"Marigold", {1, 5}}}},
                     script);
        EXPECT_TRUE(b.services.refusals.empty());
        // She drops in beside the crow of (8,2), far from the one of (8,7), and holds still.
        Character* queen = spawn_near(b, "CrowQueen", {9, 3});
        EXPECT_NE(queen, nullptr);
        if (!queen) return std::map<std::string, int>{};
        b.services.script[b.label(*queen)] = {{}, {}};
        if (!aura) strip_passives_of_class(*queen, "BoostDamageAura");
        std::map<std::string, int> took;
        const auto& t = b.services.trace;
        b.run_until(
            [&] {
                for (const auto& [crow, cat] : {std::pair{"Crow(8,2)", "Bramble"}, std::pair{"Crow(8,7)", "Pickle"}}) {
                    if (took.count(crow)) continue;
                    const auto peck = std::find(t.begin(), t.end(), std::string(crow) + " Peck " + cat);
                    if (peck == t.end()) continue;
                    const std::string prefix = std::string(cat) + " health ";
                    const auto hurt = std::find_if(peck, t.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
                    if (hurt == t.end()) continue;
                    const std::string change = hurt->substr(prefix.size());
                    const size_t arrow = change.find("->");
                    took[crow] = std::stoi(change.substr(0, arrow)) - std::stoi(change.substr(arrow + 2));
                }
                return took.size() == 2;
            },
            kAlleyStepLimit);
        int d = 1 << 20;
        for (iVec2D q : queen->grid_object->occupied_tiles()) d = std::min(d, manhattan(iVec2D{8, 2}, q));
        EXPECT_LE(d, 2) << "the queen stands within 2 cells of the crow of (8,2)";
        return took;
    };
    const std::map<std::string, int> with = pecks(true), without = pecks(false);
    ASSERT_EQ(with.size(), 2u);
    ASSERT_EQ(without.size(), 2u);
    EXPECT_GT(without.at("Crow(8,2)"), 0);
    EXPECT_EQ(with.at("Crow(8,2)"), without.at("Crow(8,2)") + 1);
    EXPECT_EQ(with.at("Crow(8,7)"), without.at("Crow(8,7)"));
}

// The alley's crow saps the strength of a cat beside it, not of one a cell farther: Soot placed north
// of the crow has one strength less than Soot placed on its usual cell, and the same without the
// aura.
TEST(DemoReactions, ACatBesideTheAlleysCrowLosesAStrength) {
    PassivesByName installed;
    const auto strength_at = [](iVec2D soot, bool aura) {
        DemoBattle b({.tie_order = kAlleyTieOrder,
                      .placed = {{"Marigold", {1, 2}}, {"Bramble", {2, 3}}, {"Pickle", {2, 5}}, {"Soot", soot}}});
        EXPECT_TRUE(b.services.refusals.empty());
        Character* crow = b.find("Crow(7,2)");
        Character* cat = b.find("Soot");
        EXPECT_NE(crow, nullptr);
        EXPECT_NE(cat, nullptr);
        if (!crow || !cat) return -100;
        if (!aura) strip_passives_of_class(*crow, "StrDownAura");
        b.step(5);
        cat->recompute_stats(nullptr, false);
        EXPECT_EQ(cat->position(), soot);
        return cat->stats[Character::kStr];
    };
    const int far = strength_at({1, 4}, true);
    EXPECT_EQ(strength_at({7, 1}, true), far - 1) << "beside the crow";
    EXPECT_EQ(strength_at({6, 1}, true), far) << "diagonal to it";
    EXPECT_EQ(strength_at({7, 1}, false), far) << "without the aura";
}

// The rat king's hoard: as his battle begins two coins lie on two free cells of his board for the
// cats to pick up.
TEST(DemoReactions, TheRatKingsBattleBeginsWithTwoCoinsOfHisHoardOnTheBoard) {
    PassivesByName installed;
    DemoBattle b({.level = "ratking"});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    b.step(5);
    std::vector<iVec2D> cells;
    for (Character* c : b.characters())
        if (c->name == "Coin" && !c->dead && c->grid_object && c->grid_object->is_on_grid()) cells.push_back(c->position());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_NE(cells[0], cells[1]);
    for (iVec2D cell : cells) {
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        EXPECT_TRUE(b.grid->in_bounds(cell));
        EXPECT_EQ(b.grid->character_at(cell, battlefield::TacticsLayer::Characters), nullptr) << "a free cell";
    }
}

// The crow queen swoops in sooner every second round: her initiative in the rounds she fights is 2
// higher in every other one than without her pattern, and the same in the rounds between.
TEST(DemoReactions, TheCrowQueenSwoopsInSoonerEverySecondRound) {
    PassivesByName installed;
    // Her initiative at each of her first four turns, by round.
    const auto initiatives = [](bool pattern) {
        Script script;
        for (const char* cat : {"Bramble", "Pickle", "Soot", "Marigold"}) script[cat] = {{}, {}, {}, {}, {}};
        DemoBattle b({.level = "crowqueen", .placed = {{"Bramble", {1, 2}}, {"Pickle", {1, 7}}, {"Soot", {1, 3}}, {"Marigold", {1, 5}}}},
                     script);
        EXPECT_TRUE(b.services.refusals.empty());
        Character* queen = spawn_near(b, "CrowQueen", {9, 3});
        EXPECT_NE(queen, nullptr);
        std::vector<std::pair<int32_t, int32_t>> seen;
        if (!queen) return seen;
        b.services.script[b.label(*queen)] = {{}, {}, {}, {}, {}};
        if (!pattern) strip_passives_of_class(*queen, "BonusTurnPattern");
        b.services.after_turn = [&] {
            b.note_changes();
            if (b.control->current_character == queen) seen.emplace_back(b.control->round, queen->initiative);
        };
        b.run_until([&] { return seen.size() >= 4; }, kAlleyStepLimit);
        return seen;
    };
    const auto with = initiatives(true), without = initiatives(false);
    ASSERT_EQ(with.size(), 4u);
    ASSERT_EQ(without.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("turn " + std::to_string(i + 1) + " in round " + std::to_string(with[i].first));
        EXPECT_EQ(with[i].first, without[i].first) << "a turn a round";
        if (i > 0) { EXPECT_EQ(with[i].first, with[i - 1].first + 1); }
        // Her first round holds the pattern's first entry; every round's end moves it on.
        EXPECT_EQ(with[i].second - without[i].second, i % 2 == 1 ? 2 : 0);
    }
}

// Every cast as it starts outside its caster's own turn, "who ability (out of turn)", with
// " (dead)" before it when the caster lies dead.
struct OutOfTurnCasts {
    std::vector<std::string> lines;
    std::map<uint32_t, const Ability*> casting;
    void look(DemoBattle& b) {
        const Character* current = b.control->current_character;
        for (Character* c : b.characters()) {
            const Ability* now = c->casting;
            if (now && casting[c->id] != now && c != current)
                lines.push_back(b.label(*c) + " " + now->definition_name() + (c->dead ? " (dead)" : "") + " (out of turn)");
            casting[c->id] = now;
        }
    }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// The alley's enemies answer the party's blows as the battle plays: a struck pigeon flutters off
// on its move, the raccoon gnaws back at a cat that claws it, and the crow shrieks as it falls.
// Each answer is its passive's: taken from its enemy before the battle, that answer never comes.
TEST(DemoReactions, TheAlleysEnemiesFleeCounterAndScreamAsTheyFall) {
    PassivesByName installed;
    struct Answer {
        const char* who;
        const char* passive;
        const char* line;
    };
    const Answer answers[] = {
        {"Pigeon(6,3)", "MoveAwayFromDamageSource", "Pigeon(6,3) DefaultMove (out of turn)"},
        {"Raccoon(7,4)", "CounterAttack", "Raccoon(7,4) Gnaw (out of turn)"},
        {"Crow(7,2)", "DeathRattle", "Crow(7,2) Shriek (dead) (out of turn)"},
    };
    auto play = [](const char* who, const char* passive) {
        std::unique_ptr<DemoBattle> battle =
            battle_thought_on({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
        DemoBattle& b = *battle;
        if (who) {
            Character* c = b.find(who);
            EXPECT_NE(c, nullptr) << who;
            if (c) strip_passives_of_class(*c, passive);
        }
        OutOfTurnCasts seen;
        EXPECT_TRUE(b.run_until([&] { seen.look(b); return b.level->victory || b.level->defeat; }, kAlleyStepLimit));
        return seen;
    };
    const OutOfTurnCasts all = play(nullptr, nullptr);
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.passive);
        EXPECT_TRUE(all.has(a.line)) << "the alley's battle shows it";
        EXPECT_FALSE(play(a.who, a.passive).has(a.line)) << "it is the passive's answer";
    }
}

}  // namespace
}  // namespace brennic::demo_battle
