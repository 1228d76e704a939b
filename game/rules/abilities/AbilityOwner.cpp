// The owner values and neighbouring services an ability reads, over the character record.
#include "game/rules/abilities/AbilityOwner.h"

#include <algorithm>
#include <cstdint>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/AOESpellAbility.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityKinds.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/triggers/DelayedTrigger.h"
#include "game/rules/statuses/Status.h"
#include "util/core/HeldInt.h"
#include "util/core/ProcessHooks.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::abilities {

// Answers what abilities ask about their owner and builds abilities by name. The owner functions
// are thin reads over the character record, and most of them give a neutral answer such as 0,
// false or null when there is no owner. create_ability is the way in for construction: it settles
// random names, guards against companions that contain each other, and hands over to
// construct_ability, which picks the class. Definitions come from the game content unless
// set_ability_definitions has put others in their place.
const std::vector<std::pair<const char*, FormulaVariables::Slot>>& FormulaVariables::names() {
    using F = FormulaVariables;
    // Maps the names used in formulas to members, so one table serves lookup by name. The key
    // "int" needs the member int_, as int is a reserved word.
    static const std::vector<std::pair<const char*, Slot>> kNames = {
        {"str", &F::str}, {"dex", &F::dex}, {"con", &F::con}, {"int", &F::int_}, {"spd", &F::spd}, {"cha", &F::cha},
        {"lck", &F::lck}, {"mov", &F::mov}, {"bonus_melee_damage", &F::bonus_melee_damage},
        {"bonus_melee_ability_damage", &F::bonus_melee_ability_damage}, {"bonus_ranged_damage", &F::bonus_ranged_damage},
        {"bonus_spell_damage_display", &F::bonus_spell_damage_display},
        {"bonus_basic_spell_damage", &F::bonus_basic_spell_damage}, {"bonus_range", &F::bonus_range},
        {"bonus_melee_range", &F::bonus_melee_range}, {"bonus_spell_range", &F::bonus_spell_range}, {"size", &F::size},
        {"level", &F::level}, {"reach", &F::reach}, {"champion_multiplier", &F::champion_multiplier}, {"X", &F::X},
        {"durability", &F::durability}, {"item_aux", &F::item_aux}};
    return kNames;
}

// Leaves level, X, durability and item_aux untouched, so the caller's values for them survive.
// Without a character nothing is written at all.
void fill_formula_variables(const Character* c, FormulaVariables& v) {
    if (!c) return;
    v.str = c->stats[Character::kStr];
    v.dex = c->stats[Character::kDex];
    v.con = c->stats[Character::kCon];
    v.int_ = c->stats[Character::kInt];
    v.spd = c->stats[Character::kSpd];
    v.cha = c->stats[Character::kCha];
    v.lck = c->stats[Character::kLck];
    v.mov = c->movement;
    v.bonus_melee_damage = c->bonus_melee_damage;
    v.bonus_melee_ability_damage = c->bonus_melee_damage / 2;
    v.bonus_ranged_damage = c->bonus_ranged_damage;
    v.bonus_spell_damage_display = c->bonus_spell_damage_display;
    v.bonus_basic_spell_damage = c->bonus_basic_spell_damage;
    v.bonus_range = c->bonus_range;
    v.bonus_melee_range = c->bonus_melee_range;
    v.bonus_spell_range = c->bonus_spell_range;
    // A character without a grid object counts as one cell in size, so formulas that multiply by
    // size still work.
    v.size = c->grid_object ? c->grid_object->size : 1.0;
    v.reach = 0;
    // Reach is the farthest cell the basic attack can affect: a range of 3 with an area of 1 gives
    // 4. The sum is made in 64 bits to avoid overflow, and without a basic attack it stays 0.
    if (Ability* basic = c->basic_attack)
        v.reach = static_cast<double>(int64_t{basic->target_info.max_aoe} + basic->target_info.max_range);
    v.champion_multiplier = c->is_champion ? 2 : 1;
}

// --- Owner values -------------------------------------------------------------------------------

int64_t owner_refresh_counter(const Character* owner) { return owner ? owner->ability_state.refresh_counter : 0; }
void bump_refresh_counter(Character* owner) {
    if (owner) ++owner->ability_state.refresh_counter;
}

// Conditions come back as 1 or 0, so a formula can multiply by X to switch a term on or off.
// Unknown sources give 0. Apart from those, the owner is expected to exist.
int32_t owner_x_value(const Character* c, XSource source) {
    switch (source) {
        // The cast away from const is needed because owner_mana hands out a writable reference and
        // may replace an unset value by 0.
        case XSource::current_mana: return owner_mana(const_cast<Character*>(c));
        case XSource::current_health: return c->health;
        case XSource::max_health: return c->max_health;
        case XSource::current_shield: return c->shield;
        case XSource::storm_count: return c->ability_state.storm_count;
        case XSource::enable_if_has_ammo: return owner_has_passive(c, "Ammo") ? 1 : 0;
        case XSource::alpha_exists: return alpha_exists(c) ? 1 : 0;
        case XSource::turn_count: return c->ability_state.turn_count;
        case XSource::you_are_the_alpha: return c->ability_state.is_alpha ? 1 : 0;
        case XSource::is_at_max_mana: return owner_mana(const_cast<Character*>(c)) >= c->max_mana ? 1 : 0;
        default: return 0;
    }
}

namespace {
// Folds a missing cat and an empty slot into one null, so callers test a single pointer. The
// callers here use 3 for the weapon and 4 for the trinket.
const Equipment* slot_item(const Character* c, int kind) {
    if (!c || !c->cat) return nullptr;
    const Equipment& e = c->cat->equipment[kind];
    return e.empty() ? nullptr : &e;
}
}  // namespace

// The -1 for no item can be passed on to owner_equipped_item, which answers negative ids with
// null.
int64_t owner_weapon_item_id(const Character* c) {
    const Equipment* e = slot_item(c, 3);
    return e ? e->id : -1;
}
int64_t owner_trinket_item_id(const Character* c) {
    const Equipment* e = slot_item(c, 4);
    return e ? e->id : -1;
}
Equipment* owner_equipped_item(const Character* c, int64_t id) {
    if (!c || !c->cat || id < 0) return nullptr;
    return c->cat->equipment.FindById(id);
}
Ability* owner_basic_attack(const Character* c) { return c ? c->basic_attack : nullptr; }
Ability* owner_basic_move(const Character* c) { return c ? c->basic_move : nullptr; }
Ability* owner_bonus_ability(const Character* c) { return c ? c->bonus_ability : nullptr; }
// Gives -100 for an ability that is not among the spells. Should it be listed twice, the later
// position is returned.
int32_t owner_spell_index(const Character* c, const Ability* a) {
    int32_t found = -100;
    for (size_t i = 0; c && i < c->spells.size(); ++i)
        if (c->spells[i] == a) found = static_cast<int32_t>(i);
    return found;
}
// The index is used as it comes, so it must be a valid position in stats.
int32_t owner_stat(const Character* c, int index) { return c ? c->stats[static_cast<size_t>(index)] : 0; }
iVec2D owner_last_targeted_tile(const Character* c) { return c ? c->ability_state.last_targeted_tile : kNoCell; }
void set_owner_last_targeted_tile(Character* c, iVec2D cell) {
    if (c) c->ability_state.last_targeted_tile = cell;
}
bool owner_is_alpha(const Character* c) { return c && c->ability_state.is_alpha; }
// Once a passive has matched, the others are no longer asked, though the walk itself runs to the
// end. The const cast is there because for_each_passive needs a mutable character.
bool owner_has_passive(const Character* c, std::string_view class_name) {
    bool found = false;
    if (c) const_cast<Character*>(c)->for_each_passive([&](Passive* p) { found = found || p->IsA(std::string(class_name)); });
    return found;
}
int32_t owner_pierce_mode(const Character* c) { return c ? c->aoe_pierce_mode : 0; }
// Swallowing and linked characters come with the eating abilities and captures; until then no
// character is consumed.
Character* owner_consumer(const Character*) { return nullptr; }
Character* owner_linked_character(const Character* c) { return c ? c->linked_character.get() : nullptr; }
std::string tile_class_name(const TacticsTile* tile) { return tile ? tile->type_name() : std::string(); }
ElementList tile_elements(const TacticsTile* tile) { return tile ? tile->elements : ElementList{}; }
bool tile_is_liquid(const TacticsTile* tile) { return tile && tile->liquid; }
int32_t tile_faction(const TacticsTile* tile) { return tile ? tile->faction : 0; }
bool owner_counts_as_corpse(const Character* c) { return c && c->counts_as_corpse; }
bool owner_indestructible(const Character* c) { return c && c->indestructible_corpse; }
int32_t owner_team_group(const TacticsObject* o) { return o ? o->team_group : 0; }
// For a victim facing (1,0), a blow of direction (1,0) is a backstab and (-1,0) is a frontal
// attack. The match is exact, so a diagonal (1,1) is neither, unless backstab_all_sides accepts
// every direction.
bool owner_is_backstab(const Character* victim, iVec2D d, iVec2D) {
    // A blow travelling the way the victim faces lands on its back.
    return victim && victim->can_be_backstabbed && (victim->backstab_all_sides || d == victim->facing);
}
bool owner_is_front_attack(const Character* victim, iVec2D d, iVec2D) {
    return victim && d == iVec2D{-victim->facing.x, -victim->facing.y};
}
// Decided by alliance: a character with a familiar index counts for any ally other than itself,
// not for one recorded master.
bool owner_is_familiar_of(const Character* c, const Character* master) {
    return c && master && c != master && c->familiar_index >= 0 && c->IsAlly(master);
}
Character* owner_buddy(const Character*) { return nullptr; }
Character* owner_aggro_target(const Character* c) { return c ? c->aggro_target.get() : nullptr; }
iVec2D owner_locked_orientation(const Character* c) { return c ? c->lock_orientation : iVec2D{0, 0}; }
bool alpha_exists(const Character* anyone) {
    if (!anyone || !anyone->entity) return false;
    ComponentListRef<Character> all = anyone->GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i]->ability_state.is_alpha) return true;
    return false;
}
// Returns every ally tied for the most missing health, leaving out the owner, the dead and those
// off the grid. If nobody is hurt, all of them tie at 0 missing and all are returned, so a result
// does not prove that anyone needs healing.
std::vector<Character*> most_hurt_allies(const Character* owner) {
    std::vector<Character*> out;
    if (!owner || !owner->entity) return out;
    ComponentListRef<Character> all = owner->GetSceneComponents<Character>();
    int32_t most = INT32_MIN;
    for (uint32_t i = 0; i < all.size(); ++i) {
        Character* c = all[i];
        if (c == owner || c->dead || !c->grid_object || !c->grid_object->is_on_grid() || !owner->IsAlly(c)) continue;
        const int32_t missing = c->max_health - c->health;
        // A new maximum discards the earlier finds: missing 3, 5 and 5 first keeps the 3, drops it
        // for the first 5 and then adds the second. Starting from INT32_MIN makes the first ally
        // always count.
        if (missing > most) {
            most = missing;
            out.clear();
        }
        if (missing == most) out.push_back(c);
    }
    return out;
}
// An empty slot is usable, and so is one whose weapon can be destroyed; a locked slot or an
// indestructible weapon is not.
bool cat_weapon_slot_usable(const Character* c) {
    if (!c || !c->cat || c->cat->IsItemSlotLocked(3)) return false;
    const Equipment* w = slot_item(c, 3);
    return !w || !w->IsIndestructible();
}
bool cat_weapon_slot_open(const Character* c) { return c && c->cat && c->cat->IsItemSlotOpen("weapon"); }
bool cat_trinket_slot_open(const Character* c) { return c && c->cat && c->cat->IsItemSlotOpen(4); }
bool character_has_turns_left(const Character* c) {
    if (!c || !c->entity) return false;
    TurnControl* control = c->entity->FindSceneComponent<TurnControl>();
    if (!control) return false;
    // The character acting now still counts, whatever the queue says.
    if (control->current_character == c) return true;
    // The search starts at the current position in the turn order; entries before it have been
    // passed and do not count.
    for (auto it = control->position; it != control->turns.end(); ++it)
        if (it->character.get() == c) return true;
    return false;
}
bool damage_backstab_flipped(const DamageInstance&) { return false; }
void set_last_hit_flag(DamageInstance& d, bool last) {
    d.extra_flag_e = last;
}
// The caster's own critical values, its passives and the auras around it shape every hit it casts.
void owner_construct_damage(Character* owner, DamageInstance& d) { owner->OnConstructDamage(d); }
iVec2D owner_facing_towards(const Character* c, iVec2D cell) {
    if (!c || !c->grid_object) return {1, 0};
    const iVec2D C = c->grid_object->rotation_pivot;
    // Twice the offset from the caster's centre to the cell, which keeps half-cell centres in
    // integers. A caster at (2,2) with a zero pivot looking at (4,3) gets (4,2) and faces (1,0).
    const iVec2D D{2 * (cell.x - c->position().x) - C.x, 2 * (cell.y - c->position().y) - C.y};
    const int32_t ax = std::abs(D.x), ay = std::abs(D.y);
    const iVec2D f = c->facing;
    if (D.x == 0 && D.y == 0) return f;
    // This matters on exact diagonals: with D = (3,3) a caster facing (0,1) keeps that facing
    // instead of turning. One facing (-1,0) matches neither axis and gets the diagonal (1,1) from
    // the last line.
    const bool keep = (ax >= ay && f == iVec2D{(D.x > 0) - (D.x < 0), 0}) || (ay >= ax && f == iVec2D{0, (D.y > 0) - (D.y < 0)});
    if (keep) return f;
    if (ax > ay) return {(D.x > 0) - (D.x < 0), 0};
    if (ay > ax) return {0, (D.y > 0) - (D.y < 0)};
    return {(D.x > 0) - (D.x < 0), (D.y > 0) - (D.y < 0)};
}
// Each listing of a cell is one more claim on it (a byte count, so a cell named twice takes two),
// so that nobody displaced by the hit lands where another of its targets is still to go.
void reserve_displaced_cells(Character* owner, const std::vector<iVec2D>& cells) {
    DisplacementManager* m = displacement_manager_of(owner);
    if (!m) return;
    dynamic_grid<uint8_t>& g = m->reserved_cells;
    // Cells outside the grid are passed over, so a hit list can be handed in without trimming it
    // first.
    for (iVec2D c : cells)
        if (c.x >= 0 && c.y >= 0 && static_cast<uint32_t>(c.x) < g.width && static_cast<uint32_t>(c.y) < g.height) {
            uint8_t& claims = g.cells[g.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
            // The count stops at its maximum, because wrapping round to 0 would make the most
            // claimed cell look free.
            if (claims < UINT8_MAX) ++claims;
        }
}
void clear_displaced_cells(Character* owner) {
    if (DisplacementManager* m = displacement_manager_of(owner)) m->clear_reserved();
}
int32_t owner_turn_kind(const Character* c) { return c ? c->turn_kind : 0; }
bool owner_uses_mana(const Character* c) { return c && c->mana_matters; }
// Returns the field itself so that costs and gains can be written through it. That is why a
// character is required: there is no neutral value to refer to.
int32_t& owner_mana(Character* c) {
    // An unset mana (the record's marker) counts as none.
    if (c->mana == Character::kNotSet) c->mana = 0;
    return c->mana;
}
int32_t& owner_move_points(Character* c) { return c->move_points; }
int32_t& owner_act_points(Character* c) { return c->act_points; }
// A character that draws on the player's inventory pays from the shared purse, as its gains go.
int32_t owner_coins(const Character* c) {
    if (!c) return 0;
    return battlefield::coins_of(*c);
}
void owner_gain_coins(Character* c, int32_t amount) {
    if (c) c->GainCoins(amount);
}
bool item_is_consumable(const Equipment& item) { return item_definition(item.name).child("consumable").get_bool_or(false); }
// Primes the caster with a DelayedTrigger status that remembers the ability to set off.
void apply_delayed_trigger(Character* owner, Ability* ability) {
    if (!owner) return;
    // No redirect: the caster's own filters never turn its priming into another status.
    passives::Status* made = passives::apply_status_as<passives::DelayedTrigger>(owner, 1, nullptr, owner, nullptr, false, false);
    // Applying a status may yield nothing or a status of another type, so the type is confirmed
    // before the downcast.
    if (made && made->has_type(passives::DelayedTrigger::kTypeId)) static_cast<passives::DelayedTrigger*>(made)->SetAbility(ability);
}
void owner_set_pending_action(Character* owner, TurnAction action) {
    if (owner) owner->pending_action = std::move(action);
}
// While the lingering effects of its cast play, the queue outlives the owner leaving the grid.
void owner_keep_queue(Character* c) {
    if (c && c->combat_animation_queue) c->combat_animation_queue->keep_queue = true;
}
std::string item_name_key(const Equipment& item) { return item_definition(item.name).child("name").get_string_or(item.name); }
bool owner_has_primed_ability(const Character* c) { return c && c->primed_ability; }

// --- Services -----------------------------------------------------------------------------------

namespace {
// Null means the game's own content is used. The pointer does not own its object, so whoever sets
// it must keep the definitions alive until another value, or null, is set.
const RukObject* g_definitions = nullptr;
}  // namespace

const RukObject& ability_definitions() {
    if (g_definitions) return *g_definitions;
    return cat_content().ability_definitions;
}
void set_ability_definitions(const RukObject* definitions) { g_definitions = definitions; }

std::unique_ptr<Ability> construct_ability(const std::string& class_name, Character* owner, const RukObject& definition,
                                           Ability* parent) {
    // Registered class names are tried first; the base class below is reached when none of them
    // matches.
    if (std::unique_ptr<Ability> kind = make_ability_kind(class_name, owner, definition, parent)) return kind;
    // A definition without a class (absent, or not a plain value) arrives as "none" or "None" and
    // is the base ability every class shares; a class named but unknown (a typo, "None" written
    // out) is refused.
    const RukObject& named = definition.child("class");
    // The test looks at the stored type and not at the text, because by now a missing class and a
    // written "None" have the same name.
    const bool classless = named.type != RukObject::Type::String && named.type != RukObject::Type::Number &&
                           named.type != RukObject::Type::Bool;
    if (classless && (class_name == "none" || class_name == "None")) return std::make_unique<Ability>(owner, definition, parent);
    Logger::warning("NO ABILITY NAMED " + class_name, "construction");
    return nullptr;
}

std::unique_ptr<Ability> construct_ability(const std::string& class_name, characters::VirtualCharacter* owner,
                                           const RukObject& definition) {
    // The constructor runs without any owner, since a virtual character is not a Character.
    std::unique_ptr<Ability> made = construct_ability(class_name, static_cast<Character*>(nullptr), definition, nullptr);
    if (!made) return nullptr;
    made->virtual_owner = owner;
    // The data read during construction knew no owner, so it is read again now that virtual_owner
    // is set.
    made->refresh_data();
    return made;
}

namespace {
// The abilities whose construction is under way on this thread, outermost first: an ability's
// companions (sub, chain and AI abilities) are built inside its constructor.
thread_local std::vector<std::string> t_abilities_being_built;
// Companions of companions deeper than this are refused: the game's own nest two or three deep,
// and a mod's chain of thousands would overflow the stack.
constexpr size_t kMaxCompanionDepth = 16;
}  // namespace

namespace {
// What follows the prefix is the pool's name: "RandomFromFire" draws from the pool "Fire".
constexpr std::string_view kRandomFrom = "RandomFrom";

// An ability of the pool the owner has in no level of the same name, drawn by shuffling the pool
// with the rules stream; empty when the owner has them all, or the pool is empty or unknown.
std::string ability_of_pool(const Character* owner, const std::string& pool_name) {
    const RukObject& pool = cat_content().ability_pools.child(pool_name);
    if (!pool.exists()) {
        Logger::warning("No ability pool named " + pool_name, "abilities");
        return {};
    }
    std::vector<std::string> names;
    for (const RukObject& e : pool) names.push_back(e.get_string_or(""));
    // Shuffling once and taking the first name not held gives every free name the same chance
    // without drawing again: if the order is C, A, B and C is held, the result is A. Without an
    // owner nothing is held and the first name wins.
    random_shuffle(names, thread_random);
    std::vector<Ability*> held;
    if (owner) held = owner->get_abilities(true);
    for (const std::string& n : names)
        if (std::none_of(held.begin(), held.end(), [&n](const Ability* a) { return a && a->definition_name() == n; }))
            return n;
    return {};
}
}  // namespace

// Names with the random prefix pass without a look at their pool, so create_ability can still
// return null for a name that this function accepts.
bool ability_name_undefined(const std::string& name) {
    return name.compare(0, kRandomFrom.size(), kRandomFrom) != 0 && !ability_definitions().contains(name);
}

// Returns null, with a warning in most cases, when the name is unknown, the pool has nothing to
// offer, or the companion guards refuse it. Constructors that build companions come back in here,
// which is what the list of names under construction keeps track of.
std::unique_ptr<Ability> create_ability(Character* owner, const std::string& requested, Ability* parent) {
    std::string name = requested;
    if (name.compare(0, kRandomFrom.size(), kRandomFrom) == 0) {
        name = ability_of_pool(owner, name.substr(kRandomFrom.size()));
        if (name.empty()) return nullptr;
    }
    const RukObject& defs = ability_definitions();
    if (!defs.contains(name)) {
        Logger::warning("no ability named " + name, "abilities");
        return nullptr;
    }
    auto& building = t_abilities_being_built;
    // If A has the companion B and B names A again, the list holds A and B when A is asked for a
    // second time. That request is refused and B is built without it, where otherwise the two
    // would construct each other without end.
    if (std::find(building.begin(), building.end(), name) != building.end()) {
        Logger::warning("ability " + building.front() + ": the companion " + name +
                            " is one of the abilities it is part of; it is left out",
                        "abilities");
        return nullptr;
    }
    // With 16 names already under construction, the seventeenth is turned away.
    if (building.size() >= kMaxCompanionDepth) {
        Logger::warning("ability " + building.front() + ": its companions nest more than " +
                            std::to_string(kMaxCompanionDepth) + " deep; " + name + " is left out",
                        "abilities");
        return nullptr;
    }
    building.push_back(name);
    // The destructor takes the name off on every way out, including an exception from a
    // constructor; a name left behind would block that ability on this thread from then on. It is
    // declared after the push, so it never removes a name that was not added.
    struct Built {
        ~Built() { t_abilities_being_built.pop_back(); }
    } built;
    const RukObject& d = defs.child(name);
    // The default must stay "none", since construct_ability accepts that spelling for definitions
    // without a class.
    std::unique_ptr<Ability> made = construct_ability(d.child("class").get_string_or("none"), owner, d, parent);
    // The parent is available to the constructor as an argument, but the finished ability leaves
    // here without a link to it.
    if (made) made->parent_ability = nullptr;
    return made;
}

PassiveLinks& passive_links() {
    static ProcessHook<PassiveLinks> hook("passives of abilities");
    return hook.get();
}

std::vector<Character*> swallowed_by(const Character* eater) {
    // The reader is a link that may not be set; then nobody counts as swallowed and callers get an
    // empty list.
    auto* const reader = passive_links().swallowed_characters_of;
    return eater && reader ? reader(eater) : std::vector<Character*>{};
}

Passive* attach_ability_passive(Character* owner, const std::string& name, const RukObject& data, bool permanent,
                                Ability* granting) {
    if (!owner || !passive_links().attach_passive_by_name) return nullptr;
    Passive* p = passive_links().attach_passive_by_name(name, owner, data, permanent);
    // The granting ability is recorded after the passive has been attached, so the attaching code
    // cannot read it yet.
    if (p && granting) p->granting_ability = granting;
    return p;
}

// Returns its own copy of the list, so callers may reorder or trim it without changing the level.
// A missing owner, entity or level gives an empty list.
std::vector<iVec2D> level_tagged_cells(Character* owner, const std::string& tag) {
    if (!owner || !owner->entity) return {};
    Level* level = owner->entity->FindSceneComponent<Level>();
    if (!level) return {};
    return level->tag_locations[tag];
}

}  // namespace brennic::abilities
