// A combatant, as far as the engine's effects and the battlefield need one: where it stands on
// the grid, its faction, the flags and numbers that movement, path costs and tiles read, and the
// hooks through which hits, elements and tiles reach it. The characters subsystem fills in the
// rest of the class and overrides the hooks; the bodies here are the least the battlefield
// needs to run headless (a hit takes health and records its statuses by name). Its passives
// (class passives, items, statuses ...) are the components of its entity, kept in one ordered
// list that every battle event walks.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/DamageInstance.h"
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
    // The ability slots as names, as the passives' item-effect hooks rewrite them.
    std::string basic_move = "BasicMove";
    std::string basic_attack = "BasicAttack";
    std::string bonus_ability = "None";
    std::vector<std::string> spells;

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

    // --- Animation states, graphics, script functions, start and the per-frame upkeep.

    // --- Damage, facing, actions, the turn's beginning and end, gains.

    // --- Death and revival, lists, abilities by name, allegiance, running away, names, events.

    // --- Deferred work and what it shows: the animation queue, displacement, numbers, overlays.
    // Where the character's picture stands (x, height, z) and its scale: the animation steps and
    // displacements move it, the view draws it there. Starts off the board until placed.
    Vec3D display_position{-4000.0, 0.0, -4000.0};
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

private:
    // --- Set-up and stats (private).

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
