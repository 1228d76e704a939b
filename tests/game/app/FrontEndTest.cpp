// The front end of the running game, driven by synthetic mouse and key events: the title's play
// board leads to the save slots, an empty slot is made on disk and its campaign begun, the first
// scene of the campaign (not built yet) says so and leads back to the title, the slot then shows
// its campaign, and deleting it, confirmed, moves its file aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/app/DeskDevices.h"
#include "game/app/ProgramRun.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/menus/Menus.h"
#include "game/view/pause/PauseMenu.h"
#include "game/view/pause/PauseMenuScene.h"
#include "platform/InputDevices.h"
#include "platform/PlatformEvent.h"

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::read_text;
using program_test::run_program;

// The window is 640 x 360: half the interface screen's pixels.
constexpr float kToWindow = 0.5f;

// The pointer stands where the probe puts it: Xvfb has no hand on its mouse and gives no window
// focus.
using PointerDevices = program_test::DeskDevices;

class FrontEndProbe {
public:
    explicit FrontEndProbe(std::string report, std::string user) : report_(std::move(report)), user_(std::move(user)) {}

    // Events to hand the game before its own, one a frame, so that the pointer rests where it
    // moved before a press, as a hand's would.
    bool next_event(PlatformEvent& e) {
        if (queue_.empty() || delivered_frame_ == last_frame_) return false;
        delivered_frame_ = last_frame_;
        e = queue_.front();
        queue_.erase(queue_.begin());
        return true;
    }

    void on_pass(app::QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        if (frame == last_frame_) return;
        last_frame_ = frame;
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        auto waited = [&](int64_t frames) { return frame - since_ >= frames; };
        const std::string slot = user_ + "saves/steamcampaign01.sav";
        switch (step_) {
            case 0:
                if (live("MainMenu") && calm && waited(20)) click(1010, 452);
                break;
            case 1:
                if (pause::PauseMenuScene* p = pause::find_pause_scene(d); p != nullptr && p->paused && p->menu != nullptr &&
                                                                          p->menu->current_panel == "settings_game" &&
                                                                          waited(40)) {
                    results_["settings over the title"] = p->menu->opened_from_main_menu ? "ok" : "not from the title";
                    key(41);
                }
                break;
            case 2:
                if (pause::PauseMenuScene* p = pause::find_pause_scene(d);
                    p != nullptr && !p->paused && live("MainMenu") && calm && waited(30))
                    click(1010, 380);
                break;
            case 3:
                if (live("SaveSelectionScreen") && calm && waited(30)) click(240, 420);
                break;
            case 4:
                if (live("Notice") && waited(10)) {
                    results_["new slot on disk"] = std::filesystem::exists(slot) ? "ok" : "no file";
                    auto* campaign = director::QuilDirector::live(d);
                    results_["campaign on the slot"] =
                        campaign != nullptr && campaign->real_save && campaign->open_error.empty() ? "ok" : "no";
                    // The campaign's first scene is its opening, which this build has not: the notice names it.
                    results_["first scene"] = notice_text(d).find(u"opening of a new campaign") != std::u16string::npos
                                                  ? "ok"
                                                  : "the notice names another scene";
                    click(640, 440);
                }
                break;
            case 5:
                if (live("MainMenu") && !live("Notice") && calm && waited(20)) {
                    auto* campaign = director::QuilDirector::live(d);
                    results_["slot closed on the title"] = campaign != nullptr && !campaign->real_save ? "ok" : "still open";
                    click(1010, 380);
                }
                break;
            case 6:
                if (live("SaveSelectionScreen") && calm && waited(30)) {
                    auto* slots = first_of<menus::SaveSelection>(d, "SaveSelectionScreen");
                    results_["slot shows its campaign"] =
                        slots != nullptr && slots->summaries[0].has_data && slots->summaries[0].area_name == "AREA_NAME_HOUSE"
                            ? "ok"
                            : "not shown";
                    click(240, 660);
                }
                break;
            case 7:
                if (live("Prompt") && waited(10)) click(520, 440);
                break;
            case 8:
                if (waited(60)) {
                    auto* slots = first_of<menus::SaveSelection>(d, "SaveSelectionScreen");
                    results_["deleted"] = !std::filesystem::exists(slot) && std::filesystem::exists(slot + ".deleted") &&
                                                  slots != nullptr && !slots->summaries[0].has_data
                                              ? "ok"
                                              : "still there";
                    key(41);
                }
                break;
            case 9:
                if (live("MainMenu") && calm && waited(20)) {
                    results_["back to the title"] = "ok";
                    write();
                    app.screenshot_frame = frame + 1;
                }
                break;
            default: break;
        }
        if (frame > 2000 && step_ < 10) {
            results_["stuck at step"] = std::to_string(step_);
            write();
            step_ = 10;
            app.screenshot_frame = frame + 1;
        }
    }

    PointerDevices* pointer = nullptr;

    static constexpr const char* kChecks[] = {"settings over the title", "new slot on disk", "campaign on the slot", "first scene",
                                              "slot closed on the title", "slot shows its campaign", "deleted",
                                              "back to the title"};

private:
    static std::u16string notice_text(Director& d) {
        auto* panel = first_of<MenuPanel>(d, "Notice");
        Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
        auto* box = r != nullptr ? dynamic_cast<swf::DynamicTextBox*>(r->find_child("text")) : nullptr;
        return box != nullptr ? box->text : std::u16string();
    }
    template <class T> static T* first_of(Director& d, const char* scene) {
        Scene* s = d.GetLiveScene(scene);
        return s != nullptr ? static_cast<T*>(s->first_of_type(T::kTypeId)) : nullptr;
    }
    void advance() {
        ++step_;
        since_ = last_frame_;
    }
    // A press and release of the left button at a point of the interface screen.
    void click(float x, float y) {
        pointer->mouse_x = x * kToWindow;
        pointer->mouse_y = y * kToWindow;
        PlatformEvent move;
        move.type = PlatformEventType::MouseMotion;
        move.x = x * kToWindow;
        move.y = y * kToWindow;
        for (int i = 0; i < 3; ++i) queue_.push_back(move);
        PlatformEvent down = move;
        down.type = PlatformEventType::MouseButtonDown;
        down.button = 1;
        queue_.push_back(down);
        pending_up_ = down;
        pending_up_.type = PlatformEventType::MouseButtonUp;
        release_at_ = last_frame_ + 8;
        advance();
    }
    void key(int32_t scancode) {
        PlatformEvent down;
        down.type = PlatformEventType::KeyDown;
        down.scancode = scancode;
        queue_.push_back(down);
        pending_up_ = down;
        pending_up_.type = PlatformEventType::KeyUp;
        release_at_ = last_frame_ + 3;
        advance();
    }
    void write() {
        std::ofstream out(report_);
        for (const auto& [name, value] : results_) out << name << ": " << value << "\n";
    }

public:
    // The release of the last press, a few frames after it.
    void release_due() {
        if (release_at_ >= 0 && last_frame_ >= release_at_) {
            queue_.push_back(pending_up_);
            release_at_ = -1;
        }
    }

private:
    std::string report_, user_;
    std::vector<PlatformEvent> queue_;
    PlatformEvent pending_up_;
    int64_t release_at_ = -1;
    int64_t last_frame_ = -1;
    int64_t delivered_frame_ = -1;
    int64_t since_ = 0;
    int step_ = 0;
    std::map<std::string, std::string> results_;
};

class FrontEnd : public ProgramRun {};

TEST_F(FrontEnd, TheTitleLeadsToASlotMadeOnDiskIntoItsCampaignAndBackAndTheSlotIsDeleted) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string report = root + "/report.txt";
    const std::string shot = root + "/shot.png";
    const std::string user_folder = user;
    EXPECT_EXIT(run_program(demo, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                             "-use_device_cursors", "false", "-screenshot", shot, "-screenshot_frame", "1000000"},
                            4000,
                            [report, user_folder](app::QuilApplication& app) {
                                static FrontEndProbe probe(report, user_folder);
                                static PointerDevices devices(input_devices());
                                set_input_devices(&devices);
                                set_input_focus_override(FocusOverride::Focused);
                                probe.pointer = &devices;
                                auto pass = app.event_source;
                                app.event_source = [&app, pass](PlatformEvent& e) {
                                    probe.on_pass(app);
                                    probe.release_due();
                                    if (probe.next_event(e)) return true;
                                    return pass(e);
                                };
                            }),
                ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found;
    std::istringstream lines(read_text(report));
    for (std::string line; std::getline(lines, line);)
        if (const size_t colon = line.find(": "); colon != std::string::npos) found[line.substr(0, colon)] = line.substr(colon + 2);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"];
    for (const char* name : FrontEndProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
}

}  // namespace
}  // namespace brennic
