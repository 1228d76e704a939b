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
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/AbilityOwnerState.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/battlefield/TurnOrder.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Transform;
class RendererIso;
class Animator;
}  // namespace brennic
namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::ai {
class Brain;
}  // namespace brennic::ai
namespace brennic::battlefield {
class TacticsGrid;
class TacticsObject;
class TacticsTile;
class TurnControl;
class Level;
struct AdventureState;
class Shadow;
}  // namespace brennic::battlefield
namespace brennic::cats {
struct equipment_bonus;
class CatData;
struct equipment_bonus;
class CatParts;
class Flasher;
}  // namespace brennic::cats
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items
namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf

namespace brennic::characters {

class CombatAnimationQueue;
class StatusBar;
struct HitEffects;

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

// One predicted outcome of a hit (Character::SpeculateDamage).
struct SpeculatedHit {
    Character* target = nullptr;
    double health_change = 0.0;
    double amount = 0.0;
    double buff_value = 0.0;
    double debuff_value = 0.0;
    bool kill = false;
    int32_t knockback_x = 0;
    int32_t knockback_y = 0;
    double additive_value = 0.0;
    double multiplier = 1.0;
};

// One entry of a hit's preview: what it would do to one character, with the whole prediction the
// AI scores.
struct SpeculativeDamageResult {
    Character* target = nullptr;
    int32_t amount = 0;
    SpeculatedHit detail;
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
    // Set by a status that lends the character to another side for a while (a charm that runs
    // out); reset with the factions at every recompute. The defeat is judged by the side it comes
    // back to, so that a cat lent to the enemy does not lose the battle for its side (the win is
    // judged by the side each fights on now).
    bool faction_lent = false;
    // The side the battle's defeat counts the character on.
    int16_t lasting_faction() const { return faction_lent ? base_faction : faction; }
    // Won over for good to another side by a probe (reset at every recompute): it no longer
    // holds off its side's defeat.
    bool converted = false;
    bool dead = false;
    bool knockback_immune = false;
    bool inanimate = false;
    bool is_static = false;
    bool is_player_cat = false;
    // Bound to cat data (a cat of the player's house), and one of the party's cats.
    bool has_cat_data = false;
    bool party_cat = false;
    // Left out of the level-up that follows a won battle (the tutorial's rigged cat: its lesson
    // was not earned).
    bool skip_level_up = false;
    bool trample = false;
    // Every trap's danger counts in this character's path costs, not only its allies' traps.
    bool every_trap_danger = false;
    // Path costs keep trampled allies expensive; move abilities clear it while planning.
    bool avoid_trampling_allies = true;
    // Set by a water current's push, cleared when the knockback ends.
    bool current_carried = false;
    CharacterKind kind = CharacterKind::normal;
    MoveBlock move_block = MoveBlock::unallied;
    // Not set until the first computation of the numbers (or the start) gives it one.
    int32_t health = kNotSet;
    int32_t health_regen = 0;
    int32_t mana_regen = 1;
    int32_t tile_desire_cost = 0;
    double ai_scale = 1.0;
    std::vector<std::string> tags;
    // Bits 0-63 are the character's own elements, 128-191 the elements of the tiles it crosses
    // for free; the others are behaviour flags (20: nothing walks through it).
    std::bitset<256> flags;

    // What the turn order, the level and knockbacks read.
    // The definition's name as the level asked for it.
    std::string name;
    // Base initiative + 2 x speed, as the stats last made it.
    int32_t initiative = 10;
    // Unique in the battle; orders equal initiatives the same way every round.
    int32_t tiebreak = 0;
    int32_t round_start_initiative = 0;
    // Granted by passives until the stats are recomputed.
    // Set at each recomputation by the passives that give them.
    int32_t extra_dispersed_turns = 0;
    bool counts_as_corpse = false;
    TurnOrderData turn_order;
    bool active = true;
    // An ability it may cast while dead, or its own flag.
    bool can_act_while_dead = false;
    // The adventure cat it was made from (has_cat_data), else -1.
    int64_t cat_id = -1;
    bool may_flee = true;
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
    // Set while `casting` is a primed ability going off at the start of the turn.
    bool releasing_primed = false;
    KnockbackState knockback;

    // Takes turns and is alive (or may act while dead).
    bool acts() const { return TakesTurnsNow(); }
    // Leaves the turn order and frees its tie-break (not while its scene shuts down).
    void end() override;

    // Hooks.
    virtual void ReceiveDamage(const DamageInstance& damage);
    virtual std::vector<SpeculativeDamageResult> SpeculativeDamage(const DamageInstance& damage, bool option,
                                                                   bool no_spread);
    // Final, and the plain ally test inline: path costs ask it of every character a search
    // comes near. A viewer with a link, an aggro target or a view of its own goes the long way.
    [[gnu::always_inline]] virtual bool IsAlly(const Character* other, bool strict = false) const final {
        if (!other) return false;
        if (other == this) return true;
        if (allied_to_spawner || allied_to_illusion_link || aggro_target_is_enemy ||
            view_bleeding_characters_as_enemies || view_bugs_as_enemies)
            return ally_through_links(other, strict);
        return allied_by_factions(other, strict);
    }
    virtual bool IsEnemy(const Character* other, bool strict = false) const final;
    // Its own trample flag, or a live trample status of any kind (one that lasts only until its
    // owner rests tramples too).
    virtual bool HasTrample() const;
    // Hands the elements acting on the character to every enabled passive.
    virtual void OnElementInfluence(const ElementList& elements);
    // Drops the cancelable Move steps of the queue; with push_others, whoever shares the cells
    // where the walk stopped is settled elsewhere.
    virtual void CancelQueuedMovement(bool push_others);
    // The character's animation queue (combat_animation_queue). Without one a callback runs at
    // once and a delay is nothing.
    virtual void QueueCallback(std::function<void()> callback, bool cancelable);
    virtual void QueueDelayFront(double seconds);
    virtual bool IsAnimationBusy() const;

    // One behaviour bit: the character's own, else one its passives and statuses report among
    // their elements (a stun gives the stunned bit this way).
    bool has_flag(int n) const;
    // Its own elements: the innate ones (bits 0-63) and every enabled passive's.
    ElementList get_elements() const;
    // What the passives add to the innate elements.
    ElementList passive_elements() const;
    ElementList innate_elements() const { return bits_as_elements(0); }
    ElementList free_tile_elements() const { return bits_as_elements(128); }
    void set_elements(const ElementList& e) { set_bits_from(0, e); }
    void set_free_tile_elements(const ElementList& e) { set_bits_from(128, e); }
    // Queries over the statuses on the character's entity (live, not removed), by class name.
    bool HasStatus(std::string_view name) const;
    int32_t status_stacks(std::string_view name) const;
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
    // The ability slots, which the character owns; the bonus slot may hold one its lists own.
    Ability* basic_move = nullptr;
    Ability* basic_attack = nullptr;
    Ability* bonus_ability = nullptr;
    std::vector<Ability*> spells;

    // Abilities the character owns, looked up by their definition name.
    std::vector<std::unique_ptr<Ability>> abilities;

    // --- The passive list. Ordered by priority, then update priority, class id and creation
    // serial, lowest first; removed passives are left out, and while the character is dead so are
    // passives that are not active_while_dead. A walk holds the list still: passives added or
    // removed meanwhile only mark it dirty, and the next walk after the last one ends sees them.
    const std::vector<Passive*>& get_passives();
    // Calls fn on every enabled, not removed passive of the list, in its order.
    template <class F> void for_each_passive(F&& fn);
    // Every passive of the character's entity that is not removed, in the list's order, with no
    // dead filter: what a dead character must still hear (its death, its corpse popping).
    template <class F> void for_each_passive_all(F&& fn);
    // A passive came, went, woke or slept: the list is rebuilt at its next walk, and the
    // abilities, which the passives edit as they are read, re-read their data at their next use.
    void mark_passives_dirty() {
        passives_dirty = true;
        ++ability_state.refresh_counter;
    }
    // Whether a passive of the list may rename, rescale or cancel a status the character receives
    // (or applies). Counted when the list is rebuilt, so enabled or removed passives still count:
    // a yes means ask them, a no that an application may skip the walk. Most characters hold none.
    bool may_filter_received_statuses() { return passive_list_fresh() ? received_status_filters_ > 0 : count_filters(true); }
    bool may_filter_applied_statuses() { return passive_list_fresh() ? applied_status_filters_ > 0 : count_filters(false); }

    // The aura passives that reach the character: those registered on the cells of its footprint,
    // then the grid's battle-wide passives, filtered by each aura's rules and sorted like the
    // passive list. Cached until the grid's aura stamp moves.
    const std::vector<Passive*>& get_affecting_auras();
    template <class F> void for_each_affecting_aura(F&& fn);

    // --- What the passive base asks of the character.
    TacticsGrid* grid() const;
    iVec2D position() const;
    // Not on a cell of its board: never placed, moved to the off-map cell, or without a grid object.
    bool off_grid() const;
    bool has_tag(std::string_view tag) const;
    // Its own elements, the ground's under it and the battle-wide passives'.
    ElementList get_affecting_elements();
    // Rebuilds the ability slot names: every passive, then every aura reaching the character,
    // may rewrite the basic move and attack, the bonus ability and the spell list.
    void recompute_item_effects();
    // The slot words "move", "attack", "bonus", "weapon", "trinket" and "spellN" (N a decimal
    // index into spells), "none", or a definition name. A name that resolves to nothing is null
    // when quiet, a fatal content error otherwise.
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
    enum Stat : int32_t { kStr = 0, kDex, kCon, kInt, kSpd, kCha, kLck, kStatCount };

    // Links to the entity's components and to the cat. Presentation objects are opaque to the
    // rules: the graphics set-up fills them, the rules only pass them on.
    RendererIso* renderer = nullptr;
    Shadow* shadow = nullptr;
    // The mask of the character's picture (a RendererIso of "CharacterMask"), shown only in water;
    // it stands on its own entity, which end() destroys.
    ComponentHandle overlay_renderer;
    Animator* animator = nullptr;
    StatusBar* status_bar = nullptr;
    // The cat the character stands for; null for characters that are not cats.
    CatData* cat = nullptr;
    CatParts* cat_parts = nullptr;
    Flasher* flasher = nullptr;
    // The water clip of the tiles the character stands in (a RendererIso on an entity of its own,
    // made by the late update; end() destroys it).
    ComponentHandle water_renderer;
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
    // Names asked for a slot that the content does not define (a saved cat's ability from a mod
    // that is gone): asked once, as the slots are brought in step at every decision.
    std::vector<std::string> undefined_abilities;
    Ability* primed_ability = nullptr;
    TurnAction current_action;
    TurnAction pending_action;
    std::vector<Ability*> chained_casts;
    // Out of their slots but still running; the idle upkeep deletes those no longer in use.
    std::vector<Ability*> retired_abilities;
    // An ability went to retired_abilities since the idle upkeep last looked.
    bool abilities_retired = false;
    // Set by every removal of an ability, kept for later or retired.
    bool abilities_changed = false;

    // Definition, names and texts. `definition` is never null: the shared null node before init.
    const RukObject* definition = &RukObject::shared_null;
    // The raw graphics name (graphics.name); the shown name is `shown_name`.
    std::string display_name;
    std::string tooltip;
    const RukObject* keyword_tooltips = nullptr;
    std::u16string shown_name;
    // The cat placeholders of the texts ({Catname}, pronouns and the like) for this character:
    // its cat's, or for a character of no cat the no-particular-cat set with its shown name.
    void set_text_replacements() const;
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
    // Drank water: a heat wave's heat spares it.
    bool drank_water = false;
    // Its body leaves the board once it is dead (its update does it, then clears the mark).
    bool vaporize_pending = false;
    // Set by a pulling effect (a black hole, a consuming status) so that it acts on the character
    // once per action; the idle upkeep clears it.
    bool being_pulled_in = false;
    iVec2D lock_orientation{0, 0};
    // Where the character really stands while the AI previews a cast from another cell (it is
    // moved there silently for the preview); (-5000, -5000) outside a preview.
    iVec2D preview_home{-5000, -5000};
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
    // Counts the changes of the portrait's art, so whoever keeps a copy of it knows when to copy
    // it again.
    int32_t portrait_version = 0;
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
    // The body's fall has ended and the count of the blows it still takes waits for the battle to
    // settle (ShowDueCorpseCounter).
    bool corpse_counter_due = false;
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
    DamageInstance contact_damage = inactive_contact();
    DamageInstance contact_damage_second = inactive_contact();
    // Emptied by each recompute; a change of it raises stats_version.
    std::string recompute_note;
    int32_t crit_chance = 0;
    double crit_multiplier = 2.0;
    // What the loot of a battle is scaled by; 1 at each recompute, passives add to it.
    double loot_multiplier = 1.0;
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
    // An item the character carries outside every slot, to hand on to a cat (familiars bound to
    // an item carry it); empty while its id is -1.
    Equipment bound_item;
    iVec2D remembered_cell{-5000, -5000};
    int32_t remembered_index = -1;
    double uifloaters_offset = 1.0;
    Vec2D projectile_spawn_offset{0.0, 0.0};
    iVec2D settled_cell{-5000, -5000};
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

    // What the set-up leaves for the graphics set-up, which owns the renderer: the clip and
    // shadow names, the colour transform of the tint keys, the occlusion choice and the
    // animations that do not block the turn.
    std::string movieclip_name;
    // The sprite and shadow scale the last recompute_stats chose (champion and elite growth, a
    // kitten's size); the presentation writes them to the transform and the shadow.
    double draw_scale = 1.0;
    double shadow_draw_scale = 1.0;
    std::string shadow_clip;
    std::array<float, 3> color_multiply{1.0f, 1.0f, 1.0f};
    std::array<float, 3> color_add{0.0f, 0.0f, 0.0f};
    bool shade_occluded_objects = false;
    std::vector<std::string> non_blocking_animations;
    // properties.mouseover_priority, for the grid object's mouse-over order.
    int32_t mouseover_priority = 0;
    // A chapter_corpse placeholder: the character becomes a corpse once it is set up.
    bool become_corpse_at_init = false;
    // The data file that asked for this character (a level's spawn list, an ability, a save);
    // errors about its definition name it.
    std::string requested_by;

    // A saved description of one spawned or captured character.
    struct SpawnRecord {
        std::string name;
        int32_t initial_health = 0;
        // -1 keeps the definition's.
        int32_t faction = -1;
        // Bit 2 champion, bit 3 champion scaling, bit 4 elite.
        uint32_t variant_bits = 0;
        std::vector<std::string> elite_buffs;
        std::map<std::string, std::string> extra;
    };

    // Builds the character from the definition of `name` (variants and placeholders resolved).
    // from_cat: InitFromCatData is calling (no random cat name, no default abilities).
    // level_spawn: placed by a level's spawn list (the wider initiative variation). An unknown
    // name, size or mutate mode throws CharacterDataError naming `requested_by`.
    void init(const std::string& name, bool from_cat, bool level_spawn);
    void InitFromSpawnRecord(const SpawnRecord& record, int32_t record_index);
    // bind false: the cat is forgotten after the set-up; copy: the character keeps its own copy.
    void InitFromCatData(const std::string& definition_name, CatData* from, bool bind, bool copy);
    void ApplyPassiveEntry(CatPassiveSlot* slot);
    void RemovePassiveEntry(CatPassiveSlot* slot);
    // The derived values from the base values, passives, auras and tiles. `ability`: the ability
    // being cast, or null. The flag is accepted and not used.
    void recompute_stats(Ability* ability, bool flag);
    // Brings the grants of the cat's items and sets in step with its equipment.
    void refresh_passives();
    void AddExtraPassive(CatPassiveSlot entry);
    // The passives of an entry's definition at its level (or the class of its name), each
    // pointing back to the entry.
    std::vector<PooledHandle<Passive>> attach_entry_passives(CatPassiveSlot* entry);
    Ability* TakeStoredOrCreateAbility(const std::string& ability_name, int32_t slot);
    // An ability of the character's own slots, made from its name; a name the content does not
    // define is refused (and warned of) once in the character's life.
    Ability* create_own_ability(const std::string& ability_name);
    // Takes an ability out of every slot; keeps it in stored_abilities when it has running state
    // (and is neither temporary nor an item's), else queues it in retired_abilities.
    void RemoveAbility(Ability* ability, int32_t slot = -3);
    bool IsMidMove() const;
    // Injures the character's cat by the battle's rules (immunities, forced and prevented
    // injuries from its passives); an empty name draws a stat injury. The injury's definition,
    // or the null node when none was given.
    const RukObject& GiveInjury(const std::string& injury_name);
    // The animation pairs of an injury's alt_animations ([from to], or a plain name mapped to
    // itself), in data order; the animation states turn them into aliases.
    static std::vector<std::pair<std::string, std::string>> InjuryAltAnimations(const std::string& injury_name);
    // The id of the shared animation-state table of a list of prefixes: the key is the prefixes
    // joined without a separator; new keys get the next id from 0. *is_new says whether the
    // table must be built.
    static int32_t AnimationSetId(const std::vector<std::string>& prefixes, bool* is_new = nullptr);

    // A data value as a number for this character: a number, a percentage text or an expression
    // over the character's stats. deval_int rounds down and saturates at the int range.
    double deval(const RukObject& value, double default_value, int level = 1, int durability = 0, int item_aux = 0,
                 int x = 0, bool quiet = false);
    int deval_int(const RukObject& value, double default_value, int level = 1, int durability = 0, int item_aux = 0,
                  int x = 0, bool quiet = false);
    // Whether deval reads the value as written: anything but a text that is neither a percentage
    // nor a formula that compiles (which deval reads as its default, and names).
    static bool evaluates(const RukObject& value);

    // The elite buffs of a starting elite: count, roll and the passives of each buff.
    void RollAndApplyEliteBuffs();

    // Replaces the chapter rolls of the spawn content (the pools of the director's current map), for tests.
    static inline std::function<std::string(Character&, bool corpse, const std::string& size)> chapter_roller;
    // The record of a cat by its id while a battle brings its cats in; one per thread, so that
    // battles set up side by side on several threads each find their own team.
    static thread_local std::function<CatData*(Character&, int64_t id)> cat_lookup;
    // The brain the player's characters get while the battle plays itself ("RandomBrain" or
    // "GenericBrain"); empty in a normal battle.
    static inline std::string auto_play_brain;
    // The brains of the character hear that a slot's ability was replaced (AI); the cat art
    // shows the worn items again after a change (presentation).
    static inline std::function<void(Character&, Ability* old_ability, Ability* new_ability)> ability_replaced;
    static inline std::function<void(Character&)> cat_parts_refresh;
    // The item an ability came from (the cat's move or attack supplier, a worn item's grant).
    std::map<const Ability*, int64_t> ability_item_ids;
    // Records the item an ability came from, in the ability too: that is what makes a worn
    // weapon's strike its weapon ability, which the weapon's buffs and wear act on.
    void set_ability_item(Ability* ability, int64_t item_id);

    // --- Animation states, graphics, script functions, start and the per-frame upkeep.

    // The animator state the rules last chose, and the animation that loops in it instead of the
    // state's own (empty: the state's). The view's animator follows; headless, this is all.
    int32_t animation_state = 0;
    std::string animation_state_animation;
    // "F" or "B", with "L" or "R" before it for characters drawn in four directions.
    std::string facing_suffix = "F";
    // Per-character aliases, name -> target: the animator plays the target when asked for the
    // name and the clip has it (a class whose fighters idle with a weapon, an injury's limp).
    std::map<std::string, std::string> animation_aliases;

    void SetAnimationState(int32_t state, const std::string& animation = {});
    void SetFacingSuffix(const std::string& suffix);
    // Sets (or clears) name, name + "F" and name + "B".
    void SetAnimationAlias(const std::string& alias, const std::string& target);
    void ClearAnimationAlias(const std::string& alias);
    // Every animation the clip has in a variant (labels ending in suffix + "F" or "B") plays that
    // variant instead; the remover undoes it.
    void ApplyAnimationVariant(const std::string& suffix);
    void RemoveAnimationVariant(const std::string& suffix);
    // An injury's alt_animations as aliases.
    void ApplyAltAnimations(const std::string& injury_name);
    // The aliases the graphics set-up gives: the cat's class pairs, those of the class named by a
    // data-defined cat's class_anis, the character's own graphics.alt_animations, and the cat's
    // last injury.
    void ApplyGraphicsAliases(const std::string& class_anis = {});

    // A movie clip stopped by a frame script until the character's projectiles are gone.
    PooledHandle<swf::DisplayObject> hook_wait_clip;
    // The primed action keeps its target as an offset from the character's cell, and the facing
    // it was aimed with.
    iVec2D primed_target_offset() const { return current_action.plain.target; }
    iVec2D primed_target_facing() const { return current_action.plain.facing; }

    // Places the character, picks its brain and facing, computes its numbers and plays its first
    // animation; then its passives and the auras reaching it greet it.
    void start() override;
    // Keeps the animation state in line with the character's condition and acts on a change of
    // its dead state.
    void update() override;
    // The shadow's label, queued popups, a forced state, and the release of a waiting script hook.
    void late_update() override;
    // Between actions: idle hooks, removed passives destroyed, retired abilities deleted, broken
    // items taken off, deferred recomputes, knockback bookkeeping reset. Answers the setting
    // "extra_debug_asserts".
    bool idle_upkeep();
    // The equipment multipliers in effect in battle: the live passives replace the cat's passive
    // slot definitions.
    equipment_bonus GetEquipmentBonus();
    Equipment* FindEquippedItem(int64_t item_id);
    // Turns the worn item of that name into one of another name, with a new id, its abilities
    // keeping their charges and uses; false when the cat wears no item of that name.
    bool TransformEquipment(const std::string& from_item, const std::string& to_item);
    // True when the item broke; an indestructible one breaks only when forced.
    bool BreakEquipment(Equipment* item, bool force);
    void CopyKnockbackState(Character& to) const;
    // Lets a clip stopped by "WaitForHookReturn" go on (at its "HookReturn" label when it has one).
    void HookReturn();
    // The label the shadow clip shows: "active" or "inactive", after "player_" or "ally_".
    std::string ShadowLabel() const;
    // Of the cells, the first nearest to the character's cell plus the primed offset, and all
    // that near.
    static iVec2D NearestPrimedTarget(const std::vector<iVec2D>& cells, const Character& c);
    static std::vector<iVec2D> NearestPrimedTargets(const std::vector<iVec2D>& cells, const Character& c);

    // --- Damage, facing, actions, the turn's beginning and end, gains.

    // The hit's round of passives, in its fixed order: element combinations, the ability, the
    // statuses it carries, the attacker and everyone credited, backstab and frontstab, the
    // target, the auras and tiles around it, and the attacker once more. Speculative: nothing is
    // drawn and every carried status counts as applied.
    void receive_damage_passives(DamageInstance& dmg, KillerList* killers, bool speculative);
    // The expected outcomes of a hit on this character (and what its knockback would run into),
    // without drawing or changing anything. raw: no passive round and no weighting.
    std::vector<SpeculatedHit> SpeculateDamage(const DamageInstance& dmg, bool with_knockback, bool raw);
    // This character's contact damage strikes the other, at most once a scene frame per pair.
    void MadeContact(Character* other);
    bool RegisterContact(Character* other);
    // The backstab multiplier (the attacker's, 1.25 without one, plus this character's
    // vulnerability) and addition applied to a hit's amount.
    void ApplyBackstabBonus(DamageInstance& dmg, Character* attacker) const;

    void GainMana(int amount, bool show);
    void GainHealth(int amount, Character* healer, bool is_regen, bool holy, bool overheal_to_shield, bool affect_dead);
    void GainShield(int amount, bool affect_dead);
    void GainDivineShield(int amount, bool affect_dead);
    void GainCoins(int amount);
    // Every passive and the auras reaching the builder adjust a hit the character builds.
    void OnConstructDamage(DamageInstance& dmg);

    void BeginTurn(TurnKind kind);
    void EndTurn();
    void RoundUpkeep();
    void EndMove(bool mark);
    void DoAction(TurnAction action, bool no_wait);
    void SetPendingAction(TurnAction action);

    void Face(iVec2D dir, bool instant, bool force_turn_animation);
    void FaceCell(iVec2D cell, bool force_turn_animation) { Face(GetFacingTowards(cell), false, force_turn_animation); }
    iVec2D GetFacingTowards(iVec2D cell) const;
    iVec2D GetFacingTowardsFrom(iVec2D from, iVec2D to) const;
    bool IsFacingTowards(iVec2D cell) const;
    iVec2D DirectionTo(const Character* other) const;
    iVec2D RotateOffsetByFacing(iVec2D offset, iVec2D facing_to) const;
    // The largest cell offset of the footprint: (0, 0) for one cell, (1, 1) for 2 x 2.
    iVec2D footprint_extent() const;

    // What the hit did last (the presentation reads it; tests too).
    struct HitOutcome {
        int32_t health_before = 0;
        int32_t health_loss = 0;
        int32_t shield_absorbed = 0;
        int32_t divine_used = 0;
        bool was_dead = false;
    };
    HitOutcome last_hit;

    // The turn's counters and links that the record does not keep.
    int32_t turns_taken = 0;
    int32_t turns_this_round = 0;
    // Abilities used this turn: all, basic moves, basic attacks, others.
    int32_t turn_ability_uses[4] = {0, 0, 0, 0};
    int32_t last_spell_slot = -1;
    PooledHandle<Character> knocked_back_by;

    static DamageInstance inactive_contact() {
        DamageInstance d;
        d.from_data = false;
        return d;
    }

    // --- Death and revival, lists, abilities by name, allegiance, running away, names, events.

    // Lists. Every passive of the entity that is not removed, sorted like the passive list, with
    // no dead filter and no cache.
    void get_all_passives(std::vector<Passive*>& out) const;
    // Whether the passive list (removed entries included) holds a passive of exactly that class.
    bool HasPassiveOfType(int32_t class_id);
    // The tiles under the footprint: while alive and flying or ignoring tiles only those that
    // reach the air (and traps, when it always triggers them); otherwise every tile, those that
    // act only on the submerged only while it stands in water. A tile under two cells of a large
    // character is in the list twice. Cached until the grid's tiles or occupants change.
    const std::vector<TacticsTile*>& get_standing_tiles();
    int64_t passive_list_version = 0;
    bool auras_change_abilities = false;

    // Death, corpses and revival.
    // Kills the character once; a second call only zeroes health and shields and drops priming.
    void Die(bool no_injury, const KillerList* killers, bool silent);
    // Brings a dead, unpopped character back (0 keeps its health, at least 1); on the living
    // it only sets health.
    void Revive(int32_t new_health);
    void RefreshCorpseCounter();
    // Shows the count of a body whose fall has ended, when it is still a corpse. The turn
    // controller calls it whenever the battle settles, before whatever comes next.
    void ShowDueCorpseCounter();
    void PopCorpse(bool force);
    void OnCorpsePop(bool force);
    // Kills the character when it lives and takes its body off the board, splattering even when
    // it usually does not; an indestructible corpse stays.
    void VaporizeCorpse();
    void late_unlocked_update() override;
    // The end-of-battle healing of a won battle.
    void ApplyVictoryHealing(bool show);
    // The battle is over: its passives hear it, and its health goes back to its cat, healed by
    // the victory when the battle was won.
    void OnBattleEnd(bool won);
    // Writes its health into its cat's kept record, as the battle left it; its passives hear it.
    void StoreCharacterRecord();
    // Drops the cancelable queued steps of its animation queue; how many went.
    int CancelQueuedAnimations();
    // Stops what it is doing: the cancelable queued steps go, and the cast it is in no longer
    // runs, without its follow-up; how many steps went.
    int InterruptActions();
    // The character behind the last hit's source, while that source still lives.
    Character* Killer() const;
    // The gib count of a popping corpse before the footprint's size factor: 3 x floor(sqrt of the
    // maximum health, plus 10 with no health only shield), held to 3..15.
    static int32_t GibCount(int32_t max_health, bool no_health_only_shield);

    bool unrevivable = false;
    bool suppress_death_hooks = false;
    bool transforms_on_death = false;
    // Set while a timed transformation runs: the old form's art stays where it stands once it
    // leaves the board, to finish playing its change.
    bool keep_display_on_transform = false;
    // "fade", "no_injury", an injury name, or empty for a random one.
    std::string death_injury;
    std::vector<std::string> injury_texts;
    // Its life is its shields alone: a revival leaves its health at 0 (reset at every recompute,
    // set again by the passive that makes it so).
    bool no_health_only_shield = false;
    int32_t victory_heal = 0;

    // Abilities by name. The abilities in their slots: the move (with include_move), the attack,
    // the spells in slot order, the bonus ability.
    std::vector<Ability*> get_abilities(bool include_move) const;
    // Takes turns while dead: its own can_act_while_dead flag, or an ability that may be cast
    // while dead.
    bool CanActWhileDead() const;
    bool TakesTurnsNow() const;

    // Allegiance.
    bool IsNeutralTo(const Character* other, bool by_base_faction = false) const;
    bool IsOnPlayerSide(bool by_base_faction = false) const;
    bool IsPlayerEnemy(bool by_base_faction = false) const;
    bool IsNeutralToPlayer(bool by_base_faction = false) const;
    bool HasAnyElement(const ElementList& mask);
    int TauntPriority(Character* other);
    int SelfTauntPriority(Character* asker);
    bool Priming();
    void CancelPrimed();
    bool IsBackstab(iVec2D direction, iVec2D cell) const;
    bool IsFrontAttack(iVec2D direction, iVec2D cell) const;
    bool IsBackstabbedBy(const DamageInstance& damage) const;

    bool allied_to_spawner = false;
    // The character this one is an illusion of; with the mark it counts that one as an ally.
    PooledHandle<Character> illusion_link;
    bool allied_to_illusion_link = false;
    PooledHandle<Character> aggro_target;
    // Cells the brain measures its distances to foes (or friends) from instead of where they
    // stand, when a passive wants it at one side of its aggro target; empty: where they stand.
    std::vector<iVec2D> enemy_source_cells;
    std::vector<iVec2D> ally_source_cells;
    bool ignored_by_small_enemies = false;
    bool sees_hidden = false;
    bool tramples_temporarily = false;

    // Running away, transformation, spawning and capture.
    void RunAway(bool count_as_escape);
    // 0 stay, 1 run, 2 run (the stationary form).
    int ShouldAutoRun();
    void OnCharacterTransforms(Character* from, Character* into);
    void OnPreSpawnCharacter(std::string& spawn_name);
    void OnSpawnCharacter(Character* spawned, Ability* ability);
    void Capture();
    bool IsPartyCat() const;
    bool IsActivePartyCat() const;
    bool IsFamiliarOf(const Character* owner) const;
    bool IsBoss() const { return kind == CharacterKind::boss; }
    bool turned = false;
    bool force_champion_spawn = false;
    bool inherit_elite_buffs = true;
    bool keep_elite_buff_names = false;
    // Whether the data says it may not be captured ("properties"."uncapturable"), or is captured
    // as a cat ("capture_as_cat").
    bool uncapturable = false;
    bool capture_as_cat = false;

    // Names and portraits. The shown name (shown_name) from the name key (display_name) with the
    // placeholders of this character; the cat-name placeholders for texts about it; the frame
    // label of its portrait box.
    void RefreshDisplayName();
    void SetNameReplacements();
    std::string GetStatusFrameName();
    // Set by the Disguised status: the status menu shows a plain portrait box.
    bool disguised = false;

    // What the character keeps for the abilities it casts (counters of its turn, cantrip groups,
    // last targeted cell, the refresh counter its abilities compare with).
    AbilityOwnerState ability_state;

    // --- Deferred work and what it shows: the animation queue, displacement, numbers, overlays.
    // Where the character's picture stands (x, height, z) and its scale: the animation steps and
    // displacements move it, the view draws it there. Starts off the board until placed.
    Vec3D display_position{-4000.0, 0.0, -4000.0};
    // The picture jumped to display_position (onto the board from off it, or a forced snap): the
    // view draws it there without blending from where it stood, and clears this.
    bool display_jump = false;
    double display_scale = 1.0;
    // How far the picture has faded to black (a fall out of the board).
    double display_darkness = 0.0;
    // Fell off the board (a FallToDeath step ended).
    bool fallen_out = false;
    // Where it returns after leaving the board; the off-map cell when nowhere.
    iVec2D off_board_return_cell{-4000, -4000};
    // The end of a fall out of the board: the character dies where nobody can reach it.
    virtual void FallOut();
    // Turns the character toward a cell: the cardinal direction of the larger difference.
    void FaceTowardCell(iVec2D cell);
    // The picture's stand on the grid object's cell (cell plus display offsets).
    Vec3D cell_display_position(iVec2D cell) const;

    // --- Occupancy: cells shared after a move was cut short.
    // Pushes the other characters on its cells to nearby free cells; one still flying waits for
    // the next check.
    void ResolveOverlaps();
    // Runs ResolveOverlaps when resolve_overlaps_pending is set and neither the queue nor the
    // displacement manager still moves the character.
    void ResolveOverlapsWhenStill();
    // q - p of the closest pair of cells (p in a, q in b, Manhattan distance, first pair wins a
    // tie); (0, 0) when a list is empty.
    static iVec2D NearestCellOffset(const std::vector<iVec2D>& a, const std::vector<iVec2D>& b);
    // --- Priming, finished casts, corpses made at set-up, aura cells.
    // Ends the cast in progress once its ability has completed, then runs the pending follow-up.
    void FinishCast(bool no_wait);
    // A freshly made character becomes a corpse without a death scene.
    void MakeCorpse();
    // Takes the auras of the character's passives off the grid's cells.
    void ClearAuraCells();

    // --- Facing art and anchor points.
    // The horizontal sign of the art (Face sets it from the facing and art_flip; the view draws it).
    int32_t art_facing_sign = 1;
    bool IsPlayingTurnAnimation() const;
    // Where projectiles leave: the art's "projectile_origin" marker, else the spawn offset turned
    // by the facing and scaled by the picture.
    bool HasProjectileOriginMarker() const;
    Vec3D GetProjectileOrigin() const;
    // Above the character, where floating texts rise: its passives may move the point and the
    // height (the flag changes nothing); the anchor is the same without them.
    Vec3D VirtualUIFloaterPosition(bool);
    Vec3D FloaterAnchorPosition() const;

    // --- The cat's own voice, and cats that exist only in a character's data.
    // A voice sound ("Hit", "Death", a mood ...) of the cat that the character is drawn from, spoken
    // by its cat art; a character without cat art has no voice.
    void PlayVoice(const std::string& name);
    // A "_CAT" character without a cat whose graphics name custom_cat_data gets a cat of its own
    // (owned): its looks from the custom-cat entry of that name (the "_Champion" one for a
    // champion or elite when there is one) or from the inline object, its moves, stats and worn
    // items from the definition. The entry's default_face and class_anis are kept for the art and
    // the aliases.
    void MakeCustomCat();
    std::string custom_cat_default_face;
    std::string custom_cat_class_anis;

    // --- Standing in water: the sinking, the water overlay and the mask that cuts the picture.
    // The late update's water step: the water clip of the tiles under the whole footprint (or
    // "none"), the sinking of the picture and what the look shows of it.
    void UpdateWater();
    // The water clip name and the tile that chose it, "none" and null when the character does not
    // stand wholly in water with a water clip.
    std::pair<std::string, const TacticsTile*> WaterUnderFootprint() const;
    // How far a character standing in water sinks.
    static constexpr double kWaterSinkDepth = 0.1;
    // The water clip the loaded art lacked when the character last stood in it (warned once).
    std::string missing_water_clip;
    // --- The portrait's animation: while the character has a portrait, it plays on in step with
    // the frames shown, at the character's time scale.
    void unlocked_update() override;
    // --- Late update: the corpse of a character that died off the map, the primed aim and the
    // retried turn.
    // Set when a character that died off the map was put back on an open cell: its dying
    // animation is still the off-map one. Cleared when it lives again.
    bool died_off_map = false;
    // The direction the character faces once any turn it waits to show has played: its facing,
    // or the facing Face settles on for target_facing.
    iVec2D settled_facing() const;
    // The rules' side of the late update: the primed ability keeps aiming at its target (a new
    // valid cell nearest to the old aim when the old one went; unprimed when none is left or the
    // character is stunned), and the brain draws the aim.
    void keep_primed_aim();
    // A popped corpse whose art has "splat" plays it once and leaves its picture on the ground.
    void PlaySplat();
    // --- Floaters kept inside the battle view.
    // The height offset above `point` lowered so that the raised point stays below the battle
    // view's top edge (by 0.6, or 1.2 right of the turn order strip's edge); unchanged without a
    // battle scene record.
    double ClampFloaterHeight(double offset, Vec3D point) const;
    // --- Hits that may not break into what the character is showing.
    // True during a cast that keeps its caster's state, while the character plays its dying or
    // spawn-in animation, and while it is being consumed: a hit then only flashes it.
    bool SkipsHitAnimation() const;

private:
    // --- Set-up and stats (private).
    // Deletes the abilities and extra passive entries the character owns and the cat copy, and
    // empties their lists (end() and the destructor).
    void release_owned();
    [[noreturn]] void data_error(const std::string& message) const;
    Level* battle_level() const;
    const AdventureState* adventure() const;
    std::string roll_chapter_character(bool corpse, const std::string& size);
    void disallow_items(const RukObject& disallowed);
    void init_presentation(bool from_cat);
    void init_stat_block(bool level_spawn);
    void apply_tint(double r, double g, double b, double amount);
    void refresh_shown_name();
    // Level-resolved key of a passive definition: under the level's child first.
    static const RukObject& level_key(const RukObject& definition, int32_t level, std::string_view key);
    void tell_brains(Ability* old_ability, Ability* new_ability);
    void refresh_item_grants();
    equipment_bonus equipment_multipliers() const;
    // Passive lists merged from several definitions; the passives made from them point into them.
    std::vector<std::unique_ptr<RukObject>> granted_passive_lists;
    // A private cat copy the character no longer refers to (set up with bind false).
    std::unique_ptr<CatData> copy_kept_for_setup;

    // --- Animation and upkeep (private).
    // Marks the player's action bar for a rebuild when this character's turn runs under a player.
    void refresh_player_bar();

    // --- Damage and turns (private).
    // Marks the character dead after a killing hit, crediting the killers.
    void die_from_hit(KillerList* killers);
    void apply_hit_status(const DamageInstance::StatusApplication& e, Character* attacker, DamageInstance& w);
    void receive_contact_and_knockback(DamageInstance& w, Character* attacker);
    void present_hit(const DamageInstance& w);
    void end_turn_now();
    void begin_turn_of(TurnKind kind);
    void end_turn_of();
    void knockblock_speculation(const DamageInstance& s, iVec2D d, iVec2D cell, double weight, bool with_knockback,
                                bool raw, std::vector<SpeculatedHit>& out);

    // --- Death, lists and events (private).
    std::vector<TacticsTile*> tile_list_;
    struct TileListKey {
        uint64_t tiles = ~uint64_t{0};
        uint64_t occupancy = ~uint64_t{0};
        iVec2D cell{};
        bool dead = false;
        bool above = false;
        bool operator==(const TileListKey&) const = default;
    };
    TileListKey tiles_key_;
    // Runs the popped corpse's after-effects: coins, killer hooks, leaving the turn order.
    void finish_corpse_pop();

    // --- Deferred work (private).

    std::vector<Passive*> passive_list_;
    bool passive_list_dead_ = false;
    int32_t received_status_filters_ = 0;
    int32_t applied_status_filters_ = 0;
    // A walk in progress keeps the list as it is, fresh or not.
    bool passive_list_fresh() const { return passive_iteration > 0 || !entity || (!passives_dirty && passive_list_dead_ == dead); }
    bool count_filters(bool received) {
        get_passives();
        return (received ? received_status_filters_ : applied_status_filters_) > 0;
    }
    std::vector<Passive*> auras_;
    uint64_t auras_stamp_ = ~uint64_t{0};
    int32_t aura_iteration_ = 0;

    ElementList bits_as_elements(size_t first) const;
    // The ally test's links, aggro target and views, then allied_by_factions.
    bool ally_through_links(const Character* other, bool by_base_faction) const;
    // The faction tables read with this character's faction and the other's native one (or both
    // base factions); a disguise the viewer does not see through shows its faction instead, but
    // with the base factions it cannot make anyone look allied.
    [[gnu::always_inline]] bool allied_by_factions(const Character* other, bool by_base_faction) const {
        using battlefield::Faction;
        const int16_t mine = by_base_faction ? base_faction : faction;
        const int16_t theirs = by_base_faction ? other->base_faction : other->native_faction;
        if (other->faction_override != -1 && !sees_hidden && !Faction::AreAllied(mine, theirs))
            return by_base_faction ? Faction::AreAllied(base_faction, other->base_faction)
                                   : Faction::AreAllied(faction, static_cast<int16_t>(other->faction_override));
        return Faction::AreAllied(mine, theirs);
    }
    void set_bits_from(size_t first, const ElementList& e);

    // --- Death injuries of cats (private).
    // The injury passes of a dying cat: texts, death sound, cat parts and animations.
    void take_death_injuries(bool no_injury);
    // --- Priming and hit pictures (private).
    // The primed ability's turn has come: it waits another turn or fires.
    void fire_primed_ability(TurnControl* control);
    // The blood, crit overlay, pause and shake of a hit that took `shown` health.
    HitEffects hit_effects(const DamageInstance& w, int32_t shown, const HitOutcome& o) const;
    // The hit, corpse-hit or primed-hit animation, or a white flash when none can play.
    void play_hit_animation(const DamageInstance& w, bool was_dead);
    // At start: a player-controlled brain on a character not allied with the player gives way to
    // the brain its data names for enemies.
    void replace_player_brain_of_enemy();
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
    // The same guard as for_each_passive: the cached list is not rebuilt under this walk.
    if (passive_iteration == 0) get_passives();
    std::vector<Passive*> all;
    get_all_passives(all);
    ++passive_iteration;
    for (Passive* p : all)
        if (!p->removed && !p->destroyed) fn(p);
    --passive_iteration;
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

}  // namespace brennic::characters
