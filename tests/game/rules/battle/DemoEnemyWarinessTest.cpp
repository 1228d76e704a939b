// Enemies of the demo that watch out for themselves, headless in the demo's own battles: the
// foundry's raccoon monk readies itself at the start of each of its turns to dodge the next blow.
// It is seen as the turn controller plays it, and a run without the passive shows the difference
// is the passive's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace enemy_wariness {
namespace {

// The raccoon monk beside Bramble in a battle of the foundry: after each of its turns it holds one
// dodge, Bramble's slash then misses it and spends the dodge, and its next turn readies another;
// a monk without the passive (and the dodge it had readied) takes the same slash.
TEST(DemoEnemyWariness, TheRaccoonMonkDodgesTheFirstBlowAfterEachOfItsTurns) {
    PassivesByName installed;
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "with its passive" : "without");
        DemoBattle b({.level = "foundry"});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* bramble = b.find("Bramble");
        ASSERT_NE(bramble, nullptr);
        Character* monk = spawn_near(b, "RaccoonMonk", bramble->position() + iVec2D(1, 0));
        ASSERT_NE(monk, nullptr);
        const std::string label = b.label(*monk);
        if (!passive) {
            strip_passives_of_class(*monk, "DodgeAttacksEachTurn");
            monk->for_each_passive([](Passive* p) {
                if (p->type_name() == "Dodge") p->Remove();
            });
        }
        b.services.script = all_wait(b);
        // Per turn of the monk and of Bramble: the monk's health and dodges as the turn ends.
        std::vector<std::pair<int, int>> after_monk, after_bramble;
        b.services.after_turn = [&] {
            b.note_changes();
            if (b.control->current_character == monk) {
                after_monk.emplace_back(monk->health, monk->status_stacks("Dodge"));
                if (after_monk.size() == 1)
                    b.services.script["Bramble"] = std::vector<std::vector<Step>>(12, std::vector<Step>{cast("Slash", label)});
            } else if (b.control->current_character == bramble && !after_monk.empty()) {
                after_bramble.emplace_back(monk->health, monk->status_stacks("Dodge"));
            }
        };
        ASSERT_TRUE(b.run_until([&] { return after_monk.size() >= 2 && after_bramble.size() >= 1 && !monk->dead; }, kAlleyStepLimit) ||
                    !passive);
        const auto& t = b.services.trace;
        ASSERT_NE(std::find(t.begin(), t.end(), "Bramble Slash " + label), t.end());
        ASSERT_FALSE(after_bramble.empty());
        if (passive) {
            EXPECT_EQ(after_monk[0].second, 1) << "ready to dodge after its turn";
            EXPECT_EQ(after_bramble[0].first, after_monk[0].first) << "the slash missed it";
            EXPECT_EQ(after_bramble[0].second, 0) << "the dodge is spent";
            EXPECT_EQ(after_monk[1].second, 1) << "its next turn readied another";
        } else {
            EXPECT_EQ(after_monk[0].second, 0);
            EXPECT_LT(after_bramble[0].first, after_monk[0].first) << "the slash struck it";
        }
    }
}

}  // namespace
}  // namespace enemy_wariness
}  // namespace brennic::demo_battle
