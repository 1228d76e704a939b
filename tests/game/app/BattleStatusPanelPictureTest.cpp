// The panel of the fighter whose turn it is, as the running game draws it: once the player's
// turn waits, the fighter is given known values (half its health, a third of its mana, a shield
// and coins), and the picture of the window shows the panel slid in at the top left with
// its bars filled to those shares and its shield's icon, like the reference picture of it.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "tests/game/app/BattleTurn.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/WindowPixels.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battlefield;
using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::program_test {
namespace {

struct PanelWatcher {
    explicit PanelWatcher(std::string file) : path(std::move(file)) {}
    std::string path;
    std::deque<PlatformEvent> queued;
    int32_t stage = 0;
    int64_t wait_until = 0;
    std::vector<std::string> lines;

    void on_pass(QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        if (frame < wait_until) return;
        const BattleTurn turn = battle_turn(app);
        if (turn.scene == nullptr) return;
        StatusMenu* status = turn.status;
        Character* me = turn.me;
        if (stage == 0 && turn.players_turn) {
            me->health = me->max_health / 2;
            me->mana = me->max_mana / 3;
            me->shield = 3;
            me->divine_shield = 0;
            me->access_to_player_inventory = false;
            me->held_coins = 7;
            stage = 1;
            // The slide takes a quarter of a second.
            wait_until = frame + 40;
            return;
        }
        if (stage == 1) {
            Renderer* panel = status->panel.get();
            if (panel == nullptr || panel->transform == nullptr) return;
            const auto text = [&](const char* name) {
                auto* box = dynamic_cast<swf::DynamicTextBox*>(panel->get_child_by_path(name));
                return box ? wide_to_utf8(box->text) : std::string("<none>");
            };
            const auto x_of = [&](const char* name) {
                swf::DisplayObject* o = panel->get_child_by_path(name);
                return o ? o->matrix.tx : -1.0f;
            };
            std::ostringstream out;
            out << "character " << me->health << " " << me->max_health << " " << me->mana << " " << me->max_mana << " "
                << wide_to_utf8(me->shown_name) << "\n"
                << "panel_x " << panel->transform->position.x << "\n"
                << "hp " << text("hp") << "\n"
                << "mana " << text("mana") << "\n"
                << "name " << text("name") << "\n"
                << "coins " << text("coins") << "\n"
                << "shield " << text("portrait_box.shield") << "\n"
                << "hpbar " << x_of("hpbar.bar") << "\n"
                << "manabar " << x_of("manabar.bar") << "\n";
            // The shade camera draws before the window's frame does, in the window's own buffers,
            // so no full-size target of the texture cameras' own is made.
            const auto* tactics =
                static_cast<const battlescene::TacticsTest*>(turn.scene->first_of_type(battlescene::TacticsTest::kTypeId));
            out << "shade_in_window_buffers "
                << (tactics && tactics->shade_camera && tactics->shade_camera->drew_in_window_buffers()) << "\n"
                << "shared_target " << (Camera::shared_full_size_target() != nullptr) << "\n";
            std::ofstream(path) << out.str();
            app.screenshot_frame = frame + 1;
            stage = 2;
        }
    }
};

std::string value_of(const std::string& report, const std::string& name) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "<missing>";
}

class BattleStatusPanelPicture : public ProgramRun {};

TEST_F(BattleStatusPanelPicture, ThePanelOfTheFighterWhoseTurnItIsShowsItsValuesAtTheTopLeft) {
    const std::string report = root + "/panel.txt";
    const std::string shot = shot_path("QUILL_STATUS_PANEL_SHOT", root + "/panel.png");
    // The reference picture was drawn with four samples a pixel: its edges are those of that window.
    EXPECT_EXIT(run_program(demo_folder(), xdg, meadow_battle_args(shot, {"-testseed", "7", "-antialias", "4"}), 3000,
                            watched_until_closed<PanelWatcher>(report)),
                ::testing::ExitedWithCode(0), "");
    const std::string r = read_text(report);
    ASSERT_FALSE(r.empty()) << "the player's turn never came";
    std::istringstream character(value_of(r, "character"));
    int health = 0, max_health = 0, mana = 0, max_mana = 0;
    std::string name;
    character >> health >> max_health >> mana >> max_mana >> name;
    ASSERT_GT(max_health, 1) << r;
    ASSERT_GT(max_mana, 2) << r;
    EXPECT_EQ(value_of(r, "panel_x"), "0") << r;
    EXPECT_EQ(value_of(r, "hp"), std::to_string(health) + "/" + std::to_string(max_health));
    EXPECT_EQ(value_of(r, "mana"), std::to_string(mana) + "/" + std::to_string(max_mana));
    EXPECT_EQ(value_of(r, "name"), name);
    EXPECT_EQ(value_of(r, "coins"), "7");
    EXPECT_EQ(value_of(r, "shield"), "3");
    EXPECT_NEAR(std::stod(value_of(r, "hpbar")), -200.0 * (1.0 - double(health) / max_health), 1e-3);
    EXPECT_NEAR(std::stod(value_of(r, "manabar")), -200.0 * (1.0 - double(mana) / max_mana), 1e-3);
    EXPECT_EQ(value_of(r, "shade_in_window_buffers"), "1") << r;
    EXPECT_EQ(value_of(r, "shared_target"), "0") << r;

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    ASSERT_EQ(w, 1280);
    const auto colour_at = [&](double x, double y) { return colour_around(pixels, w, h, x, y); };
    // The health bar (118 to 284 across, 46 to 62 down) is red up to its middle and dark after;
    // the mana bar below it blue for its first third.
    const std::array<int, 3> hp_full = colour_at(140, 57), hp_empty = colour_at(260, 57);
    const std::array<int, 3> mana_full = colour_at(128, 79), mana_empty = colour_at(240, 79);
    EXPECT_GT(hp_full[0], 150);
    EXPECT_LT(hp_full[2], 130);
    EXPECT_LT(hp_empty[0], 90);
    EXPECT_GT(mana_full[2], 150);
    EXPECT_LT(mana_full[0], 130);
    EXPECT_LT(mana_empty[2], 90);
    // The shield's grey-blue icon at the portrait's top right.
    const std::array<int, 3> shield = colour_at(96, 24);
    EXPECT_NEAR(shield[0], 0x8a, 45);
    EXPECT_NEAR(shield[1], 0x98, 45);
    EXPECT_NEAR(shield[2], 0xb8, 45);

    // The panel's right part (its name, bars and coins; the portrait shows whichever cat the
    // battle drew) against the reference picture, tolerant of the grain.
    constexpr int kLeft = 112, kTop = 8, kWidth = 184, kHeight = 112;
    const std::string reference = demo_folder() + "/../tests/game/app/reference/status_panel.png";
    int rw = 0, rh = 0, rn = 0;
    unsigned char* expected = stbi_load(reference.c_str(), &rw, &rh, &rn, 3);
    std::vector<unsigned char> crop(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int i = 0; i < 3; ++i)
                crop[(size_t(y) * kWidth + size_t(x)) * 3 + size_t(i)] = pixels[(size_t(y + kTop) * size_t(w) + size_t(x + kLeft)) * 3 + size_t(i)];
    if (expected == nullptr) {
        const std::string actual = shot + ".status_panel.actual.png";
        stbi_write_png(actual.c_str(), kWidth, kHeight, 3, crop.data(), kWidth * 3);
        ADD_FAILURE() << "no reference picture " << reference << "; the actual one is " << actual;
    } else {
        ASSERT_EQ(rw, kWidth);
        ASSERT_EQ(rh, kHeight);
        size_t far = 0;
        for (size_t i = 0; i < crop.size(); i += 3) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(crop[i + k]) - int(expected[i + k])));
            far += d > 48 ? 1 : 0;
        }
        // Grain moves a pixel by a little; a wrong bar, text or board moves hundreds by a lot.
        EXPECT_LT(far, crop.size() / 3 / 50) << far << " pixels differ";
        stbi_image_free(expected);
    }
    stbi_image_free(pixels);
}

}  // namespace
}  // namespace brennic::program_test
