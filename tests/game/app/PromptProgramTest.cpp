// The game's modal boxes in the running game, answered with synthetic mouse events through its
// own frame loop: a new slot's first run comes home, where what it unlocked is told on the paper
// popup over the waiting house and a click lets it go; the party's night passes, and the next day
// a single cat carried into the box and the sign clicked ask whether to set out with fewer than
// four: no keeps the party home, yes sets out.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/app/HouseHand.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/PlacementAreas.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/Prompts.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::prompt_program {
namespace {

using program_test::ProgramRun;
using program_test::house_of;

// The question's buttons on the interface screen.
constexpr float kYes[2] = {520, 440}, kNo[2] = {760, 440};

// A script played one frame at a time: each call of script looks the scenes up anew, and step_
// says which case is due. A case whose conditions do not hold yet breaks and is tried again on the
// next frame. Findings gather in results_, and the test later reads them back by name from the
// report file.
class PromptProbe : public program_test::HouseHand {
public:
    PromptProbe(std::string report, std::string user, std::string shot)
        : HouseHand(std::move(report), std::move(user)), shot_(std::move(shot)) {
        to_window = 1.0f;
    }
    // These names must match the keys script writes into results_ letter for letter: the test
    // looks each one up and wants "ok", so a name that was not written reads as an empty string
    // and fails.
    static constexpr const char* kChecks[] = {"the house waits under the popup", "the popup lets the house go",
                                              "one cat in the box",              "the question asks",
                                              "the house waits under the question", "no keeps the party home",
                                              "yes sets out"};

private:
    static menus::YesNoPrompt* prompt_of(Director& d) { return first_of<menus::YesNoPrompt>(d, "YesNoPrompt"); }
    // The sign's button where the screen shows it (it slides over to the box once cats sit in it).
    void click_sign(house::House* h) {
        Button* sign = h != nullptr ? h->end_day_button : nullptr;
        // Without a sign there is no click, and since it is the click that moves the script on,
        // the calling step stays where it is and tries again on the next frame.
        if (sign == nullptr) return;
        Vec2D p = sign->center_position();
        // The button's centre is in its camera's world, while click takes a point on the screen. A
        // sign without a live camera has its centre used as it stands.
        if (Component* camera = sign->live_camera()) p = camera_world_to_screen(camera, p);
        click(float(p.x), float(p.y));
    }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = house_of(d);
        Scene* house_scene = h != nullptr ? h->owning_scene() : nullptr;
        // The null test on h comes first because house_scene is null whenever h is.
        const bool house_runs = h != nullptr && h->loaded && !house_scene->inactive && !live("Interstitial");
        // Cleared on each frame so that the picture asked for in step 9 does not end the run:
        // steps 10 to 13 come after it.
        app.quit_after_screenshot = false;
        // An aid for a run that hangs: with the variable set, the report is rewritten every 300
        // frames with the step, the scenes and the state of the question's clip. It stands ahead
        // of the early returns below, so it also covers the title and the popups.
        if (frame % 300 == 0 && std::getenv("QUILL_PROMPT_PROGRESS") != nullptr) {
            results_["progress"] = "step " + std::to_string(step_) + " frame " + std::to_string(frame);
            std::string scenes;
            for (Scene* s : d.scenes) scenes += s->name + (s->paused ? "(paused) " : " ");
            results_["progress scenes"] = scenes;
            if (menus::YesNoPrompt* p = prompt_of(d)) {
                Renderer* r = p->panel != nullptr ? p->panel->live_renderer() : nullptr;
                swf::MovieClip* clip = r != nullptr ? r->get_movieclip() : nullptr;
                results_["progress prompt"] = std::string(p->waiting() ? "waiting" : "not waiting") +
                                              (clip == nullptr ? " no clip" : clip->playing() ? " playing" : " stopped") +
                                              (clip != nullptr ? " at " + std::to_string(clip->current_frame) : "");
            }
            write();
        }
        if (!past_title_and_first_slot(app, frame, 10500, 13)) return;
        // The first run's unlock is told at home; the house waits under it.
        if (live("UnlockMessage") && house_scene != nullptr && !popup_seen_) {
            // Recorded on the first frame the popup is seen, before answer_unlock_popup below can
            // let it go. The flag keeps later frames from overwriting the finding, and step 4 uses
            // it to tell a popup that went away from one that did not come.
            popup_seen_ = true;
            results_["the house waits under the popup"] = ok(house_scene->paused, "the house runs on");
        }
        // While a popup or the guide is being answered the steps stand still, so that no step's
        // own click falls into it. The give-up check still runs here, or a popup that stays would
        // hold the script without a report.
        if (answer_unlock_popup(app) || answer_guide(app)) {
            give_up_after(app, frame, 10500, 13);
            return;
        }
        switch (step_) {
            case 2:
            case 3:
                come_home_from_a_first_run(app, [](director::QuilDirector& c) {
                    c.save.CacheIntProperty("tutorial_skipped", 1);
                    c.save.CacheIntProperty("butch_box_unlocked", 1);
                });
                break;
            case 4:
                // The party comes home for the night: the box opens with the next day.
                if (house_runs && calm && waited(90)) {
                    results_["the popup lets the house go"] =
                        ok(popup_seen_ && !house_scene->paused, popup_seen_ ? "the house still waits" : "no popup at home");
                    // At night the click on the sign moves the script to step 5, which waits out
                    // the night's cards. By day there are no cards to pass, so two advances lead
                    // from step 4 straight to step 6.
                    if (h->night) {
                        click_sign(h);
                    } else {
                        advance();
                        advance();
                    }
                }
                break;
            case 5:
                if (past_the_night_cards(d, house_runs, calm)) advance();
                break;
            case 6:
                if (house_runs && calm && waited(40)) {
                    ComponentListRef<house::HouseCat> all = h->GetSceneComponents<house::HouseCat>();
                    // The loop ends at the first cat the box would take, since runner_ then is no
                    // longer negative.
                    for (uint32_t i = 0; i < all.size() && runner_ < 0; ++i)
                        if (all[i] != nullptr && all[i]->present && h->box() != nullptr && h->box()->CanTakeCat(all[i]))
                            runner_ = all[i]->cat_id;
                    // The run's cats may be too worn to set out again: a grown stray takes the place.
                    if (runner_ < 0) {
                        cats::CatData* stray = campaign->cat_database->CreateCat(0);
                        // Ten days old on any date: on day 3 the birth day becomes -7.
                        stray->birth_day = campaign->current_day - 10;
                        // If the house gives no cat back, runner_ stays -1; step 7 then finds no
                        // cat with that id and holds until the script gives up.
                        if (house::HouseCat* c = h->AddCat(stray->id)) {
                            c->set_position({h->stray_spawn.x, h->stray_spawn.y});
                            runner_ = stray->id;
                        }
                        h->Save();
                    }
                    advance();
                }
                break;
            case 7:
                if (house_runs && calm && waited(40)) {
                    house::HouseCat* cat = nullptr;
                    ComponentListRef<house::HouseCat> all = h->GetSceneComponents<house::HouseCat>();
                    // The cat is looked up by its id on each frame of the carrying, so no pointer
                    // has to outlive a frame.
                    for (uint32_t i = 0; i < all.size(); ++i)
                        if (all[i] != nullptr && all[i]->cat_id == runner_) cat = all[i];
                    // This leaves the switch, not the loop above, so the give-up check at the end
                    // still runs.
                    if (cat == nullptr) break;
                    // A point relative to the box: for a box at (10, 3) the cat is carried to (12,
                    // 7.5). carry is called again each frame until it returns true.
                    const Vec2D above_box = {h->box()->position().x + 2.0, h->box()->position().y + 4.5};
                    if (carry(h, cat, above_box)) advance();
                }
                break;
            case 8:
                if (waited(90)) {
                    results_["one cat in the box"] = ok(h->box()->occupied() == 1, std::to_string(h->box()->occupied()).c_str());
                    click_sign(h);  // a click moves the script on
                }
                break;
            case 9:
                if (menus::YesNoPrompt* p = prompt_of(d); p != nullptr && p->waiting() && waited(30)) {
                    const std::u16string text = text_in(d, "YesNoPrompt");
                    // Compared with the text table's own entry, so a reworded question still
                    // passes. The test for an empty text keeps two empty strings from counting as
                    // a match.
                    const std::u16string wanted = strings_database().lookup("POPUP_TRY_EMBARK_LESS_THAN_4", true);
                    results_["the question asks"] = ok(!text.empty() && text == wanted, wide_to_utf8(text).c_str());
                    results_["the house waits under the question"] = ok(house_scene->paused, "the house runs on");
                    app.screenshot_path = shot_;
                    // The picture is due one frame later, at 901 when this is frame 900, so the
                    // question has to stay open until then; step 10 holds its click back until the
                    // file exists.
                    app.screenshot_frame = frame + 1;
                    advance();
                } else if (waited(300)) {
                    // Without a question no picture is asked for either, so step 10 finds no file
                    // and the run ends as stuck, with this entry naming the cause.
                    results_["the question asks"] = "no question";
                    advance();
                }
                break;
            case 10:
                if (waited(10) && std::filesystem::exists(shot_)) {
                    click(kNo[0], kNo[1]);
                }
                break;
            case 11:
                if (waited(60)) {
                    // "No" has to leave everything as it was: the question gone, no class chooser,
                    // the house running again and the cat still in the box.
                    results_["no keeps the party home"] =
                        ok(!live("YesNoPrompt") && !live("ClassChooser") && !house_scene->paused && h->box()->occupied() == 1,
                           live("YesNoPrompt") ? "the question stays" : "the party left or the house waits");
                    // The same sign is clicked with the same single cat, so the question comes a
                    // second time for step 12 to answer with yes.
                    click_sign(h);
                }
                break;
            case 12:
                if (menus::YesNoPrompt* p = prompt_of(d); p != nullptr && p->waiting() && waited(30)) {
                    click(kYes[0], kYes[1]);
                }
                break;
            case 13:
                if (live("ClassChooser") && calm && waited(30)) {
                    // The party must be exactly the carried cat: with runner_ 7, {7} passes, while
                    // {7, 8} or an empty party does not.
                    results_["yes sets out"] = ok(campaign->party == std::vector<int64_t>{runner_}, "another party");
                    // The report is written before the window closes, since the findings live in
                    // the game's process and reach the test through the file.
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 10500, 13);
    }

    std::string shot_;
    bool popup_seen_ = false;
    // The id of the cat that sets out, chosen in step 6 and used in steps 7 and 13; -1 means none
    // is chosen yet.
    int64_t runner_ = -1;
};

// Adds nothing to ProgramRun; it gives these tests a suite name of their own on the same folders.
class PromptProgram : public ProgramRun {};

TEST_F(PromptProgram, AtHomeThePopupAndTheQuestionAreAnsweredWithTheMouse) {
    // The path comes out the same in the test and in its death-test child, because the child takes
    // root over from the environment.
    const std::string shot = root + "/prompt.png";
    std::map<std::string, std::string> found =
        program_test::play_windowed<PromptProbe>(xdg, user, root + "/prompt.txt", 12000, shot);
    // Asked with count, as indexing would add an empty entry for a key that is not there.
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : PromptProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;

    // The question's picture: its purple board over the dimmed house, its two buttons.
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels, so in the colours below index 0 is red, 1 green
    // and 2 blue, whatever the file itself holds.
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the question";
    // The points are (360, 300), on the left of the board, and (700, 440), 60 left of the point
    // where step 10 clicks "no", to keep off the middle of the button.
    const std::array<int, 3> board = program_test::colour_around(pixels, w, h, 640 - 280, 300);
    const std::array<int, 3> button = program_test::colour_around(pixels, w, h, 760 - 60, 440);
    // The margins keep a grey from passing: (80, 80, 80) fails as 80 is not above 90, while (90,
    // 60, 120) passes with 120 above 70.
    EXPECT_GT(board[2], board[1] + 10) << "the board is purple";
    EXPECT_GT(button[0], button[2] + 30) << "the button is brown";
    stbi_image_free(pixels);
    // Copied out on request, because TearDown removes the whole run folder and the picture with
    // it.
    if (const char* keep = std::getenv("QUILL_PROMPT_SHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace brennic::prompt_program
