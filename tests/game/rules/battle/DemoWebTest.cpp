// A cat of the player's caught in a web or vines in the demo's alley: its basic attack becomes the
// demo's "BreakWeb", each cast of which tears one stack away, and once free it has its own attack
// back. The cats are played by the player's brain, as in the running game, and their turns by
// the alley's script.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/passives/PassivesByName.h"

namespace brennic::demo_battle {
namespace {

TEST(DemoWeb, AWebbedCatTearsAStackAwayWithEachBreakWebAndThenHasItsShotBack) {
    struct Row {
        const char* status;
        int stacks;
    };
    for (const Row row : {Row{"Webbed", 2}, Row{"Tangled", 2}, Row{"Webbed", 1}}) {
        SCOPED_TRACE(std::string(row.status) + " " + std::to_string(row.stacks));
        ai::install_brains();
        // Soot walks, is caught at the end of that turn, tears at its bonds at each of its turns
        // until it is free, and then shoots.
        Script script = alley_script();
        script["Soot"] = {{walk({3, 2})}};
        for (int i = 0; i < row.stacks; ++i) script["Soot"].push_back({cast("BreakWeb", "Soot")});
        script["Soot"].push_back({cast("BasicShot", "Pigeon(6,3)")});
        DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, script);
        Character* soot = b.find("Soot");
        ASSERT_NE(soot, nullptr);
        ASSERT_TRUE(soot->brain && soot->brain->has_type(ai::PlayerBrain::kTypeId));
        ASSERT_EQ(soot->basic_attack->name, "BasicShot");

        std::vector<int> stacks_after_turns;
        std::vector<std::string> attack_after_turns;
        int turns_seen = 0, health_at_catch = 0;
        b.services.after_turn = [&] {
            b.note_changes();
            if (b.control->current_character != soot) return;
            if (++turns_seen == 1) {
                ASSERT_NE(apply_status(row.status, soot, row.stacks, nullptr, nullptr, nullptr, false, true), nullptr);
                health_at_catch = soot->health;
            }
            stacks_after_turns.push_back(soot->status_stacks(row.status));
            attack_after_turns.push_back(soot->basic_attack ? soot->basic_attack->name : "");
        };
        ASSERT_TRUE(b.run_until([&] { return turns_seen > row.stacks + 1 || soot->dead; }, 20000));
        const std::vector<std::string>& trace = b.services.trace;
        ASSERT_EQ(std::count(trace.begin(), trace.end(), "Soot walks to (3,2)"), 1);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "Soot BreakWeb Soot"), row.stacks) << "every tear is a cast";
        // After the walk and each tear: the stacks left (none taken by struggling) and the
        // attack the cat has then.
        std::vector<int> stacks_wanted = {row.stacks};
        std::vector<std::string> attack_wanted = {"BreakWeb"};
        for (int left = row.stacks - 1; left >= 0; --left) {
            stacks_wanted.push_back(left);
            attack_wanted.push_back(left > 0 ? "BreakWeb" : "BasicShot");
        }
        stacks_wanted.push_back(0);
        attack_wanted.push_back("BasicShot");
        EXPECT_EQ(stacks_after_turns, stacks_wanted);
        EXPECT_EQ(attack_after_turns, attack_wanted);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "Soot cannot BasicShot: no such ability"), 0)
            << "free, it has its shot again";
        EXPECT_EQ(soot->position(), (iVec2D{3, 2})) << "no tear moves it";
        EXPECT_GE(soot->health, health_at_catch - 3) << "tearing does it no harm (only the pigeon may)";
    }
}

}  // namespace
}  // namespace brennic::demo_battle

namespace brennic::demo_battle {
namespace {

// The alley's second wave brings a bin spider lying in wait: the first cat to end a walk of its
// own beside it is bitten at once, in that cat's own turn, and caught in the spider's web; the
// spider's watch is then spent. Played as the alley's own battle, with the cats' and the
// enemies' brains, but for the walks up to the spider, written as it arrives.
TEST(DemoWeb, TheAlleysBinSpiderBitesTheFirstCatToEndAWalkBesideItAndWebsIt) {
    test::PassivesByName installed;
    std::unique_ptr<DemoBattle> battle = battle_thought_on({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    DemoBattle& b = *battle;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* spider = nullptr;
    int watch_on_arrival = -1;
    // The cat sent up to the spider, the cell it walks to, and what came of its turn.
    std::string approacher, walker;
    iVec2D beside{-1, -1};
    struct Turn {
        std::string of;
        iVec2D at;
        int health_before, health_after, watch_after;
        bool webbed;
    };
    std::vector<Turn> walker_turns;
    int walker_health = 0;
    std::vector<std::string>& trace = b.services.trace;
    const auto turns_of = [&](const std::string& who) {
        return static_cast<size_t>(std::count(trace.begin(), trace.end(), "turn " + who));
    };
    b.services.after_turn = [&] {
        b.note_changes();
        if (!spider && (spider = b.find("BinSpider(10,4)"))) watch_on_arrival = spider->status_stacks("TowerDefenseStatus");
        if (!spider || spider->dead) return;
        // A cat walks up to the spider, straight beside it once its walk reaches that far: the
        // first of the team still standing, unwebbed, as the spider arrives.
        if (approacher.empty())
            for (Character* c : b.characters())
                if (c->cat && !c->dead && !c->HasStatus("Webbed") && approacher.empty()) approacher = b.label(*c);
        Character* cat = b.find(approacher);
        if (walker.empty() && cat && !cat->dead && cat->basic_move && b.control->current_character != cat) {
            const iVec2D at = spider->position();
            const auto apart = [&](iVec2D c) { return std::abs(c.x - at.x) + std::abs(c.y - at.y); };
            const std::vector<iVec2D> cells = cat->basic_move->TargetTiles();
            const iVec2D* best = nullptr;
            for (const iVec2D& cell : cells)
                if (!best || apart(cell) < apart(*best)) best = &cell;
            if (!best || cat->HasStatus("Webbed")) return;
            std::vector<std::vector<Step>>& plan = b.services.script[approacher];
            plan.resize(turns_of(approacher), {hunt()});
            plan.push_back({walk(*best)});
            if (apart(*best) == 1) {
                walker = approacher;
                beside = *best;
                walker_health = -1;  // read as the walk begins
            }
            return;
        }
        Character* w = walker.empty() ? nullptr : b.find(walker);
        if (!w || !walker_turns.empty() || b.control->current_character != w || walker_health < 0) return;
        walker_turns.push_back({walker, w->position(), walker_health, w->health, spider->status_stacks("TowerDefenseStatus"),
                                w->HasStatus("Webbed")});
        walker_health = w->health;
    };
    // The cat's health is read as its walk up begins: the wave's other creatures may strike it
    // between the turn its walk is written in and the walk itself.
    b.services.before_action = [&](Character& who, const TurnAction& action) {
        if (!walker.empty() && walker_turns.empty() && b.label(who) == walker && action.plain.ability != nullptr &&
            action.plain.ability == who.basic_move)
            walker_health = who.health;
    };
    ASSERT_TRUE(b.run_until([&] { return !walker_turns.empty() || b.level->victory || b.level->defeat; }, kAlleyStepLimit));
    EXPECT_EQ(watch_on_arrival, 1) << "it arrives lying in wait";
    ASSERT_FALSE(walker.empty()) << "no cat could walk up to the spider";
    ASSERT_FALSE(walker_turns.empty()) << walker << " had no turn beside the spider";
    // The walk up: bitten for 2 in the cat's own turn (the bite is the spider's, out of its turn),
    // caught, and the watch spent.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), walker + " walks to " + ScriptedServices::cell_text(beside)), 1);
    EXPECT_EQ(walker_turns[0].at, beside);
    EXPECT_EQ(walker_turns[0].health_before - walker_turns[0].health_after, 2);
    EXPECT_TRUE(walker_turns[0].webbed);
    EXPECT_EQ(walker_turns[0].watch_after, 0);
    EXPECT_FALSE(spider->HasStatus("TowerDefenseStatus"));
}

}  // namespace
}  // namespace brennic::demo_battle
