// Where the battle's messages land in the running game's window: the battle-start message, the
// message of round 2 (with its round in words) and the victory screen of one battle, and the
// defeat screen of another, each pictured while its clip holds. Each is drawn in the middle of
// the 1280 x 720 view: the band's edges and the victory panel's stand where the art puts them.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ShownTexts.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/WindowPixels.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::program_test {
namespace {

// A picture the run took: the clip it shows, the clip's frame and the text of its "box".
struct Shot {
    std::string clip;
    int32_t frame = -1;
    std::string text;
};

// The frames of every message clip in which it holds still.
constexpr int32_t kHoldFrom = 30, kHoldTo = 60;

struct MessageWatcher {
    MessageWatcher(std::string folder, bool win) : root(std::move(folder)), won(win) {}
    std::string root;
    bool won;
    std::deque<PlatformEvent> queued;
    std::vector<std::string> wanted;
    std::map<std::string, Shot> shots;
    bool ended = false;
    bool done = false;

    bool want(const std::string& clip) const { return std::find(wanted.begin(), wanted.end(), clip) != wanted.end(); }

    void take(QuilApplication& app, const std::string& clip, Renderer* r) {
        swf::MovieClip* mc = r ? r->get_movieclip() : nullptr;
        if (mc == nullptr || shots.count(clip) || !want(clip)) return;
        if (mc->current_frame < kHoldFrom || mc->current_frame > kHoldTo) return;
        Shot s{clip, mc->current_frame, {}};
        if (auto* box = dynamic_cast<swf::DynamicTextBox*>(r->find_child("box")))
            for (char16_t ch : box->text) s.text += static_cast<char>(ch);
        shots[clip] = s;
        app.screenshot_path = root + "/" + clip + ".png";
        app.screenshot_frame = app.frames_presented + 1;
        std::fprintf(stderr, "picture of %s at frame %d of its clip, frame %lld\n", clip.c_str(), s.frame,
                     static_cast<long long>(app.frames_presented));
        std::ofstream out(root + "/" + clip + ".txt");
        out << s.frame << "\n" << s.text << "\n" << "raw texts: " << no_raw_texts(app.director) << "\n";
    }

    void on_pass(QuilApplication& app) {
        if (!app.screenshot_path.empty()) return;
        app.quit_after_screenshot = false;
        Scene* s = app.director.GetLiveScene("Battle");
        auto* level = s ? static_cast<Level*>(s->first_of_type(Level::kTypeId)) : nullptr;
        auto* control = s ? static_cast<TurnControl*>(s->first_of_type(TurnControl::kTypeId)) : nullptr;
        if (level == nullptr || control == nullptr) return;
        if (auto* popup = static_cast<CombatMessagePopup*>(s->first_of_type(CombatMessagePopup::kTypeId)))
            if (popup->entity) take(app, popup->linkage, popup->entity->GetComponent<Renderer>());
        if (Scene* layer = app.director.GetLiveScene("Transition"))
            if (auto* t = static_cast<Transition*>(layer->first_of_type(Transition::kTypeId))) take(app, t->name, t->renderer.get());
        // The turns of the first round end as they begin, so that the second comes soon.
        if (won && shots.count("CombatMessage_Begin") && !shots.count("CombatMessage_RoundBegin") &&
            control->current_character != nullptr && s->first_of_type(CombatMessagePopup::kTypeId) == nullptr)
            control->EndTurnOf(control->current_character);
        // The battle is ended once every message before its end screen has been pictured.
        const bool before_end = won ? shots.count("CombatMessage_RoundBegin") != 0 : control->battle_began;
        if (!ended && before_end && s->first_of_type(CombatMessagePopup::kTypeId) == nullptr) {
            ended = true;
            if (won) {
                level->forced_win = true;
            } else {
                for (Character* c : scene_characters(*level))
                    if (c->IsPlayerCatWithData()) c->Die(true, nullptr, false);
            }
        }
        done = shots.size() == wanted.size();
    }
};

struct RunCase {
    const char* name;
    bool won;
    std::vector<const char*> clips;
};

class BattleMessagePicture : public ProgramRun {};

TEST_F(BattleMessagePicture, EachMessageAndEndScreenStandsInTheMiddleOfTheView) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const RunCase runs[] = {
        {"won", true, {"CombatMessage_Begin", "CombatMessage_RoundBegin", "CombatMessage_VictoryWithRewards"}},
        {"lost", false, {"CombatMessage_Defeat"}},
    };
    for (const RunCase& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string folder = root + "/" + run.name;
        fs::create_directories(folder);
        const std::vector<std::string> clips(run.clips.begin(), run.clips.end());
        EXPECT_EXIT(run_program(demo, xdg,
                                {"-screen_mode", "windowed", "-window__width", "1280", "-window_height", "720", "-testscene",
                                 "battle", "-testlevel", "meadow"},
                                20000,
                                [folder, run, clips](QuilApplication& app) {
                                    static MessageWatcher watcher(folder, run.won);
                                    watcher.wanted = clips;
                                    // The window is asked to close once, after the last picture is written.
                                    feed_scripted_player(app, watcher, [](QuilApplication& a) {
                                        static bool asked = false;
                                        if (asked || !watcher.done || !a.screenshot_path.empty()) return false;
                                        return asked = true;
                                    });
                                }),
                    ::testing::ExitedWithCode(0), "");
        for (const std::string& clip : clips) {
            SCOPED_TRACE(clip);
            const std::string shot = folder + "/" + clip + ".png";
            int w = 0, h = 0, n = 0;
            unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
            ASSERT_NE(pixels, nullptr) << "no picture of " << clip;
            ASSERT_EQ(w, 1280);
            const auto bright = [&](double x, double y) {
                const std::array<int, 3> c = colour_around(pixels, w, h, x, y);
                return c[0] > 170 && c[1] > 150 && c[2] > 110;
            };
            // The band's frame: 720 x 92 round the middle of the view, its top edge at y 314.
            EXPECT_TRUE(bright(640, 314)) << "the band's top edge";
            EXPECT_TRUE(bright(280, 360)) << "the band's left edge";
            EXPECT_TRUE(bright(1000, 360)) << "the band's right edge";
            if (clip == "CombatMessage_VictoryWithRewards") {
                // The panel of the rounds, the luck and the rewards under the band, 500 x 250.
                EXPECT_TRUE(bright(390, 540)) << "the panel's left edge";
                EXPECT_TRUE(bright(890, 540)) << "the panel's right edge";
                EXPECT_TRUE(bright(640, 660)) << "the panel's bottom edge, inside the view";
            }
            stbi_image_free(pixels);
            const std::string text = read_text(folder + "/" + clip + ".txt");
            EXPECT_NE(text.find("\nraw texts: ok\n"), std::string::npos) << text;
            if (clip == "CombatMessage_RoundBegin") {
                EXPECT_NE(text.find("\nRound 2\n"), std::string::npos) << text;
            }
        }
    }
}

}  // namespace
}  // namespace brennic::program_test
