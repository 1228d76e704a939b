// The base of every rule attached to a battle character, a tile object or the battlefield as a
// whole: class passives, mutations, items, disorders, enemy behaviours, auras, weather and, through
// Status, every status. A passive hears the battle through its hooks (PassiveHooks.inc, in the
// order of its table of virtual operations) and offers its families the common services below.
//
// Passives never delete themselves: Remove marks one removed, disables it and lets it hear
// OnRemove; the component stays on its entity until the entity goes. Anything that outlives the
// call that made it holds a passive or a character as a PooledHandle.
#pragma once

#include <type_traits>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/PassiveTypes.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::battlefield {
class TacticsGrid;
}  // namespace brennic::battlefield

namespace brennic::passives {

namespace passive_detail {
template <class... T> constexpr void ignore(const T&...) {}
}  // namespace passive_detail

class Passive : public DeriveComponentWithBoilerplate<Passive, Component, 1408> {
public:
    Passive();

    void end() override;
    void on_enable() override;
    void on_disable() override;

#define QUILL_HOOK(Ret, Name, Params, Args) \
    virtual Ret Name Params {               \
        passive_detail::ignore Args;        \
        return Ret();                       \
    }
#define QUILL_HOOK_WITH_BASE(Ret, Name, Params, Args) virtual Ret Name Params;
#define QUILL_HOOK_SETUP(Ret, Name, Params, Args) virtual Ret Name Params;
#include "game/rules/passives/PassiveHooks.inc"
#undef QUILL_HOOK
#undef QUILL_HOOK_WITH_BASE
#undef QUILL_HOOK_SETUP

    // --- Removal: once; the passive is disabled, hears OnRemove and stays on its entity.
    void Remove();

    // --- Turn dispatch: the queued hook through the owner's animation queue (or at once when it
    // is idle or there is no owner), then the direct hook.
    void BeginTurn();
    void EndTurn();
    void EndRound();
    void AuraBeginTurn(Character* in_aura);
    void AuraEndTurn(Character* in_aura);

    // --- Auras.
    // A diamond of the radius around the owner, or the full square.
    void SetAuraRange(int radius, bool square);
    void SetAuraTiles(iVec2D centre);
    void ClearAuraTiles();
    void RegisterGlobal();

    // --- Stacking by key. "same_type" as the fallback stands for the passive's class name.
    std::string GetStackKey(std::string fallback) const;
    bool IsFirstWithStackKey(std::string fallback);
    std::vector<Passive*> GetAllWithStackKey(std::string fallback, bool exclude_self);
    int CombinedStackCount(std::string fallback);

    // --- Casting on the owner's behalf, outside its own decision. Each waits while a cast of
    // this passive is pending or running; `once` casts at most once for the passive's life.
    void QueueCastNoTargetAbility(std::string ability, bool once, bool through_animation_queue);
    void QueueCastTargetedAbility(std::string ability, Character* target, bool once, bool flag);
    void QueueCastFacingTargetAbility(std::string ability, bool flag);
    // At the target the owner's brain finds best for the ability.
    void QueueCastAITargetedAbility(std::string ability, bool once, bool flag);
    // At the back of the turn queue: the owner first walks with `move_ability` to where `ability`
    // reaches the target (the nearest such cell it can reach, a random one of the equally near),
    // then casts it at the target.
    void QueueMoveAndCastTargetedAbility(std::string ability, std::string move_ability, Character* target);
    void CastAbilityNow(std::string ability, bool even_if_stunned);
    // A cast action of an ability of the owner: an untargeted one at the owner's cell; otherwise
    // the usable candidate cell nearest to the owner that holds another character, else the
    // farthest usable candidate cell; an empty action when there is none.
    TurnAction AutoTargetAction(Ability* ability);

    // --- Geometry.
    bool CellsHitCharacter(const std::vector<iVec2D>& cells, Character* who = nullptr) const;
    bool ActionHitsOwner(const TurnAction& action) const;

    // Plays a sound event at the owner: the given one, or "Tick_" and the class name.
    void PlayTick(const std::string& effect);
    // Plays "TextPopup_" and the text, then floats the text (a localisation key) half a unit
    // above `at` (the owner when null), in the style "text_popup".
    void ShowTextPopup(const std::string& text, Character* at = nullptr);

    // --- The linked item's wear. The item loses data's "durability_loss" uses (1 by default)
    // and breaks at 0 unless it is indestructible; then the "chance_to_break" roll.
    void LoseDurability();
    // With this chance, skewed by the owner's luck, the equipped linked item breaks (unless it is
    // indestructible) and the passive goes.
    void ChanceToBreak(double chance);

    // --- Statuses and damage on the owner's behalf.
    // Applies each entry of a status list (an object's fields, an array's elements, or one value)
    // to the target, each after its own chance roll, with its stacks times the multiplier; keys in
    // `excluded` are skipped. Target and source default to the owner. A name no status has is
    // reported and lands nothing.
    void ApplyStatusList(const RukObject* list, Character* target, const std::vector<std::string>* excluded,
                         int multiplier, Character* source, int context);
    // The data's field `key` when it has one, else the whole data, as a status list.
    void ApplyDataStatuses(Character* target, Character* source, int multiplier, std::string key, int context);
    // A hit of the amount on the owner, built by MakeDamageInstance; `flag` marks it as critical
    // and `damage_name` tags its popups.
    void DamageOwner(int amount, const char* damage_name, bool flag, Character* constructor, bool skip_construct);

    TacticsGrid* grid() const;
    // Whether this passive is a status (its class-id chain reaches Status).
    bool IsStatus() const;

    Character* owner = nullptr;
    int64_t linked_item_id = -1;
    // Carried for the families; the base reads it nowhere.
    void* reserved = nullptr;
    Ability* granting_ability = nullptr;
    int32_t priority = 0;
    int32_t stacks = 0;
    int64_t created_tick = -1;
    const RukObject* data;
    bool aura_affects_owner = false;
    bool aura_stacks = true;
    bool aura_affects_allies = true;
    bool aura_affects_enemies = true;
    bool active_while_dead = false;
    bool removed = false;
    bool turn_began = false;
    bool cast_pending = false;
    bool cast_running = false;
    bool cast_once_used = false;
    bool aura_from_footprint = true;
    bool aura_turns_with_facing = false;
    std::vector<iVec2D> aura_offsets;
    std::vector<iVec2D> aura_cells;
    std::string aura_required_tag;
    bool refreshes_item_effects = false;
    bool queued_hook_acted = false;
    // Whether the passive's class answers a status on its way in (OnReceiveStatus) or out
    // (OnApplyStatus) with more than the base's nothing. Every application of a status asks each
    // passive of the target and of the applier, so the asking skips those whose class cannot
    // change it; known once the passive is made (note_own_class), and true until then.
    bool filters_incoming_statuses = true;
    bool filters_outgoing_statuses = true;
    // Called by Scene::AddComponent with the class it made.
    template <class T> void note_own_class() {
        filters_incoming_statuses = !std::is_same_v<decltype(&T::OnReceiveStatus), decltype(&Passive::OnReceiveStatus)>;
        filters_outgoing_statuses = !std::is_same_v<decltype(&T::OnApplyStatus), decltype(&Passive::OnApplyStatus)>;
    }
    // What get_elements answers unless a family overrides it: for a passive registered on the
    // grid, the elements it adds to what acts on every tile.
    ElementList contributed_elements;

private:
    // The closure of a queued turn hook; the passive is held weakly, as the queue may outlive it.
    template <class Hook> void run_queued(Character* queue_of, Hook hook, bool round_end);
    // What every queued cast checks when it runs: whether the owner can cast `name` now, and which
    // ability that is (the stored one when the name no longer finds one).
    Ability* castable_now(const std::string& name, Ability* stored) const;
    // The queued cast's turn has come: it is running now, and may go ahead with the ability this
    // answers (null to skip it).
    Ability* start_queued_cast(const std::string& name, Ability* stored);
    // A cast of the ability at the owner's own cell, on the owner's behalf.
    TurnAction own_cell_cast(Ability* ability) const;
    // Puts at the front of the turn queue a callback that, when the queue reaches it, checks that
    // the owner can still cast `name` and puts the cast that aim(passive, ability) builds at the
    // front (none when it builds an empty action).
    template <class Aim> void queue_aimed_cast(std::string name, bool once, Aim aim);
};

// Orders passives as a character's list and the fight-wide list keep them: priority, then update
// priority, then class id, then creation serial, lowest first. Stable, and never by address.
void sort_passives(std::vector<Passive*>& passives);
bool passive_before(const Passive* a, const Passive* b);

// Tiles scale the statuses they add and the pushes of currents by the product of these
// factors: `ally_factor` for characters that the owner counts as allies, `other_factor` for the
// rest. The hits of tiles (not traps) and conducted hits are scaled by the same factor on their
// way in. Data: "multiplier" (1) and "ally_multiplier" (= "multiplier"); it works for the whole
// battle, on its owner too and while the owner is dead.
class TileDamageMultiplier : public DeriveComponentWithBoilerplate<TileDamageMultiplier, Passive, 2052> {
public:
    void OnInit() override;
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
    int32_t ally_factor = 1;
    int32_t other_factor = 1;
};

}  // namespace brennic::passives
