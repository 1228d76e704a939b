// The battle's console commands in the running game. A battle the console's "load" opens is
// played as the one it replaced: it comes with its combat menu, turn order and status panel, and
// the player's end of turn takes it into its second round. "noui" takes the marks off the board.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/app/QuilControls.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/ProgramRun.h"

using namespace brennic::battlefield;
using namespace brennic::battlescene;
using namespace brennic::battleui;

namespace brennic::program_test {
namespace console_load {

// Enough for the meadow's enemies to take their first turns with every animation.
constexpr int64_t kStepLimit = 3000;

// Driven by on_pass, which walks three stages: 0 types the load command into the first battle, 1
// waits until the live battle carries the new level's name, 2 ends the player's turns until round
// 2. The report is written once, by finish, whether the goal or the step limit comes first.
struct LoadingPlayer {
    std::deque<PlatformEvent> queued;
    std::string report;
    int stage = 0;
    int64_t start = 0;
    // Counted in frames_presented, while start counts fixed_steps; the two clocks must not be
    // mixed.
    int64_t wait_until = 0;
    bool interface_seen = false;
    int32_t round = 0;
    bool done = false;
    bool closed = false;
    int clicks = 0;
    std::string last;

    // A click on the card: the pointer put on it by the game's own warp, down, then up.
    void click(app::QuilControls& q, Button& card) {
        // The card's centre is a world position, so it goes through the card's camera when it has
        // one; without a camera it is used as it stands.
        Vec2D at = card.center_position();
        if (Component* camera = card.live_camera()) at = camera_world_to_screen(camera, at);
        q.warp_mouse(at.x, at.y);
        // Four blank events stand in the queue ahead of the click, so the press does not directly
        // follow the warp.
        for (int i = 0; i < 4; ++i) queued.push_back(PlatformEvent{});
        queue_click(queued);
    }

    void on_pass(QuilApplication& app) {
        Director& d = app.director;
        Scene* s = d.GetLiveScene("Battle");
        auto* battle = s ? static_cast<TacticsTest*>(s->first_of_type(TacticsTest::kTypeId)) : nullptr;
        if (stage == 0 && battle != nullptr && app.fixed_steps > 0) {
            DebugConsole* console = live_console(d);
            if (console == nullptr) {
                finish("console: none");
                return;
            }
            // The scene and battle pointers above were taken before this command, so the pass ends
            // here and stage 1 looks both up afresh.
            console->execute("load meadow");
            start = app.fixed_steps;
            stage = 1;
            return;
        }
        // The name tells the loaded battle from the one it replaces, which may still be live for a
        // while. Stage 2 then begins within this same pass.
        if (stage == 1 && battle != nullptr && battle->level_name.find("meadow") != std::string::npos) {
            // Sampled once, on the first pass that sees the new battle: a panel that turned up
            // later would still be reported as "no".
            interface_seen = s->first_of_type(CombatMenu::kTypeId) && s->first_of_type(TurnOrderUI::kTypeId) &&
                             s->first_of_type(StatusMenu::kTypeId);
            stage = 2;
        }
        if (stage == 2) {
            auto* control = static_cast<TurnControl*>(s->first_of_type(TurnControl::kTypeId));
            auto* menu = static_cast<CombatMenu*>(s->first_of_type(CombatMenu::kTypeId));
            // Keeps the highest round seen, so a pass without a turn control leaves the figure
            // alone.
            if (control != nullptr) round = std::max(round, control->round);
            if (round >= 2) {
                finish("");
                return;
            }
            // The player ends each of the cats' turns as soon as their cards show.
            Character* me = control ? control->current_character : nullptr;
            // A fighter with another kind of brain makes this false, so the passes simply go by
            // during the enemies' turns.
            const bool my_turn = me && me->brain && me->brain->has_type(ai::PlayerBrain::kTypeId) && menu && menu->shown;
            // Overwritten on each pass that has an acting fighter, so the report names the one the
            // run stopped at, and whether the menu was up.
            if (me) last = me->name + (my_turn ? " mine" : "") + (menu && menu->shown ? " shown" : "");
            auto* q = app.shared_scene ? static_cast<app::QuilControls*>(app.shared_scene->first_of_type(app::QuilControls::kTypeId))
                                       : nullptr;
            Button* end = menu ? menu->button("bEnd") : nullptr;
            // After a click the next is held back 30 presented frames, so one turn is not ended by
            // a burst of clicks: a click at frame 500 allows another from 530.
            if (my_turn && q && end && app.frames_presented >= wait_until) {
                ++clicks;
                click(*q, *end);
                wait_until = app.frames_presented + 30;
            }
        }
        // The limit runs from the load command, not from the program's start: with start at 200,
        // the run is given up at step 3201.
        if (stage > 0 && app.fixed_steps - start > kStepLimit) finish("");
    }

    // Only the first call writes. The extra text must be a whole "name: value" line, since the
    // test looks it up by name like the others.
    void finish(const std::string& extra) {
        if (done) return;
        done = true;
        std::ofstream out(report);
        out << "interface: " << (interface_seen ? "yes" : "no") << "\n";
        out << "round: " << round << "\n";
        out << "clicks: " << clicks << "\n";
        out << "last: " << last << "\n";
        if (!extra.empty()) out << extra << "\n";
    }
};

// Types "noui true" once the cursor under the acting fighter shows, looks at the board's marks a
// while later, then types "noui false" and waits for the cursor to come back.
struct OverlayHider {
    std::deque<PlatformEvent> queued;
    std::string report;
    int stage = 0;
    int64_t since = 0;
    bool done = false;
    bool closed = false;
    // Holds just the steps that were reached; a name missing from the report reads as an empty
    // string in the test and fails its check.
    std::map<std::string, std::string> seen;

    // A mark counts only with a live renderer, so an entry that merely names the cursor's clip
    // does not pass for a drawn one.
    static bool cursor_drawn(const ImmediateModeGameUI& overlay) {
        for (const auto& [id, m] : overlay.marks)
            if (m.clip == "TargetCursor" && m.renderer.get() != nullptr) return true;
        return false;
    }

    void on_pass(QuilApplication& app) {
        Scene* s = app.director.GetLiveScene("Battle");
        auto* overlay = s ? static_cast<ImmediateModeGameUI*>(s->first_of_type(ImmediateModeGameUI::kTypeId)) : nullptr;
        DebugConsole* console = live_console(app.director);
        // Tested before the early return below, so a run where no battle or console ever appears
        // still leaves a report.
        if (app.fixed_steps > kStepLimit) finish();
        if (done || overlay == nullptr || console == nullptr) return;
        // The cursor has to be seen first; otherwise an empty board later would prove nothing
        // about the command.
        if (stage == 0 && cursor_drawn(*overlay)) {
            seen["shown"] = "yes";
            console->execute("noui true");
            since = app.fixed_steps;
            stage = 1;
        } else if (stage == 1 && app.fixed_steps - since >= 30) {
            // Counts every mark, not just cursors, 30 fixed steps or more after the command.
            seen["hidden_marks"] = std::to_string(overlay->marks.size());
            console->execute("noui false");
            stage = 2;
        } else if (stage == 2 && cursor_drawn(*overlay)) {
            seen["back"] = "yes";
            finish();
        }
    }

    void finish() {
        if (done) return;
        done = true;
        std::ofstream out(report);
        for (const auto& [name, value] : seen) out << name << ": " << value << "\n";
    }
};

class ConsoleLoad : public ProgramRun {};

TEST_F(ConsoleLoad, NouiTakesTheMarksOffTheBoardAndNouiFalseBringsThemBack) {
    const std::string report = root + "/console_noui.txt";
    std::map<std::string, std::string> found = alley_report<OverlayHider>(xdg, report);
    // Stops the test here, because the two checks below mean nothing if the cursor never showed.
    ASSERT_EQ(found["shown"], "yes") << "no cursor under the acting fighter before the command";
    EXPECT_EQ(found["hidden_marks"], "0") << "marks stayed on the board under noui";
    EXPECT_EQ(found["back"], "yes") << "the cursor did not come back after noui false";
}

TEST_F(ConsoleLoad, ABattleTheConsoleLoadsIsPlayedThroughItsInterfacePastItsFirstRound) {
    const std::string report = root + "/console_load.txt";
    std::map<std::string, std::string> found = alley_report<LoadingPlayer>(xdg, report);
    EXPECT_EQ(found["interface"], "yes") << "the loaded battle has no combat menu, turn order or status panel";
    // A report without a round gives an empty string, which atoi turns into 0, so it fails as
    // well.
    EXPECT_GE(std::atoi(found["round"].c_str()), 2) << "the loaded battle never left its first round";
    // The "console" line is written only when no console was found, so its mere presence is the
    // failure.
    EXPECT_EQ(found.count("console"), 0u) << found["console"];
}

}  // namespace console_load
}  // namespace brennic::program_test
