// The director's developer commands: grants of items, coins and food, weathers, class unlocks,
// the day, leaving the tutorial, the adventure's unlocks and the reward table's reports.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/ConsoleWords.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::director {

// strtoll with base 0 does the reading, so a sign is accepted and the prefix picks the base:
// "0x1F" gives 31, "010" gives 8 and "-5" gives -5. The commands tell a count from a name by
// whether this returns a value.
std::optional<int64_t> whole_number(const std::string& word) {
    // On an empty word the end pointer would equal the word's end, and the test below would pass
    // it as 0.
    if (word.empty()) return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would reject a good word.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 0);
    // The end pointer must have reached the last character: "12a" stops at the "a", and "08" stops
    // at the 8, which is no octal digit. Both give nothing, as does a number too large for 64
    // bits.
    if (errno != 0 || end != word.c_str() + word.size()) return std::nullopt;
    return value;
}

namespace {

// A field that is missing or not a string reads as empty text, so callers can compare it without
// looking at its type first.
std::string text_of(const RukObject& o) {
    return o.type == RukObject::Type::String ? o.string_value : std::string();
}

// The names are copied out, so a completion list made from them does not depend on the object
// afterwards.
std::vector<std::string> keys_of(const RukObject& o) {
    std::vector<std::string> out;
    for (const RukObject& child : o) out.push_back(child.name);
    return out;
}

// A file that could not be had gives the shared null object, so callers need no null check.
// Otherwise the reference points into the loaded resource and is good only while that stays
// loaded.
const RukObject& file_ruk(const char* path) {
    const auto resource = get_ruk_or_leave_out(path, "content");
    return resource ? resource->object : RukObject::shared_null;
}

// One pool of the item-pool report: its count, then its items by the kind of slot they fill and
// the pools it draws from, each name on a line of its own.
void write_pool_report(std::ofstream& out, const std::string& pool, size_t count,
                       const std::vector<std::string> (&by_kind)[5], const std::vector<std::string>& subpools) {
    // The titles go with by_kind by index, so their order must match kKinds in the report command:
    // index 3 is "weapons" here and "weapon" there.
    static constexpr const char* kGroups[] = {"head", "face", "neck", "weapons", "trinkets"};
    // The count comes from the caller because the listed names need not add up to it: an item of
    // an unknown kind is counted but stands in no group.
    out << pool << "(" << count << "):\n";
    // A group without names still prints its title, with (0), so every pool has the same six
    // groups.
    auto group = [&out](const char* title, const std::vector<std::string>& names) {
        out << "    " << title << " (" << names.size() << "):\n";
        for (const std::string& name : names) out << "        " << name << "\n";
    };
    for (size_t i = 0; i < 5; ++i) group(kGroups[i], by_kind[i]);
    group("subpools", subpools);
    out << "\n";
}

}  // namespace

// The view is dereferenced at once, so one must be installed before this is called. The completion
// lists are built here, once; they only offer words, and the handlers look at what was really
// typed.
void QuilDirector::RegisterConsoleCommands() {
    DirectorView& v = *view();
    const PooledHandle<QuilDirector> self(this);
    // Each handler finds its director again: a command typed after the director is gone does nothing.
    auto command = [&](const char* name, int min_args, auto body, std::vector<std::string> completions = {}) {
        // The handle and the body are captured by value because the handler outlives this call.
        // Handlers registered with min_args 1 read args[0] without a check, so they rely on the
        // view to hold back a call with fewer words.
        v.register_command(*this, name, min_args, [self, body](std::vector<std::string> args) {
            if (QuilDirector* d = self.get()) body(*d, args);
        }, std::move(completions));
    };
    // The campaign's own content comes first, the shared content only where it has none. Handlers
    // keep these plain pointers, so the content must outlive the registered commands.
    const cats::CatContent* cats_content = content ? content->get<cats::CatContent>() : nullptr;
    if (cats_content == nullptr) cats_content = &cats::cat_content();
    const content::SpawnContent* spawn = content ? content->get<content::SpawnContent>() : nullptr;
    if (spawn == nullptr) spawn = &content::spawn_content();

    std::vector<std::string> pool_names = spawn->item_pools.names();
    for (const char* kind : {"trinket", "head", "face", "neck", "weapon"}) pool_names.push_back(kind);
    // The count and the filter may come in either order: "5 weapon" and "weapon 5" are the same,
    // "weapon" alone adds one, and no words add one item of any kind but modifier.
    command("ObtainRandomItems", 0, [cats_content](QuilDirector& d, const std::vector<std::string>& args) {
        int64_t count = 1;
        std::string filter;
        if (!args.empty()) {
            // A first word that reads as a number is taken as the count, so a pool with a numeric
            // name has to come second: "3 7" rolls three items from the pool "7".
            if (auto n = whole_number(args[0])) {
                count = *n;
                if (args.size() > 1) filter = args[1];
            } else {
                filter = args[0];
                if (args.size() > 1)
                    if (auto m = whole_number(args[1])) count = *m;
            }
        }
        const content::ItemPools& pools = d.item_pools();
        // A pool wins over a kind of the same name. A filter that is neither matches no item, so
        // every draw is rejected until the loop gives up.
        const bool from_pool = !filter.empty() && pools.HasItemPool(filter);
        d.view()->print("Adding " + std::to_string(count) + " items");
        const RukObject& items = cats_content->items;
        int64_t added = 0, rejected = 0;
        Random& r = thread_random;
        // Rejections add up over the whole command and are not reset by a success, which ends the
        // loop even when nothing fits. The result can fall short of the count: if one item in four
        // is a weapon, asking for 100 weapons ends near 33. A count of zero or less adds nothing.
        while (added < count && rejected < 100 && d.inventory != nullptr) {
            std::string name;
            if (from_pool) {
                name = pools.RollItem(filter, 0.0, items, r);
            } else if (items.child_count() > 0) {
                name = items.item(random_index(items.child_count(), r)).name;
            }
            const RukObject& definition = items.child(name);
            const std::string kind = text_of(definition.child("kind"));
            // Modifiers are refused from either source. The kind is compared only when no pool was
            // named, since a pool may mix kinds.
            if (definition.type != RukObject::Type::Object || kind == "modifier" ||
                (!from_pool && !filter.empty() && kind != filter)) {
                ++rejected;
                continue;
            }
            d.inventory->add_item(name, items::Inventory::kBackpack);
            d.view()->print("Added " + name);
            ++added;
        }
    }, pool_names);

    command("ObtainItemSet", 1, [cats_content](QuilDirector& d, const std::vector<std::string>& args) {
        if (d.inventory == nullptr) return;
        // Members are found by each item's own "set" field, while the completions come from the
        // set bonus file. A set listed there that no item names adds nothing.
        for (const RukObject& definition : cats_content->items)
            if (definition.child("set").type == RukObject::Type::String && definition.child("set").string_value == args[0]) {
                d.inventory->add_item(definition.name, items::Inventory::kBackpack);
                d.view()->print("Added " + definition.name);
            }
    }, keys_of(file_ruk("data/item_setbonuses.ruk")));

    command("ObtainItem", 1, [cats_content](QuilDirector& d, const std::vector<std::string>& args) {
        if (cats_content->items.child(args[0]).type != RukObject::Type::Object || d.inventory == nullptr) {
            d.view()->print("No Item Named " + args[0]);
            return;
        }
        items::Equipment* item = d.inventory->add_item(args[0], items::Inventory::kBackpack);
        if (item != nullptr && args.size() > 1) item->str_aux = args[1];
        d.view()->print("Added " + args[0]);
    }, keys_of(cats_content->items));

    command("ObtainCoins", 1, [](QuilDirector& d, const std::vector<std::string>& args) {
        // A word that is no whole number grants 10. Zero and negative numbers are passed on as
        // typed.
        if (d.inventory) d.inventory->GrantCoins(whole_number(args[0]).value_or(10));
    });
    command("ObtainFood", 1, [](QuilDirector& d, const std::vector<std::string>& args) {
        if (d.inventory) d.inventory->GrantFood(whole_number(args[0]).value_or(10));
    });

    // Read here for the completions only; the handler asks for the file again when the command
    // runs.
    const RukObject& weather = file_ruk("data/weather.ruk");
    command("AddChapterWeather", 1, [](QuilDirector& d, const std::vector<std::string>& args) {
        // The name is checked before it joins the list, but not against what the list holds: the
        // same weather typed twice is added twice.
        if (file_ruk("data/weather.ruk").contains(args[0]))
            d.weathers.push_back(args[0]);
        else
            d.view()->print("No weather named: " + args[0]);
    }, keys_of(weather));

    std::vector<std::string> classes = keys_of(cats_content->classes);
    classes.push_back("all");
    command("UnlockClass", 1, [cats_content](QuilDirector& d, const std::vector<std::string>& args) {
        // "all" is tested before the class names, so it is never looked up as a class.
        if (args[0] == "all") {
            for (const RukObject& c : cats_content->classes) d.save.UnlockClass(c.name);
        } else if (cats_content->classes.contains(args[0])) {
            d.save.UnlockClass(args[0]);
        } else {
            d.view()->print("No class named: " + args[0]);
        }
    }, classes);
    command("UnlockAllAdventureContent", 0, [cats_content](QuilDirector& d, const std::vector<std::string>&) {
        for (const RukObject& c : cats_content->classes) d.save.UnlockClass(c.name);
        using Save = saves::QuilSaveFile;
        // Each locked set is paired with the unlock list its names go to; a mismatched pair would
        // unlock names under the wrong type.
        const std::pair<Save::LockedSet, Save::UnlockList> kinds[] = {
            {Save::LockedAbilities, Save::Abilities}, {Save::LockedPassives, Save::Passives}, {Save::LockedItems, Save::Items}};
        for (const auto& [locked, list] : kinds) {
            // The set has no order of its own: sorted, the unlock list reads the same on every run.
            std::vector<std::string> names(d.save.locked(locked).begin(), d.save.locked(locked).end());
            std::sort(names.begin(), names.end());
            // Walking the copy also keeps this loop off the locked set while Unlock works on the
            // same save.
            for (const std::string& name : names) d.save.Unlock(list, name);
        }
    });
    command("TriggerAllProgressionUnlocks", 0, [](QuilDirector& d, const std::vector<std::string>&) {
        if (d.progression == nullptr) return;
        // Entries run in the order of the data, with true as the second argument where the house
        // boss schedule passes false.
        for (const RukObject& entry : d.progression->progression_unlocks) d.progression->RunUnlockEntry(entry, true);
    });
    command("TriggerProgressionUnlock", 1, [](QuilDirector& d, const std::vector<std::string>& args) {
        if (d.progression == nullptr) return;
        const RukObject& entries = d.progression->progression_unlocks;
        // The name is checked against the entries the live progression holds, not against the file
        // the completions came from.
        if (!entries.contains(args[0])) {
            d.view()->print("no adventure unlock named: " + args[0]);
            return;
        }
        d.progression->RunUnlockEntry(entries.child(args[0]), true);
    }, keys_of(file_ruk("data/adventure_progression_unlocks.ruk")));

    // A house boss on its way at once (or after that many days, at least one).
    command("house_boss_event", 1, [spawn](QuilDirector& d, const std::vector<std::string>& args) {
        if (d.progression == nullptr) return;
        // This check must come before scheduling: ScheduleHouseBoss first dismisses a boss already
        // on its way and only then looks up the new one, so a mistyped name would send the present
        // boss back to the queue.
        if (spawn->house_boss_info.child(args[0]).type != RukObject::Type::Object) {
            d.view()->print("no house boss named: " + args[0]);
            return;
        }
        d.progression->ScheduleHouseBoss(args[0]);
        // This has to follow ScheduleHouseBoss, which sets the countdown to the boss's lead time;
        // without a second word that lead time stands. The floor of 1 matters because PassDay
        // dismisses a boss whose countdown is 0 or less, so a 0 would send it away on the next day
        // passed.
        if (args.size() > 1)
            if (auto days = whole_number(args[1])) d.progression->house_boss_countdown = int32_t(std::max<int64_t>(1, *days));
    }, keys_of(spawn->house_boss_info));

    command("DebugClearCatTempEffects", 0, [](QuilDirector& d, const std::vector<std::string>&) {
        // A battle holds its cats' effects as characters already: clearing the records under it
        // would leave the two disagreeing until the battle ends.
        constexpr int32_t kBattleSceneClass = 1983;
        // The class id is the one kPlaces gives the Battle place, and the two must stay equal. A
        // battle scene already marked for destruction does not block the command.
        if (d.director != nullptr)
            for (Scene* each_scene : d.director->scenes)
                if (!each_scene->destroy_requested && each_scene->first_of_type(kBattleSceneClass) != nullptr) {
                    d.view()->print("can't do this while in battle");
                    return;
                }
        if (d.cat_database == nullptr) return;
        // Only the party's cats are cleared, and an id the database has no cat for is skipped.
        for (int64_t cat_id : d.party)
            if (cats::CatData* cat = d.cat_database->GetCat(cat_id)) cat->carried_state.lingering_entries.clear();
    });
    command("trigger_butterfly_effect", 0, [](QuilDirector& d, const std::vector<std::string>&) {
        if (d.progression != nullptr) d.progression->PickTimeTravelFrame();
    });
    command("skip_tutorial", 0, [](QuilDirector& d, const std::vector<std::string>&) { d.SkipTutorial(); });
    // One loop registers both commands, the first letter choosing the name. Capturing the pointer
    // is enough, as it points to a string literal, which lasts as long as the program.
    for (const char* what : {"food", "coins"})
        command(what[0] == 'f' ? "calculate_combat_reward_averages_food" : "calculate_combat_reward_averages_coins", 0,
                [what](QuilDirector& d, const std::vector<std::string>&) {
                    d.view()->show_console_lines(19);
                    for (std::string& line : d.CombatRewardAverages(what)) d.view()->print(std::move(line));
                });
    // The content's own pools hold every item, locked or not: the report of the unlocked game is
    // theirs, and the start of a game leaves out what the slot keeps locked.
    command("debug_deconstruct_item_pools", 0, [spawn, cats_content](QuilDirector& d, const std::vector<std::string>&) {
        // The saves folder set for the campaign comes first, then the file layer's user folder.
        // The file names are appended directly, hence the closing slash added below.
        std::string folder = d.director != nullptr ? saves_user_folder(d.director->context) : std::string();
        if (folder.empty()) folder = file_cache().user_folder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        // Both files are opened before anything is written, so a failure of either stops both
        // reports. Each run replaces the text of the last.
        std::ofstream unlocked(folder + "item_pools_deconstructed_unlocked.txt", std::ios::trunc);
        std::ofstream start(folder + "item_pools_deconstructed_startofgame.txt", std::ios::trunc);
        if (!unlocked || !start) {
            d.view()->print("The item pool reports cannot be written in " + folder);
            return;
        }
        static constexpr const char* kKinds[] = {"head", "face", "neck", "weapon", "trinket"};
        // These are the open slot's locks at the moment the command runs, so an item the slot has
        // unlocked by then counts as open in the start report too.
        const auto& locked = d.save.locked(saves::QuilSaveFile::LockedItems);
        const content::ItemPools& pools = spawn->item_pools;
        for (const std::string& name : pools.names()) {
            const content::ItemPool& pool = pools.GetItemPool(name);
            std::vector<std::string> all[5], at_start[5], subpools;
            size_t open_at_start = 0;
            for (const content::ItemPoolEntry& e : pool.entries) {
                // An entry that names a pool is listed as a subpool and never tested against the
                // locks, so it appears in both reports.
                if (pools.HasItemPool(e.name)) {
                    subpools.push_back(e.name);
                    continue;
                }
                const bool open = locked.count(e.name) == 0;
                if (open) ++open_at_start;
                const RukObject& kind = cats_content->items.child(e.name).child("kind");
                // "unknown" matches none of kKinds: such an item is left out of the groups but
                // still counts in the pool's total.
                const std::string kind_text = kind.type == RukObject::Type::String ? kind.string_value : "unknown";
                for (size_t i = 0; i < 5; ++i)
                    if (kind_text == kKinds[i]) {
                        all[i].push_back(e.name);
                        if (open) at_start[i].push_back(e.name);
                    }
            }
            write_pool_report(unlocked, name, pool.entries.size(), all, subpools);
            // Subpools are added back because open_at_start counts items only. A pool of 2
            // subpools and 4 items, one of them locked, shows 6 in the unlocked report and 2 + 3 =
            // 5 here.
            write_pool_report(start, name, subpools.size() + open_at_start, at_start, subpools);
        }
    });
    // The day is clamped as a 64-bit number and only then narrowed: cast first, 5000000000 would
    // wrap to 705032704 and could pass for a real day. A word that is no number leaves the day as
    // it is.
    command("set_day", 1, [](QuilDirector& d, const std::vector<std::string>& args) {
        // A day outside what the slot's open check accepts would lock the player out of the slot
        // at the next save at home.
        if (auto day = whole_number(args[0]))
            d.current_day = static_cast<int32_t>(saves::QuilSaveFile::ClampToAcceptedRange("current_day", *day));
    });
}

}  // namespace brennic::director
