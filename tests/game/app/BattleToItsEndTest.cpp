// A whole battle played in the running game from the developer launcher to its end and back,
// once with the mouse and once with the gamepad alone, through synthetic events of the desk: the
// launcher's "Combat Debug" entry is clicked (or reached with the left stick and taken with the
// south button), a party of one cat fights a rot fly on a board of three by two, and the cat's cards
// and target cells are chosen with the pointer (or the shoulder button, the south button and the
// left stick) until the battle is decided; its end screen plays and the launcher comes back. The
// duel stands for the developer board so that a battle ends in a few turns, as the program runs
// at a few frames a second under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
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
#include "game/view/menus/DevLauncher.h"
#include "platform/InputDevices.h"
#include "tests/game/app/DeskDevices.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "tests/game/app/WatchedPlay.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::battleui;

namespace brennic::program_test {
namespace to_the_end {

namespace fs = std::filesystem;

constexpr int32_t kSouth = 0, kNext = 10;
// Past this many frames the player gives up: a battle whose input never arrives never ends.
constexpr int64_t kFrameLimit = 2400;
// The duel's streams from the moment its board stands: every run plays, and asks for, the same.
constexpr uint64_t kSeed = 7;

// The demo's data with the duel as the developer board: every entry a link to the demo's, the
// levels folder a folder of links but for "blank.lvl", which is the duel the build wrote.
std::string duel_data(const std::string& root) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const fs::path demo = fs::path(source_dir ? source_dir : QUILL_SOURCE_DIR) / "demo";
    const fs::path data = fs::path(root) / "duel_data";
    if (fs::exists(data / "levels" / "blank.lvl")) return data.string();
    fs::create_directories(data / "levels");
    for (const fs::directory_entry& e : fs::directory_iterator(demo))
        if (e.path().filename() != "levels") fs::create_symlink(e.path(), data / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(demo / "levels"))
        if (e.path().filename() != "blank.lvl") fs::create_symlink(e.path(), data / "levels" / e.path().filename());
    fs::copy_file(fs::path(QUILL_BINARY_DIR) / "tests" / "game" / "duel.lvl", data / "levels" / "blank.lvl");
    return data.string();
}

menus::HousePlaceholder* launcher_of(Director& d) {
    Scene* house = d.GetLiveScene("House");
    return house ? static_cast<menus::HousePlaceholder*>(house->first_of_type(menus::HousePlaceholder::kTypeId)) : nullptr;
}

Vec2D screen_of(Button& b) {
    Vec2D p = b.center_position();
    if (Component* camera = b.live_camera()) p = camera_world_to_screen(camera, p);
    return p;
}

// One player at the desk, with the mouse or with the pad alone; what it saw goes into its report.
struct DuelPlayer {
    DuelPlayer(std::string file, bool with_pad) : path(std::move(file)), pad(with_pad) {}
    std::string path;
    bool pad = false;
    std::map<std::string, std::string> found;
    std::deque<PlatformEvent> queued;
    int64_t wait_until = 0;
    int32_t stage = 0;
    std::string card;
    iVec2D cell{0, 0};
    PooledHandle<Character> enemy;
    int32_t health_before = 0;
    int32_t clicks = 0, presses = 0, hits = 0, walks = 0, turns_ended = 0, steering = 0;
    int32_t stick_x = 0, stick_y = 0;
    bool walked_this_turn = false;
    int64_t turn_seen = -1;
    // The frame by which the chosen card's ability should be aimed, and where the cat stood then.
    int64_t aim_deadline = 0;
    iVec2D cell_before{0, 0};
    std::set<std::string> screens;
    bool battle_seen = false;

    void note(const std::string& name, const std::string& value) {
        found[name] = value;
        std::ofstream out(path);
        for (const auto& [k, v] : found) out << k << ": " << v << "\n";
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) queued.push_back(PlatformEvent{});
    }
    void click() {
        PlatformEvent e;
        e.type = PlatformEventType::MouseButtonDown;
        e.button = 1;
        queued.push_back(e);
        frames(6);
        e.type = PlatformEventType::MouseButtonUp;
        queued.push_back(e);
        frames(2);
        ++clicks;
    }
    void press(int32_t button) {
        PlatformEvent e;
        e.type = PlatformEventType::GamepadButtonDown;
        e.device = 1;
        e.button = button;
        queued.push_back(e);
        frames(6);
        e.type = PlatformEventType::GamepadButtonUp;
        queued.push_back(e);
        frames(2);
        ++presses;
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
        frames(1);
        stick_x = x;
        stick_y = y;
    }

    // One pass of steering the pad's cursor towards a point of the screen: true while it is still
    // on its way (faster while far, slower near it), false once it is there (or given up on).
    bool steer_to(app::QuilControls& q, Vec2D at) {
        const Vec2D cursor = q.mouse_screen_position();
        const double dx = at.x - cursor.x, dy = at.y - cursor.y;
        const double dist = std::hypot(dx, dy);
        if (dist >= 6.0 && ++steering <= 900) {
            const double raw = 0.32 + 0.68 * std::sqrt(std::min(1.0, dist / 400.0));
            stick(int32_t(std::lround(raw * 32767.0 * dx / dist)), int32_t(std::lround(raw * 32767.0 * dy / dist)));
            return true;
        }
        stick(0, 0);
        return false;
    }

    // The acting cat's next action, and the enemy and its health when it is an attack.
    void choose(Character& me, TurnControl& control) {
        const CatChoice next = choose_cat_action(me, control, walked_this_turn, cell);
        card = next.card;
        cell = next.cell;
        enemy = next.enemy;
        health_before = next.health_before;
    }

    // The launcher's entry: clicked, or reached along the buttons' links with the d-pad.
    void take_launcher_entry(QuilApplication& app, menus::HousePlaceholder& launcher, app::QuilControls& q, int64_t frame) {
        Button* entry = launcher.panel ? launcher.panel->get_button("combatdebug", false) : nullptr;
        if (entry == nullptr) return;
        const Vec2D at = screen_of(*entry);
        if (!pad) {
            q.warp_mouse(at.x, at.y);
            frames(4);
            click();
            stage = 1;
            wait_until = frame + 30;
            return;
        }
        (void)app;
        // The stick steers the cursor onto the entry, the south button takes it.
        if (steer_to(q, at)) return;
        if (steering > 900) {
            note("launcher_reached", "no");
            stage = 99;
            return;
        }
        frames(4);
        press(kSouth);
        stage = 1;
        wait_until = frame + 30;
    }

    void on_pass(QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        Director& d = app.director;
        if (Scene* layer = d.GetLiveScene("Transition"))
            if (auto* t = static_cast<Transition*>(layer->first_of_type(Transition::kTypeId))) screens.insert(t->name);
        if (stage == 99) return;
        if (frame > kFrameLimit) {
            note("gave_up_at", std::to_string(frame));
            note("progress", std::to_string(hits) + " hits, " + std::to_string(walks) + " walks, " + std::to_string(turns_ended) +
                                 " turns ended");
            stage = 99;
            return;
        }
        // The battle's end is looked for in every pass: its screen and the way back may pass
        // while the player waits for its last blow to land.
        if (Scene* battle = d.GetLiveScene("Battle"))
            if (auto* level = static_cast<Level*>(battle->first_of_type(Level::kTypeId)); level && (level->victory || level->defeat)) {
                stick(0, 0);
                if (found["decided"].empty()) {
                    // The blow that ended it is counted here.
                    if (stage == 4 && card == "bAttack") {
                        Character* target = enemy.get();
                        if (target == nullptr || target->dead || target->health < health_before) ++hits;
                    }
                    note("decided", level->victory ? "victory" : "defeat");
                    note("hits", std::to_string(hits));
                }
                return;
            }
        if (frame < wait_until) return;
        auto* q = app.shared_scene ? static_cast<app::QuilControls*>(app.shared_scene->first_of_type(app::QuilControls::kTypeId)) : nullptr;
        if (q == nullptr) return;
        Scene* s = d.GetLiveScene("Battle");
        menus::HousePlaceholder* launcher = launcher_of(d);
        if (stage == 0) {
            // The launcher's first frames settle before its entries take input.
            if (launcher != nullptr && frame > 20) take_launcher_entry(app, *launcher, *q, frame);
            return;
        }
        if (s == nullptr) {
            // After the battle, the launcher is back.
            if (battle_seen && launcher != nullptr) {
                note("back", "launcher");
                std::string shown;
                for (const std::string& name : screens) shown += (shown.empty() ? "" : " ") + name;
                note("screens", shown);
                note("clicks", std::to_string(clicks));
                note("presses", std::to_string(presses));
                note("hits", std::to_string(hits));
                stage = 99;
            }
            return;
        }
        auto* control = static_cast<TurnControl*>(s->first_of_type(TurnControl::kTypeId));
        auto* menu = static_cast<CombatMenu*>(s->first_of_type(CombatMenu::kTypeId));
        auto* level = static_cast<Level*>(s->first_of_type(Level::kTypeId));
        if (control == nullptr || menu == nullptr || level == nullptr) return;
        if (!battle_seen) {
            battle_seen = true;
            size_t cats = 0, enemies = 0;
            for (Character* c : scene_characters(*control)) (c->is_player_cat ? cats : enemies) += c->dead ? 0 : 1;
            note("fighters", std::to_string(cats) + " " + std::to_string(enemies));
        }
        Character* me = control->current_character;
        const bool my_turn = me && me->brain && me->brain->has_type(ai::PlayerBrain::kTypeId) && menu->shown && !me->dead;
        // The game steps on the wall clock, so a count of frames holds more or fewer steps as the
        // machine is slow or fast: what the cat did has played out only once the battle is idle
        // again (its walk or blow finished, its hit landed), however many frames that took.
        const bool settled = !control->IsBusy() && !(me && me->casting);
        app::VirtualMouse* vm = q->virtual_mouse;
        if (stage == 1) {
            if (!my_turn || !settled) return;
            if (control->running_turn_id != turn_seen) {
                turn_seen = control->running_turn_id;
                walked_this_turn = false;
            }
            choose(*me, *control);
            steering = 0;
            stage = 2;
        }
        if (stage == 2) {
            // The card: clicked where the bar shows it, or reached with the shoulder button and
            // taken with the south button.
            Button* want = menu->button(card);
            if (!my_turn || want == nullptr) {
                stage = 1;
                return;
            }
            if (!pad) {
                const Vec2D at = screen_of(*want);
                q->warp_mouse(at.x, at.y);
                frames(4);
                click();
            } else {
                if (vm == nullptr) return;
                if (vm->selected_button.get() != want) {
                    if (++steering > 30) {
                        note("card_reached", "no " + card);
                        stage = 1;
                        wait_until = frame + 30;
                        return;
                    }
                    press(kNext);
                    wait_until = frame + 4;
                    return;
                }
                press(kSouth);
            }
            if (card == "bEnd") {
                ++turns_ended;
                stage = 1;
                wait_until = frame + 60;
                return;
            }
            steering = 0;
            stage = 3;
            wait_until = frame + 12;
            aim_deadline = frame + 120;
            return;
        }
        if (stage == 3) {
            // The cell is chosen once the card's ability is being aimed: a click that came before
            // it (or was lost) would be refused, and the card is taken again.
            if (!my_turn) return;
            const auto* brain = static_cast<const ai::PlayerBrain*>(me->brain);
            if (brain->selected_ability != (card == "bMove" ? me->basic_move : me->basic_attack)) {
                if (frame < aim_deadline) return;
                stage = 1;
                return;
            }
            cell_before = me->position();
            // The cell: the pointer put on it, or the stick steering the cursor onto it.
            const Vec2D at = screen_of_cell(*s, cell);
            if (!pad) {
                q->warp_mouse(at.x, at.y);
                frames(8);
                click();
            } else {
                if (steer_to(*q, at)) return;
                frames(4);
                press(kSouth);
            }
            stage = 4;
            wait_until = frame + (card == "bMove" ? 60 : 90);
            return;
        }
        if (stage == 4) {
            if (!settled) return;
            if (card == "bAttack") {
                Character* target = enemy.get();
                if (target == nullptr || target->dead || target->health < health_before) ++hits;
            } else if (me == nullptr || me->position() != cell_before) {
                // A walk that did not happen is tried again, not taken for the turn's walk.
                ++walks;
                walked_this_turn = true;
            }
            stage = 1;
        }
    }
};

struct Way {
    const char* name;
    bool pad;
};
const Way kWays[] = {{"mouse", false}, {"pad", true}};

class BattleToItsEnd : public ProgramRun {};

TEST_F(BattleToItsEnd, ALaunchedBattleIsPlayedToItsEndScreenAndTheLauncherComesBack) {
    const std::string duel = duel_data(root);
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        const std::string report = root + "/to_the_end_" + way.name + ".txt";
        // Set, a picture of the end screen is taken as it comes over the board (the program then
        // ends), and only the steps before it are checked.
        const char* shot_env = std::getenv("QUILL_END_SHOT");
        const bool shot_only = shot_env != nullptr;
        const std::string shot = shot_only ? std::string(shot_env) + "_" + way.name + ".png" : root + "/end.png";
        EXPECT_EXIT(run_program(duel, xdg,
                                {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360", "-antialias", "0",
                                 "-use_device_cursors", "false", "-dev_mode", "true", "-debug_teamsize", "1",
                                 "-debug_collarsindex", "0", "-combat_speed", "4", "-screenshot", shot, "-screenshot_frame",
                                 "1000000"},
                                1 << 30,
                                [report, way, shot_only](QuilApplication& app) {
                                    static DuelPlayer player(report, way.pad);
                                    static Hearing hearing;
                                    feed_scripted_player(app, player, [shot_only](QuilApplication& a) {
                                        std::map<std::string, std::string> heard;
                                        hearing.listen(a, heard);
                                        if (shot_only && !player.found["decided"].empty() &&
                                            a.screenshot_frame > a.frames_presented + 100000)
                                            a.screenshot_frame = a.frames_presented + 20;
                                        static bool asked = false;
                                        if (player.stage != 99 || asked) return false;
                                        for (const auto& [k, v] : heard) player.note(k, v);
                                        asked = true;
                                        return true;
                                    });
                                    // The launcher's entry draws the party and the board from a fresh
                                    // seed, all in the pass of its click; the duel fought on them is
                                    // seeded once they stand, before its first step.
                                    auto fed = app.event_source;
                                    app.event_source = [&app, fed](PlatformEvent& e) mutable {
                                        static bool seeded = false;
                                        if (!seeded && app.director.GetLiveScene("Battle") != nullptr) {
                                            seeded = true;
                                            app.director.seed_random(kSeed);
                                        }
                                        return fed(e);
                                    };
                                }),
                    ::testing::ExitedWithCode(0), "");
        std::map<std::string, std::string> found = read_report(report);
        EXPECT_EQ(found["fighters"], "1 1") << "the party of one and the fly";
        EXPECT_TRUE(found["decided"] == "victory" || found["decided"] == "defeat") << found["decided"] << " " << found["progress"];
        if (shot_only) continue;
        // Every sound the duel, its end screen and the launcher ask for is the demo's.
        EXPECT_EQ(found["sounds the sets lack"], "ok") << found["sounds asked"] << " asked";
        const std::string end_screen = found["decided"] == "defeat" ? "CombatMessage_Defeat" : "CombatMessage_VictoryWithRewards";
        EXPECT_NE(found["screens"].find(end_screen), std::string::npos) << found["screens"];
        EXPECT_EQ(found["back"], "launcher");
        EXPECT_TRUE(found["gave_up_at"].empty()) << found["gave_up_at"];
        EXPECT_TRUE(found["launcher_reached"].empty()) << found["launcher_reached"];
        EXPECT_TRUE(found["card_reached"].empty()) << found["card_reached"];
        if (found["decided"] == "victory") {
            EXPECT_NE(found["hits"], "0") << "the cat's blow ended it";
        }
        // Each way used its own device alone.
        EXPECT_EQ(way.pad ? found["clicks"] : found["presses"], "0");
        EXPECT_NE(way.pad ? found["presses"] : found["clicks"], "0");
    }
}

}  // namespace to_the_end
}  // namespace brennic::program_test
