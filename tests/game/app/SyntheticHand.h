// A hand on the mouse and keys of the running game, for the tests that drive the whole program:
// presses, clicks and window closes queued one a frame, and the results of a script's checks
// written to a report the test reads back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/app/DeskDevices.h"
#include "game/app/ProgramRun.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilApplication.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseScene.h"
#include "game/view/menus/Menus.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "platform/InputDevices.h"
#include "platform/PlatformEvent.h"

namespace brennic::program_test {

// The house the running campaign shows, null when none is up.
inline house::House* house_of(Director& d) {
    director::QuilDirector* q = director::QuilDirector::live(d);
    return q != nullptr ? house::live_house(*q) : nullptr;
}
// The house is up and the player's: loaded, its scene running, no interstitial over it.
inline bool house_is_running(Director& d) {
    house::House* h = house_of(d);
    return h != nullptr && h->loaded && !h->owning_scene()->inactive && d.GetLiveScene("Interstitial") == nullptr;
}

// The pointer stands where the probe puts it: Xvfb has no hand on its mouse and gives no window
// focus.
using PointerDevices = program_test::DeskDevices;

// A hand on the mouse and keys of the running game: presses, clicks and window closes queued
// one a frame, and the results of a script's checks, written to a report.
class SyntheticHand {
public:
    SyntheticHand(std::string report, std::string user) : report_(std::move(report)), user_(std::move(user)) {}
    virtual ~SyntheticHand() = default;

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
        script(app, frame);
        // A carried cat is let go, and a click lands a few frames after the pointer moved, at the
        // same steps on a loaded machine.
        one_fixed_step_this_frame(app);
    }

    // The release of the last press, a few frames after it.
    void release_due() {
        if (release_at_ >= 0 && last_frame_ >= release_at_) {
            queue_.push_back(pending_up_);
            release_at_ = -1;
        }
    }

    PointerDevices* pointer = nullptr;
    // Window pixels per pixel of the interface screen: 0.5 for a window of 640 x 360.
    float to_window = 0.5f;

protected:
    virtual void script(app::QuilApplication& app, int64_t frame) = 0;

    bool waited(int64_t frames) const { return last_frame_ - since_ >= frames; }
    static std::u16string text_in(Director& d, const char* scene) {
        auto* panel = first_of<MenuPanel>(d, scene);
        Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
        // A prompt's text box is "prompt", a notice's "text".
        auto* box = r != nullptr ? dynamic_cast<swf::DynamicTextBox*>(r->find_child("prompt")) : nullptr;
        if (box == nullptr && r != nullptr) box = dynamic_cast<swf::DynamicTextBox*>(r->find_child("text"));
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
        for (const PlatformEvent& e : pointer_press(*pointer, x * to_window, y * to_window)) queue_.push_back(e);
        pending_up_ = queue_.back();
        pending_up_.type = PlatformEventType::MouseButtonUp;
        release_at_ = last_frame_ + 8;
        advance();
    }
    // A press of the left button at a point, held until the run ends.
    void press_and_hold(float x, float y) {
        pointer->mouse_x = x * to_window;
        pointer->mouse_y = y * to_window;
        PlatformEvent down;
        down.type = PlatformEventType::MouseButtonDown;
        down.x = x * to_window;
        down.y = y * to_window;
        down.button = 1;
        queue_.push_back(down);
        advance();
    }
    // The pointer moved to a point of the interface screen, the buttons as they are.
    void move_pointer(float x, float y) {
        pointer->mouse_x = x * to_window;
        pointer->mouse_y = y * to_window;
        PlatformEvent move;
        move.type = PlatformEventType::MouseMotion;
        move.x = x * to_window;
        move.y = y * to_window;
        queue_.push_back(move);
    }
    // The left button let go where the pointer stands.
    void release_left() {
        PlatformEvent up;
        up.type = PlatformEventType::MouseButtonUp;
        up.x = pointer->mouse_x;
        up.y = pointer->mouse_y;
        up.button = 1;
        queue_.push_back(up);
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
    // The window's close button.
    void close_window() {
        PlatformEvent close;
        close.type = PlatformEventType::WindowCloseRequested;
        queue_.push_back(close);
        advance();
    }
    void write() {
        std::ofstream out(report_);
        for (const auto& [name, value] : results_) out << name << ": " << value << "\n";
    }
    // Stops the script with the step it waited at when it did not get on.
    void give_up_after(app::QuilApplication& app, int64_t frame, int64_t limit, int steps) {
        if (frame > limit && step_ < steps) {
            results_["stuck at step"] = std::to_string(step_);
            std::string scenes;
            for (Scene* s : app.director.scenes) scenes += s->name + (s->destroy_requested ? "(going) " : " ");
            results_["scenes"] = scenes;
            stuck_details(app);
            write();
            step_ = steps;
            app.screenshot_frame = frame + 1;
        }
    }

    // What a script adds to its report when it did not get on.
    virtual void stuck_details(app::QuilApplication&) {}
    // The first two steps of a script: Play on the title, then the first slot. True once past
    // them.
    bool past_title_and_first_slot(app::QuilApplication& app, int64_t frame, int64_t limit, int steps) {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        if (step_ == 0 && d.GetLiveScene("MainMenu") != nullptr && calm && waited(20)) click(1010, 380);
        if (step_ == 1 && d.GetLiveScene("SaveSelectionScreen") != nullptr && calm && waited(30)) click(240, 420);
        if (step_ >= 2) return true;
        give_up_after(app, frame, limit, steps);
        return false;
    }
    // Leaves a new campaign's opening at once (its own tests play it) once it can be left: the four
    // grown cats a first run sets out with, made for the caller's tutorial run. Empty until then.
    std::vector<int64_t> leave_opening_with_grown_cats(app::QuilApplication& app) {
        Director& d = app.director;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        if (d.GetLiveScene("Cutscene") == nullptr || campaign == nullptr || !campaign->real_save ||
            menus::screen_transition_busy(d) || !waited(10))
            return {};
        d.DestroyScene("Cutscene");
        std::vector<int64_t> party;
        for (int i = 0; i < 4; ++i) {
            cats::CatData* cat = campaign->cat_database->CreateCat(i % 2);
            cat->birth_day = -10;
            party.push_back(cat->id);
        }
        return party;
    }
    // Steps 2 and 3 of the tests that begin at home: the opening left with four grown cats, the
    // tutorial run begun with them (`before` sets the campaign up first) and brought home from its
    // map at once.
    void come_home_from_a_first_run(app::QuilApplication& app,
                                    const std::function<void(director::QuilDirector&)>& before = {}) {
        director::QuilDirector* campaign = director::QuilDirector::live(app.director);
        if (campaign == nullptr) return;
        if (step_ == 2) {
            if (std::vector<int64_t> party = leave_opening_with_grown_cats(app); !party.empty()) {
                if (before) before(*campaign);
                campaign->StartTutorialAdventure(party);
                advance();
            }
        } else if (step_ == 3 && app.director.GetLiveScene("Map") != nullptr && !menus::screen_transition_busy(app.director) &&
                   waited(30)) {
            campaign->CompleteReturnHome();
            advance();
        }
    }
    // The opening of the scripts that begin at home: past the title and the first slot, with an
    // unlock's popup closed whenever one shows. True once the script's own steps may run.
    bool past_title_slot_and_popups(app::QuilApplication& app, int64_t frame, int64_t limit, int steps) {
        if (!past_title_and_first_slot(app, frame, limit, steps)) return false;
        if (!answer_unlock_popup(app)) return true;
        give_up_after(app, frame, limit, steps);
        return false;
    }
    // Steps 2 and 3 for a player who skipped the tutorial (the guide does not lead the first days
    // in the house; the house program's test follows its lessons) and whose campaign is given no
    // junk, which is drawn anew for every slot and can leave a room no place a piece fits.
    void come_home_skipping_the_tutorial_without_junk(app::QuilApplication& app) {
        come_home_from_a_first_run(app, [](director::QuilDirector& c) {
            c.save.CacheIntProperty("given_junk_furniture", 1);
            c.save.CacheIntProperty("tutorial_skipped", 1);
        });
    }
    static bool guide_speaks(Director& d) {
        dialogue::Tutorial* guide = dialogue::campaign_guide(d);
        return guide != nullptr && guide->current_sequence != nullptr;
    }
    // The guide's lines answered as a player answers them: a click on its bubble once a line has
    // stood a while. True while the guide speaks (the scenes below it take no input then); the
    // sequences heard are kept in the order they began.
    bool answer_guide(app::QuilApplication& app) {
        dialogue::Tutorial* guide = dialogue::campaign_guide(app.director);
        const bool speaks = guide != nullptr && guide->current_sequence != nullptr;
        if (speaks && (heard_.empty() || heard_.back() != guide->current_sequence->name || guide_since_ < 0))
            heard_.push_back(guide->current_sequence->name);
        return click_while_shown(guide_since_, speaks, kGuideBubble);
    }
    // An unlock's popup read and closed with its OK, as a player closes it. True while one shows
    // (the scene that showed it waits).
    bool answer_unlock_popup(app::QuilApplication& app) {
        return click_while_shown(popup_since_, app.director.GetLiveScene("UnlockMessage") != nullptr, kPopupOk);
    }
    // While something is shown, a click on it once it has stood a while, again every while it
    // stays; the script's step and its wait are left as they were.
    bool click_while_shown(int64_t& since, bool shown, const float (&at)[2]) {
        if (!shown) {
            since = -1;
            return false;
        }
        if (since < 0) since = last_frame_;
        const int64_t frames = last_frame_ - since;
        if (frames >= kGuideLineFrames && frames % kGuideLineFrames == 0) {
            const int64_t keep = since_;
            click(at[0], at[1]);
            --step_;
            since_ = keep;
        }
        return true;
    }
    static constexpr float kPopupOk[2] = {640, 470};
    // One frame of a step that reads the night's cards as a player does: a card that has stood a
    // while is let go with its OK (the step stays where it is). True once the cards are over and
    // the next day's house has run a while.
    bool past_the_night_cards(Director& d, bool house_runs, bool calm) {
        const bool cards_shown = d.GetLiveScene("Interstitial") != nullptr;
        if (cards_shown && calm && waited(50)) {
            ++night_cards_;
            click(kNightCardOk[0], kNightCardOk[1]);
            --step_;
            return false;
        }
        return !cards_shown && house_runs && calm && night_cards_ > 0 && waited(60);
    }
    static constexpr float kNightCardOk[2] = {640, 644};

    // The guide's sequences heard so far, comma-separated.
    std::string heard() const {
        std::string all;
        for (const std::string& name : heard_) all += (all.empty() ? "" : ",") + name;
        return all;
    }
    static constexpr float kGuideBubble[2] = {720, 560};
    static constexpr int64_t kGuideLineFrames = 40;

    static std::string ok(bool yes, const char* otherwise) { return yes ? std::string("ok") : std::string(otherwise); }
    // Where a picture of the window goes: the file the variable names, else beside the report.
    std::string shot_path(const char* variable, const std::string& suffix) const {
        const char* path = std::getenv(variable);
        return path != nullptr ? std::string(path) : report_ + suffix;
    }


    std::string report_, user_;
    int step_ = 0;
    std::map<std::string, std::string> results_;

private:
    std::vector<PlatformEvent> queue_;
    std::vector<std::string> heard_;
    int64_t guide_since_ = -1;
    int64_t popup_since_ = -1;
    int night_cards_ = 0;
    PlatformEvent pending_up_;
    int64_t release_at_ = -1;
    int64_t last_frame_ = -1;
    int64_t delivered_frame_ = -1;
    int64_t since_ = 0;
};

// Plays the demo in a child process with a hand of class `Probe` (made from the report's path,
// the user folder and `extra`) on its mouse and keys, and returns the report its script wrote.
// The hand's window pixels per interface pixel are its own times `window_scale`, for a window
// smaller than the one it was written for.
template <class Probe, class... Extra>
std::map<std::string, std::string> play_with_scaled_hand(float window_scale, const std::string& xdg,
                                                         const std::string& user, const std::string& report,
                                                         std::vector<std::string> args, int close_after_frames,
                                                         Extra... extra) {
    EXPECT_EXIT(run_program(demo_folder(), xdg, std::move(args), close_after_frames,
                            [window_scale, report, user, extra...](app::QuilApplication& app) {
                                static Probe probe(report, user, extra...);
                                static const bool scaled = (probe.to_window *= window_scale, true);
                                (void)scaled;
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
    return read_report(report);
}

template <class Probe, class... Extra>
std::map<std::string, std::string> play_with_hand(const std::string& xdg, const std::string& user,
                                                  const std::string& report, std::vector<std::string> args,
                                                  int close_after_frames, Extra... extra) {
    return play_with_scaled_hand<Probe>(1.0f, xdg, user, report, std::move(args), close_after_frames, extra...);
}

// The program in a 1280 x 720 window, its pointer the synthetic hand's alone.
template <class Probe, class... Extra>
std::map<std::string, std::string> play_windowed(const std::string& xdg, const std::string& user, const std::string& report,
                                                 int close_after_frames, Extra... extra) {
    return play_with_hand<Probe>(
        xdg, user, report,
        {"-screen_mode", "windowed", "-window__width", "1280", "-window_height", "720", "-use_device_cursors", "false"},
        close_after_frames, extra...);
}

// The same in a 320 x 180 window, for a play whose checks read no point of a picture: the software
// renderer of the test machines fills every pixel of every frame, and a drawn run's frames are
// most of its time.
template <class Probe, class... Extra>
std::map<std::string, std::string> play_in_small_window(const std::string& xdg, const std::string& user,
                                                        const std::string& report, int close_after_frames,
                                                        Extra... extra) {
    return play_with_scaled_hand<Probe>(
        0.25f, xdg, user, report,
        {"-screen_mode", "windowed", "-window__width", "320", "-window_height", "180", "-use_device_cursors", "false"},
        close_after_frames, extra...);
}

}  // namespace brennic::program_test
