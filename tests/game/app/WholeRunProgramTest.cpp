// A whole run of the demo played in the running game, screen after screen, as a player who takes
// the first of everything plays it: the title's play board, a new slot, the opening left for the
// house, a run set out from home with the collars left off, the alley's road walked node by node
// through its fights, events and shops to the rat king, on over the rooftops to the crows' queen,
// and home again. The player's cats are fought by the brains; on every screen the play settles on
// no raw text shows, every sound asked for is in the demo's sets and no animation or clip is
// missing. The road's figures are printed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WatchedPlay.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/Character.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/MapNode.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/events/WorldEvent.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/menus/InventoryScreen.h"
#include "game/view/shops/Shop.h"
#include "game/view/menus/Menus.h"

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// Where the screens put the boards a player presses, on the interface screen of 1280 x 720.
constexpr float kTitleOk[2] = {820, 560}, kChoice0[2] = {820, 380}, kEndButton[2] = {940, 580};
constexpr float kShopExit[2] = {480, 672}, kFirstCard[2] = {545, 420}, kDepart[2] = {1140, 690}, kYes[2] = {520, 440};
constexpr float kNoticeOk[2] = {640, 440};
// Past this round the enemies of an undecided fight fall: the walk shows the road, not the
// balance, and a new party of bare cats may not beat the rat king by the brains alone.
constexpr int32_t kBrainRounds = 5;
constexpr int64_t kFrameLimit = 60000;

class WholeRunProbe : public SyntheticHand {
public:
    WholeRunProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) {
        to_window = 1.0f;
        // The player's cats think with the brain the enemies have.
        characters::Character::auto_play_brain = "GenericBrain";
        // The run's warnings are kept for the test to read: a missing clip or animation is one.
        if (std::freopen((report_ + ".warnings").c_str(), "w", stderr) == nullptr) std::_Exit(91);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }

protected:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        note_screens(d);
        if (frame % 500 == 0) progress(d, frame);
        if (done_) return;
        if (!past_title_slot_and_popups(app, frame, kFrameLimit, 99)) return;
        if (answer_guide(app)) return;
        if (step_ == 2) {
            // The opening is left at once for home (its own tests pick the tutorial's cats, and
            // the tutorial's lessons wait for a hand's moves), the tutorial skipped.
            come_home_skipping_the_tutorial_without_junk(app);
            return;
        }
        if (step_ == 3) {
            come_home_skipping_the_tutorial_without_junk(app);
            return;
        }
        if (live("Notice") && waited(30)) {
            results_["notices"] += wide_to_utf8(text_in(d, "Notice")) + "; ";
            click(kNoticeOk[0], kNoticeOk[1]);
            return;
        }
        if (live("YesNoPrompt") && waited(20)) {
            click(kYes[0], kYes[1]);
            return;
        }
        if (Scene* battle = d.GetLiveScene("Battle")) {
            fight(d, *battle);
            return;
        }
        if (live("LevelUp")) {
            if (calm && waited(40)) {
                ++level_ups_;
                click(kFirstCard[0], kFirstCard[1]);
            }
            return;
        }
        if (auto* e = first_of<events::WorldEvent>(d, "Event")) {
            // The event's cat plays what the chosen option and its outcome ask of it: a name its
            // art lacks is a missing animation, which the clip skips without a word.
            for (const std::string& name : {e->run.context.cat_animation, e->run.context.animation.name})
                if (e->animator != nullptr && !name.empty() && name != "none" && !e->animator->has_animation(name, "", true))
                    event_unposed_.insert(name);
            std::string unposed;
            for (const std::string& name : event_unposed_) unposed += (unposed.empty() ? "" : " ") + name;
            results_["event animations the art lacks"] = unposed.empty() ? "ok" : unposed;
            if (!calm || !waited(40)) return;
            if (!e->headline.empty()) click(kEndButton[0], kEndButton[1]);
            else if (e->choices_shown) click(kChoice0[0], kChoice0[1]);
            else click(kTitleOk[0], kTitleOk[1]);
            return;
        }
        if (live("Shop")) {
            if (!calm || !waited(60)) return;
            // A treasure room's chest is opened first; its room lets the party go by itself.
            auto* shop = first_of<shops::Shop>(d, "Shop");
            Renderer* r = shop != nullptr && shop->panel != nullptr ? shop->panel->live_renderer() : nullptr;
            if (shop != nullptr && shop->treasure_room && !shop->treasure_done && r != nullptr && r->find_child("chest") != nullptr) {
                const AABB b = r->get_world_bounds_of_child("chest");
                click(static_cast<float>((b.min_x + b.max_x) / 2), static_cast<float>((b.min_y + b.max_y) / 2));
            } else {
                click(kShopExit[0], kShopExit[1]);
            }
            return;
        }
        if (live("ClassChooser")) {
            if (calm && waited(40)) click(kDepart[0], kDepart[1]);
            return;
        }
        if (live("StorageItems") || live("CatStatus")) {
            // The storage the departure opens is closed with its board; should the board not take
            // the click, with the routine the board calls.
            if (calm && waited(40)) {
                if (++close_tries_ > 3) {
                    for (const char* name : {"StorageItems", "CatStatus"})
                        if (auto* s = first_of<menus::InventoryScreen2>(d, name)) s->close();
                    results_["storage closed without its board"] = "yes";
                } else {
                    click(kDepart[0], kDepart[1]);
                }
            }
            return;
        }
        close_tries_ = 0;
        if (live("Cutscene")) {
            if (calm && waited(60)) click(640, 60);
            return;
        }
        if (live("House") && campaign != nullptr && program_test::house_is_running(d) && calm && waited(60)) {
            if (!set_out_) {
                set_out_ = true;
                std::vector<int64_t> ids;
                for (int64_t id : campaign->party) ids.push_back(id);
                if (ids.empty())
                    for (int32_t g = 0; g < 4; ++g) ids.push_back(campaign->cat_database->CreateCat(g % 2)->id);
                campaign->GoOnAnAdventure("alley.ruk", {}, ids);
                advance();
            } else if (left_map_ || !lost_.empty()) {
                // Home after the last boss, or after a lost fight ended the run.
                results_["home"] = lost_.empty() ? "ok" : "after a defeat";
                finish(app);
            }
            return;
        }
        walk_map(d, campaign);
        give_up_after(app, frame, kFrameLimit, 99);
    }

    void fight(Director& d, Scene& battle) {
        auto* level = static_cast<battlefield::Level*>(battle.first_of_type(battlefield::Level::kTypeId));
        auto* control = static_cast<battlefield::TurnControl*>(battle.first_of_type(battlefield::TurnControl::kTypeId));
        if (&battle != fighting_) {
            fighting_ = &battle;
            ++battles_;
            results_["battles"] += (results_["battles"].empty() ? "" : " ") + node_;
        }
        if (level == nullptr || control == nullptr || level->victory || level->defeat) {
            if (level != nullptr && level->defeat && lost_.insert(&battle).second) results_["lost"] += node_ + " ";
            return;
        }
        if (control->round <= kBrainRounds) return;
        const std::vector<characters::Character*> fighters = battlefield::scene_characters(*level);
        const characters::Character* cat = nullptr;
        for (characters::Character* c : fighters)
            if (c->is_player_cat && !c->dead) cat = c;
        auto work = d.use_streams();
        for (characters::Character* c : fighters)
            if (cat != nullptr && !c->dead && !c->is_player_cat && c->IsEnemy(cat, true)) {
                c->Die(true, nullptr, false);
                ++forced_;
            }
    }

    void walk_map(Director& d, director::QuilDirector* campaign) {
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        Scene* scene = d.GetLiveScene("Map");
        if (screen == nullptr || scene == nullptr || scene->inactive || screen->entering_node || screen->marker == nullptr ||
            screen->marker->destination != nullptr || screen->chapter == nullptr || menus::screen_transition_busy(d) ||
            !waited(40))
            return;
        if (!seasoned_) {
            // The party is a seasoned one, far stronger than a new player's: the walk shows the
            // road, not the balance, so its fights must not be lost to a bad draw.
            seasoned_ = true;
            auto work = d.use_streams();
            for (int64_t id : campaign->party)
                if (cats::CatData* cat = campaign->cat_database->GetCat(id)) {
                    cat->base_stats = cats::CatStats::all(30);
                    for (int i = 0; i < 2; ++i) cat->LevelUpAtRandom();
                }
        }
        map::MapNode* next = nullptr;
        map::MapNode* home = nullptr;
        for (map::MapNode* n : screen->chapter->nodes) {
            if (n == nullptr || n->cleared || n == screen->current_node()) continue;
            // A shop stays open after a visit; the player who has seen it walks on.
            if (n->type == map::MapNodeType::shop && entered_.count(screen->map_name + ":" + n->name) > 0) continue;
            const Button* b = screen->node_button(n);
            if (b == nullptr || b->state != kButtonEnable) continue;
            if (n->type == map::MapNodeType::home) {
                if (home == nullptr) home = n;
                continue;
            }
            if (next == nullptr) next = n;
        }
        if (next == nullptr) next = home;
        if (next == nullptr) return;
        {
            auto work = d.use_streams();
            screen->click_node(next);
        }
        if (screen->marker->destination != nullptr || screen->entering_node) {
            node_ = next->name;
            entered_.insert(screen->map_name + ":" + next->name);
            ++nodes_;
            results_["road"] += (results_["road"].empty() ? "" : " ") + screen->map_name + ":" + next->name;
            if (next->type == map::MapNodeType::home || next->type == map::MapNodeType::exit) left_map_ = true;
        }
        advance();
    }

    void note_screens(Director& d) {
        for (const char* name : {"MainMenu", "SaveSelectionScreen", "Cutscene", "House", "ClassChooser", "Map", "Battle", "Event",
                                 "Shop", "LevelUp", "Interstitial", "UnlockMessage"})
            if (d.GetLiveScene(name) != nullptr) met_.insert(name);
    }
    void progress(Director& d, int64_t frame) {
        std::string scenes;
        for (Scene* s : d.scenes)
            if (!s->destroy_requested) scenes += s->name + (s->inactive ? "(inactive) " : " ");
        results_["progress"] = "frame " + std::to_string(frame) + " step " + std::to_string(step_) + ": " + scenes;
        fill_figures(frame);
        write();
    }
    void fill_figures(int64_t frame) {
        std::string met;
        for (const std::string& m : met_) met += (met.empty() ? "" : " ") + m;
        results_["screens met"] = met;
        results_["battles fought"] = std::to_string(battles_);
        results_["nodes entered"] = std::to_string(nodes_);
        results_["level-ups"] = std::to_string(level_ups_);
        results_["enemies felled past the brains' rounds"] = std::to_string(forced_);
        results_["frames"] = std::to_string(frame);
    }
    void finish(app::QuilApplication& app) {
        done_ = true;
        fill_figures(app.frames_presented);
        results_.erase("progress");
        write();
        close_window();
    }

    bool done_ = false;
    bool set_out_ = false;
    bool left_map_ = false;
    bool seasoned_ = false;
    std::set<Scene*> lost_;
    Scene* fighting_ = nullptr;
    std::string node_ = "-";
    int32_t close_tries_ = 0;
    int32_t battles_ = 0, nodes_ = 0, level_ups_ = 0, forced_ = 0;
    std::set<std::string> met_;
    std::set<std::string> event_unposed_;
    std::set<std::string> entered_;
};

class WholeRunProgram : public ProgramRun {};

// Left out of the suite's runs: under the sanitizers the drawn road is some tens of thousands of
// frames, most of an hour on the suite's machines. Run it by name with
// --gtest_also_run_disabled_tests.
TEST_F(WholeRunProgram, DISABLED_ANewSlotWalksBothChaptersPastTheirBossesAndHomeOnScreensWithNoRawTextSilenceOrMissingClip) {
    program_test::uncapped_frame_rate = true;
    const std::map<std::string, std::string> found =
        program_test::play_windowed<program_test::WatchedProbe<WholeRunProbe>>(xdg, user, root + "/report.txt", kFrameLimit + 100);
    std::map<std::string, std::string> f = found;
    std::vector<std::string> missing;
    {
        std::istringstream lines(program_test::read_text(root + "/report.txt.warnings"));
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("WARNING: ")) continue;
            std::cout << "  " << line << "\n";
            if (line.find("animation") != std::string::npos || line.find("clip") != std::string::npos) missing.push_back(line);
        }
    }
    std::cout << "a drawn whole run of the demo:\n";
    for (const auto& [name, value] : f) std::cout << "  " << name << ": " << value << "\n";
    EXPECT_EQ(f.count("stuck at step"), 0u) << f["stuck at step"] << ": " << f["scenes"] << " / " << f["progress"];
    EXPECT_EQ(f["home"], "ok");
    EXPECT_EQ(f["raw texts on the screens"], "ok");
    EXPECT_EQ(f["sounds the sets lack"], "ok");
    // The screens of a run: the title, the slots, home, the map and its fights, the rat king's
    // among them.
    std::set<std::string> met;
    {
        std::istringstream words(f["screens met"]);
        for (std::string w; words >> w;) met.insert(w);
    }
    for (const char* screen : {"MainMenu", "SaveSelectionScreen", "House", "ClassChooser", "Map", "Battle"})
        EXPECT_EQ(met.count(screen), 1u) << screen << " never showed";
    EXPECT_NE((" " + f["battles"] + " ").find(" boss "), std::string::npos) << "the rat king was not fought: " << f["road"];
    EXPECT_TRUE(f["lost"].empty()) << "lost at " << f["lost"];
    EXPECT_TRUE(f["event animations the art lacks"].empty() || f["event animations the art lacks"] == "ok")
        << f["event animations the art lacks"];
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing animations or clips, the first: " << missing.front();
}

}  // namespace
}  // namespace brennic
