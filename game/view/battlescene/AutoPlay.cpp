/*
 * Plays battles without a screen and adds up their figures per level. The command reads its
 * options, loads the content once, installs the rules' makers and hands over to run_auto_play,
 * which turns the levels into one flat list of jobs. Worker threads draw jobs from a shared
 * counter and play each battle on a Director of its own, from a seed made of the base seed, level
 * and index. Results land in the slot of their job and are summed only after the threads have been
 * joined, so thread timing leaves the figures alone. Level files are checked and the content is
 * frozen before the first worker starts.
 */
#include "game/view/battlescene/AutoPlay.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/Status.h"
#include "game/view/battlescene/BattleCommands.h"
#include "game/view/battlescene/TacticsTest.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/core/Fnv1a.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"
#include "util/text/StringsDatabase.h"

namespace brennic::battlescene {

namespace {

// The folder search's path wins; for a word it cannot place, Level builds the path from the name,
// and Level::file_problem is left to judge it.
std::string level_path(const std::string& level) {
    const LevelLookup found = find_level_file(level);
    return found.path.empty() ? Level::level_path_of(level) : found.path;
}

void add_battle(LevelStatistics& stats, const AutoPlayBattle& b) {
    // A battle that never started has no winner: counted as a stalemate, a level whose every
    // battle was refused read as one that plays and never ends.
    if (!b.refusals.empty()) {
        // The early return skips `runs` as well, so `runs` holds exactly the battles counted in
        // `battles`, and the three outcomes add up to that count.
        ++stats.refused;
        return;
    }
    ++stats.battles;
    switch (b.figures.winner) {
        case BattleFigures::Winner::Player: ++stats.player_wins; break;
        case BattleFigures::Winner::Enemies: ++stats.enemy_wins; break;
        case BattleFigures::Winner::None: ++stats.stalemates; break;
    }
    stats.rounds += b.figures.rounds;
    stats.player_deaths += b.figures.player_deaths;
    stats.enemy_deaths += b.figures.enemy_deaths;
    stats.steps += b.steps;
    // A name seen for the first time starts from zero, so characters that appear in only some of
    // the battles need no setting up.
    for (const auto& [who, amount] : b.figures.damage_dealt) stats.damage_dealt[who] += amount;
    stats.runs.push_back(b);
}

// The value after `-name` on the command line, or empty.
std::string argument(int argc, char* argv[], const char* name) {
    // The bound leaves room for a value, so an option standing last reads as absent. The next word
    // is taken as it is: in "-autoplay -autoplay_seed 5" the value of "-autoplay" is
    // "-autoplay_seed", which the number check later refuses.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return {};
}

// Who is left in a battle that did not end (side, health, shields, mending, mana, cell,
// statuses) and its last turns, to see why it did not.
std::string describe_stalemate(const Component& in_battle, PlayedBattleServices& services) {
    constexpr size_t kLastTraceLines = 60;
    std::ostringstream o;
    for (Character* c : scene_characters(in_battle)) {
        const iVec2D at = c->position();
        o << "  " << services.label(*c) << " side " << c->lasting_faction() << (c->dead ? " dead" : "")
          << (c->off_grid() ? " off-board" : "") << (c->inanimate ? " inanimate" : "") << " health " << c->health << "/"
          << c->max_health << " shield " << c->shield << "+" << c->divine_shield << " regen " << c->health_regen
          << " mana " << c->mana << "/" << c->max_mana << " at " << at.x << "," << at.y;
        // Only statuses that still act are listed: destroyed, disabled and removed components can
        // still sit on the entity and would mislead whoever reads the dump.
        if (c->entity)
            for (Component* p : c->entity->components)
                if (p && !p->destroyed && p->enabled && p->has_type(Status::kTypeId) && !static_cast<Status*>(p)->removed)
                    o << " " << p->type_name() << "x" << static_cast<Status*>(p)->stacks;
        o << "\n";
    }
    const size_t tail = std::min(services.trace.size(), kLastTraceLines);
    for (size_t i = services.trace.size() - tail; i < services.trace.size(); ++i) o << "    | " << services.trace[i] << "\n";
    return o.str();
}

std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    // Empty items are dropped, so "a,,b" gives a and b. Empty text gives an empty list, which
    // run_auto_play takes as every level file.
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

}  // namespace

// FNV-1a over the base seed, the level's characters and the index. The level counts as it was
// written, so a bare name and the full path of the same file give different battles.
uint64_t auto_play_seed(uint64_t base, const std::string& level, int32_t index) {
    uint64_t h = kFnv1a64Offset;
    auto mix = [&h](uint64_t v) {
        // Takes the value low byte first by shifting, so the result does not depend on the
        // machine's byte order.
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * kFnv1a64Prime;
    };
    mix(base);
    // Cast through uint8_t first: where char is signed, a character above 127 would otherwise
    // spread its sign over the upper seven bytes and give another seed.
    for (char c : level) mix(static_cast<uint8_t>(c));
    mix(static_cast<uint64_t>(index));
    return h;
}

int32_t auto_play_node_kind(const std::string& level) {
    // The slashes on both sides keep "boss" from matching inside "miniboss". They also mean a bare
    // level name matches no folder, so callers pass the full path.
    const auto in = [&level](const char* folder) { return level.find(std::string("/") + folder + "/") != std::string::npos; };
    if (in("boss")) return director::kNodeBoss;
    if (in("miniboss")) return director::kNodeMiniboss;
    if (in("hard")) return director::kNodeHard;
    return director::kNodeBattle;
}

AutoPlayBattle play_auto_battle(const AutoPlayOptions& options, const std::string& level, uint64_t seed) {
    AutoPlayBattle out;
    out.seed = seed;
    // The names, pronouns and gender its texts are filled with are this battle's own: battles
    // play side by side, and the shared table would hand one battle's cat to another's text.
    ScopedTextState text_state;
    // Declared after the text state, so it is destroyed first, while this battle's own texts are
    // still in place.
    Director director;
    director.context.headless = true;
    if (options.content) director.context.use_content(options.content);
    // Seeded before the battle is set up, so that draws made during the set-up come from this
    // battle's seed too.
    director.seed_random(seed);
    std::optional<BattleDifficulty> difficulty;
    // Without an entry for the difficulty the optional stays empty and the battle gets a null
    // pointer, which leaves the level as it stands. The resolved path is used because the node
    // kind is read from its folders.
    if (const RukObject& entry = options.difficulty_levels.child(std::to_string(options.difficulty)); entry.exists())
        difficulty = battle_difficulty(director::enemy_difficulty(entry, auto_play_node_kind(level_path(level)), false));
    TacticsTest* battle = start_played_battle(director, level_path(level), options.team_file, true, options.fast_mode,
                                              false, nullptr, difficulty ? &*difficulty : nullptr);
    PlayedBattleServices* services = played_battle_services(director);
    Scene* scene = director.GetLiveScene("Battle");
    Level* lvl = scene ? static_cast<Level*>(scene->first_of_type(Level::kTypeId)) : nullptr;
    TurnControl* control = scene ? static_cast<TurnControl*>(scene->first_of_type(TurnControl::kTypeId)) : nullptr;
    // A refused or half-made battle skips the loop: it keeps zero steps, and its refusals are
    // still copied below.
    if (battle && lvl && control && services && services->refusals.empty()) {
        FixedStepper stepper(director);
        // The round limit itself is still played: with 25, round 25 runs and the battle stops once
        // the counter passes it. The step limit, 108000 by default, ends a battle whose rounds no
        // longer advance.
        while (!lvl->victory && !lvl->defeat && control->round <= options.round_limit && out.steps < options.step_limit) {
            stepper.step(1);
            ++out.steps;
        }
    }
    if (services) {
        // Told before the figures are copied, so that what the services note at the end is in the
        // copy.
        if (lvl && (lvl->victory || lvl->defeat)) services->note_decided(*lvl);
        out.figures = services->figures;
        out.refusals = services->refusals;
        // Decided by the level itself, whatever the screens did.
        out.figures.winner = lvl && lvl->victory   ? BattleFigures::Winner::Player
                             : lvl && lvl->defeat ? BattleFigures::Winner::Enemies
                                                  : BattleFigures::Winner::None;
        // A battle stopped by the round limit therefore reports a round above that limit.
        if (control) out.figures.rounds = control->round;
        if (options.describe_stalemates && lvl && out.figures.winner == BattleFigures::Winner::None)
            out.stalemate = describe_stalemate(*lvl, *services);
    }
    // Taken while the services are still attached; after the next line the `services` pointer is
    // not used again.
    out.hash = played_battle_hash(director);
    set_battle_services(director, nullptr);
    return out;
}

std::vector<LevelStatistics> run_auto_play(const AutoPlayOptions& options, std::vector<std::string>& problems) {
    std::vector<std::string> levels = options.levels;
    if (levels.empty()) levels = list_resource_files("levels", ".lvl", true);
    std::vector<LevelStatistics> out;
    struct Job {
        size_t level;
        int32_t index;
    };
    // `level` indexes `out`, not `levels`, because unusable levels get no entry: of a good, a bad
    // and a good level, the third has index 1.
    std::vector<Job> jobs;
    for (const std::string& level : levels) {
        // Read here, on one thread, before the battles read it on many.
        const std::string problem = Level::file_problem(level_path(level));
        if (!problem.empty()) {
            problems.push_back(problem);
            continue;
        }
        out.push_back({});
        out.back().level = level;
        for (int32_t i = 0; i < options.battles_per_level; ++i) jobs.push_back({out.size() - 1, i});
    }
    // Sized in full before the threads start: each job writes its own element and the vector never
    // moves, so no lock is needed.
    std::vector<AutoPlayBattle> results(jobs.size());
    // Frozen here, once, before any battle's director takes it on another thread.
    if (options.content) options.content->freeze();
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic increment gives every index to one thread only. While the workers run, `out`
        // is only read.
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const std::string& level = out[jobs[j].level].level;
            results[j] = play_auto_battle(options, level, auto_play_seed(options.seed, level, jobs[j].index));
        }
    };
    // hardware_concurrency may report 0 when it cannot tell, hence the floor of 1.
    int32_t workers = options.workers > 0 ? options.workers : int32_t(std::max(1u, std::thread::hardware_concurrency()));
    // No more threads than battles; with no jobs at all one worker remains and finds nothing to
    // do.
    workers = std::min<int32_t>(workers, int32_t(std::max<size_t>(1, jobs.size())));
    if (workers <= 1) {
        work();
    } else {
        std::vector<std::thread> threads;
        for (int32_t w = 0; w < workers; ++w) threads.emplace_back(work);
        // Every thread must be joined before `results` is read below, and before the locals that
        // `work` refers to go away.
        for (std::thread& t : threads) t.join();
    }
    // Summed in the order of the battles, whichever thread played them.
    for (size_t j = 0; j < jobs.size(); ++j) {
        for (const std::string& r : results[j].refusals) problems.push_back(out[jobs[j].level].level + ": " + r);
        add_battle(out[jobs[j].level], results[j]);
    }
    return out;
}

std::string auto_play_report(const std::vector<LevelStatistics>& levels) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(2);
    for (const LevelStatistics& s : levels) {
        // A level with only refused battles divides by 1, so its averages print as 0.00 instead of
        // not-a-number. With 20 battles, 7 deaths print as 0.35.
        const double n = s.battles > 0 ? double(s.battles) : 1.0;
        o << "level " << s.level << ": " << s.battles << " battles, player side won " << s.player_wins
          << ", enemies won " << s.enemy_wins << ", stalemates " << s.stalemates;
        if (s.refused > 0) o << ", refused " << s.refused;
        o << "\n";
        o << "  rounds " << s.rounds / n << " on average; deaths per battle: player side " << s.player_deaths / n
          << ", enemies " << s.enemy_deaths / n << "\n";
        o << "  damage dealt per battle:";
        for (const auto& [who, amount] : s.damage_dealt) o << " " << who << " " << amount / n << ";";
        o << "\n";
    }
    return o.str();
}

void install_auto_play_rules() {
    // The maker gives up its ownership with release(), so whoever calls it has to keep the
    // ability. It is set anew on each call, while the passive makers below are installed only when
    // none are there.
    character_makers().ability = [](Character* owner, const std::string& name) -> abilities::Ability* {
        return abilities::create_ability(owner, name, nullptr).release();
    };
    ai::install_brains();
    if (!character_makers().passive_with_data) passives::install_passive_makers();
}

// "-autoplay" without a word after it reads as empty and does not count as asking.
bool wants_auto_play(int argc, char* argv[]) { return !argument(argc, argv, "-autoplay").empty(); }

// Returns 2 for an unusable battle count, 1 when no battle was played and 0 otherwise.
int run_auto_play_command(int argc, char* argv[]) {
    AutoPlayOptions options;
    char* end = nullptr;
    const std::string count = argument(argc, argv, "-autoplay");
    options.battles_per_level = int32_t(std::strtol(count.c_str(), &end, 10));
    // The whole word has to be a number: "20x" stops at the x and is refused. A missing count
    // parses as 0 and fails the lower bound.
    if (end == nullptr || *end != '\0' || options.battles_per_level < 1) {
        std::fprintf(stderr, "-autoplay needs a number of battles per level of at least 1, not \"%s\"\n", count.c_str());
        return 2;
    }
    options.levels = split_commas(argument(argc, argv, "-autoplay_levels"));
    // Without the option the command uses every core, unlike the struct's default of one worker.
    if (const std::string w = argument(argc, argv, "-autoplay_workers"); !w.empty()) options.workers = std::atoi(w.c_str());
    else options.workers = 0;
    if (const std::string s = argument(argc, argv, "-autoplay_seed"); !s.empty()) options.seed = std::strtoull(s.c_str(), nullptr, 10);
    if (const std::string d = argument(argc, argv, "-autoplay_difficulty"); !d.empty()) options.difficulty = std::atoi(d.c_str());
    if (const std::string t = argument(argc, argv, "-autoplay_team"); !t.empty()) options.team_file = t;
    // This option has no value, so argument(), which needs a following word, cannot find it when
    // it stands last.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-autoplay_stalemates") == 0) options.describe_stalemates = true;
    // A ruk error ends the run as it ends the game, on stderr and naming its file, not as an
    // exception that nothing catches; nobody is at a screen to close a box.
    Logger::set_unattended(true);
    ruk_error_callback() = &RukErrCallback;
    ruk_fatal_callback() = [](const std::string& message) { Logger::raise_error(message); };
    // The data folder is the working folder (or the one "resource_location.txt" names), as for
    // the game; then the rules the running game installs at start, without its window.
    init_data_roots();
    {
        content::ContentErrors errors;
        options.content = content::load_game_content(errors);
        options.difficulty_levels = content::load_content_ruk("data/difficulties.ruk", errors);
        // Content problems are reported but do not stop the run.
        for (const std::string& problem : errors.messages()) std::fprintf(stderr, "%s\n", problem.c_str());
    }
    install_auto_play_rules();
    std::vector<std::string> problems;
    const std::vector<LevelStatistics> levels = run_auto_play(options, problems);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    std::fputs(auto_play_report(levels).c_str(), stdout);
    // The seed is printed with the description, so that the same battle can be played again.
    for (const LevelStatistics& l : levels)
        for (const AutoPlayBattle& b : l.runs)
            if (!b.stalemate.empty()) std::printf("stalemate in %s, seed %llu:\n%s", l.level.c_str(), (unsigned long long)b.seed, b.stalemate.c_str());
    // A run that played no battle at all failed, whatever it printed.
    bool played = false;
    for (const LevelStatistics& l : levels) played = played || l.battles > 0;
    return played ? 0 : 1;
}

}  // namespace brennic::battlescene
