// Loading the spawn tables, and the chapter rolls.
#include "game/rules/content/SpawnContent.h"

#include <algorithm>
#include <set>

#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/RunningContent.h"
#include "game/rules/content/ContentLoading.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/NameChecks.h"
#include "game/rules/events/WorldEventRecord.h"
#include "resource_manager/FolderListing.h"
#include "util/core/Random.h"
#include "util/text/Strings.h"

namespace brennic::content {
namespace {

// The holder is a static inside the function, so it is made at the first call, whatever the order
// in which other globals are set up. spawn_content() reads through it and set_spawn_content()
// installs into it.
RunningContent<SpawnContent>& running_spawn_content() {
    static RunningContent<SpawnContent> content("default spawn content");
    return content;
}

// The type is the key to a context's slot. Being in the unnamed namespace, it can't be named by
// other files, which leaves current_map and set_current_map as the ways to reach the value.
struct ChosenMap {
    std::string name = "alley.ruk";
};

// Text, numbers and booleans count as text, and the callers then read string_value directly. A
// container or a null node is refused, so its string_value is never taken for a name.
bool spawn_has_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// Any fallback but "default" is passed through untouched. For "default", size "medium" gives
// "TomTom" for a living character and "ZombieCat" for a corpse; a size outside the three leaves
// the word "default" itself as the result.
std::string spawn_default_for(const std::string& size, bool corpse, std::string fallback) {
    if (fallback != "default") return fallback;
    if (size == "small") return corpse ? "ZombieCat" : "Fly";
    if (size == "medium") return corpse ? "ZombieCat" : "TomTom";
    if (size == "large") return corpse ? "Shambler" : "MegaFetus";
    return fallback;
}

}  // namespace

std::shared_ptr<SpawnContent> SpawnContent::load(const RukObject& items, ContentErrors& errors) {
    auto c = std::make_shared<SpawnContent>();
    // Every required file is said once when it is missing, whichever table reads it.
    std::map<std::string, RukObject, std::less<>> single;
    // A path read from this map further down must also be in required_content_files(): operator[]
    // makes an empty node for a path it lacks, and that table would stay empty with no error
    // added.
    for (const std::string& path : required_content_files()) single[path] = load_required_file(path, errors);
    c->decision_presets = std::move(single["data/ai_presets/decision_presets.ruk"]);
    c->move_presets = std::move(single["data/ai_presets/move_presets.ruk"]);
    c->weather = std::move(single["data/weather.ruk"]);
    c->house_weather = std::move(single["data/house_weather.ruk"]);
    c->keyword_tooltips = std::move(single["data/keyword_tooltips.ruk"]);
    c->furniture_effects = std::move(single["data/furniture_effects.ruk"]);
    c->damage_text_styles = std::move(single["data/damage_text_styles.ruk"]);
    c->npc_favor_unlocks = std::move(single["data/npc_favor_unlocks.ruk"]);
    c->house_boss_info = std::move(single["data/house_boss_info.ruk"]);
    c->combat_reward_table = std::move(single["data/combat_reward_table.ruk"]);
    c->chapter_id_enum = std::move(single["data/chapter_id_enum.ruk"]);
    // The battle-wide modifiers that weathers and maps bring are made by name in battle, where a
    // typo is only warned of by its bare word: named here by file and entry.
    NameChecks names(errors);
    // The weathers are read from `c`, as the move above has emptied their place in `single`. A bad
    // modifier is reported under the weather's name, then ".effects." and the modifier.
    for (const RukObject& weather : c->weather.children)
        names.global_modifier_list(weather.child("effects"), [] { return "data/weather.ruk"; },
                                   [&] { return weather.name + ".effects"; });

    const ContentSource chapters = content_source_of("data/chapter_id_enum.ruk");
    const RukObject& ids = c->chapter_id_enum.child("chapter_id_enum");
    for (int i = 0; i < ids.child_count(); ++i) {
        const RukObject& id = ids.item(i);
        if (!spawn_has_text(id)) {
            errors.add(chapters, "chapter_id_enum." + std::to_string(i), "is not a chapter id; it is left out");
            continue;
        }
        c->chapter_ids[id.string_value] = i;
        c->chapter_names.push_back(id.string_value);
    }
    // Each path keeps the file's order and gets one element for every step, even for a step that
    // holds no text.
    for (const RukObject& path : c->chapter_id_enum.child("reverse_paths")) {
        std::vector<std::string> steps;
        for (const RukObject& step : path) steps.push_back(step.get_string_or(""));
        c->reverse_paths[path.name] = std::move(steps);
    }
    // Just the frame numbers are kept from the two buff tables; the tables go away with `single`
    // when the load ends. A buff without "icon_frame" gets frame 0.
    for (const RukObject& buff : single["data/elite_buffs.ruk"])
        c->elite_buff_icon_frames[buff.name] = buff.child("icon_frame").get_int_or(0);
    // The prefix keeps both kinds apart in one map: a buff X found in both files is stored as "X"
    // and "BossX", where without it the boss frame would overwrite the other.
    for (const RukObject& buff : single["data/boss_elite_buffs.ruk"])
        c->elite_buff_icon_frames["Boss" + buff.name] = buff.child("icon_frame").get_int_or(0);

    // The order matters for the events: they are merged, then checked while table and origins are
    // still together, and moved into the content last. Moving them earlier would leave the check
    // with nothing to look at.
    WorkTable events, shops;
    merge_content_folder("data/events", "Event", events, errors);
    // An event no screen could show is named and left out here, not found broken at its node.
    events::check_event_table(events, errors);
    merge_content_folder("data/shops", "Shop", shops, errors);
    c->event_files = std::move(events.origins);
    c->events = std::move(events.table);
    c->shops = std::move(shops.table);

    for (const std::string& path : list_resource_files("data/maps", ".ruk", true)) {
        const RukObject& root = load_content_ruk(path, errors);
        // The loader was given the error list, so a root that does not exist is skipped without a
        // second message. A root of the wrong type did load, and is therefore reported here.
        if (!root.exists()) continue;
        if (root.type != RukObject::Type::Object) {
            errors.add_file_left_out(content_source_of(path), "is not a map definition; the file is left out");
            continue;
        }
        // Pools are gathered from all maps, repeats included; the sort after the loop removes
        // those.
        for (const RukObject& pool : root.child("enemy_pools").child("medium"))
            if (spawn_has_text(pool)) c->medium_enemy_pools.push_back(pool.string_value);
        // The list is walked by index because the position goes into the reported key: a bad class
        // in the second modifier is named "battle_modifiers.1.class".
        const RukObject& modifiers = root.child("battle_modifiers");
        for (int i = 0; i < modifiers.child_count(); ++i)
            names.global_modifier(modifiers.item(i).child("class").get_string_or(""), [&] { return path; },
                                  [&] { return "battle_modifiers." + std::to_string(i) + ".class"; });
        // The folder is cut off the key, so "data/maps/alley.ruk" is stored as "alley.ruk", the
        // form map_definition looks up and falls back on.
        c->maps[path.substr(std::string_view("data/maps/").size())] = root;
    }
    vector_sort_unique(c->medium_enemy_pools);

    std::vector<std::pair<std::string, const RukObject*>> pool_files;
    for (const std::string& path : list_resource_files("data/item_pools", ".ruk", true)) {
        const RukObject& root = load_content_ruk(path, errors);
        // The address of each root is kept beyond its turn of the loop, so the loader's nodes have
        // to stay in place until build has run and the roots are copied into item_pool_files.
        if (root.exists()) pool_files.emplace_back(path, &root);
    }
    // The aliases come from the map definitions, so the maps have to be loaded before the item
    // pools are built.
    std::set<std::string, std::less<>> alias_names;
    for (const auto& [map, definition] : c->maps)
        for (const auto& [alias, pool] : map_item_pool_aliases(definition)) alias_names.insert(alias);
    c->item_pools.build(pool_files, items, nullptr, errors, alias_names);
    for (const auto& [path, root] : pool_files) c->item_pool_files.emplace_back(path, *root);
    return c;
}

// The result is a reference into this object or to the shared null node, and must not be kept
// longer than the content. An unlisted map quietly gets the definition of "alley.ruk".
const RukObject& SpawnContent::map_definition(std::string_view map) const {
    auto it = maps.find(map);
    if (it == maps.end()) it = maps.find(std::string_view("alley.ruk"));
    return it != maps.end() ? it->second : RukObject::shared_null;
}

// The fallback is settled first, so each exit returns the size's own character and not the word
// "default". A missing or empty pool returns before anything is drawn from `r`; a drawn entry that
// holds no text gives the fallback too.
std::string SpawnContent::roll_chapter_enemy(std::string_view map, const std::string& size, std::string fallback,
                                             Random& r) const {
    fallback = spawn_default_for(size, false, std::move(fallback));
    const RukObject& pool = map_definition(map).child("enemy_pools").child(size);
    if (!pool.is_container() || pool.child_count() == 0) return fallback;
    const RukObject& drawn = pool.random_item(r);
    return spawn_has_text(drawn) ? drawn.string_value : fallback;
}

std::string SpawnContent::roll_chapter_corpse(std::string_view map, const std::string& size, std::string fallback,
                                              const RukObject& characters, Random& r) const {
    fallback = spawn_default_for(size, true, std::move(fallback));
    const RukObject& pool = map_definition(map).child("enemy_pools").child(size);
    if (!pool.is_container() || pool.child_count() == 0) return fallback;
    const RukObject& drawn = pool.random_item_where(
        [&characters](const RukObject& p) {
            // A character is passed over if its corpse_health is 0, if hint_no_corpse is set, or
            // if it has the DeathRattle passive. What the definition leaves out counts in its
            // favour: with no "properties" at all, corpse_health reads as 1 and hint_no_corpse as
            // false, so the character can be drawn.
            const RukObject& d = characters.child(spawn_has_text(p) ? p.string_value : std::string());
            const RukObject& props = d.child("properties");
            return props.child("corpse_health").get_int_or(1) != 0 && !props.child("hint_no_corpse").get_bool_or(false) &&
                   !d.child("passives").child("DeathRattle").exists();
        },
        r);
    return spawn_has_text(drawn) ? drawn.string_value : fallback;
}

// The 0 for an unknown id is also the position of the first one, so the result alone does not tell
// the two apart.
int32_t SpawnContent::chapter_index(std::string_view chapter_id) const {
    const auto it = chapter_ids.find(chapter_id);
    return it != chapter_ids.end() ? it->second : 0;
}

const SpawnContent& spawn_content() { return running_spawn_content().get(); }

void set_spawn_content(std::shared_ptr<const SpawnContent> content) { running_spawn_content().install(std::move(content)); }

std::string current_map(Context& context) { return context.local<ChosenMap>().name; }

void set_current_map(Context& context, std::string map) {
    // The tables are taken from the context handed in, because spawn_content() answers for the
    // running director, which need not be the owner of this context.
    const SpawnContent* own = context.content ? context.content->get<SpawnContent>() : nullptr;
    // The aliases are set before the name is stored, since the store moves `map` away. For a map
    // the content lacks, the aliases are those of "alley.ruk" while the name is kept as given.
    director_pools(context).use_map_aliases((own ? *own : spawn_content()).map_definition(map));
    context.local<ChosenMap>().name = std::move(map);
}

}  // namespace brennic::content
