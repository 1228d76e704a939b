// A combatant, as far as the engine's effects and the battlefield need one: where it stands on
// the grid, its faction, the flags and numbers that movement, path costs and tiles read, and the
// hooks through which hits, elements and tiles reach it. The characters subsystem fills in the
// rest of the class and overrides the hooks; the bodies here are the least the battlefield
// needs to run headless (a hit takes health and records its statuses by name).
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ComponentHandle.h"
#include "util/Vec.h"

namespace brennic {

class Ability;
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
    virtual bool IsAlly(const Character* other, bool strict) const;
    virtual bool IsEnemy(const Character* other, bool strict) const;
    virtual bool HasTrample() const { return trample || HasStatus("Trample"); }
    virtual void OnElementInfluence(const ElementList&) {}
    virtual void CancelQueuedMovement(bool) {}
    // The character's animation queue. Headless there is none: a callback runs at once and a
    // delay is nothing.
    virtual void QueueCallback(std::function<void()> callback, bool cancelable);
    virtual void QueueDelayFront(double) {}
    virtual bool IsAnimationBusy() const { return false; }

    bool has_flag(int n) const { return n >= 0 && n < 256 && flags.test(static_cast<size_t>(n)); }
    ElementList get_elements() const { return bits_as_elements(0); }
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

private:
    ElementList bits_as_elements(size_t first) const;
    void set_bits_from(size_t first, const ElementList& e);
};

}  // namespace brennic
