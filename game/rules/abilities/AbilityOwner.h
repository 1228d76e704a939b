// What an ability reads and changes of its owner and of the battle around it, in one place: the
// owner's formula variables, points, mana, counters and items, and the services of neighbouring
// subsystems (abilities and passives by name, the status registry, the level's tagged cells).
// The services that later subsystems fill are function pointers, null until installed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/rules/abilities/AbilityTypes.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::battlefield {
class TacticsObject;
class TacticsTile;
struct TurnAction;
}  // namespace brennic::battlefield
namespace brennic::characters {
class Character;
struct DamageInstance;
class VirtualCharacter;
}  // namespace brennic::characters
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items
namespace brennic::passives {
class Passive;
}  // namespace brennic::passives

namespace brennic::abilities {

class Ability;

// The variables of ability formulas.
struct FormulaVariables {
    double str = 0, dex = 0, con = 0, int_ = 0, spd = 0, cha = 0, lck = 0, mov = 0;
    double bonus_melee_damage = 0, bonus_melee_ability_damage = 0, bonus_ranged_damage = 0;
    double bonus_spell_damage_display = 0, bonus_basic_spell_damage = 0;
    double bonus_range = 0, bonus_melee_range = 0, bonus_spell_range = 0;
    double size = 1, level = 1, reach = 0, champion_multiplier = 1;
    double X = 0, durability = 0, item_aux = 0;

    using Slot = double FormulaVariables::*;
    static const std::vector<std::pair<const char*, Slot>>& names();
};
void fill_formula_variables(const Character* owner, FormulaVariables& v);

// --- Owner values.
int64_t owner_refresh_counter(const Character* owner);
void bump_refresh_counter(Character* owner);
int32_t owner_x_value(const Character* owner, XSource source);
int64_t owner_weapon_item_id(const Character* owner);
int64_t owner_trinket_item_id(const Character* owner);
Equipment* owner_equipped_item(const Character* owner, int64_t item_id);
Ability* owner_basic_attack(const Character* owner);
Ability* owner_basic_move(const Character* owner);
int32_t owner_stat(const Character* owner, int index);
iVec2D owner_last_targeted_tile(const Character* owner);
void set_owner_last_targeted_tile(Character* owner, iVec2D cell);
bool owner_is_alpha(const Character* c);
bool owner_has_passive(const Character* owner, std::string_view class_name);
// 0 pierce, 1 receive_and_block, 2 block.
int32_t owner_pierce_mode(const Character* c);
Character* owner_consumer(const Character* c);
Character* owner_linked_character(const Character* c);
std::string tile_class_name(const TacticsTile* tile);
ElementList tile_elements(const TacticsTile* tile);
bool tile_is_liquid(const TacticsTile* tile);
int32_t tile_faction(const TacticsTile* tile);
bool owner_counts_as_corpse(const Character* c);
bool owner_indestructible(const Character* c);
int32_t owner_team_group(const TacticsObject* o);
bool owner_is_backstab(const Character* victim, iVec2D direction, iVec2D cell);
bool owner_is_front_attack(const Character* victim, iVec2D direction, iVec2D cell);
bool owner_is_familiar_of(const Character* c, const Character* master);
Character* owner_buddy(const Character* c);
Character* owner_aggro_target(const Character* c);
iVec2D owner_locked_orientation(const Character* c);
bool alpha_exists(const Character* anyone);
// Living allies of `owner` (not itself) on the grid whose missing health is the largest.
std::vector<Character*> most_hurt_allies(const Character* owner);
bool cat_weapon_slot_usable(const Character* c);
bool cat_weapon_slot_open(const Character* c);
bool character_has_turns_left(const Character* c);
bool damage_backstab_flipped(const DamageInstance& d);
// The flag that marks a cast's last hit.
void set_last_hit_flag(DamageInstance& d, bool last);
// The owner's passives adjust a hit it builds.
void owner_construct_damage(Character* owner, DamageInstance& d);
iVec2D owner_facing_towards(const Character* owner, iVec2D cell);
void reserve_displaced_cells(Character* owner, const std::vector<iVec2D>& cells);
void clear_displaced_cells(Character* owner);
int32_t owner_turn_kind(const Character* owner);
bool owner_uses_mana(const Character* owner);
int32_t& owner_mana(Character* owner);
int32_t& owner_move_points(Character* owner);
int32_t& owner_act_points(Character* owner);
int32_t owner_coins(const Character* owner);
void owner_gain_coins(Character* owner, int32_t amount);
bool cat_trinket_slot_open(const Character* owner);
bool item_is_consumable(const Equipment& item);
// Applies the status that fires a primed delayed ability later.
void apply_delayed_trigger(Character* owner, Ability* ability);
void owner_set_pending_action(Character* owner, struct TurnAction action);
void owner_keep_queue(Character* owner);
Ability* owner_bonus_ability(const Character* owner);
// The index of the last spell slot holding the ability, -100 when none does.
int32_t owner_spell_index(const Character* owner, const Ability* ability);
// The localisation key of an item's shown name.
std::string item_name_key(const Equipment& item);
bool owner_has_primed_ability(const Character* owner);

// --- Services of other subsystems.
// Builds an ability of the definition's class for `owner` from the abilities' content;
// null (with a warning) for a name the content does not hold.
// "RandomFrom<pool>" builds an ability of that ability pool that the owner does not have yet,
// drawn from the rules stream; null when it has them all.
std::unique_ptr<Ability> create_ability(Character* owner, const std::string& definition_name, Ability* parent);
// What in a definition would make it unusable: a restriction or range bonus word nobody knows,
// or a formula text that does not compile. Each is the key below the definition
// ("target.restrictions") and the problem; content loading leaves such a definition out.
std::vector<std::pair<std::string, std::string>> ability_definition_problems(const RukObject& definition);
// Builds an ability of the named class, or the plain Ability for a definition without a class
// (which arrives as "none" or "None"); a name that is no ability class is warned of ("NO ABILITY
// NAMED ") and builds nothing.
std::unique_ptr<Ability> construct_ability(const std::string& class_name, Character* owner, const RukObject& definition,
                                           Ability* parent);
// The same for a virtual character: the ability has no battle owner and reads its data over the
// virtual character's stats.
std::unique_ptr<Ability> construct_ability(const std::string& class_name, characters::VirtualCharacter* owner,
                                           const RukObject& definition);
// The ability definitions by name (the content's abilities, unless a test or a tool sets its own).
const RukObject& ability_definitions();
// True when create_ability would refuse the name as one the content does not define (a pool's
// draw, "RandomFrom" and the pool's name, is not such a name: its pool may have more later).
bool ability_name_undefined(const std::string& name);
void set_ability_definitions(const RukObject* definitions);

// What abilities ask of the passives above them, installed at start-up with the makers of
// passives by class name. A process hook, so a second game built in one process (or the next
// test) starts from none.
struct PassiveLinks {
    // Creates the passive (or applies the status) of that name on the owner; unset, the entry is
    // skipped.
    Passive* (*attach_passive_by_name)(const std::string& name, Character* owner, const RukObject& data,
                                       bool permanent) = nullptr;
    // The characters an eater holds swallowed (its live Consuming statuses whose swallowed
    // character is still there), in the order it swallowed them; unset, nobody is held.
    std::vector<Character*> (*swallowed_characters_of)(const Character* eater) = nullptr;
    // Ends the swallow the character is held in (its live Consumed status) without spitting it
    // out: whoever frees it puts it down itself. Unset, nobody is freed.
    void (*free_swallowed_unspat)(Character* swallowed) = nullptr;
};
PassiveLinks& passive_links();
// The characters the eater holds swallowed, in the order it swallowed them; none without a reader.
std::vector<Character*> swallowed_by(const Character* eater);
Passive* attach_ability_passive(Character* owner, const std::string& name, const RukObject& data, bool permanent,
                                Ability* granting);
std::vector<iVec2D> level_tagged_cells(Character* owner, const std::string& tag);

}  // namespace brennic::abilities
