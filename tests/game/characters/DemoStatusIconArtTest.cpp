// The icon a fighter shows for each status the demo's data applies is a picture of the demo's
// status art, not its bare disc: the frame the status record names (the art counts from 1, and a
// record without a frame of its own shows the first) holds a drawing besides the disc every frame
// has and the count, and no two of those statuses show the same drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DemoDataNames.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

art_shell::SymbolShell demo_game_art() {
    return art_shell::SymbolShell([] {
        std::vector<swf::SWF*> files;
        const RukObject list = demo_names::read_ruk(fs::path(QUILL_SOURCE_DIR) / "demo/swfs/swflist.ruk");
        for (const RukObject& name : list.child("game")) files.push_back(&art_shell::drawn_demo_swf("swfs/" + name.get_string()));
        return files;
    });
}

// The symbols a stopped status icon shows at a frame of its own art, less its count and the disc
// that every frame shows.
std::set<uint16_t> picture_at(swf::MovieClip& icon, int32_t frame, const std::set<uint16_t>& on_every_frame) {
    icon.gotoAndStop(std::clamp(frame, 0, icon.frameCount() - 1));
    std::set<uint16_t> shown;
    icon.iterateChildren(
        [&](swf::DisplayObject* child) {
            if (std::string_view(child->name) != "stacks" && !on_every_frame.contains(child->character_id)) shown.insert(child->character_id);
            return swf::IterateChildrenNext::SkipChildren;
        },
        false);
    return shown;
}

TEST(DemoStatusIconArt, EveryStatusTheDemoAppliesShowsAPictureOfItsOwnArtNotTheBareDisc) {
    art_shell::SymbolShell shell = demo_game_art();
    ASSERT_TRUE(shell.has_symbol("StatusIcon"));
    std::unique_ptr<swf::DisplayObject> made(shell.instantiate("StatusIcon"));
    auto* icon = dynamic_cast<swf::MovieClip*>(made.get());
    ASSERT_NE(icon, nullptr);
    ASSERT_GT(icon->frameCount(), 1);
    // What every frame of the art shows: the disc under the picture.
    std::set<uint16_t> everywhere;
    for (int32_t f = 0; f < icon->frameCount(); ++f) {
        const std::set<uint16_t> here = picture_at(*icon, f, {});
        if (f == 0) everywhere = here;
        std::set<uint16_t> both;
        std::set_intersection(everywhere.begin(), everywhere.end(), here.begin(), here.end(), std::inserter(both, both.end()));
        everywhere = both;
    }
    ASSERT_FALSE(everywhere.empty()) << "the art has no disc under its pictures";

    std::set<std::string> given = demo_names::given(false);
    ASSERT_TRUE(given.contains("Stun"));
    // No data of the demo puts on the harder basic blows yet, but the game's table gives them a
    // frame past the art's first hundred, and the art draws one there for them.
    given.insert("HeavyHits");
    size_t checked = 0;
    // The applied statuses by the picture they show: a player tells two statuses apart by their
    // icons, so no picture may stand for two of them (a status's two sides may share one, and so
    // may statuses the game's own table gives one frame: the art cannot tell those apart).
    std::map<std::set<uint16_t>, std::string> sharing;
    std::map<std::set<uint16_t>, std::set<std::string>> owners;
    std::map<std::set<uint16_t>, std::set<int32_t>> frames_of;
    // The game's table gives some statuses no frame of their own (0): they all show the art's
    // first picture, which is drawn for these, both of which make their bearer less. Any other the
    // demo applies would show a picture meant for something else: a placeholder to the player.
    const std::set<std::string> first_picture_drawn_for = {"NextDamageReduceThisTurn", "Reduce"};
    std::set<std::string> on_the_first_picture;
    for (const passives::StatusRow& row : passives::kStatusRows) {
        const std::string name(row.name);
        if (!given.contains(name) || row.icon.frame < 0 || row.icon.hidden) continue;
        ++checked;
        if (row.icon.frame == 0 || row.icon.negative_frame == 0) on_the_first_picture.insert(name);
        for (const bool negative : {false, true}) {
            const int32_t frame = negative ? row.icon.negative_frame : row.icon.frame;
            if (frame < 0) continue;
            // The art's frames count from 1; a status without a frame of its own (0) shows the first.
            const std::set<uint16_t> picture = picture_at(*icon, frame - 1, everywhere);
            EXPECT_FALSE(picture.empty()) << name << " shows the bare disc at frame " << frame;
            if (picture.empty()) continue;
            sharing[picture] += " " + name + (negative ? "(-)" : "") + "@" + std::to_string(frame);
            owners[picture].insert(name);
            frames_of[picture].insert(frame);
        }
    }
    EXPECT_GE(checked, 10u);
    EXPECT_EQ(on_the_first_picture, first_picture_drawn_for) << "the statuses the demo applies that show the art's first picture";
    std::cout << "statuses the demo applies, by the picture they show:\n";
    for (const auto& [picture, names] : sharing) std::cout << " " << names << "\n";
    for (const auto& [picture, names] : owners) {
        if (names.size() > 1 && frames_of[picture].size() == 1) continue;
        EXPECT_EQ(names.size(), 1u) << "one picture for" << sharing[picture];
    }
}

}  // namespace
}  // namespace brennic
