// The box of a cat under the pointer, as the running game draws it: once the player's turn waits,
// the pointer rests for a second and a half on the picture of a cat of the team, up its body and
// over the cell behind it, and the window shows the cat's own box.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/battleui/ToolTip.h"
#include "tests/game/app/BattleTurn.h"
#include "tests/game/app/ShownTexts.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/WindowPixels.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battlefield;
using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::program_test {
namespace {

struct HoverWatcher {
    explicit HoverWatcher(std::string file) : path(std::move(file)) {}
    std::string path;
    std::deque<PlatformEvent> queued;
    int32_t stage = 0;
    int64_t wait_until = 0;
    PooledHandle<Character> cat;
    std::map<std::string, std::string> found;

    void note(const std::string& name, const std::string& value) {
        found[name] = value;
        std::ofstream out(path);
        for (const auto& [k, v] : found) out << k << ": " << v << "\n";
    }

    void on_pass(QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        if (frame < wait_until) return;
        auto* q = app.shared_scene ? static_cast<app::QuilControls*>(app.shared_scene->first_of_type(app::QuilControls::kTypeId)) : nullptr;
        const BattleTurn turn = battle_turn(app);
        if (turn.scene == nullptr || q == nullptr) return;
        Scene* s = turn.scene;
        StatusMenu* status = turn.status;
        Character* me = turn.me;
        if (stage == 0 && turn.players_turn) {
            // A cat of the team other than the one whose turn it is.
            for (Character* c : scene_characters(*turn.control))
                if (c != me && !c->dead && !c->off_grid() && c->IsPlayerCatWithData() && cat.get() == nullptr)
                    cat = PooledHandle<Character>(c);
            Character* c = cat.get();
            if (c == nullptr) return;
            // Up its body, 40 pixels over the middle of its cell.
            Vec2D at = screen_of_cell(*s, c->position());
            at.y -= 40.0;
            q->warp_mouse(at.x, at.y);
            note("cat", wide_to_utf8(c->shown_name));
            stage = 1;
            // The box waits a second before it shows.
            wait_until = frame + 100;
            return;
        }
        if (stage == 1) {
            Character* c = cat.get();
            ToolTip* tip = ToolTip::of(app.director);
            if (c == nullptr || tip == nullptr) return;
            note("focus", status->focus == c ? "the cat" : status->focus ? wide_to_utf8(status->focus->shown_name) : "none");
            note("cell_is_the_cats", status->hovered_cell == c->position() ? "yes" : "no");
            note("cat_id", std::to_string(c->id));
            note("main_key", tip->main_key);
            note("main_clip", tip->main.request.clip);
            Renderer* box = tip->main.renderer.get();
            note("main_visible", box && box->visible ? "yes" : "no");
            if (box != nullptr) {
                auto* name = dynamic_cast<swf::DynamicTextBox*>(box->find_child("itemname"));
                note("main_name", name ? wide_to_utf8(name->text) : "<none>");
                const TipRect r = tip->main.bounds(*tip);
                std::ostringstream at;
                at << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
                note("main_bounds", at.str());
            }
            // The battle as it stands, its bar, strip, panel and both boxes.
            note("raw_texts", program_test::no_raw_texts(app.director));
            app.screenshot_frame = frame + 1;
            stage = 2;
        }
    }
};

class BattleInspectionBox : public ProgramRun {};

TEST_F(BattleInspectionBox, RestingThePointerOnACatShowsTheCatsOwnBox) {
    const std::string report = root + "/hover.txt";
    const std::string shot = shot_path("QUILL_INSPECTION_SHOT", root + "/hover.png");
    EXPECT_EXIT(run_program(demo_folder(), xdg, meadow_battle_args(shot, {"-testseed", "7"}), 3000,
                            watched_until_closed<HoverWatcher>(report)),
                ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> r = read_report(report);
    ASSERT_TRUE(r.count("cat")) << "the player's turn never came";
    ASSERT_TRUE(r.count("focus")) << read_text(report);
    EXPECT_EQ(r["cell_is_the_cats"], "no") << "the pointer is on the cat's picture, over another cell";
    EXPECT_EQ(r["focus"], "the cat");
    EXPECT_EQ(r["main_key"], "character" + r["cat_id"]);
    EXPECT_EQ(r["main_name"], r["cat"]);
    EXPECT_EQ(r["main_visible"], "yes");
    EXPECT_EQ(r["raw_texts"], "ok");
    std::istringstream bounds(r["main_bounds"]);
    double left = 0, right = 0, top = 0, bottom = 0;
    bounds >> left >> right >> top >> bottom;
    ASSERT_GT(right - left, 100.0) << r["main_bounds"];
    ASSERT_GT(bottom - top, 60.0) << r["main_bounds"];
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    // The box's dark board, just inside its left edge, where grass would be without it.
    for (double f : {0.3, 0.5, 0.7}) {
        const std::array<int, 3> back = colour_around(pixels, w, h, left + 12.0, top + f * (bottom - top));
        for (int i = 0; i < 3; ++i) EXPECT_LT(back[size_t(i)], 90) << "the box's board at " << f << ", channel " << i;
    }
    stbi_image_free(pixels);
}

}  // namespace
}  // namespace brennic::program_test
