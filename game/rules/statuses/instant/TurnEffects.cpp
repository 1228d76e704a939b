/*
 * Carries out the instant statuses that act on a character's points, ability reloads, worn items,
 * place in the turn list, revival and mutations. The handlers share one signature and keep no
 * state of their own: they write straight to the target, the source or the ability behind the hit.
 * Changes to the turn list go through the scene's TurnControl and are skipped when none is found.
 * The use of a named ability is the one effect put off: it is queued, and checks its target afresh
 * when it runs.
 */
#include "game/rules/statuses/instant/TurnEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/movement/SplittableMove.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"
#include "util/core/RoundUp.h"

namespace brennic::passives::turn_effects {

namespace {

using abilities::Ability;
using battlefield::TurnAction;
using battlefield::TurnControl;
using characters::character_detail::saturate;

// The element bit that Stun, Sleep and Petrify set ("stunned").
constexpr int kStunnedElement = 21;

// Null when the character, its entity or its scene is missing, or when the scene has no such
// component, so callers test the result before use.
TurnControl* turn_control_of(Character* c) {
    return c && c->entity && c->entity->scene ? c->FindSceneComponent<TurnControl>() : nullptr;
}

void raise_move_points(Character* c, int amount) {
    passives::refresh_splittable_moves(c);
    // Raises and never adds: with 2 points left an amount of 3 gives 3, while with 5 left it stays
    // 5.
    c->move_points = std::max(c->move_points, amount);
    if (c->basic_move) c->basic_move->refresh_data();
}

template <class Test> void reload_where(Character* target, Test&& test) {
    for (Ability* a : target->get_abilities(true))
        if (a && test(*a)) a->Reload();
}

}  // namespace

void refresh_act_points(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->act_points = std::max(target->act_points, amount);
    // The basic attack gets its full charge back even when the points were already high enough to
    // stay as they were.
    if (Ability* attack = target->basic_attack) {
        attack->charge_counter = attack->cost_info.charge;
        attack->refresh_data();
    }
}

void remove_act_points(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    // Subtracted in 64 bits so that an extreme amount cannot overflow, then brought back to int
    // and floored: 2 points less 5 is -3, which becomes 0. A negative amount would add points.
    target->act_points = std::max(0, saturate(static_cast<int64_t>(target->act_points) - amount));
}

void refresh_move_points(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    raise_move_points(target, amount);
}

void refresh_move_points_if_hit(DamageInstance*, Character*, Character* source, int amount, const RukObject&) {
    // The points go to the source and the target is left alone; a hit without a source gives
    // nothing.
    if (source) raise_move_points(source, amount);
}

void remove_move_points(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->move_points = std::max(0, saturate(static_cast<int64_t>(target->move_points) - amount));
}

void refresh_item_abilities(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    reload_where(target, [](const Ability& a) { return a.IsWeaponAbility() || a.IsTrinketAbility(); });
}

void refresh_weapon_ability(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    reload_where(target, [](const Ability& a) { return a.IsWeaponAbility(); });
}

// An ability whose own hit refreshes the once-per-fight abilities is left spent, or it would
// refresh itself for ever.
void refresh_once_per_fight_abilities(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    reload_where(target, [](const Ability& a) {
        // A limit of 0 or less means the ability is passed over. With a limit of 2, one use leaves
        // it alone and two uses make it due for a reload.
        const int32_t limit = a.cost_info.uses_per_fight;
        return limit > 0 && a.uses_this_fight >= limit && !a.damage_instance.HasEffect("RefreshOncePerFightAbilities");
    });
}

void reload_associated_ability(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    if (!damage) return;
    Ability* ability = damage->ability;
    // A hit dealt by a passive names no ability itself, so the one that granted the passive stands
    // in for it.
    if (!ability && damage->passive) ability = damage->passive->granting_ability;
    // The owner test keeps a hit on somebody else from reloading the attacker's ability.
    if (ability && ability->owner == target) ability->Reload();
}

void remove_item(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    const std::string name = data.get_string_or("");
    for (Equipment& item : target->cat->equipment.slots) {
        // Slots with id -1 and nameless items are skipped, so data that gives no name, read as an
        // empty string, matches nothing.
        if (item.id == -1 || item.name.empty() || item.name != name) continue;
        target->BreakEquipment(&item, true);
        // Stops at the first match: a second item of the same name stays worn, and the slots are
        // not walked on after the break.
        return;
    }
}

void refresh_turns(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    // Recomputed before the character is filed again, so that its place by initiative rests on
    // current stats. It is taken out before it is added, so the old entry does not stay beside the
    // new one.
    target->recompute_stats(nullptr, true);
    if (TurnControl* control = turn_control_of(target)) {
        control->RemoveCharacter(target);
        control->AddCharacter(target, TurnControl::SpawnIn::initiative, nullptr);
    }
}

void remove_turns_this_round(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (TurnControl* control = turn_control_of(target)) control->RemoveCharacter(target);
}

void reanimate(DamageInstance*, Character* target, Character* source, int amount, const RukObject& data) {
    // A living target, or a body already taken off the grid, is left alone.
    if (!target->dead || !target->grid_object || target->grid_object->removed) return;
    int64_t health = amount;
    // A percentage in the data replaces the amount altogether: a share of 0.5 of 25 maximum health
    // is 12.5, rounded up to 13.
    if (data.is_percent()) health = static_cast<int64_t>(round_up(static_cast<double>(target->max_health) * data.get_percent()));
    target->Revive(saturate(health));
    // Assigned right to left, so both the base and the native faction take the current one. A
    // character that revives itself keeps the two it had.
    if (target != source) target->native_faction = target->base_faction = target->faction;
    apply_status("Zombie", target, 1, nullptr, source, nullptr, false, true);
    if (source && source->can_grant_extra_turns)
        if (TurnControl* control = turn_control_of(target)) control->AddRoundEndTurn(target, false);
}

// A target off the grid casts only what may be cast from there: at the cell it stood on last, or
// else at one of the cells the ability reaches that lie nearest to it.
void queue_use_ability(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    // The callback may run after this call has returned, so it owns a copy of the name and holds
    // the target by a handle, which gives null once the character is gone.
    control->QueueCallback([who = PooledHandle<Character>(target), name = data.get_string_or("")] {
        Character* t = who.get();
        // Tested when the callback runs, not when it is queued, so a stun that lands in between
        // cancels the use.
        if (!t || t->has_flag(kStunnedElement) || !t->grid_object) return;
        Ability* ability = t->FindOrCreateAbility(name);
        if (!ability) return;
        iVec2D at = t->grid_object->cell;
        if (t->off_grid()) {
            if (!ability->allow_offmap_casts) return;
            // A target on the board uses its own cell without asking for the ability's target
            // tiles; from here on only the off-grid case is handled.
            at = t->grid_object->last_board_cell;
            const std::vector<iVec2D> cells = ability->TargetTiles();
            if (cells.empty()) return;
            if (std::find(cells.begin(), cells.end(), at) == cells.end()) {
                // Counts steps along the two axes, in 64 bits so that far-off cells cannot
                // overflow: from (2,3) to (4,2) is 2 + 1 = 3.
                auto steps = [at](iVec2D c) { return std::abs(int64_t{c.x} - at.x) + std::abs(int64_t{c.y} - at.y); };
                int64_t least = steps(cells.front());
                for (iVec2D c : cells) least = std::min(least, steps(c));
                std::vector<iVec2D> nearest;
                for (iVec2D c : cells)
                    if (steps(c) == least) nearest.push_back(c);
                // Cells equally near are drawn from at random. The list cannot be empty here,
                // since the least distance was taken from these same cells.
                at = nearest[static_cast<size_t>(random_index(static_cast<int>(nearest.size()), thread_random))];
            }
        }
        TurnAction use = TurnAction::use_ability(ability, at, t->facing, t);
        // Not its own choice: the cast is free and starts nothing that follows a chosen one.
        use.plain.extra = true;
        t->DoAction(use);
    });
}

void random_mutation(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    // Only a character with cat data can mutate. Each pass works on the cat as the passes before
    // it left it.
    if (!target->cat) return;
    for (int i = 0; i < repetitions(amount); ++i) target->cat->MutateRandomPiece(false, "none", {});
}

}  // namespace brennic::passives::turn_effects
