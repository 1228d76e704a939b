// A cat of the player's caught in a web on its turn in the running game's developer battle: the
// bar swaps its attack card for "BreakWeb" while the game runs on, and the card, clicked and
// aimed at the cat with the mouse, tears a stack of the web away.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/CombatMenu.h"
#include "tests/game/app/DeskDevices.h"
#include "platform/InputDevices.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/WatchedPlay.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::battleui;

namespace brennic::program_test {
namespace {

// Plays the scene one step per pass: on_pass runs the branch for the current stage, sets the next
// stage and a frame to wait for, and returns. Stage 0 webs the cat, 1 clicks the card, 2 aims, 3
// clicks the cat's cell, 4 reads the outcome. Stage 9 means finished, whether the tear was read or
// the cat was lost, and the test's own callback moves 9 on to 10.
struct WebbedPlayer {
    explicit WebbedPlayer(std::string file) : path(std::move(file)) {}
    std::string path;
    std::map<std::string, std::string> found;
    std::deque<PlatformEvent> queued;
    // Compared with the count of presented frames, not with a clock, so a pause of 30 lasts 30
    // presented frames however fast they come.
    int64_t wait_until = 0;
    int32_t stage = 0;
    // Held as a handle across frames, and looked up afresh on each pass, because the cat may be
    // gone by then.
    PooledHandle<Character> caught;

    // Opening the file empties it, so each call writes the whole map again. What was noted so far
    // is on disk even if the run ends early, and a name noted twice keeps its last value.
    void note(const std::string& name, const std::string& value) {
        found[name] = value;
        std::ofstream out(path);
        for (const auto& [k, v] : found) out << k << ": " << v << "\n";
    }
    // A click where the pointer was put: down in one pass, up a few frames later.
    void click() { queue_click(queued); }
    // The ability names on the bar's cards, in button order.
    static std::string cards(const CombatMenu& menu) {
        // Buttons with no live object or with other content are skipped. Names are parted by one
        // space, so cards "A" and "BreakWeb" give "A BreakWeb".
        std::string out;
        for (const auto& h : menu.buttons)
            if (const Button* b = h.get())
                if (const CombatMenu::ButtonContent& c = menu.content_of(b); c.kind == CombatMenu::ContentAbility)
                    out += (out.empty() ? "" : " ") + c.key;
        return out;
    }

    void on_pass(QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        if (frame < wait_until) return;
        Scene* s = app.director.GetLiveScene("Battle");
        if (s == nullptr) return;
        auto* control = static_cast<TurnControl*>(s->first_of_type(TurnControl::kTypeId));
        auto* menu = static_cast<CombatMenu*>(s->first_of_type(CombatMenu::kTypeId));
        if (control == nullptr || menu == nullptr) return;
        Character* me = control->current_character;
        const bool my_turn = me && me->brain && me->brain->has_type(ai::PlayerBrain::kTypeId) && menu->shown;
        // The attack is noted before the status goes on, since the later checks compare against
        // the card that stood there first.
        if (stage == 0 && my_turn && me->basic_attack) {
            note("attack_before", me->basic_attack->name);
            note("cards_before", cards(*menu));
            caught = PooledHandle<Character>(me);
            // Two stacks, so that tearing one leaves one and the bar should still offer
            // "BreakWeb".
            note("caught", apply_status("Webbed", me, 2, nullptr, nullptr, nullptr, false, true) ? "ok" : "no");
            stage = 1;
            wait_until = frame + 30;
            return;
        }
        Character* cat = caught.get();
        // At stage 0 the handle is still empty, which is no loss; only from stage 1 on does null
        // end the script. Later branches use the cat without a check of their own and rely on this
        // return.
        if (stage >= 1 && stage < 9 && cat == nullptr) {
            note("lost", "the caught cat is gone");
            stage = 9;
            return;
        }
        // Without the shared scene or its controls this is null, and stages 1 and 2 simply try
        // again on a later pass.
        auto* q = app.shared_scene ? static_cast<app::QuilControls*>(app.shared_scene->first_of_type(app::QuilControls::kTypeId)) : nullptr;
        if (stage == 1 && q) {
            note("attack_caught", cat->basic_attack ? cat->basic_attack->name : "");
            note("cards_caught", cards(*menu));
            // A click on the attack's card, then one on the cat's own cell, where it aims.
            q->warp_mouse(280, 672);
            click();
            stage = 2;
            wait_until = frame + 20;
            return;
        }
        if (stage == 2 && q) {
            Camera* main = Camera::find_main(s);
            const iVec2D cell = cat->position();
            // Half a cell is added to reach the middle: cell (3, 5) is projected from (3.5, 0,
            // 5.5), the cell's y going in as the third coordinate.
            const Vec2D at = main ? main->world_to_screen(iso_project({cell.x + 0.5, 0.0, cell.y + 0.5})) : Vec2D{0, 0};
            q->warp_mouse(at.x, at.y);
            stage = 3;
            // The pointer is moved ten frames ahead of the press, so the aim is in place before
            // the click is queued.
            wait_until = frame + 10;
            return;
        }
        if (stage == 3) {
            click();
            stage = 4;
            // By far the longest wait, as the ability must play out before the stacks are counted.
            wait_until = frame + 240;
            return;
        }
        if (stage == 4) {
            note("stacks_after_tear", std::to_string(cat->status_stacks("Webbed")));
            note("attack_after_tear", cat->basic_attack ? cat->basic_attack->name : "");
            stage = 9;
        }
    }
};

class BattleWebbedCat : public ProgramRun {};

TEST_F(BattleWebbedCat, TheBarSwapsTheAttackForBreakWebWhichTearsAStackAway) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string report = root + "/report.txt";
    // The program runs in a child process, so nothing it sets in memory reaches the checks below;
    // the report file carries the results back.
    EXPECT_EXIT(run_program(demo, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                             "-use_device_cursors", "false", "-testscene", "battle", "-testseed", "7"},
                            3000,
                            [report](QuilApplication& app) {
                                // Static, so the script's state outlives this call and the inner
                                // lambda can use both objects without capturing them.
                                static WebbedPlayer player(report);
                                static Hearing hearing;
                                feed_scripted_player(app, player, [](QuilApplication& played) {
                                    // Heard at every pass the player looks at.
                                    std::map<std::string, std::string> heard;
                                    hearing.listen(played, heard);
                                    if (player.stage != 9) return false;
                                    for (const auto& [k, v] : heard) player.note(k, v);
                                    // Leaving 9 keeps the sounds from being noted a second time,
                                    // and no branch of on_pass answers to 10.
                                    player.stage = 10;
                                    return true;
                                });
                            }),
                ::testing::ExitedWithCode(0), "");
    // A name that was never noted reads as an empty string, so a run cut short fails the checks
    // that expect "ok", "BreakWeb" or "1".
    std::map<std::string, std::string> found = read_report(report);
    EXPECT_EQ(found["caught"], "ok");
    EXPECT_EQ(found["lost"], "");
    EXPECT_NE(found["attack_before"], "BreakWeb");
    EXPECT_NE(found["cards_before"].find(found["attack_before"]), std::string::npos) << found["cards_before"];
    EXPECT_EQ(found["attack_caught"], "BreakWeb");
    EXPECT_NE(found["cards_caught"].find("BreakWeb"), std::string::npos) << found["cards_caught"];
    // The old attack must be absent, which shows its card was replaced and not merely joined by
    // the new one.
    EXPECT_EQ(found["cards_caught"].find(found["attack_before"]), std::string::npos) << found["cards_caught"];
    EXPECT_EQ(found["stacks_after_tear"], "1");
    EXPECT_EQ(found["attack_after_tear"], "BreakWeb") << "one stack is left to tear";
    // The web caught, the bar's cards pointed at and pressed and the web torn are heard.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
}

}  // namespace
}  // namespace brennic::program_test
