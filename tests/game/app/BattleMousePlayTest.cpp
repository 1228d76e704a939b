// The developer battle played in the running game with synthetic input: pointer moves and clicks
// pick the walk's card and its cell, the attack's hotkey picks the attack, the pointer aims it and
// a click confirms it, until a hit lands on an enemy; a click on the end-turn button ends the turn
// and the turn order moves on, and a picture of the window shows the bar, the turn order, the marks over
// the fighters and a card's tooltip.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/app/QuilControls.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/ClassShaders.h"
#include "game/rules/cats/CatData.h"
#include "brennicswf/renderer/MovieClip.h"
#include "tests/game/app/DeskDevices.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/WatchedPlay.h"
#include "platform/InputDevices.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "game/view/app/VirtualMouse.h"
#include "engine/CoreComponents/MenuControlMapping.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "brennicswf/renderer/DisplayObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::battleui;

namespace brennic::program_test {
namespace {

// What the child saw, one "name: value" line each, for the parent to check.
struct Player {
    explicit Player(std::string file) : path(std::move(file)) {}
    std::string path;
    std::map<std::string, std::string> found;
    std::deque<PlatformEvent> queued;
    int64_t wait_until = 0;
    int32_t stage = 0;
    PooledHandle<Character> aimed_at;
    int32_t health_before = 0;
    int64_t turn_before = -1;
    int32_t clicks = 0;

    void note(const std::string& name, const std::string& value) {
        found[name] = value;
        std::ofstream out(path);
        for (const auto& [k, v] : found) out << k << ": " << v << "\n";
    }

    static PlatformEvent button(bool down) {
        PlatformEvent e;
        e.type = down ? PlatformEventType::MouseButtonDown : PlatformEventType::MouseButtonUp;
        e.button = 1;
        return e;
    }

    Scene* battle(QuilApplication& app) { return app.director.GetLiveScene("Battle"); }

    // A click where the mouse was put: down in one pass, up a few frames later.
    void click() {
        // Passes without a fixed step between them would hide the press: a few frames apart.
        queued.push_back(button(true));
        for (int i = 0; i < 6; ++i) queued.push_back(PlatformEvent{});
        queued.push_back(button(false));
        for (int i = 0; i < 2; ++i) queued.push_back(PlatformEvent{});
        ++clicks;
    }

    // The pointer put on a point of the virtual screen, by the game's own warp: the card the
    // pad's cursor was put on last lets it go.
    static void point(app::QuilControls& q, double x, double y) { q.warp_mouse(x, y); }

    // A key tapped: down in one pass, up a few frames later.
    void tap(int32_t scancode) {
        PlatformEvent e;
        e.type = PlatformEventType::KeyDown;
        e.scancode = scancode;
        queued.push_back(e);
        for (int i = 0; i < 6; ++i) queued.push_back(PlatformEvent{});
        e.type = PlatformEventType::KeyUp;
        queued.push_back(e);
        for (int i = 0; i < 2; ++i) queued.push_back(PlatformEvent{});
        ++keys;
    }
    int32_t keys = 0;


    void on_pass(QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        if (frame < wait_until) return;
        Scene* s = battle(app);
        auto* q = app.shared_scene ? static_cast<app::QuilControls*>(app.shared_scene->first_of_type(app::QuilControls::kTypeId)) : nullptr;
        if (s == nullptr || q == nullptr) return;
        auto* control = static_cast<TurnControl*>(s->first_of_type(TurnControl::kTypeId));
        auto* menu = static_cast<CombatMenu*>(s->first_of_type(CombatMenu::kTypeId));
        if (control == nullptr || menu == nullptr) return;
        Character* me = control->current_character;
        const bool my_turn = me && me->brain && me->brain->has_type(ai::PlayerBrain::kTypeId) && menu->shown;
        if (stage == 0 && my_turn) {
            note("menu_shown", "ok");
            // The bar's board takes the colours of the cat's class.
            const std::string klass = me->cat != nullptr ? me->cat->class_name : "Colorless";
            Material* tint = cats::GetClassShader(app.director, klass);
            auto* bg = menu->menu_renderer ? dynamic_cast<swf::MovieClip*>(menu->menu_renderer->find_child("bg")) : nullptr;
            note("class_tint", tint != nullptr && bg != nullptr && bg->material_override == tint ? "ok" : "no");
            note("class", klass);
            stage = 2;
        }
        if (stage == 2 && my_turn) {
            // An enemy the basic attack can reach: click the attack card, then its cell.
            Ability* attack = me->basic_attack;
            Ability* walk = me->basic_move;
            Character* target = nullptr;
            if (attack && attack->CanCast(true))
                for (iVec2D cell : attack->TargetTiles())
                    if (Character* c = me->grid() ? me->grid()->character_at(cell, TacticsLayer::Characters) : nullptr)
                        if (!c->dead && !Faction::AreAllied(me->faction, c->faction)) target = c;
            if (target) {
                aimed_at = PooledHandle<Character>(target);
                health_before = target->health;
                turn_before = control->running_turn_id;
                // The attack's hotkey (Q); a card whose ability is aimed at a cell is armed by a
                // first press and taken by a second.
                tap(20);
                tap(20);
                stage = 3;
                wait_until = frame + 20;
                return;
            }
            // Else walk towards the nearest enemy: the move card, then the reachable cell nearest it.
            if (walk && walk->CanCast(true)) {
                Character* near = nullptr;
                double best = 1e9;
                for (Character* c : scene_characters(*control))
                    if (!c->dead && !Faction::AreAllied(me->faction, c->faction)) {
                        const double d = std::hypot(c->position().x - me->position().x, c->position().y - me->position().y);
                        if (d < best) best = d, near = c;
                    }
                iVec2D go = me->position();
                best = 1e9;
                if (near)
                    for (iVec2D cell : walk->TargetTiles()) {
                        const double d = std::hypot(cell.x - near->position().x, cell.y - near->position().y);
                        if (d < best) best = d, go = cell;
                    }
                point(*q, 200, 672);
                click();
                pending_cell = go;
                stage = 5;
                wait_until = frame + 20;
                return;
            }
            // Nothing to do: end the turn.
            point(*q, 1060, 672);
            click();
            wait_until = frame + 60;
            return;
        }
        if (stage == 5) {
            const Vec2D at = screen_of_cell(*s, pending_cell);
            point(*q, at.x, at.y);
            wait_until = frame + 10;
            stage = 6;
            return;
        }
        if (stage == 6) {
            click();
            stage = 2;
            wait_until = frame + 120;
            return;
        }
        if (stage == 3) {
            Character* target = aimed_at.get();
            if (target == nullptr) {
                stage = 2;
                return;
            }
            // The ability's area is drawn under the pointer before the click.
            const Vec2D at = screen_of_cell(*s, target->position());
            point(*q, at.x, at.y);
            stage = 4;
            wait_until = frame + 10;
            return;
        }
        if (stage == 4) {
            size_t area_marks = 0;
            if (auto* overlay = static_cast<ImmediateModeGameUI*>(s->first_of_type(ImmediateModeGameUI::kTypeId)))
                for (const auto& [id, m] : overlay->marks)
                    if (m.clip == "AreaIndicator" && m.frame == 19) ++area_marks;
            if (area_marks > 0 || found["area_shown"] != "ok") note("area_shown", area_marks > 0 ? "ok" : "no");
            // Over a cell the aimed ability can take, the gamepad's cursor goes at half its speed
            // (a quarter upward).
            if (app::VirtualMouse* vm = q->virtual_mouse)
                note("pad_slowdown", std::to_string(vm->speed_x) + " " + std::to_string(vm->speed_y));
            click();
            stage = 7;
            wait_until = frame + 240;
            return;
        }
        if (stage == 7) {
            Character* target = aimed_at.get();
            const bool landed = target == nullptr || target->dead || target->health < health_before;
            note("hit_landed", landed ? "ok" : "no");
            // A cast that did not go off (the battle's randomness put the cats elsewhere) is tried
            // again from the start of the player's choice.
            if (!landed) {
                stage = 2;
                return;
            }
            // The turn ends by its button, and the turn order moves on to the next entry.
            turn_before = control->running_turn_id;
            point(*q, 1060, 672);
            click();
            stage = 11;
            wait_until = frame + 90;
            return;
        }
        if (stage == 11) {
            note("turn_moved", control->running_turn_id != turn_before ? "ok" : "no");
            // Every card of the bar sounds when hovered, pressed and clicked, and the mixer took
            // the end-turn board's click and the bar's rise.
            if (auto* core = app.shared_scene ? static_cast<AudioCore*>(app.shared_scene->first_of_type(AudioCore::kTypeId)) : nullptr) {
                std::string sounds = "ok";
                for (const PooledHandle<Button>& b : menu->buttons)
                    for (const char* suffix : {"_Hover", "_Press", "_Click"})
                        if (b.get() && core->FindSoundEvent(b.get()->style + suffix) == nullptr) sounds = "no sound " + b.get()->style + suffix;
                note("card_sounds", sounds);
                std::string played;
                for (const char* event : {"Combat_EndTurnButton_Click", "Combat_AttackButton_Click", "CombatMenu_Show"}) {
                    const SoundEffectGroup* g = core->FindSoundEvent(event);
                    played += std::string(played.empty() ? "" : " ") + (g && !g->play_times.empty() ? "1" : "0");
                }
                note("sounds_played", played);
            }
            if (auto* strip = static_cast<TurnOrderUI*>(s->first_of_type(TurnOrderUI::kTypeId)))
                note("current_slot", std::to_string(strip->current_slot));
            note("clicks", std::to_string(clicks));
            note("keys", std::to_string(keys));
            stage = 8;
        }
        // With a cat's turn running, the pointer rests on an enemy on the board until the enemy's
        // own box shows (its statuses' boxes beside it).
        if (stage == 8 && my_turn) {
            Character* enemy = nullptr;
            for (Character* c : scene_characters(*control))
                if (!c->dead && !c->off_grid() && !Faction::AreAllied(1, c->faction)) enemy = c;
            if (enemy == nullptr) return;
            inspected = PooledHandle<Character>(enemy);
            const Vec2D at = screen_of_cell(*s, enemy->position());
            point(*q, at.x, at.y);
            stage = 12;
            wait_until = frame + 150;
            return;
        }
        if (stage == 12) {
            ToolTip* tip = ToolTip::of(app.director);
            const Character* enemy = inspected.get();
            const bool shows = tip && enemy && tip->IsMainBoxVisible() && tip->main_key == "character" + std::to_string(enemy->id);
            note("character_tooltip", shows ? "ok" : "no");
            note("character_clip", tip ? tip->main.request.clip : "");
            // The enemy under the pointer is outlined and framed, its cell marked, the pips stand
            // in for the hidden cursor.
            auto* status = static_cast<StatusMenu*>(s->first_of_type(StatusMenu::kTypeId));
            auto* overlay = static_cast<ImmediateModeGameUI*>(s->first_of_type(ImmediateModeGameUI::kTypeId));
            if (status && overlay && enemy) {
                const std::vector<int32_t>& layers = enemy->renderer->extra_layers;
                note("outlined", status->highlighted.get() == enemy && std::count(layers.begin(), layers.end(), 24) == 1 ? "ok" : "no");
                std::map<std::string, int> pieces;
                for (const auto& [id, m] : overlay->marks)
                    if (m.renderer.get() && (m.clip == "TargetCursorExtraVisible" || m.clip == "CursorBack" || m.clip == "CursorFront")) {
                        const bool at_enemy = m.clip == "TargetCursorExtraVisible"
                                                  ? int(m.position.x) == enemy->position().x && int(m.position.z) == enemy->position().y
                                                  : std::abs(m.position.x - enemy->grid_object->display_position(enemy->position()).x) < 0.31;
                        if (at_enemy) ++pieces[m.clip];
                    }
                note("hover_pieces", std::to_string(pieces["TargetCursorExtraVisible"]) + " " + std::to_string(pieces["CursorBack"]) +
                                         " " + std::to_string(pieces["CursorFront"]));
                const bool pips = status->ground_pip.get() && status->pip_3d.get() && status->ground_pip.get()->render_enabled &&
                                  status->pip_3d.get()->render_enabled && status->pip_3d.get()->layer == 27;
                note("pips", pips ? "ok" : "no");
                note("cursor_drawn", Cursor::instance() && Cursor::instance()->published.draw ? "yes" : "no");
            }
            stage = 15;
            return;
        }
        // The tactical view is held (its key stays down): every character on the board shows a
        // marker, and every picture but the enemy's under the pointer dims; let go, the markers go.
        if (stage == 15) {
            PlatformEvent e;
            e.type = PlatformEventType::KeyDown;
            e.scancode = 224;
            queued.push_back(e);
            stage = 16;
            wait_until = frame + 20;
            return;
        }
        const auto markers = [&] {
            size_t n = 0;
            if (auto* overlay = static_cast<ImmediateModeGameUI*>(s->first_of_type(ImmediateModeGameUI::kTypeId)))
                for (const auto& [id, m] : overlay->marks)
                    if (m.clip == "TacticalViewMarker" && m.renderer.get()) ++n;
            return n;
        };
        if (stage == 16) {
            size_t expected = 0;
            bool dimmed = true;
            for (Character* c : scene_characters(*control))
                if (!c->off_grid() && !c->GetStatusFrameName().empty()) {
                    ++expected;
                    if (c != inspected.get() && c->renderer && c->renderer->alpha > 0.5) dimmed = false;
                }
            const Character* enemy = inspected.get();
            note("tactical_markers", std::to_string(markers()) + " of " + std::to_string(expected));
            note("tactical_dimmed", dimmed && enemy && enemy->renderer && enemy->renderer->alpha == 1.0 ? "ok" : "no");
            if (!inspect_shot.empty()) {
                app.screenshot_path = inspect_shot;
                app.screenshot_frame = frame + 1;
                stage = 10;
                return;
            }
            PlatformEvent e;
            e.type = PlatformEventType::KeyUp;
            e.scancode = 224;
            queued.push_back(e);
            stage = 17;
            wait_until = frame + 20;
            return;
        }
        if (stage == 17) {
            note("tactical_after", std::to_string(markers()));
            stage = 14;
            return;
        }
        // Last, the pointer rests on the cat's attack card until the card's tooltip shows, and the
        // picture of the window is taken.
        if (stage == 14 && my_turn) {
            point(*q, 280, 672);
            stage = 9;
            wait_until = frame + 45;
            return;
        }
        if (stage == 9) {
            ToolTip* tip = ToolTip::of(app.director);
            note("tooltip_shown", tip && tip->IsMainBoxVisible() ? "ok" : "no");
            app.screenshot_frame = frame + 1;
            stage = 10;
        }
    }
    PooledHandle<Character> inspected;
    std::string inspect_shot;
    iVec2D pending_cell{0, 0};
};

class BattleMousePlay : public ProgramRun {};

TEST_F(BattleMousePlay, AHitIsAimedAndLandedWithTheMouseAndTheWindowShowsTheInterface) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string report = root + "/report.txt";
    const std::string shot = std::getenv("QUILL_BATTLE_SHOT") ? std::getenv("QUILL_BATTLE_SHOT") : root + "/shot.png";
    // Set, the picture shows the enemy's box and the tactical view instead, and only the steps
    // before it are checked.
    const std::string inspect = std::getenv("QUILL_INSPECT_SHOT") ? std::getenv("QUILL_INSPECT_SHOT") : "";
    EXPECT_EXIT(run_program(demo, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                             "-use_device_cursors", "false", "-testscene", "battle", "-screenshot", shot,
                             "-screenshot_frame", "1000000"},
                            4000,
                            [report, inspect](QuilApplication& app) {
                                static Player player(report);
                                static Hearing hearing;
                                player.inspect_shot = inspect;
                                if (!inspect.empty()) app.screenshot_path = inspect;
                                feed_scripted_player(app, player, [](QuilApplication& a) {
                                    std::map<std::string, std::string> heard;
                                    hearing.listen(a, heard);
                                    // The picture taken next ends the program.
                                    static bool noted = false;
                                    if (player.stage == 10 && !std::exchange(noted, true))
                                        for (const auto& [k, v] : heard) player.note(k, v);
                                    return player.stage == 10 && a.frames_presented > a.screenshot_frame + 5;
                                });
                            }),
                ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    for (const char* name : {"menu_shown", "class_tint", "area_shown", "hit_landed", "turn_moved", "character_tooltip"})
        EXPECT_EQ(found[name], "ok") << name;
    // The box of an enemy with its stats.
    EXPECT_TRUE(found["character_clip"] == "CharacterTooltip_Enemy" || found["character_clip"] == "LightweightCharacterTooltip_Enemy")
        << found["character_clip"];
    const std::string markers = found["tactical_markers"];
    EXPECT_TRUE(markers.size() > 5 && markers.substr(0, markers.find(' ')) == markers.substr(markers.rfind(' ') + 1) &&
                markers[0] != '0')
        << markers;
    EXPECT_EQ(found["tactical_dimmed"], "ok");
    EXPECT_EQ(found["pad_slowdown"], "0.500000 0.250000");
    EXPECT_EQ(found["card_sounds"], "ok");
    EXPECT_EQ(found["sounds_played"], "1 1 1") << "the end-turn board's click, the attack card's, the bar's rise";
    // The cards pointed at and pressed, the aim over the cells, the hit and the turns passing
    // are heard with the demo's sounds.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    EXPECT_EQ(found["outlined"], "ok");
    EXPECT_EQ(found["hover_pieces"], "1 1 1");
    EXPECT_EQ(found["pips"], "ok");
    EXPECT_EQ(found["cursor_drawn"], "no") << "over the battlefield the pips stand in for the cursor";
    if (!inspect.empty()) return;
    EXPECT_EQ(found["tactical_after"], "0");
    EXPECT_EQ(found["tooltip_shown"], "ok");

    // The picture (the window is 640 x 360: half the virtual screen), within the
    // film look's grain: the bar's tint along its foot, the tooltip's dark box above the card the
    // pointer rests on, and a portrait's face at the right end of the turn order.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    ASSERT_EQ(w, 640);
    const auto near = [&](double vx, double vy, std::array<int, 3> want, int tolerance) {
        const int x = int(vx * 0.5), y = int(vy * 0.5);
        const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(p[i]) - want[size_t(i)]) > tolerance) return false;
        return true;
    };
    // The tint is drawn in the fur's key colours (red and blue, no green), which the class's
    // material paints in its palette: every coat has green in it, so a painted strip has some,
    // and the raw magenta shows only when the class's colours are missing.
    {
        const unsigned char* p = pixels + (size_t(707 / 2) * size_t(w) + size_t(640 / 2)) * 3;
        EXPECT_GT(int(p[1]), 0x30) << "the bar's tint in the colours of the " << found["class"] << " class";
        EXPECT_FALSE(near(640, 707, {0x90, 0x00, 0x50}, 60)) << "the bar's tint left in its key colours";
    }
    EXPECT_TRUE(near(280, 560, {0x1f, 0x16, 0x29}, 30)) << "the tooltip's box";
    EXPECT_FALSE(near(280, 400, {0x1f, 0x16, 0x29}, 10)) << "nothing of the box above its height";
    // The screen's corner is darkened by the film look's vignette: the face is told by its hue.
    // The last of the round is the cream cat, whose own head fills its portrait: warm fur (also
    // under the shade of a turn done), not the night's blue nor the green of an ally's box.
    {
        const unsigned char* p = pixels + (size_t(47 / 2) * size_t(w) + size_t(1253 / 2)) * 3;
        const int r = p[0], g = p[1], b = p[2];
        EXPECT_TRUE(r > b + 8 && r >= g) << "the last portrait's face " << r << " " << g << " " << b;
    }
    stbi_image_free(pixels);
}

}  // namespace
}  // namespace brennic::program_test
