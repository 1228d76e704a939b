// A cat of the player's caught in a web or vines in the demo's alley: its basic attack becomes the
// demo's "BreakWeb", each cast of which tears one stack away, and once free it has its own attack
// back. The cats are played by the player's brain, as in the running game, and their turns by
// the alley's script.
#include <gtest/gtest.h>

#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"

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
