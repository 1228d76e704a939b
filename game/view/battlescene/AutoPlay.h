// Automatic battle play from the command line: battles of each level, each from its own seed and
// with brains on both sides, headless, as fast as the machine allows. Independent battles run
// side by side, each with its own director, on as many threads as asked; what each battle gives
// depends only on its level and seed, so the figures are the same with any number of threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/battlescene/Uses.h"
#include "util/ruk/RukObject.h"

namespace brennic {
class ContentDatabase;
}  // namespace brennic

namespace brennic::battlescene {

struct AutoPlayOptions {
    // Level names or paths ("alley", "levels/alley/easy/alley.lvl"); every level file when empty.
    std::vector<std::string> levels;
    int32_t battles_per_level = 20;
    // Threads playing battles at once; 0 or less uses every core.
    int32_t workers = 1;
    // Battle i of a level plays from a seed made of this, the level and i.
    uint64_t seed = 1;
    std::string team_file = "data/team.ruk";
    // A battle past this round is abandoned as a stalemate; one that runs this many fixed steps
    // is too.
    int32_t round_limit = 25;
    int64_t step_limit = 60 * 60 * 30;
    // Presentation steps are skipped (as automatic play does); off, the battle is the one the
    // game would draw.
    bool fast_mode = true;
    // The content every battle's director plays with (read once, shared).
    std::shared_ptr<ContentDatabase> content;
    // The entries of "data/difficulties.ruk" (read once). With one for `difficulty`, each battle's
    // enemies are as strong as a run at that difficulty makes them on the kind of node the level's
    // folder names ("hard", "miniboss", "boss"; any other an ordinary battle); without, every level
    // is played as it stands.
    RukObject difficulty_levels;
    int32_t difficulty = 0;
    // A stalemated battle writes down who is left, where and how, and its last turns.
    bool describe_stalemates = false;
};

// The kind of map node a level of that path is fought on (the director's node kinds).
int32_t auto_play_node_kind(const std::string& level);

// One battle's outcome.
struct AutoPlayBattle {
    uint64_t seed = 0;
    BattleFigures figures;
    int64_t steps = 0;
    uint64_t hash = 0;
    std::vector<std::string> refusals;
    // With `describe_stalemates`, a stalemate's last look: every character and the trace's tail.
    std::string stalemate;
};

struct LevelStatistics {
    std::string level;
    int32_t battles = 0;
    int32_t player_wins = 0;
    int32_t enemy_wins = 0;
    int32_t stalemates = 0;
    // Battles the level refused to start: named among the problems, and no part of the figures.
    int32_t refused = 0;
    int64_t rounds = 0;
    int64_t player_deaths = 0;
    int64_t enemy_deaths = 0;
    int64_t steps = 0;
    std::map<std::string, int64_t> damage_dealt;
    // Every battle in seed order, to compare runs.
    std::vector<AutoPlayBattle> runs;
};

// The seed of battle `index` of `level`.
uint64_t auto_play_seed(uint64_t base, const std::string& level, int32_t index);

// One headless battle from its seed, on a director of its own (on the calling thread).
AutoPlayBattle play_auto_battle(const AutoPlayOptions& options, const std::string& level, uint64_t seed);

// Every battle of every level; a level whose file cannot be fought on gets its reason in
// `problems` and no battles.
std::vector<LevelStatistics> run_auto_play(const AutoPlayOptions& options, std::vector<std::string>& problems);

// The figures as printed: per level the battles, wins per side, stalemates, average rounds,
// deaths per side and the damage each character dealt on average.
std::string auto_play_report(const std::vector<LevelStatistics>& levels);

// The command-line tool: `Quillmoor -autoplay <battles per level> [-autoplay_levels a,b]
// [-autoplay_workers n] [-autoplay_seed s] [-autoplay_stalemates]`, in the data folder; the last
// prints each stalemate's description after the figures. Returns the process's exit code.
int run_auto_play_command(int argc, char* argv[]);
// The makers of abilities, brains and passives by name that battles from data need, as the
// running game installs them at its start.
void install_auto_play_rules();
// Whether the command line asks for automatic battle play.
bool wants_auto_play(int argc, char* argv[]);

}  // namespace brennic::battlescene
