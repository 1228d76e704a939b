// Folder tables, templates and variants, each problem a message and never a stop.
#include "game/rules/content/ContentLoading.h"

#include <algorithm>
#include <optional>

#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"

namespace brennic::content {
namespace {

using Type = RukObject::Type;

// Leaves in the file's table only the definitions that are objects, each other one left out with
// a message. False when the file is no table of definitions at all.
bool keep_folder_definitions(const std::string& path, RukObject& root, std::string_view kind, ContentErrors& errors) {
    if (root.type == Type::Null) return false;  // empty, or already reported as unreadable
    if (root.type != Type::Object) {
        errors.add_file_left_out(content_source_of(path), "is not a table of definitions; the file is left out");
        return false;
    }
    bool all_objects = true;
    for (const RukObject& d : root.children) all_objects = all_objects && d.type == Type::Object;
    if (all_objects) return true;
    RukObject filtered;
    filtered.type = Type::Object;
    for (RukObject& d : root.children) {
        if (d.type == Type::Object)
            filtered.insert(std::move(d));
        else
            errors.add(content_source_of(path), d.name,
                       std::string(kind) + " definition is not an object; it is left out");
    }
    root = std::move(filtered);
    return true;
}

}  // namespace

std::string WorkTable::file_of(std::string_view name, std::string_view folder) const {
    auto it = origins.find(name);
    return it != origins.end() ? it->second : std::string(folder);
}

void merge_content_folder(const std::string& folder, std::string_view kind, WorkTable& into, ContentErrors& errors) {
    if (into.table.type == Type::Null) into.table.type = Type::Object;
    for (const std::string& path : list_resource_files(folder, ".ruk", true)) {
        RukObject root = take_content_ruk(path, errors);
        if (!keep_folder_definitions(path, root, kind, errors)) continue;
        for (const RukObject& d : root.children) into.origins.insert_or_assign(d.name, path);
        into.table.shallow_merge(std::move(root), [&](RukObject& existing, const RukObject&) {
            errors.add(content_source_of(path), existing.name,
                       std::string(kind) + " \"" + existing.name + "\" defined in multiple places");
        });
    }
}

void merge_ability_folder(const std::string& folder, const RukObject& templates, WorkTable& into,
                          ContentErrors& errors) {
    if (into.table.type == Type::Null) into.table.type = Type::Object;
    for (const std::string& path : list_resource_files(folder, ".ruk", true)) {
        RukObject root = take_content_ruk(path, errors);
        if (!keep_folder_definitions(path, root, "Ability", errors)) continue;
        // Asked of the layers only for a message.
        std::optional<ContentSource> source_found;
        auto source = [&]() -> const ContentSource& {
            if (!source_found) source_found = content_source_of(path);
            return *source_found;
        };
        for (RukObject& ability : root.children) {
            const std::string name = ability.name;
            if (into.table.contains(name))
                errors.add(source(), name, "Ability \"" + name + "\" defined in multiple places");
            const std::string template_name = ability.child("template").get_string_or("none");
            if (template_name == "none") {
                into.table.insert(std::move(ability));
            } else if (ability.contains("variant_of")) {
                // Of any value, "null" too: a template and a variant cannot both say what it is.
                errors.add(source(), name, "Ability has both template and variant defined: " + name + "; it is left out");
                continue;
            } else {
                const RukObject& base = templates.child("template_" + template_name);
                if (base.type != Type::Object) {
                    errors.add(source(), name, "Ability template " + template_name + " does not exist; the ability is left out");
                    continue;
                }
                RukObject merged = base;
                merged.name = name;
                merged.deep_merge(ability, merge_always);
                into.table.insert(std::move(merged));
            }
            into.origins.insert_or_assign(name, path);
        }
    }
}

RukObject expand_variants(WorkTable& work, std::string_view kind, std::string_view folder, ContentErrors& errors) {
    RukObject::Children& entries = work.table.children;
    // A base is the entry a lookup by its name finds (the last of that name): the table's own key
    // index answers, so no second index of every entry is built for the few variants.
    constexpr size_t kNoEntry = static_cast<size_t>(-1);
    auto entry_named = [&](std::string_view name) -> size_t {
        const RukObject& found = work.table.child(name);
        if (&found < entries.data() || &found >= entries.data() + entries.size()) return kNoEntry;
        return static_cast<size_t>(&found - entries.data());
    };

    enum class State : uint8_t { Open, OnChain, Done, LeftOut };
    std::vector<State> state(entries.size(), State::Open);
    // Completed variants, by entry (a set holds few among its thousands of entries); an entry that
    // is no variant is complete as it stands.
    std::vector<std::pair<size_t, RukObject>> done;
    std::vector<uint32_t> done_at(entries.size(), 0);
    std::vector<bool> is_variant(entries.size(), false);
    auto completed = [&](size_t i) -> const RukObject& { return is_variant[i] ? done[done_at[i]].second : entries[i]; };
    auto leave_out = [&](size_t i, const std::string& why) {
        state[i] = State::LeftOut;
        const std::string& name = entries[i].name;
        errors.add(content_source_of(work.file_of(name, folder)), name,
                   std::string(kind) + " \"" + name + "\" " + why + "; it is left out");
    };

    // Each entry's chain of bases is walked once, without recursion, so a chain of any length
    // needs no stack; the entries on the chain are then completed from the base outwards.
    constexpr size_t kNoBase = static_cast<size_t>(-1);
    struct Link {
        size_t entry;
        size_t base;
    };
    std::vector<Link> chain;
    for (size_t start = 0; start < entries.size(); ++start) {
        if (state[start] != State::Open) continue;
        chain.clear();
        size_t at = start;
        std::string failure;  // why the innermost entry on the chain cannot be completed
        while (true) {
            const RukObject& base_name = entries[at].child("variant_of");
            if (!base_name.exists()) {
                state[at] = State::Done;
                break;
            }
            is_variant[at] = true;
            state[at] = State::OnChain;
            chain.push_back({at, kNoBase});
            if (base_name.type != Type::String && base_name.type != Type::Number) {
                failure = "has a variant_of that is not a name";
                break;
            }
            const std::string& base_text = base_name.string_value;
            const size_t base = entry_named(base_text);
            if (base == kNoEntry) {
                failure = "is a variant of \"" + base_text + "\", which no file defines";
                break;
            }
            if (state[base] == State::OnChain) {
                failure = "is a variant of \"" + base_text + "\", which leads back to it";
                break;
            }
            if (state[base] == State::LeftOut) {
                failure = "is a variant of \"" + base_text + "\", which is left out";
                break;
            }
            chain.back().base = base;
            if (state[base] == State::Done) break;
            at = base;
        }
        for (size_t k = chain.size(); k-- > 0;) {
            const Link link = chain[k];
            if (link.base == kNoBase) {
                leave_out(link.entry, failure);
            } else if (state[link.base] != State::Done) {
                leave_out(link.entry, "is a variant of \"" + entries[link.base].name + "\", which is left out");
            } else {
                RukObject merged = completed(link.base);
                merged.name = entries[link.entry].name;
                merged.deep_merge(entries[link.entry], merge_always);
                done_at[link.entry] = static_cast<uint32_t>(done.size());
                done.emplace_back(link.entry, std::move(merged));
                state[link.entry] = State::Done;
            }
        }
    }

    // The entries move to the result: the work table is spent. With none left out, the table
    // itself is the result, each variant put in its entry's place under the same name, and its
    // key index stands as it is.
    RukObject out;
    out.type = Type::Object;
    if (std::find(state.begin(), state.end(), State::LeftOut) == state.end()) {
        for (auto& [entry, variant] : done) entries[entry] = std::move(variant);
        out.children = std::move(entries);
        out.index = std::move(work.table.index);
    } else {
        out.children.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            if (state[i] == State::Done)
                out.children.push_back(std::move(is_variant[i] ? done[done_at[i]].second : entries[i]));
        out.reindex();
    }
    work.table = RukObject();
    return out;
}

RukObject load_required_file(const std::string& path, ContentErrors& errors) {
    RukObject empty;
    empty.type = Type::Object;
    if (!resource_file_exists(path)) {
        errors.add_file_left_out(content_source_of(path), "is missing; it is read as an empty table");
        return empty;
    }
    const RukObject& root = load_content_ruk(path, errors);
    if (root.type == Type::Object) return root;
    // Unparsable files were reported by the load; an empty file is an empty table.
    if (root.exists()) errors.add_file_left_out(content_source_of(path), "is not a table; it is read as an empty table");
    return empty;
}

const std::vector<std::string>& required_content_files() {
    static const std::vector<std::string> files = {
        "data/ai_presets/decision_presets.ruk",
        "data/ai_presets/move_presets.ruk",
        "data/ability_pools.ruk",
        "data/passive_pools.ruk",
        "data/custom_cats.ruk",
        "data/item_setbonuses.ruk",
        "data/tilesets.ruk",
        "data/weather.ruk",
        "data/house_weather.ruk",
        "data/keyword_tooltips.ruk",
        "data/furniture_effects.ruk",
        "data/damage_text_styles.ruk",
        "data/elite_buffs.ruk",
        "data/boss_elite_buffs.ruk",
        "data/npc_favor_unlocks.ruk",
        "data/house_boss_info.ruk",
        "data/combat_reward_table.ruk",
        "data/chapter_id_enum.ruk",
        "data/catgen.ruk",
    };
    return files;
}

}  // namespace brennic::content
