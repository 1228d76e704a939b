// The campaign director: one campaign's open save slot, the campaign components beside it on its
// entity, the content its engine director reads, and the state of the adventure in progress. It
// decides where the player lands when a slot is opened, covers each change of place with one
// transition, pays the rewards of won fights and answers how strong the enemies are.
//
// One per engine director: its live instance is kept in that director's context, so a second one
// while the first lives is a fatal error, and two engine directors (two threads) each keep their
// own campaign, save and content. The screens it opens are the view's (DirectorView.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/Calendar.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/TeamName.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/map/Selection.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/ruk/RukObject.h"

namespace brennic {
class ContentDatabase;
}  // namespace brennic
namespace brennic::content {
class ItemPools;
}  // namespace brennic::content
namespace brennic::cats {
class CatData;
class CatDatabase;
class CatGame;
}  // namespace brennic::cats
namespace brennic {
class ByteStream;
}  // namespace brennic
namespace brennic::house {
class HouseInventory;
}  // namespace brennic::house

namespace brennic::director {

class Inventory;
class TrollEngine;
// The house keeps its own stores; the director makes them and hands them on.
using house::HouseInventory;
class GlobalProgressionData;

// The kinds of map node a fight is entered from.
inline constexpr int32_t kNodeBattle = 5, kNodeHard = 6, kNodeMiniboss = 7, kNodeBoss = 8;

// The run's records beside the party (the director-state record keeps them, in this order).
struct PendingRecruit {
    int64_t cat_id = -1;
    // Further eligible battles before the cat arrives.
    int32_t battles_to_wait = 0;
    // 0: every battle is eligible; 1: only a battle at a boss node.
    int32_t mode = 0;
    // The cat turns up as an enemy instead of joining.
    bool hostile = false;
    bool operator==(const PendingRecruit&) const = default;
};
struct PendingSpawn {
    std::string name;
    int32_t health = 0;
    int32_t battles_left = 0;
    int32_t side = 0;
    int64_t cat_id = -1;
    bool operator==(const PendingSpawn&) const = default;
};
// A member of the party that is no cat, keeping its health between battles.
struct Companion {
    std::string name;
    int32_t health = 0;
    int32_t created = 1;
    // Bit 0x1: healed to full after every fight.
    int32_t flags = 0;
    std::vector<std::string> strings;
    std::map<std::string, std::string> values;
    bool operator==(const Companion&) const = default;
};
struct NextFightEffect {
    RukObject effect;
    int32_t fights = 0;
};
using QueuedNodeSet = map::ScheduledContent;

// The version of the director-state record this build writes; a newer one is refused.
inline constexpr int32_t kAdventureStateVersion = 5;

struct CombatRewards {
    int32_t coins = 0;
    int32_t food = 0;
    std::vector<items::Equipment> items;
};

struct RewardModifiers {
    double item_luck_bonus = 0.0;
    double coins_multiplier = 1.0;
    double food_multiplier = 1.0;
    int32_t wallet_size = 99;
    int32_t event_difficulty = 0;
};

struct EnemyDifficulty {
    double elite_budget = 0.0;
    double elite_chance_mini = 0.25;
    int32_t elite_buffs = 1;
    int32_t rare_elite_buffs = 1;
    double champ_budget = 0.0;
    double champ_chance_mini = 0.25;
    int32_t boss_elite_buffs = 0;
    double boss_health_multiplier = 1.0;
    double enemy_health_multiplier = 1.0;
};

// How strong the enemies of a fight on a node of this kind are at one difficulty level (an entry
// of "data/difficulties.ruk"): hard nodes take its "hard" budgets, battle nodes (or any node
// with the easy override) its "easy" ones, bosses only the level's own multipliers.
EnemyDifficulty enemy_difficulty(const RukObject& level, int32_t node_kind, bool easy_fight_override);

// The class lists of the team types (0 the six base classes, 1 all thirteen, 2 sixteen draws of
// those, sorted, 3 each of the thirteen four times, anything else none), each of only the classes
// the loaded class data defines (cats::CatContent::defined_classes), the draws of type 2 among
// those: what a team is offered or made of.
std::vector<std::string> GetTeamClassList(int32_t team_type, Random& r);
// The (cat, class) pairs of the cats still "Colorless", given the classes of the team type in a
// shuffled order (team type 4 keeps them colourless).
std::vector<std::pair<cats::CatData*, std::string>> AssignTeamClasses(const std::vector<cats::CatData*>& team,
                                                                      int32_t team_type, Random& r);

class QuilDirector : public DeriveComponentWithBoilerplate<QuilDirector, Component, 1286> {
public:
    static constexpr const char* kPlaceholderSave = "test00.sav";
    // The three campaign slots, slot 0 first.
    static constexpr const char* kSlotFiles[3] = {"steamcampaign01.sav", "steamcampaign02.sav",
                                                  "steamcampaign03.sav"};

    ~QuilDirector() override;

    void init(std::string save_name);
    // The rules stop asking this campaign as soon as it ends.
    void end() override;
    // One fixed step of play time, also while the scene is paused.
    void always_update() override;

    // The live director of an engine director, or null.
    static QuilDirector* live(Director& director);

    // Campaign start.
    void EnterCampaign();
    void BeginNewGame();
    void OpenDeveloperLauncher();
    void SkipTutorial();
    bool IsTutorialRun();
    // Saving and leaving. A slot the director could not open is never written.
    // The run in progress: the campaign's records and the run's properties, committed. The run's
    // own records (its chapter map, the director's and the item engine's state) come with the map.
    void SaveAdventure();
    // The campaign at home: the house's stores, the cats, the inventory and the day, committed.
    void SaveAtHouse();
    // Where the player stands for the save-scum check, written into the save at once.
    void StoreSavescumLocation();
    // Rebuilds the run a slot was left in: on its map (or the preparation screen when the party had
    // not set out), or in the house defence it was in. A record this build cannot read refuses the
    // slot (nothing of it is written again); a slot without one has no run and opens at home.
    void ContinueAdventure();
    // The director-state record ("adventure_state"): written whole; read into the run only when
    // every field of its version is there and nothing follows. The empty text when it was read,
    // else why not.
    void WriteAdventureState(ByteStream& stream) const;
    std::string ReadAdventureState(ByteStream& stream);
    // Takes the item engine's state ("trollengine_state") of a continued run: a record that ends
    // early is warned of and left out; one that is damaged gives why (the slot is then refused).
    std::string LoadTrollEngineState();
    // A run left in the middle of an encounter (`location`: the saved "savescumlocation") is
    // continued: the item engine counts it and earns the party its "DejaVu", "PlotFlag_StevenMet"
    // is set, and the guide says the engine's line.
    void AnswerSaveScum(int32_t location);

    // The run on the map. The tutorial's run from the intro, with its two cats.
    void StartTutorialAdventure(std::vector<int64_t> cat_ids);
    // The next chapter of the act, after its intro cutscene when it names one.
    void LoadNextMap(const std::string& map_file);
    // Back on the map after a battle, event or shop (a won house defence goes home instead); with
    // `save` the run is saved there.
    void ReturnToMap(bool unused, bool save_run);
    // Home in triumph: the queued return cutscenes one by one, then the run's end.
    void ReturnToHouseSuccess();
    // The run's end at home. Not `finished` (a map that could not be made): the party comes home
    // with what it carries, but the run counts for nothing and no cat retires from it.
    void CompleteReturnHome(bool finished = true);
    void CheckPostCombatCutscene();
    void ResumeMapScene();
    void PauseMapScene();
    void PruneRunMembers();
    void RecordPartyProgress();
    // Encounters from the map's nodes.
    Component* EnterBattle(const std::string& level, bool enemy_ambush, bool party_ambush);
    void EnterEvent(const std::string& name);
    void EnterShop(const std::string& name);
    // After a won battle: the level-up screen for one of the lowest-levelled cats that may level up.
    void EnterLevelUp(const std::vector<cats::CatData*>& cats);
    static std::vector<cats::CatData*> GetLevelUpCandidates(const std::vector<cats::CatData*>& cats);

    // The chapter map's own record ("chapter_map"): as it was read, which the map screen rebuilds
    // a continued run's map from, then as the map screen last gave it at a save. Without a screen
    // (headless) a continued run writes it back unchanged.
    void RestoreMapState(const std::vector<uint8_t>& state);
    std::vector<uint8_t> chapter_map_state;

    // The party's items: worn ones cat by cat in slot order, then those of one inventory location.
    std::vector<const items::Equipment*> GetAdventureCatItems() const;
    // Sorted: the location's items as the inventory sorts them (quest items first, then by order).
    std::vector<const items::Equipment*> GetAdventureItems(int32_t location, bool sorted = false) const;
    // Whether, and how often, the run's items list the tag in their definitions' "global_tags".
    bool HasGlobalTag(const std::string& tag) const;
    // The developer's rule for map flags and tokens: while everything is unlocked, one that names
    // an unlock counts as set, unless the setting "debug_testmapunlocks" asks to try the real
    // unlocks (stored as false when missing).
    bool DeveloperUnlocks(const std::string& name, bool needs_mapflag_prefix);
    // Whether any of the run's items (worn or in the backpack) is still marked new.
    bool HasNewAdventureItem() const;
    int32_t CountGlobalTag(const std::string& tag) const;
    bool IsOnAdventure(bool started_only);
    // Gives up the run: the tutorial run is skipped, any other ends as a lost one after the
    // defeat transition.
    void AbandonRun();
    // The end of a lost or abandoned run: the run's inventory and state are dropped, the player is
    // home again and the campaign is saved there.
    void FinishAdventure();
    // The run's last steps at home: its scenes go, the house (or the developer launcher) opens and
    // is saved, and the run's records leave the slot; `house_flag` is the house's arrival flag.
    // With `party_home` the party and reserve come in with it (those with a body left).
    void CloseRunAtHome(bool house_flag, bool party_home);
    // Read by the house as it opens at a run's end.
    bool party_comes_home = false;
    bool house_defended = false;
    // The run's items (worn by the party and in the backpack) come home as their definitions say:
    // values reset, one stage more worn (surely, after a run that `went_far`).
    void WearRunItems(bool went_far);
    // Each level-up key the run showed counts once more.
    void CountSeenLevelupKeys();
    void ResetAdventureState();

    // Run-start flows. The house's depart: the party recorded, the house paused, the
    // "DepartTransition", then the class chooser, whose close saves at home, makes the run's map
    // (inactive while the player prepares), saves the run and opens the storage screen.
    void GoOnAnAdventure(const std::string& map_file, std::vector<std::string> classes, std::vector<int64_t> cat_ids);
    // The developer's start with new cats of a team type: through the class chooser, or with the
    // developer flag straight onto an active map, the run counted as started.
    void GoOnAnAdventure(const std::string& map_file, int32_t team_type, int32_t count, bool developer);
    // Developer starts: the party becomes `count` new cats of the team type (or the save's winning
    // team, with `use_winning_teams`), their stats shifted by `debug_mutation` and each levelled
    // up `debug_level_ups` times; team type 4 makes the first two the tutorial's tom and queen
    // and gives two of the party its templates.
    // The party the previous call found is deleted, so rebuilding a developer scene does not fill
    // the house.
    void DebugGenAdventureCats(int32_t team_type, int32_t count);
    // The storage screen before setting out; its close leads to the act choice (once the desert
    // is open, or from the launcher) or straight to the alley's chapter intro.
    void DoHouseStorageEquipFlow();
    // The chapter intro of a map, whose cue shows the map and saves the run as started.
    void StartAdventure(const std::string& map_file);
    // The house's defence: the party recorded, the house paused, "DefendHouseTransition", the
    // storage screen, then the boss battle after the campaign is saved at home and on the run.
    void DefendHouse(const std::string& boss, std::vector<int64_t> cat_ids);
    // The run's map in the scene "Map"; an inactive one waits for the chapter intro.
    void StartChapterMap(const std::string& map_file, bool active);
    // What the storage screen's close plays ("embark", "quickswipe" or "house_boss_intro").
    std::string storage_exit_transition;

    // Opens a place: destroys a scene of its name first, creates it anew and asks the view for its
    // scene component (null when the view has none or the scene shuts down).
    Component* OpenPlace(Place place, PlaceArgs args = {});

    // Transitions by kind ("embark", "return", "return_early", "defeat", "house_boss_intro",
    // "quickswipe", anything else the circle). False, and `on_done` dropped, when none could
    // start (another one runs).
    bool PlayTransition(const std::string& kind, std::function<void()> on_done, double delay);

    // Rewards and difficulty.
    CombatRewards RollCombatRewards(double luck);
    EnemyDifficulty GetEnemyDifficulty() const;
    RewardModifiers GetRewardModifiers() const;
    // The run's difficulty bonus: a due house boss's difficulty, else the current act's choice
    // (the tutorial act adds nothing); with `include_tags`, one more for each
    // "increase_difficulty" global tag on the adventure's items.
    int32_t GetDifficultyBonus(bool include_tags) const;
    // The bonus, the items' tags counted, clamped to 0..7.
    int32_t GetDifficultyLevel() const { return std::min(7, std::max(0, GetDifficultyBonus(true))); }

    // Calendar and team names.
    CalendarDate GetCalendarDate(int32_t offset) const { return calendar_date(current_day, offset); }
    void GenerateTeamName();
    std::u16string GetTeamName(bool prefer_cat);
    bool IsTeamNameSingular(bool prefer_cat);
    std::vector<const cats::CatData*> GetAdventureCats();
    // The party's luck: (effective luck - 5) x 0.1 of each party cat, the fallen included, summed.
    double GetPartyLuckBonus();
    // The place's reverb: the preset of that name from the reverb table, kept as the one in use.
    void SetReverb(const std::string& preset);
    // The chapter's ambience loop, unless a weather of the run brings its own (the last one that
    // does wins).
    void UpdateAmbience();

    // The reports of the reward table (one line per act and chapter, easy paths then hard).
    std::vector<std::string> CombatRewardAverages(const std::string& what) const;

    // Registers the director's console commands with the view's console.
    void RegisterConsoleCommands();

    DirectorView* view() const;
    // The item pools this campaign rolls from: its content's pools with the items its save has
    // unlocked, under the current chapter's aliases.
    const content::ItemPools& item_pools();
    // The reward table and the difficulties this director's content gives.
    const RukObject& reward_table() const;
    const RukObject& difficulties() const;

    saves::QuilSaveFile save;
    // Why the slot could not be opened (empty when it was): the campaign is then not entered.
    std::string open_error;
    int64_t current_day = 0;
    Inventory* inventory = nullptr;
    TrollEngine* troll_engine = nullptr;
    cats::CatDatabase* cat_database = nullptr;
    HouseInventory* house_inventory = nullptr;
    GlobalProgressionData* progression = nullptr;
    std::vector<int64_t> party;
    std::vector<int64_t> starting_party;
    TeamName team_name;
    std::vector<std::string> weathers;
    std::vector<PendingRecruit> pending_recruits;
    std::vector<PendingSpawn> pending_spawns;
    std::vector<Companion> companions;
    std::vector<int64_t> reserve;
    // The backpack's items as the last run brought them home, before the storage took them; the
    // house shows them arriving and then clears the list. Not saved: a reload shows nothing.
    std::vector<items::Equipment> items_come_home;
    // The coins and food the same run brought home (already counted in the house's gold and food).
    int32_t coins_come_home = 0;
    int32_t food_come_home = 0;
    std::vector<NextFightEffect> next_fight_effects;
    std::vector<std::string> adventure_tokens;
    std::vector<QueuedNodeSet> queued_node_sets;
    std::vector<std::string> levelup_seen_keys;
    int32_t enemy_ambush_fights = 0;
    int32_t party_ambush_fights = 0;
    // The progress of the run's milestones: the chapter being left counts as completed (once
    // its boss node was done) where the party moves on from it, by the map's way on or home, a
    // world event's or the game's last battle, not where a run merely ends, such as a given-up
    // tutorial; and the chapter's boss as beaten by the party's classes (the map, as its boss
    // node is booked).
    void CompleteChapterProgress();
    void BeatChapterBoss();

    int32_t next_event_bonus = 0;
    int32_t event_extra_count = 0;
    // The cat the next world event takes as its subject when its cat choice is random; -1 for none.
    int64_t forced_event_cat_id = -1;
    // A cutscene the current fight plays when it ends; empty when none.
    std::string post_combat_cutscene;
    int32_t chapter_index = 0;
    int32_t node_kind = 0;
    int32_t act = 1;
    int32_t chapter = 1;
    // The chapter the run is in, by its id ("alley"); empty off the map.
    std::string chapter_id;
    bool house_boss_fight = false;
    int32_t savescum_location = 0;
    bool acted_since_save = false;
    bool real_save = false;
    RukObject reverb_presets;
    std::string reverb_name = "map";
    // The chapter's own ambience, as its map names it.
    std::string base_ambience = "none";
    bool easy_fight_override = false;
    bool dev_launcher_home = false;
    // Developer starts (the launcher's battles and fuzz test): every battle brings a new party,
    // made from the settings "debug_collarsindex" (team type) and "debug_teamsize", each cat
    // levelled up `debug_level_ups` times; with `use_winning_teams` a team the save kept
    // from a won run instead, while it has one.
    bool debug_launch = false;
    int32_t debug_level_ups = 0;
    // Stat points each generated cat has shifted at random (`CatStats::mutate`); 0 for none.
    int32_t debug_mutation = 0;
    bool use_winning_teams = false;
    // The party the last `DebugGenAdventureCats` replaced. It goes only at the next call: the
    // board or cutscene that showed it may still be closing when the new party is made.
    std::vector<int64_t> debug_generated_cats;
    // The content this campaign reads: its engine director's, never another's.
    std::shared_ptr<const ContentDatabase> content;

private:
    // The steps of setting out once the party is chosen.
    void Depart(const std::string& map_file, bool developer);
    void StartHouseBossBattle(const std::string& boss);
    // The tutorial's two templates, close fighter and far fighter, each drawn onto a cat of the
    // list (two at most take one; the list keeps its order).
    void ApplyTutorialTemplates(const std::vector<cats::CatData*>& pair);
    void LoadCampaignComponents();
    // The rules' view of this campaign (day, tags, party, inventory), theirs while it lives.
    std::shared_ptr<cats::CatGame> cat_game_;
    void InstallCatGame();
    void UninstallCatGame();
    void FinishTutorialSkip();
    // The save's "tutorial_tokens" to the guide, and the guide's tokens into the save.
    void LoadTutorialTokens();
    void StoreTutorialTokens();
};

}  // namespace brennic::director
