/*
 * Lets a basic move be walked in several parts by tracking its cost in half steps. Casting the
 * move records the cost map, each step adds to spent, and completion hands back a move point if
 * splits and range remain. The refresh hook then shortens the range by everything walked since the
 * last refresh().
 */
#include "game/rules/passives/movement/SplittableMove.h"

#include <cstdlib>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {

constexpr const char* kStackKey = "same_type";

bool in_map(const battlefield::CostGrid& map, iVec2D c) {
    return c.x >= 0 && c.y >= 0 && static_cast<uint32_t>(c.x) < map.width && static_cast<uint32_t>(c.y) < map.height;
}

const battlefield::CellCost& cost_at(const battlefield::CostGrid& map, iVec2D c) {
    return map.cells[map.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
}

}  // namespace

void SplittableMove::refresh() {
    splits_left = CombinedStackCount(kStackKey);
    spent = 0;
    // The idle upkeep compares against this count. With 1 saved, a split move that ends with 0
    // points left and gets one back matches again, so it is not taken for a new grant.
    saved_move_count = owner ? owner->move_points : 0;
    // The move was read shortened by what it walked: it is read whole again before its next use,
    // or a new turn would start with the last turn's leftover range.
    if (split_active && owner) abilities::bump_refresh_counter(owner);
    split_active = false;
    budget = owner && owner->basic_move ? 2 * owner->basic_move->target_info.max_range : 0;
}

void SplittableMove::OnInit() {
    bool found = false;
    if (owner && owner->entity)
        for (Component* c : owner->entity->components)
            if (c != this && c && !c->destroyed && c->has_type(SplittableMove::kTypeId)) {
                auto* first = static_cast<SplittableMove*>(c);
                if (first->removed || !first->IsFirstWithStackKey(kStackKey)) continue;
                // A later passive adds its stacks to the first one's splits and skips its own
                // refresh: 1 split left and 2 new stacks make 3.
                hold_add(first->splits_left, stacks);
                found = true;
            }
    if (!found) refresh();
}

void SplittableMove::OnIdleUpkeep() {
    // Moves granted by something else start the count again.
    if (owner && owner->move_points > 0 && owner->move_points != saved_move_count) refresh();
}

void SplittableMove::OnCastAbility(Ability* ability) {
    if (!ability || !owner || !ability->IsBasicMove() || ability->current_action.plain.extra) return;
    const abilities::RangeMode mode = ability->target_info.range_mode;
    const TacticsGrid* g = grid();
    cost_map_valid = g && (mode == abilities::RangeMode::ground_move || mode == abilities::RangeMode::water_move);
    if (cost_map_valid) {
        // The path settings the move's own search uses.
        const bool allies_too = ability->def("target").child("trample_allies_too").get_bool_or(false);
        if (allies_too) owner->avoid_trampling_allies = false;
        // Taken as the move is cast, so every step is priced by the board as it was before the
        // walk.
        cost_map = g->movement_costs(owner, mode == abilities::RangeMode::water_move);
        if (allies_too) owner->avoid_trampling_allies = true;
    }
    in_move = true;
}

void SplittableMove::OnMove() {
    if (!in_move || !owner || !owner->grid_object) return;
    const TacticsObject* o = owner->grid_object;
    const int32_t cells = std::abs(o->cell.x - o->previous_cell.x) + std::abs(o->cell.y - o->previous_cell.y);
    if (cells == 1 && cost_map_valid) {
        // Leaving for 1 and entering for 1 makes 2 half steps, one full step of range.
        spent += (in_map(cost_map, o->previous_cell) ? cost_at(cost_map, o->previous_cell).leave : 1) +
                 (in_map(cost_map, o->cell) ? cost_at(cost_map, o->cell).enter : 0);
    } else {
        // Jumps of several cells, and moves without a cost map, pay a flat 2 per cell: three cells
        // cost 6.
        spent += 2 * cells;
    }
}

void SplittableMove::OnAbilityComplete(Ability* ability, int) {
    if (in_move && splits_left > 0 && spent < budget && owner && ability) {
        --splits_left;
        owner->move_points += 1;
        // Set ahead of refresh_data(), because the refresh hook shortens the range only while a
        // split is active.
        split_active = true;
        ability->refresh_data();
    }
    in_move = false;
}

void SplittableMove::OnRefreshAbility(Ability* ability) {
    if (!ability || !ability->IsBasicMove()) return;
    // The budget is read from the whole range before the cut below; the other order would count
    // the walked part twice. With range 5 and 6 half steps spent, the budget stays 10 and the
    // range becomes 2. An odd half step is rounded in the walker's favour: 5 spent takes off 2.
    budget = 2 * ability->target_info.max_range;
    if (split_active) ability->target_info.max_range -= spent / 2;
}

void refresh_splittable_moves(Character* c) {
    if (!c || !c->entity) return;
    for (Component* k : c->entity->components)
        if (k && k->has_type(SplittableMove::kTypeId)) static_cast<SplittableMove*>(k)->refresh();
}

}  // namespace brennic::passives
