// A world event in the running game, driven by synthetic mouse events through the game's own frame
// loop: the tutorial map's event node opens its event, the title's button leads to the choice, a
// click on the option rolls it, the result shows what it did, and its end button brings the party
// back to the map with the food the event gave and the node cleared. A second event lets the player
// send a cat of the party, picked on the carousel, and its way out is a fight: its end button
// starts the battle.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/app/WatchedPlay.h"
#include "game/app/ProgramRun.h"
#include "game/app/ShownTexts.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/events/WorldEvent.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/Menus.h"

namespace brennic {
namespace event_program {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// Where the tutorial's art puts its nodes, and where the event clip puts its buttons.
constexpr float kMeeting[2] = {400, 400}, kFirstFight[2] = {250, 400};
constexpr float kTitleOk[2] = {820, 560}, kChoice0[2] = {800, 380}, kEndButton[2] = {904, 580}, kRight[2] = {510, 560};
constexpr float kAttackCard[2] = {880, 618};

class EventProbe : public SyntheticHand {
public:
    EventProbe(std::string report, std::string user, std::string shots)
        : SyntheticHand(std::move(report), std::move(user)), shots_(std::move(shots)) { to_window = 1.0f; }

    static constexpr const char* kChecks[] = {"event opened", "title shown", "choice offered", "result shown",
                                              "back on the map", "food gained", "node cleared",
                                              "cat chosen", "fight offered", "battle entered", "no raw text on the choice",
                                              "no raw text on the result"};

protected:
    events::WorldEvent* event(Director& d) { return first_of<events::WorldEvent>(d, "Event"); }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        events::WorldEvent* e = event(d);
        app.quit_after_screenshot = false;
        switch (step_) {
            case 0:
                if (live("MainMenu") && calm && waited(20)) click(1010, 380);
                break;
            case 1:
                if (live("SaveSelectionScreen") && calm && waited(30)) click(240, 420);
                break;
            case 2:
                if (live("Cutscene") && campaign != nullptr && campaign->real_save && calm && waited(10)) {
                    d.DestroyScene("Cutscene");
                    std::vector<int64_t> cats;
                    for (int i = 0; i < 2; ++i) cats.push_back(campaign->cat_database->CreateCat(3)->id);
                    campaign->StartTutorialAdventure(cats);
                    advance();
                }
                break;
            case 3:
                if (screen != nullptr && live("Map") && calm && waited(60)) {
                    food_before_ = campaign->inventory->food;
                    click(kMeeting[0], kMeeting[1]);
                }
                break;
            case 4:
                // The meeting lies behind the first fight when the map did not link it to the gate:
                // the fight is left as won, and the meeting clicked from there.
                if (live("Battle") && waited(10)) {
                    d.DestroyScene("Battle");
                    campaign->ReturnToMap(false, true);
                    // The level-up that fight would have led to is skipped, and with it the map
                    // guide's line about it, which holds the party on the map until it is said.
                    if (dialogue::Tutorial* guide = dialogue::campaign_guide(d)) guide->AddFlag("level_up_didnt_select_sunburn");
                    since_fight_ = frame;
                } else if (e != nullptr && calm && waited(30)) {
                    results_["event opened"] = ok(e->run.event_name == "KindNeighbour", e->run.event_name.c_str());
                    results_["title shown"] = ok(!e->run.title_key.empty() && e->clip_renderer != nullptr, "no title");
                    click(kTitleOk[0], kTitleOk[1]);
                } else if (since_fight_ < 0 && waited(240) && !live("Event")) {
                    // The fight is waited for here: going back to the meeting's click would send
                    // the party there again before a slow frame rate had walked it to the fight.
                    click(kFirstFight[0], kFirstFight[1]);
                    step_ = 4;
                } else if (since_fight_ >= 0 && frame - since_fight_ >= 90 && !live("Event") && calm) {
                    // Again every 90 frames: a click that lands while the map still comes back
                    // from the fight (its transition, its guide) is not taken.
                    since_fight_ = frame;
                    clicks_meeting_again();
                }
                break;
            case 5:
                if (e != nullptr && e->choices_shown && calm && waited(30)) {
                    results_["choice offered"] = ok(e->menu != nullptr && !e->run.options.empty(), "no options");
                    results_["no raw text on the choice"] = program_test::no_raw_texts(d);
                    app.screenshot_path = shots_ + "/event_choice.png";
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 6:
                if (waited(5) && std::filesystem::exists(shots_ + "/event_choice.png")) click(kChoice0[0], kChoice0[1]);
                break;
            case 7:
                if (e != nullptr && !e->headline.empty() && calm && waited(30)) {
                    results_["result shown"] = ok(e->headline == u"Success!", "another result");
                    results_["result text"] = wide_to_utf8(e->run.context.result_text);
                    results_["no raw text on the result"] = program_test::no_raw_texts(d);
                    app.screenshot_path = shots_ + "/event_result.png";
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 8:
                if (waited(5) && std::filesystem::exists(shots_ + "/event_result.png")) click(kEndButton[0], kEndButton[1]);
                break;
            case 9:
                if (screen != nullptr && live("Map") && !live("Event") && calm && waited(30)) {
                    results_["back on the map"] = ok(!d.GetScene("Map")->inactive, "still waiting");
                    results_["food gained"] = ok(campaign->inventory->food == food_before_ + 3,
                                                 std::to_string(campaign->inventory->food - food_before_).c_str());
                    map::MapNode* meeting = screen->chapter->FindNode("meeting", 0);
                    results_["node cleared"] = ok(meeting != nullptr && meeting->cleared, "not cleared");
                    // The second event, as a node of the alley would open it.
                    campaign->EnterEvent("AlleyGang");
                    advance();
                }
                break;
            case 10:
                if (e != nullptr && calm && waited(30)) click(kTitleOk[0], kTitleOk[1]);
                break;
            case 11:
                // The player sends a cat: the carousel turns once, and the shown cat is taken.
                if (e != nullptr && e->cat_selector != nullptr && calm && waited(30)) {
                    shown_before_ = e->cat_selector->cat_id;
                    click(kRight[0], kRight[1]);
                }
                break;
            case 12:
                if (e != nullptr && e->cat_selector != nullptr && waited(60)) {
                    chosen_ = e->cat_selector->cat_id;
                    click(kTitleOk[0], kTitleOk[1]);
                }
                break;
            case 13:
                if (e != nullptr && e->choices_shown && calm && waited(30)) {
                    results_["cat chosen"] = ok(e->run.context.subject != nullptr && e->run.context.subject->id == chosen_ &&
                                                    chosen_ != shown_before_,
                                                "another cat");
                    click(kChoice0[0], kChoice0[1]);
                }
                break;
            case 14:
                if (e != nullptr && !e->headline.empty() && calm && waited(30)) {
                    results_["fight offered"] = ok(!e->run.context.end_buttons.empty() &&
                                                       e->run.context.end_buttons.back().text_key == "WORLDEVENT_ENDBUTTON_FIGHT",
                                                   wide_to_utf8(e->run.context.result_text).c_str());
                    click(kEndButton[0], kEndButton[1]);
                }
                break;
            case 15:
                if (live("Battle") && waited(30)) {
                    results_["battle entered"] = ok(!live("Event"), "the event stays");
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 6000, 16);
    }
    void clicks_meeting_again() {
        click(kMeeting[0], kMeeting[1]);
        step_ = 4;
    }
    std::string shots_;
    int32_t food_before_ = 0;
    int64_t since_fight_ = -1;
    int64_t shown_before_ = -1, chosen_ = -1;
};

class EventProgram : public ProgramRun {};

TEST_F(EventProgram, TheMapsEventIsPlayedWithTheMouseAndTheNextSendsAChosenCatIntoAFight) {
    const char* keep = std::getenv("QUILL_EVENT_SHOTS");
    const std::string shots = keep != nullptr ? std::string(keep) : root;
    std::map<std::string, std::string> found = program_test::play_windowed<program_test::WatchedProbe<EventProbe>>(xdg, user, root + "/event.txt", 7000, shots);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : EventProbe::kChecks) EXPECT_EQ(found[name], "ok") << name << "; result text: " << found["result text"];
    // What the play settled on shows no raw text, and every sound it asked for is the demo's.
    EXPECT_EQ(found["raw texts on the screens"], "ok") << found["screens"];
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    EXPECT_EQ(found["a board's click"], "ok");

    // The choice: the panel's warm brown under the option buttons' lighter wood.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load((shots + "/event_choice.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the choice";
    const std::array<int, 3> button = program_test::colour_around(pixels, w, h, kChoice0[0] + 60, kChoice0[1] + 12);
    const std::array<int, 3> panel = program_test::colour_around(pixels, w, h, 300, 250);
    EXPECT_GT(button[0], panel[0] + 30) << "the option's button is lighter than the panel";
    EXPECT_GT(button[0], button[2] + 30) << "and wooden";
    // "Eat" tries no stat: its icon is the cat's dark paw on a light disc, not a bare disc.
    const std::array<int, 3> paw = program_test::colour_around(pixels, w, h, kChoice0[0] - 188, kChoice0[1] + 2);
    const std::array<int, 3> disc = program_test::colour_around(pixels, w, h, kChoice0[0] - 178, kChoice0[1] + 3);
    for (int i = 0; i < 3; ++i) EXPECT_LT(paw[size_t(i)], 90) << "the paw, channel " << i;
    for (int i = 0; i < 3; ++i) EXPECT_GT(disc[size_t(i)], 140) << "the disc round it, channel " << i;
    // The subject's attack is a dark card beside its stats, not a green board like the end button's.
    const std::array<int, 3> card = program_test::colour_around(pixels, w, h, kAttackCard[0] + 30, kAttackCard[1] + 18);
    for (int i = 0; i < 3; ++i) EXPECT_LT(card[size_t(i)], 80) << "the attack card, channel " << i;
    stbi_image_free(pixels);
}

}  // namespace event_program
}  // namespace brennic
