// The components a campaign keeps beside its director, on the director's own entity: the
// adventure inventory, the item-rolling engine, the house inventory and the campaign's progress
// (the cat database is the cats' own). Each holds what the director and its flows read and write
// of it; the screens and rules of the house, the items and the progression build on them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/StartupTables.h"
#include "game/rules/director/Uses.h"
#include "game/rules/items/Inventory.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic {
class ByteStream;
}  // namespace brennic
namespace brennic::saves {
class QuilSaveFile;
}  // namespace brennic::saves
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::content {
class ItemPools;
struct ItemPool;
}  // namespace brennic::content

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
    static constexpr const char* kTrashList = "inventory_trash";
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

// The keeper of one adventure's fate: the levels and events it has used, so that a run meets each
// once while the lists allow, the items it has drawn, its node counters and special-event flags,
// and how often it was continued after being left in the middle of an encounter. Item and skill
// draws for the rest of the game go through it, with their slot restrictions.
class TrollEngine : public DeriveComponentWithBoilerplate<TrollEngine, Component, 2121> {
public:
    static constexpr size_t kNodeKinds = 19;
    // The blob of a run in progress, and the version this build writes.
    static constexpr const char* kStateBlob = "trollengine_state";
    static constexpr int32_t kStateVersion = 3;

    // Up to `retry_count` draws, stopping at the first level this adventure has not used (the
    // last draw stands); records and returns it. Empty for an empty list.
    std::string PickLevel(const std::vector<std::string>& levels, Random& rules);
    // The same for events.
    std::string PickEvent(const std::vector<std::string>& events, Random& rules);
    // The event of an event node for a party: a random living cat's "ChanceToForceEvent" entries
    // may force theirs (the cat then becomes the event's cat: `forced_cat`; the event is not
    // recorded), else a candidate neither used nor in that cat's "ExcludeFromEvents" (the last
    // draw stands). The cat is drawn only when a living cat carries such entries, so that a party
    // without them picks as PickEvent does. An entry that fires without an "event" is warned of,
    // naming the cat, and passed over.
    std::string PickEventFor(const std::vector<std::string>& events, const std::vector<const cats::CatData*>& living,
                             int64_t& forced_cat, Random& rules);
    void RecordLevel(const std::string& level);
    void RecordEvent(const std::string& event);
    // Clears the fate state for the next adventure; the party size and the retry bound stay.
    void ResetRun();
    // The party entered a map node of this kind (a MapNodeType number; others count nothing).
    void RecordNodeEntered(int32_t kind);
    // The run moves to the next chapter: the chapter's counters and its special events start over.
    void StartChapter();

    // Reads or writes the fate state by the stream's mode. A read takes nothing over unless the
    // whole record of its version is there: a stream that ends early throws ByteStreamError
    // (checked) and leaves the state as it was; so does a version this build does not know or a
    // count no blob of that length can hold.
    void Serialize(ByteStream& stream);
    // What a read that met a record this build cannot take throws (a version it does not know, a
    // flag that is neither 0 nor 1, bytes after the record), naming the byte.
    struct DamagedState : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Item draws. The slot kinds in their order ("any" draws one of them).
    static constexpr std::array<const char*, 5> kSlotKinds{"weapon", "head", "face", "neck", "trinket"};
    // Whether the item's "kind" fits: an empty restriction fits all, "armor" is head, face or neck.
    static bool ItemMatchesRestriction(const RukObject& item_definitions, const std::string& item,
                                       const std::string& restriction);
    // Up to `retry_count` draws from the pool until one fits the restriction and the filter (with
    // "any", any kind fits from the 23rd draw on); the last draw stands. Records the item.
    std::string RollItem(const content::ItemPools& pools, const content::ItemPool& pool, const std::string& restriction,
                         const std::function<bool(const std::string&)>& filter, double bias,
                         const RukObject& item_definitions, Random& r);
    // A spec is a pool name, an object with "pool" (and "restrict", default "any"), or an inline
    // pool. Draws from the pools of the director this engine belongs to.
    std::string RollItemFromSpec(const RukObject& spec, double bias, Random& r);
    std::string RollItemFromPool(const std::string& pool, const std::string& restriction,
                                 const std::function<bool(const std::string&)>& filter, double bias, Random& r);

    // What the engine answers when a run left in the middle of an encounter is continued (the
    // caller checks that it was: a saved location other than 0 and an act other than 0). It
    // counts the continue, gives or raises "DejaVu" as the count has earned, and names the line
    // of the guide that comments on it with its subject (null for none) and whether the line's
    // flag is set as it starts. `location` 2 is the house defence, which draws nothing from the
    // stream (its state is put back); any other a map battle or a world event.
    struct SaveScumAnswer {
        std::string sequence;
        cats::CatData* subject = nullptr;
        bool mark = false;
    };
    SaveScumAnswer OnSaveScum(int32_t location, const std::vector<cats::CatData*>& adventure_cats, bool intro_done,
                              int32_t max_dejavu_level, Random& r);
    // The highest level the "DejaVu" definition gives ("1", "2", ... without a gap); 0 without one.
    static int32_t max_dejavu_level(const RukObject& passive_definitions);

    // Skill draws for the item generator. A random class skill of the save's unlocked classes
    // (never "Jester" or "Colorless"); a skill a copy effect may give, drawn without putting back
    // from one of the pools: an ability needs a "cost" that is not "once_per_fight", at most
    // `max_mana` mana (a negative cap takes any), no "TransformAbility" in its damage or self
    // damage, no "DeadAltAbility" bonus passive and no "noncopyable" tag; a passive only the tag.
    // A pool with nothing to give gives "" (and says so in the log).
    std::string RandomClassAbility(Random& r);
    std::string RandomClassPassive(Random& r);
    std::string roll_copyable_ability(const std::vector<std::string>& pools, int32_t max_mana, Random& r);
    std::string roll_copyable_passive(const std::vector<std::string>& pools, Random& r);
    static bool IsCopyableAbility(const RukObject& ability_definitions, int32_t max_mana, const RukObject& entry);
    static bool IsCopyablePassive(const RukObject& passive_definitions, const RukObject& entry);

    int32_t team_size = 0;
    int32_t savescum_count = 0;
    int32_t retry_count = 100;
    // Each once, in the order first used.
    std::vector<std::string> used_levels;
    std::vector<std::string> used_events;
    std::vector<std::string> rolled_items;
    std::vector<int64_t> event_cat_ids;
    double luck_report = 0.0;
    int32_t party_count = 4;
    bool extra_life_given = false;
    bool happening_given = false;
    bool fate_rolled = false;
    int32_t chapter_nodes_entered = 0;
    int32_t adventure_nodes_entered = 0;
    std::array<int32_t, kNodeKinds> chapter_node_visits{};
    std::array<int32_t, kNodeKinds> adventure_node_visits{};
    int32_t blessings = 0;
    int32_t tragedies = 0;
    int32_t reserved = 0;
};

// Takes every element equal to one of `remove` out of the list, the others keeping their order.
void remove_strings(std::vector<std::string>& list, const std::vector<std::string>& remove);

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
