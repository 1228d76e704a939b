// A fighter's row of status icons as the running game draws it: two statuses landed on an enemy
// of the developer battle while the player's turn waits, and the picture of the window holds each
// icon over the fighter, its mark in the colour of the icon's art at its middle and the icon's
// dark disc around it.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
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
#include "game/view/battlefield/BattleEffects.h"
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
            // The battle's shake moves the main camera only while the frame is drawn (the fall of
            // its opening leaves it a few pixels low): the picture is drawn from there.
            Vec2D shaken{0, 0};
            if (auto* shake = static_cast<ScreenShake*>(s->first_of_type(ScreenShake::kTypeId));
                shake != nullptr && shake->main_camera == camera) {
                const double t = app.director.interpolation, z = camera->zoom() != 0.0 ? camera->zoom() : 1.0;
                const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
                shaken = {lerp(shake->previous_offset.x, shake->offset.x) / z,
                          lerp(shake->previous_offset.y + shake->previous_kick, shake->offset.y + shake->kick) / z};
            }
            // Each icon's middle and the points of its disc left and right of its mark, on the
            // virtual screen. A point of the icon's art goes through the art's own placing in its
            // renderer (pixels of the art, dozens to a world unit) before the renderer's placing in
            // the world and the camera's.
            for (const PooledHandle<Component>& h : c->status_bar->icons) {
                Component* k = h.get();
                if (k == nullptr || !k->has_type(StatusIcon::kTypeId)) continue;
                auto* icon = static_cast<StatusIcon*>(k);
                RendererIso* r = icon->renderer;
                if (r == nullptr || r->display == nullptr || icon->detached) continue;
                const Matrix4 m = r->iso_matrix();
                const swf::Matrix3x2 art = r->display->concatenatedMatrix();
                const auto screen = [&](double ax, double ay) {
                    const double x = art.map_x(float(ax), float(ay)), y = art.map_y(float(ax), float(ay));
                    return camera->world_to_screen(
                        {m.m[0] * x + m.m[4] * y + m.m[12] - shaken.x, m.m[1] * x + m.m[5] * y + m.m[13] - shaken.y});
                };
                const Vec2D middle = screen(0, 0), right = screen(9.5, 0), left = screen(-9.5, 0);
                std::ostringstream line;
                line << "icon " << icon->info.frame << " " << middle.x << " " << middle.y << " " << right.x << " "
                     << right.y << " " << icon->state << " " << r->alpha << " " << left.x << " " << left.y;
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
    std::vector<std::array<double, 9>> icons;
    {
        std::istringstream lines(read_text(report));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::string tag;
            std::array<double, 9> v{};
            in >> tag;
            for (double& x : v) in >> x;
            if (tag == "icon") icons.push_back(v);
        }
    }
    ASSERT_EQ(icons.size(), 2u) << read_text(report);
    SCOPED_TRACE("icons seen: " + read_text(report));
    int w = 0, h = 0, n = 0;
    const std::unique_ptr<unsigned char, void (*)(void*)> picture(stbi_load(shot.c_str(), &w, &h, &n, 3),
                                                                  stbi_image_free);
    const unsigned char* pixels = picture.get();
    ASSERT_NE(pixels, nullptr) << shot;
    ASSERT_EQ(w, 1280);
    // A point off the picture reads as black, which would pass for the dark disc: every point
    // read, with the pixels round it, must lie on the picture.
    const auto on_picture = [&](double x, double y, int margin) {
        return x >= margin && y >= margin && x < w - margin && y < h - margin;
    };
    // The icons stand side by side, so a point of an icon's disc lies nearer its own middle than
    // half-way to its neighbour's.
    const double apart = std::hypot(icons[0][1] - icons[1][1], icons[0][2] - icons[1][2]);
    std::vector<int> frames;
    for (const auto& icon : icons) {
        const int frame = int(icon[0]);
        frames.push_back(frame);
        SCOPED_TRACE("icon frame " + std::to_string(frame));
        EXPECT_EQ(int(icon[5]), 0) << "still: it has appeared";
        ASSERT_TRUE(on_picture(icon[1], icon[2], 3)) << "the icon's middle " << icon[1] << ", " << icon[2];
        // The icon's middle may fall on the pixel row of a gap in its mark (the paw's pad and toes):
        // the mark's colour is that of its light pixels round the middle.
        const std::array<int, 3> want = mark_colour(frame), middle = mark_colour_around(pixels, w, h, icon[1], icon[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(middle[size_t(i)], want[size_t(i)], 45) << "the mark, channel " << i;
        for (const auto& [side, x, y] : {std::tuple{"right", icon[3], icon[4]}, std::tuple{"left", icon[7], icon[8]}}) {
            SCOPED_TRACE(std::string("the disc's point ") + side + " of the mark at " + std::to_string(x) + ", " +
                         std::to_string(y));
            const double out = std::hypot(x - icon[1], y - icon[2]);
            EXPECT_GT(out, 3.0) << "beside the mark, not on it";
            EXPECT_LT(out, apart / 2.0) << "within its own icon";
            ASSERT_TRUE(on_picture(x, y, 1));
            // The disc's own colour, little of the ground through it: the ground under the row is a
            // dark green that a bound of darkness alone lets pass.
            const std::array<int, 3> disc = colour_around(pixels, w, h, x, y), want_disc = {0x2c, 0x1f, 0x38};
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(disc[size_t(i)], want_disc[size_t(i)], 25) << "the dark disc round the mark, channel " << i;
        }
    }
    EXPECT_NE(frames[0], frames[1]) << "two icons of their own";
    // Side by side in one row.
    EXPECT_NEAR(icons[0][2], icons[1][2], 2.0);
    EXPECT_GT(std::abs(icons[0][1] - icons[1][1]), 10.0);
}

}  // namespace
}  // namespace brennic::program_test
