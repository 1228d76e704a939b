// When a tooltip's box shows and goes: its warm-up over the delay, its cooling over the fade once
// nobody asks (so that asking again soon shows it sooner), the frame in which something keeps the
// box away, the handheld's answer, and a second tooltip refused while the first stays in charge.
// The step is the director's, set by each test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/view/battleui/ToolTip.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battleui;

namespace brennic {
namespace {

struct TipBoard {
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/battleui.swf")}; }};
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    ToolTip* tip = nullptr;

    explicit TipBoard(bool handheld = false) {
        shell.handheld = handheld;
        director->context.shell = &shell;
        scene = director->CreateScene("ToolTip");
        scene->AddComponent<RenderCore>(scene->create_entity(), 2);
        tip = scene->AddComponent<ToolTip>(scene->create_entity());
    }
    static TooltipRequest box(double delay, double fade) {
        TooltipRequest request;
        request.clip = "ObjectTooltip";
        request.anchor_x = 400.0;
        request.anchor_y = 300.0;
        request.show_delay = delay;
        request.reset_time = fade;
        return request;
    }
};

// Steps of 1/32 s, so that the times add up exactly: 8 steps are the delay of 0.25 s, and a
// fade of 0.5 s cools by 1/64 s a step. "R" asks in that step, "H" asks while something keeps the
// box away for the frame, "." does not ask; "#" the box is visible after the step.
TEST(TooltipTiming, ABoxWarmsOverItsDelayAndCoolsOverItsFadeSoThatAskingAgainSoonShowsItSooner) {
    struct Case {
        const char* name;
        double tip_delay, tip_fade;  // the tooltip's own, for a request that names none (negative)
        double delay, fade;
        const char* asks;
        const char* seen;
        double timer_after;
    } cases[] = {
        // Delay and fade 0: shown in the first step that asks, gone in the first that does not
        // (0 / 0 is no number: the time is spent at once).
        {"instant", 0.0, 0.0, -1.0, -1.0, "R.RR..", "#.##..", 0.0},
        // Shown once the time passes 0.25 s; three steps unasked cool it from 0.25 to 0.203125,
        // and two more requests show it again (0.0625 s, not the whole delay).
        {"warm and cool", 0.0, 0.0, 0.25, 0.5, "RRRRRRRRR...RR", "........#....#", 0.265625},
        // The same, the delay and fade taken from the tooltip.
        {"tooltip's own", 0.25, 0.5, -1.0, -1.0, "RRRRRRRRR...RR", "........#....#", 0.265625},
        // A box that never showed starts from nothing again.
        {"never shown", 0.0, 0.0, 0.25, 0.5, "RRRR.RRRRRRRRR", ".............#", 0.28125},
        // No fade: the time drops to 0 at once.
        {"no fade", 0.0, 0.0, 0.25, 0.0, "RRRRRRRRR.R", "........#..", 0.03125},
        // Cooled all the way down (0.5 s), the box is cold: the whole delay again.
        {"cold again", 0.0, 0.0, 0.25, 0.5, "RRRRRRRRR.................RRRRRRRR", "........#.........................",
         0.25},
        // Kept away for a frame, the box behaves as unasked and the flag lasts that frame only.
        {"kept away", 0.0, 0.0, -1.0, -1.0, "RHRR", "#.##", 0.0625},
        {"kept away cools", 0.0, 0.0, 0.25, 0.5, "RRRRRRRRRHR", "........#.#", 0.265625},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(std::strlen(c.asks), std::strlen(c.seen)) << c.name;
        TipBoard t;
        t.director->dt = 1.0 / 32.0;
        t.tip->delay = c.tip_delay;
        t.tip->fade = c.tip_fade;
        std::string seen;
        for (const char* a = c.asks; *a; ++a) {
            if (*a != '.') t.tip->Show("box", TipBoard::box(c.delay, c.fade));
            if (*a == 'H') t.tip->hide_this_frame = true;
            t.tip->late_update();
            EXPECT_FALSE(t.tip->hide_this_frame) << c.name;
            seen += t.tip->IsMainBoxVisible() ? '#' : '.';
        }
        EXPECT_EQ(seen, c.seen) << c.name;
        EXPECT_DOUBLE_EQ(t.tip->main.time, c.timer_after) << c.name;
    }
}

// The side boxes go with the main box: while it warms up none appears, and once unasked a side
// box with no fade is gone from the list in the next step.
TEST(TooltipTiming, SideBoxesNeverShowWhileTheMainBoxWarmsAndGoOnceCold) {
    TipBoard t;
    t.director->dt = 1.0 / 32.0;
    for (int i = 0; i < 8; ++i) {
        t.tip->Show("box", TipBoard::box(0.25, 0.5));
        t.tip->ShowSecondary("side", TipBoard::box(-1.0, -1.0));
        t.tip->late_update();
        EXPECT_FALSE(t.tip->IsMainBoxVisible()) << i;
        EXPECT_TRUE(t.tip->secondary.empty()) << i;
    }
    t.tip->Show("box", TipBoard::box(0.25, 0.5));
    t.tip->ShowSecondary("side", TipBoard::box(-1.0, -1.0));
    t.tip->late_update();
    ASSERT_EQ(t.tip->secondary.size(), 1u);
    ASSERT_NE(t.tip->secondary[0].renderer.get(), nullptr);
    EXPECT_TRUE(t.tip->secondary[0].renderer.get()->visible);
    // Asked for without its side box: the side box is done with.
    t.tip->Show("box", TipBoard::box(0.25, 0.5));
    t.tip->late_update();
    EXPECT_TRUE(t.tip->IsMainBoxVisible());
    EXPECT_TRUE(t.tip->secondary.empty());
}

TEST(TooltipTiming, TheHandheldQuestionIsAskedOnceAsTheTooltipIsMade) {
    for (const bool handheld : {false, true}) {
        TipBoard t(handheld);
        EXPECT_EQ(t.tip->steam_utils_flag, handheld);
        t.shell.handheld = !handheld;
        t.tip->late_update();
        EXPECT_EQ(t.tip->steam_utils_flag, handheld);
    }
}

// A second tooltip would fight the first over the same requests: it is refused with a warning
// and goes, and the first keeps showing its boxes.
TEST(TooltipTiming, ASecondTooltipIsRefusedWithAWarningAndTheFirstStaysInCharge) {
    test::WarningCapture warnings;
    TipBoard t;
    Entity* holder = t.scene->create_entity();
    ToolTip* second = t.scene->AddComponent<ToolTip>(holder);
    EXPECT_EQ(warnings.count_containing("more than one tooltip created"), 1u);
    EXPECT_TRUE(second == nullptr || second->destroyed || holder->being_destroyed);
    EXPECT_EQ(ToolTip::of(*t.director), t.tip);
    t.director->dt = 1.0 / 60.0;
    t.tip->Show("box", TipBoard::box(-1.0, -1.0));
    t.tip->late_update();
    EXPECT_TRUE(t.tip->IsMainBoxVisible());
}

}  // namespace
}  // namespace brennic
