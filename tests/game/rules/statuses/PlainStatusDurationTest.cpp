// How long the statuses of the plain table last: the shared tick rules, the endless count, and
// a status kept through its owner's death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic {
namespace {

// The turn steps a case runs on the owner: "end" an end of turn, "turn" a whole turn (its begin
// and its end), "add N" N more stacks, "die" the owner's death reaching its passives.
struct PlainDurationCase {
    const char* status;
    int applied;
    std::vector<std::string> steps;
    // The stacks the owner holds after each step; 0 means the status is gone.
    std::vector<int> stacks_after;
    bool on_glitch = false;
};

void plain_duration_step(Character* c, const std::string& step) {
    if (step == "end") {
        run_turn_end_hooks(c);
    } else if (step == "turn") {
        run_turn_begin_hooks(c);
        run_turn_end_hooks(c);
    } else if (step.rfind("add ", 0) == 0) {
        apply_status("Blind", c, std::stoi(step.substr(4)), nullptr, nullptr, nullptr, false, false);
    } else if (step == "die") {
        c->dead = true;
        c->for_each_passive([](Passive* p) { p->OnOwnerDeath(); });
    }
}

TEST(PlainStatusDuration, EachStatusLastsByItsRule) {
    const PlainDurationCase cases[] = {
        // Applied during its owner's turn, a guarded tick first counts the owner's next turn.
        {"Fear", 1, {"end", "turn"}, {1, 0}},
        {"Immobile", 2, {"end", "turn", "turn"}, {2, 1, 0}},
        {"Freeze", 1, {"end", "turn"}, {1, 0}},
        // A plain tick counts the turn it arrived in.
        {"Confusion", 1, {"end"}, {0}},
        {"Weakness", 2, {"end", "turn"}, {1, 0}},
        {"Blind", 2, {"end", "turn"}, {1, 0}},
        {"Scrambled", 2, {"end", "turn"}, {1, 0}},
        {"Scrambled", 2, {"end", "turn"}, {2, 2}, true},
        // An endless count stays endless whatever is added to it.
        {"Blind", -1, {"end", "add 3", "turn"}, {-1, -1, -1}},
        {"Blind", 2, {"add -5", "add 4", "turn"}, {-1, -1, -1}},
        // The rest stay until something takes them away.
        {"Bleed", 2, {"end", "turn", "die"}, {2, 2, 0}},
        {"Wet", 1, {"turn", "turn"}, {1, 1}},
        {"CapturedFamiliarIcon", 1, {"turn", "die"}, {1, 1}},
    };
    for (const PlainDurationCase& k : cases) {
        test::BattleField f(3, 1);
        if (k.on_glitch) f.tile("GlitchTile", {1, 0});
        Character* c = f.character({1, 0});
        f.step();
        ASSERT_NE(apply_status(k.status, c, k.applied, nullptr, nullptr, nullptr, false, false), nullptr) << k.status;
        for (size_t i = 0; i < k.steps.size(); ++i) {
            plain_duration_step(c, k.steps[i]);
            EXPECT_EQ(c->status_stacks(k.status), k.stacks_after[i])
                << k.status << " " << k.applied << (k.on_glitch ? " on glitch" : "") << " after " << k.steps[i];
        }
    }
}

// A status kept through death also lands on a character that is already dead.
TEST(PlainStatusDuration, AStatusKeptThroughDeathLandsOnTheDead) {
    test::BattleField f(3, 1);
    Character* c = f.character({1, 0});
    c->dead = true;
    EXPECT_NE(apply_status("CapturedFamiliarIcon", c, 1, nullptr, nullptr, nullptr, false, false), nullptr);
    EXPECT_EQ(apply_status("Bleed", c, 1, nullptr, nullptr, nullptr, false, false), nullptr);
}

}  // namespace
}  // namespace brennic
