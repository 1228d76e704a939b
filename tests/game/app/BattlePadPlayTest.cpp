// The developer battle played in the running game with a gamepad alone, through synthetic pad
// events, until a hit has landed and a turn was ended: the shoulder button walks the cursor along
// the bar's cards, the south button takes a card, the cursor then starts from the acting cat and
// the left stick steers it onto the cell to aim at, the south button confirms; the east button
// calls an aim off and the cursor goes back to the card; the end-turn card ends the turn and the
// turn order moves on. No mouse event is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/InputCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "platform/InputDevices.h"
#include "tests/game/app/DeskDevices.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::battleui;

namespace brennic::program_test {
namespace {

constexpr int32_t kSouth = 0, kEast = 1, kNext = 10;

struct PadPlayer {
    explicit PadPlayer(std::string file) : path(std::move(file)) {}
    std::string path;
    std::map<std::string, std::string> found;
    std::deque<PlatformEvent> queued;
    int64_t wait_until = 0;
    int32_t stage = 0;
    // What the current action aims at: the card, the cell and, for an attack, the enemy.
    std::string card;
    iVec2D cell{0, 0};
    PooledHandle<Character> enemy;
    int32_t health_before = 0;
    int32_t presses = 0, hits = 0, walks = 0, turns_ended = 0;
    int32_t steering = 0;
    bool cancel_checked = false;
    int32_t stick_x = 0, stick_y = 0;

    void note(const std::string& name, const std::string& value) {
        found[name] = value;
        std::ofstream out(path);
        for (const auto& [k, v] : found) out << k << ": " << v << "\n";
    }

    // A pad button pressed: down in one pass, up a few frames later.
    void press(int32_t button) {
        PlatformEvent e;
        e.type = PlatformEventType::GamepadButtonDown;
        e.device = 1;
        e.button = button;
        queued.push_back(e);
        for (int i = 0; i < 6; ++i) queued.push_back(PlatformEvent{});
        e.type = PlatformEventType::GamepadButtonUp;
        queued.push_back(e);
        for (int i = 0; i < 2; ++i) queued.push_back(PlatformEvent{});
        ++presses;
    }

    // A check seen more than once: one failure stays.
    void check(const std::string& name, bool ok, const std::string& why = "") {
        if (found[name].empty() || found[name] == "ok") note(name, ok ? "ok" : "no " + why);
    }

    void stick(int32_t x, int32_t y) {
        if (x == stick_x && y == stick_y) return;
        PlatformEvent e;
        e.type = PlatformEventType::GamepadAxis;
        e.device = 1;
        e.axis = 0;
        e.axis_value = x;
        queued.push_back(e);
        e.axis = 1;
        e.axis_value = y;
        queued.push_back(e);
        queued.push_back(PlatformEvent{});
        stick_x = x;
        stick_y = y;
    }

    // The acting cat's next action, and the enemy and its health when it is an attack.
    void choose(Character& me, TurnControl& control) {
        const CatChoice next = choose_cat_action(me, control, walked_this_turn, cell);
        card = next.card;
        cell = next.cell;
        enemy = next.enemy;
        health_before = next.health_before;
    }
    bool walked_this_turn = false;
    int64_t turn_seen = -1, turn_before = -1;

    void on_pass(QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        if (frame < wait_until) return;
        Scene* s = app.director.GetLiveScene("Battle");
        auto* q = app.shared_scene ? static_cast<app::QuilControls*>(app.shared_scene->first_of_type(app::QuilControls::kTypeId)) : nullptr;
        if (s == nullptr || q == nullptr || q->virtual_mouse == nullptr) return;
        auto* control = static_cast<TurnControl*>(s->first_of_type(TurnControl::kTypeId));
        auto* menu = static_cast<CombatMenu*>(s->first_of_type(CombatMenu::kTypeId));
        auto* level = static_cast<Level*>(s->first_of_type(Level::kTypeId));
        if (control == nullptr || menu == nullptr || level == nullptr) return;
        if (level->victory || level->defeat) {
            stick(0, 0);
            note("decided", level->victory ? "victory" : "defeat");
            note("hits", std::to_string(hits));
            note("walks", std::to_string(walks));
            note("turns_ended", std::to_string(turns_ended));
            stage = 99;
            return;
        }
        Character* me = control->current_character;
        const bool my_turn = me && me->brain && me->brain->has_type(ai::PlayerBrain::kTypeId) && menu->shown && !me->dead;
        app::VirtualMouse& vm = *q->virtual_mouse;
        const Vec2D cursor = q->mouse_screen_position();
        if (stage == 0) {
            if (!my_turn) return;
            if (control->running_turn_id != turn_seen) {
                turn_seen = control->running_turn_id;
                walked_this_turn = false;
            }
            choose(*me, *control);
            stage = 1;
            steering = 0;
        }
        if (stage == 1) {
            // Along the bar with the shoulder button until the card is the one wanted.
            Button* want = menu->button(card);
            if (!my_turn || want == nullptr) {
                stage = 0;
                return;
            }
            if (vm.selected_button.get() != want) {
                if (++steering > 30) {
                    check("card_reached", false, card);
                    stage = 0;
                    wait_until = frame + 30;
                    return;
                }
                press(kNext);
                wait_until = frame + 4;
                return;
            }
            check("card_reached", true);
            turn_before = control->running_turn_id;
            press(kSouth);
            stage = card == "bEnd" ? 10 : 2;
            wait_until = frame + 8;
            return;
        }
        if (stage == 10) {
            ++turns_ended;
            stage = 11;
            wait_until = frame + 60;
            return;
        }
        if (stage == 11) {
            check("turn_moved", control->running_turn_id != turn_before);
            stage = hits > 0 ? 12 : 0;
        }
        if (stage == 12) {
            note("hits", std::to_string(hits));
            note("walks", std::to_string(walks));
            note("turns_ended", std::to_string(turns_ended));
            stage = 99;
            return;
        }
        if (stage == 2) {
            // The card taken, the cursor starts from the acting cat and stays there.
            const auto* brain = me ? static_cast<ai::PlayerBrain*>(me->brain) : nullptr;
            if (!my_turn || brain == nullptr || brain->selected_ability == nullptr) {
                note("picked", "no: " + card);
                stage = 0;
                return;
            }
            const Vec2D at = screen_of_cell(*s, me->position());
            const double off = std::hypot(cursor.x - at.x, cursor.y - at.y);
            check("cursor_on_caster", off < 40.0 && vm.selected_button.get() == nullptr, std::to_string(off));
            // Once, the aim is called off: the cursor goes back onto the card.
            if (!cancel_checked && card == "bAttack") {
                cancel_checked = true;
                press(kEast);
                stage = 3;
                wait_until = frame + 12;
                return;
            }
            stage = 4;
            return;
        }
        if (stage == 3) {
            Button* want = menu->button(card);
            const auto* brain = me ? static_cast<ai::PlayerBrain*>(me->brain) : nullptr;
            check("cancel_back_on_card", want && vm.selected_button.get() == want && brain && brain->selected_ability == nullptr);
            stage = 1;
            return;
        }
        if (stage == 4) {
            // The left stick steers the cursor onto the cell: faster while far, slower near it.
            const Vec2D at = screen_of_cell(*s, cell);
            const double dx = at.x - cursor.x, dy = at.y - cursor.y;
            const double d = std::hypot(dx, dy);
            if (d < 6.0 || ++steering > 900) {
                stick(0, 0);
                if (steering > 900) note("steered", "no");
                stage = 5;
                wait_until = frame + 6;
                return;
            }
            const double raw = 0.32 + 0.68 * std::sqrt(std::min(1.0, d / 400.0));
            stick(int32_t(std::lround(raw * 32767.0 * dx / d)), int32_t(std::lround(raw * 32767.0 * dy / d)));
            return;
        }
        if (stage == 5) {
            iVec2D under{0, 0};
            check("cell_under_cursor", cell_under_mouse(*menu, under) && under == cell);
            press(kSouth);
            stage = 6;
            wait_until = frame + (card == "bMove" ? 60 : 90);
            return;
        }
        if (stage == 6) {
            if (card == "bAttack") {
                Character* target = enemy.get();
                if (target == nullptr || target->dead || target->health < health_before) ++hits;
            } else {
                ++walks;
                walked_this_turn = true;
            }
            note("progress", std::to_string(frame) + " frames, " + std::to_string(hits) + " hits, " + std::to_string(walks) + " walks, " +
                                 std::to_string(turns_ended) + " turns ended");
            stage = 0;
            return;
        }
    }
};

class BattlePadPlay : public ProgramRun {};

TEST_F(BattlePadPlay, AHitIsAimedAndLandedAndATurnEndedWithThePadAlone) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string report = root + "/report.txt";
    EXPECT_EXIT(run_program(demo, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                             "-use_device_cursors", "false", "-testscene", "battle", "-testseed", "7", "-combat_speed", "4"},
                            12000,
                            [report](QuilApplication& app) {
                                static PadPlayer player(report);
                                // The window is asked to close once: the program then ends its loop.
                                feed_scripted_player(app, player, [](QuilApplication&) {
                                    static bool asked = false;
                                    if (player.stage != 99 || asked) return false;
                                    asked = true;
                                    return true;
                                });
                            }),
                ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    for (const char* name : {"card_reached", "cursor_on_caster", "cancel_back_on_card", "cell_under_cursor", "turn_moved"})
        EXPECT_EQ(found[name], "ok") << name;
    EXPECT_FALSE(found["hits"].empty() || found["hits"] == "0") << "no hit landed";
    EXPECT_TRUE(found["steered"].empty()) << found["steered"];
    EXPECT_TRUE(found["picked"].empty()) << found["picked"];
}

}  // namespace
}  // namespace brennic::program_test
