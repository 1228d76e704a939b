// Every status the demo's data can put on a fighter is heard as it lands: its "StatusApply_" sound
// is one of the battle's sound set, so that no draw of cats, abilities or foes asks for one the
// set lacks. A status that shows no icon may land unheard, its sound named with no files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/support/DemoDataNames.h"

namespace brennic::passives {
namespace {

TEST(DemoStatusSounds, EveryStatusTheDemosDataCanPutOnAFighterHasItsLandingSound) {
    const RukObject set = demo_names::read_ruk(std::filesystem::path(QUILL_SOURCE_DIR) / "demo/audio/combat_sfx.ruk");
    const RukObject& groups = set.child("SoundEffectGroups");
    ASSERT_TRUE(groups.contains("StatusApply_Stun")) << "the battle's sound set was not read";
    std::set<std::string> given = demo_names::given(false);
    // A fight that goes on too long wears every fighter down, whatever the data.
    given.insert("Exhaustion");
    std::string lacking;
    std::string unheard;
    size_t checked = 0;
    for (const StatusRow& row : kStatusRows) {
        const std::string name(row.name);
        // A status without instances is an effect of the hit that carries it: nothing lands.
        if (!given.contains(name) || row.stack_mode == StackMode::NoInstance) continue;
        ++checked;
        const std::string event = "StatusApply_" + name;
        if (!groups.contains(event)) lacking += " " + name;
        else if (groups.child(event).child("files").children.empty() && row.icon.frame >= 0 && !row.icon.hidden)
            unheard += " " + name;
    }
    EXPECT_GE(checked, 20u);
    EXPECT_EQ(lacking, "") << "statuses the demo applies without a landing sound";
    EXPECT_EQ(unheard, "") << "statuses a fighter shows that land unheard";
}

}  // namespace
}  // namespace brennic::passives
