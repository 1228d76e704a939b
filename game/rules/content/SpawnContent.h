// The content tables no other family owns: the AI presets, events, shops, weathers, keyword
// tooltips, furniture, the chapters and their maps, the elite buff icons and the item pools,
// with the required single files checked. Loaded once with the rest of the content database and
// then only read; the rules reach it through spawn_content(), the running director's own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/content/ContentSource.h"
#include "game/rules/content/ItemPools.h"
#include "util/ruk/RukObject.h"

namespace brennic {
struct Context;
struct Random;
}  // namespace brennic

namespace brennic::content {

class SpawnContent {
public:
    RukObject decision_presets;
    RukObject move_presets;
    RukObject events;
    // The file each event was read from, for messages about it.
    DefinitionOrigins event_files;
    RukObject shops;
    RukObject weather;
    RukObject house_weather;
    RukObject keyword_tooltips;
    RukObject furniture_effects;
    RukObject damage_text_styles;
    RukObject npc_favor_unlocks;
    RukObject house_boss_info;
    RukObject combat_reward_table;
    RukObject chapter_id_enum;
    // The chapter maps ("data/maps/..."), by file name below "data/maps/".
    std::map<std::string, RukObject, std::less<>> maps;

    // Chapter id to its position in "chapter_id_enum" (a repeated id ends at its last position),
    // and the ids in list order.
    std::map<std::string, int32_t, std::less<>> chapter_ids;
    std::vector<std::string> chapter_names;
    std::map<std::string, std::vector<std::string>, std::less<>> reverse_paths;
    // Elite buff name to its "icon_frame"; boss buffs under "Boss" and the name.
    std::map<std::string, int32_t, std::less<>> elite_buff_icon_frames;
    // Every medium enemy pool name the maps give, sorted by bytes, each once.
    std::vector<std::string> medium_enemy_pools;
    // Built with every item unlocked, for work outside a director (tools, tests, the load's
    // checks); a director's game draws from its own pools (DirectorPools), built from the files
    // below with the items its save has unlocked.
    ItemPools item_pools;
    // The roots of "data/item_pools", in load order, by file.
    std::vector<std::pair<std::string, RukObject>> item_pool_files;

    // Reads the tables under the current data roots, and checks that every required single file
    // is there; `items` (the item definitions, variants completed) gives the rarities of the
    // autorarity pools. Each problem is added to errors naming the file and the entry.
    static std::shared_ptr<SpawnContent> load(const RukObject& items, ContentErrors& errors);

    // A chapter id's number (its position in "chapter_id_enum"), the bit a cat's record of the
    // chapters it has seen keeps for it; 0 for an id the list lacks.
    int32_t chapter_index(std::string_view chapter_id) const;
    // The map definition of a chapter map file, else "alley.ruk"'s, else the null node.
    const RukObject& map_definition(std::string_view map) const;
    // A placeholder character of a size ("small", "medium", "large") drawn from the map's
    // "enemy_pools"; "default" as fallback takes the size's own default.
    std::string roll_chapter_enemy(std::string_view map, const std::string& size, std::string fallback, Random& r) const;
    // The same for a corpse: only characters that leave a corpse are drawn.
    std::string roll_chapter_corpse(std::string_view map, const std::string& size, std::string fallback,
                                    const RukObject& characters, Random& r) const;
};

// The spawn tables of the running director's content; outside a director's work, or where its
// content has none, the process's default below. Never null.
const SpawnContent& spawn_content();
void set_spawn_content(std::shared_ptr<const SpawnContent> content);

// The map file (below "data/maps/") of the chapter a director plays; "alley.ruk" until it is set.
std::string current_map(Context& context);
// Setting it also makes the map definition's "item_pools" the director's item pool aliases.
void set_current_map(Context& context, std::string map);

}  // namespace brennic::content
