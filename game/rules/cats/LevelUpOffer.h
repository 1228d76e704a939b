// What a cat that gains a level is offered, and what taking an offer does to it: the four
// choices drawn from its classes' pools by the level's table, the rerolls, the automatic stat
// gain of its class and the bonus passive of its first level. Every draw comes from a generator
// of the offer's own, seeded by the cat and its new level, so a reloaded run offers the same
// choices in the same order however often it is played again.
//
// The level-up screen (view) holds one and shows its last four options; headless callers (tests,
// tools) run it alone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/rules/cats/Uses.h"
#include "game/rules/items/Equipment.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {

class CatData;

struct LevelUpOption {
    enum Type : int32_t { Error = 0, Stat, UpgradeAbility, UpgradePassive, NewAbility, NewPassive, Item, Disorder };

    int32_t type = Error;
    std::u16string label;
    std::u16string name;
    std::u16string description;
    Equipment item;
    // The ability, passive, disorder, stat or item name.
    std::string key;
    // Stat points; the level of a passive or disorder.
    int32_t amount = 0;
    int32_t full_heal = 0;
};

// The kinds an option is requested as; a request is a short list of kinds, tried in order.
enum LevelUpRoll : int32_t {
    kRollNoOption = 0,
    kRollGroupAbility = 1,
    kRollClassAbility = 2,
    kRollOtherClassAbility = 3,
    kRollColorlessAbility = 4,
    kRollStatWithHeal = 5,
    kRollDoubleStatWithHeal = 6,
    kRollStatPlain = 7,
    kRollAbilityUpgrade = 8,
    kRollPassiveUpgrade = 9,
    kRollAnyUpgrade = 10,
    kRollClassPassive = 11,
    kRollOtherClassPassive = 12,
    kRollColorlessPassive = 13,
    kRollColorlessAbilityIfRoom = 14,
    kRollColorlessPassiveIfRoom = 15,
    kRollSunburn = 16,
    kRollItem = 17,
    kRollJesterAbility = 18,
    kRollJesterPassive = 19,
    kRollDisorder = 20,
};

struct LevelUpPool {
    // In insertion order, duplicates kept: a name listed twice is drawn twice as often.
    std::vector<std::string> names;
    // Appends the entries of a data list that the test lets in (an empty test lets all in).
    void AddAbilities(const RukObject& list, const std::function<bool(const std::string&)>& unlocked);
    void AddPassives(const RukObject& list, const std::function<bool(const std::string&)>& unlocked);
    bool contains(const std::string& name) const;
};

// What the run tells the level-up: the tutorial act and its boss node, the developer's
// everything-unlocked flag, the save's unlocks and the item roll of the current chapter.
struct LevelUpRun {
    int32_t act = 1;
    bool boss_node = false;
    bool treat_all_unlocked = false;
    std::function<bool(const std::string&)> ability_unlocked;
    std::function<bool(const std::string&)> passive_unlocked;
    // An item name of the pool "chapter_rare" with a rarity bias; null: no item options.
    std::function<std::string(double bias, Random& r)> roll_item;
};

// What taking an option asks for next.
struct LevelUpTake {
    enum Outcome : int32_t {
        // Ignored (a choice is already being applied), or the option did nothing.
        kNothing,
        // Applied: the screen closes.
        kDone,
        // A slot must be chosen first (chooser_mode 0 ability, 1 passive, 2 disorder).
        kChooseSlot,
    };
    Outcome outcome = kNothing;
    int32_t chooser_mode = -1;
    std::string prompt;
    int32_t number = 0;
};

class LevelUpOffer {
public:
    // Raises the cat's level and draws everything the screen shows when it opens: rerolls, the
    // bonus passive at level 1, the first four options, then the automatic stat (applied below
    // level 10). The cat must outlive the offer.
    void begin(CatData& cat, LevelUpRun run);

    // Four more options from the table of the cat's level; their texts are filled.
    void RollOffer();
    LevelUpOption RollOption(std::vector<int32_t> kinds);
    LevelUpOption RollOption(int32_t kind) { return RollOption(std::vector<int32_t>{kind}); }
    // Uses a reroll (false when none is left) and draws four new options.
    bool Reroll();
    // Applies a taken option, once per screen unless a slot choice is cancelled.
    LevelUpTake select_option(const LevelUpOption& option);
    // The slot chooser's answer for the option select_option asked it about: a spell slot 0-3,
    // 100 + a passive slot, or -1 (cancelled: another option may be taken). True when applied.
    bool answer_slot(const LevelUpOption& option, int32_t slot);

    void BuildPools(std::vector<std::string> classes);
    void ClearPools();
    void FillOptionText(LevelUpOption& option) const;
    std::vector<std::string> ExcludedAbilities() const;
    std::vector<std::string> ExcludedPassives() const;
    std::vector<std::string> OpenAbilityGroups() const;
    LevelUpOption RollAbility(const LevelUpPool& pool);
    LevelUpOption RollPassive(const LevelUpPool& pool);
    LevelUpOption RollDisorder(const std::string& pool_name);
    LevelUpOption RollStat(int32_t points);
    LevelUpOption RollAbilityUpgrade();
    LevelUpOption RollPassiveUpgrade();

    // The four options on show.
    std::vector<LevelUpOption> shown() const;
    // A reroll used and the cat has a Jester reroll effect, or the cat is a Jester.
    bool jester_like() const;

    CatData* cat = nullptr;
    LevelUpRun run;
    Random random{1, 2, 3, 4};
    bool multiclass = false;
    int32_t rerolls = 0;
    int32_t initial_rerolls = 0;
    double complicated_skip_chance = 0.0;
    std::map<std::string, LevelUpPool> ability_groups;
    std::vector<std::string> upgrade_active_classes;
    std::vector<std::string> upgrade_passive_classes;
    LevelUpPool class_actives, other_class_actives, colorless_actives;
    LevelUpPool class_passives, other_class_passives, colorless_passives;
    LevelUpPool complicated_abilities, complicated_passives;
    LevelUpPool jester_actives, jester_passives;
    bool option_chosen = false;
    int32_t stat_multiplier = 1;
    std::vector<LevelUpOption> options;
    // The text key of the prompt of the last offer.
    std::string prompt;
    // The automatic stat of the class ("str" ... "lck"), empty when the class lists none, and
    // whether it was added (below level 10).
    std::string auto_stat;
    bool auto_stat_applied = false;
    // The text of the level-1 bonus passive ("LEVELUP_BONUS_PASSIVE"), empty without one.
    std::u16string bonus_passive_text;

private:
    LevelUpOption draw(int32_t kind);
    // A name of the pool that is not excluded, one draw per such name to skip a complicated one,
    // then one pick; empty when none is left.
    std::string pick_new(const LevelUpPool& pool, const std::vector<std::string>& excluded,
                         const LevelUpPool& complicated);
    LevelUpOption error_option() const { return {}; }
};

// The short stat names of "levelup_stats" ("str" ... "lck") and the long ones of stat options,
// in stat order; -1 for another name.
int32_t levelup_stat_index(const std::string& name);

}  // namespace brennic::cats
