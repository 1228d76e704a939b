// The campaign's progress in the running game, driven through its own frame loop: a new slot's
// tutorial run beats its chapter's boss (the battle ended by hand, as a won battle ends), the
// chapter counts as completed and the unlock it earned pops up over the map; the run comes home
// and is counted; and after a restart the slot holds all of it.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/NodeContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/Prompts.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

bool holds(const std::vector<std::string>& list, const char* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

class BossProbe : public SyntheticHand {
public:
    BossProbe(std::string report, std::string user, std::string shot)
        : SyntheticHand(std::move(report), std::move(user)), shot_(std::move(shot)) {
        to_window = 1.0f;
    }
    static constexpr const char* kChecks[] = {"boss beaten", "chapter completed", "popup shows", "popup text",
                                              "popup closed", "map goes on", "adventure counted", "saved at home"};

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        app.quit_after_screenshot = false;
        if (past_title_and_first_slot(app, frame, 4000, 8)) switch (step_) {
            case 2:
                // The opening of a new campaign is left at once for the tutorial run, as its end does.
                if (live("Cutscene") && campaign != nullptr && campaign->real_save && calm && waited(10)) {
                    d.DestroyScene("Cutscene");
                    std::vector<int64_t> cats;
                    for (int i = 0; i < 2; ++i) cats.push_back(campaign->cat_database->CreateCat(3)->id);
                    campaign->StartTutorialAdventure(cats);
                    advance();
                }
                break;
            case 3:
                if (screen != nullptr && screen->chapter != nullptr && live("Map") && calm && waited(60)) {
                    // The party enters the boss's node and wins its battle: the node's content as
                    // the map asks for it, the victory's rewards, the way back to the map.
                    map::MapNode* boss = screen->chapter->FindNode("boss", 0);
                    content::ContentErrors errors;
                    if (boss != nullptr) director::choose_node_content(*campaign, *screen->chapter, *boss, errors);
                    // The party stands on the boss's node when its battle hands it back to the map.
                    if (boss != nullptr && screen->marker != nullptr) screen->marker->place_on(boss);
                    campaign->RollCombatRewards(0.0);
                    campaign->ReturnToMap(false, true);
                    const auto* any = campaign->progression->FindCompletionRecord("any", "tutorial");
                    results_["boss beaten"] = ok(any != nullptr && any->count == 1, "no completion record");
                    results_["chapter completed"] =
                        ok(holds(campaign->progression->completed_entries, "tutorial_boss_beaten"), "the entry did not run");
                    advance();
                }
                break;
            case 4:
                // Pictured once its paper has landed (the art lets the popup take input then).
                if (const auto* popup = first_of<menus::UnlockMessage>(d, "UnlockMessage");
                    popup != nullptr && popup->input_enabled && landed_frames_++ >= 10) {
                    results_["popup shows"] = "ok";
                    const std::u16string text = text_in(d, "UnlockMessage");
                    results_["popup text"] = ok(text.find(u"rat king is beaten") != std::u16string::npos, "another text");
                    results_["popup text shown"] = wide_to_utf8(text);
                    app.screenshot_path = shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                } else if (waited(600)) {
                    results_["popup shows"] = "no popup";
                    advance();
                }
                break;
            case 5:
                if (waited(5) && std::filesystem::exists(shot_)) click(640, 470);
                break;
            case 6:
                if (waited(30)) {
                    results_["popup closed"] = ok(!live("UnlockMessage"), "still open");
                    Scene* map_scene = d.GetLiveScene("Map");
                    results_["map goes on"] = ok(map_scene != nullptr && !map_scene->paused, "the map waits");
                    // The party takes the way home.
                    campaign->ReturnToHouseSuccess();
                    advance();
                }
                break;
            case 7:
                if (waited(30)) {
                    results_["adventure counted"] = ok(campaign->progression->adventures_completed == 1, "not counted");
                    results_["saved at home"] = ok(campaign->save.GetIntProperty("on_adventure", 1) == 0, "still on the run");
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 4000, 8);
    }
    std::string shot_;
    int landed_frames_ = 0;
};

class ProgressRestartProbe : public SyntheticHand {
public:
    ProgressRestartProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) { to_window = 1.0f; }
    static constexpr const char* kChecks[] = {"entries kept", "chapter kept", "adventures kept", "npc kept", "popup told at home"};

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        // The popup for the house waits until the slot's transition has played out.
        const auto told = [&] { return !holds(campaign->progression->pending_popups, "first_adventure_home"); };
        if (past_title_and_first_slot(app, frame, 3000, 3) && step_ == 2 && campaign != nullptr && campaign->real_save &&
            waited(30) && (told() || waited(900))) {
            const director::GlobalProgressionData& p = *campaign->progression;
            results_["entries kept"] = ok(holds(p.completed_entries, "tutorial_boss_beaten") &&
                                              holds(p.completed_entries, "first_adventure_home"),
                                          "entries lost");
            const auto* any = p.FindCompletionRecord("any", "tutorial");
            results_["chapter kept"] = ok(any != nullptr && any->count == 1, "record lost");
            results_["adventures kept"] = ok(p.adventures_completed == 1, "count lost");
            results_["npc kept"] = ok(p.npcs[director::NPC::Jack].unlocked, "Jack locked");
            // The popup meant for the house was told there, and the slot saved with it told.
            results_["popup told at home"] = ok(!holds(p.pending_popups, "first_adventure_home"), "the popup still waits");
            write();
            close_window();
        }
        give_up_after(app, frame, 3000, 3);
    }
};

class ProgressionProgram : public ProgramRun {
protected:
    template <class Probe, class... Extra> std::map<std::string, std::string> play(const std::string& name, Extra... extra) {
        return program_test::play_windowed<Probe>(xdg, user, root + "/" + name + ".txt", 6000, extra...);
    }
};

TEST_F(ProgressionProgram, ARunsBossUnlocksWithAPopupAndTheProgressIsThereAfterARestart) {
    const std::string shot = root + "/unlock_popup.png";
    std::map<std::string, std::string> found = play<BossProbe>("run", shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : BossProbe::kChecks) EXPECT_EQ(found[name], "ok") << name << "; text: " << found["popup text shown"];

    // The popup's picture: the gold ribbon of a great unlock on the cream paper, over the dimmed map.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the popup";
    ASSERT_EQ(w, 1280);
    const std::array<int, 3> ribbon = program_test::colour_around(pixels, w, h, 640 - 120, 220 + 20);
    const std::array<int, 3> board = program_test::colour_around(pixels, w, h, 640 - 280, 330);
    EXPECT_GT(ribbon[0], ribbon[2] + 60) << "the ribbon is gold";
    EXPECT_GT(ribbon[1], ribbon[2] + 20) << "the ribbon is gold";
    EXPECT_GT(board[0], 180) << "the paper is light";
    EXPECT_GT(board[0], board[2] + 20) << "the paper is cream";
    // The pale "Unlocked!" stands on the middle of the ribbon (220 to 280), not on its top edge
    // under the pin: the gold itself has hardly any blue.
    const int title_pixels =
        program_test::count_in_box(pixels, w, 560, 242, 720, 258, [](const unsigned char* p) { return p[2] > 160; });
    EXPECT_GT(title_pixels, 60) << "the title is not on the ribbon's middle";
    stbi_image_free(pixels);
    if (const char* keep = std::getenv("QUILL_POPUP_SHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);

    found = program_test::play_in_small_window<ProgressRestartProbe>(xdg, user, root + "/restart.txt", 6000);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : ProgressRestartProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
}

}  // namespace
}  // namespace brennic
