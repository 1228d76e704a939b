// The record of one hit as the battle passes it around: how much damage or healing, its
// knockback, elements and the statuses it may apply, how likely it is to land and to be critical,
// which layer it touches, where it comes from, and the flags that steer how the receiver treats
// it. A plain value: it is copied into callbacks, projectiles and the receiver's working copy,
// so its effect list keeps four entries inside the record, and removal only renames entries
// ("StatusTombstone") so that indices stay good while hooks run over the list.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/Uses.h"
#include "util/memory/CustomVector.h"
#include "util/geometry/Vec.h"
#include "util/core/ProcessHooks.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::battlefield {
class TacticsObject;
}  // namespace brennic::battlefield
namespace brennic::passives {
class Passive;
}  // namespace brennic::passives

namespace brennic::characters {

class Character;

// Kinds of hit (the "type" of a damage definition).
namespace damage_type {
inline constexpr int32_t none = 0;
inline constexpr int32_t physical = 1;
inline constexpr int32_t spell = 2;
inline constexpr int32_t status_spell = 3;
inline constexpr int32_t physical_spell = 4;
// Dealt by a passive or status.
inline constexpr int32_t status = 5;
inline constexpr int32_t from_passive = status;
inline constexpr int32_t heal = 6;
inline constexpr int32_t regeneration = 7;
inline constexpr int32_t regeneration_heal = regeneration;
inline constexpr int32_t tile = 8;
inline constexpr int32_t trap = 9;
inline constexpr int32_t knockblock = 10;
inline constexpr int32_t generic_physical = 11;
inline constexpr int32_t trample = 12;
inline constexpr int32_t type12 = trample;
inline constexpr int32_t spell_cost = 13;
inline constexpr int32_t spawn = 14;
// Thorns: contact damage a hit character sends back at its attacker.
inline constexpr int32_t reflected = 15;
}  // namespace damage_type

enum class BackstabMode : int32_t { normal = 0, flip = 1, none = 2 };

// The name every removed effect takes; no status has it, so every consumer skips it by name.
inline constexpr const char* kStatusTombstone = "StatusTombstone";

// Status names live as long as the battle: pointers into ruk data, literals, or this pool for
// names built at run time. The same text always gives the same pointer.
const char* intern_status_name(std::string_view name);

// The plain part of a hit, in the order its copies and merges walk it.
struct DamageInstanceFields {
    TacticsObject* source = nullptr;
    // Added to the killers when the hit kills.
    Character* kill_credit = nullptr;
    Character* aux_character = nullptr;
    // Its character is credited with knockbacks the hit starts.
    TacticsObject* hit_visual = nullptr;
    Ability* ability = nullptr;
    Passive* passive = nullptr;
    int64_t id = -1;
    int64_t aux_id = -1;
    double accuracy = 1.0;
    double crit_chance = 0.0;
    double crit_multiplier = 2.0;
    // 5: every layer.
    uint8_t layer = 5;

    // The 45 flags in their order (see Merge for how two hits combine them).
    bool water_only : 1 = false;
    bool missed : 1 = false;
    bool blocked : 1 = false;
    bool crit : 1 = false;
    bool backstabbed : 1 = false;
    bool can_backstab : 1 = true;
    bool from_data : 1 = true;
    bool hit_corpse : 1 = false;
    bool force_play_hit_animation : 1 = false;
    bool force_no_hit_animation : 1 = false;
    bool can_revive : 1 = false;
    bool piercing : 1 = false;
    bool cant_miss : 1 = false;
    bool extra_flag_a : 1 = false;
    bool force_no_knockback : 1 = false;
    bool contact_requires_adjacency : 1 = true;
    // Incidental damage such as the crash a preview foresees at the end of a push: the defender's
    // guarding passives count such a hit only when its source's character counts the defender as
    // an ally, and keeping only its lasting effects keeps none.
    bool collateral : 1 = false;
    bool non_lethal : 1 = false;
    bool ignore_immunity : 1 = false;
    bool no_contact : 1 = false;
    bool forced_contact : 1 = false;
    bool force_adjacent_and_diagonal_contact : 1 = false;
    bool two_way_contact : 1 = false;
    bool damage_shield_only : 1 = false;
    bool incidentally_collects_pickups : 1 = false;
    bool show_damage_on_0 : 1 = false;
    bool extra_flag_b : 1 = false;
    bool hint_dont_lowgravboost : 1 = false;
    // Its knockback was lengthened by low gravity when its ability was read: not again on arrival.
    bool low_gravity_boosted : 1 = false;
    // Set on speculative copies: passives must not draw or apply anything for it.
    bool extra_flag_c : 1 = false;
    bool ranged : 1 = false;
    bool no_spell_damage_bonus : 1 = false;
    bool extra_flag_d : 1 = false;
    bool do_not_reduce_damage : 1 = false;
    bool extra_flag_e : 1 = false;
    // A hit that speculation does not predict.
    bool extra_flag_f : 1 = false;
    // AddEffect puts new effects on pending_effects.
    bool defer_effects : 1 = false;
    // Blood of the hit flies back into its source.
    bool extra_flag_g : 1 = false;
    bool no_retaliation : 1 = false;
    bool can_instapop : 1 = true;
    bool is_damage : 1 = false;
    bool is_heal : 1 = false;
    bool no_amount : 1 = false;
    bool in_refresh : 1 = false;
    bool negated : 1 = false;
    // A magic missile fired in answer to a hit: kinetic spikes do not answer it in turn.
    bool from_kinetic_spikes : 1 = false;
    // Set on the receiver's copy once this hit has killed it, for the passives told after.
    bool killed_target : 1 = false;
    // A copy a weak-point guard held back and now lets through: the guard does not hold it again.
    bool released : 1 = false;

    int32_t min_amount = 1;
    double additive_value = 0.0;
    double aux_scale = 1.0;
    // Extra tag of the hit's damage popups ("damagesource_thorns").
    const char* hit_tag = nullptr;
    const char* hit_animation_alt = nullptr;
    BackstabMode backstab_mode = BackstabMode::normal;
    int32_t type = damage_type::none;
    // Positive damage, negative healing.
    int32_t amount = 0;
    iVec2D direction{0, 0};
    iVec2D target_cell{-999, -999};
    // Where the blow was dealt from (the caster's cell, a projectile's start); (-999, -999) unknown.
    iVec2D source_cell{-999, -999};
    // What the backstab test reads when direction is (0, 0).
    iVec2D fallback_direction{0, 0};
    // Cells; negative pulls.
    int32_t knockback = 0;

    // The last conditional effect walked on this hit held: an Else right after it adds nothing.
    bool branch_taken = false;

    // A speculative copy (Character::SpeculateDamage) carries this mark.
    bool speculative() const { return extra_flag_c; }
};

struct DamageInstance : DamageInstanceFields {
    struct StatusApplication {
        // Borrowed: ruk data, a literal or intern_status_name.
        const char* name = "";
        int32_t stacks = 1;
        double chance = 1.0;
        // The ruk object the entry came from, or the shared null object.
        const RukObject* data = nullptr;

        bool is(std::string_view n) const { return name && n == name; }
        bool removed() const { return is(kStatusTombstone); }
        // Whether the roller's luck helps or hinders it landing: added to the roller's luck.
        static double ChanceLuck(const StatusApplication& e, Character* source, Character* target);
        static bool is_buff(const StatusApplication& e);
        static bool is_debuff(const StatusApplication& e);
        static bool is_purgeable(const StatusApplication& e);
    };
    static_assert(sizeof(StatusApplication) == 32);
    using EffectList = CustomVectorInterface<StatusApplication, PodBufferPreallocated<StatusApplication, 4>>;
    // Per-frame scratch: pending effects must be flushed within the step that added them.
    using PendingList = CustomVectorInterface<StatusApplication, TemporaryPodBuffer<32>>;
    using IntEval = std::function<int(const RukObject&, int, bool)>;
    using DoubleEval = std::function<double(const RukObject&, double, bool)>;

    PendingList pending_effects;
    EffectList effects;
    ElementList elements;

    DamageInstance() = default;
    DamageInstance(const DamageInstance&) = default;
    // Takes over the pending list; the effects are copied and the source keeps its own.
    DamageInstance(DamageInstance&& other) noexcept
        : DamageInstanceFields(other),
          pending_effects(std::move(other.pending_effects)),
          effects(other.effects),
          elements(other.elements) {}
    DamageInstance& operator=(const DamageInstance&) = default;
    DamageInstance& operator=(DamageInstance&& other) noexcept {
        if (this != &other) {
            *this = static_cast<const DamageInstance&>(other);
            other.pending_effects.count = 0;
        }
        return *this;
    }

    // Resets to the defaults and reads a damage definition; the evaluators read int and double
    // expressions (quiet: a malformed one gives the default rather than a fatal error).
    void Decode(const RukObject& def, TacticsObject* from, const IntEval& int_eval, const DoubleEval& double_eval);
    static StatusApplication DecodeStatusApplication(const RukObject& entry, TacticsObject* from, const IntEval& int_eval,
                                                     const DoubleEval& double_eval);
    // 1, 2, ... up to one below the largest int64, then 1 again; 0 and -1 never occur.
    static int64_t NextID();
    // The same step on a counter of the caller's, which holds the last id given (0 before any).
    static int64_t NextID(std::atomic<int64_t>& last);

    // "AddElement" with a sure chance and data naming an element adds that element instead.
    void AddEffect(const StatusApplication& e);
    void AddEffect(std::string_view name, int32_t stacks, double chance, bool unique);
    // Adds stacks to the first entry of that name with a sure chance, or a new sure entry.
    void AddEffectStacks(std::string_view name, int32_t stacks);
    bool HasEffect(std::string_view name) const;
    void RemoveEffect(std::string_view name);
    // Stacks of the live entries of that name.
    int32_t EffectStacks(std::string_view name) const;
    // Moves pending effects to the list and hands each (rolled unless skip_roll) to its status's
    // damage-instance hook, until no more arrive; then ends the deferral.
    void FlushPendingEffects(Character* target, bool skip_roll);
    bool NegateHarmful();
    void KeepOnlyPersistentEffects();

    void AddElement(Element e) { elements.add(e); }
    bool HasFireOrHeat() const { return elements.has(Element::fire) || elements.has(Element::heat); }
    bool MakesContact() const;
    bool IsCharacterAttack() const;
    Character* GetSourceCharacter() const;

    // A bonus never turns damage into healing or the reverse.
    void BoostDamage(int32_t bonus);
    void ApplyMinimum();
    void RollAccuracy();
    void Merge(const DamageInstance& other);
};

// What one hit did, handed to the report hooks.
struct DamageReport {
    Character* target = nullptr;
    const DamageInstance* damage = nullptr;
    uint8_t reserved = 0;
    int32_t health_damage = 0;
    int32_t shield_damage = 0;
    int32_t divine_shield_damage = 0;
    int32_t healing = 0;
    int32_t overkill = 0;
    int32_t overheal = 0;
    bool crit = false;
    bool backstab = false;
    bool killed = false;
};


}  // namespace brennic::characters
