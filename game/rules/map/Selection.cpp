// Choosing a node's level, boss and world event from the chapter's description.
#include "game/rules/map/Selection.h"

#include <algorithm>

#include "game/rules/content/ContentSource.h"
#include "game/rules/map/ChapterMap.h"
#include "resource_manager/FolderListing.h"
#include "util/files/PathSafety.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"

namespace brennic::map {

namespace {

// Numbers and booleans count as text because the callers read `string_value` for all three types.
bool is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// The texts of a value that is one text, a list or an object of texts.
std::vector<std::string> texts_of(const RukObject& value) {
    // Only one level is read: a list inside the list is skipped, as is any entry that is not text.
    std::vector<std::string> out;
    if (value.is_container()) {
        for (const RukObject& v : value)
            if (is_text(v)) out.push_back(v.string_value);
    } else if (is_text(value)) {
        out.push_back(value.string_value);
    }
    return out;
}

// The size test must come first, or the unsigned subtraction would wrap for a text shorter than
// the suffix.
bool ends_with(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The ".lvl" files directly in each folder, folder by folder. A folder a mod names outside the
// data ("../") lists nothing.
std::vector<std::string> level_files(const std::string& prefix, const std::vector<std::string>& groups) {
    std::vector<std::string> files;
    for (const std::string& group : groups) {
        const std::string folder = prefix + group;
        if (!is_safe_relative_path(folder)) continue;
        for (std::string& f : list_resource_files(folder, ".lvl", false)) files.push_back(std::move(f));
    }
    return files;
}

using Picker = std::function<std::string(const std::vector<std::string>&, Random&)>;

// A set picker gets the list even when it is empty. Without one, an empty list returns before the
// draw, so it takes nothing from the stream and no index is asked of zero candidates.
std::string pick(const Picker& picker, const std::vector<std::string>& candidates, Random& rules) {
    if (picker) return picker(candidates, rules);
    if (candidates.empty()) return {};
    return candidates[size_t(random_index(int(candidates.size()), rules))];
}

// "levels/" + the chapter's level folder + "/". A description without the folder is a mistake
// worth naming: its fights would look for groups at the top of "levels/".
std::string chapter_level_prefix(const ChapterMap& map, ContentErrors& errors) {
    const RukObject& folder = map.map_data.child("levels").child("folder");
    if (!is_text(folder)) errors.add(map.source, "levels.folder", "is missing; the chapter's level groups are looked up in \"levels/\"");
    const std::string name = folder.get_string_or("");
    return name.empty() ? std::string("levels/") : "levels/" + name + "/";
}

}  // namespace

// Searches the whole list and keeps the latest match, with `end()` standing for no match. Of two
// contents that both take a node type, the one nearer the end is served until it is used up.
ScheduledContent take_scheduled_content(std::vector<ScheduledContent>* scheduled, MapNodeType type, bool consume) {
    if (scheduled == nullptr) return {};
    auto last = scheduled->end();
    for (auto it = scheduled->begin(); it != scheduled->end(); ++it)
        if (std::find(it->node_types.begin(), it->node_types.end(), type) != it->node_types.end()) last = it;
    if (last == scheduled->end()) return {};
    // Copied before the count goes down, because the erase may remove the entry. A content on its
    // last use comes back with `uses_left` 1, which is how callers tell it from the empty result's
    // 0.
    ScheduledContent copy = *last;
    if (consume && --last->uses_left <= 0) scheduled->erase(last);
    return copy;
}

// Sources are tried in a fixed order: the node's own level, a scheduled content, a rare level by
// chance, then the groups listed for `kind`.
std::string select_level(const ChapterMap& map, const SelectionServices& services, const std::string& kind,
                         const MapNode* node, bool consume, Random& rules, ContentErrors& errors) {
    const RukObject& levels = map.map_data.child("levels");
    std::string prefix = chapter_level_prefix(map, errors);
    // Returning before the scheduled contents are touched means a node with a fixed level uses
    // none of them up, draws nothing and records nothing.
    if (node != nullptr && !node->level.empty()) return prefix + node->level;
    // Takes the groups by value so it can drop the locked ones. Sorting and removing duplicates
    // makes the candidates independent of the order in the description, and a group listed twice
    // does not count double.
    auto available = [&](std::vector<std::string> groups) {
        std::erase_if(groups, [&](const std::string& g) {
            return services.level_group_available && !services.level_group_available(g);
        });
        vector_sort_unique(groups);
        return groups;
    };
    std::vector<std::string> groups = available(texts_of(levels.child(kind)));
    const std::vector<std::string> rare_groups = available(texts_of(levels.child("rare")));
    const ScheduledContent scheduled =
        take_scheduled_content(services.scheduled, node != nullptr ? node->type : MapNodeType::none, consume);
    if (scheduled.uses_left >= 1) {
        // A scheduled file does not go through the picker, which would record its own choice, so
        // it has to be recorded here.
        if (ends_with(scheduled.name, ".lvl")) {
            const std::string path = "levels/" + scheduled.name;
            if (services.record_level) services.record_level(path);
            return path;
        }
        // A scheduled group replaces the chapter's groups and is not put through the unlock test.
        // It is named from "levels/", not from the chapter's folder.
        groups = {scheduled.name};
        prefix = "levels/";
    }
    const std::vector<std::string> files = level_files(prefix, groups);
    const std::vector<std::string> rare_files = level_files(prefix, rare_groups);
    if ((kind == "easy" || kind == "hard") && !rare_files.empty()) {
        const int32_t beaten = services.boss_victories ? services.boss_victories(map.chapter_id) : 0;
        // Each victory adds a quarter of the full chance of 1 in 60, reached at 4 victories. With
        // 2 it is 0.5 / 60, or 1 in 120, and with none it is 0.
        const double chance = std::min(std::max(0.25 * beaten, 0.0), 1.0) / 60.0;
        // The number is drawn even when the chance is 0, as long as rare files exist. Skipping it
        // would shift every later draw from the same stream.
        if (random_unit(rules) < chance) return pick(services.pick_level, rare_files, rules);
    }
    return pick(services.pick_level, files, rules);
}

// Finds the boss entry first, because it decides both the cutscene and the subfolder added to each
// level group. A chapter without the boss list skips that part: the cutscene stays empty and the
// levels come straight from the group folders.
BossLevelInfo select_boss_level(const ChapterMap& map, const SelectionServices& services, MapNodeType type,
                                const std::string& entry, Random& rules, ContentErrors& errors) {
    const bool mini = type == MapNodeType::miniboss;
    const std::string list_key = mini ? "minibosses" : "bosses";
    const char* group_key = mini ? "miniboss" : "boss";
    std::string subfolder;
    BossLevelInfo info;
    const RukObject& bosses = map.map_data.child(list_key);
    if (bosses.exists()) {
        const RukObject& chosen =
            !entry.empty() ? bosses.child(entry)
                           : bosses.random_item_where(
                                 [&](const RukObject& b) { return !services.boss_available || services.boss_available(b.name); },
                                 rules);
        // A random choice has no `entry`, so the key is the name of the item drawn.
        const std::string key = entry.empty() ? chosen.name : entry;
        if (chosen.type == RukObject::Type::Object) {
            const RukObject& cutscene = chosen.child("boss_cutscene");
            const RukObject& folder = chosen.child("subfolder");
            // An object that lacks one of the two texts gets the word "error" in its place and
            // carries on; no content error is added for it here.
            info.boss_cutscene = is_text(cutscene) ? cutscene.string_value : "error";
            subfolder = "/" + (is_text(folder) ? folder.string_value : std::string("error"));
        } else if (is_text(chosen) && chosen.string_value == "auto") {
            // With "auto" the key serves twice. For chapter folder "a", group "b" and boss "c",
            // the cutscene is "c" and the levels come from "levels/a/b/c".
            info.boss_cutscene = key;
            subfolder = "/" + key;
        } else {
            // Three cases share this report: no unlocked boss to draw, an entry name not in the
            // list, and an entry of the wrong form. Only the last has an item to point at, so only
            // it adds the key to the reported place.
            const std::string problem =
                !chosen.exists() ? (entry.empty() ? std::string("has no unlocked boss") : "names no boss \"" + entry + "\"")
                                 : std::string("is neither \"auto\" nor an object with \"boss_cutscene\" and \"subfolder\"");
            errors.add(map.source, chosen.exists() ? list_key + "." + key : list_key,
                       problem + "; the fight has no level and the node is passed over");
            return {};
        }
    }
    const std::string base = chapter_level_prefix(map, errors);
    std::vector<std::string> folders;
    for (const std::string& g : texts_of(map.map_data.child("levels").child(group_key))) folders.push_back(g + subfolder);
    vector_sort_unique(folders);
    // The level may come out empty while the cutscene is set, so the caller has to test the level
    // by itself.
    info.level = pick(services.pick_level, level_files(base, folders), rules);
    return info;
}

// Tries the node's own event, then the global tag, the scheduled contents and at last the event
// files of the chapter. `forced_event_cat` is written only when a scheduled event with a cat is
// returned, so the caller must set it beforehand.
std::string select_event(const ChapterMap& map, const SelectionServices& services, const std::string& kind,
                         const MapNode* node, Random& rules, ContentErrors& errors, int64_t& forced_event_cat) {
    if (node != nullptr && !node->level.empty()) return node->level;
    // Answered before the loop below, so scheduled contents keep their uses while the tag holds.
    if (services.has_global_tag && services.has_global_tag("all_normal_events_are_weather")) return "Happening";
    const MapNodeType type = node != nullptr ? node->type : MapNodeType::none;
    // Each pass takes one use from the list, also when the content is then passed over, so the
    // loop ends once nothing is left for this node type. A rejected content with 3 uses can lose
    // all of them here.
    for (;;) {
        const ScheduledContent content = take_scheduled_content(services.scheduled, type, true);
        if (content.uses_left < 1) break;
        if (content.cat_id >= 0) {
            const std::optional<std::vector<std::string>> excluded =
                services.party_cat_exclusions ? services.party_cat_exclusions(content.cat_id) : std::nullopt;
            // The cat is not in the party, or no test is set to find out; either way the event
            // cannot be about it.
            if (!excluded) continue;
            if (std::find(excluded->begin(), excluded->end(), content.name) != excluded->end()) continue;
        }
        if (ends_with(content.name, ".ruk")) {
            // An event file where an event belongs: no event of the file is the one meant, so the
            // content is named and the next one tried.
            errors.add(map.source, "events",
                       "the scheduled event \"" + content.name + "\" names an event file, not an event; it is passed over");
            continue;
        }
        if (content.cat_id >= 0) forced_event_cat = content.cat_id;
        if (services.record_event) services.record_event(content.name);
        return content.name;
    }
    const RukObject& events = map.map_data.child("events");
    std::string prefix = "data/events/";
    if (events.contains("folder")) prefix += events.child("folder").get_string_or("") + "/";
    const RukObject& pools = load_content_ruk("data/event_pools.ruk", errors);
    // The second attempt reads the pools without fail, so a first one that left them out and found
    // no event is not the final answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // About one time in five the first attempt uses only the event files named directly. The
        // draw comes after the attempt test, so the second attempt takes nothing from the stream.
        const bool skip_pools = attempt == 0 && random_unit(rules) < 0.2;
        std::vector<std::string> files;
        for (const std::string& name : texts_of(events.child(kind))) {
            if (ends_with(name, ".ruk")) {
                files.push_back(prefix + name);
            } else if (!skip_pools) {
                // A pool is read one level deep: only its ".ruk" entries count, and the name of
                // another pool inside it is ignored.
                for (const std::string& file : texts_of(pools.child(name)))
                    if (ends_with(file, ".ruk")) files.push_back(prefix + file);
            }
        }
        std::vector<std::string> candidates;
        for (const std::string& file : files) {
            if (!is_safe_relative_path(file)) {
                errors.add(map.source, "events." + kind, "names \"" + file + "\", outside the data; it is passed over");
                continue;
            }
            // The candidates are the names of the entries in each file, not the files, so a file
            // with ten events weighs more than a file with one.
            for (const RukObject& e : load_content_ruk(file, errors))
                if (!e.name.empty()) candidates.push_back(e.name);
        }
        // An event found in several files becomes one candidate, and the sorted order keeps an
        // index draw independent of the order of the files.
        vector_sort_unique(candidates);
        if (!candidates.empty()) return pick(services.pick_event, candidates, rules);
    }
    return {};
}

}  // namespace brennic::map
