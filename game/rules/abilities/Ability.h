// An ability a character owns: built from its definition (a ruk object of the content), re-read
// whenever the owner's refresh counter moves, aimed at cells, paid for, cast and shown.
// An ability built from a bare name (no definition) keeps the defaults and the fields its
// creator sets; passives and tests use that form.
//
// The operations are spread over files by concern: AbilityData.cpp (construction, definition
// keys, formulas), AbilityCast.cpp (checks, payment, trigger, completion), AbilityTargeting.cpp
// (ranges), AbilityArea.cpp (areas), AbilityRestrictions.cpp (cell tests, line of sight),
// AbilityHits.cpp (hit lists, knockback, damage, cast point), AbilityText.cpp (classification
// and display text), AOESpellAbility.cpp (area spells).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/abilities/AbilityTypes.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"
#include "util/ruk/RukObject.h"

namespace brennic {
class CallbackDelay;
}  // namespace brennic
namespace brennic::battlefield {
class SpellParticle;
class TacticsGrid;
class TacticsObject;
}  // namespace brennic::battlefield
namespace brennic::characters {
class Character;
class VirtualCharacter;
}  // namespace brennic::characters
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items
namespace brennic::passives {
class Passive;
}  // namespace brennic::passives

namespace brennic::abilities {

// The slot an ability holds in its owner: 0.. spells, 4 bonus, -1 basic attack, -2 basic move,
// -3 weapon, -4 trinket, -100 none.
struct AbilitySlotInfo {
    std::string name;
    int32_t slot = -100;
    friend bool operator==(const AbilitySlotInfo& a, const AbilitySlotInfo& b) {
        return a.slot == b.slot && a.name == b.name;
    }
};

// What the AI's named weight functions see of a hit: the damage, the caster's cell, the cell hit,
// and whether the weight is asked for the speculation of a whole turn.
using AIWeightFunction = std::function<double(const DamageInstance&, iVec2D, iVec2D, bool)>;

class Ability {
public:
    // A battle ability built from its definition. `parent` is accepted and not kept.
    Ability(Character* owner, const RukObject& definition, Ability* parent);
    // An ability with no definition: defaults only, named `definition_name`.
    Ability(Character* owner, std::string definition_name);
    virtual ~Ability();
    Ability(const Ability&) = delete;
    Ability& operator=(const Ability&) = delete;

    // --- Virtual operations, in their fixed order.
    virtual void refresh_data();
    virtual bool CanCast(bool allow_partial_payment);
    virtual bool PayCost();
    virtual void UpdateX();
    virtual void OnTrigger() {}
    virtual void Castpoint(bool recompute_hit_cells, bool skip_self_damage);
    virtual void ApplyDamageFromKeyToSelf(std::string key);
    virtual void ApplySelfDamage();
    virtual bool BuildRangePattern();
    virtual bool BuildAOEPattern();
    virtual std::vector<iVec2D> AOEFromCell(iVec2D origin, iVec2D direction);
    virtual std::vector<iVec2D> TargetTilesFrom(iVec2D source);
    virtual std::vector<iVec2D> TargetTiles();
    virtual std::vector<iVec2D> AOETiles(iVec2D target, iVec2D facing);
    virtual std::vector<iVec2D> MovementPath(iVec2D from, iVec2D target, iVec2D facing);
    virtual std::vector<iVec2D> TargetDirections(iVec2D cell);
    virtual std::vector<iVec2D> DisplayTargetTiles(iVec2D cell);
    virtual std::vector<iVec2D> DirectionalAreaTiles(iVec2D cell);
    virtual std::vector<iVec2D> AreaTiles(iVec2D target, iVec2D facing);
    virtual std::vector<Character*> SecondaryTargets(iVec2D target, iVec2D facing);
    virtual iVec2D CastEndCell(iVec2D target, iVec2D facing);
    virtual bool MovesCaster(iVec2D from, iVec2D target, iVec2D facing);
    virtual bool TargetIsValid(iVec2D target, iVec2D orientation);
    virtual bool AOETileIsValid(iVec2D cell, iVec2D facing, iVec2D target);
    virtual bool MeetsCastConditions();
    virtual DamageInstance& ConstructDamage(DamageInstance& out, iVec2D source, iVec2D target, iVec2D hit_cell,
                                            iVec2D facing, bool trample_hit, int64_t hit_id, uint8_t splash_mode);
    virtual std::function<void(int64_t)> construct_on_projectile_hit_callback(iVec2D origin, iVec2D target,
                                                                              iVec2D facing);
    virtual void FinishPendingEffect() {}
    virtual void ReplaceTrackedCharacter(Character*, Character*) {}

    // --- Definition and formulas.
    // The definition's key name ("" without one).
    const std::string& definition_name() const { return name; }
    const RukObject& def(std::string_view key) const;
    int32_t eval(const RukObject& value, int32_t fallback, bool quiet = false) const;
    double deval(const RukObject& value, double fallback, bool quiet = false) const;
    bool eval_bool(const RukObject& value, bool fallback) const;
    std::function<int(const RukObject&, int, bool)> eval_lambda() const;
    std::function<double(const RukObject&, double, bool)> deval_lambda() const;
    void DecodeDamageInstance(DamageInstance& out, const RukObject& value) const;
    // UpdateX, then refresh_data when the owner's refresh counter moved since the last read.
    void RefreshIfStale();

    // --- Casting.
    // Why CanCast refuses, as the name of the failing condition ("" when it would pass).
    std::string CastRefusal(bool allow_partial_payment);
    // The refusals of CastRefusal that are not about paying: its owner's state, its item and its
    // other requirements.
    std::string RequirementRefusal();
    // Whether a cast from the owner's own cell could go ahead now: the owner on the board, a
    // target for the target mode, and the item and other requirements met. What the cast would
    // pay is left aside, so a cast made for its owner for free asks this rather than CanCast.
    bool CanUseNow();
    bool Prime(bool do_prime, bool free);
    // Runs a cast of `action` (see AbilityCast.cpp for the steps).
    void trigger(TurnAction action);
    void on_complete();
    void Reload();
    // Taken out of its owner's slots with running state kept: its companions too, its bonus
    // passives parked on the entity (silent, not destroyed), its slot and turn remembered.
    void Detach();
    // Back in a slot: the bonus passives return; a turn boundary crossed while detached gives
    // the charge and the per-turn count the turn start would have given.
    void Reattach();
    void QueueSoundEvent(const std::string& event);
    void PlaySoundEvent(const std::string& event);
    void QueueEnableSuperArmor();
    void QueueDisableSuperArmor();
    void QueueEnableTempKnockbackImmune();
    void QueueDisableTempKnockbackImmune();
    bool HasValidTargets();

    // --- Hits.
    std::vector<iVec2D> HitTiles(iVec2D target, iVec2D facing);
    iVec2D KnockbackDirection(iVec2D source, iVec2D target, iVec2D hit_cell, iVec2D facing);
    iVec2D ModifiedKnockbackDirection(iVec2D source, iVec2D target, iVec2D hit_cell, iVec2D facing);
    const RukObject& GetGraphics();
    DamageInstance& MakeSelfDamageInstance(DamageInstance& out);
    void HitCell(iVec2D cell, int64_t hit_id, uint8_t splash);
    void HitCellFrom(iVec2D origin, iVec2D target, iVec2D cell, iVec2D facing, int64_t hit_id, uint8_t splash);
    void HitCharacter(Character* victim, uint8_t splash);
    void do_aoe_spell_effect(iVec2D origin, iVec2D target, iVec2D facing);
    // Before each hit step of an attack or an area spell: the owner's passives hear it and may
    // move the cast's target or skip the hit. False when this hit is skipped (the skip is used up).
    bool HearHitHooks();

    // --- Classification.
    const Ability* root() const;
    bool IsBasicAttack(bool direct_only) const;
    bool IsBasicMove() const;
    bool IsWeaponAbility() const;
    bool IsTrinketAbility() const;
    bool IsSpell() const;
    bool IsInSpellSlot() const;
    bool IgnoredByCastReactions() const;
    AbilitySlotInfo GetSlotInfo() const;
    bool HasTag(const std::string& text) const;
    // The owner's equipped item that granted the root ability; null for no item or one no longer worn.
    items::Equipment* GetSourceItem() const;

    // --- Display text.
    std::string GetTypeIcon() const;
    std::u16string GetDamageString(bool) const;
    std::string GetDamageTypeText() const;
    std::string GetIconName() const;
    std::u16string GetUsesText() const;
    int32_t GetShellFrame() const;
    std::u16string GetDisplayName() const;
    std::u16string GetDescription() const;
    bool ShouldAnimateName() const;

    // --- Kept for the passives' casts and aims.
    bool CanUse(bool over_multiple_turns) { return CanCast(over_multiple_turns); }
    std::vector<iVec2D> target_cells() { return TargetTiles(); }
    std::vector<iVec2D> AreaCells(iVec2D target, iVec2D facing) { return AreaTiles(target, facing); }
    bool IsDirectional() const {
        const TargetMode m = target_info.target_mode;
        return m == TargetMode::direction || m == TargetMode::direction8 || m == TargetMode::random_direction;
    }

    // --- Identity and links.
    Character* owner = nullptr;
    // Set instead of the owner for an ability made to be shown outside a battle (tooltips, cat
    // screens): its data values are read over that stand-in's stats.
    characters::VirtualCharacter* virtual_owner = nullptr;
    TacticsGrid* grid = nullptr;
    const RukObject* data = nullptr;
    std::string name;
    int64_t source_item_id = -1;
    int32_t item_durability = 0;
    int32_t item_aux = 0;

    // --- Definition blocks.
    CostInfo cost_info;
    TargetInfo target_info;
    DamageInstance damage_instance;
    DamageInstance splash_damage;
    int32_t bonus_damage_based_on_range = 0;
    bool disallow_cost_modification = false;
    bool allow_offmap_casts = false;
    DamageInstance self_damage;
    // Whether each instance came from the definition (an absent key leaves an empty instance).
    bool damage_from_data = false;
    bool splash_from_data = false;
    bool self_from_data = false;

    // --- Cast state.
    TurnAction current_action;
    bool cast_done = false;
    bool castpoint_reached = false;
    bool chain_pending = false;
    bool super_armor_active = false;
    bool use_super_armor = true;
    bool temp_knockback_immune = false;
    bool dont_visualize_ai = false;
    bool ai_base_score_locked = false;
    int32_t charge_counter = 0;
    int32_t level = 1;
    int32_t uses_this_fight = 0;
    int32_t casts_this_turn = 0;
    int32_t x_value = 0;
    int32_t x_set_by_passive = 0;
    int32_t mana_paid = 0;
    bool casting = false;
    iVec2D cast_origin{0, 0};
    int64_t cast_serial = 0;
    int64_t refresh_stamp = -1;

    // --- Companions (owned, except the parent).
    Ability* ai_ability = this;
    std::unique_ptr<Ability> chain_ability;
    Ability* parent_ability = nullptr;
    std::unique_ptr<Ability> sub_ability;

    // --- Lists.
    std::vector<int32_t> tooltip_values;
    std::vector<DamageInstance::StatusApplication> temporary_statuses;
    std::vector<const RukObject*> temporary_passives;
    std::vector<PooledHandle<Passive>> active_temporary_effects;
    std::vector<PooledHandle<Passive>> bonus_passives;
    std::vector<std::string> tags;

    // --- AI.
    double ai_weight_scale = 1.0;
    double ai_base_score = 0.0;
    bool base_score_requires_aoe = true;
    AIWeightFunction custom_ai_weight;
    // The name that chose custom_ai_weight ("none" when none).
    std::string custom_ai_weight_name = "none";

    // --- Flags from the definition.
    bool override_trample_damage = false;
    bool splash_override_trample_damage = false;
    bool is_move = false;
    bool is_basic_attack = false;
    bool is_weapon = false;
    bool is_trinket = false;
    bool counts_for_storm = true;
    bool low_gravity_boostable = false;
    bool counts_as_basic_attack = false;
    bool prime_animation_playing = false;

    // --- Class flags of the abilities that carry their caster (dashes and jumps): the passive
    // that caps movement ranges reads them.
    bool is_dash = false;
    bool is_jump = false;
    // The moves that put their caster down elsewhere without crossing the cells between.
    bool is_teleport = false;

    // --- Placement memory.
    int64_t detached_turn = -1;
    int32_t slot_code = -100;

    // --- Working fields of the targeting, area and hit operations.
    std::string animation_override;
    std::vector<iVec2D> hit_cells;
    int32_t hit_count = 1;
    int32_t hit_counter = 0;
    bool skip_next_hit = false;
    // Set while a status has marked the ability for another cast right after this one.
    bool cast_again_pending = false;
    const RukObject* graphics_override = nullptr;
    RukObject merged_graphics;
    std::vector<iVec2D> range_pattern;
    bool range_pattern_valid = false;
    bool range_preview = false;
    std::vector<iVec2D> aoe_pattern;
    bool aoe_pattern_valid = false;
    bool skip_aoe_restrictions = false;

    // --- Priming: how many of the owner's turns the primed ability has waited, and the character
    // that stood on its target cell when it was primed (it may be gone when the ability fires).
    int32_t prime_turn_counter = 0;
    PooledHandle<Character> primed_target;

    // A reference that stops resolving once the ability is deleted. Abilities are not pooled, so
    // they carry a token of their own life, made on the first handle asked for; a callback that
    // may outlive the ability (a thrown newcomer's landing) holds one instead of the pointer.
    class Handle {
    public:
        Handle() = default;
        Ability* get() const { return life_.expired() ? nullptr : pointer_; }

    private:
        friend class Ability;
        Ability* pointer_ = nullptr;
        std::weak_ptr<const void> life_;
    };
    Handle handle();

    // The cast counter shared by every ability: 1, 2, ... and back to 1 before the largest int64.
    static int64_t NextCastSerial();
    // The rotation centre of area patterns (doubled units), set before each turn. One per thread:
    // battles played side by side each turn their own patterns, and a centre written by every
    // thread at once was both a race and a cache line the threads fought over.
    static inline thread_local iVec2D rotation_center{0, 0};

protected:
    void read_cost_block();
    void read_target_block();
    void read_damage_keys();
    void read_temporary_effects();
    std::vector<iVec2D> read_cells(const RukObject& list, SymmetryMode symmetry);
    // The owner's footprint offsets, bounding box and doubled centre; a one-cell footprint
    // without an owner.
    std::vector<iVec2D> footprint_offsets() const;
    iVec2D doubled_center() const;
    std::vector<iVec2D> owner_cells_at(iVec2D at) const;
    iVec2D owner_cell() const;
    iVec2D owner_facing() const;
    int32_t distance_to_footprint(iVec2D cell, iVec2D at) const;
    bool inside(iVec2D c) const;
    // How far along either axis an offset from a board cell can go and still land on the board,
    // with room for the owner's footprint and the turn about its centre. Range and area patterns
    // are walked no farther: a data radius of thousands costs what the board holds.
    int32_t board_reach() const;
    void build_common(Character* owner);
    // A random target of the random tile modes (0, 0 when there is none).
    iVec2D pick_random_target(TargetMode mode);
    // An area cast's art at a cell, spawned by the owner's queue so the cast waits for its hit;
    // and a hit that lands after a while with nothing shown. Both give the live effect to tag,
    // or null when it is already gone.
    SpellParticle* aoe_spawn_particle(const std::string& clip, int32_t palette, iVec2D cell, double delay,
                                      double x_multiplier, const RukObject& params, std::function<void(int64_t)> on_hit);
    CallbackDelay* aoe_delay_hit(double seconds, std::function<void()> hit);
    // The hits of a caster landing on its cell: where the data asks for it ("aoe_spell_on_land")
    // the area spell toward `target`, else the castpoint, then every hit cell and the caster's own.
    void land_hits(iVec2D target);

private:
    std::shared_ptr<const void> life_;
};

// The rotation of a pattern offset toward `direction` about `center` (doubled units).
iVec2D rotate_offset(iVec2D p, iVec2D direction, iVec2D center);
// Sorted by y then x, duplicates removed.
void sort_unique(std::vector<iVec2D>& cells);
// The cells that are in `gone` taken out, the order of the others kept.
void erase_cells(std::vector<iVec2D>& cells, const std::vector<iVec2D>& gone);
// Sorted and without duplicates (as sort_unique), and without the cells of `gone`.
void sort_unique_without(std::vector<iVec2D>& cells, const std::vector<iVec2D>& gone);
// The grid walk of the line-of-sight checks (see AbilityRestrictions.cpp).
bool line_of_sight(Vec2D from, iVec2D to, const std::function<bool(iVec2D)>& blocks);
// The 36 names of the AI's weight functions, in their data order.
extern const std::string_view kAIWeightNames[36];
// The weight function of a name, empty for a name not in the list.
AIWeightFunction ai_weight_function(std::string_view name);

}  // namespace brennic::abilities
