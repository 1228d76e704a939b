/*
 * Plays battle after battle with the AI on the player's side to gather figures and problems, and
 * can set up a recorded battle again. In each step update watches the battle's Level and
 * TurnControl; at a victory, a defeat or too many rounds StartNextBattle books the result,
 * destroys the scene, clears what the battle left behind and opens the next. Before opening it
 * saves both random states to a replay file, from which ReplayTest repeats the same draws in the
 * same order. LevelAutoPlay_Kaiju runs a similar loop for two kaiju without a team of cats and
 * keeps their score.
 */
#include "game/view/battlescene/LevelAutoPlay.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/DeveloperChecks.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battlescene/BattleCommands.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/battlescene/TacticsTest.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlescene {

namespace {

// The play whose init ran last; dead once that component is released.
PooledHandle<LevelAutoPlay> current_auto_play;

// Lies in the user folder and is rewritten before each battle, so it describes the battle begun
// last.
constexpr const char* kReplayFile = "replays/replay_info.txt";
constexpr const char* kDeveloperTeam = "data/team.ruk";
// Both count battles: the ability table is written when runs_done is a multiple of 1000, the
// problem list at multiples of 100.
constexpr int32_t kAbilityFileEvery = 1000, kProblemFileEvery = 100;
// Ten tries at a weather before each battle, each less likely than the one before.
constexpr int kWeatherTries = 10;

// A file of the user folder; empty (no file opens) when there is no user folder, so nothing is
// written into the working folder, which is usually the game's data.
std::string user_file(const std::string& name) {
    // The name is appended as it stands, so the folder has to end with its separator. A stream
    // opened on the empty path fails and drops what is written to it, which is why the callers do
    // not check.
    const std::string& folder = file_cache().user_folder;
    return folder.empty() ? std::string() : folder + name;
}

bool ends_with(const std::string& s, const std::string& tail) {
    // Without the length test a string shorter than the tail would make the start position wrap
    // round and compare throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The speed switches: no waiting for the screen, the main loop racing ahead, clips stepping
// without interpolation. Off again restores the first two only.
void speed_up() {
    // The hook may be unset; then only the clips change.
    if (LevelAutoPlay::fast_play) LevelAutoPlay::fast_play(true);
    swf::interpolate_movieclips = false;
}

// Null for a null scene and for one that has no Level yet, so the callers test the result.
Level* level_of(Scene* scene) { return scene ? static_cast<Level*>(scene->first_of_type(Level::kTypeId)) : nullptr; }
TurnControl* turns_of(Scene* scene) {
    return scene ? static_cast<TurnControl*>(scene->first_of_type(TurnControl::kTypeId)) : nullptr;
}

// What the director's campaign keeps between battles and automatic play wants gone: the cats'
// carried wounds, and the allies, followers and weathers of the last one. Played from a campaign's
// battle, the run's companions, followers, reserve, tokens and next-fight effects go too, or each
// battle of the play would fight beside them and skew what the play measures. A replay keeps the
// run's lists.
void settle_after_battle(Director& director, bool whole_run) {
    // The played team's wounds are reset only while its services are the ones the director fights
    // with.
    if (PlayedBattleServices* played = played_battle_services(director); played && &battle_services(director) == played)
        for (cats::CatData& cat : played->team_cats) cat.ResetCarriedBattleState();
    AdventureState& adventure = battle_services(director).adventure;
    adventure.followers.clear();
    adventure.extra_cats.clear();
    // These must go before roll_weather adds the next battle's, or the weathers would pile up from
    // battle to battle.
    adventure.weathers.clear();
    if (whole_run) {
        adventure.familiars.clear();
        adventure.battle_modifiers.clear();
    }
    director::QuilDirector* campaign = director::QuilDirector::live(director);
    if (campaign == nullptr) return;
    campaign->weathers.clear();
    if (!whole_run) return;
    campaign->companions.clear();
    campaign->pending_spawns.clear();
    campaign->reserve.clear();
    campaign->adventure_tokens.clear();
    campaign->next_fight_effects.clear();
}

// Up to ten weathers drawn from the weather table into the next battle.
void roll_weather(Director& director) {
    const RukObject& table = content::spawn_content().weather;
    AdventureState& adventure = battle_services(director).adventure;
    for (int i = 0; i < kWeatherTries; ++i) {
        // The chance falls from 0.25 at the first try through 0.167 and 0.125 to about 0.045 at
        // the tenth, which comes to about one weather a battle. The same weather may be drawn
        // twice.
        if (random_unit(thread_visual_random) < 0.25 / (1.0 + 0.5 * i)) {
            const RukObject& weather = table.random_item(thread_visual_random);
            if (weather.exists()) adventure.weathers.push_back(weather.name);
        }
    }
}

// How the next battle is shown and played: fast skips the presentation extras, random puts the
// random AI on the player's side.
struct BattleFlags {
    bool fast = true;
    bool random = false;
};

// Draws from the visual stream, after roll_weather in both StartNextBattle and ReplayTest. How
// many draws it takes depends on runs alone, so a replay has to carry that number to stay in step.
BattleFlags draw_flags(int32_t runs) {
    BattleFlags f;
    f.fast = runs != LevelAutoPlay::kStressTest && runs != LevelAutoPlay::kFuzzTest;
    // About one automatic fuzz battle in a hundred is shown in full.
    if (runs == LevelAutoPlay::kAutoFuzzTest && random_unit(thread_visual_random) < 0.01) f.fast = false;
    const bool random_modes =
        runs == LevelAutoPlay::kFuzzTest || runs == LevelAutoPlay::kFuzzTestFast || runs == LevelAutoPlay::kAutoFuzzTest;
    // The draw stands before the mode test so that it is taken in every mode; the other way round,
    // the modes without a random AI would leave the stream one draw behind.
    f.random = random_unit(thread_visual_random) >= 0.5 && random_modes;
    return f;
}

// A level whose battles were all given up has no average: "nan", whatever sign the division gave.
std::string average(int32_t sum, int32_t n) {
    // Both are made doubles first, so n = 0 gives a NaN and not an integer division by zero. A sum
    // of 7 over 2 battles gives "3.5".
    const double v = double(sum) / double(n);
    if (std::isnan(v)) return "nan";
    std::ostringstream out;
    out << v;
    return out.str();
}

// The battle with the AI on the player's side. A developer start (the launcher's fuzz test)
// brings a new developer party into every battle; a director with neither a played team nor a
// campaign's cats plays with the data's developer team, as the developer battles do.
TacticsTest* open_auto_battle(Director& director, const std::string& level, const BattleFlags& flags) {
    PlayedBattleServices* played = played_battle_services(director);
    const bool played_team = played != nullptr && &battle_services(director) == played;
    const director::QuilDirector* campaign = director::QuilDirector::live(director);
    if ((campaign != nullptr && campaign->debug_launch) || (!played_team && auto_play_cats(director).empty())) {
        // The weathers just rolled, not the chapter's: the new services start from nothing.
        const std::vector<std::string> rolled = battle_services(director).adventure.weathers;
        return start_played_battle(director, level, kDeveloperTeam, true, flags.fast, flags.random, &rolled);
    }
    return open_battle(director, level, true, flags.fast, flags.random);
}

int32_t setting(Director& director, const char* key, int32_t fallback) {
    return director.context.settings ? director.context.settings->get_int(key, fallback) : fallback;
}

}  // namespace

// The order matters, since GatherRunStats matches these cats with the level's player characters by
// index. The pointers lead to the live records, so use them before the team changes.
std::vector<const cats::CatData*> auto_play_cats(Director& director) {
    std::vector<const cats::CatData*> out;
    if (PlayedBattleServices* played = played_battle_services(director); played && &battle_services(director) == played) {
        for (const cats::CatData& cat : played->team_cats) out.push_back(&cat);
        return out;
    }
    if (director::QuilDirector* campaign = director::QuilDirector::live(director)) out = campaign->GetAdventureCats();
    return out;
}

// Gives the names ReplayTest takes: with the user folder "u/", the path "u/replays/a/b.txt"
// becomes "a/b". A path outside that folder loses only its ending.
std::vector<std::string> replay_words(const std::vector<std::string>& replay_paths, const std::string& user_folder) {
    const std::string prefix = user_folder + "replays/";
    std::vector<std::string> out;
    for (std::string path : replay_paths) {
        if (ends_with(path, ".txt")) path.resize(path.size() - 4);
        if (path.rfind(prefix, 0) == 0) path.erase(0, prefix.size());
        out.push_back(std::move(path));
    }
    return out;
}

LevelAutoPlay::~LevelAutoPlay() = default;

// Looked up in the shared scene, which stays while the battle scenes come and go.
LevelAutoPlay* LevelAutoPlay::running(Director& director) {
    Scene* shared = director.shared_scene;
    return shared ? static_cast<LevelAutoPlay*>(shared->first_of_type(kTypeId)) : nullptr;
}

// Keeps one clip for each symbol, so that a check repeated in battle after battle builds the art
// once. A symbol that could not be made stays null in the map and is tried again at the next
// question.
bool LevelAutoPlay::IconHasLabel(const Component& asker, const std::string& symbol, const std::string& label) {
    std::unique_ptr<swf::DisplayObject>& kept = icon_clips[symbol];
    if (!kept) {
        Shell* shell = asker.director ? asker.director->context.shell : nullptr;
        kept.reset(shell ? shell->instantiate(symbol) : nullptr);
    }
    // Without the art there is nothing to check against.
    auto* clip = dynamic_cast<swf::MovieClip*>(kept.get());
    return clip == nullptr || clip->hasLabel(label);
}

// Takes one level file, or a folder to search for them. With runs of 0 or more the levels are
// played in turn, that many battles to a pass, with rows in the two run files; a negative number
// draws a level from the list before each battle and opens neither file.
void LevelAutoPlay::init(std::string level_or_folder, int32_t runs) {
    // The static callbacks below reach the play through this handle, so after its release they
    // find null and not a dead object.
    current_auto_play = PooledHandle<LevelAutoPlay>(this);
    // The rules' developer checks report here while this play lives.
    battlefield::report_problem = &LevelAutoPlay::ReportProblem;
    // With no play alive every label counts as present.
    battlefield::icon_has_label = [](const Component& asker, const std::string& symbol, const std::string& label) {
        LevelAutoPlay* play = current_auto_play.get();
        return play == nullptr || play->IconHasLabel(asker, symbol, label);
    };
    speed_up();
    runs_per_level = runs;
    if (ends_with(level_or_folder, ".lvl")) {
        level = level_or_folder;
        levels.push_back(level_or_folder);
    } else {
        levels = list_resource_files(level_or_folder, ".lvl", true);
        // The first level leaves the list at once, so that levels holds just the ones still to
        // come.
        if (runs_per_level >= 0 && !levels.empty()) {
            level = levels.front();
            levels.erase(levels.begin());
        }
    }
    // Minus one tells StartNextBattle that no battle has ended yet, so its first call records
    // nothing.
    runs_done = -1;
    if (runs_per_level >= 0) {
        run_file.open(user_file("rundata.csv"), std::ios::binary | std::ios::trunc);
        aggregate_file.open(user_file("rundata_aggregate.csv"), std::ios::binary | std::ios::trunc);
        run_file << "LEVEL,HEALTH LOST,DIED,POPPED,WON,LOST,ROUNDS\n";
        aggregate_file << "LEVEL,RUN COUNT,AVG HEALTH LOST,AVG DIED,AVG POPPED,TOTAL WON,TOTAL LOST,AVG ROUNDS\n";
    }
    std::error_code ignored;
    // Opening a stream creates no folders, so this one has to exist before StartNextBattle writes
    // the replay file. A failure is ignored and costs only that file.
    if (const std::string replays = user_file("replays"); !replays.empty())
        std::filesystem::create_directories(replays, ignored);
    StartNextBattle();
    if (auto* audio = FindComponentInAnyScene<AudioCore>()) {
        audio->watch_set_files = false;
        // The stress test and the fuzz test, which draw_flags also shows in full, keep their
        // sound.
        if (runs_per_level != kStressTest && runs_per_level != kFuzzTest) audio->muted = true;
    }
    Logger::set_channel_enabled("Profiler", false);
}

// The battle's scene may have been destroyed elsewhere, so the kept pointer is only compared with
// the director's list and not followed until it is found there.
Scene* LevelAutoPlay::watched_scene() const {
    if (battle_scene == nullptr || director == nullptr) return nullptr;
    const auto& scenes = director->scenes;
    return std::find(scenes.begin(), scenes.end(), battle_scene) != scenes.end() ? battle_scene : nullptr;
}

void LevelAutoPlay::update() {
    if (watched_scene() == nullptr) return;
    Level* l = level_of(battle_scene);
    if (l && (l->victory || l->defeat)) {
        if (runs_per_level >= 0) {
            const RunStats s = GatherRunStats();
            // Only decided battles enter the totals, so the averages leave out those given up: of
            // 10 runs with 2 stalemates, Battles is 8.
            ++totals[Battles];
            totals[HealthLost] += s.health_lost;
            totals[Died] += s.died;
            totals[Popped] += s.popped;
            totals[Won] += s.won;
            totals[Lost] += s.lost;
            totals[Rounds] += s.rounds;
            run_file << level << "," << s.health_lost << "," << s.died << "," << s.popped << "," << s.won << "," << s.lost
                     << "," << s.rounds << "\n";
            // Flushed row by row, so that the results so far survive when the play is cut off.
            run_file.flush();
        }
        StartNextBattle();
    }
    // Past the round limit the battle is given up: no row, a stalemate later.
    TurnControl* control = turns_of(watched_scene());
    // The control is that of the scene watched now, which is already the next battle when the
    // lines above started one; l must not be used any more by then.
    if (control && control->round > kRoundLimit) StartNextBattle();
}

void LevelAutoPlay::end() {
    if (director) {
        // The hook is static and outlives the play, so the main loop would go on racing without
        // this.
        if (fast_play) fast_play(false);
        if (auto* audio = FindComponentInAnyScene<AudioCore>()) audio->muted = false;
    }
}

// Has to run while the ended battle's scene still lives, so update calls it before
// StartNextBattle. Without a TurnControl the rounds count as 0.
LevelAutoPlay::RunStats LevelAutoPlay::GatherRunStats() {
    RunStats s;
    Scene* ended = watched_scene();
    Level* l = level_of(ended);
    TurnControl* control = turns_of(ended);
    const std::vector<const cats::CatData*> cats = auto_play_cats(*director);
    for (size_t i = 0; i < cats.size(); ++i) {
        const int32_t con = cats[i]->GetStats({}, true).con;
        // The cats and the level's player characters go side by side; a cat the level has no
        // live character for counts as lost.
        Character* c = l && i < l->player_team.size() ? l->player_team[i].get() : nullptr;
        if (c) {
            // Full health is taken as four times con: with con 7 and 10 health left, 28 - 10 adds
            // 18. Health above full adds 0, not a negative loss.
            s.health_lost += std::max(0, 4 * con - c->health);
            s.died += c->dead ? 1 : 0;
            s.popped += c->corpse_popped ? 1 : 0;
        } else {
            // The missing cat adds an amount worked out from its con alone, 24 for con 7, and
            // counts as both dead and popped.
            s.health_lost += 2 * con + 10;
            ++s.died;
            ++s.popped;
        }
    }
    s.won = l && l->victory ? 1 : 0;
    s.lost = l && l->defeat ? 1 : 0;
    s.rounds = control ? control->round : 0;
    return s;
}

// Books the battle just ended under the team's spells and passives. StartNextBattle calls it after
// raising runs_done and before destroying the scene, because the outcome is read from the live
// Level; a battle neither won nor lost, or whose scene is gone, counts as a stalemate.
void LevelAutoPlay::RecordAbilityStats() {
    Level* l = level_of(watched_scene());
    const int outcome = l && l->victory ? 0 : l && l->defeat ? 1 : 2;
    const auto count = [this, outcome](const std::string& key) {
        AbilityTally& t = ability_stats[key];
        (outcome == 0 ? t.won : outcome == 1 ? t.lost : t.stalemate) += 1;
    };
    // That row counts battles, not rounds.
    count("Total Rounds");
    for (const cats::CatData* cat : auto_play_cats(*director)) {
        // Two cats with the same spell add two counts for one battle.
        for (const std::string& spell : cat->abilities.spells) count(spell);
        // The class's two passive slots; the disorders' slots after them are not counted.
        for (size_t i = 0; i < 2; ++i) count(cat->abilities.passive_slots[i].name + std::to_string(cat->abilities.passive_slots[i].level));
    }
    // The file is written anew from the tallies kept since the play began. Stalemates weigh on the
    // win rate: 3 won, 1 lost and 1 stalemate give 60%.
    if (runs_done % kAbilityFileEvery == 0) {
        std::ofstream out(user_file("abilitydata.csv"), std::ios::binary | std::ios::trunc);
        out << "ABILITY,WON,LOST,STALEMATE,WINRATE,(" << runs_done << " Rounds)\n";
        for (const auto& [key, t] : ability_stats)
            out << key << "," << t.won << "," << t.lost << "," << t.stalemate << ","
                << double(t.won) / double(t.won + t.lost + t.stalemate) * 100.0 << "%\n";
    }
    if (runs_done % kProblemFileEvery == 0 && !problems.empty()) {
        std::ofstream out(user_file("autoplay_problems.txt"), std::ios::binary | std::ios::trunc);
        for (const auto& [category, names] : problems) {
            out << category << ":\n";
            for (const std::string& name : names) out << "    " << name << "\n";
            out << "\n";
        }
    }
}

void LevelAutoPlay::AddProblem(const std::string& category, const std::string& name) { problems[category].insert(name); }

// Static, so that the rules can hold it as a callback without knowing the play; a report that
// comes when no play is alive is dropped.
void LevelAutoPlay::ReportProblem(const std::string& category, const std::string& name) {
    if (LevelAutoPlay* play = current_auto_play.get()) play->AddProblem(category, name);
}

// Closes the last battle's books and opens the next one. The order is fixed: the tallies read the
// old scene before it is destroyed, its leftovers are cleared before new weathers are rolled, and
// the random states are saved before the draws that a replay has to repeat.
void LevelAutoPlay::StartNextBattle() {
    const bool first = runs_done == -1;
    ++runs_done;
    if (!first) RecordAbilityStats();
    // With runs_per_level 3 the first call makes runs_done 0 and the calls after the battles make
    // it 1, 2 and 3; the last of them writes the level's row and starts again from 0.
    if (runs_per_level >= 0 && runs_done >= runs_per_level) {
        const int32_t n = totals[Battles];
        aggregate_file << level << "," << n << "," << average(totals[HealthLost], n) << "," << average(totals[Died], n) << ","
                       << average(totals[Popped], n) << "," << totals[Won] << "," << totals[Lost] << ","
                       << average(totals[Rounds], n) << "\n";
        aggregate_file.flush();
        totals.fill(0);
        runs_done = 0;
        if (levels.empty()) {
            // One more battle of the level is left to play on its own.
            destroy_entity();
        } else {
            level = levels.front();
            levels.erase(levels.begin());
        }
    }
    // Drawn before the random states are saved, which a replay does not notice: the file names the
    // level.
    if (runs_per_level < 0) level = random_pick(levels, thread_visual_random);
    Director& d = *director;
    d.DestroyScene("Battle");
    settle_after_battle(d, true);
    {
        // The block closes the file before the battle opens, so the record is complete even when
        // that battle brings the program down.
        std::ofstream out(user_file(kReplayFile), std::ios::binary | std::ios::trunc);
        // ReplayTest gets these values back through read_replay_info, so a change to their order
        // or number has to be made on both sides.
        out << level << "\n" << runs_per_level << "\n" << (cats::fuzz_testing() ? 1 : 0) << "\n"
            << setting(d, "debug_collarsindex", 0) << "\n" << setting(d, "debug_teamsize", 4) << "\n";
        // The rules' stream comes first, then the visual one, with four numbers each.
        for (const Random* r : {&thread_random.get(), &thread_visual_random.get()})
            out << r->s0 << "\n" << r->s1 << "\n" << r->s2 << "\n" << r->s3 << "\n";
    }
    roll_weather(d);
    const BattleFlags flags = draw_flags(runs_per_level);
    TacticsTest* battle = open_auto_battle(d, level, flags);
    // When no battle came back, a live scene of that name is watched instead; with none,
    // battle_scene is null and update does nothing more.
    battle_scene = battle ? battle->owning_scene() : d.GetLiveScene("Battle");
}

LevelAutoPlay_Kaiju::~LevelAutoPlay_Kaiju() = default;

LevelAutoPlay_Kaiju* LevelAutoPlay_Kaiju::running(Director& director) {
    Scene* shared = director.shared_scene;
    return shared ? static_cast<LevelAutoPlay_Kaiju*>(shared->first_of_type(kTypeId)) : nullptr;
}

// The whole list is kept here, since each battle draws its level from it at random, and no run
// files are opened.
void LevelAutoPlay_Kaiju::init(std::string level_or_folder) {
    speed_up();
    if (ends_with(level_or_folder, ".lvl")) {
        level = level_or_folder;
        levels.push_back(level_or_folder);
    } else {
        levels = list_resource_files(level_or_folder, ".lvl", true);
    }
    StartNextBattle();
    if (auto* audio = FindComponentInAnyScene<AudioCore>()) {
        audio->watch_set_files = false;
        audio->muted = true;
    }
    Logger::set_channel_enabled("Profiler", false);
}

void LevelAutoPlay_Kaiju::end() {
    if (director) {
        if (LevelAutoPlay::fast_play) LevelAutoPlay::fast_play(false);
        if (auto* audio = FindComponentInAnyScene<AudioCore>()) audio->muted = false;
    }
}

// Compares addresses only, as LevelAutoPlay::watched_scene does, so a scene destroyed elsewhere is
// not followed.
Scene* LevelAutoPlay_Kaiju::watched_scene() const {
    if (battle_scene == nullptr || director == nullptr) return nullptr;
    const auto& scenes = director->scenes;
    return std::find(scenes.begin(), scenes.end(), battle_scene) != scenes.end() ? battle_scene : nullptr;
}

// The caller has counted the result before it comes here, as the old level does not survive this
// call. No weather is rolled and no replay is saved.
void LevelAutoPlay_Kaiju::StartNextBattle() {
    level = random_pick(levels, thread_visual_random);
    Director& d = *director;
    d.DestroyScene("Battle");
    settle_after_battle(d, true);
    // No team of cats comes into the kaiju's fight.
    battle_services(d).adventure.suppress_team_once = true;
    battle_scene = d.CreateScene("Battle");
    if (battle_scene != nullptr && !battle_scene->shutting_down)
        battle_scene->AddComponent<TacticsTest>(battle_scene->create_entity(), level, true, true, false);
    // The level may not be made yet; for that case update sets the flag again in each step.
    if (Level* l = level_of(battle_scene)) l->defeat_disabled = true;
}

std::array<std::string, 2> LevelAutoPlay_Kaiju::Standings() const {
    return kaiju_standings(pyrophina_wins, pyrophina_health, zaratana_wins, zaratana_health, ties);
}

// The share is taken of all battles, ties included, but the average only of the kaiju's own wins:
// 3 wins against 1 with 1 tie give 60% and 20%, and 90 health over 3 wins gives 30.
std::array<std::string, 2> kaiju_standings(int32_t pyrophina_wins, int32_t pyrophina_health, int32_t zaratana_wins,
                                           int32_t zaratana_health, int32_t ties) {
    // Before a kaiju has won, its share and its average are 0 / 0.
    const auto number = [](double v) {
        if (std::isnan(v)) return std::string("nan");
        char text[64];
        std::snprintf(text, sizeof text, "%f", v);
        return std::string(text);
    };
    const int32_t total = pyrophina_wins + zaratana_wins + ties;
    // Before any battle is counted this is infinite, and infinity times 0 wins is the NaN that
    // number turns into "nan".
    const double r = 1.0 / double(total);
    const double p = r * pyrophina_wins * 100.0, z = zaratana_wins * r * 100.0;
    const double pa = double(pyrophina_health) / double(pyrophina_wins), za = double(zaratana_health) / double(zaratana_wins);
    return {"Pyrophina Wins: " + std::to_string(pyrophina_wins) + " (" + number(p) + "%) (average health won by: " + number(pa) + ")",
            "Zaratana Wins:  " + std::to_string(zaratana_wins) + " (" + number(z) + "%) (average health won by: " + number(za) + ")"};
}

// Finds the winner by who still stands, so it needs the ended level's characters and has to run
// before StartNextBattle. Shield counts as health: a winner with 40 health and 5 shield adds 45 to
// its sum.
void LevelAutoPlay_Kaiju::score(const Level& ended) {
    bool pyrophina = false, zaratana = false;
    int32_t pyrophina_left = 0, zaratana_left = 0;
    for (Character* c : scene_characters(ended)) {
        if (c == nullptr || c->dead || (c->grid_object != nullptr && c->grid_object->removed)) continue;
        // Only the start of the name counts: a kaiju in another form is still itself.
        if (c->name.rfind("Pyrophina", 0) == 0) {
            pyrophina = true;
            pyrophina_left = c->health + c->shield;
        } else if (c->name.rfind("Zaratana", 0) == 0) {
            zaratana = true;
            zaratana_left = c->health + c->shield;
        }
    }
    // Equal means that both still stand or that neither does; no one has won in either case.
    if (pyrophina == zaratana) {
        ++ties;
    } else if (pyrophina) {
        ++pyrophina_wins;
        pyrophina_health += pyrophina_left;
    } else {
        ++zaratana_wins;
        zaratana_health += zaratana_left;
    }
}

void LevelAutoPlay_Kaiju::update() {
    // The standings show in every step, also while no battle runs.
    const std::array<std::string, 2> lines = Standings();
    // "Pyrophina Wins" has 14 characters and "Zaratana Wins" 13, so the labels end right before
    // the colon. A change to the wording in kaiju_standings has to be followed here.
    const size_t split = std::string("Pyrophina Wins").size();
    Logger::debug_display(lines[0].substr(0, split), lines[0].substr(split + 2));
    Logger::debug_display(lines[1].substr(0, split - 1), lines[1].substr(split + 1));
    if (ties > 0) Logger::debug_display("Ties", std::to_string(ties));
    Scene* battle = watched_scene();
    if (battle == nullptr) return;
    Level* l = level_of(battle);
    // The level is made when its battle starts: from then on it cannot be lost.
    if (l != nullptr) l->defeat_disabled = true;
    if (l != nullptr && l->victory) {
        // With defeat disabled a victory only says that the fight is over; score works out whose
        // it was.
        score(*l);
        StartNextBattle();
    }
    TurnControl* control = turns_of(watched_scene());
    // A fight past the limit is a tie whoever is ahead, and adds no health to either sum.
    if (control != nullptr && control->round > kRoundLimit) {
        ++ties;
        StartNextBattle();
    }
}

// All that can refuse a replay comes before the first change, so an answer of false leaves the
// running battle as it was.
bool LevelAutoPlay::ReplayTest(Director& director, std::string name, bool fast, bool full) {
    if (!ends_with(name, ".txt")) name += ".txt";
    const std::string folder = user_file("");
    if (folder.empty()) return false;
    const std::string path = folder + "/replays/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    ReplayInfo info;
    if (const std::string why = read_replay_info(text.str(), info); !why.empty()) {
        Logger::warning(path + ": the replay is refused: " + why, "autoplay");
        return false;
    }
    if (fast) speed_up();
    director.DestroyScene("Battle");
    settle_after_battle(director, false);
    // Restored only once the old scene is gone and settled, the same point at which
    // StartNextBattle saved them, so that draws made during the teardown do not shift the replay.
    thread_random = info.rules;
    thread_visual_random = info.visual;
    cats::set_fuzz_testing(director.context, info.fuzz != 0);
    if (director.context.settings) {
        director.context.settings->set_int("debug_collarsindex", info.collars);
        director.context.settings->set_int("debug_teamsize", info.team_size);
    }
    // The weather and then the flags, in the order StartNextBattle draws them; swapped, both would
    // come out different from the recorded battle.
    roll_weather(director);
    BattleFlags flags = draw_flags(info.runs);
    // Set after the draws, so that showing the replay in full changes none of them.
    if (full) flags.fast = false;
    open_auto_battle(director, info.level, flags);
    return true;
}

}  // namespace brennic::battlescene
