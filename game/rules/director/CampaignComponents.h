// The components a campaign keeps beside its director, on the director's own entity: the
// adventure inventory, the item-rolling engine, the house inventory and the campaign's progress
// (the cat database is the cats' own). Each holds what the director and its flows read and write
// of it; the screens and rules of the house, the items and the progression build on them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/StartupTables.h"
#include "game/rules/director/Uses.h"
#include "game/rules/items/Inventory.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::saves {
class QuilSaveFile;
}  // namespace brennic::saves

namespace brennic::director {

// The ranges a campaign's numbers keep; a save holding a number outside them is damaged.
inline constexpr int32_t kTutorialCoinsMax = 99;

// The adventure inventory: the backpack and storage, coins, food and furniture boxes. One per
// director: a second one while the first lives is a fatal error.
class Inventory : public DeriveComponentWithBoilerplate<Inventory, Component, 1157> {
public:
    void init();

    // Adds n, keeping the coins within 0..99.
    void AddCoins(int32_t n);
    // The save's item lists of the backpack and the storage.
    static constexpr const char* kBackpackList = "inventory_backpack";
    static constexpr const char* kStorageList = "inventory_storage";
    // Adds n (negative: takes), keeping the coins or the food within what the slot accepts at
    // its next open.
    void GrantCoins(int64_t n);
    void GrantFood(int64_t n);
    // Reads "adventure_coins", "adventure_food" and "adventure_furniture_boxes" (the save's open
    // has checked their ranges) and the item lists.
    void Load(saves::QuilSaveFile& save);
    void Save(saves::QuilSaveFile& save) const;
    // A new item of that name at the end of the location; the record as stored.
    items::Equipment& add_item(const std::string& name, int32_t location);

    items::Inventory items;
    int32_t coins = 0;
    int32_t food = 0;
    int32_t furniture_boxes = 0;
};

// The item-rolling engine as far as the director uses it: the party size, the save-scums it has
// answered, and the levels and events this adventure has used, so that a run meets each once
// while the lists allow.
class TrollEngine : public DeriveComponentWithBoilerplate<TrollEngine, Component, 2121> {
public:
    // Up to `retry_count` draws, stopping at the first level this adventure has not used (the
    // last draw stands); records and returns it. Empty for an empty list.
    std::string PickLevel(const std::vector<std::string>& levels, Random& rules);
    // The same for events.
    std::string PickEvent(const std::vector<std::string>& events, Random& rules);
    void RecordLevel(const std::string& level);
    void RecordEvent(const std::string& event);
    void ResetRun();

    int32_t team_size = 0;
    int32_t savescum_count = 0;
    int32_t retry_count = 100;
    // The luck world events reported on this run ("report_luck").
    double reported_luck = 0.0;
    // A world event gave the run a new cat, the run's one extra life.
    bool extra_life_used = false;
    // Each once, in the order first used.
    std::vector<std::string> used_levels;
    std::vector<std::string> used_events;
};

// The house's own stores. One per director, like the inventory.
class HouseInventory : public DeriveComponentWithBoilerplate<HouseInventory, Component, 1097> {
public:
    void init();

    // Reads "house_food" (default 25) and "house_gold".
    void Load(saves::QuilSaveFile& save);
    void Save(saves::QuilSaveFile& save) const;

    std::string layout = "House1";
    int32_t house_food = 20;
    int32_t house_gold = 0;
};

// The campaign-wide progress the director's flows set: the non-player characters' flags, the
// organ's given name, the house boss and the difficulty of each act.
class GlobalProgressionData : public DeriveComponentWithBoilerplate<GlobalProgressionData, Component, 1037> {
public:
    // The names by their index in the start-up table.
    static constexpr std::array<const char*, kNpcCount> kNpcs = [] {
        std::array<const char*, kNpcCount> names{};
        for (const NpcEntry& npc : kNpcTable) names[size_t(npc.index)] = npc.name;
        return names;
    }();
    struct NpcProgress {
        bool unlocked = false;
        bool second = false;
    };

    // Reads "data/adventure_progression_unlocks.ruk" and "data/save_file_percentages.ruk".
    void init();
    // The best results of a class (or "any") in an area or at a checkmark, and how often it
    // was completed there.
    struct CompletionRecord {
        std::string class_name;
        std::string area;
        std::array<int32_t, 2> best{-1, -1};
        int32_t count = 0;
    };

    // The record of an NPC by name; null for a name that is none of the eight.
    NpcProgress* npc(const std::string& name);
    // The record of a class and an area; null when there is none.
    const CompletionRecord* FindCompletionRecord(const std::string& class_name, const std::string& area) const;
    // The result of the house boss of an act and index, both 1 to 3; negative while it is not
    // beaten, and -1 for an act or index outside 1..3.
    int32_t HouseBossResult(int32_t act, int32_t index) const;
    // Met: the next house boss, or one with encounters counted.
    bool HouseBossMet(const std::string& name) const;

    // Runs one progression entry: once, unless it is "repeatable"; when requirements are not
    // skipped, only while they all hold and from its "repeat"-th try on. The null entry (a name
    // the file lacks) does nothing.
    void RunUnlockEntry(const RukObject& entry, bool skip_requirements);
    // Runs the entry of that key, except one that asks for the hard path when the caller does
    // not ignore that.
    void TriggerUnlock(const std::string& key, bool ignore_hard_path);
    // Runs every entry waiting for that item quest, in file order, and ends the quest.
    void CompleteItemQuest(const std::string& item_name);

    std::array<NpcProgress, kNpcCount> npcs{};
    std::string organ_name;
    // The next house boss; it is due when named and its countdown is 0.
    std::string house_boss;
    int32_t house_boss_countdown = 0;
    bool house_boss_due() const { return !house_boss.empty() && house_boss_countdown == 0; }
    int32_t adventures_completed = 0;
    int32_t lost_cats = 0;
    // The cutscenes the next successful return plays, first to last.
    std::vector<std::string> return_cutscenes;
    std::vector<std::string> held_cutscenes;
    std::vector<CompletionRecord> completion_records;
    std::array<std::array<int32_t, 3>, 3> house_boss_results{{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}};
    std::vector<std::pair<std::string, int32_t>> house_boss_encounters;
    // The difficulty chosen for acts 1 to 3, and a fixed override (used when not negative).
    std::array<int32_t, 3> act_difficulty{};
    int32_t difficulty_override = -1;
    RukObject progression_unlocks;
    RukObject save_file_percentages;

    // The names of the entries that have run, without repeats, in ascending byte order.
    std::vector<std::string> completed_entries;
    // Entries whose popup waits to be shown, and cutscenes waiting to be played; oldest first.
    std::vector<std::string> pending_popups;
    std::vector<std::string> queued_day_cutscenes;
    std::vector<std::string> queued_night_cutscenes;
    std::vector<std::string> queued_immediate_cutscenes;
    // What the next day's first pass applies.
    std::vector<std::string> npcs_to_unlock_tomorrow;
    std::vector<std::string> sequences_to_trigger_tomorrow;
    std::vector<std::string> savefile_flags_tomorrow;
    // Item quests in the order started, each at most once.
    std::vector<std::string> active_item_quests;
    std::vector<std::string> beaten_house_bosses;
    // The kaiju that won the fight of the two kaiju.
    std::string winning_kaiju;
    // The highest difficulty unlocked for acts 1 to 3.
    std::array<int32_t, 3> unlocked_difficulty{};
    bool resummon_bosses_unlocked = false;
    // The campaign's save while it is open: the flags, counters and unlock lists entries read and
    // write. Without one, every flag reads 0 and nothing is written.
    saves::QuilSaveFile* save_file = nullptr;
};

}  // namespace brennic::director
