// A combatant, as far as the engine's effects and the battlefield need one: where it stands on
// the grid, its faction, the flags and numbers that movement, path costs and tiles read, and the
// hooks through which hits, elements and tiles reach it. The characters subsystem fills in the
// rest of the class and overrides the hooks; the bodies here are the least the battlefield
// needs to run headless (a hit takes health and records its statuses by name). Its passives
// (class passives, items, statuses ...) are the components of its entity, kept in one ordered
// list that every battle event walks.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/AbilityOwnerState.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "util/ComponentHandle.h"
#include "util/Vec.h"

namespace brennic {

class Ability;
class Brain;
class CombatAnimationQueue;
class TacticsGrid;
class TacticsObject;
class TacticsTile;
class Transform;
class RendererIso;
class Shadow;
class Animator;
class StatusBar;
class CatParts;
class Flasher;

// What a character's data says about its turns in a round (the data keys in the comments).
struct TurnOrderData {
    bool takes_turns = true;                         // "takes_turns"
    int32_t dispersed_bonus_turns = 0;               // "dispersed_bonus_turns"
    int32_t evenly_dispersed_bonus_turns = 0;        // "evenly_dispersed_bonus_turns"
    int32_t stacked_bonus_turns = 0;                 // "stacked_bonus_turns"
    int32_t round_start_bonus_turns = 0;             // "round_start_bonus_turns"
    int32_t round_end_bonus_turns = 0;               // "round_end_bonus_turns"
    bool takes_main_turn = true;                     // "takes_main_turn"
    bool dispersed_bonus_turns_before_cats = false;  // "dispersed_bonus_turns_before_cats"
    bool disperse_main_turns = false;                // "disperse_main_turns"
    bool first_turn_is_main_turn = false;            // "first_turn_is_main_turn"
    bool last_turn_is_main_turn = false;             // "last_turn_is_main_turn"
    bool dispersed_bonus_turns_consider_initiative = true;  // same name
};

// A pushed character's knockback settings, reset to these values when a knockback ends.
struct KnockbackState {
    int32_t damage_override = -1;
    int32_t bonus_damage = 0;
    int32_t speed = 1;
    PooledHandle<Component> knocking_character;
    bool no_slide = false;
    int32_t chain_knockback = 0;
    int32_t chain_damage_override = -1;
    bool extra = false;
};

// One entry of a hit's preview: what it would do to one character.
struct SpeculativeDamageResult {
    Character* target = nullptr;
    int32_t amount = 0;
};

// Who may walk through a character ("move_block").
enum class MoveBlock : int32_t { nothing = 0, unallied = 1, everything = 2, everything_even_when_dead = 3 };

// "type"
enum class CharacterKind : int32_t { normal = 0, small = 1, boss = 2, cat = 3, object = 4 };

class Character : public DeriveComponentWithBoilerplate<Character, Component, 503> {
public:
    Character();
    ~Character() override;

    TacticsObject* grid_object = nullptr;
    Transform* transform = nullptr;

    // Factions (current, native, base); the player's side is 1.
    int16_t faction = 1;
    int16_t native_faction = 1;
    int16_t base_faction = 1;
    bool dead = false;
    bool knockback_immune = false;
    bool inanimate = false;
    bool is_static = false;
    bool is_player_cat = false;
    // Bound to cat data (a cat of the player's house), and one of the party's cats.
    bool has_cat_data = false;
    bool party_cat = false;
    bool trample = false;
    // Every trap's danger counts in this character's path costs, not only its allies' traps.
    bool every_trap_danger = false;
    // Path costs keep trampled allies expensive; move abilities clear it while planning.
    bool avoid_trampling_allies = true;
    // Set by a water current's push, cleared when the knockback ends.
    bool current_carried = false;
    CharacterKind kind = CharacterKind::normal;
    MoveBlock move_block = MoveBlock::unallied;
    int32_t health = 10;
    int32_t health_regen = 0;
    int32_t mana_regen = 0;
    int32_t tile_desire_cost = 0;
    double luck = 0.0;
    double ai_scale = 1.0;
    std::vector<std::string> tags;
    // Bits 0-63 are the character's own elements, 128-191 the elements of the tiles it crosses
    // for free; the others are behaviour flags (20: nothing walks through it).
    std::bitset<256> flags;
    // Statuses received by name and their stacks, in the order they first arrived.
    std::vector<std::pair<std::string, int32_t>> statuses;

    // What the turn order, the level and knockbacks read.
    // The definition's name as the level asked for it.
    std::string name;
    // Base initiative + 2 x speed, as the stats last made it.
    int32_t initiative = 0;
    // Unique in the battle; orders equal initiatives the same way every round.
    int32_t tiebreak = 0;
    int32_t round_start_initiative = 0;
    // Granted by passives until the stats are recomputed.
    int32_t extra_dispersed_turns = 0;
    TurnOrderData turn_order;
    bool active = true;
    // An ability it may cast while dead, or its own flag.
    bool can_act_while_dead = false;
    // The adventure cat it was made from (has_cat_data), else -1.
    int64_t cat_id = -1;
    bool may_flee = false;
    bool rare_elite = false;
    // "blocking" in its data: stops pushed objects as a trampler does.
    bool blocking = false;
    int32_t familiar_index = -1;
    // "properties"."boss_minions_runaway" of its data.
    bool boss_minions_runaway = true;
    iVec2D facing{0, 0};
    // The character whose brain decides for this one (charm, possession), when valid.
    PooledHandle<Character> controller;
    // The ability being cast, or null.
    Ability* casting = nullptr;
    KnockbackState knockback;

    // Takes turns and is alive (or may act while dead).
    bool acts() const { return turn_order.takes_turns && (!dead || can_act_while_dead); }
    // Leaves the turn order and frees its tie-break (not while its scene shuts down).
    void end() override;

    // Hooks.
    virtual void ReceiveDamage(const DamageInstance& damage);
    virtual std::vector<SpeculativeDamageResult> SpeculativeDamage(const DamageInstance& damage, bool option,
                                                                   bool no_spread);
    virtual bool IsAlly(const Character* other, bool strict = false) const;
    virtual bool IsEnemy(const Character* other, bool strict = false) const;
    virtual bool HasTrample() const { return trample || HasStatus("Trample"); }
    // Hands the elements acting on the character to every enabled passive.
    virtual void OnElementInfluence(const ElementList& elements);
    virtual void CancelQueuedMovement(bool) {}
    // The character's animation queue (combat_animation_queue). Without one a callback runs at
    // once and a delay is nothing.
    virtual void QueueCallback(std::function<void()> callback, bool cancelable);
    virtual void QueueDelayFront(double seconds);
    virtual bool IsAnimationBusy() const;

    bool has_flag(int n) const { return n >= 0 && n < 256 && flags.test(static_cast<size_t>(n)); }
    // Its own elements: the innate ones (bits 0-63) and every enabled passive's.
    ElementList get_elements() const;
    ElementList innate_elements() const { return bits_as_elements(0); }
    ElementList free_tile_elements() const { return bits_as_elements(128); }
    void set_elements(const ElementList& e) { set_bits_from(0, e); }
    void set_free_tile_elements(const ElementList& e) { set_bits_from(128, e); }
    bool HasStatus(std::string_view name) const { return status_stacks(name) > 0; }
    int32_t status_stacks(std::string_view name) const;
    void add_status(std::string_view name, int32_t stacks);
    bool IsPlayerCatWithData() const { return is_player_cat && has_cat_data; }

    // Every tile under the character's footprint: none when dead; only tall tiles (and traps
    // when it always triggers them) when it flies or ignores tiles; liquid tiles only while it
    // stands fully in liquid.
    std::vector<TacticsTile*> standing_tiles() const;
    void for_each_standing_tile(const std::function<void(TacticsTile*)>& fn) const;
    ElementList get_standing_tile_elements() const;

    // What the passives read and rewrite.
    CombatAnimationQueue* combat_animation_queue = nullptr;
    Brain* brain = nullptr;
    // A hit that affects corpses is being applied to this character right now: statuses that
    // are refused on the dead land while it is set.
    bool taking_corpse_hit = false;
    // Set during the last stat recomputation by a passive whose statuses survive death.
    bool keep_statuses_on_death = false;
    // Elements whose statuses the character refuses.
    ElementList element_immunity;
    // The ability slots. The character owns all but the bonus ability (see end()).
    Ability* basic_move = nullptr;
    Ability* basic_attack = nullptr;
    Ability* bonus_ability = nullptr;
    std::vector<Ability*> spells;

    // Abilities the character owns, looked up by their definition name.
    std::vector<std::unique_ptr<Ability>> abilities;
    // Makes an ability by name for a character when content asks for one it does not have;
    // installed by construction by name, null until then (FindOrCreateAbility then only finds).
    static inline std::unique_ptr<Ability> (*ability_maker)(const std::string& name, Character* owner) = nullptr;

    // --- The passive list. Ordered by priority, then update priority, class id and creation
    // serial, lowest first; removed passives are left out, and while the character is dead so are
    // passives that are not active_while_dead. A walk holds the list still: passives added or
    // removed meanwhile only mark it dirty, and the next walk after the last one ends sees them.
    const std::vector<Passive*>& get_passives();
    // Calls fn on every enabled, not removed passive of the list, in its order.
    template <class F> void for_each_passive(F&& fn);
    // Every passive of the character's entity, removed and disabled ones included, in the list's
    // order.
    template <class F> void for_each_passive_all(F&& fn);
    void mark_passives_dirty() { passives_dirty = true; }

    // The aura passives that reach the character: those registered on the cells of its footprint,
    // then the grid's battle-wide passives, filtered by each aura's rules and sorted like the
    // passive list. Cached until the grid's aura stamp moves.
    const std::vector<Passive*>& get_affecting_auras();
    template <class F> void for_each_affecting_aura(F&& fn);

    // --- What the passive base asks of the character.
    TacticsGrid* grid() const;
    iVec2D position() const;
    bool off_grid() const;
    bool has_tag(std::string_view tag) const;
    // Its own elements and the battle-wide passives'.
    ElementList get_affecting_elements();
    // Rebuilds the ability slot names: every passive, then every aura reaching the character,
    // may rewrite the basic move and attack, the bonus ability and the spell list.
    void recompute_item_effects();
    Ability* FindAbility(std::string_view ability_name, bool quiet) const;
    Ability* FindOrCreateAbility(const std::string& ability_name);
    // Carries out an action of the character at once: a cast (kind 2) triggers its ability.
    void DoAction(TurnAction action);

    // Raised whenever a passive is set up.
    int64_t passive_change_counter = 0;
    // Above 0 while the passive list is walked.
    int32_t passive_iteration = 0;
    bool passives_dirty = true;

    // --- Set-up from data and from cats, stats, derived stats, items, equipment, data values.
    //
    // The record as the set-up fills it. Several of its fields were already here under the names
    // the battlefield uses, and keep them: the grid object is `grid_object`, the animation queue
    // `combat_animation_queue`, the ability being cast `casting`, the kind `kind`, the faction
    // read from data `base_faction`, the faction in effect `faction` and the one the ally test
    // uses `native_faction`, the elements the low bits of `flags`, the turn-order key `tiebreak`,
    // the turn structure `turn_order`, the knockback state `knockback`, the level's elite mark
    // `rare_elite`, may-run-away `may_flee`, and the passive walk's depth `passive_iteration`.

    // Not set yet (a starting health or mana); a cat's carried health uses it for "full".
    static constexpr int32_t kNotSet = 0x3fffffff;
    // A grid cell that was never set.
    static constexpr iVec2D kNoCell{-5000, -5000};
    enum Stat : int32_t { kStr = 0, kDex, kCon, kInt, kSpd, kCha, kLck, kStatCount };

    // Links to the entity's components and to the cat. Presentation objects are opaque to the
    // rules: the graphics set-up fills them, the rules only pass them on.
    RendererIso* renderer = nullptr;
    Shadow* shadow = nullptr;
    // Draws overlay_clip on its own entity; end() destroys that entity.
    RendererIso* overlay_renderer = nullptr;
    Animator* animator = nullptr;
    StatusBar* status_bar = nullptr;
    // The cat the character stands for; null for characters that are not cats.
    CatData* cat = nullptr;
    CatParts* cat_parts = nullptr;
    Flasher* flasher = nullptr;
    RendererIso* water_renderer = nullptr;
    // -1000 each: not placed yet.
    Vec3D last_world_position{-1000.0, -1000.0, -1000.0};
    // `cat` is a private copy that end() destroys.
    bool owns_cat_copy = false;
    // The director's saved spawn record this character belongs to; -1 none.
    int32_t spawn_record_index = -1;

    // Abilities and actions (the slots are above).
    std::vector<Ability*> extra_abilities;
    // Taken out of a slot with running state (charges, cooldowns); given back when the same name
    // returns to the same slot.
    std::vector<Ability*> stored_abilities;
    // The slot each stored ability came from (-2 move, -1 attack, 0.. spells, 4 bonus), by index.
    std::vector<int32_t> stored_ability_slots;
    Ability* primed_ability = nullptr;
    TurnAction current_action;
    TurnAction pending_action;
    std::vector<Ability*> chained_casts;
    // Out of their slots but still running; the idle upkeep deletes those no longer in use.
    std::vector<Ability*> retired_abilities;
    bool retired_abilities_added = false;

    // Definition, names and texts. `definition` is never null: the shared null node before init.
    const RukObject* definition = &RukObject::shared_null;
    // The raw graphics name (graphics.name); the shown name is `shown_name`.
    std::string display_name;
    std::string tooltip;
    const RukObject* keyword_tooltips = nullptr;
    std::u16string shown_name;
    std::string kind_label;
    std::string default_projectile;
    std::string default_attack_animation;
    std::string overlay_clip;
    std::string tactical_view_frame = "auto";

    // Faction and behaviour settings.
    int32_t faction_override = -1;
    bool inherit_faction = false;
    bool force_not_familiar = false;
    bool kill_required_now = true;
    bool kill_required = true;
    // 0 "default", 1 "stationary", 2 "support".
    int32_t auto_run_priority = 0;
    // 0 "pierce", 1 "receive_and_block", 2 "block".
    int32_t aoe_pierce_mode = 0;
    double base_ai_scale = 1.0;
    iVec2D target_facing{0, 0};
    iVec2D start_cell{0, 0};
    int32_t art_flip = 1;
    int32_t face_flip_state = 1;
    bool no_horizontal_flip = false;
    bool no_splatter = false;
    iVec2D lock_orientation{0, 0};
    bool always_face_forward = false;
    int32_t portrait_index = 0;
    double move_speed_multiplier = 1.0;
    // Size before champion and elite growth.
    double base_scale = 1.0;
    double shadow_size = 1.0;
    int32_t piece_alt_frame = 1;
    std::string facing_animation;
    // The portrait display object; owned, released by end().
    std::shared_ptr<void> portrait_clip;
    std::vector<ItemEffectRecord> item_effect_entries;
    std::vector<PassiveEntryRecord> passive_entries;
    std::vector<std::string> elite_buffs;
    std::vector<std::string> elite_buff_labels;
    // Weak links: the spawner or partner may die first.
    PooledHandle<Character> spawner;
    PooledHandle<Character> turn_partner;
    bool spawned_by_character = false;
    int32_t forced_animation_state = -1;
    std::string spawnin_animation_override;

    // Health, shields and run-time state. `health` keeps the battlefield's bare default; init
    // sets it to kNotSet before reading the definition.
    int32_t shield = 0;
    int32_t divine_shield = 0;
    int32_t max_health = -1;
    bool overheal_allowed = false;
    bool overmana_allowed = false;
    bool recompute_scratch_flag = false;
    bool revivable_hit = false;
    bool dead_state_applied = false;
    bool spawned_as_corpse = false;
    bool died_from_damage = false;
    bool corpse_popped = false;
    bool pop_corpse_now = false;
    bool death_animation_started = false;
    bool death_rattle_active = false;
    bool use_turn_animations = false;
    bool four_way_animations = false;
    bool shields_keep_alive = false;
    bool fades_instead_of_dying = false;
    bool allow_offmap_corpse = false;
    PooledHandle<TacticsObject> last_damage_source;
    int32_t lowest_health = kNotSet;
    int32_t most_health_missing = 0;
    int32_t last_damage_taken = 0;
    int32_t last_damage_dealt = 0;
    int32_t name_number = 1;
    std::string death_name;
    // Kept across recompute_stats only while keep_linked_character is set.
    PooledHandle<Character> linked_character;
    bool keep_linked_character = false;
    // Emptied by every recompute_stats.
    std::vector<ComponentHandle> recompute_list_a;
    std::vector<ComponentHandle> recompute_list_b;
    bool knock_hit_counted = false;
    int32_t knockback_budget = 25;
    std::vector<Character*> contact_partners;
    int64_t contact_partners_frame = -1;

    // Stats, always in the order str, dex, con, int, spd, cha, lck.
    std::array<int32_t, kStatCount> base_stats{5, 5, 5, 5, 5, 5, 5};
    std::array<int32_t, kStatCount> stats{5, 5, 5, 5, 5, 5, 5};
    int32_t base_movement = 0;
    int32_t base_initiative = 0;
    int32_t base_mana_regen = 0;
    int32_t base_health_regen = 0;
    int32_t base_health = 0;
    // base_health as init set it, kept for re-applying item bonuses.
    int32_t base_health_template = 0;
    int32_t base_mana = 0;
    int32_t base_initial_mana = 0;
    int32_t base_melee_damage_bonus = 0;
    int32_t base_ranged_damage_bonus = 0;
    int32_t base_bonus_range = 0;
    int32_t base_bonus_melee_range = 0;
    int32_t base_bonus_spell_range = 0;
    double base_backstab_bonus = 1.25;
    int32_t base_backstab_bonus_add = 0;
    bool flying = false;
    bool tall = false;
    bool base_grid_flag = false;
    bool ignore_tiles = false;
    bool mana_matters = false;
    bool base_can_be_backstabbed = true;
    bool base_can_be_backstabbed_extra = false;
    int32_t base_crit_chance = 0;
    double base_crit_multiplier = 1.0;
    // 999999: indestructible.
    int32_t base_corpse_health = 1;
    // Thorns: inactive until a passive marks them active.
    DamageInstance base_contact_damage;
    DamageInstance base_contact_damage_second;
    std::vector<std::string> hidden_tags;
    std::vector<std::string> base_tags;
    std::vector<std::string> base_hidden_tags;
    std::vector<std::string> inanimate_status_whitelist;
    int32_t movement = 5;
    int32_t weak_threshold = 5;
    int32_t con_bonus_count = 0;
    int32_t bonus_melee_damage = 0;
    int32_t bonus_ranged_damage = 0;
    int32_t bonus_spell_damage_display = 0;
    int32_t bonus_basic_spell_damage = 0;
    int32_t bonus_range = 0;
    int32_t bonus_melee_range = 0;
    int32_t bonus_spell_range = 0;
    double backstab_bonus = 1.25;
    int32_t backstab_bonus_add = 0;
    // Added to an attacker's backstab multiplier against this character.
    double backstab_vulnerability = 0.0;
    DamageInstance contact_damage;
    DamageInstance contact_damage_second;
    // Emptied by each recompute; a change of it raises stats_version.
    std::string recompute_note;
    int32_t crit_chance = 0;
    double crit_multiplier = 2.0;
    double luck_bonus = 0.0;
    // 10, or 5 for an old cat.
    int32_t exhaustion_round = 10;

    // Variant, turn structure and flags.
    bool can_be_backstabbed = true;
    bool can_be_backstabbed_extra = false;
    // The backstab rules of IsBackstab, reset by each recompute and set by passives.
    bool backstab_all_sides = false;
    bool backstab_front_too = false;
    bool backstab_diagonal = false;
    bool backstab_side = false;
    bool two_fronts = false;
    bool two_fronts_switch = false;
    bool base_knockback_immune = false;
    bool can_collect_coins = false;
    bool can_eat_food = false;
    bool sinks = true;
    bool always_huge_mask = false;
    bool can_grant_extra_turns = true;
    int32_t held_coins = 0;
    bool access_to_player_inventory = false;
    bool adrenaline_given = false;
    bool recompute_flag_a = false;
    bool recompute_flag_b = false;
    bool spawn_flag = false;
    double recompute_factor = 1.0;
    int32_t reported_initiative = 10;
    int32_t elite_buff_count = 0;
    int32_t champion_growth = 0;
    int32_t corpse_health = 3;
    int32_t status_display_count_max = -1;
    bool indestructible_corpse = false;
    bool speculative_inanimate = false;
    bool ignore_mouseover = false;
    bool recompute_flag_c = false;
    bool is_champion = false;
    bool is_elite = false;
    bool champion_or_elite = false;
    bool can_be_overkilled = true;
    bool spare_flag = true;
    bool died_flag = false;
    double champion_multiplier = 1.0;
    int32_t champion_min_health = 0;
    uint64_t recompute_bits_a = 0;
    uint64_t recompute_bits_b = 0;
    int32_t move_points = 0;
    int32_t act_points = 0;
    int32_t mana = kNotSet;
    int32_t max_mana = -1;
    Equipment held_item;
    iVec2D remembered_cell = kNoCell;
    int32_t remembered_index = -1;
    double uifloaters_offset = 1.0;
    Vec2D projectile_spawn_offset{0.0, 0.0};
    iVec2D settled_cell = kNoCell;
    int32_t turn_kind = 0;
    bool snap_to_cell_on_start = true;
    bool started = false;
    bool cat_passives_attached = false;
    std::string water_overlay_name = "none";
    const void* water_overlay_tile = nullptr;
    int32_t deathpoof_size = 3;
    std::vector<std::string> pending_damage_popups;
    int64_t standing_tiles_stamp = -1;
    int64_t auras_battle_stamp = -1;
    uint64_t stats_version = 0;
    int32_t tile_iteration_depth = 0;
    // 1 or more: the character is moving.
    int32_t moving_count = 0;
    bool recomputing = false;
    bool item_effects_pending = false;
    bool refreshing_passives = false;
    bool passives_refresh_pending = false;
    bool resolve_overlaps_pending = false;
    bool view_bleeding_characters_as_enemies = false;
    bool view_bugs_as_enemies = false;
    bool aggro_target_is_enemy = false;
    bool visually_spiky = false;
    bool death_state_a = false;
    bool death_state_b = false;
    bool gib_handled = false;
    bool splat_played = false;
    bool keep_corpse_offset = false;
    bool gibbed = false;

    // --- Animation states, graphics, script functions, start and the per-frame upkeep.

    // --- Damage, facing, actions, the turn's beginning and end, gains.

    // --- Death and revival, lists, abilities by name, allegiance, running away, names, events.

    // What the character keeps for the abilities it casts (counters of its turn, cantrip groups,
    // last targeted cell, the refresh counter its abilities compare with).
    AbilityOwnerState ability_state;

    // --- Deferred work and what it shows: the animation queue, displacement, numbers, overlays.

private:
    // --- Set-up and stats (private).
    // Deletes the abilities and extra passive entries the character owns and the cat copy, and
    // empties their lists (end() and the destructor).
    void release_owned();

    // --- Animation and upkeep (private).

    // --- Damage and turns (private).

    // --- Death, lists and events (private).

    // --- Deferred work (private).

    std::vector<Passive*> passive_list_;
    bool passive_list_dead_ = false;
    std::vector<Passive*> auras_;
    uint64_t auras_stamp_ = ~uint64_t{0};
    int32_t aura_iteration_ = 0;

    ElementList bits_as_elements(size_t first) const;
    void set_bits_from(size_t first, const ElementList& e);
};

template <class F> void Character::for_each_passive(F&& fn) {
    const std::vector<Passive*>& list = get_passives();
    ++passive_iteration;
    // The list does not change while the counter is raised, so indices stay good.
    for (size_t i = 0; i < list.size(); ++i) {
        Passive* p = list[i];
        if (p->enabled && !p->removed && !p->destroyed) fn(p);
    }
    --passive_iteration;
}

template <class F> void Character::for_each_passive_all(F&& fn) {
    std::vector<Passive*> all;
    for (Component* c : entity->components)
        if (c && !c->destroyed && c->has_type(Passive::kTypeId)) all.push_back(static_cast<Passive*>(c));
    sort_passives(all);
    for (Passive* p : all) fn(p);
}

template <class F> void Character::for_each_affecting_aura(F&& fn) {
    const std::vector<Passive*>& list = get_affecting_auras();
    ++aura_iteration_;
    for (size_t i = 0; i < list.size(); ++i) {
        Passive* p = list[i];
        if (!p->removed && !p->destroyed) fn(p);
    }
    --aura_iteration_;
}

}  // namespace brennic
