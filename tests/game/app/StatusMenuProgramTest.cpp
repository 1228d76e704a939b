// The status panel of the cat whose turn it is, in the running game: once the player's turn waits,
// the cat is given a mutation, a birth defect and two statuses; the panel shows its name and
// health, counts the mutation and the defect, its row shows the statuses, and the pointer resting
// on the mutations' hot area brings up the box naming the cat with one box per mutated part.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/characters/StatusBar.h"
#include "tests/game/app/BattleTurn.h"
#include "tests/game/app/ProgramRun.h"
#include "game/view/cats/CatParts.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/ShownTexts.h"
#include "tests/game/app/WindowPixels.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::program_test {
namespace status_menu {

// The middle of the panel's mutations hot area, on the 1280 x 720 window, the panel slid in.
constexpr double kHotX = 75.0, kHotY = 127.0;

void show_part_frame(cats::CatData& cat, cats::CatPartID part, int32_t frame) {
    for (cats::CatPartEntry& e : cat.visuals.parts)
        if (e.id == part) {
            e.frame = frame;
            e.placed = true;
        }
}

struct Watcher {
    explicit Watcher(std::string file) : path(std::move(file)) {}
    std::string path;
    std::deque<PlatformEvent> queued;
    int32_t stage = 0;
    int64_t wait_until = 0;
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
        Character* me = turn.me;
        StatusMenu* status = turn.status;
        if (stage == 0 && turn.players_turn && me->cat != nullptr) {
            // The head of frame 8 is a mutation, the body of frame 8 a birth defect (the demo's
            // mutations); the other parts as the cat was born.
            show_part_frame(*me->cat, cats::CatPartID::head, 8);
            show_part_frame(*me->cat, cats::CatPartID::body, 8);
            passives::apply_status("Burn", me, 1, nullptr, nullptr, nullptr, false, false);
            passives::apply_status("Weakness", me, 2, nullptr, nullptr, nullptr, false, false);
            q->warp_mouse(kHotX, kHotY);
            note("cat", wide_to_utf8(me->shown_name));
            note("cat_parts_id", me->cat_parts ? std::to_string(me->cat_parts->id) : "none");
            stage = 1;
            // The slide, then the box's second of waiting.
            wait_until = frame + 150;
            return;
        }
        if (stage == 1) {
            q->warp_mouse(kHotX, kHotY);
            Renderer* panel = status->panel.get();
            ToolTip* tip = ToolTip::of(app.director);
            if (panel == nullptr || tip == nullptr) return;
            const auto text = [&](const char* name) {
                auto* box = dynamic_cast<swf::DynamicTextBox*>(panel->get_child_by_path(name));
                return box ? wide_to_utf8(box->text) : std::string("<none>");
            };
            note("panel_name", text("name"));
            note("panel_hp", text("hp"));
            note("character_hp", std::to_string(me->health) + "/" + std::to_string(me->max_health));
            note("mutation_count", text("mutations.mutationcount"));
            note("defect_count", text("mutations.birthdefectcount"));
            note("status_icons", std::to_string(me->status_bar ? me->status_bar->icons.size() : 0));
            note("main_key", tip->main_key);
            Renderer* box = tip->main.renderer.get();
            note("main_visible", box && box->visible ? "yes" : "no");
            std::string sides;
            for (const ToolTip::Box& b : tip->secondary) {
                Renderer* r = b.renderer.get();
                if (r == nullptr || !r->visible) continue;
                auto* title = dynamic_cast<swf::DynamicTextBox*>(r->find_child("itemname"));
                const bool pictured = r->find_child("item") != nullptr && r->find_child("item")->parent != nullptr;
                sides += b.request.clip + "=" + (title ? wide_to_utf8(title->text) : "<none>") + (pictured ? "" : "(no picture)") + ";";
            }
            note("side_boxes", sides);
            note("raw_texts", no_raw_texts(app.director));
            app.screenshot_frame = frame + 1;
            stage = 2;
        }
    }
};

class StatusMenuProgram : public ProgramRun {};

TEST_F(StatusMenuProgram, TheActingCatsPanelReadsItsStatusesAndExplainsItsMutationsWhenPointedAt) {
    const std::string report = root + "/status_menu.txt";
    const std::string shot = shot_path("QUILL_STATUS_MENU_SHOT", root + "/status_menu.png");
    EXPECT_EXIT(run_program(demo_folder(), xdg, meadow_battle_args(shot, {"-testseed", "7"}), 3000,
                            watched_until_closed<Watcher>(report)),
                ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> r = read_report(report);
    ASSERT_TRUE(r.count("cat")) << "the player's turn never came";
    ASSERT_TRUE(r.count("main_key")) << read_text(report);
    EXPECT_EQ(r["panel_name"], r["cat"]);
    EXPECT_EQ(r["panel_hp"], r["character_hp"]);
    EXPECT_EQ(r["mutation_count"], "1");
    EXPECT_EQ(r["defect_count"], "1");
    EXPECT_EQ(r["status_icons"], "2") << "burning and weakened";
    EXPECT_EQ(r["main_key"], "mut_info" + r["cat_parts_id"]);
    EXPECT_EQ(r["main_visible"], "yes");
    EXPECT_EQ(r["side_boxes"], "BirthDefectTooltip=Frail Body;MutationTooltip=Odd Head;");
    EXPECT_EQ(r["raw_texts"], "ok");
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    stbi_image_free(pixels);
}

}  // namespace status_menu
}  // namespace brennic::program_test
