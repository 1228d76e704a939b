// Feeds the running program the events of a scripted player at the desk: the player's queued
// events first (an empty event ends the frame's events), then the player looks at the program;
// once `finished` answers true the window is asked to close. From the first event on, the
// program reads the desk's devices.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <string>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/app/QuilApplication.h"
#include "platform/InputDevices.h"
#include "tests/game/app/DeskDevices.h"
#include "tests/game/app/ProgramRun.h"

namespace brennic::program_test {

using app::QuilApplication;

template <class Player, class Finished> void feed_scripted_player(QuilApplication& app, Player& player, Finished finished) {
    static DeskDevices* desk = nullptr;
    auto pass = app.event_source;
    app.event_source = [&app, &player, pass, finished](PlatformEvent& e) mutable {
        if (desk == nullptr) {
            desk = new DeskDevices(input_devices());
            set_input_devices(desk);
        }
        if (!player.queued.empty()) {
            PlatformEvent next = player.queued.front();
            player.queued.pop_front();
            if (next.type == PlatformEventType{}) return false;
            e = next;
            return true;
        }
        player.on_pass(app);
        if (finished(app)) {
            e = PlatformEvent{};
            e.type = PlatformEventType::WindowCloseRequested;
            return true;
        }
        return pass(e);
    };
}

// A program's start hook for a script that plays until the program closes itself: one watcher
// of its kind for the process, writing what it saw to `report`.
template <class Watcher> auto watched_until_closed(std::string report) {
    return [report](QuilApplication& app) {
        static Watcher watcher(report);
        feed_scripted_player(app, watcher, [](QuilApplication&) { return false; });
    };
}

// A click where the pointer was put, queued: down in one pass, up a few frames later (passes
// without a fixed step between them would hide the press).
inline void queue_click(std::deque<PlatformEvent>& queued) {
    PlatformEvent e;
    e.type = PlatformEventType::MouseButtonDown;
    e.button = 1;
    queued.push_back(e);
    for (int i = 0; i < 6; ++i) queued.push_back(PlatformEvent{});
    e.type = PlatformEventType::MouseButtonUp;
    queued.push_back(e);
    for (int i = 0; i < 2; ++i) queued.push_back(PlatformEvent{});
}

// Where the middle of a cell shows on the screen through the scene's main camera.
inline Vec2D screen_of_cell(Scene& s, iVec2D at) {
    Camera* main = Camera::find_main(&s);
    return main ? main->world_to_screen(iso_project({at.x + 0.5, 0.0, at.y + 0.5})) : Vec2D{0, 0};
}

// What a scripted player does next with the acting cat: the attack on an enemy it can reach,
// else (once a turn) a walk to a cell from which its attack reaches the nearest enemy, or the
// cell nearest that enemy, else the end of the turn. `cell` keeps what it held when no cell is
// chosen.
struct CatChoice {
    std::string card;
    iVec2D cell{0, 0};
    PooledHandle<characters::Character> enemy;
    int32_t health_before = 0;
};

inline CatChoice choose_cat_action(characters::Character& me, battlefield::TurnControl& control, bool walked_this_turn,
                                   iVec2D cell) {
    using battlefield::Faction;
    CatChoice out;
    out.cell = cell;
    if (abilities::Ability* attack = me.basic_attack; attack && attack->CanCast(true))
        for (iVec2D at : attack->TargetTiles())
            if (characters::Character* c =
                    me.grid() ? me.grid()->character_at(at, battlefield::TacticsLayer::Characters) : nullptr)
                if (!c->dead && !Faction::AreAllied(me.faction, c->faction)) {
                    out.enemy = PooledHandle<characters::Character>(c);
                    out.health_before = c->health;
                    out.card = "bAttack";
                    out.cell = at;
                    return out;
                }
    if (abilities::Ability* walk = me.basic_move; walk && walk->CanCast(true) && !walked_this_turn) {
        characters::Character* near = nullptr;
        double best = 1e9;
        for (characters::Character* c : battlefield::scene_characters(control))
            if (!c->dead && !c->off_grid() && !Faction::AreAllied(me.faction, c->faction)) {
                const double d = std::hypot(c->position().x - me.position().x, c->position().y - me.position().y);
                if (d < best) best = d, near = c;
            }
        best = 1e9;
        bool any = false;
        // A cell from which the attack reaches the enemy first (a bow does not shoot at a
        // neighbour), else the one nearest the enemy.
        if (near)
            for (iVec2D at : walk->TargetTiles()) {
                bool reaches = false;
                if (abilities::Ability* attack = me.basic_attack)
                    for (iVec2D hit : attack->TargetTilesFrom(at)) reaches = reaches || hit == near->position();
                const double d = std::hypot(at.x - near->position().x, at.y - near->position().y) - (reaches ? 100.0 : 0.0);
                if (d < best) best = d, out.cell = at, any = true;
            }
        if (any) {
            out.card = "bMove";
            return out;
        }
    }
    out.card = "bEnd";
    return out;
}

// A whole run of the program straight into the demo's alley battle, in a small window, with
// `player` (a static of the death test's child) fed each pass until it is done; the window then
// closes.
template <class Player> void play_scripted_alley(const std::string& xdg, Player& player) {
    run_program(demo_folder(), xdg,
                {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360", "-antialias", "0",
                 "-testscene", "battle", "-testlevel", "alley"},
                1 << 30, [&player](QuilApplication& app) {
                    feed_scripted_player(app, player, [&player](QuilApplication&) {
                        return player.done && !std::exchange(player.closed, true);
                    });
                });
}

// The same in a death test's child with a Player of its own, whose report (the file `report`,
// "name: value" lines) is then read back: the Player writes it before it says it is done.
template <class Player> std::map<std::string, std::string> alley_report(const std::string& xdg, const std::string& report) {
    EXPECT_EXIT(
        {
            static Player player;
            player.report = report;
            play_scripted_alley(xdg, player);
        },
        ::testing::ExitedWithCode(0), "");
    return read_report(report);
}

}  // namespace brennic::program_test
