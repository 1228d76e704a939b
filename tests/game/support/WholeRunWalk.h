// A whole run of the demo walked headless: a new slot's party sets out from the house and walks
// the roads node by node, every battle fought by the brains on both sides from a fixed seed; the
// events, shops and level-ups are passed through as a player who takes nothing would, and the run
// is saved on its map after every node. Shared by the whole-run test and the new party's bench.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/MapNode.h"
#include "game/rules/map/MapState.h"
#include "game/view/battlescene/AutoPlay.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/menus/Menus.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/core/Fnv1a.h"
#include "util/files/ByteStream.h"
#include "util/memory/ComponentHandle.h"
#include "tests/game/support/RunScreensSetUp.h"

namespace brennic::whole_run {

using namespace brennic::battlefield;
using namespace brennic::battlescene;
using namespace brennic::director;

// A run's party, as the house sends it out.
constexpr int32_t kPartySize = 4;
// The walk's shortcuts, for a road that must not be lost to a bad draw: a party far stronger than
// a new player's, and fights cut short. All off, the walk plays a new slot's own cats as they are.
struct RunShortcuts {
    // Every stat of each cat at this (0: the class's own), with levels gained in earlier runs.
    int32_t seasoned_stat = 0;
    int32_t level_ups_before_setting_out = 0;
    // Past this round the enemies of a fight still undecided fall (0: never).
    int32_t brain_rounds = 0;
};
// Far more than a run needs: a road that stops somewhere fails instead of hanging.
constexpr int64_t kRunStepLimit = 400000;
// Steps off the battles with nothing happening before the walk counts as stuck.
constexpr int64_t kStallSteps = 2000;
// A battle still undecided after ten minutes of game time has stalled.
constexpr int64_t kBattleStepLimit = 36000;

// What one battle of the road took.
struct FoughtBattle {
    std::string chapter;
    std::string node;
    std::string level;
    bool won = false;
    // The party's defeat as the campaign shows it, and the level's own flag.
    bool defeated = false;
    bool level_defeat = false;
    // Its last enemies were felled once the brains had fought long enough.
    bool forced = false;
    int32_t rounds = 0;
    int32_t turns = 0;
    int32_t cat_turns = 0;
    int64_t steps = 0;
    // Of the battle's trace (casts, targets, health, deaths): the same seed gives the same one.
    uint64_t trace_hash = 0;
    // Each cat of the party as it came into the fight: its carried health and its maximum
    // (0 health for a fallen one).
    std::vector<std::pair<int32_t, int32_t>> party_health;
};

// The game's own view of the run's places, with the screens a player reads through passed at
// once: transitions reach their cue at once, cutscenes end as they start, the class chooser hands
// out the classes it offers, the storage and the level-up screens close (the level-up taking a
// level at random), the events and shops are left as entered, the ending leads home as its last
// cutscene does. The map and the battles are the game's, played headless.
struct RunView : menus::GameDirectorView {
    bool transition_busy(QuilDirector&) override { return false; }
    bool begin_transition(QuilDirector&, TransitionRequest request, std::function<void()> cue) override {
        transitions.push_back(request.name);
        if (cue) cue();
        return true;
    }
    void play_cutscene(QuilDirector&, const std::string& name, CutscenePlay, std::function<void()> on_started,
                       std::function<void()> on_end) override {
        cutscenes.push_back(name);
        if (on_started) on_started();
        if (on_end) on_end();
    }
    bool show_unlock_popup(QuilDirector&, Scene*, const std::string& prompt, const std::string&, const std::string&) override {
        unlocks.push_back(prompt);
        return true;
    }
    Component* open_place(QuilDirector& d, Place place, Scene& scene, PlaceArgs args) override {
        places.push_back({place, args.name});
        switch (place) {
            case Place::Map: return GameDirectorView::open_place(d, place, scene, std::move(args));
            case Place::Battle: {
                return GameDirectorView::open_place(d, place, scene, std::move(args));
            }
            case Place::ClassChooser: {
                // Each cat of the party takes the next class offered.
                size_t next = 0;
                for (int64_t id : d.party)
                    if (cats::CatData* cat = d.cat_database->GetCat(id); cat != nullptr && !args.classes.empty())
                    {
                        cat->set_class(args.classes[next++ % args.classes.size()], true);
                        if (shortcuts.seasoned_stat > 0) cat->base_stats = cats::CatStats::all(shortcuts.seasoned_stat);
                        for (int32_t i = 0; i < shortcuts.level_ups_before_setting_out; ++i) cat->LevelUpAtRandom();
                    }
                close_later(scene, std::move(args.on_close));
                return nullptr;
            }
            case Place::LevelUp: {
                if (cats::CatData* cat = d.cat_database->GetCat(std::stoll(args.name))) cat->LevelUpAtRandom();
                close_later(scene, std::move(args.on_close));
                return nullptr;
            }
            case Place::StorageItems: close_later(scene, std::move(args.on_close)); return nullptr;
            case Place::Event:
            case Place::Shop: {
                scene.destroy_requested = true;
                const PooledHandle<QuilDirector> campaign(&d);
                pending.push_back([campaign] {
                    if (QuilDirector* q = campaign.get()) q->ReturnToMap(false, true);
                });
                return nullptr;
            }
            case Place::EndingSequence: {
                scene.destroy_requested = true;
                const PooledHandle<QuilDirector> campaign(&d);
                pending.push_back([campaign] {
                    if (QuilDirector* q = campaign.get()) q->ReturnToHouseSuccess();
                });
                return nullptr;
            }
            default: return nullptr;
        }
    }
    // The screen's close comes on the next step, as a click on it would.
    void close_later(Scene& scene, std::function<void()> on_close) {
        scene.destroy_requested = true;
        if (on_close) pending.push_back(std::move(on_close));
    }
    // The closes waiting since the last step.
    void run_pending() {
        std::vector<std::function<void()>> now;
        now.swap(pending);
        for (auto& f : now) f();
    }
    size_t count(Place place) const {
        return size_t(std::count_if(places.begin(), places.end(), [place](const auto& p) { return p.first == place; }));
    }

    std::vector<std::pair<Place, std::string>> places;
    std::vector<std::string> transitions;
    std::vector<std::string> cutscenes;
    std::vector<std::string> unlocks;
    std::vector<std::function<void()>> pending;
    RunShortcuts shortcuts;
};

// What the walk saw: every node entered, map by map, and every battle fought.
struct WalkedRun {
    std::vector<std::string> maps;
    std::vector<std::string> nodes;
    std::vector<FoughtBattle> battles;
    // Nodes after whose return the slot's map record did not stand on them.
    std::vector<std::string> unsaved;
    std::vector<std::string> notices;
    bool home = false;
    bool stalled = false;
    // Where the walk stood when it stopped.
    std::string stall;
    int64_t steps = 0;
};

// Whether entering a node of that kind opens a place the party comes back to the map from.
inline bool opens_a_place(map::MapNodeType type) {
    using T = map::MapNodeType;
    for (T t : {T::battle, T::hard, T::miniboss, T::boss, T::event, T::optional_event, T::special_event, T::shop, T::treasure})
        if (type == t) return true;
    return false;
}

// The demo's content, the art the run's screens are made from, a save folder and the game's
// director with the run's view: a world the run is walked in, made and cleared around it.
struct RunWorld {
    RunWorld() {
        demo_battle::use_demo_folder();
        content::ContentErrors errors;
        engine.context.use_content(content::load_game_content(errors));
        install_auto_play_rules();
        // The party's cats think with the brains the enemies think with.
        Character::auto_play_brain = "GenericBrain";
        engine.context.headless = true;
        test::show_run_screens(engine, shell, saves, view);
    }
    ~RunWorld() {
        engine.destroy_all();
        Character::auto_play_brain.clear();
        widget_hooks().instantiate_symbol = nullptr;
        set_director_view(engine.context, nullptr);
        ResourceManager::clear();
        reset_file_cache();
    }

    // A new slot, past its tutorial, whose party of new cats sets out from the house.
    QuilDirector* set_out(uint64_t seed) {
        QuilDirector* d = nullptr;
        {
            auto work = engine.use_streams();
            d = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), std::string("steamcampaign01.sav"));
        }
        // A new slot draws a fresh generator, as the game's new slots do: the seed comes after it,
        // or every process would walk a road of its own.
        engine.seed_random(seed);
        auto work = engine.use_streams();
        d->save.database.BeginSave();
        d->save.CacheIntProperty("game_began", 1);
        d->save.Commit();
        if (house_classes && d->progression != nullptr) {
            // The party the house sends out: new cats, whose collars are the classes the slot has.
            std::vector<int64_t> party;
            for (int32_t i = 0; i < kPartySize; ++i)
                if (cats::CatData* cat = d->cat_database->CreateCat(3)) party.push_back(cat->id);
            std::vector<std::string> classes;
            d->progression->DepartureClassList(classes);
            d->GoOnAnAdventure("alley.ruk", std::move(classes), std::move(party));
        } else {
            d->GoOnAnAdventure("alley.ruk", 0, kPartySize, false);
        }
        return d;
    }

    // The live scenes, the last place opened and the map's nodes (kind, button state, cleared),
    // for telling why a walk stopped.
    std::string where_it_stands(QuilDirector& d) {
        std::string out = "scenes:";
        for (Scene* sc : engine.scenes)
            if (!sc->destroy_requested) out += " " + sc->name + (sc->inactive ? "(inactive)" : "");
        if (!view.places.empty()) out += "; last place " + std::string(place_row(view.places.back().first).scene) + " " + view.places.back().second;
        if (map::MapScreen* screen = map::live_map_screen(d); screen != nullptr && screen->chapter != nullptr) {
            out += "; entering " + std::to_string(screen->entering_node) + ", at " +
                   (screen->current_node() ? screen->current_node()->name : std::string("-")) + "; nodes:";
            for (map::MapNode* n : screen->chapter->nodes)
                if (n != nullptr) {
                    const Button* b = screen->node_button(n);
                    out += " " + n->name + "/" + std::to_string(int(n->type)) + "/" + (b ? std::to_string(int(b->state)) : "-") +
                           (n->cleared ? "/cleared" : "");
                }
        }
        return out;
    }

    // The slot's map record as last saved.
    map::MapState saved_map(QuilDirector& d) {
        ByteStream s;
        map::MapState state;
        d.save.LoadFile("chapter_map", s);
        if (s.size() == 0) return state;
        ByteStream in(s.data(), int32_t(s.size()));
        map::SerializeMapState(state, in);
        return state;
    }

    // The road the party first stands on, stepped to as the walk does: the map's name, its
    // generator and every node's as the slot saved them, and the party's classes. Empty when no
    // map showed.
    std::string first_road(QuilDirector& d) {
        FixedStepper stepper(engine);
        for (int64_t step = 0; step < kStallSteps; ++step) {
            {
                auto work = engine.use_streams();
                view.run_pending();
            }
            const map::MapScreen* screen = map::live_map_screen(d);
            if (screen != nullptr && screen->chapter != nullptr && !screen->entering_node) {
                const map::MapState state = saved_map(d);
                auto words = [](const Random& r) {
                    return std::to_string(r.s0) + "," + std::to_string(r.s1) + "," + std::to_string(r.s2) + "," + std::to_string(r.s3);
                };
                std::string out = state.map_name + " " + words(state.rng) + ";";
                for (const map::MapNodeState& n : state.nodes) out += " " + n.name + " " + words(n.rng);
                out += "; party:";
                for (int64_t id : d.party)
                    if (const cats::CatData* cat = d.cat_database->GetCat(id)) out += " " + cat->class_name;
                return out;
            }
            stepper.step(1);
        }
        return {};
    }

    // The run walked to its end: on the map the party goes on to the first node its road opens
    // (never the way home while another still waits), a battle is played to its end, and after
    // each node's return the slot's map record must stand on that node.
    WalkedRun walk(QuilDirector& d) {
        WalkedRun out;
        FixedStepper stepper(engine);
        std::string entered;
        std::string map_of_entered;
        bool awaiting_return = false;
        size_t places_at_click = 0;
        std::string left_map;
        FoughtBattle* fighting = nullptr;
        Level* level = nullptr;
        TurnControl* control = nullptr;
        int64_t last_move = 0;
        size_t places_seen = 0;
        // The battle's figures as its trace tells them: turns, the cats' turns, the party's fall.
        auto read_trace = [this](FoughtBattle& b) {
            PlayedBattleServices* services = played_battle_services(engine);
            if (services == nullptr) return;
            b.turns = b.cat_turns = 0;
            b.trace_hash = kFnv1a64Offset;
            for (const std::string& line : services->trace) {
                b.trace_hash = fnv1a64(line.data(), line.size() + 1, b.trace_hash);
                if (line == "defeat")
                    b.defeated = true;
                else if (line.starts_with("turn ")) {
                    ++b.turns;
                    if (line.find('(') == std::string::npos) ++b.cat_turns;
                }
            }
        };
        for (; out.steps < kRunStepLimit; ++out.steps) {
            if (view.places.size() != places_seen) {
                places_seen = view.places.size();
                last_move = out.steps;
            }
            // Away from the battles the road never waits this long for anything.
            if (fighting == nullptr && out.steps - last_move > kStallSteps) {
                out.stalled = true;
                out.stall = where_it_stands(d);
                break;
            }
            {
                auto work = engine.use_streams();
                view.run_pending();
            }
            if (view.count(Place::House) > 0) {
                // A fallen party is sent home in the step of its defeat, before the battle's
                // bookkeeping below has seen it: the trace still tells it.
                if (fighting != nullptr) read_trace(*fighting);
                out.home = true;
                break;
            }
            if (Scene* notice = engine.GetLiveScene("Notice"); notice != nullptr && out.notices.size() < 4)
                out.notices.push_back(entered);
            Scene* battle = engine.GetLiveScene("Battle");
            if (battle != nullptr && fighting == nullptr) {
                // Fought where the party stands: a walk of two hops stops at the first.
                const map::MapScreen* at = map::live_map_screen(d);
                const map::MapNode* node = at != nullptr ? at->current_node() : nullptr;
                out.battles.push_back({map_of_entered, node != nullptr ? node->name : entered, view.places.back().second});
                fighting = &out.battles.back();
                for (int64_t id : d.party)
                    if (const cats::CatData* cat = d.cat_database->GetCat(id)) {
                        const int32_t max = cat->GetMaxHealth();
                        const int32_t carried = cat->carried_state.health;
                        fighting->party_health.emplace_back(cat->carried_state.dead ? 0 : carried >= cats::kFullHealth ? max : carried, max);
                    }
                level = nullptr;
                control = nullptr;
            }
            if (fighting != nullptr) {
                if (battle != nullptr) {
                    if (level == nullptr) level = static_cast<Level*>(battle->first_of_type(Level::kTypeId));
                    if (control == nullptr) control = static_cast<TurnControl*>(battle->first_of_type(TurnControl::kTypeId));
                    if (level != nullptr && !level->victory && !level->defeat) {
                        ++fighting->steps;
                        fighting->won = false;
                    }
                    if (fighting->steps > kBattleStepLimit) break;
                    if (level != nullptr && control != nullptr && view.shortcuts.brain_rounds > 0 && control->round > view.shortcuts.brain_rounds && !level->victory &&
                        !level->defeat) {
                        // The enemies still standing fall, and so does any who comes down after them.
                        const std::vector<Character*> fighters = scene_characters(*level);
                        const Character* cat = nullptr;
                        for (Character* c : fighters)
                            if (c->is_player_cat && !c->dead) cat = c;
                        for (Character* c : fighters)
                            if (cat != nullptr && !c->dead && !c->is_player_cat && c->IsEnemy(cat, true)) {
                                auto work = engine.use_streams();
                                c->Die(true, nullptr, false);
                                fighting->forced = true;
                            }
                    }
                    if (level != nullptr && level->victory) fighting->won = true;
                    if (level != nullptr && level->defeat) fighting->level_defeat = true;
                    if (control != nullptr) fighting->rounds = control->round;
                    read_trace(*fighting);
                } else {
                    // The last boss's fall finishes her fight without the level's victory: a fight
                    // left without a defeat was won.
                    fighting->won = !fighting->defeated;
                    fighting = nullptr;
                    last_move = out.steps;
                    if (!out.battles.back().won) break;
                }
            }
            map::MapScreen* screen = map::live_map_screen(d);
            const bool map_shown = screen != nullptr && engine.GetScene("Map") != nullptr && !engine.GetScene("Map")->inactive &&
                                   battle == nullptr && engine.GetLiveScene("LevelUp") == nullptr && view.pending.empty();
            // A walk the map called off (its gains still flying into the HUD, say) is clicked again,
            // as a player would.
            if (map_shown && awaiting_return && view.places.size() == places_at_click && !screen->entering_node &&
                screen->marker != nullptr && screen->marker->destination == nullptr &&
                (screen->current_node() == nullptr || screen->current_node()->name != entered)) {
                awaiting_return = false;
            }
            if (map_shown && screen->map_name == left_map && !screen->entering_node && screen->marker != nullptr &&
                screen->marker->destination == nullptr && (screen->current_node() == nullptr || screen->current_node()->name != entered))
                left_map.clear();
            if (map_shown && awaiting_return && view.places.size() > places_at_click && !screen->entering_node &&
                screen->marker != nullptr && screen->marker->destination == nullptr) {
                awaiting_return = false;
                const map::MapNode* here = screen->current_node();
                const std::string standing = here != nullptr ? here->name : std::string("-");
                if (const std::string at = saved_map(d).marker_name; at != standing)
                    out.unsaved.push_back(map_of_entered + " " + standing + " (saved on \"" + at + "\")");
            }
            if (map_shown && !awaiting_return && !screen->entering_node && screen->marker != nullptr &&
                screen->marker->destination == nullptr && screen->chapter != nullptr && screen->map_name != left_map) {
                if (out.maps.empty() || out.maps.back() != screen->map_name) out.maps.push_back(screen->map_name);
                map::MapNode* next = nullptr;
                map::MapNode* home = nullptr;
                for (map::MapNode* n : screen->chapter->nodes) {
                    if (n == nullptr || n->cleared || n == screen->current_node()) continue;
                    const Button* b = screen->node_button(n);
                    if (b == nullptr || b->state != kButtonEnable) continue;
                    if (n->type == map::MapNodeType::home) {
                        if (home == nullptr) home = n;
                        continue;
                    }
                    if (next == nullptr) next = n;
                }
                if (next == nullptr) next = home;
                if (next != nullptr) {
                    {
                        // Clicked in the game's loop, where the director's streams are the thread's.
                        auto work = engine.use_streams();
                        screen->click_node(next);
                    }
                    // While the gains of a return still fly into the HUD the map takes no click:
                    // it is clicked again on a later step.
                    if (screen->marker->destination != nullptr || screen->entering_node) {
                        entered = next->name;
                        map_of_entered = screen->map_name;
                        if (out.nodes.empty() || out.nodes.back() != map_of_entered + " " + entered)
                            out.nodes.push_back(map_of_entered + " " + entered);
                        awaiting_return = opens_a_place(next->type);
                        // The way out loads the next chapter's map in its place.
                        if (next->type == map::MapNodeType::exit) left_map = screen->map_name;
                        places_at_click = view.places.size();
                    }
                }
            }
            stepper.step(1);
        }
        // The last boss's fight may end in the step that takes the party home.
        if (fighting != nullptr && engine.GetLiveScene("Battle") == nullptr) fighting->won = !fighting->defeated;
        return out;
    }

    // The collars offered are the slot's own classes, as the house's departure offers them, rather
    // than the developer's base team (whose list names classes a slot may not have).
    bool house_classes = false;
    test::TempUserFolder saves;
    Director engine;
    RunView view;
    art_shell::SymbolShell shell{[] {
        return std::vector<swf::SWF*>{&art_shell::undrawn_demo_swf("swfs/map.swf"),      &art_shell::undrawn_demo_swf("swfs/ui.swf"),
                                      &art_shell::undrawn_demo_swf("swfs/menus.swf"),    &art_shell::undrawn_demo_swf("swfs/cats.swf"),
                                      &art_shell::undrawn_demo_swf("swfs/dialogue.swf"), &art_shell::undrawn_demo_swf("swfs/prompts.swf"),
                                      &art_shell::undrawn_demo_swf("swfs/events.swf"),   &art_shell::undrawn_demo_swf("swfs/battleui.swf"),
                                      &art_shell::undrawn_demo_swf("swfs/combat.swf"),   &art_shell::undrawn_demo_swf("swfs/creatures.swf")};
    }};
};

inline std::string hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

inline std::string figures(const WalkedRun& run) {
    std::string out;
    int32_t rounds = 0, turns = 0, cat_turns = 0;
    int64_t steps = 0;
    for (const FoughtBattle& b : run.battles) {
        out += "  " + b.chapter + " " + b.node + " (" + b.level + "): " + (b.won ? (b.forced ? "won, its last enemies felled," : "won") : "lost") + " in " +
               std::to_string(b.rounds) + " rounds, " + std::to_string(b.turns) + " turns (" + std::to_string(b.cat_turns) +
               " the cats'), " + std::to_string(b.steps) + " fixed steps, trace " + hex(b.trace_hash) + "\n";
        rounds += b.rounds;
        turns += b.turns;
        cat_turns += b.cat_turns;
        steps += b.steps;
    }
    out += "  the run: " + std::to_string(run.battles.size()) + " battles, " + std::to_string(rounds) + " rounds, " +
           std::to_string(turns) + " turns (" + std::to_string(cat_turns) + " the cats'), " + std::to_string(steps) +
           " fixed steps of battle, " + std::to_string(run.nodes.size()) + " nodes entered\n";
    return out;
}

}  // namespace brennic::whole_run
