// The battle's level: it turns a level file into a populated battlefield (ground tiles, the
// elite and champion choice, spawns, the player's team, followers and pickups), brings in later
// waves, and decides victory and defeat.
//
// A level and its spawn and tile tables are checked in full before anything is placed: a file
// that is cut short or lies about its sizes, a record outside the grid, an id that names no
// definition or a tile that names no class refuses the battle with messages naming the file and
// the entry, and leaves the grid as it was.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/VictoryScreen.h"
#include "resource_manager/LevelFile.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
class RukResource;
}  // namespace brennic
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::battlefield {

class TacticsGrid;
class TacticsObject;

class Level : public DeriveComponentWithBoilerplate<Level, Component, 1209> {
public:
    // Sets the battle up from "levels/<name>.lvl" ("missing" when empty). False when the battle
    // is refused: `refusal` then says why, the director's services have been told, and nothing
    // was placed on the grid.
    bool init(std::string name);
    void start() override;
    void early_update() override;
    void update() override;

    void SpawnFromDefinition(const RukObject& definition, iVec2D cell, int32_t spawn_index);
    void SpawnWave(int32_t wave);
    // The id of a cell record, making its random choice (a group byte shares the level's roll).
    uint16_t ResolveId(const LevelCell& cell);
    // The id of a spawn record; a random one is resolved once per battle, on first use, so every
    // pass that looks at the record (elites, early spawns, its wave) sees the same choice.
    uint16_t ResolveSpawnId(size_t record);

    bool NoEnemiesLeft() const;
    bool PlayerSideDefeated() const;
    bool EnemiesOutnumbered() const;
    // A living character of the player's side carries a ShowHiddenThings passive; worked out
    // once per fixed step.
    bool ShowHiddenThingsActive();
    // The round luck shown on the victory screen and the luck the rewards are rolled with.
    int32_t RoundLuck(int32_t rounds) const;
    double RewardLuck(int32_t rounds) const;
    // The mean luck bonus of the player's cats with cat data (0 without any).
    double CatLuck() const;
    // The victory screen's transition, and the sound event of the same name.
    std::string VictoryMessageName() const;
    // What the victory screen's text pass is handed for a battle won in the given round.
    VictoryTextCapture VictoryCapture(int32_t rounds) const;
    // What a display object of the victory clip, by its instance name, gets from the capture.
    static VictoryFill FillVictoryText(const std::string& name, VictoryObjectKind kind,
                                       const VictoryTextCapture& capture);

    // What the victory transition hands the director: the cats that may level up (a dead one
    // only with CanLevelUpWhenDead; once one has AlwaysChosenForLevelUp, only such cats).
    std::vector<Character*> LevelUpCandidates() const;
    // What the victory transition runs once it covers the board: the candidates and the way off
    // the board go to the services. Nothing in a developer battle.
    void VictoryCallback();
    // What the defeat transition does: dead cats are marked dead and leave the grid, everyone else
    // hears that the battle is lost, and the services end the run. Nothing in a developer battle.
    void DefeatCallback();
    // What ends the battle from inside it, as the game's ending does: everyone's end-of-battle
    // step once, then the services go back to the map with no level-up to follow. Later calls
    // do nothing.
    void FinishBattle();

    // The level's path after normalising the name ("levels/" + name + ".lvl").
    static std::string level_path_of(std::string name);
    // The file a level name is fought on: its normalised path, or for a name without a folder
    // whose file is not at the top of "levels/", the file of that whole name in the group folders
    // ("alley" is "levels/alley/easy/alley.lvl"); the normalised path when none has it.
    static std::string find_level_path(const std::string& name);
    // Gives the board the size of the named level's first layer, before the level is set up on
    // it; a level that cannot be read leaves the board as it is (its set-up says why).
    static void size_grid_to(TacticsGrid& grid, const std::string& name);
    // Why the level file at `path` cannot be fought on ("<path> does not exist", "<path>: level
    // file refused: <reason>"), or empty when it reads as a level. Asked before a battle that
    // replaces another is set up, so that a bad file leaves the running one alone.
    static std::string file_problem(const std::string& path);

    std::shared_ptr<LevelResource> level_resource;
    std::shared_ptr<RukResource> spawns_file;
    std::shared_ptr<RukResource> tiles_file;
    TacticsGrid* grid = nullptr;
    BattleDifficulty difficulty;
    // How often each elite buff with a roll limit was rolled in this level.
    std::map<std::string, int32_t> elite_buff_rolls;
    double bird_chance = 0.0;
    std::vector<int32_t> champion_spawns;
    std::vector<int32_t> elite_spawns;
    ElementList alt_weather_elements;
    std::vector<PooledHandle<Character>> player_team;
    ElementList persistent_elements;
    std::map<std::string, std::vector<iVec2D>> tag_locations;
    int32_t reward_coins = 0;
    int32_t reward_food = 0;
    std::vector<std::string> reward_items;
    int32_t max_wave = 0;
    int32_t current_wave = -1;
    int32_t runaway_penalty = 0;
    int32_t runaway_count = 0;
    double end_timer = 0.0;
    bool victory = false;
    bool forced_win = false;
    bool defeat = false;
    bool hold_defeat = false;
    bool defeat_disabled = false;
    bool boss_minions_flee = true;
    bool victory_effects_done = false;
    bool has_hostile_boss = false;
    bool defeat_requested = false;
    bool victory_screen_requested = false;
    bool battle_finished = false;
    std::string level_path;
    std::array<float, 256> group_rolls{};
    bool show_hidden_cache = false;
    uint64_t show_hidden_tick = UINT64_MAX;
    // Why init refused the battle, one line per problem.
    std::vector<std::string> refusal;

private:
    bool load(const std::string& path);
    bool check_content();
    const RukObject& spawns() const;
    const RukObject& tiles() const;
    void ChooseEliteAndChampionSpawns();
    std::vector<size_t> choose_budget(std::vector<std::pair<int32_t, double>>& budget, double limit, double& total);
    void SpawnTiles();
    void SpawnPlayerTeam();
    void ShareSkills();
    void PlaceFollowers();
    void SpawnBird();
    // The elements the next battle's weathers hint at, before anything is spawned.
    void AddPersistentWeatherElements();
    // The adventure's per-battle modifiers, its items' battle-wide passives and the weathers, each
    // hearing the battle's start as it is attached.
    void AttachBattleModifiers();
    std::vector<iVec2D> start_cells();
    Character* place_cat(const AdventureCat& cat, const std::vector<iVec2D>& starts, bool all_resting,
                         AdventureCat& stored);
    void move_to_open_cell(Character& c, const std::vector<iVec2D>& starts);
    void run_victory_effects();
    void run_battle_end_steps();

    std::vector<int32_t> resolved_spawn_ids_;
};

}  // namespace brennic::battlefield
