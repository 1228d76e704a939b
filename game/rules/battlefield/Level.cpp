// Level set-up, spawning, the player's team and the battle's end. The order of init is what the
// rest of the battle sees: tiles before any character, early spawns before the player's team (so
// its cats avoid their cells), wave 0 after the cats, followers after wave 0.
#include "game/rules/battlefield/Level.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/LevelLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"

namespace brennic::battlefield {

namespace {

// Level::load falls back to this level when the requested file does not exist. A file that exists
// but is refused gets no fallback: the battle is refused with the reason, so a broken level is not
// hidden behind this one.
constexpr const char* kFallbackLevel = "levels/missing.lvl";

// The size test has to come first: for a string shorter than the suffix the unsigned subtraction
// would wrap round and compare would throw. Case counts, so "a.LVL" does not end with ".lvl".
bool ends_with(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Changes ASCII letters and leaves other bytes as they are, so the result does not depend on the
// locale and UTF-8 text stays intact.
std::string lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// "north" (0, +1), "south" (0, -1), "east" (+1, 0), "west" (-1, 0); (0, 0) for anything else.
iVec2D orientation_of(const RukObject& definition) {
    // A definition without an orientation reads as an empty string and so gives (0, 0), which
    // SpawnFromDefinition takes as "leave the facing alone".
    const std::string o = lower(definition.child("orientation").get_string_or(""));
    if (o == "north") return {0, 1};
    if (o == "south") return {0, -1};
    if (o == "east") return {1, 0};
    if (o == "west") return {-1, 0};
    return {0, 0};
}

// The weighted walk of a random record: the first choice whose running share of the total
// weight passes the roll; the first choice when the total is 0.
template <class Record> uint16_t choose(const Record& record, double roll) {
    // An empty record yields 0, the blank id that callers skip or fill with a blank tile. The test
    // also guards front() below, which must not be called on an empty vector.
    if (record.choices.empty()) return 0;
    uint16_t result = record.choices.front().value;
    double sum = 0.0;
    for (const LevelChoice& c : record.choices) {
        // Weights 1 and 3 with a total of 4 give running shares 0.25 and 1.0: a roll of 0.2 takes
        // the first choice, 0.5 the second. If the shares end below the roll, through rounding or
        // a total larger than the weights, the loop falls through to the first choice.
        sum += record.total_weight != 0.0f ? c.weight / double(record.total_weight) : 0.0;
        if (roll < sum) return c.value;
    }
    return result;
}

// Why a level file that exists was refused, from its own bytes.
std::string refusal_reason(const std::string& path) {
    const FileRef file = load_file_cached(path);
    if (!file) return "unreadable";
    // The bytes are parsed again into a throwaway resource just to obtain the parser's error text.
    // If this parse succeeds, the refusal came from the cache and not from the contents, and the
    // text says so.
    LevelResource probe;
    std::string error;
    if (parse_level(file->data, size_t(file->size), probe, error)) return "refused by the resource cache";
    return error;
}

}  // namespace

// Turns a bare name into a resource path: "arena" and "arena.lvl" both become "levels/arena.lvl",
// and an empty name becomes "levels/missing.lvl", the same file as the fallback. A full path comes
// back unchanged, so applying it twice does no harm.
std::string Level::level_path_of(std::string name) {
    if (name.empty()) name = "missing";
    if (!ends_with(name, ".lvl")) name += ".lvl";
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" test that does not scan the whole string.
    if (name.rfind("levels/", 0) != 0) name = "levels/" + name;
    return name;
}

std::string Level::find_level_path(const std::string& name) {
    const std::string direct = level_path_of(name);
    // A name with a slash already says which folder it means, so it is not searched for elsewhere
    // even if the file does not exist. A bare name goes to the lookup when nothing lies directly
    // under levels/.
    if (name.find('/') != std::string::npos || resource_file_exists(direct)) return direct;
    std::string stem = name;
    if (ends_with(stem, ".lvl")) stem.resize(stem.size() - 4);
    const LevelLookup found = find_level_file(stem);
    for (const std::string& line : found.lines) Logger::log(line, "Level");
    // When the lookup finds nothing the direct path is returned, not an empty one, so that load
    // can name the file it missed and then try the fallback.
    return found.path.empty() ? direct : found.path;
}

// Returns an empty string when the level loads, otherwise one line of text. It checks that the
// file exists and parses; the ids, cells and traps inside are examined later by check_content.
std::string Level::file_problem(const std::string& path) {
    if (!resource_file_exists(path)) return path + " does not exist";
    if (ResourceManager::get<LevelResource>(path)) return {};
    return path + ": level file refused: " + refusal_reason(path);
}

// Takes the width from the first row of the first layer and the height from its number of rows. A
// level that cannot be loaded or has no cells leaves the grid as it was. The size matters to
// check_content, which refuses a level with a used cell outside the grid.
void Level::size_grid_to(TacticsGrid& grid, const std::string& name) {
    if (auto file = ResourceManager::get<LevelResource>(find_level_path(name)))
        if (!file->layers.empty() && !file->layers[0].empty())
            grid.resize(uint32_t(file->layers[0][0].size()), uint32_t(file->layers[0].size()));
}

// Both accessors fall back to the shared null object when their table was not loaded, so callers
// can look up children without testing the pointer. The reference points into the held file and
// must not outlive it.
const RukObject& Level::spawns() const { return spawns_file ? spawns_file->object : RukObject::shared_null; }
const RukObject& Level::tiles() const { return tiles_file ? tiles_file->object : RukObject::shared_null; }

// Sets level_resource or adds a line to refusal; init shows those lines when this returns false.
// In developer mode the resource is requested with the force flag set.
bool Level::load(const std::string& path) {
    const bool force = battle_services(*director).adventure.developer;
    Logger::log("LOAD LEVEL: " + path);
    level_resource = ResourceManager::get<LevelResource>(path, force);
    if (level_resource) return true;
    // Reached when the resource could not be had. If the file is there, it is bad, and the method
    // stops here; just a file that does not exist goes on to the fallback below.
    if (resource_file_exists(path)) {
        refusal.push_back(path + ": level file refused: " + refusal_reason(path));
        return false;
    }
    Logger::warning(path + " does not exist");
    level_resource = ResourceManager::get<LevelResource>(kFallbackLevel, force);
    if (level_resource) return true;
    if (resource_file_exists(kFallbackLevel))
        refusal.push_back(std::string(kFallbackLevel) + ": level file refused: " + refusal_reason(kFallbackLevel) +
                          " (the fallback for " + path + ", which does not exist)");
    else
        refusal.push_back("no level to fight on: neither " + path + " nor the fallback " + kFallbackLevel + " exists");
    return false;
}

// Checks the loaded level against its two tables and the grid before anything is spawned,
// collecting the problems it finds so that they can be shown together. It needs level_resource and
// grid to be set, and it fills spawns_file and tiles_file, which the spawning code reads later.
bool Level::check_content() {
    const LevelResource& lvl = *level_resource;
    const std::string spawns_path = "data/" + lvl.spawn_table_name;
    const std::string tiles_path = "data/" + lvl.tile_table_name;
    spawns_file = get_ruk_or_leave_out(spawns_path, "content");
    tiles_file = get_ruk_or_leave_out(tiles_path, "content");

    ContentErrors errors;
    const ContentSource level_source = content_source_of(lvl.name.empty() ? level_path : lvl.name);
    auto check_ids = [&](auto& record, const RukObject& table, const std::string& table_path, const std::string& key) {
        std::vector<uint16_t> ids;
        // A record with choices has not been rolled yet, so each id it might give is checked.
        // Otherwise a bad id with a small weight would pass here and turn up in some battles but
        // not in others.
        if (record.value == LevelResource::kChoiceValue)
            for (const LevelChoice& c : record.choices) ids.push_back(c.value);
        else
            ids.push_back(record.value);
        for (uint16_t definition_id : ids) {
            // Id 0 means blank and names no entry. The choice marker is not an id either, so
            // neither is looked up in the table.
            if (definition_id == 0 || definition_id == LevelResource::kChoiceValue) continue;
            if (!table.contains(std::to_string(definition_id)))
                errors.add(level_source, key, "id " + std::to_string(definition_id) + " names no entry of " + table_path);
        }
    };
    // Every cell of the layers lies at its column and row less the origin: an origin that
    // leaves one of them outside an int gives no position at all.
    constexpr int64_t kOriginBound = int64_t{INT32_MAX} - LevelResource::kMaxSide;
    for (const auto& [axis, origin] : {std::pair{"x", lvl.origin_x}, std::pair{"y", lvl.origin_y}})
        if (origin < -kOriginBound || origin > kOriginBound) {
            errors.add(level_source, std::string("origin ") + axis,
                       std::to_string(origin) + " lies outside the range positions can hold (-" +
                           std::to_string(kOriginBound) + " to " + std::to_string(kOriginBound) + ")");
        }
    // A bad origin ends the check before any cell is looked at: each position would be wrong, and
    // SpawnTiles later subtracts the origin in 32 bits, which relies on this bound.
    if (!errors.empty()) {
        for (const std::string& m : errors.messages()) refusal.push_back(m);
        return false;
    }
    auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    // Takes 64-bit coordinates and tests that they fit before narrowing, since a wrapped value
    // could land inside the grid by chance. With no grid everything counts as outside, so a level
    // with used cells is refused.
    auto outside = [&](int64_t x, int64_t y) {
        return !fits(x) || !fits(y) || !grid || !grid->in_bounds(iVec2D{int32_t(x), int32_t(y)});
    };
    auto cell_text = [](int64_t x, int64_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; };
    if (!lvl.layers.empty()) {
        const auto& layer = lvl.layers.front();
        for (size_t r = 0; r < layer.size(); ++r)
            for (size_t c = 0; c < layer[r].size(); ++c) {
                const std::string key = "cell row " + std::to_string(r) + " column " + std::to_string(c);
                // Column 5, row 3 with origin (2, 1) lies at (3, 2). SpawnTiles does the same sum,
                // so the cell judged here is the one the tile is laid on.
                const int64_t x = int64_t(c) - lvl.origin_x, y = int64_t(r) - lvl.origin_y;
                // A blank record off the board is dropped, as a blank spawn record is.
                if (layer[r][c].value == 0 && outside(x, y)) continue;
                if (outside(x, y)) {
                    errors.add(level_source, key, "lies at " + cell_text(x, y) + ", outside the grid");
                    continue;
                }
                check_ids(layer[r][c], tiles(), tiles_path, key);
            }
    }
    for (size_t i = 0; i < lvl.objects.size(); ++i) {
        const LevelObject& o = lvl.objects[i];
        const std::string key = "spawn record " + std::to_string(i);
        // Taken wide as the cells are: the origin may lie near either end of the int range.
        const int64_t x = int64_t{o.x} - lvl.origin_x, y = int64_t{o.y} - lvl.origin_y;
        // A blank record may lie anywhere, since nothing is spawned from it. A used one must lie
        // on the grid, which also guarantees that the 32-bit subtractions in init, SpawnWave and
        // start_cells cannot overflow for it.
        if (o.value != 0 && outside(x, y)) {
            errors.add(level_source, key, "lies at " + cell_text(x, y) + ", outside the grid");
            continue;
        }
        check_ids(o, spawns(), spawns_path, key);
    }
    // Here whole tables are checked, including definitions this level does not use, so an error in
    // a shared table can refuse a level that never spawns the entry.
    for (const auto& [table, path] : {std::pair{&tiles(), &tiles_path}, std::pair{&spawns(), &spawns_path}}) {
        const ContentSource source = content_source_of(*path);
        check_tile_references(*table, source, errors);
        // The plain trap takes its graphic from a status's data; a level cannot give it one.
        for (const RukObject& definition : *table)
            for (const char* key : {"tile", "trap"})
                if (definition.child(key).get_string_or("") == "Trap")
                    errors.add(source, definition.name + "." + key, "the plain Trap needs a graphic, which a level cannot give");
    }
    for (const std::string& m : errors.messages()) refusal.push_back(m);
    return errors.empty();
}

// Builds the battle in a fixed order and returns false, with the collected reasons passed to
// refuse_battle, when the level cannot be used. Later steps read what earlier ones stored: the
// rolls, the resolved ids, the elite and champion lists, the tiles and the team.
bool Level::init(std::string name) {
    BattleServices& services = battle_services(*director);
    content::SpawnDatabase::of(*this);
    const AdventureState& adventure = services.adventure;
    difficulty = adventure.difficulty;
    bird_chance = adventure.act != 0 && !adventure.house_defence ? 0.2 : 0.0;
    level_path = find_level_path(name);
    // The grid has to be found before check_content, which measures cells against it, and before
    // any of the placing further down.
    grid = FindSceneComponent<TacticsGrid>();
    if (!load(level_path) || !check_content()) {
        std::string text = "The battle cannot start:";
        for (const std::string& line : refusal) text += "\n" + line;
        services.refuse_battle(text);
        // Nothing of a refused level is read again: the battle stays empty.
        level_resource = nullptr;
        return false;
    }

    AddPersistentWeatherElements();
    // These rolls are shared by records with the same non-zero roll_index, so they must be drawn
    // before the first id is resolved. A record with index 0 draws its own roll.
    for (float& roll : group_rolls) roll = static_cast<float>(random_unit(thread_random));
    // Starting from 0 means a level without spawn records still has a wave 0, which spawns
    // nothing.
    max_wave = 0;
    for (const LevelObject& o : level_resource->objects) max_wave = std::max<int32_t>(max_wave, o.wave);
    current_wave = -1;
    // -1 marks a record not resolved yet. The list needs one entry per spawn record, and must be
    // ready before ChooseEliteAndChampionSpawns, the first caller of ResolveSpawnId.
    resolved_spawn_ids_.assign(level_resource->objects.size(), -1);

    ChooseEliteAndChampionSpawns();
    SpawnTiles();
    for (size_t i = 0; i < level_resource->objects.size(); ++i) {
        const uint16_t definition_id = ResolveSpawnId(i);
        if (definition_id == 0) continue;
        const RukObject& definition = spawns().child(std::to_string(definition_id));
        // An early spawn appears now whatever its wave number says; SpawnWave skips it later, or
        // it would appear twice.
        if (definition.child("early_spawn").get_bool_or(false)) {
            const LevelObject& o = level_resource->objects[i];
            SpawnFromDefinition(definition, {o.x - level_resource->origin_x, o.y - level_resource->origin_y},
                                static_cast<int32_t>(i));
        }
    }
    SpawnPlayerTeam();
    ShareSkills();
    // current_wave goes from -1 to 0 here, and update raises it again each time the field is
    // cleared.
    if (current_wave <= max_wave) {
        current_wave += 1;
        SpawnWave(current_wave);
    }
    PlaceFollowers();

    double team_luck = 0.0;
    // Each point of luck above 5 adds 0.1 and each point below takes 0.1 away: cats with luck 7
    // and 4 give 0.2 - 0.1 = 0.1. Dead and resting cats count too. The sum is negated for the roll
    // that is compared with bird_chance.
    for (const AdventureCat& cat : adventure.cats) team_luck += (cat.luck - 5) * 0.1;
    if (random_luck_roll(-team_luck, thread_random) < bird_chance) SpawnBird();

    AttachBattleModifiers();

    if (adventure.act != 0 && !scene->shutting_down) {
        // Gives 2, 3 or 4 pickups for a roll from 0 up to but not including 1: a roll of 0.5 makes
        // 1.5, which floors to 1, so 3 pickups.
        const int pickups = 2 + static_cast<int>(std::floor(3.0 * random_unit(thread_random)));
        for (int i = 0; i < pickups; ++i) services.create_character(scene->create_entity(), "RandomPickup", false, false);
    }
    return true;
}

// The result is not stored, so a second call for a cell with its own roll could give another tile.
// SpawnTiles calls it once per cell. Cells sharing a roll_index use the same roll, so equal choice
// lists give equal tiles.
uint16_t Level::ResolveId(const LevelCell& cell) {
    if (cell.value != LevelResource::kChoiceValue) return cell.value;
    const double roll = cell.roll_index != 0 ? group_rolls[cell.roll_index] : random_unit(thread_random);
    return choose(cell, roll);
}

// Unlike a tile, a spawn record is asked for several times: when elites are chosen, for early
// spawns, for the start cells and for its wave. The first roll is kept so that all of them see the
// same id; a stored 0 is a valid answer, blank, and is not rolled again.
uint16_t Level::ResolveSpawnId(size_t record) {
    const LevelObject& o = level_resource->objects[record];
    if (o.value != LevelResource::kChoiceValue) return o.value;
    int32_t& resolved = resolved_spawn_ids_[record];
    if (resolved < 0) {
        const double roll = o.roll_index != 0 ? group_rolls[o.roll_index] : random_unit(thread_random);
        resolved = choose(o, roll);
    }
    return static_cast<uint16_t>(resolved);
}

// Picks spawns whose values add up to the limit with little excess. Each of five tries shuffles
// the list and takes entries until the limit is reached. With values 3, 4 and 5 and a limit of 6,
// the order 5, 4 gives 9 and 3, 4 gives 7, so 7 is kept. The result holds record indices; total
// receives their sum.
std::vector<size_t> Level::choose_budget(std::vector<std::pair<int32_t, double>>& budget, double limit, double& total) {
    std::vector<size_t> kept;
    bool have = false;
    total = 0.0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        random_shuffle(budget, thread_random);
        std::vector<size_t> taken;
        double sum = 0.0;
        for (const auto& entry : budget) {
            taken.push_back(static_cast<size_t>(entry.first));
            sum += entry.second;
            if (sum >= limit) break;
        }
        // The first try with a positive sum is kept. After that a smaller sum wins, because it
        // overshoots less. A sum can stay below the limit just when the whole list is taken, so a
        // cheaper set that misses the limit cannot win here.
        const bool better = !have ? sum > 0.0 : (sum < total || (total < limit && sum > total));
        if (better) {
            kept = std::move(taken);
            total = sum;
            have = true;
        }
    }
    return kept;
}

// Decides which spawn records SpawnFromDefinition will upgrade, over all waves at once, so it has
// to run before anything is spawned. Elites are drawn first and champions from what is left.
void Level::ChooseEliteAndChampionSpawns() {
    BattleServices& services = battle_services(*director);
    std::vector<std::pair<int32_t, double>> budget;
    std::vector<int32_t> chance;
    for (size_t i = 0; i < level_resource->objects.size(); ++i) {
        const uint16_t definition_id = ResolveSpawnId(i);
        if (definition_id == 0) continue;
        const RukObject& definition = spawns().child(std::to_string(definition_id));
        const RukObject& object = definition.child("object");
        const RukObject& value = definition.child("value");
        // A definition takes part if it has an object and a numeric value of 0 or more. A missing
        // or negative value keeps it out of both draws.
        if (!object.exists() || value.type != RukObject::Type::Number || value.number_value < 0.0) continue;
        if (!services.can_upgrade_to_champion(object.get_string_or(""))) continue;
        // A positive value is a cost paid from the budget. A value of 0 costs nothing and would
        // never bring the sum nearer to the limit, so those records get a separate chance roll
        // each.
        if (value.number_value != 0.0)
            budget.emplace_back(static_cast<int32_t>(i), value.number_value);
        else
            chance.push_back(static_cast<int32_t>(i));
    }
    double elite_total = 0.0;
    if (difficulty.elite_budget > 0.0) {
        for (size_t index : choose_budget(budget, difficulty.elite_budget, elite_total)) {
            elite_spawns.push_back(static_cast<int32_t>(index));
            auto it = std::find_if(budget.begin(), budget.end(), [index](const auto& e) { return size_t(e.first) == index; });
            if (it != budget.end()) {
                // Chosen elites leave the list so that they cannot also be bought as champions.
                // Swapping with the last entry changes the order, which does not matter because
                // choose_budget shuffles first.
                std::swap(*it, budget.back());
                budget.pop_back();
            }
        }
        for (int32_t index : chance)
            if (random_unit(thread_random) < difficulty.elite_chance_min) elite_spawns.push_back(index);
    }
    // The elites' overspend comes off the level's own champion budget, which is what the rest of
    // the battle reads.
    if (elite_total > difficulty.elite_budget) difficulty.champ_budget -= elite_total - difficulty.elite_budget;
    if (difficulty.champ_budget > 0.0) {
        double champ_total = 0.0;
        for (size_t index : choose_budget(budget, difficulty.champ_budget, champ_total))
            champion_spawns.push_back(static_cast<int32_t>(index));
        // This list still holds records that became elites by chance, so an index can end up in
        // both lists. SpawnFromDefinition then lets the elite upgrade win.
        for (int32_t index : chance)
            if (random_unit(thread_random) < difficulty.champ_chance_min) champion_spawns.push_back(index);
    }
}

// Lays the first layer of the level. A cell whose id resolves to 0, directly or by choice, gets a
// BlankTile, so no cell of the layer on the board is left without one, except blank cells off the
// board, which are skipped.
void Level::SpawnTiles() {
    if (level_resource->layers.empty()) return;
    const auto& layer = level_resource->layers.front();
    for (size_t r = 0; r < layer.size(); ++r)
        for (size_t c = 0; c < layer[r].size(); ++c) {
            const iVec2D cell{int32_t(c) - level_resource->origin_x, int32_t(r) - level_resource->origin_y};
            if (layer[r][c].value == 0 && (!grid || !grid->in_bounds(cell))) continue;
            const uint16_t definition_id = ResolveId(layer[r][c]);
            if (definition_id != 0) {
                SpawnFromDefinition(tiles().child(std::to_string(definition_id)), cell, -1);
            } else {
                SpawnTileOrTrap("BlankTile", scene, cell);
            }
        }
}

// Creates all that a definition describes on one cell, in this order: character, tile, trap and
// location tag. Tiles pass -1 as spawn_index, which matches no entry of the elite and champion
// lists, so nothing spawned from a tile is upgraded.
void Level::SpawnFromDefinition(const RukObject& definition, iVec2D cell, int32_t spawn_index) {
    BattleServices& services = battle_services(*director);
    const iVec2D facing = orientation_of(definition);
    if (definition.child("object").exists() && !scene->shutting_down) {
        std::string name = definition.child("object").get_string_or("");
        const RukObject& alt = definition.child("weather_element_alt");
        // When the definition's element is among the persistent ones the alternative object is
        // spawned in place of the usual one. Otherwise the element is recorded in
        // alt_weather_elements as one for which an alternative existed.
        if (alt.exists()) {
            const Element element = str_to_element(lower(alt.child("element").get_string_or("")));
            if (persistent_elements.has(element))
                name = alt.child("object").get_string_or(name);
            else
                alt_weather_elements.add(element);
        }
        // Taken before the upgrades below, so rare_elite marks a character whose definition itself
        // names an elite, not one raised by the budget.
        const bool was_elite = ends_with(name, "_Elite");
        // Evaluated again before each suffix, so a name gets at most one: a record in both lists
        // becomes "_Elite" and then fails the champion test.
        auto upgraded = [&name] { return ends_with(name, "_Champion") || ends_with(name, "_Elite"); };
        if (std::find(elite_spawns.begin(), elite_spawns.end(), spawn_index) != elite_spawns.end() && !upgraded())
            name += "_Elite";
        if (std::find(champion_spawns.begin(), champion_spawns.end(), spawn_index) != champion_spawns.end() && !upgraded())
            name += "_Champion";
        if (Character* c = services.create_character(scene->create_entity(), name, false, true)) {
            if (was_elite) c->rare_elite = true;
            if (facing.x != 0 || facing.y != 0) {
                // Turning is what sets the art's flip and front or back; the field alone would
                // draw the character the wrong way round until it first turned. The turn is an
                // instant one, which asks for no later turn: what the character was asked to face
                // stays as it was, or its late update would turn it back here after every blow.
                const iVec2D asked = c->target_facing;
                c->Face(facing, true, false);
                c->target_facing = asked;
            }
            if (c->grid_object) {
                // A forced placement goes to the exact cell without looking for room. Otherwise
                // the nearest open cell is used, and if the search gives none on the grid the
                // character is left where it was created.
                if (definition.child("forced_placement").get_bool_or(false)) {
                    c->grid_object->Move(cell, true, true);
                } else {
                    const iVec2D open = grid->closest_open_tile({cell}, c->grid_object, false);
                    if (grid->in_bounds(open)) c->grid_object->Move(open, true, true);
                }
            }
            if (definition.child("start_dead").get_bool_or(false)) services.start_as_corpse(*c);
            const RukObject& faction = definition.child("faction");
            if (faction.exists()) {
                const auto f = static_cast<int16_t>(Faction::StrToFaction(faction.get_string_or("")));
                // The three faction fields are set together. The boss test below has to follow,
                // since it asks which side the character is on after the definition's override.
                c->faction = c->native_faction = c->base_faction = f;
            }
            if (c->kind == CharacterKind::boss && c->active && !Faction::AreAllied(c->faction, 1)) {
                has_hostile_boss = true;
                // One hostile boss whose minions do not run away is enough to clear this flag, and
                // nothing in this method sets it again.
                if (!c->boss_minions_runaway) boss_minions_flee = false;
            }
        }
    }
    auto lay = [&](const std::string& tile_name) {
        TacticsTile* tile = SpawnTileOrTrap(tile_name, scene, cell);
        if (tile && (facing.x != 0 || facing.y != 0)) tile->direction = facing;
    };
    const RukObject& tile = definition.child("tile");
    // An object is a weighted table whose chosen entry's name is the tile, an array is an even
    // pick among names, and anything else is read as a single name. A missing tile lays nothing,
    // so a definition may hold just a character or a trap.
    switch (tile.type) {
    case RukObject::Type::Null:
        break;
    case RukObject::Type::Object:
        lay(tile.random_weighted_item(0.0, "weight", thread_random).name);
        break;
    case RukObject::Type::Array:
        lay(tile.random_item(thread_random).get_string_or(""));
        break;
    default:
        lay(tile.get_string_or(""));
    }
    const RukObject& trap = definition.child("trap");
    if (trap.exists()) lay(trap.get_string_or(""));
    const RukObject& tag = definition.child("tag_location");
    if (tag.exists()) tag_locations[tag.get_string_or("")].push_back(cell);
}

// Spawns the records of one wave, leaving out blanks and the early spawns that init has already
// placed. A wave number that no record uses does nothing, and update relies on that to step past
// the last wave.
void Level::SpawnWave(int32_t wave) {
    if (!level_resource) return;
    for (size_t i = 0; i < level_resource->objects.size(); ++i) {
        const LevelObject& o = level_resource->objects[i];
        if (o.wave != wave) continue;
        const uint16_t definition_id = ResolveSpawnId(i);
        if (definition_id == 0) continue;
        const RukObject& definition = spawns().child(std::to_string(definition_id));
        if (definition.child("early_spawn").get_bool_or(false)) continue;
        SpawnFromDefinition(definition, {o.x - level_resource->origin_x, o.y - level_resource->origin_y},
                            static_cast<int32_t>(i));
    }
}

// Collects the cells of records whose definition has the utility "PlayerSpawn". The ids come from
// ResolveSpawnId, so a start cell that depends on a roll agrees with what the same record spawns.
std::vector<iVec2D> Level::start_cells() {
    std::vector<iVec2D> cells;
    for (size_t i = 0; i < level_resource->objects.size(); ++i) {
        const uint16_t definition_id = ResolveSpawnId(i);
        if (definition_id == 0) continue;
        if (spawns().child(std::to_string(definition_id)).child("utility").get_string_or("") == "PlayerSpawn") {
            const LevelObject& o = level_resource->objects[i];
            cells.push_back({o.x - level_resource->origin_x, o.y - level_resource->origin_y});
        }
    }
    return cells;
}

void Level::move_to_open_cell(Character& c, const std::vector<iVec2D>& starts) {
    if (!c.grid_object) return;
    // With no start cells every character of the player's side, familiars too, takes a random
    // open cell of the grid: nothing may stay in the battle off the board.
    const iVec2D cell = starts.empty() ? grid->random_open_tile(c.grid_object)
                                       : grid->closest_open_tile(starts, c.grid_object, false);
    // The search can come back with a cell off the grid; the character is then left where it was
    // created.
    if (grid->in_bounds(cell)) c.grid_object->Move(cell, true, true);
}

// Creates one cat from its record and puts it on the board, or returns null when the scene is
// closing or creation fails. Changes go to stored, the adventure's own record, so they last beyond
// this battle.
Character* Level::place_cat(const AdventureCat& cat, const std::vector<iVec2D>& starts, bool all_resting,
                            AdventureCat& stored) {
    BattleServices& services = battle_services(*director);
    if (scene->shutting_down) return nullptr;
    Character* c = services.create_cat_character(scene->create_entity(), "PlayerCat", cat);
    if (!c) return nullptr;
    // A cat that has fights to skip gets here just when the whole team is resting. It fights after
    // all, and the fight still counts towards its rest.
    if (all_resting && stored.fights_to_skip > 0) --stored.fights_to_skip;
    move_to_open_cell(*c, starts);
    if (stored.starts_as_corpse) {
        services.start_as_corpse(*c);
        // Cleared once used, so that the cat does not begin the next battle as a corpse too.
        stored.starts_as_corpse = false;
    }
    return c;
}

void Level::SpawnPlayerTeam() {
    BattleServices& services = battle_services(*director);
    AdventureState& adventure = services.adventure;
    const std::vector<iVec2D> starts = start_cells();
    // The flag holds for one battle and is cleared as it is read. No cats, extra cats or familiars
    // appear then, and player_team stays empty.
    if (adventure.suppress_team_once) {
        adventure.suppress_team_once = false;
        return;
    }
    std::vector<size_t> order(adventure.cats.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The stable sort keeps the shuffled order among cats of equal speed, so ties are broken at
    // random while faster cats still come first and choose their cells first.
    random_shuffle(order, thread_random);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return adventure.cats[a].speed > adventure.cats[b].speed; });
    // Dead cats are passed over, so the answer is true when no living cat is fit to fight. With A
    // skipping 2 fights and B none, A sits out and drops to 1. With A at 2 and B at 1 both fight,
    // and drop to 1 and 0.
    auto resting = [](const std::vector<AdventureCat>& cats) {
        bool all = true;
        for (const AdventureCat& cat : cats)
            if (!cat.dead && cat.fights_to_skip < 1) all = false;
        return all;
    };
    const bool all_resting = resting(adventure.cats);
    for (size_t i : order) {
        AdventureCat& cat = adventure.cats[i];
        if (cat.dead) {
            // Cats that do not fight still take an empty place in player_team, so its entries keep
            // step with the sorted order. Code that walks the list must expect empty handles.
            player_team.emplace_back();
        } else if (cat.fights_to_skip > 0 && !all_resting) {
            --cat.fights_to_skip;
            player_team.emplace_back();
        } else {
            player_team.emplace_back(place_cat(cat, starts, all_resting, cat));
        }
    }
    // Extra cats follow the main team's all_resting result, not their own state. They are not
    // added to player_team, so they neither share skills nor stand among the level-up candidates.
    for (AdventureCat& cat : adventure.extra_cats) {
        if (cat.dead) continue;
        if (cat.fights_to_skip >= 1 && !all_resting) {
            --cat.fights_to_skip;
            continue;
        }
        place_cat(cat, starts, all_resting, cat);
    }
    for (size_t i = 0; i < adventure.familiars.size(); ++i) {
        const FamiliarRecord& record = adventure.familiars[i];
        if (scene->shutting_down) break;
        Character* c = services.create_character(scene->create_entity(), record.name, false, false);
        if (!c) continue;
        // A record kept "at full health" holds more than any fighter has.
        if (record.health < c->health) c->health = record.health;
        // -1 means the record names no side and the familiar keeps the one it was created with.
        if (record.faction != -1) c->faction = static_cast<int16_t>(record.faction);
        move_to_open_cell(*c, starts);
        // Holds the position of the record in adventure.familiars, so that position must stay the
        // same for as long as the link is used.
        c->familiar_index = static_cast<int32_t>(i);
        if (record.flags & 2) services.apply_status(*c, "CapturedFamiliarIcon", 1);
    }
}

// Needs the team to be spawned, since it gives passives to live characters. It reads the slots
// from the adventure's records and not from the characters, so a passive gained here is not itself
// passed on.
void Level::ShareSkills() {
    BattleServices& services = battle_services(*director);
    auto cat_of = [&](const Character* c) -> const AdventureCat* {
        for (const AdventureCat& cat : services.adventure.cats)
            if (cat.id == c->cat_id) return &cat;
        return nullptr;
    };
    for (const PooledHandle<Character>& h : player_team) {
        Character* c = h.get();
        if (!c || !c->has_cat_data) continue;
        const AdventureCat* cat = cat_of(c);
        if (!cat) continue;
        // Slots work in pairs, 0 with 1 and 2 with 3. If one slot of a pair holds the sharing
        // passive, the other slot's passive and level go to each other team member. If both hold
        // it, the first is taken as the sharer and the second is shared.
        auto share = [&](int first, const char* name) {
            int shared = -1;
            if (cat->slot_names[first] == name)
                shared = first + 1;
            else if (cat->slot_names[first + 1] == name)
                shared = first;
            if (shared < 0 || cat->slot_names[shared] == "None") return;
            for (const PooledHandle<Character>& other : player_team)
                if (Character* o = other.get(); o && o != c)
                    services.gain_passive_entry(*o, cat->slot_names[shared], cat->slot_levels[shared]);
        };
        share(0, "SkillShare");
        share(2, "SkillShare_Disorder");
        // The listed slots are given to the cat a second time. Numbers outside 0 to 3 and empty
        // slots are ignored.
        for (int32_t n : cat->copy_passive_slots)
            if (n >= 0 && n < 4 && cat->slot_names[n] != "None")
                services.gain_passive_entry(*c, cat->slot_names[n], cat->slot_levels[n]);
    }
}

// The cells of cats and enemies are collected once, before any follower exists, so followers do
// not draw one another. It has to run after wave 0, or just the enemies spawned early would be
// known.
void Level::PlaceFollowers() {
    BattleServices& services = battle_services(*director);
    std::vector<iVec2D> cat_cells, hostile_cells;
    for (Character* c : scene_characters(*this)) {
        if (!c->grid_object || !grid->in_bounds(c->grid_object->cell)) continue;
        if (c->IsPlayerCatWithData())
            cat_cells.push_back(c->grid_object->cell);
        else if (Faction::AreEnemies(c->faction, 1))
            hostile_cells.push_back(c->grid_object->cell);
    }
    for (FollowerRecord& record : services.adventure.followers) {
        if (record.battles_left <= 0 || scene->shutting_down) continue;
        // The battle is counted before the follower is created, so it is used up even if creation
        // fails.
        --record.battles_left;
        Character* c = nullptr;
        if (record.cat_id != -1) {
            // This passing record carries the id alone; its other fields keep their defaults, and
            // the health is set from the follower's record below.
            AdventureCat cat;
            cat.id = record.cat_id;
            c = services.create_cat_character(scene->create_entity(), record.name, cat);
        } else {
            c = services.create_character(scene->create_entity(), record.name, false, false);
        }
        if (!c) continue;
        c->health = record.health;
        // Placement 1 means near the cats, -1 near the enemies, and any other value leaves the
        // follower where it was created. So does an empty list of cells.
        const std::vector<iVec2D>* near = record.placement == 1 ? &cat_cells : record.placement == -1 ? &hostile_cells : nullptr;
        if (near && !near->empty() && c->grid_object) {
            const iVec2D cell = grid->closest_open_tile(*near, c->grid_object, false);
            if (grid->in_bounds(cell)) c->grid_object->Move(cell, true, true);
        }
    }
    // Cats with this passive are moved a second time, away from their start cells, because the
    // enemies' cells were not known when the team was placed.
    for (const PooledHandle<Character>& h : player_team) {
        Character* c = h.get();
        if (!c || !c->grid_object || hostile_cells.empty() || !services.has_passive(*c, class_id::SpawnNearEnemies)) continue;
        const iVec2D cell = grid->closest_open_tile(hostile_cells, c->grid_object, false);
        if (grid->in_bounds(cell)) c->grid_object->Move(cell, true, true);
    }
}

void Level::SpawnBird() {
    if (scene->shutting_down) return;
    Character* bird = battle_services(*director).create_character(scene->create_entity(), "Bird", false, false);
    if (!bird || !bird->grid_object) return;
    std::vector<iVec2D> cats;
    for (Character* c : scene_characters(*this))
        if (c->IsPlayerCatWithData() && c->grid_object && grid->in_bounds(c->grid_object->cell))
            cats.push_back(c->grid_object->cell);
    int best = 0;
    iVec2D kept = kNoCell;
    // Tries up to 100 random open cells and keeps the one whose nearest cat is farthest, counted
    // in steps along rows and columns. Nearest distances of 3, 5 and 7 end the search at the
    // third, since 6 is far enough. With no cats the distance stays at INT_MAX and the first cell
    // on the grid is taken.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const iVec2D cell = grid->random_open_tile(bird->grid_object);
        if (!grid->in_bounds(cell)) continue;
        int distance = INT_MAX;
        for (iVec2D c : cats) distance = std::min(distance, std::abs(c.x - cell.x) + std::abs(c.y - cell.y));
        if (distance > best) {
            best = distance;
            kept = cell;
        }
        if (distance >= 6) break;
    }
    if (grid->in_bounds(kept)) bird->grid_object->Move(kept, true, true);
}

void Level::start() {
    BattleServices& services = battle_services(*director);
    std::vector<Character*> collected;
    // Starting a character or running its hook can bring new characters into the scene, so the
    // pass repeats until it finds none unstarted. The started flag keeps anyone from being started
    // twice.
    for (bool started_any = true; started_any;) {
        started_any = false;
        for (Character* c : scene_characters(*this)) {
            if (c->started) continue;
            c->start();
            c->started = true;
            started_any = true;
            // A character already taken off the grid by the end of its start gets neither of the
            // two hooks.
            if (c->grid_object && c->grid_object->removed) continue;
            collected.push_back(c);
            services.passive_hook(*c, PassiveHook::PreBattleStart);
        }
    }
    // Runs after the loop, so that when the first BattleStart hook runs, each collected character
    // has had its PreBattleStart.
    for (Character* c : collected) services.passive_hook(*c, PassiveHook::BattleStart);
}

bool Level::NoEnemiesLeft() const {
    // One the battle need not be rid of (a beast of no side waiting for a rider, say) holds off
    // neither the next wave nor the win: otherwise nobody fighting it, the battle never ends.
    // The side is the one each fights on now: charming the last enemy wins, even a charm that
    // would run out, and a cat taken over by the enemy holds the win off while it is.
    for (const Character* c : scene_characters(*this))
        if (c->active && !c->dead && c->kill_required_now && !Faction::AreAllied(c->faction, 1)) return false;
    return true;
}

// Also true when the player's side has no characters at all, as in a battle whose team was
// suppressed; defeat_disabled and hold_defeat are what keep update from calling that a loss.
bool Level::PlayerSideDefeated() const {
    for (const Character* c : scene_characters(*this))
        if (c->active && battle_services(*director).is_living_player_side(*c)) return false;
    return true;
}

// Tells whether the enemies are few enough to flee: 2 enemies against 3 cats gives true, 3 against
// 3 false. A single counted enemy that may not flee makes the answer false for all of them.
bool Level::EnemiesOutnumbered() const {
    int enemies = 0, cats = 0;
    for (const Character* c : scene_characters(*this)) {
        if (c->IsPlayerCatWithData()) ++cats;
        // A bystander the battle need not be rid of is nobody's foe: it neither holds the
        // enemies' ground nor keeps them from fleeing.
        if (c->dead || !c->active || !c->kill_required_now || Faction::AreAllied(c->faction, 1)) continue;
        if (!c->may_flee) return false;
        ++enemies;
    }
    return enemies < cats;
}

// The scan is done once per scene tick and the answer reused until the tick changes, so a change
// within a tick shows up on the next one. The side is taken from base_faction, so a character
// charmed for a while still counts for its own side.
bool Level::ShowHiddenThingsActive() {
    const uint64_t tick = scene->tick_count;
    if (tick == show_hidden_tick) return show_hidden_cache;
    show_hidden_tick = tick;
    show_hidden_cache = false;
    const BattleServices& services = battle_services(*director);
    for (const Character* c : scene_characters(*this))
        if (Faction::AreAllied(c->base_faction, 1) && !c->dead && c->grid_object && !c->grid_object->removed &&
            services.has_passive(*c, class_id::ShowHiddenThings))
            show_hidden_cache = true;
    return show_hidden_cache;
}

// Starts at 2 for one round and falls with each further round, by 1 for node types 7 and 8 and by
// 2 otherwise. Three rounds give 0 or -2. Node type 6 adds 2 at the end.
int32_t Level::RoundLuck(int32_t rounds) const {
    const int32_t node = battle_services(*director).adventure.node_type;
    const double f = (node == 7 || node == 8) ? -1.0 : -2.0;
    int32_t g = static_cast<int32_t>(std::trunc(2.0 + f * (rounds - 1)));
    if (node == 6) g += 2;
    return g;
}

double Level::CatLuck() const {
    double cat_luck = 0.0;
    int cats = 0;
    for (const Character* c : scene_characters(*this))
        if (c->IsPlayerCatWithData()) {
            cat_luck += c->luck_bonus;
            ++cats;
        }
    // An average, so a large team is not luckier than a small one. Without cats it is 0, which
    // also avoids dividing by zero.
    return cats > 0 ? cat_luck / cats : 0.0;
}

double Level::RewardLuck(int32_t rounds) const { return (RoundLuck(rounds) - runaway_penalty) * 0.1 + CatLuck(); }

std::string Level::VictoryMessageName() const {
    return battle_services(*director).adventure.house_defence ? "CombatMessage_Victory"
                                                              : "CombatMessage_VictoryWithRewards";
}

VictoryTextCapture Level::VictoryCapture(int32_t rounds) const {
    // The round luck on the victory screen is 8 higher than the figure RewardLuck uses, so -2 is
    // shown as 6. Changing one does not change the other. The penalty is negated to show as a
    // loss.
    return VictoryTextCapture{rounds, RoundLuck(rounds) + 8, this, -runaway_penalty};
}

// Called for a named object of the victory screen and answers with its text, its frame or that it
// be hidden. A name it does not know comes back as an empty fill.
VictoryFill Level::FillVictoryText(const std::string& name, VictoryObjectKind kind, const VictoryTextCapture& capture) {
    VictoryFill fill;
    const int32_t runaways = capture.level ? capture.level->runaway_count : 0;
    auto signed_text = [](int64_t value) { return utf8_to_wide(format_signed_int(value, true, false)); };
    if (kind == VictoryObjectKind::Text) {
        if (name == "rounds")
            fill.text = localized_text(capture.rounds == 1 ? "COMBAT_WIN_ROUNDSTAKEN_SINGULAR" : "COMBAT_WIN_ROUNDSTAKEN",
                                       StringReplacements{{"{rounds}", std::to_string(capture.rounds)}});
        else if (name == "roundsluck")
            fill.text = signed_text(capture.round_luck);
        else if (name == "runaway")
            fill.text = localized_text(runaways == 1 ? "COMBAT_WIN_ENEMIESRAN_SINGULAR" : "COMBAT_WIN_ENEMIESRAN",
                                       StringReplacements{{"{count}", std::to_string(runaways)}});
        else if (name == "runawayluck")
            fill.text = signed_text(capture.runaway_luck);
    } else if (kind == VictoryObjectKind::Clip) {
        // Frame 1 stands for negative luck and frame 0 for zero or more. The combined sum is taken
        // in 64 bits so that adding the two cannot overflow.
        if (name == "roundluckicon")
            fill.restart_frame = capture.round_luck < 0 ? 1 : 0;
        else if (name == "runawayluckicon")
            fill.restart_frame = capture.runaway_luck < 0 ? 1 : 0;
        else if (name == "combinedluckicon")
            fill.restart_frame = int64_t(capture.round_luck) + capture.runaway_luck < 0 ? 1 : 0;
    }
    // With no runaways, or no level in the capture, the whole runaway group is hidden, whatever
    // kind of object each name belongs to.
    if (runaways == 0 &&
        (name == "runaway" || name == "runawayluck" || name == "runawayluckicon" || name == "runaway_relevant"))
        fill.hide = true;
    return fill;
}

std::vector<Character*> Level::LevelUpCandidates() const {
    const BattleServices& services = battle_services(*director);
    std::vector<Character*> out;
    bool only_always_chosen = false;
    for (const PooledHandle<Character>& h : player_team) {
        Character* c = h.get();
        if (!c || c->destroyed || c->skip_level_up) continue;
        if (c->dead && !services.has_passive(*c, class_id::CanLevelUpWhenDead)) continue;
        if (!c->has_cat_data || !services.can_level_up(*c)) continue;
        const bool always = services.has_passive(*c, class_id::AlwaysChosenForLevelUp);
        // The first cat with this passive throws out the ones gathered so far, and from then on
        // just cats with it are added. For A, B*, C, D* the list goes A, then B, and ends as B, D.
        if (always && !only_always_chosen) {
            only_always_chosen = true;
            out.clear();
        }
        if (!only_always_chosen || always) out.push_back(c);
    }
    return out;
}

void Level::VictoryCallback() {
    BattleServices& services = battle_services(*director);
    if (services.adventure.developer) return;
    services.leave_won_battle(*this, LevelUpCandidates(), services.adventure.house_defence);
}

void Level::DefeatCallback() {
    BattleServices& services = battle_services(*director);
    if (services.adventure.developer) return;
    // Cats that died are marked dead in the adventure's records by id, which is what keeps them
    // out of later teams. The rest get the end-of-battle call with false, for a lost battle. The
    // scene is left last, once the records are written.
    for (Character* c : scene_characters(*this)) {
        if (c->dead && c->has_cat_data) {
            for (AdventureCat& cat : services.adventure.cats)
                if (cat.id == c->cat_id) cat.dead = true;
            if (c->grid_object) c->grid_object->RemoveFromGrid(true);
        } else {
            services.battle_end(*c, false);
        }
    }
    services.leave_lost_battle(*this);
}

// A hold on defeat lasts one frame: whoever wants to delay the loss has to set it again after each
// early update and before update reads it.
void Level::early_update() { hold_defeat = false; }

void Level::FinishBattle() {
    if (battle_finished) return;
    battle_finished = true;
    BattleServices& services = battle_services(*director);
    // A battle finished before the victory effects ran still needs its end steps; the flag keeps
    // them from running a second time.
    if (!victory_effects_done) run_battle_end_steps();
    services.finish_battle(*this);
}

void Level::run_battle_end_steps() {
    // Set before the hooks run, so that a hook which leads back to FinishBattle does not start the
    // steps again.
    victory_effects_done = true;
    BattleServices& services = battle_services(*director);
    for (Character* c : scene_characters(*this)) services.battle_end(*c, true);
    if (grid) {
        // The loop walks a copy because a hook may add or remove global passives, which would
        // invalidate iterators into the grid's own list. Passives with an owner are skipped here.
        const std::vector<Passive*> globals = grid->global_passives;
        for (Passive* p : globals)
            if (!p->owner) services.global_passive_hook(*p, PassiveHook::BattleEnd);
    }
}

void Level::run_victory_effects() {
    run_battle_end_steps();
    BattleServices& services = battle_services(*director);
    const TurnControl* control = FindSceneComponent<TurnControl>();
    const int32_t r = control ? control->round : 0;
    const AdventureState& a = services.adventure;
    static constexpr int32_t kLong[] = {3, 6, 9, 12, 15};
    static constexpr int32_t kShort[] = {2, 3, 5, 7, 10};
    const bool long_fight = a.house_defence || (a.node_type == 8 && a.chapter >= 4);
    int cheer = 1;
    // The thresholds rise, so the last one reached decides: 6 rounds pass 2, 3 and 5 of the short
    // list and give cheer 4, but just 3 and 6 of the long list, which gives cheer 3. One round
    // gives cheer 1.
    for (int i = 0; i < 5; ++i)
        if (r >= (long_fight ? kLong[i] : kShort[i])) cheer = i + 2;
    director->presentation().play_sound_event("Victory_Cheer" + std::to_string(cheer), this);
}

// Decides waves, victory and defeat each frame. Both outcomes wait for the turn controller to be
// idle and share end_timer, which returns to 0 when an outcome is taken back, for instance when a
// cat is revived or new enemies appear.
void Level::update() {
    // A refused level holds no battle: no waves, no victory, no defeat.
    if (!level_resource) return;
    Logger::debug_display("level", level_path);
    BattleServices& services = battle_services(*director);
    TurnControl* control = FindSceneComponent<TurnControl>();
    auto controller_busy = [&] { return control && control->IsBusy(); };
    const double dt = scaled_dt();

    // Defeat is settled before victory, and victory below requires that it is not set, so when
    // both sides fall together the battle is lost, unless the win is forced or defeat is held or
    // disabled.
    if (!forced_win && !hold_defeat && !defeat_disabled && PlayerSideDefeated() && !controller_busy()) defeat = true;
    if (defeat && !PlayerSideDefeated()) {
        defeat = false;
        end_timer = 0.0;
    }
    const bool none_left = NoEnemiesLeft();
    if (victory && !none_left && !forced_win) {
        victory = false;
        end_timer = 0.0;
    }
    if (none_left || forced_win) {
        // With max_wave 1, clearing wave 0 brings wave 1, and clearing that raises current_wave to
        // 2, which spawns nothing but passes the test below for victory. none_left was taken
        // before the spawn, so it must not be used alone to declare the win.
        if (current_wave <= max_wave) {
            current_wave += 1;
            SpawnWave(current_wave);
        }
        if (!defeat && (current_wave > max_wave || forced_win) && !controller_busy()) {
            victory = true;
            if (control) control->normal_speed_requested = true;
            end_timer += dt;
            if (end_timer >= 0.2 && !services.adventure.developer) {
                // The effects run once 0.2 has passed and the screen follows after 1.7. As these
                // are two branches, they fall in different updates even when one long frame passes
                // both times.
                if (!victory_effects_done) {
                    run_victory_effects();
                } else if (end_timer > 1.7 && !victory_screen_requested) {
                    victory_screen_requested = true;
                    const int32_t rounds = control ? control->round : 0;
                    director->presentation().play_sound_event(VictoryMessageName(), this);
                    // The reward is rolled before the screen is shown, so its results are already
                    // in the three reward fields when show_victory is called.
                    services.roll_combat_reward(RewardLuck(rounds), reward_coins, reward_food, reward_items);
                    services.show_victory(*this, VictoryCapture(rounds));
                }
            }
        }
    }
    if (defeat && !controller_busy()) {
        end_timer += dt;
        if (control) control->normal_speed_requested = true;
        if (end_timer >= 0.2 && !services.adventure.developer && !defeat_requested) {
            defeat_requested = true;
            services.show_defeat(*this);
        }
    }
    // In developer mode both outcomes are cleared on each update while the scene holds no
    // component of type 1210 or 1211.
    if (services.adventure.developer && !scene->first_of_type(1210) && !scene->first_of_type(1211)) {
        victory = false;
        defeat = false;
    }
}

}  // namespace brennic::battlefield
