/*
 * Makes a passive's owner cast one ability when the hook of the class's own moment fires. Each
 * class compiles all three hooks, and `if constexpr` leaves a body in just the matching one, which
 * calls cast(). That finds the ability, checks where the owner stands, rolls the chance and passes
 * a TurnAction to the owner's DoAction. The template bodies live here, so the explicit
 * instantiations at the end must name every class that uses them.
 */
#include "game/rules/passives/triggers/Autocasts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Ties are all kept: for target (2,2) and cells (0,0), (2,3), (3,2) the distances are 4, 1 and 1,
// so the last two come back. An empty list gives an empty result.
std::vector<iVec2D> NearestCellsToActionTarget(const std::vector<iVec2D>& cells, TurnAction action) {
    if (cells.empty()) return {};
    const iVec2D t = action.plain.target;
    auto d = [t](iVec2D c) { return static_cast<double>(std::abs(c.x - t.x) + std::abs(c.y - t.y)); };
    double best = d(cells.front());
    for (iVec2D c : cells) best = std::min(best, d(c));
    std::vector<iVec2D> out;
    for (iVec2D c : cells)
        if (std::abs(d(c) - best) < 0.0001) out.push_back(c);
    return out;
}

template <class Self, int32_t Id, AutocastMoment When> void Autocast<Self, Id, When>::OnRoundEnd() {
    if constexpr (When == AutocastMoment::round_end) cast();
}
template <class Self, int32_t Id, AutocastMoment When> void Autocast<Self, Id, When>::OnTurnEnd() {
    if constexpr (When == AutocastMoment::turn_end) cast();
}
template <class Self, int32_t Id, AutocastMoment When> void Autocast<Self, Id, When>::OnTurnBegin() {
    if constexpr (When == AutocastMoment::turn_begin) cast();
}

template <class Self, int32_t Id, AutocastMoment When> void Autocast<Self, Id, When>::cast() {
    Character* o = this->owner;
    if (this->removed || !o || !o->grid_object || !o->grid_object->grid) return;
    const RukObject& d = this->data ? *this->data : RukObject::shared_null;
    const RukObject& named = d.child("ability");
    const bool has_name = named.exists() && !named.is_container();
    // An ability the owner already has is preferred, and the fallback may create one. Without a
    // scalar "ability" the first search is for "attack" and the second for "None".
    Ability* a = o->FindAbility(has_name ? named.get_string_or("attack") : std::string("attack"), true);
    if (!a) a = o->FindOrCreateAbility(has_name ? named.get_string_or("None") : std::string("None"));
    if (!a) return;
    const TacticsGrid* g = o->grid_object->grid;
    const iVec2D cell = o->grid_object->cell;
    // Standing off the board is accepted only for a round-end cast of an ability that allows it.
    const bool off_map = When == AutocastMoment::round_end && cell == kOffMapCell && a->allow_offmap_casts;
    if (!g->in_bounds(cell) && !off_map) return;
    const double polarity = d.child("advantage_polarity").get_number_or(1.0);
    // The luck bonus goes in negated: a bonus of 2 passes -2 at the default polarity, and 2 at a
    // polarity of -1.
    const double roll = random_luck_roll(-(polarity * o->luck_bonus), thread_random);
    // The comparison is strict: a chance of 0.25 passes a roll of 0.2 but not one of 0.25.
    if (!(d.child("chance").get_percent_or(1.0) > roll)) return;
    if (o->has_flag(21) && !d.child("even_if_stunned").get_bool_or(false)) return;
    TurnAction action = TurnAction::use_ability(a, cell, o->facing, o);
    action.plain.extra = true;
    if constexpr (When == AutocastMoment::round_end)
        action.plain.show_name = d.child("force_display_name").get_bool_or(false);
    if (off_map) {
        // An owner off the board aims at the last board cell it held, or at a random one of the
        // nearest targetable cells when that cell is not a candidate.
        action.plain.target = o->grid_object->last_board_cell;
        const std::vector<iVec2D> candidates = a->TargetTilesFrom(cell);
        if (candidates.empty()) return;
        if (std::find(candidates.begin(), candidates.end(), action.plain.target) == candidates.end()) {
            const std::vector<iVec2D> nearest = NearestCellsToActionTarget(candidates, action);
            // The candidates are not empty here, so neither is `nearest`, and the index has a cell
            // to pick.
            action.plain.target = nearest[static_cast<size_t>(random_index(static_cast<int>(nearest.size()), thread_random))];
        }
    }
    // At turn begin a wait is queued ahead of the action and CanCast is not asked; the other
    // moments cast only if it agrees.
    if constexpr (When == AutocastMoment::turn_begin) {
        if (o->combat_animation_queue) o->combat_animation_queue->QueueWaitForAnimation(nullptr);
        o->DoAction(std::move(action), false);
    } else {
        if (a->CanCast(false)) o->DoAction(std::move(action), false);
    }
}

template class Autocast<AutocastEachRound, class_id::AutocastEachRound, AutocastMoment::round_end>;
template class Autocast<AutocastEachTurn, class_id::AutocastEachTurn, AutocastMoment::turn_end>;
template class Autocast<AutocastEachTurnBegin, class_id::AutocastEachTurnBegin, AutocastMoment::turn_begin>;

}  // namespace brennic::passives
