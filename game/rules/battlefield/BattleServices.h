// What the battlefield asks of the subsystems around it that are not built into the rules yet:
// characters (turns, actions, upkeep), their brains and passives, and the game director's
// adventure state. Each director holds one BattleServices; until the characters, AI and
// director install theirs, the defaults below keep a battle running headless: turns begin and
// end, every brain ends its turn, the passive hooks reach the passives' own hooks, and the
// adventure is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/rules/battlefield/TurnAction.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic {
class Component;
class Director;
class Entity;
class Scene;
}  // namespace brennic
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::items {
class Inventory;
}  // namespace brennic::items
namespace brennic::characters {
class Character;
struct DamageInstance;
}  // namespace brennic::characters
namespace brennic::passives {
class Passive;
}  // namespace brennic::passives

namespace brennic::battlefield {

class Level;
struct KnockbackEntry;
class Trap;
class TurnControl;
enum class TurnKind : int32_t;

// The passive hooks the battlefield calls on every live passive of a character (or, with a null
// character, on the grid's battle-wide passives), in the passives' own order.
enum class PassiveHook : int32_t {
    RoundBegin,
    BattleEnd,
    PreBattleStart,
    BattleStart,
    PreIdleUpkeep,
    NewRound,
};

// The battle difficulty of the current adventure (the director's difficulty definitions).
struct BattleDifficulty {
    double elite_budget = 0.0;
    double elite_chance_min = 0.25;
    int32_t elite_buffs = 1;
    int32_t rare_elite_buffs = 1;
    double champ_budget = 0.0;
    double champ_chance_min = 0.25;
    int32_t boss_elite_buffs = 0;
    double boss_health_multiplier = 1.0;
    double enemy_health_multiplier = 1.0;
};

// A cat of the adventure as the battle set-up reads it.
struct AdventureCat {
    int64_t id = -1;
    int32_t speed = 0;  // effective, stat passives applied
    int32_t luck = 5;   // effective
    bool dead = false;
    bool starts_as_corpse = false;
    int32_t fights_to_skip = 0;
    // Passive slots 0 and 1, disorder slots 2 and 3: name ("None" when empty) and level.
    std::string slot_names[4] = {"None", "None", "None", "None"};
    int32_t slot_levels[4] = {0, 0, 0, 0};
    // The numbers of its "CopyPassiveSlot" effect entries.
    std::vector<int32_t> copy_passive_slots;
};

struct FamiliarRecord {
    std::string name;
    int32_t health = 0;
    int32_t faction = -1;  // -1 keeps the character's own
    // Bit 1 captured; a capture in battle also sets 4 for a champion, 8 for an upgraded
    // character and 16 for an elite (whose buffs come along).
    uint8_t flags = 0;
    int32_t count = 1;
    std::vector<std::string> elite_buffs;
};

struct FollowerRecord {
    std::string name;
    int32_t health = 0;
    int32_t battles_left = 0;
    int32_t placement = 0;  // 1 beside the player's cats, -1 beside the enemies
    int64_t cat_id = -1;
};

// The director's adventure state that a battle reads and changes.
struct AdventureState {
    BattleDifficulty difficulty;
    int32_t act = 0;
    int32_t chapter = 0;
    // Map node type: 5 battle, 6 hard, 7 miniboss, 8 boss.
    int32_t node_type = 5;
    bool house_defence = false;
    bool developer = false;
    bool suppress_team_once = false;
    // While set, the items a battle hands out go to the storage rather than the backpack.
    bool no_loot = false;
    std::vector<AdventureCat> cats;
    std::vector<AdventureCat> extra_cats;
    std::vector<FamiliarRecord> familiars;
    std::vector<FollowerRecord> followers;
    // The chapter's name ("iceage" turns rain to snow).
    std::string chapter_name;
    // The weathers of the next battle, by their names in the content's weather table.
    std::vector<std::string> weathers;
    // The adventure's battle-wide modifiers: the class name, its data, and how many battles it
    // still lasts (each battle's set-up takes one; at 0 it is not attached any more).
    struct BattleModifier {
        std::string name;
        RukObject data;
        int32_t battles_left = 0;
    };
    std::vector<BattleModifier> battle_modifiers;
    // The names of the items the adventure carries: worn by its cats, then in its backpack.
    std::vector<std::string> items;
    // Values a battle leaves for a later part of the game, by name (a taken cat's id ...).
    std::map<std::string, int64_t> named_values;
};

// What a chapter's map says of its battles: "innate_weather", the name or names of the weathers
// every battle of it has, and its battle modifiers (below), added to the adventure's lists. A
// battle played alone takes both; a run's battle takes the run's weathers, which the chapter's
// start has already joined.
void take_chapter_battle_rules(AdventureState& adventure, const RukObject& map);
// A map's "innate_weather": one name or a list of them; none when missing.
std::vector<std::string> innate_weathers(const RukObject& map);
// The map's "battle_modifiers", each {class, data, battles} (battles 1 when missing).
void take_chapter_battle_modifiers(AdventureState& adventure, const RukObject& map);
// The items the adventure carries into its battles, whose battle-wide passives the level attaches:
// those the party's cats wear, slot by slot, then those of the backpack (none without one).
void take_adventure_items(AdventureState& adventure, const std::vector<const cats::CatData*>& party,
                          const items::Inventory* inventory);

struct VictoryTextCapture;

// A bare battle character on the entity: its name, its grid object (solid) and its animation
// queue; what it is built from is up to the caller. Null once the battle holds
// kMaxBattleCharacters characters: every decision weighs each of them, and data that spawns
// without end (a summon every turn, a copy that copies) would slow every turn after it. The first
// one refused is named in the log; the battle goes on without it.
inline constexpr size_t kMaxBattleCharacters = 160;
Character* add_battle_character(Entity* e, const std::string& name);

class BattleServices {
public:
    virtual ~BattleServices() = default;

    // --- Characters ---
    virtual void begin_turn(Character& c, TurnKind kind);
    virtual void end_turn(Character& c);
    // Carries out an action of any kind but 3, 6 and 7. The default hands it to the character.
    virtual void do_action(Character& c, const TurnAction& action, TurnControl& control);
    virtual void round_upkeep(Character& c);
    virtual void idle_upkeep(Character& c);
    // Its combat animation queue has work left.
    virtual bool animation_busy(const Character& c) const;
    // The displacement manager or its animation queue is moving it.
    virtual bool busy_moving(const Character& c) const;
    // Puts a step at the front of its animation queue that waits until `done` holds.
    virtual void wait_front(Character& c, std::function<bool()> done);
    // The displacement manager's queued or running moves, and its per-step counter.
    virtual bool displacement_busy() const { return false; }
    virtual void reset_displacement_steps() {}
    // Creates a character of a definition name on the entity (flags as the character's init
    // takes them); null when nothing can be made of the name. The default makes a bare one.
    virtual Character* create_character(Entity* e, const std::string& name, bool a, bool b);
    // Creates the character of an adventure cat (name "PlayerCat" or a follower's name).
    virtual Character* create_cat_character(Entity* e, const std::string& name, const AdventureCat& cat);
    virtual void start_as_corpse(Character& c);
    // Finishes a move (passive, aura and tile hooks).
    virtual void end_move(Character& c);
    // Contact hooks and thorns between two characters that ran into each other.
    virtual void made_contact(Character& c, Character& other);
    // The battle is over for the character (Character::OnBattleEnd).
    virtual void battle_end(Character& c, bool won);
    // A passive entry given in battle (a shared skill, a copied slot): Character::AddExtraPassive.
    virtual void gain_passive_entry(Character& c, const std::string& name, int32_t level);
    // A status by its name, the character its own source.
    virtual void apply_status(Character& c, const std::string& name, int32_t stacks);
    // Whether the name has a stronger form (the champion upgrade asked on a copy of the name).
    virtual bool can_upgrade_to_champion(const std::string& name) const;

    // --- Brains ---
    // The decision of the deciding character's brain for the running turn (kind 1 while it has
    // not decided). The default asks its brain; a character without one ends its turn.
    virtual TurnAction get_choice(Character& deciding);
    // The brain of a character whose turn another took over.
    virtual void turn_taken_over(Character&) {}

    // --- Passives ---
    // The defaults call the passives' own hooks.
    virtual void passive_hook(Character& c, PassiveHook hook);
    // Every live passive of owner hears the decision of `deciding` and may change it.
    virtual void decision_hook(Character& owner, Character& deciding, TurnAction& action);
    // A battle-wide passive of the grid (weather, modifiers): a hook, and the decision hook.
    virtual void global_passive_hook(Passive& p, PassiveHook hook);
    virtual void global_decision_hook(Passive& p, Character& deciding, TurnAction& action);
    // The trap owner's passives hear that its trap fired and may change the damage.
    virtual void owned_trap_triggered(Character& owner, Trap& trap, Character* victim, DamageInstance& damage);
    // The pushed character's passives hear a waiting push start, each update while it is pushed,
    // and the end of its last cell.
    virtual void knockback_start(Character& c, KnockbackEntry& entry);
    // Each update of the knockback manager while it holds a knockback of the character.
    virtual void knockback_update(Character& c);
    virtual void knockback_end(Character& c, const KnockbackEntry& entry);
    // A battle-wide passive's end-of-round hook (it may pause the controller).
    virtual void end_round(Passive& p, TurnControl& control);
    // Whether the character carries a live passive of the class id.
    virtual bool has_passive(const Character& c, int32_t class_id) const;

    // The character's own test for a living member of the player's side.
    virtual bool is_living_player_side(const Character& c) const;

    // --- The director ---
    // A battle that cannot start: a level or its tables are missing or broken. The message
    // names the files and entries; the default is the fatal error of bad content.
    virtual void refuse_battle(const std::string& message);
    // The reward roll for the luck of a won battle: its coins, food and item names. The default
    // asks the campaign director of the engine director served, which pays them into the
    // adventure's inventory; without a campaign director the battle rewards nothing.
    virtual void roll_combat_reward(double luck, int32_t& coins, int32_t& food, std::vector<std::string>& items);
    // Food for the party from a battle's passives (negative takes). The default pays it into the
    // adventure's inventory; without a campaign director there is no party to feed.
    virtual void grant_party_food(int32_t n);
    // Coins for the party (negative takes): those that no character of its side picked up, and
    // those that a character drawing on the player's inventory gains or spends. The default pays
    // them into the adventure's inventory, kept within what it holds.
    virtual void grant_party_coins(int32_t n);
    // The coins the party holds: the adventure inventory's. Without a campaign director a battle
    // still keeps a purse for the party, the one that grant_party_coins fills and empties here.
    virtual int32_t party_coins() const;
    // Whether the cat of a character can level up (not a kitten, no item forbids it).
    virtual bool can_level_up(const Character&) const { return true; }
    // The victory screen (with the rewards) and the defeat transition, once each.
    // The victory screen is handed what its texts show. Without a view it shows nothing.
    virtual void show_victory(Level&, const VictoryTextCapture&) {}
    // The campaign's "defeat" transition, whose cue runs the level's defeat callback; nothing
    // without a campaign.
    virtual void show_defeat(Level& level);
    // What follows the victory screen: back to the map and, outside a house defence, the
    // level-ups of the candidates. Neither the map nor the level-up screen is built, so an
    // adventure's battle stays on its board.
    virtual void leave_won_battle(Level&, std::vector<Character*> /*candidates*/, bool /*house_defence*/) {}
    // A battle ended from inside it (the game's ending): the run's cats come back and the campaign
    // goes back to its map, with no level-up to follow. Nothing without a campaign.
    virtual void finish_battle(Level&) {}
    // What follows the defeat: the campaign's run ends.
    virtual void leave_lost_battle(Level& level);
    AdventureState adventure;
    // The engine director these services serve: set when they are handed out or installed.
    Director* served_director = nullptr;

private:
    int32_t purse_without_campaign = 0;
};

// The live characters of a component's scene, in the scene's order.
std::vector<Character*> scene_characters(const Component& in);

// The coins a character can count and spend: the party's, through its director's services, when
// its definition gives it the player's inventory; otherwise those it holds itself.
int32_t coins_of(const Character& c);

// The director's services: the one installed with set_battle_services, else its own defaults.
BattleServices& battle_services(Director& d);
// Installs (or with null, removes) the services of a director; not owned.
void set_battle_services(Director& d, BattleServices* services);

}  // namespace brennic::battlefield
