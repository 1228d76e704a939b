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
#include <unordered_set>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/StartupTables.h"
#include "game/rules/director/Uses.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/saves/ProgressRecord.h"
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
    // A new item of that name at the end of the location, put there as any other item is: the
    // storage turns what "on_store" converts into house gold or furniture. The record as stored,
    // or null when the location did not keep it.
    items::Equipment* add_item(const std::string& name, int32_t location);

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
    // Whether an event may be met now: its requirements hold for the run (without a cat).
    using EventAllowed = std::function<bool(const std::string& event)>;
    // The same for events, a draw also stopping only at an event `allowed` lets in (unset: all).
    std::string PickEvent(const std::vector<std::string>& events, Random& rules, const EventAllowed& allowed = {});
    // The event of an event node for a party: a random living cat's "ChanceToForceEvent" entries
    // may force theirs (the cat then becomes the event's cat: `forced_cat`; the event is not
    // recorded), else a candidate neither used, nor refused by `allowed`, nor in that cat's
    // "ExcludeFromEvents" (the last draw stands). The cat is drawn only when a living cat carries
    // such entries, so that a party without them picks as PickEvent does. An entry that fires
    // without an "event" is warned of, naming the cat, and passed over.
    // With `special_exists`, a special event (RollSpecialEvent over `adventure_cats`) may come
    // before the candidates, unless the chosen cat's exclusions name it; it is not recorded.
    std::string PickEventFor(const std::vector<std::string>& events, const std::vector<const cats::CatData*>& living,
                             int64_t& forced_cat, Random& rules, const EventAllowed& allowed = {},
                             const std::vector<const cats::CatData*>& adventure_cats = {},
                             const EventAllowed& special_exists = {});
    // The run's special events, which an event node may meet before its chapter's: the extra life
    // while the party is short of its size (once a run), the happening and the blessing or tragedy
    // (each once a chapter, likelier as the chapter's event nodes add up; a strong, unhurt party
    // and earlier blessings make a tragedy likelier). Each is offered only when `exists` knows the
    // event, and draws nothing otherwise, so that content without them picks as before. Empty
    // for none. `adventure_cats` are all the run's cats, the dead among them.
    std::string RollSpecialEvent(const std::vector<const cats::CatData*>& adventure_cats, const EventAllowed& exists,
                                 Random& rules);
    void RecordLevel(const std::string& level);
    void RecordEvent(const std::string& event);
    // Clears the fate state for the next adventure; the party size and the retry bound stay.
    void ResetRun();
    // The party is back on the map from a node of this kind (a MapNodeType number; others count
    // nothing). A node left for another map or for home is never counted.
    void RecordNodeFinished(int32_t kind);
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

    // Item draws ("any" draws one of the start-up table's equipment slots). Whether the item's
    // "kind" fits: an empty restriction fits all, "armor" is head, face or neck.
    static bool ItemMatchesRestriction(const RukObject& item_definitions, const std::string& item,
                                       const std::string& restriction);
    // Up to `retry_count` draws from the pool until one fits the restriction and the filter (with
    // "any", any kind fits from the 23rd draw on); the last draw stands. Records the item.
    std::string RollItem(const content::ItemPools& pools, const content::ItemPool& pool, const std::string& restriction,
                         const std::function<bool(const std::string&)>& filter, double bias,
                         const RukObject& item_definitions, Random& r);
    // A draw is a pool name, an object with "pool" (and "restrict", default "any"), or an inline
    // pool. Draws from the pools of the director this engine belongs to.
    std::string RollItemFromDraw(const RukObject& draw, double bias, Random& r);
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
    // The luck world events reported on this run ("report_luck").
    double luck_report = 0.0;
    int32_t party_count = 4;
    // The run's one extra life is spent: by the special event, or by a world event that brought
    // a new cat.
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

// The campaign-wide progress: the stored record (the non-player characters, the acts, the house
// boss, the entries that have run, the queues, the completion records) with its save and load,
// and what the director's flows and the progression entries do with it.
class GlobalProgressionData : public DeriveComponentWithBoilerplate<GlobalProgressionData, Component, 1037>,
                              public saves::ProgressRecord {
public:
    // The names by their index in the start-up table.
    static constexpr std::array<const char*, kNpcCount> kNpcs = [] {
        std::array<const char*, kNpcCount> names{};
        for (const NpcEntry& npc : kNpcTable) names[size_t(npc.index)] = npc.name;
        return names;
    }();
    static_assert(kNpcCount == saves::kProgressNpcCount);

    // Reads "data/adventure_progression_unlocks.ruk" and "data/save_file_percentages.ruk".
    void init();

    // Writes the record as the blob "npc_progress" and its save properties into the open save
    // (committed by the caller).
    void Save(saves::QuilSaveFile& save);
    // Fills the record from the save: the reset of every load, then the blob (a save without one
    // keeps the reset record), the migration of an older blob, and the save properties. The
    // slot's open has refused a blob that does not read; should one reach here all the same, the
    // record stays reset and the message naming the save and the record is returned (empty when
    // it loaded), so that the caller refuses the campaign instead of saving over it.
    std::string Load(saves::QuilSaveFile& save);
    // Brings a record read from a blob of an older version up to date, in the order of the
    // versions that changed its form.
    void Migrate(int32_t version, saves::QuilSaveFile& save);

    // Sets the platform's achievement of that name (nothing without a platform user layer).
    void SetAchievement(const std::string& name);

    // The NPC's sequences. NPC_AUTO finds the NPC whose script holds the name (none: it stays
    // NPC_AUTO, and such an entry is queued but never played; a name in two scripts is reported
    // with the second file and the first NPC kept).
    int32_t ResolveSequenceNpc(int32_t npc, const std::string& name);
    // Queues it unless it is queued or finished already.
    void TriggerNPCUnlockSequence(int32_t npc, const std::string& name);
    // Takes it out of the queue and, unless `keep_finished`, out of the finished list.
    void ResetNPCUnlockSequence(int32_t npc, const std::string& name, bool keep_finished);
    // What the NPC says next: Beanies' side quest settled first, then a ready favour reward (its
    // level's name), then the NPC's oldest queued sequence; empty for nothing.
    std::string CurrentNPCSequence(int32_t npc);
    // The office played it to its end.
    void FinishNPCSequence(int32_t npc, const std::string& name);
    // Adds favour (any amount); reaching the current level's "favor" readies its reward, which
    // nothing here takes back. A cat given to Beanies leaves him its skills, the ones his needle
    // later teaches (`cat` may be null: favour without a cat).
    void AddFavor(int32_t npc, const cats::CatData* cat, int32_t amount);
    // The NPC's ready favour reward: its level finished, its achievement set and the rewards its
    // data lists granted (nothing when no reward is ready).
    void CacheInReward(int32_t npc);
    // The developer's shortcut: the NPC's favour levels filled and cashed in one after the other,
    // up to a level that repeats forever. A level finished already and offered again (the data's
    // last) is not cashed in again, so that the shortcut ends.
    void MaxFavor(int32_t npc);
    // The classes a departing cat may be given: the save's unlocked classes (Colorless left out),
    // then the day's blank collars' classes; returns `out`.
    std::vector<std::string>& DepartureClassList(std::vector<std::string>& out);
    // An office's clip once the story has moved on ("BeaniesOffice2" once Beanies lost his home,
    // "FrankOffice2" once Frank and Beanies met); any other name stays.
    void OfficeClipName(std::string& clip);
    // A special entry of Tracy's house shop from a reward's "type" and "cost"; an idol when the
    // pool is given out in full is reported with `where` (the file and the level) and passed over.
    // A bonus rare item replaces the one still waiting in the list.
    void AddTracySpecialItem(const RukObject& field, const std::string& where);
    // The `amount` that marks a special entry as the bonus rare item.
    static constexpr int32_t kBonusRareAmount = -101;
    // Beanies' needle: a new "LearnAbility" or "LearnPassive" in the storage teaching one of the
    // skills of the cats given to him, of a class where he has one (abilities twice as likely as
    // passives); the donated skills are used up. Nothing without donated skills.
    void GiveBeaniesNeedle(Inventory* inventory);
    // An item name a reward draws from the pool, of any kind, without luck; empty outside a
    // campaign with its fate keeper.
    std::string RollRewardItem(const std::string& pool);
    // Fills Tracy's idol pool from the favour data's "tracy_idols", once per save, shuffled.
    void RefillTracyIdols(Random& rules);
    // The class of each of the day's blank collars, from the classes unlocked (not Colorless);
    // one time in ten all of them get the same class.
    void RollBlankCollarClasses(int32_t blank_collars, Random& rules);

    // What the director tells of the run when a chapter is completed or its boss beaten: the
    // act and chapter number, the difficulty bonus, whether the party entered a boss node in
    // this chapter, the classes of the party that set out and of the cats that finish it.
    struct RunFacts {
        int32_t act = 0;
        int32_t chapter = 0;
        int32_t difficulty = 0;
        bool boss_node_entered = false;
        std::vector<std::string> starting_classes;
        std::vector<std::string> finishing_classes;
    };
    // A run ended in success (not a house defence): the organ grinder's goods go, the count rises,
    // his pending favour is paid, and the entries with "complete_adventure" run.
    void CompleteAdventure();
    // A run failed: the count rises; once Frank is open the organ grinder takes his share of the
    // run's coins, food and backpack (and is met the first time); the entries with
    // "fail_adventure" run.
    void FailAdventure();
    // The organ grinder's pick of a lost run's backpack: one to three turns by his level, each
    // taking the rarest of a few items looked at (more looks as he rises) into his goods.
    void TakeOrganGrinderItems(items::Inventory& inventory, int32_t level, float t);
    // The party entered a chapter's map.
    void VisitChapter(const std::string& chapter);
    // The party leaves a chapter whose boss node it entered: the act's final chapter is recorded,
    // the side-quest items the run's cats carried there are done, and the entries with
    // "complete_chapter" and "complete_chapters" run.
    void CompleteChapter(const std::string& chapter, bool hard_path, const RunFacts& run);
    // Every quest item worn by a cat of the party or the reserve whose destination is the chapter
    // is marked complete and its wear eased: broken comes back to worn, worn to the stage before.
    void SettleSideQuestItems(const std::string& chapter);
    // The chapter's boss was beaten: the completion records of the finishing classes and of
    // "any" count it, and the class, checklist and boss entries run.
    void CompleteChapterWithClass(const std::string& chapter, bool hard_path, const RunFacts& run);
    // The entries that difficulties reached across acts and chapters fire.
    void CheckDifficultyCompletion();
    // Draws one clip of "data/time_travel_frames.ruk" and a new frame for it, other than the one it
    // shows now, and stores it in the save as kTimeTravelFramePrefix + the clip's name (nothing
    // without the file or an open save).
    void PickTimeTravelFrame();
    static constexpr const char* kTimeTravelFramePrefix = "time_travel_random_frame_";
    // Runs the entry of that name (nothing for a name the file lacks).
    void RunUnlockEntryByName(const std::string& name, bool skip_requirements);
    // The same, except an entry that asks for the hard path off it.
    void RunUnlockEntryForPath(const std::string& name, bool hard_path);

    // Shows the oldest waiting popup that qualifies (with `immediate_only`, only those marked
    // "immediate"), over the scene `calling`, unless a transition runs; true when one was shown
    // and left the queue.
    bool ShowPendingUnlockPopup(bool immediate_only, Scene* calling = nullptr);
    // The cutscenes of the coming day (the day ones; the immediate then the night ones), taken
    // from their queues oldest first; the entries waiting for each run as it is taken.
    std::vector<std::string> TakeDayCutscenes();
    std::vector<std::string> TakeNightCutscenes();

    // The save's completion: the checklist's percentage (past 100 by bonus goals once every main
    // goal is met, else at most 99).
    int32_t SaveFilePercentage(saves::QuilSaveFile* save);
    // Stores it as "save_file_percent" and mutates the save's own cat once per ten points.
    void ComputeSaveFilePercentage(saves::QuilSaveFile& save);
    // Adds one checklist entry (a weighted group of entries, or one goal) to the two counters.
    void EvaluateChecklistEntry(const RukObject& entry, int64_t& done, int64_t& total, saves::QuilSaveFile* save);
    // What the completion records prove, as the checklist's keys.
    void CollectAchievedKeys();
    std::unordered_set<std::string> achieved_keys;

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
    // A house boss joins those waiting to be scheduled, after its "initial_cooldown" in days
    // (none: at the front of the queue), unless it waits already or was beaten.
    void TriggerHouseBoss(const std::string& name);
    // The boss is on its way: its attack day is "lead_time" days off, its cutscenes are queued
    // (the rematch ones once it has been sent back) and its "arrival_unlock" runs. Another boss on
    // its way is sent back first; a name without a definition schedules nothing.
    void ScheduleHouseBoss(const std::string& name);
    // A beaten boss summoned again at that difficulty, three days off.
    void ScheduleHouseBossRematch(const std::string& name, int32_t difficulty);
    // The boss on its way leaves unbeaten: back to the end of the queue after its
    // "rematch_cooldown" (a rematch leaves no entry there).
    void DismissHouseBoss();
    // The boss on its way was beaten: recorded, its entries run by the difficulty it was fought
    // at, the act's best result raised and the difficulty milestones checked.
    void BeatHouseBoss();
    // The house's day pass: the boss's countdown or the queue's cooldowns, then the weather.
    void PassDay();
    // The definition of the day's house weather; the null object for none.
    const RukObject& GetHouseWeather() const;
    // The new day's NPC pass: what waited for tomorrow, the house shops restocked, Tracy's idols,
    // the blank collars' classes, the organ grinder's rename.
    void DailyNPCUpdate();
    // What the day's entries left for tomorrow: the save flags set, the NPCs unlocked and the
    // sequences queued, each list emptied. The daily pass runs it, and so does every making of
    // strays, which the developer's test house runs without a day having passed.
    void ApplyQueuedNPCUpdates();
    // Item quests. Starts the quest (once); with `give` its item goes into the storage and the
    // quest items are mended.
    void UnlockQuestItem(const std::string& name, bool give);
    // Runs every entry waiting for that item quest, in file order, and ends the quest; with
    // `repair` the quest items are mended after.
    void CompleteItemQuest(const std::string& name, bool repair = false);
    // Runs the entries that wait for the quest's failure; the quest list is left alone.
    void FailItemQuest(const std::string& name);
    // Brings the storage's quest items and the active quests into agreement: an item of no active
    // quest goes, a lost item comes back (its quest fails instead when its item is "failable"),
    // and the quest items are numbered first in the storage's order.
    void FixQuestItems();
    // Beanies' side quests. An item of the pool that is not out already (nor lately, while the
    // pool allows), sent to a completed chapter of "destinations" ("auto"), or to that chapter;
    // null when the pool has nothing to give, which is reported with the file and the pool.
    items::Equipment* GenerateSideQuestItem(const std::string& pool, const std::string& destination);
    // The item handed in: its quest closed, its achievement set, the destination's coins paid
    // into the house (100 when the data names none) and its "quest_reward_item" given.
    void CompleteSideQuest(const items::Equipment& item);
    void CloseSideQuest(const std::string& name);
    // The first open side quest whose item is in neither the storage nor the trash; empty for none.
    std::string FindLostSideQuest();
    // Runs every entry that has the event key, in file order.
    void RunEntriesWith(const char* event_key);
    // The act's final chapter (chapter 4) completed at that difficulty.
    void RecordFinalChapter(int32_t act, int32_t chapter, int32_t difficulty);

    bool house_boss_due() const { return !house_boss.empty() && house_boss_countdown == 0; }
    int32_t lost_cats = 0;
    // The cutscenes the next successful return plays, first to last.
    std::vector<std::string> return_cutscenes;
    std::vector<std::string> held_cutscenes;
    std::vector<std::pair<std::string, int32_t>> house_boss_encounters;
    RukObject progression_unlocks;
    RukObject save_file_percentages;
    // The save belongs to the user playing (set by loading; never saved).
    bool owner_is_current_user = false;
    // The developer launcher's pick of the house boss backdrop, 0 to 8, for the battle it starts;
    // -1 leaves the backdrop to the number of house bosses beaten. Never saved.
    int32_t house_boss_number_override = -1;
    // The kaiju the launcher's test house drew, "pyrophina" or "zaratana" (empty until then).
    // Never saved.
    std::string kaiju_choice;
    // The blob version the last load read; the newest when the save had none.
    int32_t loaded_version = saves::kProgressRecordVersion;
    // The campaign's save while it is open: the flags, counters and unlock lists entries read and
    // write. Without one, every flag reads 0 and nothing is written.
    saves::QuilSaveFile* save_file = nullptr;
};

}  // namespace brennic::director
