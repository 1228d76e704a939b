// The team's abilities whose blows depend on whom they strike or on a random pick, headless in
// the alley: Bramble's headbutt stuns whatever it strikes and weakens a boss as well, and Soot's
// pinning shot pins and then either pins a turn longer or weakens, at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// Everyone of the alley's first round but the pigeon's dive and the written caster holds still.
Script holding_still() {
    Script script;
    for (const char* who : {"Soot", "Pickle", "Bramble", "Marigold", "Raccoon(7,4)", "Pigeon(8,6)", "Crow(7,2)"})
        script[who] = {{}, {}};
    script["Pigeon(6,3)"] = {{walk({4, 4}), cast("DiveBomb", "Soot")}, {}};
    return script;
}

// The statuses `who` carries right after `line` joined the trace (at the end of that turn).
struct AfterCast {
    bool cast = false;
    int stun = 0, weakness = 0, immobile = 0;
};
AfterCast play_until_cast(DemoBattle& b, const Character* who, const std::string& line) {
    AfterCast seen;
    b.services.after_turn = [&] {
        b.note_changes();
        const auto& t = b.services.trace;
        if (seen.cast || std::find(t.begin(), t.end(), line) == t.end()) return;
        seen = {true, who->status_stacks("Stun"), who->status_stacks("Weakness"), who->status_stacks("Immobile")};
    };
    b.run_until([&] { return seen.cast || b.control->round >= 3; }, kAlleyStepLimit);
    return seen;
}

// The pigeon that dove at Soot is stunned by Bramble's headbutt and no more; the rat king, a boss
// dropped in beside Bramble, is stunned and weakened by the same blow.
TEST(DemoTeamHitEffects, BramblesHeadbuttStunsAPigeonAndStunsAndWeakensTheRatKing) {
    for (const bool boss : {false, true}) {
        SCOPED_TRACE(boss ? "the rat king" : "the pigeon");
        Script script = holding_still();
        DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, script);
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* target = b.find("Pigeon(6,3)");
        if (boss) {
            target = spawn_near(b, "RatKing", {3, 3});
            ASSERT_NE(target, nullptr);
            b.services.script[b.label(*target)] = {{}, {}};
            b.services.script["Bramble"] = {{cast("Headbutt", b.label(*target))}};
        } else {
            b.services.script["Bramble"] = {{walk({4, 3}), cast("Headbutt", "Pigeon(6,3)")}};
        }
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->IsBoss(), boss);
        const AfterCast seen = play_until_cast(b, target, "Bramble Headbutt " + b.label(*target));
        ASSERT_TRUE(seen.cast) << "the headbutt was cast";
        EXPECT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        EXPECT_EQ(seen.stun, 1);
        EXPECT_EQ(seen.weakness, boss ? 1 : 0);
    }
}

// Soot's pinning shot on the crow: the pin, and one of the two picks on top, a turn more of the
// pin or a weakness, never both and never neither; over a few seeds each pick comes.
TEST(DemoTeamHitEffects, SootsPinningShotPinsAndAtRandomPinsLongerOrWeakens) {
    std::map<std::pair<int, int>, int> picks;  // (immobile, weakness) after the shot, and how often
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Script script = holding_still();
        script["Soot"] = {{walk({3, 2}), cast("PinningShot", "Crow(7,2)")}};
        DemoBattle b({.seed = seed, .tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, script);
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* crow = b.find("Crow(7,2)");
        ASSERT_NE(crow, nullptr);
        const int health = crow->health;
        const AfterCast seen = play_until_cast(b, crow, "Soot PinningShot Crow(7,2)");
        ASSERT_TRUE(seen.cast) << "the shot was cast";
        EXPECT_EQ(health - crow->health, 3) << "the shot's damage";
        ++picks[{seen.immobile, seen.weakness}];
    }
    const std::set<std::pair<int, int>> allowed = {{2, 0}, {1, 1}};
    for (const auto& [pick, times] : picks)
        EXPECT_TRUE(allowed.contains(pick)) << "pinned " << pick.first << ", weakened " << pick.second;
    const std::pair<int, int> longer{2, 0}, weakened{1, 1};
    EXPECT_GT(picks[longer], 0) << "never pinned a turn longer";
    EXPECT_GT(picks[weakened], 0) << "never weakened";
}

}  // namespace
}  // namespace brennic::demo_battle
