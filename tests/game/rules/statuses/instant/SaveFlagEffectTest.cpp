// A status that sets a flag of the campaign's save, applied by name in the demo's alley fought for a
// campaign with a save of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/rules/ai/Brains.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace brennic::demo_battle {
namespace {

TEST(SaveFlagEffect, TheNamedFlagOfTheCampaignsSaveIsSet) {
    test::TempUserFolder folder;
    // Filled in by the prepare step below, which captures it by reference, so it is null until the
    // battle has been constructed.
    director::QuilDirector* campaign = nullptr;
    Options options{.tie_order = kAlleyTieOrder};
    options.prepare = [&](Director& d) {
        // Set before the director component is created, since that component is given only the
        // save's file name.
        director::set_saves_user_folder(d.context, folder.folder());
        use_demo_folder();
        content::ContentErrors errors;
        d.context.use_content(content::load_game_content(errors));
        // Held in a local so that it lasts until the campaign has been created at the end of this
        // step.
        auto work = d.use_streams();
        campaign = d.shared_scene->AddComponent<director::QuilDirector>(d.shared_scene->create_entity(),
                                                                       std::string("test00.sav"));
    };
    DemoBattle b(options, alley_script());
    ASSERT_NE(campaign, nullptr);
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    // Makes sure that the flag is not already set, so that finding it true later is the work of
    // the status.
    ASSERT_FALSE(campaign->save.GetBoolProperty("saw_the_alley"));
    const RukObject key = RukObject::load_from_text("v saw_the_alley").child("v");
    // The key's value is the name of the flag. The result is null although the flag gets set, so
    // null does not signal failure here.
    EXPECT_EQ(apply_status("SetProgressionFlag", soot, 1, &key, nullptr, nullptr, false, true), nullptr);
    EXPECT_TRUE(campaign->save.GetBoolProperty("saw_the_alley"));
    EXPECT_FALSE(campaign->save.GetBoolProperty("other_flag")) << "only the named one";
    // Without a name nothing is set, not even a flag of no name.
    apply_status("SetProgressionFlag", soot, 1, nullptr, nullptr, nullptr, false, true);
    EXPECT_FALSE(campaign->save.GetBoolProperty(""));
}

TEST(SaveFlagEffect, ABattleWithoutACampaignKeepsNothing) {
    DemoBattle b(Options{.tie_order = kAlleyTieOrder}, alley_script());
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    const RukObject key = RukObject::load_from_text("v saw_the_alley").child("v");
    // The same call as with a campaign, with the same null result, so the result does not tell
    // whether a flag was stored.
    EXPECT_EQ(apply_status("SetProgressionFlag", soot, 1, &key, nullptr, nullptr, false, true), nullptr);
    // Confirms that the battle really has no campaign and that applying the status did not bring
    // one into being.
    EXPECT_EQ(director::QuilDirector::live(*b.director), nullptr);
}

}  // namespace
}  // namespace brennic::demo_battle
