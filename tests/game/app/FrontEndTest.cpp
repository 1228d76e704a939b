// The front end of the running game, driven by synthetic mouse and key events: the title's play
// board leads to the save slots, an empty slot is made on disk and its campaign begun with its
// opening, which the pause menu leaves for the title, the slot then shows its campaign, and
// deleting it, confirmed, moves its file aside; a new slot's opening picks the tutorial's cats.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundEffect/AudioEngine.h"
#include "audio/backend/NullAudioBackend.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/app/DeskDevices.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/map/MapState.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/house/House.h"
#include "game/view/menus/ClassChooser.h"
#include "game/view/menus/IntroSequence.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/music/QuilsicController.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "game/view/pause/PauseMenu.h"
#include "game/view/pause/PauseMenuScene.h"
#include "platform/InputDevices.h"
#include "platform/PlatformEvent.h"
#include "rendering/PostProcess.h"
#include "rendering/RenderTarget.h"
#include "game/app/ShownTexts.h"
#include "game/app/WatchedPlay.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::read_report;
using program_test::read_text;
using program_test::run_program;
using program_test::PointerDevices;
using program_test::SyntheticHand;
using program_test::no_raw_texts;

class FrontEndProbe : public SyntheticHand {
public:
    using SyntheticHand::SyntheticHand;

    static constexpr const char* kChecks[] = {"settings over the title", "new slot on disk", "campaign on the slot", "first scene",
                                              "slot closed on the title", "slot new again", "slot shows its campaign", "deleted",
                                              "back to the title", "no raw text on the title", "no raw text in the settings",
                                              "no raw text on the slots"};

protected:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        const std::string slot = user_ + "saves/steamcampaign01.sav";
        // The second slot holds a campaign at home from before the run.
        const std::string begun_slot = user_ + "saves/steamcampaign02.sav";
        switch (step_) {
            case 0:
                if (live("MainMenu") && calm && waited(20)) {
                    results_["no raw text on the title"] = no_raw_texts(d);
                    click(1010, 452);
                }
                break;
            case 1:
                if (pause::PauseMenuScene* p = pause::find_pause_scene(d); p != nullptr && p->paused && p->menu != nullptr &&
                                                                          p->menu->current_panel == "settings_game" &&
                                                                          waited(40)) {
                    results_["settings over the title"] = p->menu->opened_from_main_menu ? "ok" : "not from the title";
                    results_["no raw text in the settings"] = no_raw_texts(d);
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
            case 4: {
                // The campaign's first scene is its opening; the player leaves it for the title
                // through the pause menu. Escape is pressed a second after the opening has settled,
                // the slots' screen (which keeps the cancel for itself) and every fade gone: counted
                // from the click, a fast machine's frames had run out before the opening came, and
                // the press fell on its first frame.
                const bool settled = first_of<menus::BeaniesIntroSequence>(d, "Cutscene") != nullptr && calm &&
                                     !live("SaveSelectionScreen") && !pause::transition_running(d);
                if (!settled) opening_settled_at_ = -1;
                else if (opening_settled_at_ < 0) opening_settled_at_ = frame;
                if (!left_opening_ && settled && frame - opening_settled_at_ >= 60) {
                    results_["new slot on disk"] = std::filesystem::exists(slot) ? "ok" : "no file";
                    auto* campaign = director::QuilDirector::live(d);
                    results_["campaign on the slot"] =
                        campaign != nullptr && campaign->real_save && campaign->open_error.empty() ? "ok" : "no";
                    results_["first scene"] = live("Notice") ? "a notice over the opening" : "ok";
                    left_opening_ = true;
                    key(41);
                    --step_;  // the pause menu's button is this step's too
                } else if (left_opening_) {
                    if (pause::PauseMenuScene* p = pause::find_pause_scene(d); p != nullptr && p->paused && waited(40))
                        click(170, 360);
                } else if (live("Notice") && waited(10)) {
                    results_["first scene"] = "a notice in place of the opening";
                    click(640, 440);
                }
                break;
            }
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
                    // Left during its opening, the new campaign saved nothing: its slot is new.
                    results_["slot new again"] = slots != nullptr && !slots->summaries[0].has_data ? "ok" : "reads as begun";
                    results_["slot shows its campaign"] =
                        slots != nullptr && slots->summaries[1].has_data && slots->summaries[1].area_name == "AREA_NAME_HOUSE"
                            ? "ok"
                            : "not shown";
                    results_["no raw text on the slots"] = no_raw_texts(d);
                    const std::array<double, 4> erase =
                        slots != nullptr ? slots->panel->child_world_bounds("b1.terminate") : std::array<double, 4>{};
                    click(float((erase[0] + erase[1]) / 2.0), float((erase[2] + erase[3]) / 2.0));
                }
                break;
            case 7:
                if (live("YesNoPrompt") && waited(10)) click(520, 440);
                break;
            case 8:
                if (waited(60)) {
                    auto* slots = first_of<menus::SaveSelection>(d, "SaveSelectionScreen");
                    results_["deleted"] = !std::filesystem::exists(begun_slot) && std::filesystem::exists(begun_slot + ".deleted") &&
                                                  slots != nullptr && !slots->summaries[1].has_data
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
        give_up_after(app, frame, 3000, 10);
    }
    bool left_opening_ = false;
    int64_t opening_settled_at_ = -1;
};

// A campaign continued from its slot onto its map, where the player stands as in a battle of a
// run: the window's close asks before a save-scum and No keeps playing;
// the pause menu's give-up asks, and Yes ends the run at home.
class CampaignPauseProbe : public SyntheticHand {
public:
    using SyntheticHand::SyntheticHand;

    static constexpr const char* kChecks[] = {"campaign on the slot", "on its map", "close asks", "marked on the close", "no keeps playing",
                                              "adventure panel", "give-up asks", "run given up", "home after the defeat",
                                              "saved at home"};

protected:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        pause::PauseMenuScene* p = pause::find_pause_scene(d);
        auto ok = [](bool yes, const char* otherwise) { return yes ? std::string("ok") : std::string(otherwise); };
        switch (step_) {
            case 0:
                if (live("MainMenu") && calm && waited(20)) click(1010, 380);
                break;
            case 1:
                if (live("SaveSelectionScreen") && calm && waited(30)) click(240, 420);
                break;
            case 2:
                // The run resumes on its map; the party is there before the map misses it.
                if (live("Map") && campaign != nullptr) {
                    results_["campaign on the slot"] = ok(campaign->real_save &&
                                                              campaign->save.GetIntProperty("on_adventure", 0) == 1,
                                                          "no");
                    results_["on its map"] = ok(!live("Notice"), "a notice over the map");
                    campaign->act = 1;
                    campaign->party = {1, 2};
                    campaign->savescum_location = 1;
                    campaign->acted_since_save = true;
                    campaign->inventory->coins = 12;
                    campaign->house_inventory->house_food = 10;
                    advance();
                }
                break;
            case 3:
                if (calm && waited(10)) close_window();
                break;
            case 4:
                if (live("YesNoPrompt") && waited(10)) {
                    const std::u16string text = text_in(d, "YesNoPrompt");
                    results_["close asks"] = ok(text.find(u"battle half fought") != std::u16string::npos &&
                                                    text.find(u"Someone will notice") != std::u16string::npos,
                                                "the prompt says something else");
                    results_["marked on the close"] =
                        ok(campaign != nullptr && campaign->save.GetIntProperty("savescumlocation", -1) == 1, "not marked");
                    click(760, 440);
                }
                break;
            case 5:
                // A press while a transition runs is not the pause menu's: wait until the menu
                // itself sees none, its fades included (the prompt's close leaves one a moment).
                if (!live("YesNoPrompt") && calm && !pause::transition_running(d) && waited(30)) {
                    // The notice stands where the run's map would be, and the pause menu opens under
                    // no notice: it is put away as the map would be left open, without its answer.
                    if (Scene* notice = d.GetLiveScene("Notice")) {
                        notice->destroy_requested = true;
                        break;
                    }
                    results_["no keeps playing"] =
                        ok(app.running && campaign != nullptr && campaign->save.GetIntProperty("savescumlocation", -1) == 0,
                           "stopped or still marked");
                    key(41);
                }
                break;
            case 6:
                if (p != nullptr && p->paused && p->menu != nullptr && waited(40)) {
                    results_["adventure panel"] = ok(p->menu->current_panel == "pause_adventure", "another panel");
                    click(170, 520);
                }
                break;
            case 7:
                if (live("YesNoPrompt") && waited(10)) {
                    results_["give-up asks"] =
                        ok(text_in(d, "YesNoPrompt").find(u"Give up this run?") != std::u16string::npos, "another question");
                    click(520, 440);
                }
                break;
            case 8:
                if (campaign != nullptr && campaign->party.empty() && calm && live("House") && waited(30)) {
                    results_["run given up"] = ok(campaign->inventory->coins == 0 && !(p != nullptr && p->paused), "no");
                    // Home is the house.
                    results_["home after the defeat"] = ok(first_of<house::House>(d, "House") != nullptr, "no house");
                    results_["saved at home"] = ok(campaign->save.GetIntProperty("on_adventure", -1) == 0 &&
                                                       campaign->save.GetIntProperty("house_food", -1) == 20,
                                                   "not saved");
                    write();
                    // Nothing is half done now: the close quits at once.
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 3000, 9);
    }
};

// The first start: the intro plays over the waiting title scenes and its end opens the title;
// with the left button held from its start (the skip control) it is cut short. The intro's art
// tests neither depth nor stencil: played out, it leaves the window without a depth-stencil
// buffer; the skip banner, shown while the button is held, is drawn as a layer and makes one.
// Under the intro its own soundtrack plays, until a skip lets it go, and nothing else: neither
// the title's music nor the house's evening ambience. The title starts its music without the
// entry's intro, and no ambience.
template <bool kHoldSkip> class IntroProbe : public SyntheticHand {
public:
    using SyntheticHand::SyntheticHand;

    static constexpr const char* kChecks[] = {"intro first", "scenes below wait", "title after the intro", "scenes woken",
                                              "only its soundtrack under the intro", "the title's music alone"};

private:
    // The music director's music entry and ambience loop, "none" for either when nothing plays.
    static std::string playing(Director& d) {
        auto* music = d.shared_scene != nullptr ? static_cast<music::QuilsicController*>(
                                                      d.shared_scene->first_of_type(music::QuilsicController::kTypeId))
                                                : nullptr;
        if (music == nullptr) return "no music director";
        const std::string loop = music->ambience_player != nullptr ? music->ambience_player->slot_a.loop : "";
        return "music " + (music->current_music.empty() ? std::string("none") : music->current_music) + ", ambience " +
               (loop.empty() ? std::string("none") : loop);
    }
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        // The first sound heard under the intro that is not its own is the one reported.
        if (std::string& heard = results_["only its soundtrack under the intro"]; live("Cutscene") && !live("MainMenu") &&
                                                                                  (heard.empty() || heard == "ok")) {
            const std::string now = playing(d);
            Scene* cs = d.GetLiveScene("Cutscene");
            auto* intro = static_cast<menus::SwfCutscene*>(cs->first_of_type(menus::SwfCutscene::kTypeId));
            const bool own = now == "music audio/cutscenes/game_intro_music.ogg, ambience none";
            const bool let_go = intro != nullptr && intro->skipping && now == "music none, ambience none";
            heard = own || let_go ? "ok" : now;
        }
        if (Scene* cs = d.GetLiveScene("Cutscene"))
            if (auto* intro = static_cast<menus::SwfCutscene*>(cs->first_of_type(menus::SwfCutscene::kTypeId))) {
                if (swf::MovieClip* movie = intro->movie()) last_movie_frame_ = std::max(last_movie_frame_, movie->current_frame);
                skipped_ = skipped_ || intro->skipping;
                if (!live("MainMenu")) {
                    banner_shown_ = banner_shown_ || (intro->banner_renderer != nullptr && intro->banner_renderer->alpha > 0.0);
                    depth_stencil_in_intro_ =
                        depth_stencil_in_intro_ || (app.main_target && app.main_target->depth_stencil_renderbuffer);
                }
            }
        switch (step_) {
            case 0:
                if (live("Cutscene")) {
                    results_["intro first"] = live("MainMenu") ? "the title is up already" : "ok";
                    Scene* base = d.GetScene("Base");
                    results_["scenes below wait"] = base != nullptr && base->inactive ? "ok" : "the base scene runs";
                    if (kHoldSkip)
                        press_and_hold(640, 360);
                    else
                        advance();
                } else if (live("MainMenu")) {
                    results_["intro first"] = "the title came without the intro";
                    step_ = 1;
                }
                break;
            case 1:
                if (live("MainMenu") && !live("Cutscene")) {
                    results_["title after the intro"] = "ok";
                    results_["last movie frame"] = std::to_string(last_movie_frame_);
                    results_["skipped"] = skipped_ ? "yes" : "no";
                    results_["banner shown"] = banner_shown_ ? "yes" : "no";
                    results_["depth-stencil in the intro"] = depth_stencil_in_intro_ ? "yes" : "no";
                    Scene* base = d.GetScene("Base");
                    results_["scenes woken"] = base != nullptr && !base->inactive ? "ok" : "the base scene still waits";
                    const std::string now = playing(d);
                    results_["the title's music alone"] = now == "music main_menu, ambience none" ? "ok" : now;
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 2000, 2);
    }
    int32_t last_movie_frame_ = -1;
    bool skipped_ = false;
    bool banner_shown_ = false;
    bool depth_stencil_in_intro_ = false;
};

// A new slot's opening: the keeper's lines are clicked through, three new cats of the three
// genders wait on their cushions under their names, a click on a cat before the keeper asks
// picks nothing, the first and then the second cat clicked are picked, the third is sent off,
// and the tutorial run begins with the two picked: the director's party, set out and saved
// with the slot. The map of the tutorial has no screen in this build: its notice ends the play.
// The window is pictured once both cats are picked ("QUILL_INTRO_SHOT" names the file, else it
// lies beside the report).
class NewCampaignProbe : public SyntheticHand {
public:
    NewCampaignProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) {
        shot = shot_path("QUILL_INTRO_SHOT", ".choice.png");
    }

    static constexpr const char* kChecks[] = {"intro is the first scene", "three new cats",  "names shown",
                                              "early click picks nothing", "pad points",   "first pick",   "second pick",
                                              "the one left is sent off", "picture cleared", "tutorial party",
                                              "slot saved on the run"};
    std::string shot;

protected:
    static menus::BeaniesIntroSequence* intro_of(Director& d) {
        return first_of<menus::BeaniesIntroSequence>(d, "Cutscene");
    }
    // The centre of the hit area of a place, on the interface screen.
    static std::array<float, 2> place_centre(menus::BeaniesIntroSequence& intro, int32_t index) {
        const AABB b = intro.dialogue->renderer->get_world_bounds_of_child("bounds" + std::to_string(index));
        return {static_cast<float>((b.min_x + b.max_x) / 2), static_cast<float>((b.min_y + b.max_y) / 2)};
    }
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        menus::BeaniesIntroSequence* intro = intro_of(d);
        const std::string awaited = intro != nullptr && intro->dialogue != nullptr ? intro->dialogue->awaited_event : "";
        if (!past_title_and_first_slot(app, frame, 3800, 8)) return;
        switch (step_) {
            case 2:
                if (intro != nullptr && waited(30)) {
                    results_["intro is the first scene"] = ok(!live("Notice") && intro->dialogue != nullptr, "no dialogue");
                    std::set<int32_t> genders;
                    bool named = intro->cats.size() == 3;
                    for (size_t i = 0; i < intro->cats.size(); ++i) {
                        genders.insert(intro->cats[i]->gender);
                        auto* place = dynamic_cast<swf::DisplayObjectContainer*>(intro->dialogue->renderer->find_child("cat" + std::to_string(i)));
                        auto* name = place != nullptr ? dynamic_cast<swf::DynamicTextBox*>(place->findChild("name")) : nullptr;
                        named = named && name != nullptr && !name->text.empty() && name->text == intro->cats[i]->GetDisplayName();
                    }
                    results_["three new cats"] = ok(intro->cats.size() == 3 && genders == std::set<int32_t>{0, 1, 2}, "not three of the three genders");
                    results_["names shown"] = ok(named, "a place shows no name or another");
                    // The keeper has not asked yet: a click on a cat only moves the line on.
                    const auto at = place_centre(*intro, 1);
                    click(at[0], at[1]);
                }
                break;
            case 3:
                if (intro != nullptr && waited(30)) {
                    if (!results_.count("early click picks nothing"))
                        results_["early click picks nothing"] = ok(intro->chosen_cats.empty(), "a cat was picked");
                    if (awaited == "choose_cat1") {
                        // The pad's points: one per cat, place 1's lifted by 100, linked left to right.
                        auto* grid = first_of<app::VirtualNavGrid>(d, "Cutscene");
                        bool points = grid != nullptr && grid->points.size() == 3;
                        for (int32_t i = 0; points && i < 3; ++i) {
                            const app::NavPoint& p = grid->points[static_cast<size_t>(i)];
                            const auto c = place_centre(*intro, i);
                            points = std::abs(p.position.x - c[0]) < 0.5 && std::abs(p.position.y - (c[1] - (i == 1 ? 100 : 0))) < 0.5 &&
                                     p.left == (i == 0 ? -1 : i - 1) && p.right == (i == 2 ? -1 : i + 1) && p.up == -1 && p.down == -1;
                        }
                        results_["pad points"] = ok(points, "other points");
                        const auto at = place_centre(*intro, 2);
                        first_ = intro->cats[2];
                        click(at[0], at[1]);
                    } else {
                        click(640, 60);
                        step_ = 3;
                    }
                }
                break;
            case 4:
                if (intro != nullptr && awaited == "choose_cat2" && waited(20)) {
                    results_["first pick"] = ok(intro->chosen_cats.size() == 1 && intro->chosen_cats[0] == first_ &&
                                                    intro->animators[2]->requested.state == menus::BeaniesIntroSequence::kEmpty,
                                                "not the cat clicked");
                    // The picked cat's place no longer reacts.
                    const auto at = place_centre(*intro, 2);
                    click(at[0], at[1]);
                }
                break;
            case 5:
                if (intro != nullptr && waited(20)) {
                    if (intro->chosen_cats.size() != 1) {
                        results_["second pick"] = "the picked place picked again";
                        step_ = 7;
                        break;
                    }
                    const auto at = place_centre(*intro, 0);
                    second_ = intro->cats[0];
                    left_ = intro->cats[1];
                    click(at[0], at[1]);
                }
                break;
            case 6:
                if (intro != nullptr && waited(10) && intro->chosen_cats.size() == 2) {
                    results_["second pick"] = ok(intro->chosen_cats[1] == second_ && intro->dialogue->current_cat == left_,
                                                 "not the cat clicked, or the one left is not the keeper's");
                    results_["picture cleared"] = ok(intro->wake_fade <= 0.0 && intro->blur_effect != nullptr &&
                                                         !intro->blur_effect->enabled && !intro->overexpose_effect->enabled,
                                                     "still waking up");
                    app.screenshot_path = shot;
                    app.screenshot_frame = frame + 1;
                    app.quit_after_screenshot = false;
                    advance();
                }
                break;
            case 7:
                // The keeper's last lines are clicked through; the one left goes once.
                if (intro != nullptr && intro->rejection_done && !results_.count("the one left is sent off"))
                    results_["the one left is sent off"] =
                        ok(intro->animators[1]->requested.state == menus::BeaniesIntroSequence::kEmpty, "still idle");
                if (intro != nullptr && waited(40) && awaited != "reject_cat") {
                    click(640, 60);
                    --step_;
                }
                if (intro == nullptr && (live("Notice") || live("Map")) && calm && waited(10)) {
                    auto* campaign = director::QuilDirector::live(d);
                    const std::vector<int64_t> party = campaign != nullptr ? campaign->party : std::vector<int64_t>{};
                    bool set_out = party.size() == 2;
                    for (int64_t id : party) {
                        const cats::CatData* cat = campaign->cat_database->GetCat(id);
                        set_out = set_out && cat != nullptr && (cat->flags & cats::cat_flags::kSetOut) != 0;
                    }
                    results_["tutorial party"] = ok(first_ != nullptr && second_ != nullptr && set_out &&
                                                        party == std::vector<int64_t>{first_->id, second_->id} &&
                                                        !live("Cutscene"),
                                                    "another party");
                    saves::QuilSaveFile reopened;
                    reopened.set_user_folder(user_);
                    bool saved = reopened.Open("steamcampaign01.sav") == SQLSaveFile::OpenStatus::Ok &&
                                 reopened.GetIntProperty("on_adventure", 0) == 1 &&
                                 reopened.GetIntProperty("adventure_started", 0) == 1 && reopened.GetIntProperty("game_began", 0) == 1;
                    reopened.Close();
                    results_["slot saved on the run"] = ok(saved, "not saved");
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 3800, 8);
    }
    void stuck_details(app::QuilApplication& app) override {
        if (menus::BeaniesIntroSequence* intro = intro_of(app.director); intro != nullptr && intro->dialogue != nullptr)
            results_["dialogue"] = "waits for \"" + intro->dialogue->awaited_event + "\", piece " +
                                   std::to_string(intro->dialogue->piece_index) + ", chosen " +
                                   std::to_string(intro->chosen_cats.size());
    }
    const cats::CatData* first_ = nullptr;
    const cats::CatData* second_ = nullptr;
    const cats::CatData* left_ = nullptr;
};

// The collars before a run: a campaign at home sends three new "Colorless" cats off with three
// collars on offer (this build has no house screen: the script stands in for its embark box and
// calls the director's GoOnAnAdventure). The chooser shows the first cat and a 3 x 3 grid; a click
// on a collar previews its class on the shown cat, the right arrow shows the next cat, a second
// collar on the same cat sends the first back to the grid in its place; with one cat left bare
// the departure asks first, and Yes gives every worn class for good, the bare cat "Colorless" at
// level 1, no preview left behind, and the director departs on the map.
class CollarProbe : public SyntheticHand {
public:
    CollarProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) {
        shot = shot_path("QUILL_CHOOSER_SHOT", ".collars.png");
    }
    static constexpr const char* kChecks[] = {"grid of the offer", "first cat shown", "collar previewed", "next cat shown",
                                              "second collar swaps the first", "bare cat asks",
                                              "classes given", "no preview left", "departed"};
    std::string shot;

protected:
    static menus::ClassChooser* chooser_of(Director& d) { return first_of<menus::ClassChooser>(d, "ClassChooser"); }
    static menus::ClassTagBox* box_of(menus::ClassChooser& c, const std::string& collar) {
        for (menus::ClassTagBox* b : c.collar_boxes)
            if (b->collar == collar) return b;
        return nullptr;
    }
    void click_box(menus::ClassChooser& c, const std::string& collar) {
        menus::ClassTagBox* b = box_of(c, collar);
        if (b == nullptr || b->transform == nullptr) return;
        click(static_cast<float>(b->transform->position.x), static_cast<float>(b->transform->position.y));
    }
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        menus::ClassChooser* chooser = chooser_of(d);
        auto cat = [&](size_t i) { return campaign->cat_database->GetCat(ids_[i]); };
        if (!past_title_and_first_slot(app, frame, 3800, 10)) return;
        switch (step_) {
            case 2:
                // A campaign that has begun opens at home; the run sets out from there.
                if (live("House") && calm && waited(10) && campaign != nullptr && campaign->real_save) {
                    for (int32_t g = 0; g < 3; ++g) ids_.push_back(campaign->cat_database->CreateCat(g)->id);
                    campaign->GoOnAnAdventure("alley.ruk", {"Fighter", "Hunter", "Mage"}, ids_);
                    advance();
                }
                break;
            case 3:
                if (chooser != nullptr && calm && waited(30)) {
                    int32_t free_boxes = 0;
                    for (menus::ClassTagBox* b : chooser->collar_boxes) free_boxes += b->wearer == -1 ? 1 : 0;
                    results_["grid of the offer"] =
                        ok(chooser->columns == 3 && chooser->grid_boxes.size() == 9 && free_boxes == 3, "another grid");
                    results_["first cat shown"] = ok(chooser->current_cat == ids_[0] && cat(0)->class_name == "Colorless",
                                                     "another cat");
                    click_box(*chooser, "Fighter");
                }
                break;
            case 4:
                if (chooser != nullptr && waited(20)) {
                    results_["collar previewed"] = ok(cat(0)->class_name == "Fighter" && cat(0)->level == 0 &&
                                                          box_of(*chooser, "Fighter")->wearer == ids_[0],
                                                      "no preview");
                    click(560, 480);
                }
                break;
            case 5:
                if (chooser != nullptr && waited(40)) {
                    results_["next cat shown"] = ok(chooser->current_cat == ids_[1], "the first cat still");
                    click_box(*chooser, "Hunter");
                }
                break;
            case 6:
                if (chooser != nullptr && waited(30)) {
                    hunter_place_ = std::find(chooser->collar_boxes.begin(), chooser->collar_boxes.end(), box_of(*chooser, "Hunter")) -
                                    chooser->collar_boxes.begin();
                    mage_place_ = std::find(chooser->collar_boxes.begin(), chooser->collar_boxes.end(), box_of(*chooser, "Mage")) -
                                  chooser->collar_boxes.begin();
                    click_box(*chooser, "Mage");
                }
                break;
            case 7:
                if (chooser != nullptr && waited(30)) {
                    const auto at = [&](const char* collar) {
                        return std::find(chooser->collar_boxes.begin(), chooser->collar_boxes.end(), box_of(*chooser, collar)) -
                               chooser->collar_boxes.begin();
                    };
                    results_["second collar swaps the first"] =
                        ok(cat(1)->class_name == "Mage" && box_of(*chooser, "Hunter")->wearer == -1 &&
                               box_of(*chooser, "Mage")->wearer == ids_[1] && at("Hunter") == mage_place_ && at("Mage") == hunter_place_,
                           "not swapped");
                    app.screenshot_path = shot;
                    app.screenshot_frame = frame + 1;
                    app.quit_after_screenshot = false;
                    click(1140, 690);
                }
                break;
            case 8:
                if (live("YesNoPrompt") && waited(10)) {
                    results_["bare cat asks"] = ok(text_in(d, "YesNoPrompt").find(u"no collar") != std::u16string::npos, "another question");
                    click(520, 440);
                }
                break;
            case 9:
                if (chooser == nullptr && !live("ClassChooser") && calm && waited(30)) {
                    results_["classes given"] = ok(cat(0)->class_name == "Fighter" && cat(1)->class_name == "Mage" &&
                                                       cat(2)->class_name == "Colorless" && cat(0)->level == 1 &&
                                                       cat(1)->level == 1 && cat(2)->level == 1,
                                                   "other classes");
                    bool placeholder = false;
                    for (size_t i = 0; i < 3; ++i) {
                        for (const std::string& spell : cat(i)->abilities.spells)
                            placeholder = placeholder || spell.starts_with("STARTER_PLACEHOLDER_");
                        for (const auto& slot : cat(i)->abilities.passive_slots)
                            placeholder = placeholder || slot.name.starts_with("STARTER_PLACEHOLDER_");
                    }
                    results_["no preview left"] = ok(!placeholder, "a placeholder stayed");
                    results_["departed"] = ok(campaign->save.GetIntProperty("on_adventure", 0) == 1 &&
                                                  campaign->save.GetIntProperty("adventure_started", -1) == 0 &&
                                                  campaign->party == ids_,
                                              "not departed");
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 3800, 10);
    }
    std::vector<int64_t> ids_;
    std::ptrdiff_t hunter_place_ = -1, mage_place_ = -1;
};

class FrontEnd : public ProgramRun {
protected:
    // Plays the demo with the probe's script and returns its report.
    template <class Probe> std::map<std::string, std::string> play() {
        return program_test::play_with_hand<Probe>(
            xdg, user, root + "/report.txt",
            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360", "-use_device_cursors", "false",
             "-screenshot", root + "/shot.png", "-screenshot_frame", "1000000"},
            4000);
    }
};

TEST_F(FrontEnd, AContinuedRunAsksBeforeASaveScumQuitAndIsGivenUpFromThePauseMenu) {
    {
        saves::QuilSaveFile save;
        save.set_user_folder(user);
        save.backup_count = 0;
        ASSERT_EQ(save.Open("steamcampaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        save.CacheIntProperty("game_began", 1);
        save.CacheIntProperty("on_adventure", 1);
        save.CacheIntProperty("adventure_started", 1);
        save.CacheIntProperty("PlotFlag_StevenMet", 1);
        // Past the campaign's first days, whose first night the house feeds.
        save.CacheIntProperty("current_day", 5);
        // The run's record, of a run with nothing in it yet, and its map's, as a run on its map
        // keeps them.
        ByteStream state;
        test::write_empty_run_record(state);
        save.SaveFile("adventure_state", state);
        map::MapState on_map;
        on_map.map_name = "alley.ruk";
        on_map.rng = Random{1, 2, 3, 4};
        ByteStream map_record;
        map::SerializeMapState(on_map, map_record);
        save.SaveFile("chapter_map", map_record);
        ASSERT_TRUE(save.Commit());
        save.Close();
    }
    std::map<std::string, std::string> found = play<program_test::HearingProbe<CampaignPauseProbe>>();
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"];
    for (const char* name : CampaignPauseProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // Every board pressed, screen opened and prompt shown on the way asks for a sound the demo has.
    for (const char* name : program_test::HearingProbe<CampaignPauseProbe>::kHeard) EXPECT_EQ(found[name], "ok") << name;
    EXPECT_GT(std::atoi(found["sounds asked"].c_str()), 5);
    saves::QuilSaveFile reopened;
    reopened.set_user_folder(user);
    ASSERT_EQ(reopened.Open("steamcampaign01.sav"), SQLSaveFile::OpenStatus::Ok) << reopened.error_message();
    EXPECT_EQ(reopened.GetIntProperty("on_adventure", -1), 0);
    EXPECT_EQ(reopened.GetIntProperty("savescumlocation", -1), 0);
    reopened.Close();
}

TEST_F(FrontEnd, TheTitleLeadsToASlotMadeOnDiskIntoItsCampaignAndBackAndTheSlotIsDeleted) {
    {
        saves::QuilSaveFile save;
        save.set_user_folder(user);
        save.backup_count = 0;
        ASSERT_EQ(save.Open("steamcampaign02.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        save.CacheIntProperty("game_began", 1);
        ASSERT_TRUE(save.Commit());
        save.Close();
    }
    std::map<std::string, std::string> found = play<program_test::HearingProbe<FrontEndProbe>>();
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"];
    for (const char* name : FrontEndProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // The title's boards, its settings and the slots' screen ask for sounds the demo has.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    EXPECT_EQ(found["a board's click"], "ok");
}

// The intro's 150 frames play out, then the fade from black leads to the title; held from the
// start, the skip is confirmed after two thirds of a second and the title follows a second's
// fade to black later, long before the movie's end.
TEST_F(FrontEnd, ANewSlotOpensWithThreeCatsOfWhichThePlayerPicksTwoForTheTutorial) {
    std::map<std::string, std::string> found = play<program_test::HearingProbe<NewCampaignProbe>>();
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << ": " << found["scenes"] << "; " << found["dialogue"];
    for (const char* name : NewCampaignProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // The slot's first screens, the cats to pick from and the tutorial's start are heard with the demo's sounds.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    const char* path = std::getenv("QUILL_INTRO_SHOT");
    EXPECT_TRUE(std::filesystem::exists(path != nullptr ? std::string(path) : root + "/report.txt.choice.png"));
}

TEST_F(FrontEnd, TheCollarChooserPreviewsCollarsOnTheShownCatAndGivesTheirClassesAtTheDeparture) {
    {
        saves::QuilSaveFile save;
        save.set_user_folder(user);
        save.backup_count = 0;
        ASSERT_EQ(save.Open("steamcampaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        save.CacheIntProperty("game_began", 1);
        ASSERT_TRUE(save.Commit());
        save.Close();
    }
    std::map<std::string, std::string> found = play<program_test::HearingProbe<CollarProbe>>();
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << ": " << found["scenes"];
    for (const char* name : CollarProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // The collars tried on and the departure are heard with the demo's sounds.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
}

// The intro's 150 frames play out, then the fade from black leads to the title; held from the
// start, the skip is confirmed after two thirds of a second and the title follows a second's
// fade to black later, long before the movie's end.
TEST_F(FrontEnd, TheIntroPlaysFirstAndLeadsToTheTitleAndHoldingTheSkipCutsItShort) {
    // On a device the intro's movie keeps in step with its soundtrack's real time, so how far it
    // gets before the skip's fade would be the machine's speed; on a mixer that plays nothing its
    // soundtrack stands, and the movie goes at its own pace, frame for frame the same on any machine.
    AudioEngine::shutdown();
    AudioEngine::backend_factory() = [] {
        auto memory = std::make_unique<NullAudioBackend>();
        memory->keep_output = false;
        return std::unique_ptr<AudioBackend>(std::move(memory));
    };
    struct RestoreDevice {
        ~RestoreDevice() {
            AudioEngine::shutdown();
            AudioEngine::backend_factory() = &make_faudio_backend;
        }
    } restore;
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "skip held" : "played out");
        std::map<std::string, std::string> found = hold ? play<IntroProbe<true>>() : play<IntroProbe<false>>();
        EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"];
        for (const char* name : IntroProbe<false>::kChecks) EXPECT_EQ(found[name], "ok") << name;
        const int last_frame = std::atoi(found["last movie frame"].c_str());
        EXPECT_EQ(found["skipped"], hold ? "yes" : "no");
        EXPECT_EQ(found["banner shown"], hold ? "yes" : "no");
        EXPECT_EQ(found["depth-stencil in the intro"], hold ? "yes" : "no");
        // Played out, the movie rests on its last frame; skipped, it fades to black on the way.
        if (hold)
            EXPECT_LT(last_frame, 140);
        else
            EXPECT_EQ(last_frame, 149);
    }
}

// What the program tests take for a raw text on a screen: the faults players met (a key the table
// lacked, a champion's name with its markup unparsed, a missing description's stand-in, an
// unreplaced name) and texts that only look like them.
TEST(ShownTexts, KeysMarkupPlaceholdersAndStandInsAreRawAndPlayersTextsAreNot) {
    CsvTable table;
    parse_csv(table, ",en\nHELLO,Hello\n");
    strings_database().clear();
    strings_database().load_table(table, "test.csv");
    strings_database().set_language("en");
    struct Case {
        const char16_t* text;
        bool parsed;
        const char* why;
    } cases[] = {
        {u"HELLO", false, "a text key"},
        {u"  COMBAT_UI_ROUNDCOUNT_POPUP ", false, "written as a text key"},
        {u"DESC MISSING", false, "a missing text's stand-in"},
        {u"[img:champion] Rat", false, "unparsed markup"},
        {u"[img:champion] Rat", true, ""},
        {u"Pickle rests, {catname} purrs", false, "an unreplaced placeholder"},
        {u"Round 2", false, ""},
        {u"HP", false, ""},
        {u"STR", false, ""},
        {u"20/20", false, ""},
        {u"", false, ""},
        {u"Blows at whoever stands in it miss more often.", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(program_test::raw_because(c.text, c.parsed), c.why) << wide_to_utf8(c.text);
    strings_database().clear();
}

}  // namespace
}  // namespace brennic
