// The act selection in the running game, played with the mouse: the screen of two acts (the
// third is not open) shows each act's difficulty as far as it is unlocked, pointing at an act
// zooms its picture in, and a click on it plays the embark card and starts the run on its map.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/menus/ActSelection.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"

using namespace brennic::director;

namespace brennic::program_test {
namespace act_selection {

// Counted in presented frames from the program's start. A run that stalls in any stage gives up
// past this and still writes its report, so the test fails on the missing lines and does not hang.
constexpr int64_t kFrameLimit = 3000;

// Walks through the program as a small state machine, one look per pass. Stage 0 waits for the
// house and opens the acts, 1 reads the screen and moves the pointer, 2 reads the zoom and asks
// for the picture, 3 clicks, 4 waits for the run to set out. What it sees goes into found and
// transitions, which the test writes to a file once done is set.
struct ActPlayer {
    std::deque<PlatformEvent> queued;
    std::string report;
    std::map<std::string, std::string> found;
    std::set<std::string> transitions;
    int stage = 0;
    int64_t wait_until = 0;
    bool done = false, closed = false;

    void note(const std::string& key, const std::string& value) { found[key] = value; }
    // Null while the scene is not live. Stage 4 relies on that: a null screen after the click
    // means the act selection has closed.
    static menus::ActSelectionScreen* screen_of(Director& d) {
        Scene* s = d.GetLiveScene("ActSelection");
        return s ? static_cast<menus::ActSelectionScreen*>(s->first_of_type(menus::ActSelectionScreen::kTypeId)) : nullptr;
    }
    // Null if the panel, its renderer, the root clip or the child is missing, or if the child is
    // not a movie clip, so callers test only the result.
    static swf::MovieClip* child_clip(menus::ActSelectionScreen& screen, const std::string& name) {
        Renderer* r = screen.panel ? screen.panel->live_renderer() : nullptr;
        swf::MovieClip* root = r ? r->get_movieclip() : nullptr;
        return root ? dynamic_cast<swf::MovieClip*>(root->getChildByName(name)) : nullptr;
    }

    void on_pass(QuilApplication& app) {
        Director& d = app.director;
        const int64_t frame = app.frames_presented;
        // Looked at before the wait below, so a transition that comes and goes during a stage's
        // pause is still recorded.
        if (Scene* layer = d.GetLiveScene("Transition"))
            if (auto* t = static_cast<Transition*>(layer->first_of_type(Transition::kTypeId))) transitions.insert(t->name);
        if (frame < wait_until || done) return;
        QuilDirector* campaign = QuilDirector::live(d);
        // Once noted it stays noted, so stage 4 can ask for it on a later pass than the one that
        // saw it.
        if (campaign != nullptr && campaign->save.GetIntProperty("adventure_started", 0) != 0) note("started", "yes");
        auto* q = app.shared_scene ? static_cast<app::QuilControls*>(app.shared_scene->first_of_type(app::QuilControls::kTypeId)) : nullptr;
        if (stage == 0 && campaign != nullptr && d.GetLiveScene("House") != nullptr && campaign->progression != nullptr) {
            // Setting out from the house: two cats, the alley open up to difficulty 3 with 2
            // chosen, the desert not at all.
            d.DestroyScene("House");
            for (int i = 0; i < 2; ++i) campaign->party.push_back(campaign->cat_database->CreateCat(i)->id);
            campaign->progression->unlocked_difficulty = {3, 0, 0};
            campaign->progression->act_difficulty = {2, 1, 0};
            campaign->OpenPlace(Place::ActSelection);
            stage = 1;
            // Gives the new screen thirty frames to open and settle before stage 1 reads its
            // clips.
            wait_until = frame + 30;
            return;
        }
        menus::ActSelectionScreen* screen = screen_of(d);
        if (stage == 1 && screen != nullptr && q != nullptr) {
            note("clip", screen->panel && screen->panel->live_renderer() ? screen->panel->live_renderer()->clip_name : "none");
            note("act3_button", screen->panel->has_child("act3") ? "yes" : "no");
            swf::MovieClip* a1 = child_clip(*screen, "a1");
            // The selector's frame number is the difficulty itself, so the 2 set above for the
            // first act is read back as "2".
            note("act1_difficulty", a1 ? std::to_string(a1->current_frame) : "none");
            swf::MovieClip* a2 = child_clip(*screen, "a2");
            // The second act was given a choice of 1 with nothing unlocked, so a selector that
            // follows the choice alone would show here.
            note("act2_selector", a2 && (a2->display_flags & swf::kVisible) ? "shown" : "hidden");
            Button* act1 = screen->panel->get_button("act1", false);
            // Without the button there is nothing to point at. The run ends at once, and the notes
            // of the later stages stay absent from the report.
            if (act1 == nullptr) {
                note("act1", "none");
                done = true;
                return;
            }
            Vec2D at = act1->center_position();
            // The button's centre is in world coordinates and the pointer works in screen
            // coordinates, so the point goes through the button's camera when it has one.
            if (Component* camera = act1->live_camera()) at = camera_world_to_screen(camera, at);
            q->warp_mouse(at.x, at.y);
            stage = 2;
            // The zoom plays over several frames, so stage 2 looks only after forty of them.
            wait_until = frame + 40;
            return;
        }
        if (stage == 2 && screen != nullptr) {
            Renderer* r = screen->panel->live_renderer();
            note("focused_frame", r && r->get_movieclip() ? std::to_string(r->get_movieclip()->current_frame) : "none");
            swf::MovieClip* zoom = child_clip(*screen, "act1zoomer");
            note("act1_zoom", zoom ? std::to_string(zoom->current_frame) : "none");
            swf::MovieClip* other = child_clip(*screen, "act2zoomer");
            note("act2_zoom", other ? std::to_string(other->current_frame) : "none");
            // The command line put the screenshot at frame 1000000 to hold it back. It is moved to
            // the next frame now that the act is zoomed, and the ten frames of waiting keep the
            // click out of the picture.
            app.screenshot_frame = frame + 1;
            stage = 3;
            wait_until = frame + 10;
            return;
        }
        if (stage == 3) {
            // The pointer still rests on the first act from stage 1, so the click needs no
            // position.
            queue_click(queued);
            stage = 4;
            wait_until = frame + 20;
            return;
        }
        // All three must hold: the screen closed, the chapter's intro seen and the save marked as
        // started. Any one alone can be true before the run has set out.
        if (stage == 4 && screen == nullptr && transitions.count("ChapterIntro") && found.count("started")) done = true;
        if (frame > kFrameLimit) done = true;
    }
};

class ActSelection : public ProgramRun {};

TEST_F(ActSelection, AnActChosenWithTheMouseSetsOutOnItsMap) {
    // The environment variable wins over the folder built into the test.
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string report = root + "/act_selection.txt";
    const std::string shot = std::getenv("QUILL_ACT_SELECTION_SHOT") ? std::getenv("QUILL_ACT_SELECTION_SHOT") : root + "/acts.png";
    // The program runs in a child process that ends by exiting, so nothing the player holds in
    // memory comes back. The report file carries the results across.
    EXPECT_EXIT(
        {
            static ActPlayer player;
            player.report = report;
            run_program(demo, xdg,
                        {"-screen_mode", "windowed", "-window__width", "1280", "-window_height", "720", "-dev_mode", "true",
                         "-screenshot", shot, "-screenshot_frame", "1000000"},
                        1 << 30, [](QuilApplication& app) {
                            // The run has to go on after the picture, since the click comes later.
                            app.quit_after_screenshot = false;
                            feed_scripted_player(app, player, [](QuilApplication&) {
                                // True just once, on the first call after the player is done. The
                                // exchange marks it closed, so the report is not written a second
                                // time.
                                if (!player.done || std::exchange(player.closed, true)) return false;
                                std::ofstream out(player.report);
                                for (const auto& [k, v] : player.found) out << k << ": " << v << "\n";
                                out << "embark: " << (player.transitions.count("AdventureEmbarkCutscene") ? "yes" : "no") << "\n";
                                out << "chapter_intro: " << (player.transitions.count("ChapterIntro") ? "yes" : "no") << "\n";
                                return true;
                            });
                        });
        },
        ::testing::ExitedWithCode(0), "");
    // A key that was never noted reads as an empty string, so a stage that was not reached fails
    // its expectations below.
    std::map<std::string, std::string> r = read_report(report);
    // The launcher's campaign has everything unlocked: the third act is offered with the others.
    EXPECT_EQ(r["clip"], "ActSelection3");
    EXPECT_EQ(r["act3_button"], "yes");
    EXPECT_EQ(r["act1_difficulty"], "2") << "the alley's chosen difficulty is not shown";
    EXPECT_EQ(r["act2_selector"], "hidden") << "the desert shows a difficulty it has none of";
    EXPECT_EQ(r["focused_frame"], "1") << "pointing at act 1 does not show it focused";
    // A missing clip is noted as "none", which atoi turns into 0, so it fails here like a picture
    // that did not zoom.
    EXPECT_GT(std::atoi(r["act1_zoom"].c_str()), 0) << "the pointed act's picture does not zoom in";
    EXPECT_EQ(r["act2_zoom"], "0") << "an act not pointed at zooms";
    EXPECT_EQ(r["embark"], "yes") << "no embark card";
    EXPECT_EQ(r["chapter_intro"], "yes") << "the run never set out on the act's map";
    EXPECT_EQ(r["started"], "yes") << "the run was not marked as set out";
}

}  // namespace act_selection
}  // namespace brennic::program_test
