// The game fighting its own battles inside the running program, one after another: a component of
// the director's shared scene (it outlives the battles it makes and unmakes) that plays a level,
// or every level of a folder, with the AI on the player's side, writes what the player's team
// went through to CSV files of the user folder, counts the outcomes for every ability and passive
// the cats carry, and writes before each battle the replay file from which that battle can be set
// up again. The console's benchmark, stress and fuzz commands start it; the replay commands use
// its `ReplayTest`. (The command line's automatic play, AutoPlay.h, runs battles side by side on
// directors of their own instead.)
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/ReplayInfo.h"
#include "game/view/battlescene/Uses.h"
#include "util/core/Random.h"

namespace brennic {
class Director;
class Scene;
namespace cats {
class CatData;
}  // namespace cats
namespace swf {
class DisplayObject;
}  // namespace swf
namespace battlefield {
class Level;
}  // namespace battlefield
}  // namespace brennic

namespace brennic::battlescene {

using battlefield::ReplayInfo;
using battlefield::read_replay_info;

class LevelAutoPlay : public DeriveComponentWithBoilerplate<LevelAutoPlay, Component, 1210> {
public:
    // A battle past this round is abandoned (and counts as a stalemate).
    static constexpr int32_t kRoundLimit = 25;
    // The run counts of the console's commands; 0 or more plays each level that many times.
    static constexpr int32_t kBenchmarkRuns = 100;
    static constexpr int32_t kStressTest = -1, kStressTestFast = -2, kFuzzTest = -3, kFuzzTestFast = -4,
                             kAutoFuzzTest = -5;

    // The figures of one decided battle, of the player's team.
    struct RunStats {
        int32_t health_lost = 0;
        int32_t died = 0;
        int32_t popped = 0;
        int32_t won = 0;
        int32_t lost = 0;
        int32_t rounds = 0;
    };
    struct AbilityTally {
        int32_t won = 0;
        int32_t lost = 0;
        int32_t stalemate = 0;
    };
    // The sums of `totals`, in order.
    enum Total { HealthLost, Died, Popped, Won, Lost, Rounds, Battles };

    ~LevelAutoPlay() override;
    int32_t update_priority() const override { return 0; }

    // A level file ("levels/alley/easy/alley.lvl") or a folder of them ("levels"), and the run count.
    void init(std::string level_or_folder, int32_t runs);
    void update() override;
    // Undoes the speed switches.
    void end() override;

    // Counts the battle that has just ended and sets the next one up.
    void StartNextBattle();
    RunStats GatherRunStats();
    void RecordAbilityStats();
    void AddProblem(const std::string& category, const std::string& name);
    // Counts only while an automatic play lives; any part of the game may report.
    static void ReportProblem(const std::string& category, const std::string& name);
    // Whether the art's clip `symbol` has a frame labelled `label` (the clip made once and kept);
    // true when the art has no such clip.
    bool IconHasLabel(const Component& asker, const std::string& symbol, const std::string& label);
    // Sets up again the battle recorded in "replays/<name>" of the user folder (".txt" added when
    // missing); false, with nothing changed, when that file cannot be opened or is refused (the
    // log says why, naming it).
    static bool ReplayTest(Director& director, std::string name, bool fast, bool full);

    // The application's speed switch, installed by the game's start-up: on, the frame waits for
    // no screen refresh and the main loop runs its fixed steps ahead of real time; off, both as a
    // player has them. Unset (tests, headless tools) there is nothing to switch.
    static inline std::function<void(bool)> fast_play;

    // The live play of a director's shared scene, or null.
    static LevelAutoPlay* running(Director& director);

    std::vector<std::string> levels;
    std::string level;
    int32_t runs_done = 0;
    int32_t runs_per_level = 0;
    Scene* battle_scene = nullptr;
    std::ofstream run_file;
    std::ofstream aggregate_file;
    std::map<std::string, std::set<std::string>> problems;
    std::array<int32_t, 7> totals{};
    std::map<std::string, AbilityTally> ability_stats;
    std::map<std::string, std::unique_ptr<swf::DisplayObject>> icon_clips;

private:
    // The battle scene while it is still one of the director's scenes; null once another part of
    // the game has done away with it.
    Scene* watched_scene() const;
};

// The two kaiju of the house's hill fighting each other over and over, as fast as the game goes:
// who wins how often, and with how much health left. The launcher starts it on the shared scene;
// it writes nothing and shows its running totals on the debug display in every fixed step. A
// battle has no team of cats and cannot be lost, so it ends when the level's victory holds or
// past round 100.
class LevelAutoPlay_Kaiju : public DeriveComponentWithBoilerplate<LevelAutoPlay_Kaiju, Component, 1211> {
public:
    static constexpr int32_t kRoundLimit = 100;
    static constexpr const char* kLevel = "levels/house_bosses/pyrophinavszaratana.lvl";

    ~LevelAutoPlay_Kaiju() override;
    int32_t update_priority() const override { return 0; }
    // A level file, or a folder whose levels are drawn from for each battle.
    void init(std::string level_or_folder);
    void update() override;
    // Undoes the speed switches, as the automatic play's end does.
    void end() override;
    void StartNextBattle();
    // The two lines of the standings, as the debug display shows them.
    std::array<std::string, 2> Standings() const;

    // The live simulation of a director's shared scene, or null.
    static LevelAutoPlay_Kaiju* running(Director& director);

    int32_t pyrophina_wins = 0;
    int32_t zaratana_wins = 0;
    int32_t ties = 0;
    // Over each kaiju's wins, its health and shield left at the end.
    int32_t pyrophina_health = 0;
    int32_t zaratana_health = 0;
    Scene* battle_scene = nullptr;
    std::vector<std::string> levels;
    std::string level;

private:
    Scene* watched_scene() const;
    void score(const Level& ended);
};

// The two lines of the kaiju's standings from their wins, the health their wins left them, and
// the ties.
std::array<std::string, 2> kaiju_standings(int32_t pyrophina_wins, int32_t pyrophina_health, int32_t zaratana_wins,
                                           int32_t zaratana_health, int32_t ties);

// The cats of the player's side of the director's battles: the played battle's team, else the
// campaign's adventure cats.
std::vector<const cats::CatData*> auto_play_cats(Director& director);

// The user folder's words for the replay commands: the names of "replays/*.txt" without it.
std::vector<std::string> replay_words(const std::vector<std::string>& replay_paths, const std::string& user_folder);

}  // namespace brennic::battlescene
