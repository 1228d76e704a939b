// A combatant, as far as the engine's effects and the battlefield need one: where it stands on
// the grid, its Transform, and the state the turn order, the level and the knockbacks read. The
// characters subsystem fills in the rest of the class (set-up from data, damage, death); what the
// battlefield asks a character to do goes through BattleServices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/ComponentHandle.h"
#include "util/Vec.h"

namespace brennic {

class Ability;
class TacticsObject;
class Transform;

// What a character's data says about its turns in a round (the data keys in the comments).
struct TurnOrderData {
    bool takes_turns = true;                          // "takes_turns"
    int32_t dispersed_bonus_turns = 0;                // "dispersed_bonus_turns"
    int32_t evenly_dispersed_bonus_turns = 0;         // "evenly_dispersed_bonus_turns"
    int32_t stacked_bonus_turns = 0;                  // "stacked_bonus_turns"
    int32_t round_start_bonus_turns = 0;              // "round_start_bonus_turns"
    int32_t round_end_bonus_turns = 0;                // "round_end_bonus_turns"
    bool takes_main_turn = true;                      // "takes_main_turn"
    bool dispersed_bonus_turns_before_cats = false;   // "dispersed_bonus_turns_before_cats"
    bool disperse_main_turns = false;                 // "disperse_main_turns"
    bool first_turn_is_main_turn = false;             // "first_turn_is_main_turn"
    bool last_turn_is_main_turn = false;              // "last_turn_is_main_turn"
};

enum class CharacterKind : int32_t { normal = 0, small = 1, boss = 2, cat = 3, object = 4 };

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

class Character : public DeriveComponentWithBoilerplate<Character, Component, 503> {
public:
    // Erases the tie-break and takes the character out of the turn order (not while its scene
    // shuts down, when the turn controller goes too).
    void end() override;

    TacticsObject* grid_object = nullptr;
    Transform* transform = nullptr;

    // The definition's name as the level asked for it.
    std::string name;

    // Turn order: base initiative + 2 x speed, as the stats last made it.
    int32_t initiative = 0;
    // Unique in the battle; orders equal initiatives the same way every round.
    int32_t tiebreak = 0;
    int32_t round_start_initiative = 0;
    // Granted by passives until the stats are recomputed.
    int32_t extra_dispersed_turns = 0;
    TurnOrderData turn_order;

    bool active = true;
    bool dead = false;
    // An ability it may cast while dead, or its own flag.
    bool can_act_while_dead = false;
    bool is_player_cat = false;
    bool has_cat_data = false;
    // The adventure cat it was made from (has_cat_data), else -1.
    int64_t cat_id = -1;
    bool may_flee = false;
    bool rare_elite = false;
    bool knockback_immune = false;
    // "blocking" in its data: stops pushed objects like a trampler does.
    bool blocking = false;
    double luck = 5.0;
    CharacterKind kind = CharacterKind::normal;
    int32_t health = 0;
    int32_t familiar_index = -1;
    // Current, native and base faction (faction numbers; 1 is the player's side).
    int16_t faction = 1;
    int16_t native_faction = 1;
    int16_t base_faction = 1;
    // "properties"."boss_minions_runaway" of its data.
    bool boss_minions_runaway = true;
    std::vector<std::string> tags;
    iVec2D facing{0, 0};

    // The character whose brain decides for this one (charm, possession), when valid.
    PooledHandle<Character> controller;
    // The ability being cast, or null.
    Ability* casting = nullptr;
    KnockbackState knockback;

    bool IsPlayerCatWithData() const { return is_player_cat && has_cat_data; }
    // Takes turns and is alive (or may act while dead).
    bool acts() const { return turn_order.takes_turns && (!dead || can_act_while_dead); }
};

}  // namespace brennic
