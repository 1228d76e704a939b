// A fighter's row of status icons as the running game draws it: two statuses landed on an enemy
// of the developer battle while the player's turn waits, and the picture of the window holds each
// icon over the fighter, its mark in the colour of the icon's art at its middle and the icon's
// dark disc around it.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/characters/StatusBar.h"
#include "tests/game/app/BattleTurn.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/WindowPixels.h"

using namespace brennic::battlefield;
using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::program_test {
namespace {

struct RowWatcher {
    explicit RowWatcher(std::string file) : path(std::move(file)) {}
    std::string path;
    std::deque<PlatformEvent> queued;
    int32_t stage = 0;
    int64_t wait_until = 0;
    PooledHandle<Character> marked;
    std::vector<std::string> lines;

    void write() {
        std::ofstream out(path);
        for (const std::string& l : lines) out << l << "\n";
    }

    void on_pass(QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        if (frame < wait_until) return;
        const BattleTurn turn = battle_turn(app);
        if (turn.scene == nullptr) return;
        Scene* s = turn.scene;
        Character* me = turn.me;
        if (stage == 0 && turn.players_turn) {
            // An enemy that has no status yet and stands on the board, not the one the turn is on.
            for (Character* c : scene_characters(*turn.control))
                if (!c->dead && !c->off_grid() && !Faction::AreAllied(me->faction, c->faction) && c->status_bar &&
                    c->status_bar->icons.empty() && marked.get() == nullptr)
                    marked = PooledHandle<Character>(c);
            Character* c = marked.get();
            if (c == nullptr) return;
            passives::apply_status("Weakness", c, 2, nullptr, nullptr, nullptr, false, false);
            passives::apply_status("Fear", c, 1, nullptr, nullptr, nullptr, false, false);
            stage = 1;
            // The icons appear over a quarter of a second.
            wait_until = frame + 60;
            return;
        }
        if (stage == 1) {
            Character* c = marked.get();
            Camera* camera = Camera::find_main(s);
            if (c == nullptr || camera == nullptr || c->status_bar == nullptr) return;
            // Each icon's middle and a point of its disc beside its mark (art units of the icon),
            // on the virtual screen.
            for (const PooledHandle<Component>& h : c->status_bar->icons) {
                Component* k = h.get();
                if (k == nullptr || !k->has_type(StatusIcon::kTypeId)) continue;
                auto* icon = static_cast<StatusIcon*>(k);
                RendererIso* r = icon->renderer;
                if (r == nullptr || r->display == nullptr || icon->detached) continue;
                const Matrix4 m = r->iso_matrix();
                const auto screen = [&](double x, double y) {
                    return camera->world_to_screen({m.m[0] * x + m.m[4] * y + m.m[12], m.m[1] * x + m.m[5] * y + m.m[13]});
                };
                const Vec2D middle = screen(0, 0), disc = screen(9.5, 0);
                std::ostringstream line;
                line << "icon " << icon->info.frame << " " << middle.x << " " << middle.y << " " << disc.x << " " << disc.y << " "
                     << icon->state << " " << r->alpha;
                lines.push_back(line.str());
            }
            write();
            app.screenshot_frame = frame + 1;
            stage = 2;
        }
    }
};

// The colour of the mark of an icon's frame in the interface's art: the statuses the demo's
// fighters meet have pictures of their own, the other frames share one per range.
std::array<int, 3> mark_colour(int frame) {
    if (frame == 21) return {0xb0, 0xa0, 0xc8};
    if (frame == 59) return {0xee, 0xf0, 0xff};
    if (frame >= 1 && frame <= 9) return {0xff, 0x8a, 0x3c};
    if (frame >= 10 && frame <= 19) return {0x9f, 0xe0, 0xff};
    if (frame >= 20 && frame <= 29) return {0xc8, 0xd0, 0xe0};
    if (frame >= 30 && frame <= 44) return {0x8f, 0xd1, 0x6a};
    if (frame >= 45 && frame <= 59) return {0xff, 0x7a, 0x7a};
    if (frame >= 60 && frame <= 65) return {0xc8, 0xb8, 0xff};
    return {0xff, 0xe2, 0xb4};
}

class BattleStatusRowPicture : public ProgramRun {};

TEST_F(BattleStatusRowPicture, TheIconsOfTwoStatusesShowOverTheFighterInTheirArtsColours) {
    const std::string report = root + "/icons.txt";
    const std::string shot = shot_path("QUILL_STATUS_ROW_SHOT", root + "/row.png");
    // One battle every run: an unseeded one set its fighters out anew each time, and the picture
    // read another board.
    EXPECT_EXIT(run_program(demo_folder(), xdg, meadow_battle_args(shot, {"-testseed", "7"}), 3000,
                            watched_until_closed<RowWatcher>(report)),
                ::testing::ExitedWithCode(0), "");
    std::vector<std::array<double, 7>> icons;
    {
        std::istringstream lines(read_text(report));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::string tag;
            std::array<double, 7> v{};
            in >> tag;
            for (double& x : v) in >> x;
            if (tag == "icon") icons.push_back(v);
        }
    }
    ASSERT_EQ(icons.size(), 2u) << read_text(report);
    SCOPED_TRACE("icons seen: " + read_text(report));
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    ASSERT_EQ(w, 1280);
    const auto colour_at = [&](double x, double y) { return colour_around(pixels, w, h, x, y); };
    std::vector<int> frames;
    for (const auto& icon : icons) {
        const int frame = int(icon[0]);
        frames.push_back(frame);
        SCOPED_TRACE("icon frame " + std::to_string(frame));
        EXPECT_EQ(int(icon[5]), 0) << "still: it has appeared";
        // The icon's middle may fall on the pixel row of a gap in its mark (the paw's pad and toes):
        // the mark's colour is that of its light pixels round the middle.
        const std::array<int, 3> want = mark_colour(frame), middle = mark_colour_around(pixels, w, h, icon[1], icon[2]),
                                 disc = colour_at(icon[3], icon[4]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(middle[size_t(i)], want[size_t(i)], 45) << "the mark, channel " << i;
        for (int i = 0; i < 3; ++i) EXPECT_LT(disc[size_t(i)], 90) << "the dark disc round it, channel " << i;
    }
    EXPECT_NE(frames[0], frames[1]) << "two icons of their own";
    // Side by side in one row.
    EXPECT_NEAR(icons[0][2], icons[1][2], 2.0);
    EXPECT_GT(std::abs(icons[0][1] - icons[1][1]), 10.0);
    stbi_image_free(pixels);
}

}  // namespace
}  // namespace brennic::program_test
