// Automatic battle play started from the running game's console: the program runs one fixed
// step a pass with no real-time pacing while it plays, and nothing of its battles' animations is
// heard; when it has stopped, the program keeps time again.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/DebugTools/DebugConsole.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/TacticsTest.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"

using namespace brennic::battlescene;

namespace brennic::program_test {
namespace auto_play {

// The limit counts from the last stage change, so each stage after the first gets its own 4000
// steps: a stage begun at step 200 times out on the first pass beyond step 4200.
constexpr int64_t kStepLimit = 4000;

// Works through three stages, one on_pass call at a time: 0 waits for a battle and gives the
// console command, 1 samples the play's battle and ends the play, 2 waits and then reads the
// pacing mode again. The initial values are what a run that stops early reports, so mode_after
// stays "never" unless stage 2 completes.
struct Watcher {
    std::string report;
    int stage = 0;
    int64_t start = 0;
    bool done = false;
    bool closed = false;
    bool mode_while_playing = false;
    std::string mode_after = "never";
    size_t animated = 0;
    size_t sounding = 0;
    std::deque<PlatformEvent> queued;

    void on_pass(QuilApplication& app) {
        Director& d = app.director;
        Scene* s = d.GetLiveScene("Battle");
        auto* battle = s ? static_cast<TacticsTest*>(s->first_of_type(TacticsTest::kTypeId)) : nullptr;
        if (stage == 0 && battle != nullptr && app.fixed_steps > 0) {
            DebugConsole* console = live_console(d);
            if (console == nullptr) return finish("console: none");
            console->execute("stress_test levels/alley/easy/alley.lvl");
            start = app.fixed_steps;
            stage = 1;
            return;
        }
        // A battle of the play, some steps in: its fighters are set up and animated.
        if (stage == 1 && LevelAutoPlay::running(d) != nullptr && battle != nullptr && battle->autoplay &&
            app.fixed_steps - start > 120) {
            // All three samples are taken before destroy_entity below, while the play still runs.
            // A missing type list leaves its count at 0, which the test accepts for sounding but
            // not for animated, so a battle without animators cannot pass as a silent one.
            mode_while_playing = app.autoplay_mode;
            if (const ComponentTypeList* animators = s->type_list(Animator::kTypeId)) animated = animators->size();
            if (const ComponentTypeList* sounds = s->type_list(AnimationAudioEvents::kTypeId)) sounding = sounds->size();
            if (LevelAutoPlay* play = LevelAutoPlay::running(d)) play->destroy_entity();
            stage = 2;
            start = app.fixed_steps;
            return;
        }
        // The mode is read only after more than ten further steps, which leaves the program passes
        // in which to return to real-time pacing.
        if (stage == 2 && app.fixed_steps - start > 10) {
            mode_after = app.autoplay_mode ? "yes" : "no";
            return finish("");
        }
        if (stage > 0 && app.fixed_steps - start > kStepLimit)
            finish("timeout: stage " + std::to_string(stage) + (LevelAutoPlay::running(d) ? ", playing" : ", no play") +
                   (battle == nullptr ? ", no battle" : battle->autoplay ? ", its battle" : ", another battle"));
    }

    void finish(const std::string& extra) {
        // The stage does not move on after a result, so later on_pass calls can arrive here again;
        // the first report stands.
        if (done) return;
        done = true;
        std::ofstream out(report);
        out << "after: " << mode_after << "\n";
        out << "playing: " << (mode_while_playing ? "yes" : "no") << "\n";
        out << "animated: " << animated << "\n";
        out << "sounding: " << sounding << "\n";
        if (!extra.empty()) out << extra << "\n";
    }
};

class AutoPlayProgram : public ProgramRun {};

TEST_F(AutoPlayProgram, ThePlayRunsUnpacedAndUnheardAndTheProgramKeepsTimeAgainAfterIt) {
    const std::string report = root + "/auto_play.txt";
    std::map<std::string, std::string> found = alley_report<Watcher>(xdg, report);
    EXPECT_EQ(found.count("timeout"), 0u) << found["timeout"];
    EXPECT_EQ(found.count("console"), 0u) << found["console"];
    EXPECT_EQ(found["playing"], "yes") << "the play kept real-time pacing";
    // A missing entry reads as an empty string, which atoi turns into 0, so an absent count fails
    // here too.
    EXPECT_GT(std::atoi(found["animated"].c_str()), 0) << "the play's battle has no animated fighters to hear";
    EXPECT_EQ(found["sounding"], "0") << "the play's animations make sounds";
    EXPECT_EQ(found["after"], "no") << "the program stayed unpaced after the play";
}

}  // namespace auto_play
}  // namespace brennic::program_test
